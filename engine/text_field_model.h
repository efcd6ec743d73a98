#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The text and insertion point of a multi-line text field, without a
// toolkit: what the Calculate command sees of the output field when it runs
// outside the window. Positions count characters of the UTF-8 text.
class TextFieldModel {
 public:
  const std::string& text() const { return text_; }
  std::int64_t selectionStart() const { return selectionStart_; }
  std::int64_t length() const { return length_; }  // in characters

  // Replaces the text; the insertion point goes to the start.
  void setText(std::string_view text);

  // Moves the insertion point, clamped to the text.
  void setSelectionStart(std::int64_t position);

  // Inserts a piece at the insertion point and leaves the point after it.
  void insertAtSelection(std::string_view piece);

 private:
  std::string text_;
  std::int64_t length_ = 0;
  std::int64_t selectionStart_ = 0;
  std::size_t selectionByte_ = 0;  // byte offset of the insertion point
};

}  // namespace velmora
