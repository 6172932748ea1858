// Calls by name with arbitrary arguments, as a hostile script would make
// them: any member, any variant type, any value. Nothing may crash, hang or
// leak. Members that reach files or the network are left out.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "automation/identifiers.h"
#include "automation/igif.h"
#include "automation/member_info.h"

namespace {

using namespace orvane;
using namespace orvane::platform;

// Hands out fuzzer bytes in order. Past the end, each read yields zero, so any draw works on short
// input.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Gives -384 to 381, used as small integers and as an array's lower bound.
  std::int32_t Small() { return static_cast<std::int8_t>(Byte()) * 3; }  // keeps sizes modest
  // Four bytes, big-endian.
  std::int32_t Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return static_cast<std::int32_t>(v);
  }
  // Up to 11 characters, each a single byte's value.
  std::u16string Text() {
    std::u16string s;
    for (std::uint8_t n = Byte() % 12; n > 0; --n) s.push_back(static_cast<char16_t>(Byte()));
    return s;
  }
  std::vector<std::uint8_t> Bytes() {
    // At most 255 * 8 bytes, cut to what remains, so the copy stays inside the input.
    const std::size_t n = std::min<std::size_t>(Byte() * 8u, size_ - pos_);
    std::vector<std::uint8_t> b(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return b;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The byte modulo 10 picks the type; 8 and 9 both give small integers. Case 7 makes a vector of 0
// to 3 variants.
Variant AnyValue(Input& in) {
  switch (in.Byte() % 10) {
    case 0: return Variant();
    case 1: return Variant::Null();
    case 2: return Variant::I4(in.Int());
    case 3: return Variant::R8(static_cast<double>(in.Int()) / 7.0);
    case 4: return Variant::Str(in.Text());
    case 5: return Variant::Bool(in.Byte() & 1);
    case 6: {
      const auto b = in.Bytes();
      return Variant::Bytes(b.data(), static_cast<ULONG>(b.size()));
    }
    case 7: return Variant::Array(SafeArrayCreateVector(VT_VARIANT, in.Small(), in.Byte() % 4));
    default: return Variant::I4(in.Small());
  }
}

bool Excluded(const char* name) {
  for (const char* n : {"ReadFile", "WriteFile", "ReadFrameFromFile", "WriteFrameToFile", "ReadURL",
                        "ReadFrameFromURL", "MergeFile"})
    if (std::strcmp(n, name) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ComPtr<automation::Igif> gif;
  automation::CreateGifObject(automation::IID_Igif, reinterpret_cast<void**>(gif.out()));
  const auto members = automation::GifMembers();
  Input in(data, size);
  for (int call = 0; call < 64 && !in.Empty(); ++call) {
    // The member is picked by the byte modulo the member count.
    const automation::MemberInfo& m = members[in.Byte() % members.size()];
    if (Excluded(m.name)) continue;
    std::vector<Variant> args;
    for (int i = 0; i < m.InputCount(); ++i) args.push_back(AnyValue(in));
    std::vector<VARIANT> raw;
    // Arguments are passed last first. Each VARIANT is a struct copy that shares its data with
    // args, which must outlive Invoke.
    for (auto it = args.rbegin(); it != args.rend(); ++it) raw.push_back(*it->get());
    DISPID put = kDispIdPropertyPut;
    const bool is_put = m.kind == automation::MemberKind::Put;
    // A property put passes one named argument, kDispIdPropertyPut.
    DISPPARAMS params{raw.data(), is_put ? &put : nullptr, static_cast<UINT>(raw.size()), is_put ? 1u : 0u};
    const WORD flags = is_put ? kDispatchPropertyPut
                       : m.kind == automation::MemberKind::Get ? kDispatchPropertyGet
                                                              : kDispatchMethod;
    Variant result;
    EXCEPINFO excep{};
    UINT arg_err = 0;
    gif->Invoke(m.dispid, kNullGuid, 0, flags, &params, result.get(), &excep, &arg_err);
    // Frees any strings Invoke put in excep so they do not show as leaks.
    ClearExcepInfo(&excep);
  }
  // Releases the error object left by a failed call so it is not reported as a leak.
  IErrorInfo* left = nullptr;
  if (GetErrorInfo(0, &left) == status::kOk) left->Release();
  return 0;
}
