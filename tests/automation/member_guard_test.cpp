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
  if (GetErrorInfo(0, &info) != S_OK) return "<none>";
  BString d;
  info->GetDescription(d.out());
  info->Release();
  return d.Utf8();
}

TEST(MemberGuard, EveryFailureBecomesAStatusWithADescription) {
  const struct {
    std::function<void()> body;
    HRESULT status;
    const char* description;
  } kCases[] = {
      {[] {}, S_OK, "<none>"},
      {[] { throw EIndexError("Index out of range."); }, E_UNEXPECTED, "Index out of range."},
      {[] { throw EInvalidGraphic("Invalid file."); }, E_UNEXPECTED, "Invalid file."},
      {[] { throw EOleError(DISP_E_TYPEMISMATCH, "kept"); }, DISP_E_TYPEMISMATCH, "kept"},
      {[] { throw EOleError(S_FALSE, "not a failure status"); }, E_UNEXPECTED, "not a failure status"},
      // The status is decided by the error's type, never by its words.
      {[] { throw EInvalidGraphic("Out of memory."); }, E_UNEXPECTED, "Out of memory."},
      {[] { throw std::bad_alloc(); }, E_UNEXPECTED, "Out of memory."},
      {[] { throw std::out_of_range("vector"); }, E_UNEXPECTED, "vector"},
      {[] { throw 42; }, E_UNEXPECTED, "Unexpected failure."},
  };
  for (const auto& c : kCases) {
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(Guarded(c.body), c.status) << c.description;
    EXPECT_EQ(TakeDescription(), c.description);
  }
}

TEST(MemberGuard, ResultsArePresetBeforeTheBodyRuns) {
  BSTR text = SysAllocString(u"stale");
  BSTR keep = text;
  EXPECT_EQ(Returning(&text, []() -> std::u16string { throw EIndexError("x"); }), E_UNEXPECTED);
  EXPECT_EQ(text, nullptr);
  SysFreeString(keep);
  std::int32_t n = 7;
  EXPECT_EQ(Returning(&n, []() -> int { throw EIndexError("x"); }), E_UNEXPECTED);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Returning(static_cast<std::int32_t*>(nullptr), [] { return 1; }), E_POINTER);
  VARIANT_BOOL b = 0;
  EXPECT_EQ(Returning(&b, [] { return true; }), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
}

}  // namespace
}  // namespace orvane::automation
