#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/grid_bracket.h"
#include "engine/report.h"
#include "engine/window_state.h"

namespace velmora {

// The two input fields a rejected entry sends the focus back to.
enum class InputField { Subjects, Variables };

// How a rejected entry is answered: a beep and a message box, in the given
// order, then the focus moved to the field that holds the entry.
struct Rejection {
  enum class Beep { BeforeMessage, AfterMessage };
  std::string_view message;  // one of the command's fixed texts
  Beep beep = Beep::BeforeMessage;
  InputField field = InputField::Subjects;

  friend bool operator==(const Rejection&, const Rejection&) = default;
};

// What one press of Calculate comes to. The window carries it out; the
// command line prints it.
struct CalculateOutcome {
  // The new record of the last accepted calculation: each typed count when it
  // was accepted, else 0.
  std::int64_t Vars = 0;
  std::int64_t Subs = 0;
  // The rejected entries, answered in this order (subjects first).
  std::vector<Rejection> rejections;
  // When both entries are accepted, the report (CR LF line ends) that replaces
  // the output field's text; the focus then goes to the variables field, where
  // the next study is typed. Absent when an entry was rejected: the output
  // field keeps what it holds.
  std::optional<std::string> report;
};

// The Calculate command: reads the typed numbers of variables and subjects,
// checks them against the window's limits and, when both are accepted, writes
// the dated report of random eigenvalues and standard errors. `state` gives
// the limits and the line end; `now` is the moment the report is dated.
//
// `read` supplies the table entries; every reader must give the numbers
// written in the tables.
CalculateOutcome Calculate(const WindowState& state, std::string_view variablesText,
                           std::string_view subjectsText, const DateTexts& now,
                           EntryReader read = TableEntry);

}  // namespace velmora
