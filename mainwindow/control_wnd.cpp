#include "control_wnd.h"

#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTextEdit>

#include "alerts.h"
#include "application_control.h"
#include "bounded_text_edit.h"
#include "calculate.h"
#include "page_graphics.h"
#include "pictures.h"
#include "print_dialog.h"
#include "reference_tables.h"
#include "report_page.h"
#include "window_texts.h"

namespace velmora {
namespace {

constexpr int kContentWidth = 470;
constexpr int kContentHeight = 420;
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A white field with black text, in every colour group.
void paintAsField(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, kWhite);
  palette.setColor(QPalette::Window, kWhite);
  palette.setColor(QPalette::Text, kBlack);
  widget->setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  int size, const QColor& colour, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(geometry);
  label->setFont(gui::SystemFont(size));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Window, kWhite);
  label->setPalette(palette);
  label->setAutoFillBackground(true);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

// A field for a whole number of at most `maxLength` digits: other characters
// are not taken, so "2,500" typed goes in as 2500.
QLineEdit* makeInputField(QWidget* parent, const char* name, const QRect& geometry, int maxLength,
                          const QString& accessibleName) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setGeometry(geometry);
  field->setFont(gui::SystemFont(12));
  paintAsField(field);
  field->setAlignment(Qt::AlignCenter);
  field->setMaxLength(maxLength);
  field->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxLength)), field));
  field->setAccessibleName(accessibleName);
  return field;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(geometry);
  button->setFont(gui::SystemFont(12));
  button->setDefault(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAccessibleName(caption);
  return button;
}

gui::Canvas* makeCanvas(QWidget* parent, const char* name, gui::Picture backdrop, const QRect& geometry,
                        const QString& accessibleName) {
  auto* canvas = new gui::Canvas(parent);
  canvas->setBackdrop(std::move(backdrop));
  canvas->setObjectName(QLatin1String(name));
  canvas->setGeometry(geometry);
  canvas->setAccessibleName(accessibleName);
  return canvas;
}

QPlainTextEdit* makeTable(QWidget* parent, const char* name, Table table, const QRect& geometry) {
  auto* field = new QPlainTextEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setGeometry(geometry);
  field->setFont(gui::CourierFont(9));
  field->setFrameShape(QFrame::NoFrame);
  field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const std::string_view text = TableText(table);
  field->setPlainText(
      gui::normalizedLineBreaks(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))));
  field->setFocusPolicy(Qt::StrongFocus);
  field->setEnabled(false);
  field->setVisible(false);
  return field;
}

}  // namespace

ControlWnd* ControlWnd::instance() {
  static QPointer<ControlWnd> window;
  if (!window) {
    window = new ControlWnd;
    window->show();
  }
  return window;
}

ControlWnd::ControlWnd(QWidget* parent) : QMainWindow(parent) {
  Layout();
  _CreateControls0();
}

ControlWnd::~ControlWnd() = default;

void ControlWnd::Layout() {
  setWindowTitle(QStringLiteral("Velmora Analysis"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("content"));
  content_->setFixedSize(kContentWidth, kContentHeight);
  paintAsField(content_);
  content_->setAutoFillBackground(true);
  setCentralWidget(content_);
  paintAsField(this);
  // The window takes the size of its content (and of a menu bar, if it gets
  // one) and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ControlWnd::_CreateControls0() {
  createStaticText1();
  createStaticText2();
  createEditFldVars();
  createEditFldSubs();
  createEditFldOut();
  createDisclaimFld();
  createinfoFld();
  createCalculateBtn();
  createClearBtn();
  createCanvas1();
  createPrintBrn();
  createStaticText3();
  createQuitBtn();
  createEigenFld();
  createSerrorFld();
  createCanvas2();
  setTabOrder();
}

void ControlWnd::createStaticText1() {
  StaticText1_ = makeLabel(content_, "StaticText1", QStringLiteral("Number of Variables (5-100):"),
                           QRect(16, 100, 191, 25), 12, QColor(0x0F, 0x7F, 0xFE), Qt::AlignLeft);
}

void ControlWnd::createStaticText2() {
  StaticText2_ = makeLabel(content_, "StaticText2", QStringLiteral("Number of Subjects (100-2,500):"),
                           QRect(16, 127, 215, 25), 12, QColor(0x0F, 0x7F, 0xFE), Qt::AlignLeft);
}

void ControlWnd::createEditFldVars() {
  EditFldVars_ = makeInputField(content_, "EditFldVars", QRect(234, 102, 50, 19), 3,
                                QStringLiteral("Number of variables"));
  StaticText1_->setBuddy(EditFldVars_);
  connect(EditFldVars_, &QLineEdit::textChanged, this, &ControlWnd::EditFldVars_TextChange);
  EditFldVars_->installEventFilter(this);
}

void ControlWnd::createEditFldSubs() {
  EditFldSubs_ = makeInputField(content_, "EditFldSubs", QRect(234, 129, 50, 19), 4,
                                QStringLiteral("Number of subjects"));
  StaticText2_->setBuddy(EditFldSubs_);
  connect(EditFldSubs_, &QLineEdit::textChanged, this, &ControlWnd::EditFldSubs_TextChange);
  EditFldSubs_->installEventFilter(this);
}

void ControlWnd::createEditFldOut() {
  EditFldOut_ = new gui::BoundedTextEdit(content_);
  EditFldOut_->setObjectName(QStringLiteral("EditFldOut"));
  EditFldOut_->setGeometry(20, 164, 425, 200);
  EditFldOut_->setFont(gui::CourierFont(10));
  paintAsField(EditFldOut_);
  EditFldOut_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EditFldOut_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EditFldOut_->setAcceptRichText(true);
  EditFldOut_->setTabChangesFocus(true);
  EditFldOut_->setAttribute(Qt::WA_MacShowFocusRect, false);
  EditFldOut_->setAccessibleName(QStringLiteral("Output"));
  output_.emplace(EditFldOut_);
  EditFldOut_->installEventFilter(this);
}

// The disclaimer and the help text carrier are children of the output area,
// so their positions are given relative to it.
void ControlWnd::createDisclaimFld() {
  DisclaimFld_ = new QTextEdit(EditFldOut_);
  DisclaimFld_->setObjectName(QStringLiteral("DisclaimFld"));
  DisclaimFld_->setGeometry(QRect(50, 176, 350, 158).translated(-EditFldOut_->pos()));
  DisclaimFld_->setFont(gui::SystemFont(10));
  DisclaimFld_->setFrameShape(QFrame::NoFrame);
  DisclaimFld_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  DisclaimFld_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette palette = DisclaimFld_->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, kWhite);
    palette.setColor(group, QPalette::Text, QColor(0x77, 0x77, 0x77));
  }
  DisclaimFld_->setPalette(palette);
  DisclaimFld_->setPlainText(gui::normalizedLineBreaks(fromUtf8(kDisclaimerText)));
  DisclaimFld_->setFocusPolicy(Qt::NoFocus);
  DisclaimFld_->setEnabled(false);
  // The pointer passes through to the output area underneath.
  DisclaimFld_->setAttribute(Qt::WA_TransparentForMouseEvents);
  DisclaimFld_->setAccessibleName(QStringLiteral("Disclaimer"));
}

void ControlWnd::createinfoFld() {
  infoFld_ = new QLineEdit(EditFldOut_);
  infoFld_->setObjectName(QStringLiteral("infoFld"));
  infoFld_->setGeometry(QRect(196, 340, 80, 22).translated(-EditFldOut_->pos()));
  infoFld_->setFont(gui::SystemFont(10));
  infoFld_->setFrame(false);
  infoFld_->setText(fromUtf8(kHelpText));
  infoFld_->setFocusPolicy(Qt::NoFocus);
  infoFld_->setEnabled(false);
  infoFld_->setVisible(false);
}

// Return in either input field presses Calculate, the button a person
// expects the default-button mark to promise there.
void ControlWnd::createCalculateBtn() {
  CalculateBtn_ = makeButton(content_, "CalculateBtn", QStringLiteral("Calculate"), QRect(16, 376, 80, 25));
  connect(CalculateBtn_, &QPushButton::clicked, this, &ControlWnd::CalculateBtn_Action);
  connect(EditFldVars_, &QLineEdit::returnPressed, CalculateBtn_, &QPushButton::click);
  connect(EditFldSubs_, &QLineEdit::returnPressed, CalculateBtn_, &QPushButton::click);
}

void ControlWnd::createClearBtn() {
  ClearBtn_ = makeButton(content_, "ClearBtn", QStringLiteral("Clear"), QRect(251, 376, 80, 25));
  connect(ClearBtn_, &QPushButton::clicked, this, &ControlWnd::ClearBtn_Action);
}

void ControlWnd::createCanvas1() {
  Canvas1_ = makeCanvas(content_, "Canvas1", gui::MainTitle(), QRect(0, 0, 466, 47),
                        QStringLiteral("Velmora Analysis"));
}

void ControlWnd::createPrintBrn() {
  PrintBrn_ = makeButton(content_, "PrintBrn", QStringLiteral("Print"), QRect(131, 376, 80, 25));
  connect(PrintBrn_, &QPushButton::clicked, this, &ControlWnd::PrintBrn_Action);
}

void ControlWnd::createStaticText3() {
  StaticText3_ = makeLabel(content_, "StaticText3", fromUtf8(kCreditLine), QRect(3, 39, 440, 21), 9,
                           QColor(0x33, 0x99, 0xFF), Qt::AlignHCenter);
}

void ControlWnd::createQuitBtn() {
  QuitBtn_ = makeButton(content_, "QuitBtn", QStringLiteral("Quit"), QRect(366, 376, 80, 25));
  connect(QuitBtn_, &QPushButton::clicked, this, &ControlWnd::QuitBtn_Action);
}

void ControlWnd::createEigenFld() {
  EigenFld_ = makeTable(content_, "EigenFld", Table::RandomEigenvalues, QRect(10, 67, 150, 22));
}

void ControlWnd::createSerrorFld() {
  SerrorFld_ = makeTable(content_, "SerrorFld", Table::StandardErrors, QRect(281, 63, 150, 22));
}

void ControlWnd::createCanvas2() {
  Canvas2_ = makeCanvas(content_, "Canvas2", gui::quest1(), QRect(403, 131, 38, 23), QStringLiteral("Help"));
  connect(Canvas2_, &gui::Canvas::mouseDown, this, &ControlWnd::Canvas2_MouseDown);
}

// Tab cycles the three visible text areas; the hidden tables follow them but
// are never reached.
void ControlWnd::setTabOrder() {
  QWidget::setTabOrder(EditFldVars_, EditFldSubs_);
  QWidget::setTabOrder(EditFldSubs_, EditFldOut_);
  QWidget::setTabOrder(EditFldOut_, EigenFld_);
  QWidget::setTabOrder(EigenFld_, SerrorFld_);
}

void ControlWnd::AddMenuHandlers(gui::MenuItem& about) {
  aboutAction_ = about.action();
  connect(aboutAction_, &QAction::triggered, this, &ControlWnd::_AboutVelmora_Action);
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
  if (watched == EditFldOut_) {
    if (type == QEvent::Enter) EditFldOut_MouseEnter();
    if (type == QEvent::FocusIn) EditFldOut_GotFocus();
    if (type == QEvent::KeyPress) return EditFldOut_KeyDown(key());
  } else if (watched == EditFldVars_ && type == QEvent::KeyPress) {
    return EditFldVars_KeyDown(key());
  } else if (watched == EditFldSubs_ && type == QEvent::KeyPress) {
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
  DisclaimFld_->setVisible(false);
}
void ControlWnd::EditFldOut_GotFocus() {
  DisclaimFld_->setVisible(false);
}

bool ControlWnd::EditFldOut_KeyDown(int) {
  DisclaimFld_->setVisible(false);
  return false;
}

// A new report, Clear and the help text each start the output area afresh,
// as a newly opened document does: they cannot be undone and drop the undo
// history, so Undo takes back the user's own typing since, never an earlier
// report, and memory does not grow with every press. A Calculate that
// rejects its input leaves the output area and its history alone.
void ControlWnd::CalculateBtn_Action() {
  calculating_ = true;
  const auto done = qScopeGuard([this] {
    calculating_ = false;
    if (reportEdit_) {
      reportEdit_.reset();
      // The report is read from its top: the date, the counts, the first
      // eigenvalue.
      EditFldOut_->moveCursor(QTextCursor::Start);
      EditFldOut_->verticalScrollBar()->setValue(0);
      output_->setUndoRecording(true);
    }
  });
  Calculate(*this);
}

// The report goes in as one edit, laid out and painted once, from the first
// change Calculate makes to the output area.
void ControlWnd::beginReportEdit() {
  if (!calculating_ || reportEdit_) return;
  output_->setUndoRecording(false);
  reportEdit_.emplace(*output_);
}

void ControlWnd::ClearBtn_Action() {
  EditFldSubs_->setText(QString());
  EditFldVars_->setText(QString());
  output_->resetText(QString());
  EditFldVars_->setFocus();
  DisclaimFld_->setVisible(false);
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
  DrawReportPage(page, Canvas1_->backdrop(), *EditFldOut_->document());
}  // The page is finished and sent as `page` goes.

void ControlWnd::QuitBtn_Action() {
  gui::Quit(0);
}

bool ControlWnd::Canvas2_MouseDown(int, int) {
  DisclaimFld_->setVisible(false);
  output_->resetText(infoFld_->text());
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

bool ControlWnd::_AboutVelmora_Action() {
  emit aboutRequested();
  return false;
}

std::string ControlWnd::subjectsText() {
  return EditFldSubs_->text().toStdString();
}
std::string ControlWnd::variablesText() {
  return EditFldVars_->text().toStdString();
}
std::string ControlWnd::outputText() {
  return output_->text().toStdString();
}
void ControlWnd::setOutputText(std::string_view text) {
  beginReportEdit();
  output_->setText(fromUtf8(text));
}
void ControlWnd::setOutputSelectionStart(std::int64_t position) {
  beginReportEdit();
  output_->setSelectionStart(position);
}
void ControlWnd::setOutputSelectedText(std::string_view piece) {
  beginReportEdit();
  output_->setSelectedText(fromUtf8(piece));
}
void ControlWnd::setDisclaimerVisible(bool visible) {
  DisclaimFld_->setVisible(visible);
}

void ControlWnd::setFocus(InputField field) {
  (field == InputField::Subjects ? EditFldSubs_ : EditFldVars_)->setFocus();
}

void ControlWnd::msgBox(std::string_view message) {
  gui::MsgBox(fromUtf8(message));
}
void ControlWnd::beep() {
  gui::Beep();
}

DateTexts ControlWnd::now() {
  const gui::LocalDateTime now = gui::Now();
  return {now.shortDate.toStdString(), now.longTime.toStdString()};
}

}  // namespace velmora
