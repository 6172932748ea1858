// Dispatch by name and the type information, both driven by the member
// table: every member is reachable by name, lands on the same virtual member
// as a call through the function table, and is described as the table says.
#include <cmath>
#include <cstring>
#include <set>
#include <thread>

#include "automation/member_info.h"
#include "gif_fixture.h"

namespace orvane::automation::testing {
namespace {

// The member table must hold 161 rows numbered from 1 in order, with no DISPID used twice for the
// same kind, so a property's get and put may share a DISPID but two gets may not.
TEST(MemberTable, HasEveryRowInOrderWithConsistentDispIds) {
  const auto members = GifMembers();
  ASSERT_EQ(members.size(), 161u);
  std::set<std::pair<DISPID, MemberKind>> seen;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const MemberInfo& m = members[i];
    EXPECT_EQ(m.number, static_cast<int>(i + 1));
    EXPECT_TRUE(seen.insert({m.dispid, m.kind}).second) << m.name;
    // The two sides of a property share their DISPID and their name.
    const DispIdEntry* e = FindByDispId(m.dispid);
    ASSERT_NE(e, nullptr);
    for (const MemberInfo* side : {e->method, e->get, e->put})
      if (side) {
        EXPECT_STREQ(side->name, m.name);
      }
    // Gets always return a value, methods only when they declare a result, and puts never.
    EXPECT_EQ(m.HasResult(), m.kind == MemberKind::Get || (m.kind == MemberKind::Method && m.Result()))
        << m.name;
    EXPECT_FALSE(m.kind == MemberKind::Put && m.HasResult()) << m.name;
  }
  EXPECT_STREQ(members[0].name, "OLEColorToStr");
  // The last row has DISPID 4, so DISPIDs are not assigned in row order.
  EXPECT_STREQ(members[160].name, "ScreenHeight");
  EXPECT_EQ(members[160].dispid, 4);
}

// Itanium C++ ABI: a pointer to a virtual member holds 1 + its byte offset in
// the function table. Igif's members follow IUnknown's three and IDispatch's
// four entries in table order.
template <class F>
std::ptrdiff_t SlotOf(F member) {
  // The member pointer's first word is copied out; for slot 7 on a 64-bit build it holds 1 + 7 * 8
  // = 57, and (57 - 1) / 8 gives back 7.
  std::ptrdiff_t raw[sizeof(F) / sizeof(std::ptrdiff_t)];
  std::memcpy(raw, &member, sizeof(F));
  return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(MemberTable, IgifFunctionTableFollowsTheTable) {
  std::vector<std::ptrdiff_t> slots;
// The row macro expands once per table row, taking each row's member in its C++ form, so slots are
// collected in row order.
#define ORVANE_TEST_SLOT(number, dispid, name, kind, ...) \
  slots.push_back(SlotOf(&Igif::ORVANE_CXX_NAME(kind, name)));
  ORVANE_GIF_MEMBERS(ORVANE_TEST_SLOT)
#undef ORVANE_TEST_SLOT
  ASSERT_EQ(slots.size(), 161u);
  // Row i must sit at slot 7 + i, after the seven IUnknown and IDispatch entries, so a row out of
  // place shifts every later slot.
  for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(7 + i)) << i;
}

TEST(Dispatch, NamesResolveCaseInsensitively) {
  GifObject gif;
  for (const MemberInfo& m : GifMembers()) {
    std::u16string name = Utf8ToUtf16(m.name), lower, upper;
    for (char16_t c : name) {
      // Case is changed only for ASCII letters, by the 32 code points between upper and lower
      // case.
      lower.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
      upper.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    }
    for (std::u16string* n : {&name, &lower, &upper}) {
      LPOLESTR names[] = {n->data()};
      DISPID id = 0;
      EXPECT_EQ(gif->GetIDsOfNames(kNullGuid, names, 1, 0, &id), status::kOk) << m.name;
      EXPECT_EQ(id, m.dispid) << m.name;
    }
  }
  // FrameCounts differs from the real member FrameCount only by a trailing letter, so a prefix
  // match would be caught.
  std::u16string unknown = u"FrameCounts", member = u"GCTEntry", arg = u"colorindex", bad = u"Nope";
  LPOLESTR one[] = {unknown.data()};
  DISPID id = 0;
  EXPECT_EQ(gif->GetIDsOfNames(kNullGuid, one, 1, 0, &id), status::kUnknownName);
  EXPECT_EQ(id, kDispIdUnknown);
  // The first name is the member, the rest its arguments; the known ones are still resolved when a
  // later one is not.
  LPOLESTR with_args[] = {member.data(), arg.data(), bad.data()};
  DISPID ids[3] = {};
  EXPECT_EQ(gif->GetIDsOfNames(kNullGuid, with_args, 3, 0, ids), status::kUnknownName);
  EXPECT_EQ(ids[0], 7);
  // colorindex, in lower case, resolves to GCTEntry's first argument, position 0.
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], kDispIdUnknown);
}

TEST(Dispatch, ArgumentsKeepTheirDeclaredNames) {
  // Every argument name a member can carry; a name outside this set means a
  // row was expanded wrongly somewhere between the table and its users.
  const std::set<std::string> kVocabulary = {
      "Color", "ColorStr", "ColorIndex", "Index", "Frame", "FrameIndex", "Filename", "Data",
      "URL", "ToIndex", "FromIndex", "Index1", "Index2", "Width", "Height", "X", "Y", "X1",
      "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4", "Text", "Factor", "Angle", "GIFData", "Handle",
      "Value", "Result"};
  for (const MemberInfo& m : GifMembers())
    for (int p = 0; p < m.param_count; ++p)
      EXPECT_TRUE(kVocabulary.count(m.params[static_cast<std::size_t>(p)].name))
          << m.number << " " << m.name << ": " << m.params[static_cast<std::size_t>(p)].name;

  // Named arguments resolve to their positions, and the type information
  // gives the same names.
  GifObject gif;
  ITypeInfo* info = nullptr;
  ASSERT_EQ(gif->GetTypeInfo(0, 0, &info), status::kOk);
  const struct {
    std::u16string member;
    DISPID dispid;
    std::vector<std::u16string> args;
  } kCases[] = {
      {u"Pixel", 16, {u"X", u"Y", u"Index"}},
      {u"FloodFill", 74, {u"X", u"Y", u"Index"}},
      {u"FillToBorder", 75, {u"X", u"Y", u"Index", u"Color"}},
      {u"PointAdd", 76, {u"X", u"Y"}},
      {u"DrawText", 78, {u"X", u"Y", u"Index", u"Text"}},
      {u"MergeFile", 97, {u"X", u"Y", u"Index", u"Filename"}},
      {u"MergeData", 98, {u"X", u"Y", u"Index", u"GIFData"}},
      {u"MergeHandle", 99, {u"X", u"Y", u"Index", u"Handle"}},
      {u"ClearImage", 63, {u"Index", u"Width", u"Height"}},
      {u"ColorCount", 65, {u"ColorIndex", u"FrameIndex"}},
  };
  // Each case asks for the member and all its arguments at once, then asks the type information
  // for the same names back.
  for (const auto& c : kCases) {
    const std::string label = Utf16ToUtf8(c.member);
    std::vector<std::u16string> texts{c.member};
    texts.insert(texts.end(), c.args.begin(), c.args.end());
    std::vector<LPOLESTR> names;
    for (std::u16string& t : texts) names.push_back(t.data());
    // Prefilling with 99 shows that every slot was written.
    std::vector<DISPID> ids(names.size(), 99);
    EXPECT_EQ(gif->GetIDsOfNames(kNullGuid, names.data(), static_cast<UINT>(names.size()), 0, ids.data()), status::kOk)
        << label;
    EXPECT_EQ(ids[0], c.dispid) << label;
    // Arguments resolve to their zero-based declared position: the first name after the member
    // gets 0.
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], static_cast<DISPID>(i - 1)) << label;

    BSTR described[8] = {};
    UINT got = 0;
    // The buffer of 8 holds the member name and up to seven argument names; each returned string
    // is freed after comparing.
    ASSERT_EQ(info->GetNames(c.dispid, described, 8, &got), status::kOk) << label;
    ASSERT_EQ(got, texts.size()) << label;
    for (UINT i = 0; i < got; ++i) {
      EXPECT_EQ(BstrView(described[i]), texts[i]) << label;
      SysFreeString(described[i]);
    }
  }
  info->Release();
}

TEST(Dispatch, SameAnswerByNameAndThroughTheInterface) {
  GifObject gif;
  EXPECT_EQ(gif->AddFrame(nullptr), status::kPointer);
  std::int32_t index = -1;
  ASSERT_EQ(gif->AddFrame(&index), status::kOk);
  EXPECT_EQ(index, 0);
  // 70000 does not fit in 16 bits; the delay read back is expected to be 70000 & 0xFFFF = 4464.
  ASSERT_EQ(gif->put_Delay(0, 70000), status::kOk);
  // The text "7" is coerced to the declared integer type.
  ASSERT_EQ(gif.Put(u"LoopCount", Variant::Str(u"7")).hr, status::kOk);
  std::int32_t delay = 0, loops = 0, count = 0;
  // The getters' return codes are not checked; only their values are compared with the dispatch
  // results.
  gif->get_Delay(0, &delay);
  gif->get_LoopCount(&loops);
  gif->get_FrameCount(&count);
  EXPECT_EQ(Text(gif.Call(u"Delay", {Variant::I4(0)}).value), std::to_string(delay));
  EXPECT_EQ(Text(gif.Call(u"LoopCount").value), std::to_string(loops));
  EXPECT_EQ(Text(gif.Call(u"FrameCount").value), std::to_string(count));
  EXPECT_EQ(loops, 7);
  EXPECT_EQ(delay, 70000 & 0xFFFF);
  // The same failure both ways.
  BString s;
  // A failing interface call returns its status and leaves the description for the calling thread.
  EXPECT_EQ(gif->get_LCTEntry(3, 0, s.out()), status::kUnexpected);
  EXPECT_EQ(LastErrorDescription(), "Frame index out of range.");
  CallResult r = gif.Call(u"LCTEntry", {Variant::I4(3), Variant::I4(0)});
  // Through dispatch the same status comes back as the exception's scode with the same
  // description.
  EXPECT_EQ(r.scode, status::kUnexpected);
  EXPECT_EQ(r.description, "Frame index out of range.");
  EXPECT_EQ(LastErrorDescription(), "Frame index out of range.");  // still there for the thread
}

TEST(Dispatch, RefusesCallsThatDoNotFitTheMember) {
  GifObject gif;
  // DISPPARAMS holds arguments last first, so the list given in call order is pushed in reverse.
  auto invoke = [&](DISPID id, WORD flags, std::vector<Variant> args, UINT* arg_err = nullptr,
                    DISPID* named = nullptr, UINT named_count = 0, const IID& riid = kNullGuid) {
    std::vector<VARIANT> raw;
    for (auto it = args.rbegin(); it != args.rend(); ++it) raw.push_back(*it->get());
    DISPPARAMS p{raw.data(), named, static_cast<UINT>(raw.size()), named_count};
    Variant result;
    return gif->Invoke(id, riid, 0, flags, &p, result.get(), nullptr, arg_err);
  };
  constexpr WORD kGet = kDispatchMethod | kDispatchPropertyGet;
  DISPID put = kDispIdPropertyPut;
  // FrameCount (DISPID 5) takes no argument, so one is too many; GCTEntry (7) needs one.
  EXPECT_EQ(invoke(5, kGet, {Variant::I4(1)}), status::kBadParamCount);           // FrameCount(1)
  EXPECT_EQ(invoke(7, kGet, {}), status::kBadParamCount);                         // GCTEntry
  // FrameCount has no put side, so a put to it finds no member.
  EXPECT_EQ(invoke(5, kDispatchPropertyPut, {Variant::I4(1)}, nullptr, &put, 1), status::kMemberNotFound);
  EXPECT_EQ(invoke(999, kGet, {}), status::kMemberNotFound);
  // Only the null interface id is taken.
  EXPECT_EQ(invoke(5, kGet, {}, nullptr, nullptr, 0, IID_Igif), status::kUnknownInterface);
  DISPID named_arg = 0;
  // Passing a named argument to this get is refused.
  EXPECT_EQ(invoke(7, kGet, {Variant::I4(1)}, nullptr, &named_arg, 1), status::kNoNamedArgs);
  UINT arg_err = 99;
  // ColorIndex(Color, Frame): the Frame argument (rgvarg[0]) cannot be read.
  EXPECT_EQ(invoke(64, kGet, {Variant::Str(u"FF0000"), Variant::Str(u"x")}, &arg_err), status::kTypeMismatch);
  // The reported position is an index into rgvarg, counted from the last argument.
  EXPECT_EQ(arg_err, 0u);
  EXPECT_EQ(invoke(64, kGet, {Variant::Null(), Variant::I4(0)}, &arg_err), status::kTypeMismatch);
  // A null Color, the first argument, is rgvarg[1].
  EXPECT_EQ(arg_err, 1u);
  // 1e12 is too large for a 32-bit integer, so coercing the index overflows.
  EXPECT_EQ(invoke(35, kGet, {Variant::R8(1e12)}, &arg_err), status::kOverflow);  // Delay(1e12)
  EXPECT_EQ(invoke(35, kGet, {Variant::I4(0)}), status::kException);             // valid call, no frame
}

TEST(Dispatch, CoercesArgumentsToTheDeclaredTypes) {
  GifObject gif;
  // The text "12.25" is coerced to the declared single-precision type, which holds 12.25 exactly.
  EXPECT_EQ(gif.Put(u"TextAngle", Variant::Str(u"12.25")).hr, status::kOk);
  EXPECT_EQ(gif.Call(u"TextAngle").value.vt(), VT_R4);
  EXPECT_EQ(gif.Call(u"TextAngle").value.get()->fltVal, 12.25f);
  // Not a number and the infinities are refused; the angle stays.
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    // Only the description is checked, and the angle set before must survive each refusal.
    const CallResult r = gif.Put(u"TextAngle", Variant::R8(bad));
    EXPECT_EQ(r.description, "Invalid argument.") << bad;
    EXPECT_EQ(gif.Call(u"TextAngle").value.get()->fltVal, 12.25f) << bad;
  }
  EXPECT_EQ(gif.Put(u"PenColor", Variant::I4(255)).hr, status::kOk);  // a number arrives as the text "255"
  EXPECT_EQ(Text(gif.Call(u"PenColor").value), "250500");  // "255" shifts: red 25, green 05
  // The text "yes" is not taken as a boolean.
  EXPECT_EQ(gif.Put(u"TextBold", Variant::Str(u"yes")).hr, status::kTypeMismatch);
  EXPECT_EQ(gif.Put(u"LoopCount", Variant::R8(2.5)).hr, status::kOk);
  // The double 2.5 arrives as the integer 2.
  EXPECT_EQ(Text(gif.Call(u"LoopCount").value), "2");
  EXPECT_EQ(gif.Call(u"AddFrame").value.vt(), VT_I4);
  EXPECT_EQ(gif.Call(u"Version").value.vt(), VT_BSTR);
  EXPECT_EQ(gif.Call(u"PenStyle").value.vt(), VT_I4);
}

TEST(TypeInfo, DescribesEveryMemberWithItsTypes) {
  GifObject gif;
  UINT count = 0;
  EXPECT_EQ(gif->GetTypeInfoCount(&count), status::kOk);
  EXPECT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(gif->GetTypeInfo(0, 0, &info), status::kOk);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), status::kOk);
  // One function description per row, 161 in all, on a dual interface with major version 3.
  EXPECT_EQ(attr->cFuncs, 161);
  EXPECT_EQ(attr->guid, IID_Igif);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  EXPECT_EQ(attr->wMajorVerNum, 3);
  info->ReleaseTypeAttr(attr);

  auto type_name = [&](const TYPEDESC& t) {
    // One level of pointer is unwrapped; built-in types are named by their VARTYPE number and
    // user-defined ones by the name their referenced type information documents.
    const TYPEDESC& base = t.vt == VT_PTR ? *t.lptdesc : t;
    if (base.vt != VT_USERDEFINED) return std::to_string(base.vt);
    ITypeInfo* ref = nullptr;
    EXPECT_EQ(info->GetRefTypeInfo(base.hreftype, &ref), status::kOk);
    BString name;
    ref->GetDocumentation(kMemberIdNil, name.out(), nullptr, nullptr, nullptr);
    return name.Utf8();
  };
  // The result is described as the last parameter, so a put lists its value after its index and a
  // get with no argument lists only its result type.
  const struct {
    UINT index;
    DISPID memid;
    INVOKEKIND kind;
    std::vector<std::string> types;  // inputs, then the result
  } kCases[] = {
      {0, 1, INVOKE_FUNC, {"OLE_COLOR", std::to_string(VT_BSTR)}},
      {6, 7, INVOKE_PROPERTYPUT, {std::to_string(VT_I4), std::to_string(VT_BSTR)}},
      {16, 13, INVOKE_PROPERTYGET, {"TxPenStyle"}},
      {19, 14, INVOKE_PROPERTYPUT, {"TxBrushStyle"}},
      {81, 51, INVOKE_FUNC, {std::to_string(VT_VARIANT), std::to_string(VT_I4)}},
      {120, 85, INVOKE_FUNC, {std::to_string(VT_R4), std::to_string(VT_I4)}},
      {133, 95, INVOKE_PROPERTYPUT, {"TxMergePalette"}},
  };
  for (const auto& c : kCases) {
    FUNCDESC* fd = nullptr;
    ASSERT_EQ(info->GetFuncDesc(c.index, &fd), status::kOk);
    EXPECT_EQ(fd->memid, c.memid) << c.index;
    EXPECT_EQ(fd->invkind, c.kind) << c.index;
    ASSERT_EQ(fd->cParams, static_cast<int>(c.types.size())) << c.index;
    for (int p = 0; p < fd->cParams; ++p)
      EXPECT_EQ(type_name(fd->lprgelemdescParam[p].tdesc), c.types[static_cast<std::size_t>(p)]) << c.index;
    info->ReleaseFuncDesc(fd);
  }
  FUNCDESC* none = nullptr;
  // Index 161 is one past the last description.
  EXPECT_EQ(info->GetFuncDesc(161, &none), status::kElementNotFound);

  BSTR names[4] = {};
  UINT got = 0;
  ASSERT_EQ(info->GetNames(67, names, 4, &got), status::kOk);  // DrawArc has nine arguments
  // Only as many names as the buffer holds come back: the member and its first three arguments.
  ASSERT_EQ(got, 4u);
  EXPECT_EQ(BstrView(names[0]), u"DrawArc");
  EXPECT_EQ(BstrView(names[3]), u"X2");
  for (BSTR& n : names) SysFreeString(n);
}

TEST(TypeInfo, ClassAndEnumerations) {
  GifObject gif;
  ComPtr<IProvideClassInfo> pci;
  ASSERT_EQ(gif->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(pci.out())), status::kOk);
  ITypeInfo* cls = nullptr;
  ASSERT_EQ(pci->GetClassInfo(&cls), status::kOk);
  BString name, doc;
  cls->GetDocumentation(kMemberIdNil, name.out(), doc.out(), nullptr, nullptr);
  EXPECT_EQ(name.view(), u"gif");
  EXPECT_EQ(doc.view(), u"gif Object");
  TYPEATTR* attr = nullptr;
  cls->GetTypeAttr(&attr);
  EXPECT_EQ(attr->guid, CLSID_gif);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  cls->ReleaseTypeAttr(attr);

  const auto enums = GifEnums();
  ASSERT_EQ(enums.size(), 6u);
  EXPECT_EQ(FormatGuid(enums[1].iid), "{37A37CA9-14BB-42BC-99BF-C242ED12A108}");
  ITypeInfo* brush = nullptr;
  // Reference handle 2 of the class's type information leads to an enumeration with eight values.
  ASSERT_EQ(cls->GetRefTypeInfo(2, &brush), status::kOk);
  brush->GetTypeAttr(&attr);
  EXPECT_EQ(attr->typekind, TKIND_ENUM);
  EXPECT_EQ(attr->cVars, 8);
  brush->ReleaseTypeAttr(attr);
  VARDESC* vd = nullptr;
  // Value index 2 holds the number 2 and is documented as fsBDiagonal.
  ASSERT_EQ(brush->GetVarDesc(2, &vd), status::kOk);
  EXPECT_EQ(vd->lpvarValue->lVal, 2);
  BString value_name;
  brush->GetDocumentation(vd->memid, value_name.out(), nullptr, nullptr, nullptr);
  EXPECT_EQ(value_name.view(), u"fsBDiagonal");
  brush->ReleaseVarDesc(vd);
}

}  // namespace
}  // namespace orvane::automation::testing

namespace orvane::automation::testing {
namespace {

// Scripts pass their variables by reference; the value behind is what counts.
TEST(Dispatch, ArgumentsByReferenceAreFollowed) {
  GifObject gif;
  gif.Call(u"AddFrame");
  Variant delay = Variant::Str(u"250");
  VARIANT by_ref;
  VariantInit(&by_ref);
  // The delay is passed as a reference to the caller's text variant, and the frame index as a
  // reference to a LONG.
  by_ref.vt = VT_BYREF | VT_VARIANT;
  by_ref.pvarVal = delay.get();
  LONG index = 0;
  VARIANT index_ref;
  VariantInit(&index_ref);
  index_ref.vt = VT_BYREF | VT_I4;
  index_ref.plVal = &index;
  VARIANT args[2] = {by_ref, index_ref};  // value (named), then Index
  DISPID put = kDispIdPropertyPut;
  // Two arguments, one of them named: rgvarg[0] is the put value bound to the property-put DISPID,
  // rgvarg[1] the index.
  DISPPARAMS params{args, &put, 2, 1};
  std::u16string name = u"Delay";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  gif->GetIDsOfNames(kNullGuid, names, 1, 0, &id);
  // A put takes no result, so the result pointer is null.
  ASSERT_EQ(gif->Invoke(id, kNullGuid, 0, kDispatchPropertyPut, &params, nullptr, nullptr, nullptr), status::kOk);
  // The text "250" behind the reference is read and coerced to the delay number.
  EXPECT_EQ(Text(gif.Call(u"Delay", {Variant::I4(0)}).value), "250");
  EXPECT_EQ(BstrView(delay.get()->bstrVal), u"250");  // the caller's variable is untouched
}

// Objects share nothing, and each thread sees only its own errors.
TEST(Dispatch, SeparateObjectsOnSeparateThreads) {
  // Each thread owns its own object, sets its own loop count 200 times and, if told to, fails
  // GCTEntry with index 999 each time.
  auto work = [](int loops, bool fail, std::string* last) {
    GifObject gif;
    for (int i = 0; i < 200; ++i) {
      gif.Put(u"LoopCount", Variant::I4(loops));
      if (fail) gif.Call(u"GCTEntry", {Variant::I4(999)});
    }
    // Read on the worker thread, so it holds only that thread's last error.
    const std::string error = LastErrorDescription();
    *last = Text(gif.Call(u"LoopCount").value) + "|" + error;
  };
  std::string a, b;
  std::thread ta(work, 5, true, &a), tb(work, 9, false, &b);
  ta.join();
  tb.join();
  EXPECT_EQ(a, "5|Index out of range.");
  EXPECT_EQ(b, "9|<none>");
}

}  // namespace
}  // namespace orvane::automation::testing
