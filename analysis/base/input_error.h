#pragma once

#include <stdexcept>

namespace velmora::analysis {

// Input a user gave that cannot be analysed; the message names what is
// wrong and where, in words fit to show the user as they stand.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velmora::analysis
