// The file system as the component uses it: whole files in, whole files out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::platform {

// The whole content of a file. Throws EFileError naming the file and the
// reason when it cannot be opened or read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// True when the path names something that exists and is not a folder.
bool FileExists(const std::string& path);

// Creates or replaces the file with exactly `bytes`. The bytes go to a
// temporary file in the same folder that is then renamed over the target, so
// a failed write never leaves an emptied or half-written target behind.
// Throws EFileError naming the file and the reason.
void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace orvane::platform
