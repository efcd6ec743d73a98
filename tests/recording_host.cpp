/*
 * Stands in for the window host during tests: every call is appended to calls with its kind, any
 * text or number, and the output's length at that moment. Reads return the texts given to the
 * constructor and record that they happened; output writes change an in-memory output as well as
 * being recorded. Tests then read the log back through callsOf, or through alerts, which renders
 * beeps, message boxes and focus changes as short strings in call order.
 */
#include "recording_host.h"

#include <algorithm>
#include <utility>


RecordingHost::RecordingHost(std::string variablesText, std::string subjectsText)
    : typedVariables(std::move(variablesText)), typedSubjects(std::move(subjectsText)) {
  windowState.activate();
}

void RecordingHost::record(Kind kind, std::string_view text, std::int64_t number) {
  // The output length is taken before the call changes the output, since each method records
  // before acting.
  calls.push_back({kind, std::string(text), number, output.length()});
}

std::vector<RecordingHost::Call> RecordingHost::callsOf(std::initializer_list<Kind> kinds) const {
  std::vector<Call> selected;
  // Keeps the calls in the order they were made.
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(selected), [&](const Call& c) {
    return std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end();
  });
  return selected;
}

std::vector<std::string> RecordingHost::alerts() const {
  std::vector<std::string> out;
  for (const Call& c : callsOf({Kind::Beep, Kind::MsgBox, Kind::SetFocus})) {
    if (c.kind == Kind::Beep) out.emplace_back("beep");
    if (c.kind == Kind::MsgBox) out.push_back("message: " + c.text);
    // The number follows setFocus's mapping: 0 for the subjects field, 1 for any other.
    if (c.kind == Kind::SetFocus) out.emplace_back(c.number == 0 ? "focus: subjects" : "focus: variables");
  }
  return out;
}

std::string RecordingHost::subjectsText() {
  record(Kind::ReadSubjects);
  return typedSubjects;
}

std::string RecordingHost::variablesText() {
  record(Kind::ReadVariables);
  return typedVariables;
}

std::string RecordingHost::outputText() {
  record(Kind::ReadOutput);
  return output.text();
}

void RecordingHost::setOutputText(std::string_view text) {
  record(Kind::SetOutputText, text);
  output.setText(text);
}

void RecordingHost::setOutputSelectionStart(std::int64_t position) {
  record(Kind::SetSelectionStart, {}, position);
  output.setSelectionStart(position);
}

void RecordingHost::setOutputSelectedText(std::string_view piece) {
  record(Kind::InsertSelectedText, piece);
  output.insertAtSelection(piece);
}

// Visibility is recorded as the number 1 or 0, with no text.
void RecordingHost::setDisclaimerVisible(bool visible) { record(Kind::SetDisclaimerVisible, {}, visible ? 1 : 0); }

void RecordingHost::setFocus(velmora::InputField field) {
  record(Kind::SetFocus, {}, field == velmora::InputField::Subjects ? 0 : 1);
}

void RecordingHost::msgBox(std::string_view message) { record(Kind::MsgBox, message); }

void RecordingHost::beep() { record(Kind::Beep); }

velmora::DateTexts RecordingHost::now() {
  record(Kind::Now);
  return date;
}
