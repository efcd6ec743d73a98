#pragma once

#include <readstat.h>

#include <sys/types.h>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/input/statistical_file.h"

// Small SPSS, Stata and SAS files written with ReadStat's own writer, in
// memory: the fixtures of the statistical-file reader's tests and the seeds
// of its fuzz target.
//
// Every file holds the same three variables of five cases (upper-case
// names, which every format takes):
//   SCORE  1.5, <declared missing>, 3.25, <system missing>, -2
//   LEVEL  7, 95, 8, 9, 10   (SPSS formats: 90-99 declared missing)
//   ID     "P001" ... "P005" (a string variable)
// The declared missing score is the user-missing code -99 in the SPSS
// formats and the special missing value .a in Stata, .A in SAS.

namespace statistical_test_files {

using velmora::input::StatisticalFormat;

inline bool IsSpss(StatisticalFormat format) {
  return format == StatisticalFormat::SpssSystem || format == StatisticalFormat::SpssCompressedSystem ||
         format == StatisticalFormat::SpssPortable;
}

inline ssize_t AppendBytes(const void* bytes, size_t length, void* file) {
  static_cast<std::string*>(file)->append(static_cast<const char*>(bytes), length);
  return static_cast<ssize_t>(length);
}

inline readstat_error_t BeginWriting(readstat_writer_t* writer, StatisticalFormat format, std::string& file,
                                     long rows) {
  switch (format) {
    case StatisticalFormat::SpssSystem:
      return readstat_begin_writing_sav(writer, &file, rows);
    case StatisticalFormat::SpssCompressedSystem:
      readstat_writer_set_compression(writer, READSTAT_COMPRESS_BINARY);
      return readstat_begin_writing_sav(writer, &file, rows);
    case StatisticalFormat::SpssPortable:
      return readstat_begin_writing_por(writer, &file, rows);
    case StatisticalFormat::Stata:
      return readstat_begin_writing_dta(writer, &file, rows);
    case StatisticalFormat::Sas:
      return readstat_begin_writing_sas7bdat(writer, &file, rows);
    case StatisticalFormat::SasTransport:
      return readstat_begin_writing_xport(writer, &file, rows);
  }
  return READSTAT_ERROR_WRITE;
}

// The file described above, with `cases` cases (the pattern repeated) and
// `firstScore` as the first score. Empty when the writer fails.
inline std::string WriteFile(StatisticalFormat format, int cases = 5, double firstScore = 1.5) {
  std::string file;
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, AppendBytes);
  readstat_variable_t* score = readstat_add_variable(writer, "SCORE", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t* level = readstat_add_variable(writer, "LEVEL", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t* id = readstat_add_variable(writer, "ID", READSTAT_TYPE_STRING, 8);
  const bool spss = IsSpss(format);
  if (spss) {
    readstat_variable_add_missing_double_value(score, -99);
    readstat_variable_add_missing_double_range(level, 90, 99);
  }
  bool ok = BeginWriting(writer, format, file, cases) == READSTAT_OK;
  const double scores[] = {firstScore, -99, 3.25, 0, -2};
  const double levels[] = {7, 95, 8, 9, 10};
  for (int r = 0; ok && r < cases; ++r) {
    const int k = r % 5;
    ok = readstat_begin_row(writer) == READSTAT_OK;
    if (k == 3) {
      ok = ok && readstat_insert_missing_value(writer, score) == READSTAT_OK;
    } else if (k == 1 && !spss) {
      ok = ok && readstat_insert_tagged_missing_value(
                     writer, score, format == StatisticalFormat::Stata ? 'a' : 'A') == READSTAT_OK;
    } else {
      ok = ok && readstat_insert_double_value(writer, score, scores[k]) == READSTAT_OK;
    }
    ok = ok && readstat_insert_double_value(writer, level, levels[k]) == READSTAT_OK;
    const std::string text = "P00" + std::to_string(r + 1);
    ok = ok && readstat_insert_string_value(writer, id, text.c_str()) == READSTAT_OK;
    ok = ok && readstat_end_row(writer) == READSTAT_OK;
  }
  ok = ok && readstat_end_writing(writer) == READSTAT_OK;
  readstat_writer_free(writer);
  return ok ? file : std::string();
}

// A numeric variable of the file WriteVariables writes: its name, display
// format ("DATE11", "%td", "DATETIME20"; empty for the writer's own) and
// values (NaN for system-missing).
struct Variable {
  std::string name;
  std::string format;
  std::vector<double> values;
};

// A file of the given variables, as many cases as the first one has
// values. Empty when the writer fails.
inline std::string WriteVariables(StatisticalFormat format, const std::vector<Variable>& variables) {
  std::string file;
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, AppendBytes);
  std::vector<readstat_variable_t*> added;
  for (const Variable& variable : variables) {
    added.push_back(readstat_add_variable(writer, variable.name.c_str(), READSTAT_TYPE_DOUBLE, 0));
    if (!variable.format.empty()) readstat_variable_set_format(added.back(), variable.format.c_str());
  }
  const long cases = variables.empty() ? 0 : static_cast<long>(variables[0].values.size());
  bool ok = BeginWriting(writer, format, file, cases) == READSTAT_OK;
  for (long r = 0; ok && r < cases; ++r) {
    ok = readstat_begin_row(writer) == READSTAT_OK;
    for (std::size_t v = 0; ok && v < variables.size(); ++v) {
      const double value = variables[v].values[static_cast<std::size_t>(r)];
      ok = (std::isnan(value) ? readstat_insert_missing_value(writer, added[v])
                              : readstat_insert_double_value(writer, added[v], value)) == READSTAT_OK;
    }
    ok = ok && readstat_end_row(writer) == READSTAT_OK;
  }
  ok = ok && readstat_end_writing(writer) == READSTAT_OK;
  readstat_writer_free(writer);
  return ok ? file : std::string();
}

}  // namespace statistical_test_files
