/*
 * Builds the settings form and turns its controls into StudyChoices on request. Each combo box's
 * current index picks an entry by position from kCorrelations, kReferences or kKinds, so the list
 * items added in the constructor must stay in the same order as those arrays. Picking an item,
 * ticking a criterion or drawing a new seed emits changed(); changing a spin box or typing a seed
 * emits edited(), which the window waits on before running. applyTo reads every control at once
 * and reports only a bad seed, and showTypeReason fills the line under the correlation list after
 * a run.
 */
#include "study/settings_panel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "analysis/criteria/criteria_table.h"

namespace velmora::study {
namespace {

using analysis::CorrelationChoice;
using analysis::CorrelationType;
using analysis::EigenKind;
using analysis::ReferenceData;

// Upper bound of the replications box; its lower bound is 2.
constexpr int kMostReplications = 1'000'000;
// Converts between the library's percentile, kept in hundredths, and the box, which shows the
// plain value with two decimals: a stored 9550 shows as 95.50.
constexpr double kHundredths = 100.0;

// The correlation choices in the order the list offers them, Pearson (the
// command line's default) first.
const CorrelationChoice kCorrelations[] = {
    {CorrelationChoice::How::Default, CorrelationType::Pearson},
    {CorrelationChoice::How::Automatic, CorrelationType::Pearson},
    {CorrelationChoice::How::Given, CorrelationType::Polychoric},
    {CorrelationChoice::How::Given, CorrelationType::Tetrachoric},
};
// Picked by reference_'s index: 0 Normal, 1 Permutation, 2 Resample, matching the items added
// below.
const ReferenceData kReferences[] = {ReferenceData::Normal, ReferenceData::Permutation,
                                     ReferenceData::Resample};
// Picked by kinds_'s index: the first item asks for both kinds, the next two for one kind each.
const std::vector<EigenKind> kKinds[] = {
    {EigenKind::Components, EigenKind::Factors}, {EigenKind::Components}, {EigenKind::Factors}};

// Writes the seed in plain decimal, which SeedOf reads back to the same value.
QString SeedText(std::uint64_t seed) {
  return QString::number(static_cast<qulonglong>(seed));
}

}  // namespace

SettingsPanel::SettingsPanel(QWidget* parent)
    : QGroupBox(tr("Settings"), parent),
      correlation_(new QComboBox(this)),
      typeReason_(new QLabel(this)),
      reference_(new QComboBox(this)),
      kinds_(new QComboBox(this)),
      replications_(new QSpinBox(this)),
      percentile_(new QDoubleSpinBox(this)),
      seed_(new QLineEdit(this)),
      newSeed_(new QPushButton(tr("Ne&w seed"), this)),
      criteria_(new QListWidget(this)) {
  // Default RandomSettings supply the starting replications, percentile and seed, so the form
  // opens on the same values as a default StudyChoices.
  const analysis::RandomSettings defaults;
  // This order must match kCorrelations: index 1 is the automatic choice, 2 and 3 name a type
  // outright.
  correlation_->addItems(
      {tr("Pearson"), tr("Automatic (from the data)"), tr("Polychoric"), tr("Tetrachoric")});
  correlation_->setAccessibleName(tr("Correlation type"));
  typeReason_->setWordWrap(true);
  typeReason_->setAccessibleName(tr("Why this correlation type"));
  // Stays hidden until showTypeReason gets non-empty text.
  typeReason_->hide();
  reference_->addItems({tr("Normal"), tr("Permutation of the data"), tr("Resampling of the data")});
  reference_->setAccessibleName(tr("Reference data"));
  kinds_->addItems({tr("Components and factors"), tr("Components"), tr("Factors")});
  kinds_->setAccessibleName(tr("Kinds of eigenvalues"));
  replications_->setRange(2, kMostReplications);
  replications_->setGroupSeparatorShown(true);
  replications_->setValue(defaults.replications);
  replications_->setAccessibleName(tr("Replications"));
  percentile_->setRange(0.01, 99.99);
  percentile_->setDecimals(2);
  percentile_->setValue(defaults.percentile / kHundredths);
  percentile_->setAccessibleName(tr("Percentile"));
  // Allows up to 20 digits only, but a 20-digit number can still pass 2^64 - 1, so applyTo checks
  // the value again through SeedOf.
  seed_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,20}")), seed_));
  seed_->setText(SeedText(defaults.seed));
  seed_->setAccessibleName(tr("Seed"));
  newSeed_->setAccessibleName(tr("New seed"));
  // One unchecked, checkable item per entry of the criteria table; the item's text is the name
  // applyTo passes on, and the description becomes its tooltip.
  for (const criteria::CriterionEntry& entry : criteria::CriteriaTable()) {
    auto* item = new QListWidgetItem(
        QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size())), criteria_);
    item->setToolTip(
        QString::fromUtf8(entry.description.data(), static_cast<qsizetype>(entry.description.size())));
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  criteria_->setAccessibleName(tr("Other criteria"));
  criteria_->setMaximumHeight(110);

  auto* seedRow = new QHBoxLayout;
  seedRow->addWidget(seed_, 1);
  seedRow->addWidget(newSeed_);
  auto* form = new QFormLayout(this);
  form->addRow(tr("C&orrelations:"), correlation_);
  form->addRow(typeReason_);
  form->addRow(tr("R&eference data:"), reference_);
  form->addRow(tr("&Kinds:"), kinds_);
  form->addRow(tr("Replica&tions:"), replications_);
  form->addRow(tr("Perce&ntile:"), percentile_);
  auto* seedLabel = new QLabel(tr("&Seed:"), this);
  seedLabel->setBuddy(seed_);
  form->addRow(seedLabel, seedRow);
  auto* criteriaLabel = new QLabel(tr("Other cr&iteria:"), this);
  criteriaLabel->setBuddy(criteria_);
  form->addRow(criteriaLabel, criteria_);

  // These connections come after every value is set above, so building the form emits no changed()
  // or edited().
  for (QComboBox* box : {correlation_, reference_, kinds_})
    connect(box, &QComboBox::currentIndexChanged, this, &SettingsPanel::changed);
  connect(replications_, &QSpinBox::valueChanged, this, &SettingsPanel::edited);
  connect(percentile_, &QDoubleSpinBox::valueChanged, this, &SettingsPanel::edited);
  // textEdited fires only on typing, not on setText, so drawing a new seed below does not also
  // emit edited(); it emits changed() itself.
  connect(seed_, &QLineEdit::textEdited, this, &SettingsPanel::edited);
  connect(criteria_, &QListWidget::itemChanged, this, &SettingsPanel::changed);
  // generate64 can give any 64-bit value, the whole range SeedOf accepts.
  connect(newSeed_, &QPushButton::clicked, this, [this] {
    seed_->setText(SeedText(QRandomGenerator::global()->generate64()));
    emit changed();
  });
}

// Overwrites every field the form owns; the seed is parsed last, so when it fails the other fields
// are already set and settings.seed keeps its earlier value.
QString SettingsPanel::applyTo(StudyChoices& choices) const {
  choices.correlation = kCorrelations[correlation_->currentIndex()];
  choices.reference = kReferences[reference_->currentIndex()];
  choices.kinds = kKinds[kinds_->currentIndex()];
  choices.settings.replications = replications_->value();
  // Rounds to whole hundredths: 95.5 becomes qRound(9550.0), that is 9550.
  choices.settings.percentile =
      static_cast<analysis::PercentileHundredths>(qRound(percentile_->value() * kHundredths));
  // Rebuilt from the ticked items in list order, so earlier criteria in `choices` are dropped.
  choices.criteria.clear();
  for (int row = 0; row < criteria_->count(); ++row) {
    if (criteria_->item(row)->checkState() == Qt::Checked)
      choices.criteria.push_back(criteria_->item(row)->text().toStdString());
  }
  const std::optional<std::uint64_t> seed = SeedOf(seed_->text().toStdString());
  if (!seed) return tr("The seed must be a whole number from 0 to 18446744073709551615.");
  choices.settings.seed = *seed;
  return {};
}

QWidgetList SettingsPanel::focusOrder() const {
  return {correlation_, reference_, kinds_, replications_, percentile_, seed_, newSeed_, criteria_};
}

void SettingsPanel::showTypeReason(const QString& reason) {
  typeReason_->setText(reason);
  typeReason_->setVisible(!reason.isEmpty());
}

}  // namespace velmora::study
