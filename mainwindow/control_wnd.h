#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QAction>
#include <QMainWindow>
#include <QPointer>

#include "calculate_host.h"
#include "canvas.h"
#include "menu_item.h"
#include "text_area.h"
#include "window_state.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace velmora {

// The program's working window: two input fields for the numbers of variables
// and subjects, the output area with its disclaimer, the title and help
// pictures, and the Calculate, Print, Clear and Quit buttons. Its content
// area is the central widget, so the application's menu bar can sit above it.
class ControlWnd : public QMainWindow, public CalculateHost {
  Q_OBJECT

 public:
  // The one window: created, built and shown on first use.
  static ControlWnd* instance();

  explicit ControlWnd(QWidget* parent = nullptr);
  ~ControlWnd() override;

  // The controls, by name.
  QLabel* StaticText1() const { return StaticText1_; }
  QLabel* StaticText2() const { return StaticText2_; }
  QLineEdit* EditFldVars() const { return EditFldVars_; }
  QLineEdit* EditFldSubs() const { return EditFldSubs_; }
  QTextEdit* EditFldOut() const { return EditFldOut_; }
  QTextEdit* DisclaimFld() const { return DisclaimFld_; }
  QLineEdit* infoFld() const { return infoFld_; }
  QPushButton* CalculateBtn() const { return CalculateBtn_; }
  QPushButton* ClearBtn() const { return ClearBtn_; }
  gui::Canvas* Canvas1() const { return Canvas1_; }
  QPushButton* PrintBrn() const { return PrintBrn_; }
  QLabel* StaticText3() const { return StaticText3_; }
  QPushButton* QuitBtn() const { return QuitBtn_; }
  QPlainTextEdit* EigenFld() const { return EigenFld_; }
  QPlainTextEdit* SerrorFld() const { return SerrorFld_; }
  gui::Canvas* Canvas2() const { return Canvas2_; }

  // The record of the last accepted calculation, its limits and line end.
  const WindowState& windowState() const { return state_; }

  // Handlers.
  void EditFldVars_TextChange();
  bool EditFldVars_KeyDown(int key);
  void EditFldSubs_TextChange();
  bool EditFldSubs_KeyDown(int key);
  void EditFldOut_MouseEnter();
  void EditFldOut_GotFocus();
  bool EditFldOut_KeyDown(int key);
  void CalculateBtn_Action();
  void ClearBtn_Action();
  void PrintBrn_Action();
  void QuitBtn_Action();
  bool Canvas2_MouseDown(int x, int y);
  // Binds the application menu's About entry to _AboutVelmora_Action, and
  // lets Event_EnableMenuItems enable it.
  void AddMenuHandlers(gui::MenuItem& about);
  void Event_Close();
  void Event_EnableMenuItems();
  void Event_Activate();
  bool _AboutVelmora_Action();

  // What the Calculate command works on.
  WindowState& state() override { return state_; }
  std::string subjectsText() override;
  std::string variablesText() override;
  std::string outputText() override;
  void setOutputText(std::string_view text) override;
  void setOutputSelectionStart(std::int64_t position) override;
  void setOutputSelectedText(std::string_view piece) override;
  void setDisclaimerVisible(bool visible) override;
  using QMainWindow::setFocus;
  void setFocus(InputField field) override;
  void msgBox(std::string_view message) override;
  void beep() override;
  DateTexts now() override;

 signals:
  // The About command was chosen: the application shows its About window.
  void aboutRequested();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Layout();
  void _CreateControls0();
  void createStaticText1();
  void createStaticText2();
  void createEditFldVars();
  void createEditFldSubs();
  void createEditFldOut();
  void createDisclaimFld();
  void createinfoFld();
  void createCalculateBtn();
  void createClearBtn();
  void createCanvas1();
  void createPrintBrn();
  void createStaticText3();
  void createQuitBtn();
  void createEigenFld();
  void createSerrorFld();
  void createCanvas2();
  void setTabOrder();
  void beginReportEdit();

  WindowState state_;
  // The window was last deactivated by one of the program's own modal boxes.
  bool leftForOwnDialog_ = false;
  QPointer<QAction> aboutAction_;

  QWidget* content_ = nullptr;
  QLabel* StaticText1_ = nullptr;
  QLabel* StaticText2_ = nullptr;
  QLineEdit* EditFldVars_ = nullptr;
  QLineEdit* EditFldSubs_ = nullptr;
  QTextEdit* EditFldOut_ = nullptr;
  QTextEdit* DisclaimFld_ = nullptr;
  QLineEdit* infoFld_ = nullptr;
  QPushButton* CalculateBtn_ = nullptr;
  QPushButton* ClearBtn_ = nullptr;
  gui::Canvas* Canvas1_ = nullptr;
  QPushButton* PrintBrn_ = nullptr;
  QLabel* StaticText3_ = nullptr;
  QPushButton* QuitBtn_ = nullptr;
  QPlainTextEdit* EigenFld_ = nullptr;
  QPlainTextEdit* SerrorFld_ = nullptr;
  gui::Canvas* Canvas2_ = nullptr;

  std::optional<gui::TextArea> output_;
  // While Calculate runs; the report's edit, from its first change on.
  bool calculating_ = false;
  std::optional<gui::TextArea::Batch> reportEdit_;
};

}  // namespace velmora
