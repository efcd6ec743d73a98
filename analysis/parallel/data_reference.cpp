/*
 * Estimates the memory reference data take, and builds the per-thread factory of sources that draw
 * reference data from a study's columns after checking their shape. Ordinal correlations go to
 * OrdinalReferenceSources. Pearson ones standardise the columns once and share that copy among
 * every ShuffledPearsonSource the factory makes.
 */
#include "analysis/parallel/data_reference.h"

#include <stdexcept>

#include "analysis/parallel/ordinal_reference.h"
#include "analysis/parallel/shuffled_pearson.h"

namespace velmora::analysis {

std::uint64_t ReferenceDataBytes(const RandomSettings& settings, StudySize size, std::size_t rows) {
  const bool ordinal = IsOrdinal(settings.correlation);
  // Only ordinal normal reference data draw subjects rows; other drawn sets keep the column
  // length.
  const std::uint64_t drawnRows = ordinal && settings.reference == ReferenceData::Normal
                                      ? static_cast<std::uint64_t>(size.subjects)
                                      : rows;
  const std::uint64_t valueBytes = ordinal ? 1 : 8;
  // For example, Pearson with 200 rows, 4 threads and 10 variables: (200 + 200 * 4) * 10 * 8 =
  // 80,000 bytes.
  return (rows + drawnRows * static_cast<std::uint64_t>(settings.threads)) *
         static_cast<std::uint64_t>(size.variables) * valueBytes;
}

ReferenceSourceMaker DataReferenceSources(const RandomSettings& settings, StudySize size,
                                          const StudyColumns& columns) {
  if (columns.size() != static_cast<std::size_t>(size.variables)) {
    throw std::invalid_argument("one column per variable is needed");
  }
  for (const std::vector<double>& column : columns) {
    if (column.size() != columns.front().size() || column.size() < 3) {
      throw std::invalid_argument("the columns must have the same length, at least 3");
    }
  }
  if (IsOrdinal(settings.correlation)) return OrdinalReferenceSources(settings, size, columns);
  if (settings.reference == ReferenceData::Normal) {
    throw std::invalid_argument("normal reference data with Pearson correlations need no columns");
  }
  std::shared_ptr<const StandardisedColumns> data = Standardised(columns);
  return [reference = settings.reference, data] {
    return std::make_unique<ShuffledPearsonSource>(reference, data);
  };
}

}  // namespace velmora::analysis
