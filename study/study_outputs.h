#pragma once

#include "studyoutput/study_export.h"

class QWidget;

namespace velmora::study {

// Prints the study through Qt's print dialog, over `parent`.
void PrintWithDialog(QWidget* parent, const studyoutput::ExportedStudy& study);

// Asks where to save the study in `form` (a file dialog, the name taken
// from the data file), saves it there and says why when it could not.
// Gives the file written, or the empty text.
QString ExportWithDialog(QWidget* parent, const studyoutput::ExportedStudy& study,
                         studyoutput::ExportForm form);

}  // namespace velmora::study
