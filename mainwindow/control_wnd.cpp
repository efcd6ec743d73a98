#include "mainwindow/control_wnd.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include "engine/calculate.h"
#include "engine/reference_tables.h"
#include "gui/alerts.h"
#include "gui/application_control.h"
#include "gui/control_table.h"
#include "gui/page_graphics.h"
#include "gui/pictures.h"
#include "gui/print_dialog.h"
#include "gui/utf8_text.h"
#include "mainwindow/report_page.h"
#include "mainwindow/window_texts.h"

namespace velmora {
namespace {

constexpr int kContentWidth = 470;
constexpr int kContentHeight = 420;

const QColor kLabelBlue(0x0F, 0x7F, 0xFE);
const QColor kCreditBlue(0x33, 0x99, 0xFF);
const QColor kDisclaimerGrey(0x77, 0x77, 0x77);

// The controls, in creation order: later ones lie above earlier ones. The
// disclaimer and the help text carrier lie inside the output area. Only the
// three visible text areas take the focus by Tab.
std::vector<gui::ControlSettings> controlTable() {
  using enum gui::ControlKind;
  // A row or two per control, as the table reads.
  // clang-format off
  return {
      {.name = "StaticText1", .kind = Label, .geometry = {16, 100, 191, 25}, .fontSize = 12,
       .textColour = kLabelBlue, .text = "Number of Variables (5-100):"},
      {.name = "StaticText2", .kind = Label, .geometry = {16, 127, 215, 25}, .fontSize = 12,
       .textColour = kLabelBlue, .text = "Number of Subjects (100-2,500):"},
      {.name = "EditFldVars", .kind = InputField, .geometry = {234, 102, 50, 19}, .fontSize = 12, .maxLength = 3,
       .digitsOnly = true, .accessibleName = "Number of variables"},
      {.name = "EditFldSubs", .kind = InputField, .geometry = {234, 129, 50, 19}, .fontSize = 12, .maxLength = 4,
       .accessibleName = "Number of subjects"},
      {.name = "EditFldOut", .kind = OutputArea, .geometry = {20, 164, 425, 200}, .fontSize = 10,
       .accessibleName = "Output"},
      {.name = "DisclaimFld", .kind = Overlay, .geometry = {50, 176, 350, 158}, .fontSize = 10,
       .textColour = kDisclaimerGrey, .text = kDisclaimerText, .accessibleName = "Disclaimer",
       .inside = "EditFldOut"},
      {.name = "infoFld", .kind = HiddenText, .geometry = {196, 340, 80, 22}, .fontSize = 10, .text = kHelpText,
       .inside = "EditFldOut"},
      {.name = "CalculateBtn", .kind = Button, .geometry = {16, 376, 80, 25}, .fontSize = 12, .text = "Calculate"},
      {.name = "ClearBtn", .kind = Button, .geometry = {251, 376, 80, 25}, .fontSize = 12, .text = "Clear"},
      {.name = "Canvas1", .kind = Picture, .geometry = {0, 0, 466, 47}, .accessibleName = "Velmora Analysis",
       .backdrop = gui::MainTitle},
      {.name = "PrintBrn", .kind = Button, .geometry = {131, 376, 80, 25}, .fontSize = 12, .text = "Print"},
      {.name = "StaticText3", .kind = Label, .geometry = {3, 39, 440, 21}, .fontSize = 9,
       .textColour = kCreditBlue, .alignment = Qt::AlignHCenter, .text = kCreditLine},
      {.name = "QuitBtn", .kind = Button, .geometry = {366, 376, 80, 25}, .fontSize = 12, .text = "Quit"},
      {.name = "EigenFld", .kind = HiddenTable, .geometry = {10, 67, 150, 22}, .fontSize = 9,
       .text = TableText(Table::RandomEigenvalues)},
      {.name = "SerrorFld", .kind = HiddenTable, .geometry = {281, 63, 150, 22}, .fontSize = 9,
       .text = TableText(Table::StandardErrors)},
      {.name = "Canvas2", .kind = Picture, .geometry = {403, 131, 38, 23}, .accessibleName = "Help",
       .backdrop = gui::quest1},
  };
  // clang-format on
}

std::function<void(ControlWnd&)>& onBuilt() {
  static std::function<void(ControlWnd&)> connect;
  return connect;
}

}  // namespace

ControlWnd* ControlWnd::instance() {
  static QPointer<ControlWnd> window;
  if (!window) {
    window = new ControlWnd;
    if (onBuilt()) onBuilt()(*window);
    window->show();
  }
  return window;
}

void ControlWnd::setOnBuilt(std::function<void(ControlWnd&)> connect) {
  onBuilt() = std::move(connect);
}

ControlWnd::ControlWnd(QWidget* parent) : QMainWindow(parent) {
  Layout();
  createControls();
}

ControlWnd::~ControlWnd() = default;

void ControlWnd::Layout() {
  setWindowTitle(QStringLiteral("Velmora Analysis"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  content_ = gui::SetFixedContent(this, QSize(kContentWidth, kContentHeight));
}

// Builds the controls from the table and keeps each one under a name that
// says what it holds.
void ControlWnd::createControls() {
  gui::BuildControls(content_, controlTable());
  const auto control = [this](auto*& member, const char* name) {
    member = gui::FindControl<std::remove_reference_t<decltype(*member)>>(content_, name);
  };
  control(variablesLabel_, "StaticText1");
  control(subjectsLabel_, "StaticText2");
  control(variablesField_, "EditFldVars");
  control(subjectsField_, "EditFldSubs");
  control(outputField_, "EditFldOut");
  control(disclaimer_, "DisclaimFld");
  control(helpText_, "infoFld");
  control(calculateButton_, "CalculateBtn");
  control(clearButton_, "ClearBtn");
  control(titlePicture_, "Canvas1");
  control(printButton_, "PrintBrn");
  control(creditLine_, "StaticText3");
  control(quitButton_, "QuitBtn");
  control(eigenvalueTable_, "EigenFld");
  control(standardErrorTable_, "SerrorFld");
  control(helpPicture_, "Canvas2");
  output_.emplace(outputField_);
  variablesLabel_->setBuddy(variablesField_);
  subjectsLabel_->setBuddy(subjectsField_);
  connectHandlers();
  setTabOrder();
}

void ControlWnd::connectHandlers() {
  connect(variablesField_, &QLineEdit::textChanged, this, &ControlWnd::EditFldVars_TextChange);
  connect(subjectsField_, &QLineEdit::textChanged, this, &ControlWnd::EditFldSubs_TextChange);
  // The key handlers and the output area's pointer and focus handlers.
  variablesField_->installEventFilter(this);
  subjectsField_->installEventFilter(this);
  outputField_->installEventFilter(this);
  connect(calculateButton_, &QPushButton::clicked, this, &ControlWnd::CalculateBtn_Action);
  // Return in either input field presses Calculate, the button a person
  // expects the default-button mark to promise there.
  connect(variablesField_, &QLineEdit::returnPressed, calculateButton_, &QPushButton::click);
  connect(subjectsField_, &QLineEdit::returnPressed, calculateButton_, &QPushButton::click);
  connect(clearButton_, &QPushButton::clicked, this, &ControlWnd::ClearBtn_Action);
  connect(printButton_, &QPushButton::clicked, this, &ControlWnd::PrintBrn_Action);
  connect(quitButton_, &QPushButton::clicked, this, &ControlWnd::QuitBtn_Action);
  connect(helpPicture_, &gui::Canvas::mouseDown, this, &ControlWnd::Canvas2_MouseDown);
  addKeys();
}

// The buttons and the help picture take no focus, so the window gives them
// keys of their own, the platform's usual ones where there are such: print,
// help, and the Alt key with the letter a button's caption would underline.
// The captions stay as they are.
void ControlWnd::addKeys() {
  const auto addKey = [this](const QKeySequence& key, const auto& handler) {
    auto* action = new QAction(this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
  };
  addKey(QKeySequence::Print, [this] { printButton_->click(); });
  addKey(QKeySequence::HelpContents, [this] { Canvas2_MouseDown(0, 0); });
  addKey(QKeySequence(Qt::ALT | Qt::Key_C), [this] { calculateButton_->click(); });
  addKey(QKeySequence(Qt::ALT | Qt::Key_P), [this] { printButton_->click(); });
  addKey(QKeySequence(Qt::ALT | Qt::Key_L), [this] { clearButton_->click(); });
  addKey(QKeySequence(Qt::ALT | Qt::Key_Q), [this] { quitButton_->click(); });
}

// Tab cycles the three visible text areas; the hidden tables follow them but
// are never reached.
void ControlWnd::setTabOrder() {
  QWidget::setTabOrder(variablesField_, subjectsField_);
  QWidget::setTabOrder(subjectsField_, outputField_);
  QWidget::setTabOrder(outputField_, eigenvalueTable_);
  QWidget::setTabOrder(eigenvalueTable_, standardErrorTable_);
}

void ControlWnd::AddMenuHandlers(gui::MenuItem& about) {
  aboutAction_ = about.action();
  connect(aboutAction_, &QAction::triggered, this, &ControlWnd::AboutVelmora_Action);
}

// Coming back from one of the program's own modal boxes (a message, the print
// dialog) is no new activation: the user never left the window's work, and
// treating it as one would forget the calculation just shown or printed.
bool ControlWnd::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate) {
    leftForOwnDialog_ = QApplication::activeModalWidget() != nullptr;
  } else if (event->type() == QEvent::WindowActivate) {
    if (!std::exchange(leftForOwnDialog_, false)) Event_Activate();
    Event_EnableMenuItems();
  }
  return QMainWindow::event(event);
}

bool ControlWnd::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  const auto key = [event] { return static_cast<QKeyEvent*>(event)->key(); };
  if (watched == outputField_) {
    if (type == QEvent::Enter) EditFldOut_MouseEnter();
    if (type == QEvent::FocusIn) EditFldOut_GotFocus();
    if (type == QEvent::KeyPress) return EditFldOut_KeyDown(key());
  } else if (watched == variablesField_ && type == QEvent::KeyPress) {
    return EditFldVars_KeyDown(key());
  } else if (watched == subjectsField_ && type == QEvent::KeyPress) {
    return EditFldSubs_KeyDown(key());
  }
  return QMainWindow::eventFilter(watched, event);
}

void ControlWnd::closeEvent(QCloseEvent* event) {
  Event_Close();
  event->accept();
}

// The input fields' own settings limit what can be typed; their handlers
// let everything through.
void ControlWnd::EditFldVars_TextChange() {}
bool ControlWnd::EditFldVars_KeyDown(int) {
  return false;
}
void ControlWnd::EditFldSubs_TextChange() {}
bool ControlWnd::EditFldSubs_KeyDown(int) {
  return false;
}

void ControlWnd::EditFldOut_MouseEnter() {
  disclaimer_->setVisible(false);
}
void ControlWnd::EditFldOut_GotFocus() {
  disclaimer_->setVisible(false);
}

bool ControlWnd::EditFldOut_KeyDown(int) {
  disclaimer_->setVisible(false);
  return false;
}

// A new report, Clear and the help text each start the output area afresh,
// as a newly opened document does: they cannot be undone and drop the undo
// history, so Undo takes back the user's own typing since, never an earlier
// report, and memory does not grow with every press. A Calculate that
// rejects its input leaves the output area and its history alone.
void ControlWnd::CalculateBtn_Action() {
  disclaimer_->setVisible(false);  // on every press, whatever follows
  const gui::LocalDateTime now = gui::Now();
  const CalculateOutcome outcome =
      Calculate(state_, variablesField_->text().toStdString(), subjectsField_->text().toStdString(),
                {now.shortDate.toStdString(), now.longTime.toStdString()});
  for (const Rejection& rejection : outcome.rejections) {
    if (rejection.beep == Rejection::Beep::BeforeMessage) gui::Beep();
    gui::MsgBox(gui::FromUtf8(rejection.message));
    if (rejection.beep == Rejection::Beep::AfterMessage) gui::Beep();
    // The refused text selected, so that what is typed next replaces it.
    QLineEdit* refused = rejection.field == InputField::Subjects ? subjectsField_ : variablesField_;
    refused->setFocus();
    refused->selectAll();
  }
  state_.Vars = outcome.Vars;
  state_.Subs = outcome.Subs;
  if (!outcome.report) return;
  // The report is written into the emptied field and read from its top: the
  // date, the counts, the first eigenvalue.
  output_->resetText(gui::FromUtf8(*outcome.report), gui::TextArea::FormatFrom::OldStart);
  outputField_->verticalScrollBar()->setValue(0);
  variablesField_->setFocus();
}

void ControlWnd::ClearBtn_Action() {
  subjectsField_->setText(QString());
  variablesField_->setText(QString());
  output_->resetText(QString());
  variablesField_->setFocus();
  disclaimer_->setVisible(false);
}

void ControlWnd::PrintBrn_Action() {
  if (!state_.hasAcceptedCalculation()) {
    gui::Beep();
    gui::MsgBox(QStringLiteral("Nothing to print."));
    return;
  }
  std::unique_ptr<QPrinter> printer = gui::ShowPrinterDialog();
  if (!printer) return;
  gui::PageGraphics page(std::move(printer));
  DrawReportPage(page, titlePicture_->backdrop(), *outputField_->document());
}  // The page is finished and sent as `page` goes.

void ControlWnd::QuitBtn_Action() {
  gui::Quit(0);
}

bool ControlWnd::Canvas2_MouseDown(int, int) {
  disclaimer_->setVisible(false);
  output_->resetText(helpText_->text());
  return false;
}

void ControlWnd::Event_Close() {
  gui::Quit(0);
}

void ControlWnd::Event_EnableMenuItems() {
  if (aboutAction_) aboutAction_->setEnabled(true);
}

void ControlWnd::Event_Activate() {
  state_.activate();
}

bool ControlWnd::AboutVelmora_Action() {
  emit aboutRequested();
  return false;
}

}  // namespace velmora
