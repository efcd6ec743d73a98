#include "text_field_model.h"

#include <algorithm>

#include "text_functions.h"

namespace velmora {

void TextFieldModel::setText(std::string_view text) {
  text_.assign(text);
  selectionStart_ = 0;
}

void TextFieldModel::setSelectionStart(std::int64_t position) {
  selectionStart_ = std::clamp<std::int64_t>(position, 0, Len(text_));
}

void TextFieldModel::insertAtSelection(std::string_view piece) {
  text_.insert(ByteOffsetOfCharacter(text_, selectionStart_), piece);
  selectionStart_ += Len(piece);
}

}  // namespace velmora
