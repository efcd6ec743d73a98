#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The main window's record of the last accepted calculation, its limits and
// the line end it writes. All zero and empty until the first activation.
struct WindowState {
  std::int64_t Vars = 0;
  std::int64_t Subs = 0;
  std::int64_t VarMin = 0;
  std::int64_t VarMax = 0;
  std::int64_t SubMin = 0;
  std::int64_t SubMax = 0;
  std::string kEOL;

  // What every activation of the window does: no accepted calculation, the
  // limits 5-100 variables and 100-2,500 subjects, and CR LF line ends.
  void activate() {
    Vars = 0;
    Subs = 0;
    VarMin = 5;
    VarMax = 100;
    SubMin = 100;
    SubMax = 2500;
    kEOL = "\r\n";
  }

  // Whether the record holds an accepted calculation within the limits.
  bool hasAcceptedCalculation() const {
    return !(Subs < SubMin || Subs > SubMax || Vars < VarMin || Vars > VarMax || Subs == 0 || Vars == 0);
  }
};

}  // namespace velmora
