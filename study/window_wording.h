#pragma once

#include <QString>
#include <string_view>

namespace velmora::study {

// The library words its refusals and notes for the command line, naming
// the options that change them. The window offers no options: this gives
// the message with each option in the words of the control that does the
// same, and no "--name" left in it.
QString WindowWords(std::string_view message);

}  // namespace velmora::study
