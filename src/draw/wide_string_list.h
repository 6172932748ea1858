// An ordered list of UTF-16 strings with optional sorting and access to
// items of the form name=value. Text rendering keeps the lines of a text in
// one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::draw {

class TWideStringList {
 public:
  TWideStringList() = default;

  std::int32_t Count() const { return FCount; }
  bool Sorted() const { return FSorted; }
  // Switching sorting on sorts the list first.
  void SetSorted(bool value);
  // Affects sorting only; searching always folds a-z to upper case.
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value) { FCaseSensitive = value; }

  std::int32_t Add(const std::u16string& Item);
  void Clear();
  void Delete(std::int32_t Index);
  void Insert(std::int32_t Index, const std::u16string& S);
  std::int32_t IndexOf(const std::u16string& S) const;
  std::int32_t IndexOfName(const std::u16string& Name) const;
  void Sort();

  // Items, Names and Values do not check their index; callers pass
  // 0 .. Count-1.
  const std::u16string& GetItem(std::int32_t Index) const { return FStrings[static_cast<std::size_t>(Index)]; }
  void SetItem(std::int32_t Index, const std::u16string& S);
  std::u16string GetName(std::int32_t Index) const;
  void SetName(std::int32_t Index, const std::u16string& Name);
  std::u16string GetValue(const std::u16string& Name) const;
  void SetValue(const std::u16string& Name, const std::u16string& Value);

 private:
  // Locale-aware ordering of the user's locale, with or without case.
  int Compare(const std::u16string& a, const std::u16string& b) const;

  std::vector<std::u16string> FStrings;
  std::int32_t FCount = 0;
  bool FSorted = false;
  bool FCaseSensitive = false;
};

}  // namespace orvane::draw
