// The file system as the component uses it: whole files in, whole files out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace orvane::platform {

// What every function taking a file name says about a name with a NUL in
// it, which the operating system would otherwise cut short silently.
inline constexpr const char* kInvalidFileName = "Invalid file name.";

// Throws EFileError "Invalid file name." for a name holding a NUL character.
inline void CheckFileName(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) throw EFileError(kInvalidFileName);
}

// The whole content of a regular file. A device, pipe, socket or folder is
// refused before anything is read (reading /dev/zero would never end, a pipe
// could block forever), and so is a file larger than the most one load may
// take (MaxLoadBytes). Throws EFileError naming the file and the reason.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// True when the path names something that exists and is not a folder.
bool FileExists(const std::string& path);

// Creates or replaces the file with exactly `bytes`, by the safest means the
// target allows:
//  - a regular file with one name (or no file yet): a temporary file in the
//    same folder, flushed to disk and renamed over it, the folder flushed
//    too, so the target is either the old file or the new one, never a
//    mixture; the target's mode, and its owner and group where the process
//    may set them, are kept;
//  - a symbolic link: the file it points to, by the same rules; the link
//    stays a link;
//  - a file with several hard links, a folder where no temporary file can
//    be made, or something that is not a regular file (a device, a pipe):
//    written in place, so every name and the device keep working.
// A file the process may not write is refused, never replaced. Throws
// EFileError naming the file and the reason; no temporary file is left.
void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace orvane::platform
