// The handle table of the POSIX edge: without an operating-system bitmap
// object, a handle is a key into one process-wide table that owns the bitmap.
// On Windows a handle is a real bitmap object instead.
#include "platform/bitmap_handles.h"

#include <mutex>
#include <unordered_map>

namespace orvane::platform {

namespace {

// The one process-wide table; every access holds its lock.
struct HandleTable {
  std::mutex lock;
  std::unordered_map<HBITMAP, std::shared_ptr<TBitmap>> bitmaps;
  HBITMAP next = 0x10;  // handles look like handles, not like small numbers
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

HBITMAP CreateBitmapHandle(TBitmap bitmap) {
  auto owned = std::make_shared<TBitmap>(std::move(bitmap));
  HandleTable& t = Table();
  std::lock_guard guard(t.lock);
  HBITMAP handle;
  do {
    handle = t.next;
    t.next += 4;
    if (t.next < 0x10) t.next = 0x10;  // wrapped: start again, skipping live ones
  } while (handle == 0 || t.bitmaps.count(handle) != 0);
  t.bitmaps.emplace(handle, std::move(owned));
  return handle;
}

std::shared_ptr<const TBitmap> ResolveBitmapHandle(HBITMAP handle) {
  HandleTable& t = Table();
  std::lock_guard guard(t.lock);
  const auto it = t.bitmaps.find(handle);
  return it == t.bitmaps.end() ? nullptr : it->second;
}

std::optional<TBitmap> TakeBitmapHandle(HBITMAP handle) {
  std::shared_ptr<TBitmap> owned;
  {
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.bitmaps.find(handle);
    if (it == t.bitmaps.end()) return std::nullopt;
    owned = std::move(it->second);
    t.bitmaps.erase(it);
  }
  // Another thread may still be reading it through ResolveBitmapHandle.
  return owned.use_count() == 1 ? std::move(*owned) : owned->Clone();
}

bool DestroyBitmapHandle(HBITMAP handle) {
  HandleTable& t = Table();
  std::lock_guard guard(t.lock);
  return t.bitmaps.erase(handle) != 0;
}

std::size_t BitmapHandleCount() {
  HandleTable& t = Table();
  std::lock_guard guard(t.lock);
  return t.bitmaps.size();
}

}  // namespace orvane::platform
