// The main of a benchmark program whose peer runs in another process:
// `--picture=PATH` writes the picture both sides measure (as PPM) and stops,
// so the peer is timed on the same pixels.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/bitmap.h"
#include "../tests/support/photo_picture.h"

namespace orvane::bench {

inline int MainWithPeerPicture(int argc, char** argv, const platform::TBitmap& (*picture)()) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--picture=", 10) == 0) return WritePpm(picture(), argv[i] + 10) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace orvane::bench
