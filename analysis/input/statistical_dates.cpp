#include "analysis/input/statistical_dates.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace velmora::input {
namespace {

// The format's name without its width and decimals ("DATE11" -> "DATE",
// "E8601DA10." -> "E8601DA"), in upper case.
std::string FormatName(std::string_view format) {
  std::string name;
  for (const char c : format) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.'))
    name.pop_back();
  return name;
}

template <std::size_t N>
bool OneOf(const std::string& name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

FormatTiming SpssTiming(const std::string& name) {
  static constexpr std::array<std::string_view, 10> kDates = {"DATE", "ADATE", "EDATE", "JDATE",  "SDATE",
                                                              "QYR",  "MOYR",  "WKYR",  "YMDHMS", "DATETIME"};
  static constexpr std::array<std::string_view, 3> kClocks = {"TIME", "DTIME", "MTIME"};
  if (OneOf(name, kDates)) return FormatTiming::Date;
  if (OneOf(name, kClocks)) return FormatTiming::Clock;
  return FormatTiming::Number;
}

// Stata's date formats are %t followed by the unit (c and C milliseconds, d
// days, w weeks, m months, q quarters, h half-years, y years, b business
// days) and an optional picture; before version 10 days were "%d...".
FormatTiming StataTiming(std::string_view format) {
  if (!format.starts_with('%')) return FormatTiming::Number;
  format.remove_prefix(1);
  if (format.starts_with('-')) format.remove_prefix(1);
  if (format.size() >= 2 && format[0] == 't' &&
      std::string_view("cCdwmqhyb").find(format[1]) != std::string_view::npos)
    return FormatTiming::Date;
  if (format.starts_with('d')) return FormatTiming::Date;
  return FormatTiming::Number;
}

// SAS: the date formats (whose values count days) and datetime formats
// (seconds), with the families that take a separator letter ("MMDDYYS")
// matched by their start.
FormatTiming SasTiming(const std::string& name) {
  static constexpr std::array<std::string_view, 33> kDates = {
      "DATE",    "DAY",     "DOWNAME",  "JULDAY",   "JULIAN",   "MONNAME",  "MONTH",    "MONYY",   "NLDATE",
      "QTR",     "QTRR",    "WEEKDATE", "WEEKDATX", "WEEKDAY",  "WORDDATE", "WORDDATX", "YEAR",    "E8601DA",
      "B8601DA", "E8601DN", "B8601DN",  "DATETIME", "DATEAMPM", "E8601DT",  "B8601DT",  "E8601DZ", "B8601DZ",
      "MDYAMPM", "NLDATM",  "DTDATE",   "DTMONYY",  "DTWKDATX", "DTYEAR"};
  static constexpr std::array<std::string_view, 6> kDateFamilies = {"DDMMYY", "MMDDYY", "YYMMDD",
                                                                    "MMYY",   "YYMM",   "YYQ"};
  static constexpr std::array<std::string_view, 11> kClocks = {"TIME",    "TIMEAMPM", "TOD",     "HHMM",
                                                               "HOUR",    "MMSS",     "E8601TM", "B8601TM",
                                                               "E8601TZ", "B8601TZ",  "NLTIME"};
  if (OneOf(name, kDates) || name.starts_with("DTYYQ")) return FormatTiming::Date;
  if (std::any_of(kDateFamilies.begin(), kDateFamilies.end(),
                  [&](std::string_view family) { return name.starts_with(family); })) {
    return FormatTiming::Date;
  }
  if (OneOf(name, kClocks)) return FormatTiming::Clock;
  return FormatTiming::Number;
}

}  // namespace

FormatTiming TimingOfFormat(StatisticalFormat file, std::string_view format) {
  switch (file) {
    case StatisticalFormat::SpssSystem:
    case StatisticalFormat::SpssCompressedSystem:
    case StatisticalFormat::SpssPortable:
      return SpssTiming(FormatName(format));
    case StatisticalFormat::Stata:
      return StataTiming(format);
    case StatisticalFormat::Sas:
    case StatisticalFormat::SasTransport:
      return SasTiming(FormatName(format));
  }
  return FormatTiming::Number;
}

}  // namespace velmora::input
