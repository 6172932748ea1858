// Undoing PNG's per-row filters (None, Sub, Up, Average, Paeth) for 8-bit
// samples. The PNG decoder's fast path inflates the whole image at once and
// unfilters here, straight into bitmap rows where it can.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::platform {

// Unfilters one row of `width` pixels of `bytesPerPixel` (1 to 4) samples.
// `raw` is the row as filtered in the file (without its filter byte),
// `prior` the previous row already unfiltered, in the same layout as `out`
// (all zeros for the first row). With `swapRedBlue` (3 bytes a pixel only),
// RGB samples come out as BGR. `out` may be `raw` itself for an in-place
// unfilter. False for an unknown filter type, which leaves `out` undefined.
bool UnfilterPngRow(std::uint8_t filter, const std::uint8_t* raw, const std::uint8_t* prior, std::uint8_t* out,
                    std::size_t width, int bytesPerPixel, bool swapRedBlue);

}  // namespace orvane::platform
