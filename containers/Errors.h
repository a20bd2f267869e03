#pragma once
// The system's own failures: exceptions whose what() is the exact message the user sees.

#include <stdexcept>
#include <string>

namespace brenlock {

/// A general failure carrying only its message ("Empty Array Allocation", "Cannot Rename File", ...).
class EError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A failure of file input or output ("Invalid numeric input", "File not found", ...).
class EInOutError : public EError {
 public:
  using EError::EError;
};

/// A text that could not be converted ("'x' is not a valid floating point value").
class EConvertError : public EError {
 public:
  using EError::EError;
};

}  // namespace brenlock
