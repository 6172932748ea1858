// The member table as data, and one invoker per row generated from Igif's
// member pointer, so a call by name reaches exactly the virtual member that a
// caller of the function table reaches.
#include "automation/member_info.h"

#include <tuple>
#include <utility>

#include "automation/argument_coercion.h"
#include "automation/igif.h"

namespace orvane::automation {

using namespace platform;

namespace {

template <class... T>
struct TypeList {};

// Splits a member's parameter list into inputs and the optional result.
template <bool HasResult, class... Args>
struct Signature;
// Without a result, every parameter is an input; ReadFile's single BSTR is one example.
template <class... Args>
struct Signature<false, Args...> {
  using Inputs = TypeList<Args...>;
  using Result = void;
};
template <class... Args>
struct Signature<true, Args...> {
  // The result is the last parameter: peel it off.
  using All = std::tuple<Args...>;
  static constexpr std::size_t N = sizeof...(Args);
  using ResultPtr = std::tuple_element_t<N - 1, All>;
  using Result = std::remove_pointer_t<ResultPtr>;
  // Take is only declared, never defined. It is used only inside decltype to gather the first N-1
  // parameter types.
  template <std::size_t... I>
  static TypeList<std::tuple_element_t<I, All>...> Take(std::index_sequence<I...>);
  using Inputs = decltype(Take(std::make_index_sequence<N - 1>{}));
};

template <auto Fn, bool HasResult, class Inputs>
struct InvokerImpl;

template <auto Fn, bool HasResult, class... Ins>
struct InvokerImpl<Fn, HasResult, TypeList<Ins...>> {
  template <class Result>
  static HRESULT CallWithResult(Igif* self, std::tuple<ArgHolder<Ins>...>& holders, VARIANT* result) {
    // A VARIANT result is also initialised, so the member is handed a well-defined variant to
    // write into.
    Result value{};
    if constexpr (std::is_same_v<Result, VARIANT>) VariantInit(&value);
    const HRESULT hr = std::apply(
        [&](auto&... h) { return (self->*Fn)(h.get()..., &value); }, holders);
    // The value is stored or discarded whatever the member returned. Members built on Returning
    // preset their result, so a failed call hands back an empty value.
    if (result) StoreResult(value, result);
    else DiscardResult(value);
    return hr;
  }

  // `ins` is unused when the member has no inputs, hence [[maybe_unused]].
  template <std::size_t... I>
  static HRESULT Load(std::tuple<ArgHolder<Ins>...>& holders, [[maybe_unused]] VARIANT* const* ins,
                      unsigned* bad_arg, std::index_sequence<I...>) {
    HRESULT hr = status::kOk;
    unsigned failed = 0;
    // Stops at the first argument that cannot be converted.
    (void)(((status::Succeeded(hr = std::get<I>(holders).Load(ins[I])) || (failed = I, false))) && ...);
    if (status::Failed(hr) && bad_arg) *bad_arg = failed;
    return hr;
  }

  template <class Result>
  static HRESULT Call(Igif* self, VARIANT* const* ins, VARIANT* result, unsigned* bad_arg) {
    // The holders own the converted arguments until the member returns. h.get() passes them in
    // declared order.
    std::tuple<ArgHolder<Ins>...> holders;
    if (HRESULT hr = Load(holders, ins, bad_arg, std::index_sequence_for<Ins...>{}); status::Failed(hr))
      return hr;
    if constexpr (HasResult) {
      return CallWithResult<Result>(self, holders, result);
    } else {
      // A member without a result still leaves the caller's result slot as a valid empty variant.
      if (result) VariantInit(result);
      return std::apply([&](auto&... h) { return (self->*Fn)(h.get()...); }, holders);
    }
  }
};

template <auto Fn, bool HasResult>
struct Invoker;
// The partial specialisation deduces Args from the member pointer's own type. The argument split
// therefore follows Igif's declaration and cannot drift from it.
template <class... Args, HRESULT (ORVANE_STDMETHODCALLTYPE Igif::*Fn)(Args...), bool HasResult>
struct Invoker<Fn, HasResult> {
  using Sig = Signature<HasResult, Args...>;
  static HRESULT Call(Igif* self, VARIANT* const* ins, VARIANT* result, unsigned* bad_arg) {
    return InvokerImpl<Fn, HasResult, typename Sig::Inputs>::template Call<typename Sig::Result>(
        self, ins, result, bad_arg);
  }
};

#define ORVANE_PARAM_INFO(d, t, n)                                     \
  ParamInfo{ParamDir::d, AutoType<tag::t>::vt, AutoType<tag::t>::is_enum, \
            AutoType<tag::t>::name, #n},
#define ORVANE_PARAM_IS_OUT(d, t, n) || ParamDir::d == ParamDir::Out
#define ORVANE_PARAM_COUNT(d, t, n) +1
// param_count is 0 plus one for each parameter. HasResult is true when any parameter is Out. For
// GCTEntry's get row that gives 2 and true.
#define ORVANE_MEMBER_INFO(number, dispid, name, kind, ...)                                      \
  MemberInfo{number,                                                                             \
             dispid,                                                                             \
             #name,                                                                              \
             MemberKind::kind,                                                                   \
             0 ORVANE_PP_FOR_EACH(ORVANE_PARAM_COUNT, __VA_ARGS__),                              \
             {{ORVANE_PP_FOR_EACH(ORVANE_PARAM_INFO, __VA_ARGS__)}},                             \
             &Invoker<&Igif::ORVANE_CXX_NAME(kind, name),                                        \
                      false ORVANE_PP_FOR_EACH(ORVANE_PARAM_IS_OUT, __VA_ARGS__)>::Call},

// Rows keep table order, so element i describes function-table member i+1.
const MemberInfo kMembers[] = {ORVANE_GIF_MEMBERS(ORVANE_MEMBER_INFO)};
// Catches a row added or removed without ORVANE_GIF_MEMBER_COUNT changing with it.
static_assert(std::size(kMembers) == ORVANE_GIF_MEMBER_COUNT);

#define ORVANE_ENUM_VALUE_INFO(name, number) EnumValueInfo{#name, number},
// Defines one value array per enumeration, named k<Type>Values, which ORVANE_ENUM_INFO then refers
// to by that name.
#define ORVANE_ENUM_VALUES(type, iid, ...) \
  const EnumValueInfo k##type##Values[] = {ORVANE_PP_FOR_EACH(ORVANE_ENUM_VALUE_INFO, __VA_ARGS__)};
ORVANE_GIF_ENUMS(ORVANE_ENUM_VALUES)
#define ORVANE_ENUM_INFO(type, iid, ...) EnumInfo{#type, MakeGuid(iid), k##type##Values},
const EnumInfo kEnums[] = {ORVANE_GIF_ENUMS(ORVANE_ENUM_INFO)};

}  // namespace

std::span<const MemberInfo> GifMembers() { return kMembers; }
std::span<const EnumInfo> GifEnums() { return kEnums; }

const char* KindName(MemberKind kind) {
  switch (kind) {
    case MemberKind::Method: return "method";
    case MemberKind::Get: return "get";
    case MemberKind::Put: return "put";
  }
  // A value outside the three enumerators yields "?".
  return "?";
}

}  // namespace orvane::automation
