// The guard every member runs in: which status and which description each
// kind of failure comes back as.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "automation/member_frame.h"

namespace orvane::automation {
namespace {

using namespace platform;

std::string TakeDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != status::kOk) return "<none>";
  BString d;
  info->GetDescription(d.out());
  info->Release();
  return d.Utf8();
}

// Guarded maps an EOleError with a failure status to that status; any other throw, including an
// EOleError with kFalse, becomes kUnexpected. std::bad_alloc gets "Out of memory." and a
// non-standard throw gets "Unexpected failure."
TEST(MemberGuard, EveryFailureBecomesAStatusWithADescription) {
  const struct {
    std::function<void()> body;
    HRESULT status;
    const char* description;
  } kCases[] = {
      {[] {}, status::kOk, "<none>"},
      {[] { throw EIndexError("Index out of range."); }, status::kUnexpected, "Index out of range."},
      {[] { throw EInvalidGraphic("Invalid file."); }, status::kUnexpected, "Invalid file."},
      {[] { throw EOleError(status::kTypeMismatch, "kept"); }, status::kTypeMismatch, "kept"},
      {[] { throw EOleError(status::kFalse, "not a failure status"); }, status::kUnexpected, "not a failure status"},
      // The status is decided by the error's type, never by its words.
      {[] { throw EInvalidGraphic("Out of memory."); }, status::kUnexpected, "Out of memory."},
      {[] { throw std::bad_alloc(); }, status::kUnexpected, "Out of memory."},
      {[] { throw std::out_of_range("vector"); }, status::kUnexpected, "vector"},
      {[] { throw 42; }, status::kUnexpected, "Unexpected failure."},
  };
  for (const auto& c : kCases) {
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(Guarded(c.body), c.status) << c.description;
    EXPECT_EQ(TakeDescription(), c.description);
  }
}

// Returning resets the out value before the body runs, so a throw leaves nullptr or 0, and a null
// out pointer gives kPointer.
TEST(MemberGuard, ResultsArePresetBeforeTheBodyRuns) {
  BSTR text = SysAllocString(u"stale");
  BSTR keep = text;
  // The stale string is overwritten, not freed, so the copy in `keep` is freed afterwards.
  EXPECT_EQ(Returning(&text, []() -> std::u16string { throw EIndexError("x"); }), status::kUnexpected);
  EXPECT_EQ(text, nullptr);
  SysFreeString(keep);
  std::int32_t n = 7;
  EXPECT_EQ(Returning(&n, []() -> int { throw EIndexError("x"); }), status::kUnexpected);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Returning(static_cast<std::int32_t*>(nullptr), [] { return 1; }), status::kPointer);
  VARIANT_BOOL b = 0;
  EXPECT_EQ(Returning(&b, [] { return true; }), status::kOk);
  // true becomes kVariantTrue, not 1.
  EXPECT_EQ(b, kVariantTrue);
}

}  // namespace
}  // namespace orvane::automation
