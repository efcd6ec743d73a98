/*
 * The Data group box shows a file's overview, holds the user's choices about it, and emits changed
 * whenever a choice changes. startFile resets the panel for a new file. showOverview fills it, and
 * may run again for the same file as the choices change. excluded, missingRule and missingCodes
 * read the choices back. The unticked positions live in excluded_, which survives rereads of one
 * file and is cleared only by startFile.
 */
#include "study/data_panel.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/number_forms.h"
#include "study/study_choices.h"
#include "study/window_wording.h"

namespace velmora::study {
namespace {

// WithThousands as a QString, for the counts the panel shows.
QString Thousands(std::size_t number) {
  return QString::fromStdString(WithThousands(number));
}

// Labels that wrap and let the user select and copy their text.
QLabel* WrappedLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

DataPanel::DataPanel(QWidget* parent)
    : QGroupBox(tr("Data"), parent),
      file_(WrappedLabel(this)),
      reading_(WrappedLabel(this)),
      rows_(new QLabel(this)),
      variables_(new QListWidget(this)),
      missing_(WrappedLabel(this)),
      missingChoice_(new QWidget(this)),
      missingGroup_(new QButtonGroup(this)),
      listwise_(new QRadioButton(tr("&Listwise: complete rows only"), missingChoice_)),
      pairwise_(new QRadioButton(tr("&Pairwise: each correlation from its complete pairs"), missingChoice_)),
      codes_(new QLineEdit(this)),
      refusal_(WrappedLabel(this)) {
  file_->setText(tr("No file open. Open one with File > Open (Ctrl+O) or drop it here."));
  file_->setAccessibleName(tr("Data file"));
  reading_->setAccessibleName(tr("How the file was read"));
  rows_->setAccessibleName(tr("Rows"));
  variables_->setAccessibleName(tr("Variables analysed"));
  variables_->setMinimumHeight(120);
  missing_->setAccessibleName(tr("Missing values"));
  missingGroup_->addButton(listwise_);
  missingGroup_->addButton(pairwise_);
  listwise_->setAccessibleName(tr("Missing values listwise"));
  pairwise_->setAccessibleName(tr("Missing values pairwise"));
  auto* choiceLayout = new QVBoxLayout(missingChoice_);
  choiceLayout->setContentsMargins(0, 0, 0, 0);
  choiceLayout->addWidget(listwise_);
  choiceLayout->addWidget(pairwise_);
  // The missing-value choice and its message appear only when showOverview finds missing cells.
  missingChoice_->hide();
  missing_->hide();
  codes_->setPlaceholderText(tr("e.g. -99, 999"));
  codes_->setAccessibleName(tr("Missing codes"));
  codes_->setToolTip(tr("Values that mark a missing cell, separated by commas or spaces"));
  refusal_->setAccessibleName(tr("Problem with the data"));
  // A red that stands out on the palette's ground, light or dark.
  const bool darkGround = palette().color(QPalette::Window).lightness() < 128;
  refusal_->setStyleSheet(darkGround ? QStringLiteral("QLabel { color: #ff8a80; font-weight: bold; }")
                                     : QStringLiteral("QLabel { color: #c62828; font-weight: bold; }"));
  refusal_->hide();

  auto* codesLabel = new QLabel(tr("Missing &codes:"), this);
  codesLabel->setBuddy(codes_);
  auto* codesRow = new QHBoxLayout;
  codesRow->addWidget(codesLabel);
  codesRow->addWidget(codes_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(file_);
  layout->addWidget(reading_);
  layout->addWidget(rows_);
  layout->addWidget(refusal_);
  auto* variablesLabel = new QLabel(tr("&Variables (untick to leave out):"), this);
  variablesLabel->setBuddy(variables_);
  layout->addWidget(variablesLabel);
  layout->addWidget(variables_, 1);
  layout->addWidget(missing_);
  layout->addWidget(missingChoice_);
  layout->addLayout(codesRow);

  connect(variables_, &QListWidget::itemChanged, this, &DataPanel::variableToggled);
  // buttonToggled fires for the button turned off as well as the one turned on. Reacting only to
  // checked gives one changed per switch.
  connect(missingGroup_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
    if (checked) emit changed();
  });
  // editingFinished also fires on Return or on losing focus with nothing typed. The modified flag
  // limits changed to real edits, and clearing the flag stops the next focus loss from emitting
  // again.
  connect(codes_, &QLineEdit::editingFinished, this, [this] {
    if (codes_->isModified()) {
      codes_->setModified(false);
      emit changed();
    }
  });
}

void DataPanel::startFile(const QString& fileName, std::optional<input::MissingRule> missing) {
  file_->setText(fileName);
  reading_->clear();
  rows_->clear();
  rowsRead_.clear();
  variables_->clear();
  excluded_.clear();
  // The blocker keeps these programmatic checks from emitting changed.
  const QSignalBlocker blocker(missingGroup_);
  // An exclusive group will not leave its checked button unchecked, so exclusivity is lifted while
  // setting. With missing empty, both buttons end unchecked, which missingRule reads as no choice.
  missingGroup_->setExclusive(false);
  listwise_->setChecked(missing == input::MissingRule::Listwise);
  pairwise_->setChecked(missing == input::MissingRule::Pairwise);
  missingGroup_->setExclusive(true);
  missing_->hide();
  missingChoice_->hide();
  codes_->clear();
  clearRefusal();
}

void DataPanel::showOverview(const DataOverview& overview) {
  reading_->setText(tr("Read as %1").arg(QString::fromStdString(overview.reading)));
  rowsRead_ = tr("%1 rows, %2 columns").arg(Thousands(overview.rows), Thousands(overview.columns.size()));
  rows_->setText(rowsRead_);
  // Blocking signals keeps setCheckState below from reaching variableToggled, which would rewrite
  // excluded_ and emit changed.
  const QSignalBlocker blocker(variables_);
  // The same file read again keeps its items, and so the list's scroll
  // position and current row; another file's columns replace them.
  if (variables_->count() != static_cast<int>(overview.columns.size())) variables_->clear();
  for (std::size_t i = 0; i < overview.columns.size(); ++i) {
    const ColumnEntry& column = overview.columns[i];
    QListWidgetItem* item = variables_->item(static_cast<int>(i));
    if (item == nullptr) item = new QListWidgetItem(variables_);
    const QString name = QString::fromStdString(column.name);
    // Stores the 1-based position, which variableToggled reads back to know which column was
    // toggled.
    item->setData(Qt::UserRole, static_cast<qulonglong>(column.position));
    if (!column.analysable) {
      item->setText(tr("%1 — left out: %2").arg(name, WindowWords(column.reason)));
      item->setToolTip(item->text());
      // Without ItemIsEnabled the item is greyed out and its box cannot be ticked.
      item->setFlags(Qt::ItemIsUserCheckable);  // shown, greyed, not to be ticked
      item->setCheckState(Qt::Unchecked);
      continue;
    }
    item->setText(column.missing > 0 ? tr("%1 (%2 missing)").arg(name, Thousands(column.missing)) : name);
    item->setToolTip({});
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Ticks follow excluded_, so a reread after unticking keeps that box unticked.
    item->setCheckState(excluded_.contains(column.position) ? Qt::Unchecked : Qt::Checked);
  }
  const bool anyMissing = overview.missingCells > 0;
  missing_->setVisible(anyMissing);
  missingChoice_->setVisible(anyMissing);
  if (anyMissing) {
    QString worst;
    for (const std::string& column : overview.worstColumns)
      worst += (worst.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromStdString(column);
    // For example: "12 values missing in 9 of the 200 rows; most in 'q3' (5), 'q7' (4). How should
    // they be handled?"
    missing_->setText(tr("%1 values missing in %2 of the %3 rows; most in %4. How should they be handled?")
                          .arg(Thousands(overview.missingCells), Thousands(overview.incompleteRows),
                               Thousands(overview.rows), worst));
  }
}

void DataPanel::showSubjects(int subjects) {
  // Built from rowsRead_ rather than the label's text, so a second call replaces the N instead of
  // appending another.
  rows_->setText(tr("%1; N = %2 analysed").arg(rowsRead_, Thousands(static_cast<std::size_t>(subjects))));
}

QWidgetList DataPanel::focusOrder() const {
  return {variables_, listwise_, pairwise_, codes_};
}

void DataPanel::showRefusal(const QString& message) {
  refusal_->setText(message);
  refusal_->show();
}

void DataPanel::clearRefusal() {
  refusal_->clear();
  refusal_->hide();
}

std::optional<input::MissingRule> DataPanel::missingRule() const {
  // Both buttons unchecked gives nullopt; after a user's choice the group's exclusivity keeps
  // exactly one checked.
  if (listwise_->isChecked()) return input::MissingRule::Listwise;
  if (pairwise_->isChecked()) return input::MissingRule::Pairwise;
  return std::nullopt;
}

std::vector<std::string> DataPanel::missingCodes(std::string& problem) const {
  // The parsing and its problem text come from MissingCodesOf; the panel only supplies the typed
  // text.
  return MissingCodesOf(codes_->text().toStdString(), problem);
}

// Reached only by user toggles, since showOverview blocks signals while it sets check states.
void DataPanel::variableToggled(QListWidgetItem* item) {
  const auto position = static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong());
  if (item->checkState() == Qt::Checked) {
    excluded_.erase(position);
  } else {
    // excluded_ is a set, so unticking twice keeps one entry, and excluded() returns the positions
    // in ascending order.
    excluded_.insert(position);
  }
  emit changed();
}

}  // namespace velmora::study
