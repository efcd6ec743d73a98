/*
 * Tracks the insertion point both in characters and as a byte offset, so an insert needs no rescan
 * of the UTF-8 text.
 */
#include "text_field_model.h"

#include <algorithm>

#include "text_functions.h"

namespace velmora {

void TextFieldModel::setText(std::string_view text) {
  text_.assign(text);
  length_ = Len(text_);
  selectionStart_ = 0;
  selectionByte_ = 0;
}

void TextFieldModel::setSelectionStart(std::int64_t position) {
  selectionStart_ = std::clamp<std::int64_t>(position, 0, length_);
  // At the end of the text the byte offset is the text's size, with no search.
  selectionByte_ = selectionStart_ == length_ ? text_.size() : ByteOffsetOfCharacter(text_, selectionStart_);
}

void TextFieldModel::insertAtSelection(std::string_view piece) {
  text_.insert(selectionByte_, piece);
  const std::int64_t inserted = Len(piece);
  length_ += inserted;
  selectionStart_ += inserted;
  selectionByte_ += piece.size();
}

}  // namespace velmora
