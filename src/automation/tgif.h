// Tgif: the implementation of the `gif` object. It owns one image for its
// whole life, keeps the merge and text settings of its own, and answers for
// Igif, IDispatch, ISupportErrorInfo, IProvideClassInfo and IUnknown.
//
// Where member bodies live (one file per area, so each can change alone):
//   members_colour_tables.cpp  colours, colour tables, colour depth, colour indexes
//   members_colour_operations.cpp  optimising, copying, counting and searching colour tables
//   members_settings.cpp       pen, brush, text, loop, merge, web and filter settings
//   members_frames.cpp         frame properties, frame list, screen size
//   members_io.cpp             files, byte arrays, bitmap handles, AddFrame, Version
//   members_drawing.cpp        pixels, shapes, fills, polygons, text drawing and measuring
//   members_transforms.cpp     resize, scale, crop, rotate, flip
//   members_merge_web.cpp      merges and URL reading
//   members_optimisation.cpp   frame optimisation and its reverse
#pragma once

#include <atomic>
#include <memory>

#include "automation/igif.h"
#include "image/gif_image.h"
#include "image/gif_types.h"

namespace orvane::automation {

class Tgif final : public Igif, public platform::ISupportErrorInfo, public platform::IProvideClassInfo {
 public:
  Tgif();
  Tgif(const Tgif&) = delete;
  Tgif& operator=(const Tgif&) = delete;

  // Runs once right after construction: creates the image and sets the
  // object's own settings.
  void Initialize();

  // IUnknown (one identity for all interfaces)
  HRESULT ORVANE_STDMETHODCALLTYPE QueryInterface(const platform::IID& riid, void** ppv) override;
  platform::ULONG ORVANE_STDMETHODCALLTYPE AddRef() override;
  platform::ULONG ORVANE_STDMETHODCALLTYPE Release() override;

  // IDispatch
  HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfoCount(platform::UINT* count) override;
  HRESULT ORVANE_STDMETHODCALLTYPE GetTypeInfo(platform::UINT index, platform::LCID lcid,
                                               platform::ITypeInfo** info) override;
  HRESULT ORVANE_STDMETHODCALLTYPE GetIDsOfNames(const platform::IID& riid, platform::LPOLESTR* names,
                                                 platform::UINT count, platform::LCID lcid,
                                                 platform::DISPID* ids) override;
  HRESULT ORVANE_STDMETHODCALLTYPE Invoke(platform::DISPID id, const platform::IID& riid, platform::LCID lcid,
                                          platform::WORD flags, platform::DISPPARAMS* params,
                                          platform::VARIANT* result, platform::EXCEPINFO* excep,
                                          platform::UINT* arg_err) override;

  // ISupportErrorInfo
  HRESULT ORVANE_STDMETHODCALLTYPE InterfaceSupportsErrorInfo(const platform::IID& riid) override;
  // IProvideClassInfo
  HRESULT ORVANE_STDMETHODCALLTYPE GetClassInfo(platform::ITypeInfo** info) override;

  // Igif: every member of the table.
#define ORVANE_TGIF_DECLARE(number, dispid, name, kind, ...) \
  HRESULT ORVANE_STDMETHODCALLTYPE ORVANE_CXX_NAME(kind, name)(ORVANE_CXX_PARAMS(__VA_ARGS__)) override;
  ORVANE_GIF_MEMBERS(ORVANE_TGIF_DECLARE)
#undef ORVANE_TGIF_DECLARE

  // Number of live objects, for the server's unload question.
  static long LiveObjects();

 private:
  ~Tgif();
  // Frees the image; runs when the last reference goes.
  void Destroy();

  // Frame index check: "Index out of range." outside 0..FrameCount-1.
  image::TGIFFrame& CheckedFrame(int index) const;
  void CheckFrameIndex(int index) const;
  // The image font's height from TextSize, before text is drawn or measured.
  void ApplyTextSize();
  // 2, 16 or 256, following the image's colour depth.
  int ColourTableSize() const;
  void CheckColourIndex(int index, const char* message) const;
  // Merges frame 0 of a second image with the object's merge settings.
  void MergeFirstFrameOf(const image::TvkGIFImage& second, std::int32_t X, std::int32_t Y, std::int32_t Index);

  std::atomic<platform::ULONG> refs_{1};

  // Fields, in declaration order.
  std::unique_ptr<image::TvkGIFImage> FGif;
  std::int32_t FFileSize = 0;
  bool FTransparentMerge = false;
  bool FMergeReverse = false;
  platform::TColor FTransparentMergeColour = 0;
  image::TMergePaletteOptions FMergePalette = image::TMergePaletteOptions::mpCombine;
  std::int32_t FTextSize = 0;
};

}  // namespace orvane::automation
