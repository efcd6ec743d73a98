#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "window_state.h"

namespace velmora {

// The two input fields that Calculate can give the focus to.
enum class InputField { Subjects, Variables };

// The current local date and time in the user's forms, read at one instant.
struct DateTexts {
  std::string shortDate;
  std::string longTime;
};

// What the Calculate command needs of the main window: its state, its fields
// and the framework services. The window implements it on the toolkit; tests
// implement it with a recording fake. Texts are UTF-8; lengths and positions
// in the output field count Unicode characters (code points).
class CalculateHost {
 public:
  virtual ~CalculateHost() = default;

  virtual WindowState& state() = 0;

  virtual std::string subjectsText() = 0;   // EditFldSubs.Text
  virtual std::string variablesText() = 0;  // EditFldVars.Text

  virtual std::string outputText() = 0;                             // EditFldOut.Text
  virtual void setOutputText(std::string_view text) = 0;            // EditFldOut.Text =
  virtual void setOutputSelectionStart(std::int64_t position) = 0;  // EditFldOut.SelectionStart =
  // EditFldOut.SelectedText = : inserts at the insertion point and leaves it
  // directly after the inserted piece. Pieces use CR LF line ends.
  virtual void setOutputSelectedText(std::string_view piece) = 0;

  virtual void setDisclaimerVisible(bool visible) = 0;  // DisclaimFld.Visible =
  virtual void setFocus(InputField field) = 0;          // SetFocus

  virtual void msgBox(std::string_view message) = 0;  // modal; returns once dismissed
  virtual void beep() = 0;
  virtual DateTexts now() = 0;  // a new Date's ShortDate and LongTime
};

}  // namespace velmora
