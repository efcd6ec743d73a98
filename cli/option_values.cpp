/*
 * Turns the text of the simulation options (--percentile, --method, --seed, --threads,
 * --replications and --kind) into checked values. Each bad value throws an OptionError whose
 * message names the option, what it accepts and the text given. RandomSettingsOptions calls the
 * single-option readers one after another, so the first bad option in that order is the one
 * reported. A reader returns a default or the caller's fallback when its option is absent, except
 * WholeNumberOption, which reads the value without checking that it exists.
 */
#include "cli/option_values.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace velmora::cli {
namespace {

// Upper bound both for --threads and for the detected core count.
constexpr int kMostThreads = 256;

// Accepts ASCII digits only, and at least one, so signs, spaces and points fail before any
// conversion: "-5" and "+5" are refused.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Got(const ParsedOptions& options, std::string_view name) {
  return " (got '" + options.value(name) + "')";
}

// Reads "WW" or "WW.FF", with at most two digits on each side, into hundredths of a percent.
// Example: "99.5" has whole "99" and fraction "5", which is padded to "50", giving 99*100+50 =
// 9950. "95" pads an empty fraction to "00", giving 9500.
analysis::PercentileHundredths PercentileOption(const ParsedOptions& options) {
  if (!options.values.contains("percentile")) return 9500;
  const std::string& text = options.value("percentile");
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  // A point with nothing after it fails AllDigits, so "95." is malformed. Malformed text becomes
  // 0, which the range check below refuses.
  const bool wellFormed = AllDigits(whole) && whole.size() <= 2 &&
                          (point == std::string::npos || (AllDigits(fraction) && fraction.size() <= 2));
  // Padding on the right makes "5" mean fifty hundredths, not five.
  fraction.resize(2, '0');
  const int hundredths = wellFormed ? std::stoi(whole) * 100 + std::stoi(fraction) : 0;
  if (hundredths < 1 || hundredths > 9999) {
    throw OptionError{"--percentile must be a number above 0 and below 100 with at most two decimals" +
                      Got(options, "percentile")};
  }
  return hundredths;
}

// An absent option or the exact lowercase word "wishart" picks Wishart. No other spelling is
// accepted.
analysis::ReferenceMethod MethodOption(const ParsedOptions& options) {
  if (!options.values.contains("method") || options.value("method") == "wishart") {
    return analysis::ReferenceMethod::Wishart;
  }
  if (options.value("method") == "data") return analysis::ReferenceMethod::Data;
  throw OptionError{"--method must be 'wishart' or 'data'" + Got(options, "method")};
}

std::uint64_t SeedOption(const ParsedOptions& options) {
  if (!options.values.contains("seed")) return simulation::kDefaultSeed;
  const std::string& text = options.value("seed");
  std::uint64_t seed = 0;
  // from_chars into an unsigned 64-bit value reports out of range past 18446744073709551615. With
  // AllDigits and the end check, the whole text must be the number.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (!AllDigits(text) || error != std::errc() || end != text.data() + text.size()) {
    throw OptionError{"--seed must be a whole number from 0 to 18446744073709551615" + Got(options, "seed")};
  }
  return seed;
}

}  // namespace

// Precondition: the option is present. Refuses anything but plain digits, values beyond int64 and
// values outside least..most inclusive. For example, --replications 1 against a least of 2 is
// refused, and the message names both bounds with thousands separators.
std::int64_t WholeNumberOption(const ParsedOptions& options, std::string_view name, std::int64_t least,
                               std::int64_t most) {
  const std::string& text = options.value(name);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!AllDigits(text) || error != std::errc() || end != text.data() + text.size() || value < least ||
      value > most) {
    throw OptionError{"--" + std::string(name) + " must be a whole number from " +
                      WithThousands(static_cast<std::uint64_t>(least)) + " to " +
                      WithThousands(static_cast<std::uint64_t>(most)) + Got(options, name)};
  }
  return value;
}

int ThreadsOption(const ParsedOptions& options) {
  // hardware_concurrency may report 0 when the count is unknown. The clamp turns that into 1 and
  // caps larger machines at 256.
  return options.values.contains("threads")
             ? static_cast<int>(WholeNumberOption(options, "threads", 1, kMostThreads))
             : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMostThreads)));
}

analysis::RandomSettings RandomSettingsOptions(const ParsedOptions& options) {
  analysis::RandomSettings settings;
  settings.replications = options.values.contains("replications")
                              ? static_cast<int>(WholeNumberOption(options, "replications", 2, 1'000'000))
                              : simulation::kDefaultReplications;
  settings.seed = SeedOption(options);
  settings.percentile = PercentileOption(options);
  settings.method = MethodOption(options);
  settings.threads = ThreadsOption(options);
  return settings;
}

// The fallback is used when --kind is absent and is matched like a given value. "both" lists
// components before factors.
std::vector<analysis::EigenKind> KindsOption(const ParsedOptions& options, std::string_view fallback) {
  const std::string kind = options.values.contains("kind") ? options.value("kind") : std::string(fallback);
  if (kind == "both") return {analysis::EigenKind::Components, analysis::EigenKind::Factors};
  if (kind == "components") return {analysis::EigenKind::Components};
  if (kind == "factors") return {analysis::EigenKind::Factors};
  throw OptionError{"--kind must be 'components', 'factors' or 'both'" + Got(options, "kind")};
}

}  // namespace velmora::cli
