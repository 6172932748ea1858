/*
 * Tests a list of UTF-16 strings that can keep insertion order or stay sorted without regard to
 * ASCII case. Equal items keep their relative order, both when sorting and when adding. The list
 * also reads "name=value" items, splitting at the first '='. A bad index or an Insert into a
 * sorted list throws EStringListError and leaves the list as it was.
 */
#include "draw/wide_string_list.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace orvane::draw {
namespace {

// Copies items out through GetItem so whole lists compare with EXPECT_EQ.
std::vector<std::u16string> Items(const TWideStringList& l) {
  std::vector<std::u16string> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l.GetItem(i));
  return out;
}

TEST(WideStringList, UnsortedAddKeepsDuplicatesAndReturnsTheLastIndex) {
  TWideStringList l;
  EXPECT_EQ(l.Add(u"x"), 0);
  EXPECT_EQ(l.Add(u"x"), 1);
  EXPECT_EQ(l.Count(), 2);
}

// Turning sorting on reorders existing items. "B" equals "b" here and is placed after it at 2, yet
// Add returns 1.
TEST(WideStringList, SortedAddPlacesAndReturnsTheFirstEqualItem) {
  TWideStringList l;
  l.Add(u"b");
  l.Add(u"C");
  l.SetSorted(true);
  EXPECT_EQ(l.Add(u"a"), 0);
  EXPECT_EQ(Items(l), (std::vector<std::u16string>{u"a", u"b", u"C"}));
  EXPECT_EQ(l.Add(u"B"), 1);  // the older b
  EXPECT_EQ(Items(l), (std::vector<std::u16string>{u"a", u"b", u"B", u"C"}));
}

// Setting case sensitivity does not stop a-z from folding when searching.
TEST(WideStringList, SearchFoldsAsciiOnlyWhateverCaseSensitive) {
  TWideStringList l;
  l.SetCaseSensitive(true);
  l.Add(u"abc");
  l.Add(u"\u00e9t\u00e9");
  EXPECT_EQ(l.IndexOf(u"ABC"), 0);
  EXPECT_EQ(l.IndexOf(u"\u00c9T\u00c9"), -1);  // only a-z are folded
  EXPECT_EQ(l.IndexOf(u"\u00e9T\u00e9"), 1);
}

TEST(WideStringList, NamesAndValues) {
  TWideStringList l;
  l.Add(u"x=1");
  l.Add(u"y=2");
  l.Add(u"a=b=c");
  l.Add(u"plain");
  EXPECT_EQ(l.GetValue(u"X"), u"1");
  l.SetValue(u"Y", u"5");
  EXPECT_EQ(l.GetItem(1), u"Y=5");
  l.SetValue(u"z", u"9");
  // Setting a value for an absent name adds no item.
  EXPECT_EQ(l.Count(), 4);
  EXPECT_EQ(l.GetName(2), u"a");
  l.SetName(2, u"q");
  EXPECT_EQ(l.GetItem(2), u"q=b=c");
  EXPECT_EQ(l.GetName(3), u"");
  l.SetName(3, u"r");
  // SetName leaves an item that has no '=' unchanged, and IndexOfName cannot find it by its text.
  EXPECT_EQ(l.GetItem(3), u"plain");
  EXPECT_EQ(l.IndexOfName(u"Q"), 2);
  EXPECT_EQ(l.IndexOfName(u"plain"), -1);
}

TEST(WideStringList, IndexErrorsLeaveTheListAlone) {
  TWideStringList l;
  EXPECT_THROW(l.Delete(0), platform::EStringListError);
  l.Insert(0, u"a");
  l.Insert(1, u"b");  // at Count: appends
  EXPECT_EQ(Items(l), (std::vector<std::u16string>{u"a", u"b"}));
  for (int bad : {-1, 2}) {
    try {
      l.Delete(bad);
      FAIL();
    } catch (const platform::EStringListError& e) {
      EXPECT_STREQ(e.what(), "Index out of range.");
    }
  }
  EXPECT_THROW(l.Insert(3, u"c"), platform::EStringListError);
  l.SetSorted(true);
  try {
    l.Insert(0, u"c");
    FAIL();
  } catch (const platform::EStringListError& e) {
    EXPECT_STREQ(e.what(), "Cannot call Insert with a sorted list.");
  }
  EXPECT_EQ(l.Count(), 2);
}

// Input b, A, B, a: A came before a and b before B, and sorting keeps that order.
TEST(WideStringList, SortIsStableForItemsEqualWithoutCase) {
  TWideStringList l;
  for (const char16_t* s : {u"b", u"A", u"B", u"a"}) l.Add(s);
  l.Sort();
  EXPECT_EQ(Items(l), (std::vector<std::u16string>{u"A", u"a", u"b", u"B"}));
}

}  // namespace
}  // namespace orvane::draw
