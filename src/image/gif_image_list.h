// The ordered frame list of an image. It owns its frames: a frame is freed
// when it is removed or replaced, and all remaining ones with the list.
#pragma once

#include <memory>
#include <vector>

#include "image/gif_frame.h"

namespace orvane::image {

class TGIFImageList {
 public:
  int Count() const { return static_cast<int>(FList.size()); }
  // Appends and returns the new index.
  int Add(std::unique_ptr<TGIFFrame> Image);
  // Inserts before Index; Index = Count appends.
  void Insert(int Index, std::unique_ptr<TGIFFrame> Image);
  // Removes and frees the first occurrence; its former index, or -1.
  int Remove(const TGIFFrame* Image);
  int IndexOf(const TGIFFrame* Image) const;
  // Index outside 0..Count-1: "List index out of bounds (%d)".
  TGIFFrame& GetImage(int Index) const;
  // Replaces (and frees) the frame at Index.
  void SetImage(int Index, std::unique_ptr<TGIFFrame> Image);
  void Delete(int Index);
  void Clear() { FList.clear(); }

  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

 private:
  void Check(int Index) const;
  std::vector<std::unique_ptr<TGIFFrame>> FList;
};

}  // namespace orvane::image
