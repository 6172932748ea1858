// Parsing of GIF87a and GIF89a data: a forgiving block walker that checks the
// signature, the colour tables and the application extensions, and skips
// what it does not know.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/gif_document.h"

namespace orvane::codec {

// Reads every image of the GIF into `doc`. Fields the file does not describe
// keep the values `doc` had on entry: the global table and its size code
// without a global table in the file, the loop count without a looping
// extension; a frame without a local table gets its palette from those
// values. `doc.frames` is replaced. Every frame's memory is charged to the
// load budget of the data's size before it is allocated. Throws EInvalidGraphic ("Invalid file.",
// "Error reading GIF - undefined application extension.", "Image too
// large.") or EReadError; `doc` is then in an unspecified state, so callers
// read into a fresh document and adopt it on success.
void ReadGif(std::span<const std::uint8_t> data, GifDocument& doc);

// The number of image descriptors. Like a load, the walk takes the loop
// count of a looping extension it passes, into `loopCount` when given.
int ImageCount(std::span<const std::uint8_t> data,
               std::optional<std::uint16_t>* loopCount = nullptr);

// Width and height of the first image descriptor; 0 and 0 when there is none.
void FirstImageDimensions(std::span<const std::uint8_t> data, std::uint16_t& width,
                          std::uint16_t& height,
                          std::optional<std::uint16_t>* loopCount = nullptr);

// The first image of a GIF, decoded as it is stored, for replacing one frame.
struct GifFirstImage {
  bool found = false;         // false: the data holds no image descriptor
  bool hasGraphicControl = false;
  bool isTransparent = false;  // from the last graphic control before the image
  bool userInput = false;
  std::uint8_t disposal = kDisposeUnspecified;
  std::uint16_t delay = 0;
  std::uint8_t transColour = 0;
  std::uint16_t left = 0;
  std::uint16_t top = 0;
  bool interlaced = false;
  std::uint8_t codeSize = 0;
  // The table that describes the work bitmap: the image's local table, else
  // the file's global table, else the table given on entry; and its size code.
  platform::TColourMap table{};
  std::uint8_t tableSize = 0;
  // Decoded rows in natural order, with a palette of 2^(tableSize+1) entries
  // of `table`, in the format of the largest of colour resolution, global and
  // local size codes.
  platform::TBitmap bitmap;
};

// Reads the first image. `table` and `tableSize` are the frame's current
// local table and size code: they stand when the file has neither a global
// nor a local table. Throws as ReadGif.
GifFirstImage ReadFirstImage(std::span<const std::uint8_t> data,
                             const platform::TColourMap& table, std::uint8_t tableSize);

}  // namespace orvane::codec
