#pragma once

#include <QPrinter>

#include "studyoutput/study_export.h"

namespace velmora::studyoutput {

// Prints the report paginated: the title, the answer, the plot, the table
// per kind, the criteria, the notes and the methods paragraph.
void PrintStudy(const ExportedStudy& study, QPrinter& printer);

}  // namespace velmora::studyoutput
