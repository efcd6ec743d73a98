/*
 * Turns the text of the simulation options into checked values: --replications, --seed,
 * --percentile, --method and --threads into an analysis::RandomSettings, and --kind into a list of
 * eigen kinds. Each bad value throws a UsageError naming the option, what it accepts and the text
 * given. RandomSettingsOptions reads the settings in the order they are listed above, so the first
 * bad one in that order is reported. Absent options take defaults, except in WholeNumberOption,
 * which requires its option to be present.
 */
#include "cli/options/option_values.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace velmora::cli {
namespace {

constexpr int kMostThreads = 256;

// Accepts at least one ASCII digit and nothing else, so signs and spaces are refused before
// from_chars sees them.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Got(const ParsedOptions& options, std::string_view name) {
  return " (got '" + options.value(name) + "')";
}

// A decimal number in hundredths: digits, a point and digits, either side
// possibly empty but not both ("95", "095", ".5", "5."). Leading zeros of the
// whole part and trailing zeros of the fraction carry no value; what is left
// must fit 0 to 99.99. Gives 0 (outside the range) for anything else.
int Hundredths(std::string_view text) {
  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const bool digitsOnly = (whole.empty() || AllDigits(whole)) && (fraction.empty() || AllDigits(fraction));
  // Either side of the point may be empty, but not both, so "." alone gives 0.
  if (!digitsOnly || (whole.empty() && fraction.empty())) return 0;
  // Strips leading zeros. If the part is all zeros, find gives npos and the min empties it, so
  // "00" counts as nothing.
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  // Strips trailing zeros. For "00", find_last_not_of gives npos, and npos + 1 wraps to 0, which
  // leaves the fraction empty.
  fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
  if (whole.size() > 2 || fraction.size() > 2) return 0;
  int hundredths = 0;
  // Example: "99.5" gives whole 99, then the fraction digit 5 and a padded 0, for 9950. ".5" gives
  // 50, "095" gives 9500, and "100" has already failed the size check above.
  for (const char digit : whole) hundredths = hundredths * 10 + (digit - '0');
  for (std::size_t i = 0; i < 2; ++i)
    hundredths = hundredths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return hundredths;
}

analysis::PercentileHundredths PercentileOption(const ParsedOptions& options) {
  // 9500 stands for the 95th percentile.
  if (!options.values.contains("percentile")) return 9500;
  const int hundredths = Hundredths(options.value("percentile"));
  // A 0 from Hundredths, as for "0" or bad text, falls below 1. 9999 is 99.99.
  if (hundredths < 1 || hundredths > 9999) {
    throw UsageError(
        "--percentile must be a number above 0 and below 100 with at most two decimals, written "
        "with digits and a point such as 95, 99.5 or .5" +
        Got(options, "percentile"));
  }
  return hundredths;
}

analysis::ReferenceMethod MethodOption(const ParsedOptions& options) {
  if (!options.values.contains("method") || options.value("method") == "wishart") {
    return analysis::ReferenceMethod::Wishart;
  }
  if (options.value("method") == "data") return analysis::ReferenceMethod::Data;
  throw UsageError("--method must be 'wishart' or 'data'" + Got(options, "method"));
}

std::uint64_t SeedOption(const ParsedOptions& options) {
  if (!options.values.contains("seed")) return simulation::kDefaultSeed;
  const std::string& text = options.value("seed");
  std::uint64_t seed = 0;
  // from_chars into an unsigned 64-bit value reports out of range past 18446744073709551615. With
  // AllDigits and the end check, the whole text must be the number.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (!AllDigits(text) || error != std::errc() || end != text.data() + text.size()) {
    throw UsageError("--seed must be a whole number from 0 to 18446744073709551615" + Got(options, "seed"));
  }
  return seed;
}

}  // namespace

// Precondition: the option is present. The range least..most is inclusive: --threads 0 is refused
// with "from 1 to 256", and text beyond int64 fails in from_chars.
std::int64_t WholeNumberOption(const ParsedOptions& options, std::string_view name, std::int64_t least,
                               std::int64_t most) {
  const std::string& text = options.value(name);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!AllDigits(text) || error != std::errc() || end != text.data() + text.size() || value < least ||
      value > most) {
    throw UsageError("--" + std::string(name) + " must be a whole number from " +
                     WithThousands(static_cast<std::uint64_t>(least)) + " to " +
                     WithThousands(static_cast<std::uint64_t>(most)) + Got(options, name));
  }
  return value;
}

int ThreadsOption(const ParsedOptions& options) {
  // hardware_concurrency may report 0 when the count is unknown. The clamp lifts that to 1 and
  // caps larger machines at 256.
  return options.values.contains("threads")
             ? static_cast<int>(WholeNumberOption(options, "threads", 1, kMostThreads))
             : static_cast<int>(
                   std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMostThreads)));
}

analysis::RandomSettings RandomSettingsOptions(const ParsedOptions& options) {
  analysis::RandomSettings settings;
  // At least two replications are required, and at most 1,000,000.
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
  throw UsageError("--kind must be 'components', 'factors' or 'both'" + Got(options, "kind"));
}

}  // namespace velmora::cli
