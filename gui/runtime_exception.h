#pragma once

#include <stdexcept>
#include <string>

namespace velmora::gui {

// The framework's own errors. They pass out of any handler unchanged and end
// in the runtime's handling of unhandled exceptions.
class RuntimeException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object that was needed is missing (a null reference was used).
class NilObjectException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

// An object is not of the class that it was taken for.
class IllegalCastException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

}  // namespace velmora::gui
