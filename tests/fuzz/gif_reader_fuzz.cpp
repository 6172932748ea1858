// Feeds arbitrary bytes to the whole-image reader. Any outcome is fine except
// a crash, a sanitizer report, a leak, a hang or runaway memory; a load that
// succeeds is also written back out.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/gif_reader.h"
#include "image/gif_image.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvane::image::TvkGIFImage image;
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    // The first-image reader behind replacing one frame walks differently.
    const orvane::platform::TColourMap table{};
    orvane::codec::ReadFirstImage(bytes, table, 7);
  } catch (const orvane::platform::Exception&) {
  }
  try {
    image.LoadFromStream(bytes);
  } catch (const orvane::platform::Exception&) {
    return 0;
  }
  // Writing back is checked for pictures of modest size only: coding a
  // hundred million pixels under the fuzzer's instrumentation says nothing
  // new and only trips its time-out.
  std::uint64_t pixels = 0;
  for (const auto& f : image.FGIFImageList)
    pixels += static_cast<std::uint64_t>(f->GetWidth()) * static_cast<std::uint64_t>(f->GetHeight());
  try {
    std::vector<std::uint8_t> out;
    if (pixels <= (1u << 22)) image.SaveToStream(out);
    std::uint16_t w = 0, h = 0;
    image.GetDimensionsFromStream(bytes, w, h);
    image.ImageCountFromStream(bytes);
  } catch (const orvane::platform::Exception&) {
  }
  return 0;
}
