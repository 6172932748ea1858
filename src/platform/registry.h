// The class registry: keys named by backslash-separated paths
// ("CLSID\{...}\InprocServer32"), each holding named text values, the
// unnamed one being the key's default value. Names of keys and values
// compare without regard to ASCII letter case, as the registry of the
// automation platform does. The tree itself is plain data; where it is kept
// is the OS edge's business.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace orvane::platform {

// The registry could not be read, locked or written; the text says which
// file and why.
class ERegistryError : public Exception {
 public:
  using Exception::Exception;
};

class RegistryTree {
 public:
  // Creates the key (and the keys above it) when missing, then sets the value;
  // an empty name sets the default value.
  void SetValue(std::string_view key, std::string_view name, std::string_view value);
  std::optional<std::string> Value(std::string_view key, std::string_view name = {}) const;
  bool HasKey(std::string_view key) const;
  bool HasSubkeys(std::string_view key) const;
  // Removes the key, its values and every key below it; nothing if absent.
  void DeleteTree(std::string_view key);
  // Every key path in sorted order, with its original spelling.
  std::vector<std::string> Keys() const;
  // The values of a key by name (original spelling), sorted; empty if absent.
  std::vector<std::pair<std::string, std::string>> Values(std::string_view key) const;

  // A text form that Parse reads back exactly: a header line, then per key a
  // line "[path]" followed by lines @="default" and "name"="value", with
  // backslash and double quote escaped by a backslash.
  std::string Format() const;
  // Throws ERegistryError on a text Format did not write.
  static RegistryTree Parse(std::string_view text);

  friend bool operator==(const RegistryTree&, const RegistryTree&) = default;

 private:
  struct Key {
    std::string path;  // original spelling
    std::map<std::string, std::pair<std::string, std::string>> values;  // folded name -> (name, value)
    friend bool operator==(const Key&, const Key&) = default;
  };
  Key& Create(std::string_view path);

  std::map<std::string, Key> keys_;  // folded path -> key
};

// --- The registry of this machine's user (OS edge) --------------------------

// The registry file: $ORVANE_REGISTRY when set and not empty (tests point it
// at a folder of their own), otherwise registry.reg in the user's data folder
// ($XDG_DATA_HOME/orvane, or ~/.local/share/orvane).
std::string RegistryFilePath();

// The registry as it is now; an empty tree when the file does not exist yet.
// Throws ERegistryError when the file exists but cannot be read or parsed.
RegistryTree ReadRegistry();

// Changes the registry as one step: under an exclusive lock on a lock file
// beside it, the current tree is read, `change` edits it, and the result
// replaces the file through a flushed temporary file and a rename, so readers
// see the old or the new registry, never a mixture, and two processes
// registering at once do not lose each other's entries. Throws
// ERegistryError (the file is then unchanged) or what `change` throws.
void UpdateRegistry(const std::function<void(RegistryTree&)>& change);

}  // namespace orvane::platform
