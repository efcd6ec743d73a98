#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>

#include "analysis/base/input_error.h"
#include "analysis/input/column_table.h"

// What the data-file readers' tests compare of a table read.

namespace column_table_values {

inline QStringList Names(const velmora::input::ColumnTable& table) {
  QStringList names;
  for (const velmora::input::Column& column : table.columns) names << QString::fromStdString(column.name);
  return names;
}

// Row by row, NaN for a missing or text cell.
inline QList<double> Values(const velmora::input::ColumnTable& table) {
  QList<double> values;
  for (std::size_t r = 0; r < table.rows; ++r) {
    for (const velmora::input::Column& column : table.columns) values << column.values[r];
  }
  return values;
}

// Equal, NaN counting as equal to NaN.
inline bool SameValues(const QList<double>& a, const QList<double>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  }
  return true;
}

// The reason a call refuses its input, or "(accepted)".
template <typename Call>
QString Refusal(Call call) {
  try {
    call();
  } catch (const velmora::analysis::InputError& error) {
    return QString::fromStdString(error.what());
  }
  return QStringLiteral("(accepted)");
}

}  // namespace column_table_values
