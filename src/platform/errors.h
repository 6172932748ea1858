// Exception types of the class library and graphics layer that the system
// raises and that the automation boundary turns into error descriptions.
#pragma once

#include <stdexcept>
#include <string>

namespace orvane::platform {

// Root of every error the system raises on purpose; what() is the exact text
// a script sees as the error description.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The graphics layer's error for images: wrong values, failed reads, sizes
// the machine cannot hold.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// The owning list's index error: "List index out of bounds (%d)".
class EListError : public Exception {
 public:
  explicit EListError(long long index)
      : Exception("List index out of bounds (" + std::to_string(index) + ")") {}
};

class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

// Raised when an object is asked to assign itself to a class it cannot become.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A stream that ends before the bytes a reader was promised.
class EReadError : public Exception {
 public:
  EReadError() : Exception("Stream read error") {}
};

// A file that cannot be opened or created; the message names the file and why.
class EFileError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace orvane::platform
