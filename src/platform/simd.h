// Whether hand-vectorised loops are compiled in. Every such loop has a
// scalar twin that gives the same bytes; building with ORVANE_SCALAR_ONLY
// keeps only the twins, for machines without the instructions and for
// checking that both agree.
#pragma once

namespace orvane::platform {
// Which of the two implementations a caller (above all a test) asks for.
enum class TVectorPath : unsigned char { Scalar, Vector };
}  // namespace orvane::platform

#if defined(__SSE2__) && !defined(ORVANE_SCALAR_ONLY)
#define ORVANE_SSE2 1
#include <emmintrin.h>
#else
#define ORVANE_SSE2 0
#endif
