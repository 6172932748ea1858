// Where the client's bitmap handles live. A handle is an entry in the handle
// table of one copy of the library; the object only knows the handles of the
// copy that made it. Made in-process, that copy is the client's own; made by
// name, it is the registered server library, which hands out handles through
// its C interface.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/automation/guid.h"
#include "platform/bitmap_handles.h"

namespace orvane::cli {

struct BitmapService {
  // Each throws std::runtime_error with the reason on failure.
  std::function<platform::HBITMAP(const std::string& path)> load;
  std::function<void(platform::HBITMAP handle, const std::string& path)> save;
  std::function<void(platform::HBITMAP handle)> destroy;
};

// The client's own handle table.
BitmapService LocalBitmaps();

// The table the client's steps use: its own unless main chose the server's.
BitmapService& Bitmaps();

// The handle table of the library registered for `clsid`; nothing when that
// library cannot be loaded or has no bitmap functions.
std::optional<BitmapService> ServerBitmaps(const platform::CLSID& clsid);

}  // namespace orvane::cli
