/*
 * Keeps UTF-16 strings in a vector with FCount counted alongside, so every change updates both.
 * Order comes from a locale comparison that honours CaseSensitive. IndexOf, IndexOfName and the
 * name=value accessors match by folding ASCII letters only. A sorted list is sorted again after
 * Add and after every write to an item.
 */
#include "draw/wide_string_list.h"

#include <locale>
#include <utility>

#include "platform/errors.h"
#include "platform/text_compare.h"

namespace orvane::draw {

namespace {

constexpr const char* kIndexOutOfRange = "Index out of range.";

// Searching folds only the 26 ASCII letters, whatever the locale.
std::u16string UpperAscii(const std::u16string& s) {
  std::u16string out = s;
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return out;
}

bool SameUpper(const std::u16string& a, const std::u16string& b) {
  // Folding maps a-z one for one, so strings of different lengths never match and are rejected
  // before any copy is made.
  return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

}  // namespace

int TWideStringList::Compare(const std::u16string& a, const std::u16string& b) const {
  return platform::CompareStringsForLocale(a, b, FCaseSensitive);
}

void TWideStringList::SetSorted(bool value) {
  if (value == FSorted) return;
  if (value) Sort();
  FSorted = value;
}

void TWideStringList::Sort() {
  if (FCount <= 1) return;
  // Adjacent-pair passes until one makes no swap: stable, and cheap on the
  // nearly sorted lists that Add produces.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (std::int32_t i = 0; i + 1 < FCount; ++i) {
      auto& x = FStrings[static_cast<std::size_t>(i)];
      auto& y = FStrings[static_cast<std::size_t>(i) + 1];
      if (Compare(x, y) > 0) {
        std::swap(x, y);
        swapped = true;
      }
    }
  }
}

std::int32_t TWideStringList::Add(const std::u16string& Item) {
  FStrings.push_back(Item);
  ++FCount;
  if (!FSorted) return FCount - 1;
  // The new item moves in front of the first item ordered after it; i + 1 < FCount keeps it from
  // being compared with itself. If no item is after it, it stays last.
  for (std::int32_t i = 0; i + 1 < FCount; ++i) {
    if (Compare(FStrings[static_cast<std::size_t>(i)], Item) > 0) {
      FStrings.pop_back();
      FStrings.insert(FStrings.begin() + i, Item);
      break;
    }
  }
  Sort();
  // The index is found by ASCII-folded equality. If an equal item is already there, as "abc"
  // before an added "ABC", the earlier one's index comes back.
  return IndexOf(Item);
}

void TWideStringList::Clear() {
  FStrings.clear();
  FCount = 0;
}

void TWideStringList::Delete(std::int32_t Index) {
  if (Index < 0 || Index >= FCount) throw platform::EStringListError(kIndexOutOfRange);
  FStrings.erase(FStrings.begin() + Index);
  --FCount;
}

void TWideStringList::Insert(std::int32_t Index, const std::u16string& S) {
  if (FSorted) throw platform::EStringListError("Cannot call Insert with a sorted list.");
  // Index may equal Count, which appends.
  if (Index < 0 || Index > FCount) throw platform::EStringListError(kIndexOutOfRange);
  FStrings.insert(FStrings.begin() + Index, S);
  ++FCount;
}

std::int32_t TWideStringList::IndexOf(const std::u16string& S) const {
  for (std::int32_t i = 0; i < FCount; ++i)
    if (SameUpper(FStrings[static_cast<std::size_t>(i)], S)) return i;
  return -1;
}

std::int32_t TWideStringList::IndexOfName(const std::u16string& Name) const {
  for (std::int32_t i = 0; i < FCount; ++i) {
    const std::u16string& item = FStrings[static_cast<std::size_t>(i)];
    const auto eq = item.find(u'=');
    if (eq == std::u16string::npos) continue;
    // Only the text before the first '=' is the name: "a=b=c" has name "a".
    if (SameUpper(item.substr(0, eq), Name)) return i;
  }
  return -1;
}

void TWideStringList::SetItem(std::int32_t Index, const std::u16string& S) {
  // With sorting on, the item may move, so Index need not hold S afterwards.
  FStrings[static_cast<std::size_t>(Index)] = S;
  if (FSorted) Sort();
}

std::u16string TWideStringList::GetName(std::int32_t Index) const {
  const std::u16string& item = FStrings[static_cast<std::size_t>(Index)];
  const auto eq = item.find(u'=');
  return eq == std::u16string::npos ? std::u16string() : item.substr(0, eq);
}

void TWideStringList::SetName(std::int32_t Index, const std::u16string& Name) {
  std::u16string& item = FStrings[static_cast<std::size_t>(Index)];
  const auto eq = item.find(u'=');
  // An item without '=' has no name and is left unchanged.
  if (eq == std::u16string::npos) return;
  item = Name + item.substr(eq);
  if (FSorted) Sort();
}

std::u16string TWideStringList::GetValue(const std::u16string& Name) const {
  const std::int32_t i = IndexOfName(Name);
  // A missing name and an empty value both give an empty string.
  if (i < 0) return {};
  const std::u16string& item = FStrings[static_cast<std::size_t>(i)];
  return item.substr(item.find(u'=') + 1);
}

void TWideStringList::SetValue(const std::u16string& Name, const std::u16string& Value) {
  const std::int32_t i = IndexOfName(Name);
  // An unknown name adds nothing. The item is rebuilt from Name as passed, so that spelling
  // replaces a stored one that differed only in ASCII case.
  if (i < 0) return;
  FStrings[static_cast<std::size_t>(i)] = Name + u"=" + Value;
  if (FSorted) Sort();
}

}  // namespace orvane::draw
