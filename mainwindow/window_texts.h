#pragma once

#include <string_view>

namespace velmora {

// The fixed texts of the main window. Multi-line texts use CR LF line ends.

// The credit line under the title picture.
extern const std::string_view kCreditLine;
// The one-line rights notice of the printed page and the About window.
extern const std::string_view kRightsNotice;
// The disclaimer laid over the output area until it is first used.
extern const std::string_view kDisclaimerText;
// The help text that the question-mark picture shows in the output area.
extern const std::string_view kHelpText;

}  // namespace velmora
