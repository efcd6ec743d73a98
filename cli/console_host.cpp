/*
 * Builds the console host from the two typed texts, calls activate on its window state first, and
 * takes dates from the local clock.
 */
#include "console_host.h"

#include <utility>

#include "local_date.h"

namespace velmora::cli {

ConsoleHost::ConsoleHost(std::string variablesText, std::string subjectsText)
    : variables_(std::move(variablesText)), subjects_(std::move(subjectsText)) {
  state_.activate();
}

DateTexts ConsoleHost::now() { return LocalDateTexts(); }

}  // namespace velmora::cli
