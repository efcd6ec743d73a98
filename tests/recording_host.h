#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calculate_host.h"
#include "text_field_model.h"

// A CalculateHost for tests: typed texts and date texts are set up front;
// every call is recorded in order; the output field is simulated with its
// text and insertion point so that the resulting text can be checked.
class RecordingHost final : public velmora::CalculateHost {
 public:
  enum class Kind {
    ReadSubjects,
    ReadVariables,
    ReadOutput,
    SetOutputText,
    SetSelectionStart,
    InsertSelectedText,
    SetDisclaimerVisible,
    SetFocus,
    MsgBox,
    Beep,
    Now,
  };

  struct Call {
    Kind kind;
    std::string text;           // set text, inserted piece, message
    std::int64_t number = 0;    // selection start, visibility, focus field
    std::int64_t outputLength = 0;  // characters in the output field when called
  };

  RecordingHost(std::string variablesText, std::string subjectsText);

  std::string typedVariables;
  std::string typedSubjects;
  velmora::DateTexts date{"12/13/2026", "2:05:06 PM"};
  velmora::WindowState windowState;
  velmora::TextFieldModel output;
  std::vector<Call> calls;

  // The calls of the given kinds, in order.
  std::vector<Call> callsOf(std::initializer_list<Kind> kinds) const;
  // Beeps, message boxes and focus moves as short texts, in order.
  std::vector<std::string> alerts() const;

  velmora::WindowState& state() override { return windowState; }
  std::string subjectsText() override;
  std::string variablesText() override;
  std::string outputText() override;
  void setOutputText(std::string_view text) override;
  void setOutputSelectionStart(std::int64_t position) override;
  void setOutputSelectedText(std::string_view piece) override;
  void setDisclaimerVisible(bool visible) override;
  void setFocus(velmora::InputField field) override;
  void msgBox(std::string_view message) override;
  void beep() override;
  velmora::DateTexts now() override;

 private:
  void record(Kind kind, std::string_view text = {}, std::int64_t number = 0);
};
