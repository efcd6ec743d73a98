#pragma once

#include <functional>
#include <optional>

#include <QAction>
#include <QMainWindow>
#include <QPointer>

#include "engine/window_state.h"
#include "gui/canvas.h"
#include "gui/menu_item.h"
#include "gui/text_area.h"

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
class ControlWnd : public QMainWindow {
  Q_OBJECT

 public:
  // The one window: created, built and shown on first use.
  static ControlWnd* instance();

  // Called with each window instance() builds, before it shows; start-up
  // connects the window to the menu bar and the About window here. An empty
  // function removes it.
  static void setOnBuilt(std::function<void(ControlWnd&)> connect);

  explicit ControlWnd(QWidget* parent = nullptr);
  ~ControlWnd() override;

  // The controls, by name.
  QLabel* StaticText1() const { return variablesLabel_; }
  QLabel* StaticText2() const { return subjectsLabel_; }
  QLineEdit* EditFldVars() const { return variablesField_; }
  QLineEdit* EditFldSubs() const { return subjectsField_; }
  QTextEdit* EditFldOut() const { return outputField_; }
  QTextEdit* DisclaimFld() const { return disclaimer_; }
  QLineEdit* infoFld() const { return helpText_; }
  QPushButton* CalculateBtn() const { return calculateButton_; }
  QPushButton* ClearBtn() const { return clearButton_; }
  gui::Canvas* Canvas1() const { return titlePicture_; }
  QPushButton* PrintBrn() const { return printButton_; }
  QLabel* StaticText3() const { return creditLine_; }
  QPushButton* QuitBtn() const { return quitButton_; }
  QPlainTextEdit* EigenFld() const { return eigenvalueTable_; }
  QPlainTextEdit* SerrorFld() const { return standardErrorTable_; }
  gui::Canvas* Canvas2() const { return helpPicture_; }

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
  // Binds the application menu's About entry to AboutVelmora_Action, and
  // lets Event_EnableMenuItems enable it.
  void AddMenuHandlers(gui::MenuItem& about);
  void Event_Close();
  void Event_EnableMenuItems();
  void Event_Activate();
  bool AboutVelmora_Action();

 signals:
  // The About command was chosen: the application shows its About window.
  void aboutRequested();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Layout();
  void createControls();
  void connectHandlers();
  void addKeys();
  void setTabOrder();

  WindowState state_;
  // The window was last deactivated by one of the program's own modal boxes.
  bool leftForOwnDialog_ = false;
  QPointer<QAction> aboutAction_;

  QWidget* content_ = nullptr;
  QLabel* variablesLabel_ = nullptr;
  QLabel* subjectsLabel_ = nullptr;
  QLineEdit* variablesField_ = nullptr;
  QLineEdit* subjectsField_ = nullptr;
  QTextEdit* outputField_ = nullptr;
  QTextEdit* disclaimer_ = nullptr;
  QLineEdit* helpText_ = nullptr;
  QPushButton* calculateButton_ = nullptr;
  QPushButton* clearButton_ = nullptr;
  gui::Canvas* titlePicture_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QLabel* creditLine_ = nullptr;
  QPushButton* quitButton_ = nullptr;
  QPlainTextEdit* eigenvalueTable_ = nullptr;
  QPlainTextEdit* standardErrorTable_ = nullptr;
  gui::Canvas* helpPicture_ = nullptr;

  std::optional<gui::TextArea> output_;
};

}  // namespace velmora
