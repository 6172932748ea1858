// The C interface for bindings: what it hands out is owned by the caller and
// complete, bad input is refused with a status and a text, and calls behave
// as the dispatch interface does.
#include "automation/c_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/hresult.h"

namespace {

using namespace orvane::platform;

// Tests the C interface through a fixture that creates one object per test and releases it
// afterwards. Its Call wraps orvane_gif_invoke and copies and frees each error text at once.
// Results are checked for their type tags and for text and bytes that the caller owns and frees
// with orvane_free. Failures are checked for status, description and an empty result. Null
// arguments, member lookup by name and by index, and bitmap handles are tested without the
// fixture. FreeDeleter lets unique_ptr free such texts.
struct FreeDeleter {
  void operator()(void* p) const { orvane_free(p); }
};
using Owned = std::unique_ptr<char, FreeDeleter>;

// The braces fill the fields in declaration order: the tag first, the integer third, and the data
// pointer and size last.
orvane_value Int(int64_t v) { return {ORVANE_VALUE_INT64, 0, v, 0.0, nullptr, 0}; }
orvane_value Text(const std::string& s) {
  // The value only borrows the bytes of s, so s must outlive the call. The const_cast is needed
  // because the field is a non-const pointer.
  return {ORVANE_VALUE_STRING, 0, 0, 0.0, const_cast<char*>(s.data()), s.size()};
}

class CApi : public ::testing::Test {
 protected:
  // Every test starts from a new object, so the defaults checked below are those of a fresh one.
  void SetUp() override { ASSERT_EQ(orvane_gif_create(&gif_), status::kOk); }
  void TearDown() override { orvane_gif_release(gif_); }

  struct Outcome {
    int32_t status;
    orvane_value value;
    std::string error;
    bool has_error;
  };
  Outcome Call(const char* name, int32_t call, std::vector<orvane_value> args = {}) {
    Outcome o{};
    char* error = reinterpret_cast<char*>(1);  // must be overwritten
    o.status = orvane_gif_invoke(gif_, name, call, args.data(), args.size(), &o.value, &error);
    // If the call left the sentinel untouched, has_error would read true and the checks for no
    // error would fail.
    o.has_error = error != nullptr;
    if (error) o.error = error;
    // Freed whether or not it is null; NullsAreRefused shows that orvane_free accepts null.
    orvane_free(error);
    return o;
  }
  // The value's text or bytes, freed.
  static std::string Take(orvane_value& v) {
    // The size, not a terminator, sets the length, so embedded NULs survive; null data with size 0
    // gives an empty string.
    std::string s(v.data ? v.data : "", v.size);
    orvane_free(v.data);
    // Reset so the value no longer points at freed memory.
    v = orvane_value{};
    return s;
  }

  orvane_gif* gif_ = nullptr;
};

TEST_F(CApi, ResultsCarryTheirTagsAndOwnedData) {
  Outcome count = Call("FrameCount", ORVANE_CALL_GET);
  EXPECT_EQ(count.status, status::kOk);
  EXPECT_FALSE(count.has_error);
  EXPECT_EQ(count.value.type, ORVANE_VALUE_INT64);
  EXPECT_EQ(count.value.integer, 0);

  Outcome colour = Call("BrushColor", ORVANE_CALL_GET);
  ASSERT_EQ(colour.value.type, ORVANE_VALUE_STRING);
  // A string carries a terminator one past its size, and the size does not count it.
  EXPECT_EQ(colour.value.data[colour.value.size], '\0');
  EXPECT_EQ(Take(colour.value), "FFFFFF");

  Outcome flag = Call("HasGCT", ORVANE_CALL_GET);
  EXPECT_EQ(flag.value.type, ORVANE_VALUE_BOOL);
  EXPECT_EQ(flag.value.integer, 0);

  Outcome angle = Call("TextAngle", ORVANE_CALL_GET);
  EXPECT_EQ(angle.value.type, ORVANE_VALUE_DOUBLE);

  Outcome added = Call("AddFrame", ORVANE_CALL_METHOD);
  EXPECT_EQ(added.value.type, ORVANE_VALUE_INT64);
  // A put takes the index first and the new value last, and its result is empty.
  Outcome put = Call("Delay", ORVANE_CALL_PUT, {Int(0), Int(7)});
  EXPECT_EQ(put.status, status::kOk);
  EXPECT_EQ(put.value.type, ORVANE_VALUE_EMPTY);
  EXPECT_EQ(Call("Delay", ORVANE_CALL_GET, {Int(0)}).value.integer, 7);

  Outcome data = Call("GIFData", ORVANE_CALL_GET);
  ASSERT_EQ(data.value.type, ORVANE_VALUE_BYTES);
  const std::string bytes = Take(data.value);
  // A fresh object with one added frame is written as GIF89a and ends with the ';' trailer.
  EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
  EXPECT_EQ(bytes.back(), ';');
}

TEST_F(CApi, TextKeepsEmbeddedNulsAndNonAscii) {
  // Seven bytes: "A", a NUL, then a two-byte and a three-byte UTF-8 sequence. The length argument
  // keeps the NUL where a C string would end.
  const std::string font("A\0\xC3\xA9\xE2\x9C\x93", 7);
  ASSERT_EQ(Call("TextFont", ORVANE_CALL_PUT, {Text(font)}).status, status::kOk);
  Outcome back = Call("TextFont", ORVANE_CALL_GET);
  EXPECT_EQ(back.value.size, font.size());
  // The round trip must give back every byte, the NUL included.
  EXPECT_EQ(Take(back.value), font);
}

TEST_F(CApi, FailuresGiveStatusAndDescription) {
  struct Case {
    const char* name;
    int32_t call;
    std::vector<orvane_value> args;
    HRESULT status;
    const char* error;
  };
  // Each case is one kind of bad input: an index out of range, an unknown name, a put on a
  // property with no write side, a missing argument, a wrong type at argument 1 or at argument 2,
  // an unknown value tag, string data that is null with a nonzero size, an unknown call kind, and
  // empty bytes for ReadStream.
  const Case kCases[] = {
      {"GCTEntry", ORVANE_CALL_GET, {Int(256)}, status::kUnexpected, "Index out of range."},
      {"NoSuchMember", ORVANE_CALL_GET, {}, status::kUnknownName, "Unknown name. NoSuchMember"},
      {"FrameCount", ORVANE_CALL_PUT, {Int(1)}, status::kMemberNotFound, "Member not found. FrameCount"},
      {"Delay", ORVANE_CALL_GET, {}, status::kBadParamCount, "Invalid number of parameters. Delay"},
      {"Delay", ORVANE_CALL_GET, {Text("x")}, status::kTypeMismatch, "Type mismatch. Delay (argument 1)"},
      {"Delay", ORVANE_CALL_PUT, {Int(0), Text("x")}, status::kTypeMismatch,
       "Type mismatch. Delay (argument 2)"},
      {"Delay", ORVANE_CALL_GET, {{99, 0, 0, 0.0, nullptr, 0}}, status::kBadVarType, "Bad variable type."},
      {"Delay", ORVANE_CALL_GET, {{ORVANE_VALUE_STRING, 0, 0, 0.0, nullptr, 5}}, status::kPointer,
       "Invalid pointer."},
      {"Delay", 3, {Int(0)}, status::kInvalidArg, "The parameter is incorrect."},
      {"ReadStream", ORVANE_CALL_METHOD, {{ORVANE_VALUE_BYTES, 0, 0, 0.0, nullptr, 0}}, status::kUnexpected,
       "The ReadStream method has failed to read an image."},
  };
  for (const Case& c : kCases) {
    Outcome o = Call(c.name, c.call, c.args);
    EXPECT_EQ(o.status, c.status) << c.name << " " << c.error;
    EXPECT_EQ(o.error, c.error) << c.name;
    // A failed call leaves the result empty, so a binding has nothing to free after a failure.
    EXPECT_EQ(o.value.type, ORVANE_VALUE_EMPTY) << c.name;
  }
}

TEST_F(CApi, NullsAreRefused) {
  orvane_value result{};
  char* error = nullptr;
  // Even with a null object the call hands out its error text, which the caller owns.
  EXPECT_EQ(orvane_gif_invoke(nullptr, "FrameCount", ORVANE_CALL_GET, nullptr, 0, &result, &error), status::kPointer);
  EXPECT_STREQ(Owned(error).get(), "Invalid pointer.");
  EXPECT_EQ(orvane_gif_invoke(gif_, nullptr, ORVANE_CALL_GET, nullptr, 0, &result, nullptr), status::kPointer);
  EXPECT_EQ(orvane_gif_invoke(gif_, "FrameCount", ORVANE_CALL_GET, nullptr, 0, nullptr, nullptr), status::kPointer);
  // A nonzero count with a null argument array is an invalid argument, not a pointer error.
  EXPECT_EQ(orvane_gif_invoke(gif_, "Delay", ORVANE_CALL_GET, nullptr, 1, &result, nullptr), status::kInvalidArg);
  // A failure without room for its text still reports its status.
  const orvane_value index = Int(300);
  // Passing null for the error pointer drops the text but keeps the status.
  EXPECT_EQ(orvane_gif_invoke(gif_, "GCTEntry", ORVANE_CALL_GET, &index, 1, &result, nullptr), status::kUnexpected);
  EXPECT_EQ(orvane_gif_create(nullptr), status::kPointer);
  // Release and free must both accept null without failing.
  orvane_gif_release(nullptr);
  orvane_free(nullptr);
}

TEST(CApiMembers, LookupTellsPropertiesFromMethods) {
  orvane_member m{};
  // Lookup ignores case and gives back the member's own spelling. For each call kind, -1 marks one
  // the member lacks; any other value is its number of inputs.
  ASSERT_EQ(orvane_member_lookup("delay", &m), status::kOk);
  EXPECT_STREQ(m.name, "Delay");
  EXPECT_EQ(m.method_inputs, -1);
  EXPECT_EQ(m.get_inputs, 1);
  EXPECT_EQ(m.put_inputs, 1);
  EXPECT_EQ(m.get_has_result, 1);

  ASSERT_EQ(orvane_member_lookup("ADDFRAME", &m), status::kOk);
  EXPECT_STREQ(m.name, "AddFrame");
  EXPECT_EQ(m.method_inputs, 0);
  EXPECT_EQ(m.method_has_result, 1);
  EXPECT_EQ(m.get_inputs, -1);

  ASSERT_EQ(orvane_member_lookup("FrameCount", &m), status::kOk);
  EXPECT_EQ(m.get_inputs, 0);
  EXPECT_EQ(m.put_inputs, -1);

  EXPECT_EQ(orvane_member_lookup("Nope", &m), status::kUnknownName);
  EXPECT_EQ(orvane_member_lookup(nullptr, &m), status::kPointer);

  EXPECT_STREQ(orvane_member_name(0), "OLEColorToStr");
  EXPECT_STREQ(orvane_member_name(2), "FrameCount");
  EXPECT_STREQ(orvane_member_name(3), "HasGCT");  // read and write side: one name
  EXPECT_STREQ(orvane_member_name(4), "GCTEntry");
  // Index 111 has a name and 112 has none, which marks the end of the name table.
  EXPECT_NE(orvane_member_name(111), nullptr);
  EXPECT_EQ(orvane_member_name(112), nullptr);
}

TEST(CApiBitmaps, MissingFilesAndUnknownHandlesAreReported) {
  // The handle starts at 5, so the check below shows that a failed load writes 0 into it.
  int64_t handle = 5;
  char* error = nullptr;
  EXPECT_EQ(orvane_bitmap_load("/nonexistent/x.png", &handle, &error), status::kUnexpected);
  EXPECT_EQ(handle, 0);
  ASSERT_NE(error, nullptr);
  // The error text names the file that could not be loaded.
  EXPECT_NE(std::strstr(error, "/nonexistent/x.png"), nullptr);
  orvane_free(error);
  // Handle 0 belongs to no bitmap: saving it fails with its own text, and destroying it returns 0.
  EXPECT_EQ(orvane_bitmap_save(0, "x.png", &error), status::kUnexpected);
  EXPECT_STREQ(Owned(error).get(), "Invalid bitmap handle.");
  EXPECT_EQ(orvane_bitmap_destroy(0), 0);
}

}  // namespace
