// Writing GIF files: the whole image, or one frame as a GIF of its own.
// Both build the complete file before it reaches `out`, so a failure leaves
// `out` as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/gif_document.h"

namespace orvane::codec {

// "GIF89a" is written when any frame needs it.
bool ImageNeedsGIF89a(const GifImageView& image);

// Appends the whole image. Frames without width or height are left out.
// A frame marked interlaced is written with the interlace bit and its rows in
// four-pass order, as a single frame is, so the flag survives a save and load.
// Throws EInvalidGraphic "GIF contains no images." for an image with neither
// frames nor a global table, "File format not supported." for a frame bitmap
// that is not paletted. The caller gives an image without a global table the
// table of its first frame without a local one beforehand.
void WriteGif(const GifImageView& image, std::vector<std::uint8_t>& out);

// Appends frame `index` as a single-image GIF with the image's screen size;
// its local table (or else the image's global table array) is written as the
// global table. Throws "Frame index out of range.", "Frame is empty.",
// "File format not supported.".
void WriteGifFrame(const GifImageView& image, int index, std::vector<std::uint8_t>& out);

}  // namespace orvane::codec
