// Every member of the table, called by name through dispatch on a fresh
// object with two frames: once with arguments that make sense and twice with
// arguments out of every range (huge and negative numbers, unreadable texts
// and data, unknown handles). Valid calls must succeed; out-of-range ones may
// fail, but only as the object's own failure with a description, and must
// leave an object that still answers. The sanitizers watch every call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "automation/gif_fixture.h"
#include "automation/member_info.h"
#include "platform/bitmap_handles.h"
#include "support/gif_peers.h"
#include "support/photo_picture.h"

namespace {

using namespace orvane::automation;
using namespace orvane::automation::testing;
using orvane::platform::Variant;

// Reading from a URL needs a server; the web tests run one. Here the valid
// call goes to a closed loopback port and must fail cleanly, with a text.
bool IsUrlMember(const MemberInfo& m) {
  return std::strcmp(m.name, "ReadURL") == 0 || std::strcmp(m.name, "ReadFrameFromURL") == 0;
}

Variant Handle(orvane::platform::HBITMAP h) {
  return ORVANE_64BIT ? Variant::I8(static_cast<std::int64_t>(h)) : Variant::I4(static_cast<LONG>(h));
}

Variant NewPicture() { return Handle(orvane::platform::CreateBitmapHandle(orvane::bench::PhotoLikePicture(16, 12))); }

class MemberSweep : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new orvane::testing::TempDir();
    GifObject source;
    TwoFrames(source);
    const CallResult data = source.Call(u"GIFData");
    ASSERT_EQ(data.hr, status::kOk);
    const SAFEARRAY* array = data.value.get()->parray;
    const auto* bytes = static_cast<const std::uint8_t*>(array->pvData);
    gif_bytes_ = new std::vector<std::uint8_t>(bytes, bytes + array->rgsabound[0].cElements);
    orvane::testing::WriteAll(*dir_ / "in.gif", *gif_bytes_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete gif_bytes_;
  }

  // Two frames with local tables and a global table, so that every
  // colour-table operation has something to work on.
  static void TwoFrames(GifObject& gif) {
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
      ASSERT_EQ(gif.Put(u"FrameHandle", NewPicture(), {Variant::I4(i)}).hr, status::kOk);
    }
    ASSERT_EQ(gif.Put(u"HasGCT", Variant::Bool(true)).hr, status::kOk);
  }

  // A sensible value for one argument of a member, by its type and name.
  static Variant Valid(const MemberInfo& m, const ParamInfo& p) {
    const std::string type = p.type_name, name = p.name, member = m.name;
    if (p.is_enum) return Variant::I4(1);
    if (type == "R4") return Variant::R4(30.0f);
    if (type == "BOOL") return Variant::Bool(true);
    if (type == "OLE_COLOR") return Variant::I4(0x8000FF);
    if (type == "HANDLE") return NewPicture();
    if (type == "VARIANT") return Variant::Bytes(gif_bytes_->data(), static_cast<ULONG>(gif_bytes_->size()));
    if (type == "BSTR") {
      if (name == "Filename") {
        const bool reads = member.rfind("Read", 0) == 0 || member == "MergeFile";
        return Variant::Str(orvane::platform::Utf8ToUtf16(*dir_ / (reads ? "in.gif" : "out.gif")));
      }
      if (name == "URL") return Variant::Str(u"http://127.0.0.1:9/picture.gif");
      if (name == "Text") return Variant::Str(u"Hi");
      if (member == "TextFont") return Variant::Str(u"DejaVu Sans");
      return Variant::Str(u"FF8000");  // colours; any text suits the other settings
    }
    // I4
    if (name == "FromIndex" || name == "Index2") return Variant::I4(1);
    if (name == "X2" || name == "Y2" || name == "X4" || name == "Y4") return Variant::I4(10);
    if (name == "X" || name == "Y" || name == "X1" || name == "Y1" || name == "X3" || name == "Y3") return Variant::I4(2);
    if (name == "Width" || name == "Height") return Variant::I4(12);
    if (name == "Factor") return Variant::I4(2);
    if (name == "ColorIndex") return Variant::I4(1);
    if (member == "ColorDepth") return Variant::I4(4);
    if (name == "Value") return Variant::I4(1);
    return Variant::I4(0);  // frame indexes
  }

  // An argument out of every range: `pass` 0 goes high, pass 1 low.
  static Variant OutOfRange(const ParamInfo& p, int pass) {
    const std::string type = p.type_name, name = p.name;
    if (p.is_enum) return Variant::I4(pass == 0 ? 99 : -1);
    if (type == "R4") return Variant::R4(pass == 0 ? 1e30f : -1e30f);
    if (type == "BOOL") return Variant::Bool(pass == 0);
    if (type == "OLE_COLOR") return Variant::I4(pass == 0 ? -1 : 0x7FFFFFFF);
    if (type == "HANDLE") return Handle(pass == 0 ? 0 : 0x7FFFFFF0u);  // no bitmap has these
    if (type == "VARIANT") {
      static const std::uint8_t truncated[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0};
      return pass == 0 ? Variant::Bytes(truncated, sizeof truncated) : Variant::Str(u"not bytes");
    }
    if (type == "BSTR") {
      if (name == "Filename") return Variant::Str(orvane::platform::Utf8ToUtf16(*dir_ / "missing/x.gif"));
      if (name == "URL") return Variant::Str(pass == 0 ? u"not a url" : u"");
      return Variant::Str(pass == 0 ? u"zz\u00e9\u4e2d" : u"");
    }
    return Variant::I4(pass == 0 ? 999999 : -1);
  }

  // Calls the member with arguments from `make`; a put's value is the last.
  static CallResult CallMember(GifObject& gif, const MemberInfo& m, const std::function<Variant(const ParamInfo&)>& make) {
    std::vector<Variant> args;
    for (int i = 0; i < m.InputCount(); ++i) args.push_back(make(m.params[static_cast<std::size_t>(i)]));
    const std::u16string name = orvane::platform::Utf8ToUtf16(m.name);
    if (m.kind == MemberKind::Put) {
      Variant value = std::move(args.back());
      args.pop_back();
      return gif.Put(name.c_str(), std::move(value), std::move(args));
    }
    return gif.Call(name.c_str(), std::move(args));
  }

  // ClearImage takes width, height and frame index, whatever its arguments are called.
  static std::function<Variant(const ParamInfo&)> ValidFor(const MemberInfo& m) {
    if (std::strcmp(m.name, "ClearImage") == 0) {
      return [](const ParamInfo& p) {
        const std::string name = p.name;
        return Variant::I4(name == "Index" ? 12 : name == "Width" ? 10 : 0);
      };
    }
    return [&m](const ParamInfo& p) { return Valid(m, p); };
  }

  static orvane::testing::TempDir* dir_;
  static std::vector<std::uint8_t>* gif_bytes_;
};

orvane::testing::TempDir* MemberSweep::dir_ = nullptr;
std::vector<std::uint8_t>* MemberSweep::gif_bytes_ = nullptr;

// The object's own failure: 0x8000FFFF with a description.
::testing::AssertionResult FailsAsTheObject(const CallResult& r) {
  if (r.hr == status::kException && r.scode == status::kUnexpected && !r.description.empty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "status " << std::hex << r.hr << " scode " << r.scode << " \""
                                       << r.description << "\"";
}

TEST_F(MemberSweep, EveryMemberWithValidArgumentsSucceeds) {
  int called = 0;
  for (const MemberInfo& m : GifMembers()) {
    SCOPED_TRACE(std::string(m.name) + " " + KindName(m.kind));
    GifObject gif;
    TwoFrames(gif);
    const CallResult r = CallMember(gif, m, ValidFor(m));
    ++called;
    if (IsUrlMember(m)) {
      EXPECT_TRUE(FailsAsTheObject(r));
      continue;
    }
    EXPECT_EQ(r.hr, status::kOk) << r.description;
    EXPECT_EQ(gif.Call(u"FrameCount").hr, status::kOk);
  }
  EXPECT_EQ(called, ORVANE_GIF_MEMBER_COUNT);
}

TEST_F(MemberSweep, EveryMemberWithOutOfRangeArgumentsFailsCleanlyOrCopes) {
  for (const MemberInfo& m : GifMembers()) {
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(std::string(m.name) + " " + KindName(m.kind) + " pass " + std::to_string(pass));
      GifObject gif;
      TwoFrames(gif);
      const CallResult r = CallMember(gif, m, [pass](const ParamInfo& p) { return OutOfRange(p, pass); });
      if (r.hr != status::kOk) {
        // A text where bytes belong is the runtime's type mismatch, before the member runs.
        if (r.hr == status::kTypeMismatch) continue;
        EXPECT_TRUE(FailsAsTheObject(r));
      }
      // Whatever happened, the object is whole: it still counts and writes its frames.
      const CallResult count = gif.Call(u"FrameCount");
      ASSERT_EQ(count.hr, status::kOk);
      const CallResult data = gif.Call(u"GIFData");
      EXPECT_TRUE(data.hr == status::kOk || FailsAsTheObject(data)) << data.description;
    }
  }
}

}  // namespace
