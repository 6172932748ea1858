/*
 * Keeps an image's frames in order as owned pointers: Add, Insert and SetImage take ownership, and
 * Delete, Remove, SetImage and Clear free frames. Index checks raise EListError carrying the bad
 * index, while IndexOf and Remove report -1 for a frame not held.
 */
#include "image/gif_image_list.h"

#include "platform/errors.h"

namespace orvane::image {

void TGIFImageList::Check(int Index) const {
  if (Index < 0 || Index >= Count()) throw platform::EListError(Index);
}

int TGIFImageList::Add(std::unique_ptr<TGIFFrame> Image) {
  FList.push_back(std::move(Image));
  return Count() - 1;
}

void TGIFImageList::Insert(int Index, std::unique_ptr<TGIFFrame> Image) {
  if (Index < 0 || Index > Count()) throw platform::EListError(Index);
  FList.insert(FList.begin() + Index, std::move(Image));
}

// Frames are matched by address, so a different frame object with equal contents is not found and
// nothing is freed.
int TGIFImageList::Remove(const TGIFFrame* Image) {
  const int index = IndexOf(Image);
  if (index >= 0) FList.erase(FList.begin() + index);
  return index;
}

int TGIFImageList::IndexOf(const TGIFFrame* Image) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[static_cast<std::size_t>(i)].get() == Image) return i;
  return -1;
}

TGIFFrame& TGIFImageList::GetImage(int Index) const {
  Check(Index);
  return *FList[static_cast<std::size_t>(Index)];
}

void TGIFImageList::SetImage(int Index, std::unique_ptr<TGIFFrame> Image) {
  Check(Index);
  FList[static_cast<std::size_t>(Index)] = std::move(Image);
}

void TGIFImageList::Delete(int Index) {
  Check(Index);
  FList.erase(FList.begin() + Index);
}

}  // namespace orvane::image
