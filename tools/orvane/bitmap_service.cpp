/*
 * Supplies load, save and destroy for bitmap handles, either from the client's own platform
 * functions or from the C exports of the server library registered for a class. Bitmaps() holds
 * one process-wide service that starts as the local one, and main may overwrite it with the result
 * of ServerBitmaps. ServerBitmaps finds the library path under the class's InprocServer32 key and
 * loads it. It then wraps four exports in closures that keep the library alive and turn a negative
 * result into std::runtime_error.
 */
#include "bitmap_service.h"

#include <memory>
#include <stdexcept>

#include "automation/c_api.h"
#include "platform/dynamic_library.h"
#include "platform/registry.h"

namespace orvane::cli {

using platform::HBITMAP;

BitmapService LocalBitmaps() {
  return {[](const std::string& path) { return platform::LoadBitmapHandle(path); },
          [](HBITMAP h, const std::string& path) { platform::SaveBitmapHandle(h, path); },
          [](HBITMAP h) { platform::DestroyBitmapHandle(h); }};
}

BitmapService& Bitmaps() {
  // As a function-local static, it is built on the first call and the same object is returned
  // afterwards, so assigning through the reference changes what every later step uses.
  static BitmapService chosen = LocalBitmaps();
  return chosen;
}

std::optional<BitmapService> ServerBitmaps(const platform::CLSID& clsid) {
  std::optional<std::string> path;
  try {
    path = platform::ReadRegistry().Value("CLSID\\" + platform::FormatGuid(clsid) + "\\InprocServer32");
  } catch (const platform::ERegistryError&) {
    // A registry that cannot be read is treated like an unregistered class.
    return std::nullopt;
  }
  if (!path) return std::nullopt;
  // Already loaded for the object: this only takes another reference, which
  // keeps the functions valid as long as the service exists.
  auto library = std::make_shared<platform::DynamicLibrary>(*path);
  if (!*library) return std::nullopt;
  const auto load = reinterpret_cast<decltype(&orvane_bitmap_load)>(library->Symbol("orvane_bitmap_load"));
  const auto save = reinterpret_cast<decltype(&orvane_bitmap_save)>(library->Symbol("orvane_bitmap_save"));
  const auto destroy = reinterpret_cast<decltype(&orvane_bitmap_destroy)>(library->Symbol("orvane_bitmap_destroy"));
  const auto release = reinterpret_cast<decltype(&orvane_free)>(library->Symbol("orvane_free"));
  // All four exports are required; if any one is missing, no service is returned rather than a
  // partial one.
  if (!load || !save || !destroy || !release) return std::nullopt;

  // The library's error text, taken over and freed by the library.
  auto fail = [release](char* error, const char* fallback) {
    // The text is copied before release frees the library's buffer. The fallback is used when the
    // library supplied no message.
    std::string text = error ? error : fallback;
    release(error);
    throw std::runtime_error(text);
  };
  BitmapService service;
  // Each closure holds the shared library pointer, so the library stays loaded while any copy of
  // the service exists.
  service.load = [library, load, fail](const std::string& file) {
    std::int64_t handle = 0;
    char* error = nullptr;
    if (load(file.c_str(), &handle, &error) < 0) fail(error, "Cannot load the bitmap.");
    // Handles cross the C interface as 64-bit integers and are cast back to HBITMAP here.
    return static_cast<HBITMAP>(handle);
  };
  service.save = [library, save, fail](HBITMAP h, const std::string& file) {
    char* error = nullptr;
    if (save(static_cast<std::int64_t>(h), file.c_str(), &error) < 0) fail(error, "Cannot save the bitmap.");
  };
  service.destroy = [library, destroy](HBITMAP h) { destroy(static_cast<std::int64_t>(h)); };
  return service;
}

}  // namespace orvane::cli
