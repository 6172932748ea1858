// Loading a library at run time and finding its exports; and the file a
// piece of loaded code came from.
#pragma once

#include <string>

namespace orvane::platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  // Loads the library at `path`, or holds nothing (error() then says why).
  explicit DynamicLibrary(const std::string& path);
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  explicit operator bool() const { return handle_ != nullptr; }
  // The export's address, or null when the library lacks it.
  void* Symbol(const char* name) const;
  const std::string& error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

// The full path of the library (or program) file holding `address`; empty
// when it cannot be told.
std::string ModuleFileOf(const void* address);

}  // namespace orvane::platform
