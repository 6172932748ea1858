// Independent GIF peers for tests: giflib decoding from memory, and the
// command-line tools (Pillow through /usr/bin/python3, ImageMagick, gifsicle)
// run in a temporary folder.
#pragma once

#include <gif_lib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvane::testing {

// One image as giflib decodes it: indexes in natural row order and the
// colours of the table that applies to it.
struct PeerFrame {
  // The frame's place and size within the logical screen.
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::vector<std::uint8_t> indexes;
  std::vector<std::uint32_t> colours;  // 0x00BBGGRR
  bool hasControl = false;  // a graphic control extension precedes it
  // -1 when no control block precedes the frame; otherwise giflib's TransparentColor, which may
  // also be -1.
  int transparent = -1;
  // Delay in hundredths of a second, with disposal as the format numbers it.
  int delay = 0;
  int disposal = 0;
};

struct PeerImage {
  // When false, error holds giflib's message and frames stays empty.
  bool ok = false;
  std::string error;
  int screenWidth = 0, screenHeight = 0;
  // Stays -1 when no NETSCAPE2.0 block is found.
  int loopCount = -1;
  std::vector<PeerFrame> frames;
};

inline PeerImage DecodeWithGiflib(const std::vector<std::uint8_t>& bytes) {
  struct Source {
    const std::vector<std::uint8_t>* data;
    std::size_t pos;
  } src{&bytes, 0};
  // Copies at most n bytes from the current position and returns fewer, down to 0, once the data
  // runs out.
  auto read = [](GifFileType* f, GifByteType* buf, int n) -> int {
    auto* s = static_cast<Source*>(f->UserData);
    const std::size_t left = s->data->size() - s->pos;
    const std::size_t k = std::min<std::size_t>(left, static_cast<std::size_t>(n));
    std::memcpy(buf, s->data->data() + s->pos, k);
    s->pos += k;
    return static_cast<int>(k);
  };
  PeerImage out;
  int err = 0;
  // giflib keeps &src as UserData; src lives until the function returns, after the file is closed.
  GifFileType* gif = DGifOpen(&src, read, &err);
  if (!gif) {
    out.error = GifErrorString(err);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    out.error = GifErrorString(gif->Error);
    // The handle must still be closed after a failed slurp.
    DGifCloseFile(gif, &err);
    return out;
  }
  out.ok = true;
  out.screenWidth = gif->SWidth;
  out.screenHeight = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& s = gif->SavedImages[i];
    PeerFrame f;
    f.left = s.ImageDesc.Left;
    f.top = s.ImageDesc.Top;
    f.width = s.ImageDesc.Width;
    f.height = s.ImageDesc.Height;
    f.interlaced = s.ImageDesc.Interlace;
    // DGifSlurp puts interlaced rows back in picture order itself.
    const std::size_t n = static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height);
    f.indexes.assign(s.RasterBits, s.RasterBits + n);
    // A local colour table wins over the global one; with neither, colours stays empty.
    const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : gif->SColorMap;
    if (map)
      for (int c = 0; c < map->ColorCount; ++c)
        f.colours.push_back(map->Colors[c].Red | (map->Colors[c].Green << 8) |
                            (static_cast<std::uint32_t>(map->Colors[c].Blue) << 16));
    GraphicsControlBlock gcb;
    if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
      f.hasControl = true;
      f.transparent = gcb.TransparentColor;
      f.delay = gcb.DelayTime;
      f.disposal = gcb.DisposalMode;
    }
    // The NETSCAPE2.0 block is followed by a sub-block whose bytes 1 and 2 are the loop count, low
    // byte first; e+1 must exist, and a later frame carrying the block overrides an earlier one.
    for (int e = 0; e + 1 < s.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = s.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && s.ExtensionBlocks[e + 1].ByteCount >= 3)
        out.loopCount = s.ExtensionBlocks[e + 1].Bytes[1] | (s.ExtensionBlocks[e + 1].Bytes[2] << 8);
    }
    out.frames.push_back(std::move(f));
  }
  DGifCloseFile(gif, &err);
  return out;
}

// A fresh temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvane-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl must be writable.
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Returns a string so it can be joined into shell commands for Run.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline bool ToolExists(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

inline bool HavePillow() {
  // std::system gives 0 only when Python exited 0, that is, when the import succeeded.
  return ToolExists("/usr/bin/python3") &&
         std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0;
}

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; its exit status.
inline int Run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace orvane::testing
