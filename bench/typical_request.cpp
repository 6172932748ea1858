// The typical request of a page, end to end through IDispatch by name as a
// script makes it: create the object, ColorDepth, DefaultPalette, AddFrame,
// ClearImage(200, 50, 0), a rectangle, an ellipse, a line, the text
// "Hello, world 12345" at 16 pixels, then GIFData. Once on one thread and
// once on two threads with an object each, to show the two do not wait for
// each other. bench/typical_request_peer.sh sets the same picture made with
// the Python imaging library beside it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "automation/identifiers.h"
#include "automation/igif.h"

namespace {

using namespace orvane;
using namespace orvane::platform;

// One call by name: the lookup and the invocation a late-bound script makes.
Variant Call(automation::Igif* gif, std::u16string name, std::vector<Variant> args, bool put = false) {
  LPOLESTR names[] = {name.data()};
  DISPID id = kDispIdUnknown;
  gif->GetIDsOfNames(kNullGuid, names, 1, 0, &id);
  std::vector<VARIANT> raw;
  for (auto it = args.rbegin(); it != args.rend(); ++it) raw.push_back(*it->get());
  DISPID named = kDispIdPropertyPut;
  DISPPARAMS params{raw.data(), put ? &named : nullptr, static_cast<UINT>(raw.size()), put ? 1u : 0u};
  Variant result;
  gif->Invoke(id, kNullGuid, 0, put ? kDispatchPropertyPut : kDispatchMethod | kDispatchPropertyGet, &params,
              put ? nullptr : result.get(), nullptr, nullptr);
  return result;
}

Variant I4(LONG v) { return Variant::I4(v); }

std::size_t TypicalRequest() {
  ComPtr<automation::Igif> object;
  automation::CreateGifObject(automation::IID_Igif, reinterpret_cast<void**>(object.out()));
  automation::Igif* gif = object.get();
  Call(gif, u"ColorDepth", {I4(8)}, true);
  Call(gif, u"DefaultPalette", {I4(1)}, true);
  Call(gif, u"AddFrame", {});
  Call(gif, u"ClearImage", {I4(200), I4(50), I4(0)});
  Call(gif, u"PenColor", {Variant::Str(u"000080")}, true);
  Call(gif, u"DrawRectangle", {I4(5), I4(5), I4(60), I4(45), I4(0)});
  Call(gif, u"PenColor", {Variant::Str(u"008000")}, true);
  Call(gif, u"DrawEllipse", {I4(70), I4(5), I4(130), I4(45), I4(0)});
  Call(gif, u"PenColor", {Variant::Str(u"FF0000")}, true);
  Call(gif, u"DrawLine", {I4(135), I4(5), I4(195), I4(45), I4(0)});
  Call(gif, u"PenColor", {Variant::Str(u"000000")}, true);
  Call(gif, u"TextSize", {I4(16)}, true);
  Call(gif, u"DrawText", {I4(10), I4(15), I4(0), Variant::Str(u"Hello, world 12345")});
  const Variant data = Call(gif, u"GIFData", {});
  LONG upper = 0;
  if (data.get()->vt == (VT_ARRAY | VT_UI1)) SafeArrayGetUBound(data.get()->parray, 1, &upper);
  return static_cast<std::size_t>(upper);
}

void BM_TypicalRequest(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) bytes = TypicalRequest();
  state.SetItemsProcessed(state.iterations());
  state.counters["gif_bytes"] = static_cast<double>(bytes);
}
// Requests per second over all threads, against the wall clock.
BENCHMARK(BM_TypicalRequest)->Threads(1)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_TypicalRequest)->Threads(2)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
