// The 32-bit and the 64-bit build must compute the same pictures. Each case
// below runs deterministic member calls (colour reduction, resampling,
// rotation, shapes and text) and condenses every result into one digest; the 64-bit build writes its digests to its build folder and the
// 32-bit build, run after it, compares its own with them line by line. A new
// floating-point operation is one more case in the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "automation/gif_fixture.h"
#include "platform/bitmap_handles.h"
#include "platform/portable_math.h"
#include "support/photo_picture.h"

namespace {

using namespace orvane::automation::testing;
using orvane::platform::Variant;

// FNV-1a over everything a case produced.
class Digest {
 public:
  void Add(std::string_view bytes) {
    for (const unsigned char c : bytes) {
      hash_ ^= c;
      hash_ *= 0x100000001B3ull;
    }
    hash_ ^= 0xFF;  // a separator, so ("ab","c") and ("a","bc") differ
    hash_ *= 0x100000001B3ull;
  }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// Runs one call and adds what it gave: the bytes of a byte array, the text
// of any other value, or the error.
void Step(GifObject& gif, Digest& digest, const char16_t* name, std::vector<Variant> args = {},
          const Variant* put = nullptr) {
  const CallResult r = put ? gif.Put(name, *put, std::move(args)) : gif.Call(name, std::move(args));
  if (r.hr == orvane::platform::status::kException) {
    digest.Add("error: " + r.description);
    return;
  }
  if (orvane::platform::status::Failed(r.hr)) {
    digest.Add("status " + std::to_string(r.hr));
    return;
  }
  const orvane::platform::VARIANT& v = *r.value.get();
  if (v.vt == (orvane::platform::VT_ARRAY | orvane::platform::VT_UI1)) {
    const auto* data = static_cast<const char*>(v.parray->pvData);
    digest.Add(std::string_view(data, v.parray->rgsabound[0].cElements));
  } else {
    digest.Add(Text(r.value));
  }
}

// A frame holding the photo-like picture, brought in at `depth` bits.
void PhotoFrame(GifObject& gif, Digest& digest, int depth, int width = 64, int height = 48) {
  const Variant d = Variant::I4(depth);
  Step(gif, digest, u"ColorDepth", {}, &d);
  Step(gif, digest, u"AddFrame");
  const auto handle = orvane::platform::CreateBitmapHandle(orvane::bench::PhotoLikePicture(width, height));
  const Variant h = ORVANE_64BIT ? Variant::I8(static_cast<std::int64_t>(handle))
                                 : Variant::I4(static_cast<orvane::platform::LONG>(handle));
  Step(gif, digest, u"FrameHandle", {Variant::I4(0)}, &h);
  orvane::platform::DestroyBitmapHandle(handle);
}

using Case = std::function<void(GifObject&, Digest&)>;

std::map<std::string, Case> Cases() {
  std::map<std::string, Case> cases;
  // The functions every picture-deciding computation should use: their bits
  // over a sweep of arguments, as the library computes them.
  cases["portable-math"] = [](GifObject&, Digest& digest) {
    using namespace orvane::platform;
    for (int i = -20000; i < 20000; ++i) {
      const double x = i * 0.00137 + 0.001;
      const double values[] = {PortableSin(x), PortableCos(x),      PortableTan(x / 3), PortableAtan2(x, 1.7),
                               PortableHypot(x, 0.3),
                               PortableExp(x / 10), PortableLog(std::fabs(x)), PortablePow(std::fabs(x), 1.37)};
      digest.Add(std::string_view(reinterpret_cast<const char*>(values), sizeof values));
    }
  };
  for (const int depth : {1, 4, 8}) {
    cases["quantize-" + std::to_string(depth) + "bit"] = [depth](GifObject& gif, Digest& digest) {
      PhotoFrame(gif, digest, depth);
      Step(gif, digest, u"GIFData");
    };
  }
  cases["depth-8-to-4"] = [](GifObject& gif, Digest& digest) {
    PhotoFrame(gif, digest, 8);
    const Variant four = Variant::I4(4);
    Step(gif, digest, u"ColorDepth", {}, &four);
    Step(gif, digest, u"GIFData");
  };
  for (int filter = 0; filter <= 4; ++filter) {
    cases["resize-filter" + std::to_string(filter)] = [filter](GifObject& gif, Digest& digest) {
      PhotoFrame(gif, digest, 8);
      const Variant f = Variant::I4(filter);
      Step(gif, digest, u"FilterType", {}, &f);
      Step(gif, digest, u"ResizeFrame", {Variant::I4(37), Variant::I4(29), Variant::I4(0)});
      Step(gif, digest, u"GIFData");
    };
  }
  for (const float angle : {30.0f, 45.5f, -100.25f}) {
    for (const bool smooth : {false, true}) {
      std::ostringstream name;
      name << "rotate-" << angle << (smooth ? "-smooth" : "");
      cases[name.str()] = [angle, smooth](GifObject& gif, Digest& digest) {
        PhotoFrame(gif, digest, 8);
        const Variant s = Variant::Bool(smooth);
        Step(gif, digest, u"ApplySmoothing", {}, &s);
        Step(gif, digest, u"RotateFrame", {Variant::R4(angle), Variant::I4(0)});
        Step(gif, digest, u"GIFData");
      };
    }
  }
  // Arcs, pies and ellipse outlines place pixels by angle and by length
  // along the curve; wide pens by distance from the centre line.
  for (const int thickness : {1, 2, 4}) {
    cases["shapes-pen" + std::to_string(thickness)] = [thickness](GifObject& gif, Digest& digest) {
      PhotoFrame(gif, digest, 8);
      const Variant t = Variant::I4(thickness), style = Variant::I4(thickness == 1 ? 3 : 0);
      Step(gif, digest, u"PenThickness", {}, &t);
      Step(gif, digest, u"PenStyle", {}, &style);
      const auto i = [](int v) { return Variant::I4(v); };
      Step(gif, digest, u"DrawEllipse", {i(3), i(4), i(57), i(41), i(0)});
      Step(gif, digest, u"DrawArc", {i(5), i(2), i(60), i(45), i(50), i(3), i(7), i(40), i(0)});
      Step(gif, digest, u"DrawPie", {i(10), i(8), i(50), i(38), i(45), i(30), i(12), i(9), i(0)});
      Step(gif, digest, u"DrawChord", {i(-4), i(20), i(33), i(50), i(2), i(22), i(30), i(47), i(0)});
      Step(gif, digest, u"DrawRoundRect", {i(7), i(6), i(44), i(39), i(13), i(9), i(0)});
      Step(gif, digest, u"DrawLine", {i(1), i(46), i(62), i(3), i(0)});
      Step(gif, digest, u"GIFData");
    };
  }
  for (const bool antialias : {false, true}) {
    cases[antialias ? "text-antialiased" : "text"] = [antialias](GifObject& gif, Digest& digest) {
      PhotoFrame(gif, digest, 8);
      const Variant a = Variant::Bool(antialias), angle = Variant::R4(12.5f), size = Variant::I4(14);
      Step(gif, digest, u"Antialias", {}, &a);
      Step(gif, digest, u"TextAngle", {}, &angle);
      Step(gif, digest, u"TextSize", {}, &size);
      Step(gif, digest, u"DrawText", {Variant::I4(3), Variant::I4(5), Variant::I4(0), Variant::Str(u"Orvane 3.0")});
      Step(gif, digest, u"TextWidth", {Variant::Str(u"Orvane 3.0")});
      Step(gif, digest, u"GIFData");
    };
  }
  return cases;
}

std::map<std::string, std::string> ReadDigests(const std::string& path) {
  std::map<std::string, std::string> out;
  std::ifstream in(path);
  std::string name, hex;
  while (in >> name >> hex) out[name] = hex;
  return out;
}

TEST(FlavourDigests, MatchBetweenThe32And64BitBuilds) {
  std::map<std::string, std::string> ours;
  for (const auto& [name, run] : Cases()) {
    GifObject gif;
    Digest digest;
    run(gif, digest);
    ours[name] = digest.Hex();
  }
  const std::string own_file = std::string(ORVANE_BINARY_DIR) + "/flavour-digests.txt";
  {
    std::ofstream out(own_file, std::ios::trunc);
    for (const auto& [name, hex] : ours) out << name << ' ' << hex << '\n';
    ASSERT_TRUE(out.good()) << "cannot write " << own_file;
  }
  const std::string peer_dir = ORVANE_PEER_BINARY_DIR;
  if (peer_dir.empty()) GTEST_SKIP() << "no other build to compare with; digests written to " << own_file;
  const auto theirs = ReadDigests(peer_dir + "/flavour-digests.txt");
  ASSERT_FALSE(theirs.empty()) << "no digests in " << peer_dir
                               << "/flavour-digests.txt: run that build's tests first (make test does)";
  for (const auto& [name, hex] : ours) {
    const auto it = theirs.find(name);
    ASSERT_NE(it, theirs.end()) << name << " missing from the other build's digests (stale build?)";
    EXPECT_EQ(hex, it->second) << name << " differs between the builds";
  }
}

}  // namespace
