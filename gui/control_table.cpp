/*
 * Turns a table of ControlSettings rows into Qt widgets inside a window's fixed-size content area.
 * BuildControls walks the rows in order and picks each parent: the content area, or a control
 * already built and found by name. makeControl then hands the row to the maker for its kind, and
 * BuildControls names, places and labels the result. The makers set fonts in layout points and
 * white palettes; some controls are disabled, unfocusable or hidden and only carry text.
 * FindControl reaches a control again by its objectName, both for nested rows and for later code.
 */
#include "gui/control_table.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/application_control.h"
#include "gui/bounded_text_edit.h"
#include "gui/canvas.h"
#include "gui/input_field.h"
#include "gui/text_area.h"
#include "gui/utf8_text.h"

namespace velmora::gui {
namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);

// Row texts are UTF-8 and pass through normalizedLineBreaks, so the widgets get "\n" line breaks.
QString textOf(const ControlSettings& row) {
  return normalizedLineBreaks(FromUtf8(row.text));
}

QWidget* makeLabel(const ControlSettings& row, QWidget* parent) {
  auto* label = new QLabel(textOf(row), parent);
  label->setFont(SystemFont(row.fontSize));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, row.textColour);
  palette.setColor(QPalette::Window, kWhite);
  label->setPalette(palette);
  // Without auto-fill the Window colour set above is not painted behind the label.
  label->setAutoFillBackground(true);
  label->setAlignment(row.alignment | Qt::AlignVCenter);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

QWidget* makeInputField(const ControlSettings& row, QWidget* parent) {
  auto* field = new InputField(row.maxLength, row.digitsOnly, parent);
  field->setFont(SystemFont(row.fontSize));
  PaintAsField(field);
  field->setAlignment(Qt::AlignCenter);
  return field;
}

QWidget* makeOutputArea(const ControlSettings& row, QWidget* parent) {
  auto* area = new BoundedTextEdit(parent);
  area->setFont(CourierFont(row.fontSize));
  PaintAsField(area);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Pasted HTML is still held to BoundedTextEdit's limits, by the plain text it carries.
  area->setAcceptRichText(true);
  area->setTabChangesFocus(true);
  area->setAttribute(Qt::WA_MacShowFocusRect, false);
  return area;
}

QWidget* makeOverlay(const ControlSettings& row, QWidget* parent) {
  auto* overlay = new QTextEdit(parent);
  overlay->setFont(SystemFont(row.fontSize));
  overlay->setFrameShape(QFrame::NoFrame);
  overlay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  overlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette palette = overlay->palette();
  // The overlay is disabled below, so Qt draws it in the Disabled group's colours; setting all
  // three groups keeps it white with the row's text colour.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, kWhite);
    palette.setColor(group, QPalette::Text, row.textColour);
  }
  overlay->setPalette(palette);
  overlay->setPlainText(textOf(row));
  overlay->setFocusPolicy(Qt::NoFocus);
  overlay->setEnabled(false);
  // The pointer passes through to the control underneath.
  overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
  return overlay;
}

QWidget* makeHiddenText(const ControlSettings& row, QWidget* parent) {
  auto* carrier = new QLineEdit(parent);
  carrier->setFont(SystemFont(row.fontSize));
  carrier->setFrame(false);
  // Unlike the other text kinds, this text is not passed through normalizedLineBreaks before it
  // goes into the single-line field.
  carrier->setText(FromUtf8(row.text));
  carrier->setFocusPolicy(Qt::NoFocus);
  carrier->setEnabled(false);
  carrier->setVisible(false);
  return carrier;
}

QWidget* makeButton(const ControlSettings& row, QWidget* parent) {
  auto* button = new QPushButton(textOf(row), parent);
  button->setFont(SystemFont(row.fontSize));
  button->setDefault(true);
  button->setFocusPolicy(Qt::NoFocus);
  // The caption is the accessible name unless the row names one; BuildControls sets that
  // afterwards, so the row's name wins.
  button->setAccessibleName(button->text());
  return button;
}

QWidget* makePicture(const ControlSettings& row, QWidget* parent) {
  auto* canvas = new Canvas(parent);
  // The picture first, the other settings after.
  canvas->setBackdrop(row.backdrop());
  // With mouse events passed through, presses reach the widget underneath and raise no mouseDown.
  if (row.pressesGoToWindow) canvas->setAttribute(Qt::WA_TransparentForMouseEvents);
  return canvas;
}

QWidget* makeHiddenTable(const ControlSettings& row, QWidget* parent) {
  auto* table = new QPlainTextEdit(parent);
  table->setFont(CourierFont(row.fontSize));
  table->setFrameShape(QFrame::NoFrame);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setPlainText(
      normalizedLineBreaks(QString::fromLatin1(row.text.data(), static_cast<qsizetype>(row.text.size()))));
  table->setFocusPolicy(Qt::StrongFocus);
  table->setEnabled(false);
  table->setVisible(false);
  return table;
}

QWidget* makeControl(const ControlSettings& row, QWidget* parent) {
  switch (row.kind) {
    case ControlKind::Label:
      return makeLabel(row, parent);
    case ControlKind::InputField:
      return makeInputField(row, parent);
    case ControlKind::OutputArea:
      return makeOutputArea(row, parent);
    case ControlKind::Overlay:
      return makeOverlay(row, parent);
    case ControlKind::HiddenText:
      return makeHiddenText(row, parent);
    case ControlKind::Button:
      return makeButton(row, parent);
    case ControlKind::Picture:
      return makePicture(row, parent);
    case ControlKind::HiddenTable:
      return makeHiddenTable(row, parent);
  }
  return nullptr;
}

}  // namespace

void BuildControls(QWidget* content, std::span<const ControlSettings> table) {
  for (const ControlSettings& row : table) {
    QWidget* parent = content;
    // The parent is found by name, so it must already be built, or FindControl throws.
    if (row.inside != nullptr) parent = FindControl(content, row.inside);
    QWidget* control = makeControl(row, parent);
    control->setObjectName(QLatin1String(row.name));
    // Row geometry is in content coordinates and is shifted by the parent's position: a parent at
    // (100, 40) and a row at (110, 60) give (10, 20) inside the parent.
    control->setGeometry(parent == content ? row.geometry : row.geometry.translated(-parent->pos()));
    if (row.accessibleName != nullptr) control->setAccessibleName(QString::fromUtf8(row.accessibleName));
  }
}

QWidget* FindControl(const QWidget* content, const char* name) {
  auto* control = content->findChild<QWidget*>(QLatin1String(name));
  if (control == nullptr) throw NilObjectException(std::string("no control named ") + name);
  return control;
}

QWidget* SetFixedContent(QMainWindow* window, QSize size) {
  auto* content = new QWidget(window);
  content->setObjectName(QStringLiteral("content"));
  content->setFixedSize(size);
  PaintAsField(content);
  content->setAutoFillBackground(true);
  window->setCentralWidget(content);
  PaintAsField(window);
  window->layout()->setSizeConstraint(QLayout::SetFixedSize);
  return content;
}

void PaintAsField(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, kWhite);
  palette.setColor(QPalette::Window, kWhite);
  // setColor without a group sets the role in every colour group.
  palette.setColor(QPalette::Text, Qt::black);
  widget->setPalette(palette);
}

}  // namespace velmora::gui
