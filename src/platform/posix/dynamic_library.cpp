#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <utility>

#include "platform/dynamic_library.h"

namespace orvane::platform {

DynamicLibrary::DynamicLibrary(const std::string& path) {
  // Symbols stay local so that two flavours of one library, loaded side by
  // side, never bind to each other's internals. The mapping itself is never
  // removed: a server brings libraries (HTTP, TLS, fonts) that register exit
  // handlers and thread destructors and crash the process at exit once their
  // code is gone. Unloading releases the handle; the pages stay.
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle_) {
    const char* why = ::dlerror();
    error_ = why ? why : "cannot load " + path;
  }
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_) ::dlclose(handle_);
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_) ::dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

void* DynamicLibrary::Symbol(const char* name) const {
  return handle_ ? ::dlsym(handle_, name) : nullptr;
}

std::string ModuleFileOf(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
  std::string path = info.dli_fname;
  if (path.front() != '/') {
    // Loaded by a relative name: relative to the folder the process was in
    // then, which is as good a guess as the current one. The file's real
    // location resolves it when it still exists.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
  }
  return path;
}

}  // namespace orvane::platform
