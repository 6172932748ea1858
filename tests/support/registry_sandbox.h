// Points the registry at a file in a fresh temporary folder for the life of
// the object, so tests never touch the user's own registrations.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "support/gif_peers.h"

namespace orvane::testing {

class RegistrySandbox {
 public:
  RegistrySandbox() : file_(dir_ / "registry.reg") {
    if (const char* old = std::getenv("ORVANE_REGISTRY")) previous_ = old;
    ::setenv("ORVANE_REGISTRY", file_.c_str(), 1);
  }
  ~RegistrySandbox() {
    if (previous_) ::setenv("ORVANE_REGISTRY", previous_->c_str(), 1);
    else ::unsetenv("ORVANE_REGISTRY");
  }
  RegistrySandbox(const RegistrySandbox&) = delete;
  RegistrySandbox& operator=(const RegistrySandbox&) = delete;

  const std::string& file() const { return file_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string file_;
  std::optional<std::string> previous_;
};

}  // namespace orvane::testing
