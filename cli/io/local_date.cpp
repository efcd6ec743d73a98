/*
 * Reads the local clock into a std::tm with the platform's reentrant call and formats it through a
 * stream imbued with the user's locale. When that locale cannot be made, the classic one is used.
 */
#include "cli/io/local_date.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace velmora::cli {
namespace {

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

std::locale userLocale() {
  try {
    return std::locale("");
  } catch (const std::exception&) {
    return std::locale::classic();
  }
}

std::string formatted(const std::tm& time, const char* pattern, const std::locale& locale) {
  std::ostringstream out;
  out.imbue(locale);
  out << std::put_time(&time, pattern);
  return out.str();
}

}  // namespace

DateTexts LocalDateTexts() noexcept {
  try {
    const std::tm now = localNow();
    const std::locale locale = userLocale();
    return {formatted(now, "%x", locale), formatted(now, "%X", locale)};
  } catch (...) {
    return {};
  }
}

}  // namespace velmora::cli
