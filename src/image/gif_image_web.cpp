// Reading an image or a frame from a web address: the web layer fetches the
// body, the GIF reader parses it. A download that did not arrive whole is
// not parsed, so a cut-off transfer never loads as a shorter image.
#include <cstdint>
#include <vector>

#include "image/gif_image.h"
#include "platform/errors.h"
#include "web/http_request.h"

namespace orvane::image {

namespace {

std::vector<std::uint8_t> Download(const TvkGIFImage& image, std::u16string_view URL) {
  std::vector<std::uint8_t> body;
  if (!web::HTTPRequest(URL, image.FURLUsername, image.FURLPassword, image.FHTTPUserAgent, body,
                        image.FHTTPTimeout, web::MaxDownloadBytes()))
    throw platform::EInvalidGraphic(kURLReadFailure);
  return body;
}

}  // namespace

void TvkGIFImage::LoadFromURL(std::u16string_view URL) {
  const std::vector<std::uint8_t> body = Download(*this, URL);
  try {
    LoadFromStream(body);
  } catch (...) {
    throw platform::EInvalidGraphic(kURLReadFailure);
  }
}

void TvkGIFImage::LoadFrameFromURL(std::u16string_view URL, int Index) {
  if (Index < 0 || Index >= Count()) throw platform::EInvalidGraphic(kIndexOutOfRange);
  const std::vector<std::uint8_t> body = Download(*this, URL);
  try {
    LoadFrameFromStream(body, Index);
  } catch (...) {
    throw platform::EInvalidGraphic(kURLReadFailure);
  }
}

}  // namespace orvane::image
