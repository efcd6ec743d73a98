#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace velmora::input {

// What an XML document holds, element by element. Names come expanded as
// "namespace|local" ("local" alone outside any namespace).
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // `attributes` alternates names and values and ends with a null.
  virtual void Start(std::string_view name, const char** attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view text) = 0;
};

// The part of an expanded name after its namespace.
std::string_view LocalName(std::string_view name);

// The value of the attribute of that expanded name; null when there is none.
const char* AttributeValue(const char** attributes, std::string_view name);

// The value of the first attribute of that local name, in any namespace.
const char* AttributeByLocalName(const char** attributes, std::string_view local);

// An XML document parsed as it comes in pieces, through expat. Documents
// with a document type declaration are refused: a workbook never has one,
// and its entities are the way to make a small file expand without end.
// An exception the handler throws ends the parse and comes out of Feed.
class XmlStream {
 public:
  // `document` names it in refusals: "its part 'xl/workbook.xml'".
  XmlStream(XmlHandler& handler, std::string document);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Throws InputError "<document> is malformed XML at line L, column C: reason".
  void Feed(std::string_view piece);
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmora::input
