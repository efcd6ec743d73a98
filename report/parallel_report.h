#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/study/study_result.h"
#include "report/report_terms.h"

namespace velmora::report {

// The readable text, JSON and CSV forms. The CSV of compare repeats each
// kind's counts by both rules on every row of the kind, so that the table
// alone says how many to retain; its columns before them keep their order.
void WriteText(const analysis::StudyResult& report, std::ostream& out);
void WriteJson(const analysis::StudyResult& report, std::ostream& out);
void WriteCsv(const analysis::StudyResult& report, std::ostream& out);

// A short line on the seed and replications, for when the main output is CSV.
std::string SettingsLine(const analysis::StudyResult& report);

// Every value of a report must be a finite number: NaN or an infinity would
// make the JSON invalid and the tables meaningless. The readers and the
// engine refuse what would lead to one, so this only stops a fault of the
// program from being printed as a result. Gives the empty text, or the fault
// ("the random mean at position 3 is not a finite number; nothing was
// written").
std::string NonFiniteValue(const analysis::StudyResult& report);

}  // namespace velmora::report
