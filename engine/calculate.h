#pragma once

#include "calculate_host.h"
#include "grid_bracket.h"

namespace velmora {

// The Calculate command: reads and checks the typed numbers of subjects and
// variables, records the accepted ones in the window state, and when both
// are accepted replaces the output field's text with the dated report of
// random eigenvalues and standard errors. A rejected entry is answered with
// a beep, its message box and the focus moved to its field, and leaves the
// output field as it was.
//
// `read` supplies the table entries; every reader must give the numbers
// written in the tables.
void Calculate(CalculateHost& host, EntryReader read = TableEntry);

}  // namespace velmora
