// Feeds arbitrary bytes to the frame reader at every colour depth and then
// converts the whole image to every other depth, so the conversions meet
// the odd shapes a hostile file can hold (frames of width 0, one-pixel
// strips, palettes shorter than their format). Any outcome is fine except a
// crash, a sanitizer report, a leak, a hang or runaway memory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/gif_image.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using orvane::image::TGIFColourDepth;
  const std::span<const std::uint8_t> bytes(data, size);
  const TGIFColourDepth depths[] = {TGIFColourDepth::gcd1bit, TGIFColourDepth::gcd4bit, TGIFColourDepth::gcd8bit};
  for (TGIFColourDepth start : depths) {
    orvane::image::TvkGIFImage image;
    try {
      image.SetGIFColourDepth(start);
      image.AddFrame();
      image.LoadFrameFromStream(bytes, 0);
    } catch (const orvane::platform::Exception&) {
      continue;
    }
    // Converting a hundred million pixels under the fuzzer's instrumentation
    // says nothing new and only trips its time-out.
    const auto& frame = image.Frame(0);
    if (static_cast<std::uint64_t>(frame.GetWidth()) * static_cast<std::uint64_t>(frame.GetHeight()) > (1u << 20))
      continue;
    for (TGIFColourDepth to : depths) {
      try {
        image.SetGIFColourDepth(to);
      } catch (const orvane::platform::Exception&) {
      }
    }
  }
  return 0;
}
