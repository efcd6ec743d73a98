#pragma once

#include "cli/options/command_line.h"

namespace velmora::cli {

// "report --variables V --subjects N [--crlf]": the report the Calculate
// command writes for those typed texts.
Subcommand ReportCommand();

}  // namespace velmora::cli
