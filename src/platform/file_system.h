// The file system as the members see it.
#pragma once

#include <string>

namespace orvane::platform {

// True when the file system reports attributes for the name and they do not
// mark a folder; a missing or unreadable path counts as missing.
bool FileExists(const std::string& name);

}  // namespace orvane::platform
