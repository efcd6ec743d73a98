#pragma once

#include "engine/report.h"

namespace velmora::cli {

// The current local date and time in the user's locale: the locale's date
// form (%x) and time form (%X). Falls back to the classic forms when the
// user's locale cannot be used; never throws.
DateTexts LocalDateTexts() noexcept;

}  // namespace velmora::cli
