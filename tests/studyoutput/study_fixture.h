// A small study with a known structure: raw scores written as a CSV file and
// analysed as `velmora-cli compare --data FILE --replications R --seed S`
// analyses it, with every other setting at the command line's default.
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <string>

#include "analysis/input/data_file.h"
#include "analysis/study/run_study.h"
#include "report/text_format.h"
#include "tests/support/parallel_test_data.h"

inline bool WriteFactorCsv(const QString& path, int factors, int variables, int subjects) {
  const velmora::analysis::DataTable data = FactorData(factors, variables, subjects, 0.7, 20261214);
  std::string text;
  for (int r = -1; r < data.rows; ++r) {
    for (int j = 0; j < data.columns(); ++j) {
      if (j > 0) text += ',';
      text += r < 0 ? data.names[static_cast<std::size_t>(j)] : velmora::report::FixedText(data.at(r, j), 6);
    }
    text += '\n';
  }
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

// `criterionNames`: those --criteria lists.
inline velmora::analysis::StudyResult CompareStudy(const QString& path, int replications, std::uint64_t seed,
                                                   const std::vector<std::string>& criterionNames = {}) {
  using namespace velmora;
  analysis::DataSource source;
  source.path = path.toStdString();
  source.file.mostBytes = std::uint64_t{1024} << 20;
  input::LimitMemory(source.file, std::uint64_t{2048} << 20, "allow more memory");
  analysis::StudyRequest request;
  request.source = source;
  request.kinds = {analysis::EigenKind::Components, analysis::EigenKind::Factors};
  request.settings.replications = replications;
  request.settings.seed = seed;
  request.criteria = criterionNames;
  return analysis::RunStudy(request);
}
