// The cost of a call by name through IDispatch, as a late-binding script
// pays it: name lookup, argument coercion, the member and its guard.
#include <benchmark/benchmark.h>

#include <string>

#include "automation/identifiers.h"
#include "automation/igif.h"

namespace {

using namespace orvane;
using namespace orvane::platform;

ComPtr<automation::Igif> NewGif() {
  ComPtr<automation::Igif> gif;
  automation::CreateGifObject(automation::IID_Igif, reinterpret_cast<void**>(gif.out()));
  return gif;
}

DISPID IdOf(automation::Igif* gif, std::u16string name) {
  LPOLESTR names[] = {name.data()};
  DISPID id = kDispIdUnknown;
  gif->GetIDsOfNames(kNullGuid, names, 1, 0, &id);
  return id;
}

// Lookup of the name and a property read, every time, as scripts do.
void BM_GetByName(benchmark::State& state) {
  auto gif = NewGif();
  std::u16string name = u"loopcount";
  DISPPARAMS none{};
  for (auto _ : state) {
    const DISPID id = IdOf(gif.get(), name);
    Variant result;
    gif->Invoke(id, kNullGuid, 0, kDispatchMethod | kDispatchPropertyGet, &none, result.get(), nullptr,
                nullptr);
    benchmark::DoNotOptimize(result.get()->lVal);
  }
}
BENCHMARK(BM_GetByName);

void BM_PutByName(benchmark::State& state) {
  auto gif = NewGif();
  std::u16string name = u"LoopCount";
  DISPID put = kDispIdPropertyPut;
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  for (auto _ : state) {
    value.lVal = static_cast<LONG>(state.iterations() & 0xFFFF);
    DISPPARAMS params{&value, &put, 1, 1};
    const DISPID id = IdOf(gif.get(), name);
    benchmark::DoNotOptimize(
        gif->Invoke(id, kNullGuid, 0, kDispatchPropertyPut, &params, nullptr, nullptr, nullptr));
  }
}
BENCHMARK(BM_PutByName);

// A string result and a string argument that must be coerced: the dearer kind.
void BM_ColourRoundTripByName(benchmark::State& state) {
  auto gif = NewGif();
  const DISPID pen = IdOf(gif.get(), u"PenColor");
  DISPID put = kDispIdPropertyPut;
  Variant text = Variant::Str(u"FF8000");
  DISPPARAMS none{};
  for (auto _ : state) {
    VARIANT arg = *text.get();
    DISPPARAMS params{&arg, &put, 1, 1};
    gif->Invoke(pen, kNullGuid, 0, kDispatchPropertyPut, &params, nullptr, nullptr, nullptr);
    Variant result;
    gif->Invoke(pen, kNullGuid, 0, kDispatchPropertyGet, &none, result.get(), nullptr, nullptr);
    benchmark::DoNotOptimize(result.get()->bstrVal);
  }
}
BENCHMARK(BM_ColourRoundTripByName);

// The same read through the function table, for comparison.
void BM_GetThroughInterface(benchmark::State& state) {
  auto gif = NewGif();
  for (auto _ : state) {
    std::int32_t loops = 0;
    gif->get_LoopCount(&loops);
    benchmark::DoNotOptimize(loops);
  }
}
BENCHMARK(BM_GetThroughInterface);

}  // namespace

BENCHMARK_MAIN();
