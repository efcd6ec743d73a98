/*
 * Shows one study kind's eigenvalues as a read-only table with one row per position, sized to its
 * whole content so it never scrolls.
 */
#include "study/kind_table.h"

#include <QHeaderView>

#include "report/report_terms.h"
#include "report/text_format.h"

namespace velmora::study {
namespace {

// As the text report prints the eigenvalues.
constexpr int kDecimals = 4;

QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QString Number(double value) {
  return QString::fromStdString(report::FixedText(value, kDecimals));
}

}  // namespace

// One row per actual eigenvalue. randomMean and simulated.percentile are read at the same indexes
// as the rows.
KindTable::KindTable(const analysis::StudyResult& study, const analysis::KindResult& kind, QWidget* parent)
    : QTableWidget(static_cast<int>(kind.actual.size()), 5, parent) {
  setHorizontalHeaderLabels(
      {tr("Position"), tr("Actual"), tr("Random mean"),
       tr("%1 percentile").arg(QString::fromStdString(report::PercentileOrdinal(study.settings.percentile))),
       tr("Retained")});
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);  // Tab goes on to the next control, the arrows move between cells
  setAccessibleName(tr("Eigenvalues of the %1s").arg(QString::fromStdString(report::Unit(kind.kind))));
  for (int row = 0; row < rowCount(); ++row) {
    const auto i = static_cast<std::size_t>(row);
    setItem(row, 0, Cell(QString::number(row + 1)));
    setItem(row, 1, Cell(Number(kind.actual[i])));
    setItem(row, 2, Cell(Number(kind.randomMean[i])));
    setItem(row, 3, Cell(Number(kind.simulated.percentile[i])));
    // Rows before retainedByPercentile say yes. With a value of 3, positions 1 to 3 are marked and
    // the rest are left blank.
    auto* retained = Cell(row < kind.retainedByPercentile ? tr("yes") : QString());
    retained->setTextAlignment(Qt::AlignCenter);
    setItem(row, 4, retained);
  }
  // The column widths and row heights must be settled before ContentSize sums them for the fixed
  // size.
  resizeColumnsToContents();
  resizeRowsToContents();
  // Every row and column shown: the results panel scrolls as a whole.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setFixedSize(ContentSize());
}

QSize KindTable::sizeHint() const {
  // Returns the same size the constructor fixes, so layouts ask for nothing else.
  return ContentSize();
}

QSize KindTable::ContentSize() const {
  // Width is the column widths plus the frame on both sides. Height adds the horizontal header,
  // the rows and the frame twice; the hidden vertical header adds nothing.
  int width = 2 * frameWidth();
  for (int column = 0; column < columnCount(); ++column) width += columnWidth(column);
  int height = horizontalHeader()->sizeHint().height() + 2 * frameWidth();
  for (int row = 0; row < rowCount(); ++row) height += rowHeight(row);
  return {width, height};
}

}  // namespace velmora::study
