#pragma once

#include <string>
#include <vector>

#include "calculate_host.h"
#include "text_field_model.h"

namespace velmora::cli {

// The Calculate command's window on a console: the two typed texts, an
// output field in memory, and the message boxes kept as messages. Beeps and
// focus moves have nothing to act on.
class ConsoleHost final : public CalculateHost {
 public:
  ConsoleHost(std::string variablesText, std::string subjectsText);

  const std::string& output() const { return output_.text(); }
  const std::vector<std::string>& messages() const { return messages_; }

  WindowState& state() override { return state_; }
  std::string subjectsText() override { return subjects_; }
  std::string variablesText() override { return variables_; }
  std::string outputText() override { return output_.text(); }
  void setOutputText(std::string_view text) override { output_.setText(text); }
  void setOutputSelectionStart(std::int64_t position) override { output_.setSelectionStart(position); }
  void setOutputSelectedText(std::string_view piece) override { output_.insertAtSelection(piece); }
  void setDisclaimerVisible(bool) override {}
  void setFocus(InputField) override {}
  void msgBox(std::string_view message) override { messages_.emplace_back(message); }
  void beep() override {}
  DateTexts now() override;

 private:
  WindowState state_;
  std::string variables_;
  std::string subjects_;
  TextFieldModel output_;
  std::vector<std::string> messages_;
};

}  // namespace velmora::cli
