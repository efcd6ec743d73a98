/*
 * Checks written output and returns an empty string when it passes, or a message naming the first
 * fault found, usually with its byte offset or record number. Utf8Fault walks the text one
 * sequence at a time through Utf8Length. PrintableUtf8Fault adds a scan for control characters,
 * and CsvFault and SvgFault run it before their own structural scans. JsonFault runs a
 * JsonChecker, a recursive-descent parser that moves one cursor over a string_view and keeps only
 * its first fault.
 */
#include "fuzz/output_checks.h"

#include <cctype>
#include <vector>

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  // Offsets are relative to `at`, and the caller keeps `at` below the size; continuation bytes are
  // read only after the length check below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned int codePoint = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is refused before any byte past the end is read.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  // Refuses overlong forms, code points past U+10FFFF and UTF-16 surrogates. For example, C0 80
  // decodes to 0, which is below the 0x80 that two bytes need, and ED A0 80 decodes to 0xD800.
  const unsigned int smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  return length;
}

std::string Utf8Fault(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text, i);
    if (length == 0) return "invalid UTF-8 at byte " + std::to_string(i);
    i += length;
  }
  return {};
}

class JsonChecker {
 public:
  explicit JsonChecker(std::string_view text) : text_(text) {}

  std::string Fault() {
    if (std::string fault = Utf8Fault(text_); !fault.empty()) return fault;
    Space();
    if (!Value(0)) return fault_;
    Space();
    if (at_ != text_.size()) Failed("text after the value");
    return fault_;
  }

 private:
  // Records only the first message, since every failure then returns false back up through the
  // nested calls. Returning false lets callers write `return Failed(...)`.
  bool Failed(const std::string& what) {
    if (fault_.empty()) fault_ = what + " at byte " + std::to_string(at_);
    return false;
  }
  bool More() const { return at_ < text_.size(); }
  // Gives '\0' at the end, so comparisons and the switch in Value see no match without their own
  // bounds checks.
  char Peek() const { return More() ? text_[at_] : '\0'; }
  void Space() {
    while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
  }
  bool Literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return Failed("unknown literal");
    at_ += word.size();
    return true;
  }
  bool Digits() {
    const std::size_t start = at_;
    while (More() && std::isdigit(static_cast<unsigned char>(Peek()))) ++at_;
    // True when at least one digit was consumed; otherwise the fault is recorded.
    return at_ > start || Failed("digit expected");
  }
  // A lone 0 is consumed by itself, so in "01" the "1" is left over and fails later as "','
  // expected" or "text after the value".
  bool Number() {
    if (Peek() == '-') ++at_;
    if (Peek() == '0') {
      ++at_;
    } else if (!Digits()) {
      return false;
    }
    if (Peek() == '.') {
      ++at_;
      if (!Digits()) return false;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      if (!Digits()) return false;
    }
    return true;
  }
  bool String() {
    ++at_;  // the opening quote
    while (More() && Peek() != '"') {
      const auto c = static_cast<unsigned char>(Peek());
      if (c < 0x20) return Failed("control character in a string");
      if (c == '\\') {
        ++at_;
        const char escaped = Peek();
        if (escaped == 'u') {
          for (int i = 1; i <= 4; ++i) {
            // Looks ahead at the four characters after 'u', using 'x' past the end so a short
            // escape fails. The += 4 plus the ++ below step past the last hex digit.
            if (!std::isxdigit(static_cast<unsigned char>(at_ + i < text_.size() ? text_[at_ + i] : 'x'))) {
              return Failed("bad \\u escape");
            }
          }
          at_ += 4;
        } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos || !More()) {
          return Failed("bad escape");
        }
      }
      ++at_;
    }
    if (!More()) return Failed("string not closed");
    ++at_;
    return true;
  }
  template <typename Item>
  bool Sequence(char close, Item item) {
    // An empty container closes at once. After a comma another item is required, so "[1,]" fails
    // with "digit expected".
    ++at_;  // the opening bracket
    Space();
    if (Peek() == close) {
      ++at_;
      return true;
    }
    while (true) {
      Space();
      if (!item()) return false;
      Space();
      if (Peek() == close) {
        ++at_;
        return true;
      }
      if (Peek() != ',') return Failed("',' expected");
      ++at_;
    }
  }
  bool Value(int depth) {
    // Limits the recursion that nested arrays and objects cause.
    if (depth > 64) return Failed("nested too deep");
    switch (Peek()) {
      case '{':
        return Sequence('}', [&] {
          if (Peek() != '"') return Failed("name expected");
          if (!String()) return false;
          Space();
          if (Peek() != ':') return Failed("':' expected");
          ++at_;
          Space();
          return Value(depth + 1);
        });
      case '[':
        return Sequence(']', [&] { return Value(depth + 1); });
      case '"':
        return String();
      case 't':
        return Literal("true");
      case 'f':
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        return Number();
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string fault_;
};

}  // namespace

std::string PrintableUtf8Fault(std::string_view text) {
  if (std::string fault = Utf8Fault(text); !fault.empty()) return fault;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // C1 controls U+0080 to U+009F are encoded as C2 80 to C2 9F. Only '\n' is allowed among the
    // C0 controls, so a tab is refused.
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if ((c < 0x20 && c != '\n') || c == 0x7F || c1) return "control character at byte " + std::to_string(i);
  }
  return {};
}

std::string JsonFault(std::string_view text) {
  return JsonChecker(text).Fault();
}

std::string CsvFault(std::string_view text) {
  if (std::string fault = PrintableUtf8Fault(text); !fault.empty()) return fault;
  // The first record's field count becomes the count every record must match. For example,
  // "a,b\n1,2,3\n" fails with "record 2 has 3 fields".
  std::size_t expected = 0;
  std::size_t fields = 1;
  std::size_t record = 1;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote and does not close the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      // A quote may open a field only at the start of the text or right after a comma or a line
      // end.
      if (i > 0 && text[i - 1] != ',' && text[i - 1] != '\n')
        return "quote inside a field, record " + std::to_string(record);
      quoted = true;
    } else if (c == ',') {
      ++fields;
    } else if (c == '\n') {
      if (expected == 0) expected = fields;
      if (fields != expected)
        return "record " + std::to_string(record) + " has " + std::to_string(fields) + " fields";
      fields = 1;
      ++record;
    }
  }
  if (quoted) return "quoted field not closed";
  if (!text.empty() && text.back() != '\n') return "last record without its line end";
  return {};
}

std::string SvgFault(std::string_view text) {
  if (std::string fault = PrintableUtf8Fault(text); !fault.empty()) return fault;
  // A NaN or infinity as an attribute value, in a list of points or as a label.
  for (const std::string_view number : {"nan", "inf"}) {
    // Catches lowercase nan or inf, with an optional minus, after a quote, a space, a comma or
    // '>'. For example, points="1,nan" is caught by ",nan".
    for (const std::string_view before : {"\"", "\"-", " ", " -", ",", ",-", ">", ">-"}) {
      if (text.find(std::string(before) + std::string(number)) != std::string_view::npos) {
        return "not a number written: " + std::string(before) + std::string(number);
      }
    }
  }
  std::vector<std::string> open;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      bool known = false;
      for (const std::string_view entity : {"&lt;", "&gt;", "&amp;", "&quot;"})
        known = known || text.substr(i, entity.size()) == entity;
      // Only the '&' is skipped, so the entity's remaining letters are scanned as ordinary text.
      if (!known) return "bare '&' at byte " + std::to_string(i);
      ++i;
      continue;
    }
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::size_t end = text.find('>', i);
    if (end == std::string_view::npos) return "tag not closed at byte " + std::to_string(i);
    std::string_view tag = text.substr(i + 1, end - i - 1);
    i = end + 1;
    // Processing instructions such as the XML declaration are neither checked nor pushed.
    if (tag.starts_with('?')) continue;
    if (tag.find('<') != std::string_view::npos) return "'<' inside a tag";
    std::size_t quotes = 0;
    for (const char c : tag) quotes += c == '"' ? 1 : 0;
    if (quotes % 2 != 0) return "unbalanced quotes in <" + std::string(tag) + ">";
    if (tag.starts_with('/')) {
      const std::string name(tag.substr(1));
      if (open.empty() || open.back() != name) return "</" + name + "> closes nothing open";
      open.pop_back();
    } else if (!tag.ends_with('/')) {
      open.emplace_back(tag.substr(0, tag.find_first_of(" \n")));
    }
  }
  return open.empty() ? std::string() : "<" + open.back() + "> never closed";
}
