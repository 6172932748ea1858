// A small C++ program against an installed Orvane: reads a GIF file through
// the C interface and prints its frame count and version.
// Build with CMake: find_package(Orvane) and link Orvane::orvane.
#include <orvane/c_api.h>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Release {
  void operator()(orvane_gif* gif) const { orvane_gif_release(gif); }
};
using Gif = std::unique_ptr<orvane_gif, Release>;

// Calls a member; throws with the object's own description on failure.
orvane_value Call(orvane_gif* gif, const char* name, int32_t kind, const orvane_value* args = nullptr,
                  std::size_t count = 0) {
  orvane_value result{};
  char* error = nullptr;
  if (orvane_gif_invoke(gif, name, kind, args, count, &result, &error) < 0) {
    const std::string text = std::string(name) + ": " + (error ? error : "failed");
    orvane_free(error);
    throw std::runtime_error(text);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FILE.gif\n";
    return 2;
  }
  orvane_gif* raw = nullptr;
  if (orvane_gif_create(&raw) < 0) return 1;
  Gif gif(raw);
  try {
    const std::string path = argv[1];
    orvane_value file{};
    file.type = ORVANE_VALUE_STRING;
    file.data = const_cast<char*>(path.c_str());
    file.size = path.size();
    Call(gif.get(), "ReadFile", ORVANE_CALL_METHOD, &file, 1);
    const orvane_value frames = Call(gif.get(), "FrameCount", ORVANE_CALL_GET);
    const orvane_value version = Call(gif.get(), "Version", ORVANE_CALL_GET);
    std::cout << path << ": " << frames.integer << " frames (" << version.data << ")\n";
    orvane_free(version.data);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
