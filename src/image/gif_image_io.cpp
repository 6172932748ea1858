// Reading and writing GIF data for the image. Not built yet: each operation
// reports so.
#include "image/gif_image.h"

namespace orvane::image {

namespace {
[[noreturn]] void NotYet() { throw platform::EInvalidGraphic("Not implemented yet."); }
}  // namespace

void TvkGIFImage::LoadFromStream(std::span<const std::uint8_t>) { NotYet(); }
void TvkGIFImage::LoadFromFile(const std::string&) { NotYet(); }
void TvkGIFImage::SaveToStream(std::vector<std::uint8_t>&) { NotYet(); }
void TvkGIFImage::SaveToFile(const std::string&) { NotYet(); }
void TvkGIFImage::SaveFrameToStream(std::vector<std::uint8_t>&, int) { NotYet(); }
void TvkGIFImage::SaveFrameToFile(const std::string&, int) { NotYet(); }
void TvkGIFImage::LoadFrameFromStream(std::span<const std::uint8_t>, int) { NotYet(); }
void TvkGIFImage::LoadFrameFromFile(const std::string&, int) { NotYet(); }
int TvkGIFImage::ImageCountFromStream(std::span<const std::uint8_t>) { NotYet(); }
int TvkGIFImage::ImageCountFromFile(const std::string&) { NotYet(); }
void TvkGIFImage::GetDimensionsFromStream(std::span<const std::uint8_t>, std::uint16_t&, std::uint16_t&) {
  NotYet();
}
void TvkGIFImage::GetDimensionsFromFile(const std::string&, std::uint16_t&, std::uint16_t&) { NotYet(); }

}  // namespace orvane::image
