// Name and DISPID lookup over the member table. Built once; a lookup by name
// folds case on the fly, so a call by name allocates nothing.
#include <vector>

#include "automation/member_info.h"

namespace orvane::automation {

using namespace platform;

namespace {

// Only ASCII lower-case letters are raised; every other code unit passes through unchanged.
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// FNV-1a over folded units, so "framecount" and "FrameCount" land in the same slot.
std::uint32_t FoldedHash(std::u16string_view s) {
  std::uint32_t h = 2166136261u;
  for (char16_t c : s) h = (h ^ Fold(c)) * 16777619u;
  return h;
}

bool EqualFolded(std::u16string_view a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i) {
    // The lengths must match too: "Frame" against "FrameCount" fails because b is not at its
    // terminator.
    if (b[i] == '\0' || Fold(a[i]) != Fold(static_cast<char16_t>(b[i]))) return false;
  }
  return b[i] == '\0';
}

struct Tables {
  // Open addressing over distinct names; slot value = DISPID, 0 = empty.
  std::vector<DISPID> slots;
  std::vector<const char*> names;
  std::uint32_t mask = 0;
  std::vector<DispIdEntry> by_dispid;  // indexed by DISPID

  Tables() {
    slots.assign(512, 0);
    names.assign(512, nullptr);
    mask = 511;
    DISPID max_id = 0;
    for (const MemberInfo& m : GifMembers()) max_id = std::max(max_id, m.dispid);
    by_dispid.resize(static_cast<std::size_t>(max_id) + 1);
    for (const MemberInfo& m : GifMembers()) {
      DispIdEntry& e = by_dispid[static_cast<std::size_t>(m.dispid)];
      (m.kind == MemberKind::Method ? e.method : m.kind == MemberKind::Get ? e.get : e.put) = &m;
      std::u16string wide(m.name, m.name + std::char_traits<char>::length(m.name));
      std::uint32_t slot = FoldedHash(wide) & mask;
      while (slots[slot] != 0 && slots[slot] != m.dispid) slot = (slot + 1) & mask;
      slots[slot] = m.dispid;
      names[slot] = m.name;
    }
  }
};

const Tables& GetTables() {
  // Built on first use and shared by all later lookups.
  static const Tables tables;
  return tables;
}

}  // namespace

DISPID FindDispId(std::u16string_view name) {
  const Tables& t = GetTables();
  // Probing ends at an empty slot. There are fewer names than the 512 slots, so an empty slot is
  // always reached.
  for (std::uint32_t slot = FoldedHash(name) & t.mask; t.slots[slot] != 0; slot = (slot + 1) & t.mask)
    if (EqualFolded(name, t.names[slot])) return t.slots[slot];
  return kDispIdUnknown;
}

const DispIdEntry* FindByDispId(DISPID id) {
  const Tables& t = GetTables();
  // Zero, negative and too-large ids give null, and so does an id no row uses.
  if (id <= 0 || static_cast<std::size_t>(id) >= t.by_dispid.size()) return nullptr;
  const DispIdEntry& e = t.by_dispid[static_cast<std::size_t>(id)];
  return (e.method || e.get || e.put) ? &e : nullptr;
}

}  // namespace orvane::automation
