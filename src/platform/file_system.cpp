/*
 * Reports whether a name exists and is not a folder, from one stat call.
 */
#include "platform/file_system.h"

#include <sys/stat.h>

namespace orvane::platform {

bool FileExists(const std::string& name) {
  struct stat st;
  if (name.empty() || ::stat(name.c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode);
}

}  // namespace orvane::platform
