#include "analysis/input/xml_stream.h"

#include <expat.h>

#include <climits>
#include <exception>
#include <new>

#include "analysis/base/input_error.h"

namespace velmora::input {
namespace {

using analysis::InputError;

constexpr char kNamespaceSeparator = '|';

}  // namespace

std::string_view LocalName(std::string_view name) {
  const std::size_t separator = name.rfind(kNamespaceSeparator);
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

const char* AttributeValue(const char** attributes, std::string_view name) {
  for (const char** at = attributes; *at != nullptr; at += 2) {
    if (name == *at) return at[1];
  }
  return nullptr;
}

const char* AttributeByLocalName(const char** attributes, std::string_view local) {
  for (const char** at = attributes; *at != nullptr; at += 2) {
    if (LocalName(*at) == local) return at[1];
  }
  return nullptr;
}

struct XmlStream::State {
  XML_Parser parser = nullptr;
  XmlHandler& handler;
  std::exception_ptr failure;  // what a handler threw, kept until the parse returns
  std::string document;
  bool doctype = false;

  State(XmlHandler& h, std::string d) : handler(h), document(std::move(d)) {}
  ~State() {
    if (parser != nullptr) XML_ParserFree(parser);
  }

  // Exceptions must not cross expat's C frames: the first one stops the parse.
  template <typename Work>
  static void Guarded(void* data, Work work) {
    auto& state = *static_cast<State*>(data);
    if (state.failure) return;
    try {
      work(state);
    } catch (...) {
      state.failure = std::current_exception();
      XML_StopParser(state.parser, XML_FALSE);
    }
  }

  void Parse(const char* bytes, std::size_t size, bool last) {
    constexpr std::size_t kMostChunk = INT_MAX;
    do {
      const std::size_t chunk = size < kMostChunk ? size : kMostChunk;
      const bool final = last && chunk == size;
      const XML_Status status =
          // cppcheck-suppress knownConditionTrueFalse ; true for the last chunk of the last piece
          XML_Parse(parser, bytes, static_cast<int>(chunk), final ? XML_TRUE : XML_FALSE);
      if (failure) std::rethrow_exception(failure);
      if (doctype) throw InputError(document + " declares an XML document type, which a workbook never does");
      if (status != XML_STATUS_OK) {
        const XML_Error error = XML_GetErrorCode(parser);
        if (error == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
        throw InputError(document + " is malformed XML at line " +
                         std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                         std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + ": " +
                         XML_ErrorString(error));
      }
      bytes += chunk;
      size -= chunk;
    } while (size > 0);
  }
};

XmlStream::XmlStream(XmlHandler& handler, std::string document)
    : state_(std::make_unique<State>(handler, std::move(document))) {
  state_->parser = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
  if (state_->parser == nullptr) throw std::bad_alloc();
  XML_SetUserData(state_->parser, state_.get());
  XML_SetElementHandler(
      state_->parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        State::Guarded(data, [&](State& state) { state.handler.Start(name, attributes); });
      },
      [](void* data, const XML_Char* name) {
        State::Guarded(data, [&](State& state) { state.handler.End(name); });
      });
  XML_SetCharacterDataHandler(state_->parser, [](void* data, const XML_Char* text, int length) {
    State::Guarded(data, [&](State& state) {
      state.handler.Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
  });
  XML_SetStartDoctypeDeclHandler(state_->parser,
                                 [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                                   auto& state = *static_cast<State*>(data);
                                   state.doctype = true;
                                   XML_StopParser(state.parser, XML_FALSE);
                                 });
}

XmlStream::~XmlStream() = default;

void XmlStream::Feed(std::string_view piece) {
  state_->Parse(piece.data(), piece.size(), false);
}

void XmlStream::Finish() {
  state_->Parse("", 0, true);
}

}  // namespace velmora::input
