// Real animations through the client: ReadFile, UnOptimize or OptimizeFrames,
// GIFData > out.gif, and the frames Pillow composes from both files compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/gif_peers.h"

namespace {

using orvane::testing::TempDir;

// Writes the animations: Pillow's own (cropped frames with local tables; a
// transparent one restoring to the background) and ImageMagick's and
// gifsicle's optimisations of the first.
constexpr const char* kMakeAnimations = R"(
import subprocess, sys
from PIL import Image, ImageDraw
d = sys.argv[1]
frames = []
for t in range(10):
    im = Image.new('RGB', (90, 60), (240, 240, 230))
    g = ImageDraw.Draw(im)
    g.rectangle([8, 8, 40, 30], fill=(30, 60, 200))
    g.ellipse([10 + t * 6, 25, 28 + t * 6, 43], fill=(220, 30, 30))
    frames.append(im.convert('P', palette=Image.ADAPTIVE, colors=32))
frames[0].save(d + '/pillow.gif', save_all=True, append_images=frames[1:], duration=50, loop=0)
clear = []
for t in range(6):
    im = Image.new('RGBA', (50, 30), (0, 0, 0, 0))
    ImageDraw.Draw(im).ellipse([t * 5, 4, t * 5 + 16, 20], fill=(0, 200, 0, 255))
    clear.append(im)
clear[0].save(d + '/clear.gif', save_all=True, append_images=clear[1:], duration=50, loop=0, disposal=2)
subprocess.run(['/usr/bin/gifsicle', '-O3', d + '/pillow.gif', '-o', d + '/gifsicle.gif'], check=True)
subprocess.run(['/usr/bin/convert', d + '/pillow.gif', '-layers', 'optimize', d + '/magick.gif'], check=True)
)";

// Prints "same" when Pillow composes the same pictures from both files.
constexpr const char* kCompare = R"(
import sys
from PIL import Image
def frames(p):
    im = Image.open(p)
    out = []
    for n in range(im.n_frames):
        im.seek(n)
        out.append(list(im.convert('RGBA').getdata()))
    return out
a, b = frames(sys.argv[1]), frames(sys.argv[2])
same = len(a) == len(b) and all(len(x) == len(y) and all((p[3] == 0 and q[3] == 0) or p == q for p, q in zip(x, y))
                               for x, y in zip(a, b))
print('same' if same else 'different')
)";

// Returns the full path of the written file so callers can put it straight into a shell line. The
// temporary stream is closed at the end of the statement, so the file is complete before the path
// comes back.
std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir / name) << text;
  return dir / name;
}

// Runs compare.py, which must already be in `dir`, on the two GIFs and returns the first word it
// printed: "same", "different", or an empty string when the script printed nothing. The paths go
// into the shell line unquoted, so they must hold no spaces.
std::string ComposedAlike(const TempDir& dir, const std::string& a, const std::string& b) {
  const std::string out = dir / "compare.txt";
  // The exit status is not checked here; a failed comparison shows up as a word other than "same".
  orvane::testing::Run("/usr/bin/python3 " + (dir / "compare.py") + " " + a + " " + b + " > " + out);
  std::ifstream in(out);
  std::string word;
  in >> word;
  return word;
}

TEST(OrvaneAnimation, UnOptimizeAndOptimizeFramesKeepTheComposedPictures) {
  ASSERT_TRUE(orvane::testing::HavePillow());
  TempDir dir;
  Write(dir, "compare.py", kCompare);
  // make.py runs gifsicle and convert with check=True, so a missing or failing tool makes the
  // script, and with it this assertion, fail.
  ASSERT_EQ(orvane::testing::Run("/usr/bin/python3 " + Write(dir, "make.py", kMakeAnimations) + " " +
                                 dir.path().string() + " 2>/dev/null"),
            0);
  const std::string orvane = std::string(ORVANE_BINARY_DIR) + "/orvane";
  struct Case {
    const char* file;
    bool optimise;  // frames that restore to previous compose otherwise once optimised
  };
  // With `optimise` false only UnOptimize runs, so magick.gif gives one output and each of the
  // other files gives two.
  for (const Case& c : {Case{"pillow.gif", true}, Case{"clear.gif", true}, Case{"gifsicle.gif", true},
                        Case{"magick.gif", false}}) {
    const std::string in = dir / c.file;
    for (const char* member : {"UnOptimize", "OptimizeFrames"}) {
      if (std::string(member) == "OptimizeFrames" && !c.optimise) continue;
      // The member name prefixes the output, e.g. UnOptimize_pillow.gif, so the two runs on one
      // file never overwrite each other.
      const std::string out = dir / (std::string(member) + "_" + c.file);
      // Three steps run in order on one object: read the input, rework its frames, write the GIF.
      // Each step is single-quoted so it reaches the client as one argument.
      const std::string cmd = orvane + " 'ReadFile(\"" + in + "\")' " + member + " 'GIFData > " + out + "'";
      ASSERT_EQ(orvane::testing::Run(cmd), 0) << cmd;
      // Each output is compared with its own input, and pixels transparent in both frames count as
      // equal whatever their colour.
      EXPECT_EQ(ComposedAlike(dir, in, out), "same") << member << " " << c.file;
    }
  }
}

}  // namespace
