/*
 * Turns a study request into the actual input to analyse, from one of three sources: eigenvalues
 * as given, a correlation matrix read from a file, or raw data that is read and correlated.
 * ReadActualInput picks the path by the alternative held in the request's source. Each path checks
 * its input, throws InputError with a message for the user when a check fails, and fills in the
 * size, the eigenvalues of each requested kind and a description of where they came from.
 */
#include "analysis/study/actual_input.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "analysis/base/input_error.h"
#include "analysis/input/correlation_file.h"
#include "analysis/input/file_pieces.h"

namespace velmora::analysis {
namespace {

// Gives one result per requested kind, in the order the request lists them.
std::vector<ActualEigenvalues> EachKind(const SquareMatrix& correlation, std::span<const EigenKind> kinds,
                                        int subjects, FactorDiagonal diagonal) {
  std::vector<ActualEigenvalues> actual;
  for (const EigenKind kind : kinds)
    actual.push_back(EigenvaluesForKind(correlation, kind, subjects, diagonal));
  return actual;
}

// Takes the values as the eigenvalues of the only kind, computing nothing; `kind` decides only
// which checks apply.
ActualInput FromEigenvalues(const GivenEigenvalues& given, EigenKind kind) {
  ActualInput input;
  input.kinds.push_back({given.values, false, false});
  input.size = given.size;
  const std::vector<double>& values = given.values;
  const int variables = input.size.variables;
  CheckVariables(variables);
  // Ascending from the back means descending from the front, so equal neighbours pass: {3, 2, 2}
  // is accepted and {3, 1, 2} is not.
  if (!std::is_sorted(values.rbegin(), values.rend())) {
    throw InputError("the eigenvalues must be listed largest first");
  }
  if (kind == EigenKind::Components) {
    if (values.back() < 0.0) throw InputError("eigenvalues of a correlation matrix cannot be negative");
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    // The 0.1% slack lets rounded values through: with 10 variables a sum up to 10.01 passes and
    // 10.02 does not.
    if (sum > variables * 1.001) {
      throw InputError("the eigenvalues of a correlation matrix of " + std::to_string(variables) +
                       " variables sum to " + std::to_string(variables) +
                       " at most; these sum to more (add --variables V if only the leading ones are given)");
    }
  }
  // Every eigenvalue of a symmetric matrix whose entries lie within +-1 (a
  // correlation matrix, reduced or not) lies within +-V (Gershgorin).
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (std::abs(values[k]) > variables) {
      throw InputError("eigenvalue " + std::to_string(k + 1) + " lies beyond -" + std::to_string(variables) +
                       ".." + std::to_string(variables) + ": no correlation matrix of " +
                       std::to_string(variables) + " variables, reduced or not, has such an eigenvalue");
    }
  }
  input.source = std::to_string(values.size()) + " eigenvalues as given";
  return input;
}

// Checks the file's size against the allowed limit before reading, and prefixes any reading error
// with the file's path.
ActualInput FromCorrelation(const CorrelationSource& source, const StudyRequest& request) {
  const std::uint64_t size = input::CheckedFileSize(source.path, source.mostBytes, source.howToRaise);
  input::CorrelationFile file;
  try {
    file = input::ReadCorrelationMatrix(input::ReadStart(source.path, static_cast<std::size_t>(size)),
                                        source.dialect);
  } catch (const InputError& error) {
    throw InputError("'" + source.path + "': " + error.what());
  }
  CheckVariables(file.matrix.size);
  CheckCorrelationMatrix(file.matrix);
  ActualInput input;
  input.size = {file.matrix.size, source.subjects};
  // With 20 variables, 21 subjects is the least that is accepted.
  if (input.size.subjects <= input.size.variables) {
    // Complete data of N <= V subjects give a singular matrix: the two do not belong together.
    throw InputError("a positive definite correlation matrix of " + std::to_string(input.size.variables) +
                     " variables needs more subjects than variables; --subjects is " +
                     std::to_string(input.size.subjects));
  }
  // The eigenvalues are computed before the next line moves the matrix out of `file`.
  input.kinds = EachKind(file.matrix, request.kinds, input.size.subjects, request.settings.factorDiagonal);
  input.correlation = std::move(file.matrix);
  input.source = "the correlation matrix in '" + source.path + "' (" + file.source + ")";
  return input;
}

ActualInput FromData(const DataSource& source, const StudyRequest& request, bool keepColumns) {
  const RandomSettings& settings = request.settings;
  const bool fromData = settings.reference != ReferenceData::Normal;
  // Reference data need the analysed values: of every kind but normal with
  // Pearson correlations (ordinal normal data take each item's thresholds).
  const CorrelationChoice& asked = source.correlation;
  // Columns are read whenever the correlation may turn out ordinal, because that is known only
  // after reading.
  const bool mayBeOrdinal = asked.how == CorrelationChoice::How::Automatic ||
                            (asked.how == CorrelationChoice::How::Given && IsOrdinal(asked.type));
  StudyData study = ReadStudyData(source, settings.threads, keepColumns || fromData || mayBeOrdinal);
  DataDescription& data = study.description;
  ActualInput input;
  input.type = data.correlation.type;
  // Columns are kept only when the caller asks for them, when reference data are drawn from the
  // data, or when the chosen correlation is ordinal; an automatic choice that settles on Pearson
  // drops them.
  if (keepColumns || fromData || IsOrdinal(input.type)) input.columns = std::move(study.columns);
  input.size = {static_cast<int>(data.correlation.names.size()), data.correlation.subjects};
  input.kinds =
      EachKind(data.correlation.correlation, request.kinds, input.size.subjects, settings.factorDiagonal);
  // Copied, not moved, because `data` still holds it when `data` is moved into the input below.
  input.correlation = data.correlation.correlation;
  const std::string matrix = IsOrdinal(input.type)
                                 ? std::string(CorrelationTypeName(input.type)) + " correlation matrix"
                                 : "correlation matrix";
  input.source = "the " + matrix + " of the raw scores in '" + source.path + "' (" + data.reading + ")";
  data.referenceFromData = fromData;
  input.data = std::move(data);
  return input;
}

}  // namespace

ActualInput ReadActualInput(const StudyRequest& request, bool keepColumns) {
  if (const auto* given = std::get_if<GivenEigenvalues>(&request.source)) {
    // An eigenvalue source carries a single kind, the first one in the request.
    return FromEigenvalues(*given, request.kinds.front());
  }
  if (const auto* correlation = std::get_if<CorrelationSource>(&request.source)) {
    return FromCorrelation(*correlation, request);
  }
  return FromData(std::get<DataSource>(request.source), request, keepColumns);
}

}  // namespace velmora::analysis
