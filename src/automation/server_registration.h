// The registry entries of the in-process server: the class, its programmatic
// identifier, the interface and the type library, each pointing at the
// library file.
#pragma once

#include <string>

#include "platform/registry.h"

namespace orvane::automation {

// Writes every entry of this build's class and type library, the library
// being the file at `library_path`.
void AddServerEntries(platform::RegistryTree& tree, const std::string& library_path);
// Removes what AddServerEntries writes; entries of the other build stay.
void RemoveServerEntries(platform::RegistryTree& tree);

}  // namespace orvane::automation
