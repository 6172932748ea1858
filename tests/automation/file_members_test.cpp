// The members that take file names, on the paths a server must not trust:
// names with a NUL in them, devices, pipes.
#include <sys/stat.h>

#include <chrono>

#include "automation/member_helpers.h"
#include "gif_fixture.h"
#include "support/gif_peers.h"

namespace orvane::automation::testing {
namespace {

Variant Name(const std::string& utf8) { return Variant::Str(Utf8ToUtf16(utf8)); }

// A one-frame image saved as `path`, so a name cut at its NUL would load.
void SaveOneFrame(const std::string& path) {
  GifObject gif;
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  ASSERT_EQ(gif.Call(u"WriteFile", {Name(path)}).hr, status::kOk);
}

TEST(FileMembers, EveryNameWithANulIsRefused) {
  orvane::testing::TempDir dir;
  const std::string real = dir / "a.gif";
  SaveOneFrame(real);
  const std::string withNul = real + std::string(1, '\0') + ".png";
  struct Case {
    const char16_t* member;
    std::vector<Variant> args;
  };
  const Case cases[] = {
      {u"ReadFile", {Name(withNul)}},
      {u"ReadFrameFromFile", {Name(withNul), Variant::I4(0)}},
      {u"WriteFile", {Name(withNul)}},
      {u"WriteFrameToFile", {Name(withNul), Variant::I4(0)}},
  };
  for (const Case& c : cases) {
    GifObject gif;
    ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
    const std::vector<std::uint8_t> before = orvane::testing::ReadAll(real);
    const CallResult r = gif.Call(c.member, c.args);
    EXPECT_EQ(r.hr, status::kException) << Utf16ToUtf8(c.member);
    EXPECT_EQ(r.description, "Invalid file name.") << Utf16ToUtf8(c.member);
    // Nothing was read from or written to the name cut short.
    EXPECT_EQ(Text(gif.Call(u"FrameCount").value), "1") << Utf16ToUtf8(c.member);
    EXPECT_EQ(orvane::testing::ReadAll(real), before) << Utf16ToUtf8(c.member);
  }
}

TEST(FileMembers, DevicesAndPipesFailAtOnceNamingTheFile) {
  orvane::testing::TempDir dir;
  const std::string fifo = dir / "fifo.gif";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string description;
  };
  const Case cases[] = {
      {"/dev/zero", "Cannot read file \"/dev/zero\". It is a device, not a regular file."},
      {fifo, "Cannot read file \"" + fifo + "\". It is a pipe, not a regular file."},
  };
  for (const Case& c : cases) {
    GifObject gif;
    ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
    for (const char16_t* member : {u"ReadFile", u"ReadFrameFromFile"}) {
      const auto start = std::chrono::steady_clock::now();
      std::vector<Variant> args = {Name(c.path)};
      if (member == std::u16string_view(u"ReadFrameFromFile")) args.push_back(Variant::I4(0));
      const CallResult r = gif.Call(member, args);
      EXPECT_EQ(r.description, c.description) << Utf16ToUtf8(member);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    EXPECT_EQ(Text(gif.Call(u"FrameCount").value), "1");
  }
  // Written in place: the device stays a device.
  GifObject gif;
  ASSERT_EQ(gif.Call(u"AddFrame").hr, status::kOk);
  EXPECT_EQ(gif.Call(u"WriteFile", {Name("/dev/null")}).hr, status::kOk);
  struct stat st {};
  ASSERT_EQ(::lstat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// GIFData and GIFFrameData hand out arrays with bounds 1..N; data that does
// not fit is refused with its size, never cut short.
TEST(FileMembers, ByteArrayOutputRefusesWhatItCannotHold) {
  EXPECT_NO_THROW(CheckByteArraySize(0));
  EXPECT_NO_THROW(CheckByteArraySize(0x7FFFFFFF));
  for (std::uint64_t size : {std::uint64_t{0x80000000}, std::uint64_t{0x100000001}}) {
    try {
      CheckByteArraySize(size);
      ADD_FAILURE() << size;
    } catch (const platform::EInvalidGraphic& e) {
      EXPECT_EQ(std::string(e.what()), "The GIF data is " + std::to_string(size) +
                                           " bytes, more than a byte array holds (2147483647); write it "
                                           "with WriteFile instead.");
    }
  }
}

}  // namespace
}  // namespace orvane::automation::testing
