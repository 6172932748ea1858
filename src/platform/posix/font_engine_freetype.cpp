// Fonts on POSIX systems: fontconfig finds faces, FreeType rasterises them.
//
// A face's file is read once into memory under the registry's lock and kept
// for the process. Each thread opens its own FreeType objects on those bytes
// (FreeType faces are not safe to share between threads) and keeps what it
// found and rendered in thread-local caches, so the drawing path takes no
// lock once a face has been seen.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/font_engine.h"
#include "platform/portable_math.h"
#include "platform/text_encoding.h"

namespace orvane::platform::fonts {

class TFace {
 public:
  // File bytes shared by every face taken from the same file. Each thread's FreeType faces read
  // this memory, so it must outlive them.
  std::shared_ptr<const std::vector<FT_Byte>> data;
  // Face index inside a collection file; 0 when the match names none.
  int index = 0;
  // The style that was asked for. FaceFor matches fallbacks with this same weight and slant.
  bool wantBold = false;
  bool wantItalic = false;
  // Metrics read once under the registry's lock, plus whether bold or slant must be synthesised.
  TFaceInfo info;
};

namespace {

constexpr const char* kNoFonts = "No font is installed: text cannot be drawn or measured.";
// Rendered glyphs a thread keeps before it starts afresh.
constexpr std::size_t kMaxCachedGlyphs = 8192;
// Together with kMaxCachedGlyphs this caps a thread's coverage at 32 MiB; reaching either limit
// clears the whole glyph cache.
constexpr std::size_t kMaxCachedGlyphBytes = 32u << 20;

// The process-wide table of faces. Everything in it is reached under `lock`.
struct TRegistry {
  std::mutex lock;
  FT_Library library = nullptr;  // for reading metrics
  bool fontconfigReady = false;
  // Keyed by path, so faces at different indexes or with different synthesis share one copy of the
  // bytes.
  std::map<std::string, std::shared_ptr<const std::vector<FT_Byte>>> files;
  std::map<std::string, std::unique_ptr<TFace>> faces;  // by file, index and synthesis
  std::map<std::string, const TFace*> requests;         // by family and style asked for

  ~TRegistry() {
    if (library) FT_Done_FreeType(library);
    // Gives fontconfig's tables back, so leak checkers see a clean exit.
    if (fontconfigReady) FcFini();
  }
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

// Family, a NUL, then b or - and i or -: a bold roman request for serif becomes serif, NUL, b-.
std::string RequestKey(std::string_view family, bool bold, bool italic) {
  std::string key(family);
  key += '\0';
  key += bold ? 'b' : '-';
  key += italic ? 'i' : '-';
  return key;
}

TFaceInfo ReadInfo(FT_Face face) {
  TFaceInfo info;
  // A face reporting zero units falls back to 2048, so the proportions below stay meaningful.
  info.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  info.underlinePosition = face->underline_position;
  info.underlineThickness = face->underline_thickness;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // An OS/2 table with version 0xFFFF is treated as absent, and the face's ascender and descender
  // are used instead. The descender is negative, hence the sign flip.
  if (os2 && os2->version != 0xFFFFu) {
    info.winAscent = os2->usWinAscent;
    info.winDescent = os2->usWinDescent;
    info.strikeoutPosition = os2->yStrikeoutPosition;
    info.strikeoutSize = os2->yStrikeoutSize;
  } else {
    info.winAscent = face->ascender;
    info.winDescent = -face->descender;
  }
  // Fallback split of 80 and 20 percent: at 2048 units that is 1638 above and 409 below.
  if (info.winAscent + info.winDescent <= 0) {
    info.winAscent = info.unitsPerEm * 4 / 5;
    info.winDescent = info.unitsPerEm / 5;
  }
  // Missing line metrics are derived: 2048 / 20 = 102 units thick, and a strikeout at 3/10 of the
  // ascent, 491 for an ascent of 1638.
  if (info.underlineThickness <= 0) info.underlineThickness = info.unitsPerEm / 20;
  if (info.strikeoutSize <= 0) info.strikeoutSize = info.underlineThickness;
  if (info.strikeoutPosition <= 0) info.strikeoutPosition = info.winAscent * 3 / 10;
  return info;
}

// Under the lock: the face record for a matched pattern, loaded on first use.
// Whether bold or italic must be synthesised is read from the face itself:
// fontconfig's own configuration may already have marked a regular face as
// bold or slanted for its clients' renderers.
const TFace* FaceOfMatch(TRegistry& r, FcPattern* match, bool bold, bool italic) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
  int index = 0;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  const std::string path(reinterpret_cast<const char*>(file));
  // The synthesis flags are part of the key, because one file asked for bold and for regular may
  // need different emboldening.
  const std::string fileKey = path + '\0' + std::to_string(index) + (bold ? "b" : "-") + (italic ? "i" : "-");
  if (auto it = r.faces.find(fileKey); it != r.faces.end()) return it->second.get();

  // operator[] leaves an empty entry when the read fails, so the next request for this path tries
  // the file again.
  auto& data = r.files[path];
  if (!data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    data = std::make_shared<const std::vector<FT_Byte>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (!r.library && FT_Init_FreeType(&r.library) != 0) return nullptr;
  FT_Face ft = nullptr;
  // This FreeType face only reads metrics and style flags and is closed at once; threads open
  // their own faces on the same bytes.
  if (FT_New_Memory_Face(r.library, data->data(), static_cast<FT_Long>(data->size()), index, &ft) != 0) return nullptr;
  auto face = std::make_unique<TFace>();
  face->data = data;
  face->index = index;
  face->wantBold = bold;
  face->wantItalic = italic;
  face->info = ReadInfo(ft);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  // A face counts as bold by its style flag or an OS/2 weight class of 600 or more. Only a bold
  // request on a face that is neither gets emboldened, and only an italic request on a non-italic
  // face gets slanted.
  const bool isBold = (ft->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->usWeightClass >= 600);
  face->info.emboldened = bold && !isBold;
  face->info.slanted = italic && !(ft->style_flags & FT_STYLE_FLAG_ITALIC);
  FT_Done_Face(ft);
  // Records sit in unique_ptrs that are never erased, so raw pointers handed to requests and
  // thread caches stay valid.
  return (r.faces[fileKey] = std::move(face)).get();
}

// Under the lock: fontconfig's best match for a pattern it is handed.
const TFace* Match(TRegistry& r, FcPattern* pattern, bool bold, bool italic) {
  // fontconfig is initialised lazily on the first match, under the registry's lock.
  if (!r.fontconfigReady) {
    if (!FcInit()) return nullptr;
    r.fontconfigReady = true;
  }
  // Style and scalability are added before substitution, so configuration and defaults apply to
  // the complete pattern that FcFontMatch then ranks fonts against.
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // The match is destroyed only after FaceOfMatch has copied the file name out of it.
  if (!match) return nullptr;
  const TFace* face = FaceOfMatch(r, match, bold, italic);
  FcPatternDestroy(match);
  return face;
}

struct TGlyphKey {
  const TFace* face;
  char32_t character;
  // em64 is the em size in 64ths; tenths is the rotation in tenths of a degree.
  std::int32_t em64, tenths;
  bool antialias;
  bool operator==(const TGlyphKey&) const = default;
};

struct TGlyphKeyHash {
  std::size_t operator()(const TGlyphKey& k) const {
    std::size_t h = std::hash<const void*>()(k.face);
    // Each field is folded in by a multiply-and-shift step. Signed fields pass through uint32
    // first, so negative values hash by their bit pattern.
    for (const std::uint64_t v : {std::uint64_t{k.character}, std::uint64_t(std::uint32_t(k.em64)),
                                  std::uint64_t(std::uint32_t(k.tenths)), std::uint64_t{k.antialias}})
      h = (h ^ v) * 0x100000001B3ull + (h >> 29);
    return h;
  }
};

struct TPairHash {
  std::size_t operator()(const std::pair<const TFace*, char32_t>& p) const {
    return std::hash<const void*>()(p.first) * 31 + p.second;
  }
};

// What one thread has opened, found and rendered.
struct TThreadFonts {
  struct Slot {
    FT_Face face = nullptr;
    // Stays -1 until a size is set, so the first sized Open always sets one.
    std::int32_t em64 = -1;
  };
  FT_Library library = nullptr;
  std::unordered_map<const TFace*, Slot> slots;
  // Per-thread answers from FindFace, FaceFor, Advance and Glyph, consulted before any lock.
  std::unordered_map<std::string, const TFace*> found;
  std::unordered_map<std::pair<const TFace*, char32_t>, const TFace*, TPairHash> fallbacks;
  std::unordered_map<TGlyphKey, TGlyph, TGlyphKeyHash> glyphs;
  std::unordered_map<TGlyphKey, std::int32_t, TGlyphKeyHash> advances;
  std::size_t glyphBytes = 0;

  TThreadFonts() = default;
  TThreadFonts(const TThreadFonts&) = delete;
  TThreadFonts& operator=(const TThreadFonts&) = delete;
  ~TThreadFonts() {
    // Faces are closed before the library that created them.
    for (auto& [face, slot] : slots)
      if (slot.face) FT_Done_Face(slot.face);
    if (library) FT_Done_FreeType(library);
  }

  // An em64 of -1 opens the face without touching its size, for callers that only look up
  // character indexes.
  FT_Face Open(const TFace& face, std::int32_t em64) {
    Slot& slot = slots[&face];
    if (!slot.face) {
      if (!library && FT_Init_FreeType(&library) != 0) throw EInvalidGraphic(kNoFonts);
      if (FT_New_Memory_Face(library, face.data->data(), static_cast<FT_Long>(face.data->size()), face.index,
                             &slot.face) != 0) {
        // Reset to null so the slot reads as unopened and a later call tries again.
        slot.face = nullptr;
        throw EInvalidGraphic(kNoFonts);
      }
    }
    // The size is set only when it changes. At 72 dpi, em64 is pixels times 64, so 768 gives a
    // 12-pixel em.
    if (em64 >= 0 && slot.em64 != em64) {
      FT_Set_Char_Size(slot.face, 0, em64, 72, 72);
      slot.em64 = em64;
    }
    return slot.face;
  }
};

TThreadFonts& Thread() {
  thread_local TThreadFonts fonts;
  return fonts;
}

// Loads the glyph hinted for on/off pixels (whose advances layout uses) or
// for smoothing, with bold thickening where the face needs it.
FT_GlyphSlot Load(FT_Face ft, const TFace& face, char32_t character, bool antialias) {
  const FT_UInt index = FT_Get_Char_Index(ft, character);
  // Without antialiasing the glyph is hinted and loaded for one-bit output.
  const FT_Int32 flags = antialias ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
  // A character that fails to load falls back to glyph 0; if that also fails, the caller gets
  // null.
  if (FT_Load_Glyph(ft, index, flags) != 0 && FT_Load_Glyph(ft, 0, flags) != 0) return nullptr;
  if (face.info.emboldened) FT_GlyphSlot_Embolden(ft->glyph);
  return ft->glyph;
}

}  // namespace

const TFace& FindFace(std::u16string_view family, bool bold, bool italic) {
  TThreadFonts& t = Thread();
  // An empty family asks fontconfig for sans-serif.
  const std::string name = family.empty() ? std::string("sans-serif") : Utf16ToUtf8(family);
  const std::string key = RequestKey(name, bold, italic);
  if (auto it = t.found.find(key); it != t.found.end()) return *it->second;

  TRegistry& r = Registry();
  const TFace* face = nullptr;
  {
    std::lock_guard<std::mutex> hold(r.lock);
    // Another thread may already have resolved this request. A failed match throws and records
    // nothing, so it is retried next time.
    if (auto it = r.requests.find(key); it != r.requests.end()) {
      face = it->second;
    } else {
      FcPattern* pattern = FcPatternCreate();
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
      face = Match(r, pattern, bold, italic);
      FcPatternDestroy(pattern);
      if (!face) throw EInvalidGraphic(kNoFonts);
      r.requests[key] = face;
    }
  }
  t.found[key] = face;
  return *face;
}

const TFaceInfo& InfoOf(const TFace& face) { return face.info; }

const TFace& FaceFor(const TFace& face, char32_t character) {
  TThreadFonts& t = Thread();
  // A face that holds the character is its own answer, checked on each call before the fallback
  // cache.
  if (FT_Get_Char_Index(t.Open(face, -1), character) != 0) return face;
  const auto key = std::make_pair(&face, character);
  if (auto it = t.fallbacks.find(key); it != t.fallbacks.end()) return *it->second;

  const TFace* found = nullptr;
  {
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> hold(r.lock);
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    // Asks fontconfig for any font covering the character, with the original request's weight and
    // slant.
    found = Match(r, pattern, face.wantBold, face.wantItalic);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(set);
  }
  // When no match covers it, the original face is kept and draws its glyph 0. That answer is
  // cached too, so the search runs once per face and character in each thread.
  if (!found || FT_Get_Char_Index(t.Open(*found, -1), character) == 0) found = &face;
  t.fallbacks[key] = found;
  return *found;
}

std::int32_t Advance(const TFace& face, char32_t character, std::int32_t em64) {
  TThreadFonts& t = Thread();
  // Advances are measured unrotated and without antialiasing, so layout does not change with
  // rendering style.
  const TGlyphKey key{&face, character, em64, 0, false};
  if (auto it = t.advances.find(key); it != t.advances.end()) return it->second;
  if (auto it = t.glyphs.find(key); it != t.glyphs.end()) return it->second.advance;
  // The cache is cleared whole once it passes kMaxCachedGlyphs.
  if (t.advances.size() > kMaxCachedGlyphs) t.advances.clear();
  const FT_GlyphSlot slot = Load(t.Open(face, em64), face, character, false);
  // Converts 26.6 fixed point to whole pixels: 650 becomes (650 + 32) >> 6 = 10. A glyph that
  // cannot be loaded advances 0.
  const std::int32_t advance = slot ? static_cast<std::int32_t>((slot->advance.x + 32) >> 6) : 0;
  t.advances[key] = advance;
  return advance;
}

const TGlyph& Glyph(const TFace& face, char32_t character, const TGlyphStyle& style) {
  TThreadFonts& t = Thread();
  const TGlyphKey key{&face, character, style.em64, style.tenths, style.antialias};
  if (auto it = t.glyphs.find(key); it != t.glyphs.end()) return it->second;
  if (t.glyphs.size() >= kMaxCachedGlyphs || t.glyphBytes >= kMaxCachedGlyphBytes) {
    t.glyphs.clear();
    t.glyphBytes = 0;
  }

  TGlyph glyph;
  // Taken before this glyph is loaded, because Advance may load into the same FreeType slot and
  // overwrite it.
  glyph.advance = Advance(face, character, style.em64);
  FT_Face ft = t.Open(face, style.em64);
  FT_GlyphSlot slot = Load(ft, face, character, style.antialias);
  if (slot && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Slant comes before rotation, so the oblique shape turns with the text.
    if (face.info.slanted) FT_GlyphSlot_Oblique(slot);
    // Whole turns skip the transform. The matrix is 16.16 fixed point: 900 tenths gives cos 0 and
    // sin 1, so {0, -65536, 65536, 0}.
    if (style.tenths % 3600 != 0) {
      const double a = style.tenths * (3.14159265358979323846 / 1800.0);
      const FT_Fixed c = static_cast<FT_Fixed>(std::lround(PortableCos(a) * 65536.0));
      const FT_Fixed s = static_cast<FT_Fixed>(std::lround(PortableSin(a) * 65536.0));
      FT_Matrix turn{c, -s, s, c};
      FT_Outline_Transform(&slot->outline, &turn);
    }
  }
  // If loading or rendering fails, the glyph keeps only its advance with empty coverage, and is
  // cached that way.
  if (slot && FT_Render_Glyph(slot, style.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
    const FT_Bitmap& b = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(b.width);
    glyph.height = static_cast<int>(b.rows);
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height), 0);
    const int pitch = b.pitch < 0 ? -b.pitch : b.pitch;
    for (int y = 0; y < glyph.height; ++y) {
      const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * pitch;
      std::uint8_t* out = glyph.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width);
      for (int x = 0; x < glyph.width; ++x) {
        // One-bit rows pack eight pixels a byte, most significant bit first, and each becomes 0 or
        // 255; gray rows are copied as they are.
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) out[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        else if (b.pixel_mode == FT_PIXEL_MODE_GRAY) out[x] = row[x];
      }
    }
  }
  // Counts the coverage plus the record itself toward kMaxCachedGlyphBytes.
  t.glyphBytes += glyph.coverage.size() + sizeof(TGlyph);
  return t.glyphs.emplace(key, std::move(glyph)).first->second;
}

}  // namespace orvane::platform::fonts
