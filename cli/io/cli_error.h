#pragma once

#include <stdexcept>
#include <string>

namespace velmora::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitOutput = 1;  // an output file cannot be written
inline constexpr int kExitUsage = 2;   // also: the typed numbers were rejected

// A fault that ends a command: the message said on standard error, in words
// fit to show the user as they stand, and the exit status. Thrown where the
// fault is found and caught once, where the program ends (RunCommandLine).
class CliError : public std::runtime_error {
 public:
  CliError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}

  int status() const { return status_; }

 private:
  int status_;
};

// Options or input that cannot be used: kExitUsage.
inline CliError UsageError(const std::string& message) {
  return {kExitUsage, message};
}

// An output that cannot be written (the reason, or the whole message):
// kExitOutput.
inline CliError OutputError(const std::string& message) {
  return {kExitOutput, message};
}

}  // namespace velmora::cli
