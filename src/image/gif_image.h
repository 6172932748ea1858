// The in-memory GIF image: a logical screen, an optional global colour
// table, the ordered frames, and the drawing, text, web and output settings
// that the other operations read. Fields are public plain data, named as the
// model names them; operations with rules of their own are methods.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/gif_frame.h"
#include "image/gif_image_list.h"
#include "image/gif_types.h"
#include "image/graphic.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/graphics.h"

namespace orvane::image {


class TvkGIFImage : public TGraphic {
 public:
  TvkGIFImage();

  // --- graphic base -------------------------------------------------------
  // Dest a bitmap: a copy of frame 0's bitmap (the list's index error when
  // there are no frames).
  void AssignTo(platform::TPersistent* Dest) const override;
  // Replaces the whole image by a bitmap, a frame or another image.
  void Assign(const platform::TPersistent* Source) override;
  void Draw() const override;

  // --- reading and writing GIF data (gif_image_io.cpp) -------------------
  // Replaces the frames with those of the GIF. A failed load leaves the image
  // exactly as it was.
  void LoadFromStream(std::span<const std::uint8_t> Stream) override;
  void LoadFromFile(const std::string& FileName);
  void SaveToStream(std::vector<std::uint8_t>& Stream) override;
  void SaveToFile(const std::string& FileName);
  void SaveFrameToStream(std::vector<std::uint8_t>& Stream, int Index);
  void SaveFrameToFile(const std::string& FileName, int Index);
  // Frame Index takes the first image of the GIF, at the image's depth.
  void LoadFrameFromStream(std::span<const std::uint8_t> Stream, int Index);
  void LoadFrameFromFile(const std::string& FileName, int Index);
  int ImageCountFromStream(std::span<const std::uint8_t> Stream);
  int ImageCountFromFile(const std::string& FileName);
  void GetDimensionsFromStream(std::span<const std::uint8_t> Stream, std::uint16_t& Width,
                               std::uint16_t& Height);
  void GetDimensionsFromFile(const std::string& FileName, std::uint16_t& Width,
                             std::uint16_t& Height);

  // --- reading GIF data from a web address (gif_image_web.cpp) -----------
  // Fetch URL with the image's user name, password, user agent and time-out
  // and read the body as LoadFromStream or LoadFrameFromStream do. Any
  // failure, of the download or of the read, is EInvalidGraphic
  // kURLReadFailure and leaves the image as it was. LoadFrameFromURL checks
  // Index ("Index out of range.") before it fetches anything.
  void LoadFromURL(std::u16string_view URL);
  void LoadFrameFromURL(std::u16string_view URL, int Index);

  // --- frames and colour tables ------------------------------------------
  int Count() const { return FGIFImageList.Count(); }
  TGIFFrame& Frame(int Index) const { return FGIFImageList.GetImage(Index); }

  TColor GetGCTEntry(std::uint8_t Index) const { return FGlobalColourTable[Index]; }
  // Stores the entry, then gives every frame without a local table the
  // global table as its palette.
  void SetGCTEntry(std::uint8_t Index, TColor Value);
  int NumGCTEntries() const { return FHasGCT ? (2 << FGCTSize) : 0; }
  std::uint8_t MapSize() const { return SizeCodeOf(FGIFColourDepth); }
  void SetHasGCT(bool Value);
  bool GetHasLCT(int Index) const;
  // True when no frame has a local table (and for an image without frames).
  bool NoLCTs() const;
  // First entry equal to Colour in the frame's local table, or the global
  // table when it has none; -1 when absent.
  int ColourIndex(TColor Colour, int FrameIndex) const;
  // The colour at the frame's transparent index (no index check of its own).
  TColor GetTransTColour(int Index) const;
  void DeleteFrame(int Index);

  // Derived screen size: 0 without frames, else the larger of the requested
  // size and the frames' extent (at most 65535).
  int GetScreenWidth() const;
  int GetScreenHeight() const;
  void SetScreenWidth(std::uint16_t Value) { FScreenWidth = Value; }
  void SetScreenHeight(std::uint16_t Value) { FScreenHeight = Value; }
  TGIFVersion GIFVersion() const;
  void SetFilterType(std::int32_t Value);

  // --- frame intake and colour depth (frame_intake.cpp, frame_assign.cpp) --
  void DefaultColourTable(TColourMap& Table, const TColourMap& Source) const;
  int AddFrame(const platform::TPersistent* Image = nullptr);
  void InsertFrame(int Index, const platform::TPersistent* Image = nullptr);
  void AssignToFrame(const platform::TPersistent* Source, int Index);
  void CopyFrame(int ToIndex, int FromIndex);
  void ExchangeFrames(int ToIndex, int FromIndex);
  void SetGIFColourDepth(TGIFColourDepth Value);

  // --- colour tables as a whole (colour_table_operations.cpp) -----------
  // Merges every frame's table into one global table ordered by use; only
  // when some frame has a local table.
  void OptimiseColourTables();
  void CopyGCTToLCT(int Index);
  void CopyLCTToGCT(int Index);
  void CopyLCTToLCT(int ToIndex, int FromIndex);
  // Pixels of frame FrameIndex holding ColourIndex.
  std::uint32_t ColourCount(std::uint8_t ColourIndex, int FrameIndex) const;
  // Lowest index no pixel of the frame uses, or -1.
  int FindUnusedColour(int FrameIndex) const;
  void RemoveTransparency();
  void SetHasLCT(int Index, bool Value);
  // The table a frame's pixels refer to: its local table when it has one.
  const TColourMap& TableOf(const TGIFFrame& frame) const;

  // --- drawing on a frame (frame_drawing.cpp) -----------------------------
  // Every operation but PointAdd first checks Index ("Index out of range.").
  // Pen and brush colours become entries of the frame's table where an entry
  // is unused; otherwise the nearest entry is drawn.
  void DrawArc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
               std::int32_t Y3, std::int32_t X4, std::int32_t Y4, int Index);
  void DrawChord(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                 std::int32_t Y3, std::int32_t X4, std::int32_t Y4, int Index);
  void DrawPie(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
               std::int32_t Y3, std::int32_t X4, std::int32_t Y4, int Index);
  void DrawEllipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int Index);
  void DrawRectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int Index);
  void DrawRoundRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                     std::int32_t Y3, int Index);
  void DrawLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int Index);
  // Surface fill of the area of the colour shown at (X, Y).
  void FloodFill(std::int32_t X, std::int32_t Y, int Index);
  // Fill up to pixels of the border colour.
  void FillToBorder(std::int32_t X, std::int32_t Y, TColor Colour, int Index);
  void PointAdd(std::int32_t X, std::int32_t Y) { FPoints.push_back({X, Y}); }
  // Draws the collected points as one polygon, then forgets them; an index
  // error keeps them for a retry.
  void DrawPolygon(int Index);
  // The colour of the pixel's table entry; all bits set outside the bitmap.
  TColor GetPixel(std::int32_t X, std::int32_t Y, int Index);
  void SetPixel(std::int32_t X, std::int32_t Y, int Index, TColor Value);
  // Resizes the frame and fills it with the brush colour.
  void ClearImage(std::uint16_t Width, std::uint16_t Height, int Index);
  // Puts Colour into the first entry no pixel of the frame uses, in the
  // frame's local table or else the global one, unless the frame's table
  // already holds it or every entry is in use. No index check of its own.
  void EnsureColour(int FrameIndex, TColor Colour);
  // --- text (frame_text.cpp) ----------------------------------------------
  // Writes Text with its reference point at (X, Y) of the frame's bitmap, in
  // the image's font, angle, colours, justification and wrapping; with
  // antialiasing through a 24-bit copy that comes back with a new local table.
  void DrawText(std::int32_t X, std::int32_t Y, int Index, std::u16string_view Text);
  // Width of the widest line, and line count times line height, unturned.
  std::int32_t TextWidth(std::u16string_view Text) const;
  std::int32_t TextHeight(std::u16string_view Text) const;
  // The logical-font record of the current font settings; smoothing only
  // when asked for and drawing.
  platform::TLogFont LogFont(bool Drawing) const;

  // Checks Index, makes the pen and brush colours available and gives back a
  // canvas on the frame's bitmap with the image's pen and brush.
  platform::TCanvas PrepareCanvas(int Index);

  // --- animation frames as differences and back (frame_optimisation.cpp) --
  // Every frame becomes the whole picture seen at that point, at (0, 0) and
  // the size of the logical screen.
  void UnOptimise();
  // Frames become transparent where they equal the frame before, cropped to
  // what changed.
  void OptimiseFrames();

  // --- merging another picture onto a frame (merge.cpp) ------------------
  // Draws Frame's picture onto frame Index with its top-left at (X, Y) of the
  // frame's pixels (with Reverse, the frame's picture onto Frame's), the
  // colours found by PaletteOption. A failed merge leaves the frame as it was.
  void MergeFrame(std::int32_t X, std::int32_t Y, std::int32_t Index, const TGIFFrame& Frame, bool Transparency,
                  TColor TransColour, TMergePaletteOptions PaletteOption, bool Reverse);

  // --- geometric transforms (frame_resize.cpp, frame_crop.cpp,
  // frame_rotate.cpp) -------------------------------------------------------
  // The whole-animation operations also move the offsets, so the animation
  // changes as a whole; the frame operations change one frame. With
  // smoothing, resized and turned frames are worked on in true colour and
  // get a new local colour table.
  void ResizeAll(std::int32_t X, std::int32_t Y);
  void ResizeFrame(std::int32_t X, std::int32_t Y, int Index);
  void ScaleAll(std::int32_t Factor);
  void ScaleFrame(std::int32_t Factor, int Index);
  void CropAll(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  void CropFrame(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, int Index);
  void RotateAll(float Angle);
  void RotateFrame(float Angle, int Index);
  void FlipAllX();
  void FlipAllY();
  void FlipFrameX(int Index);
  void FlipFrameY(int Index);

  // --- fields --------------------------------------------------------------
  TGIFImageList FGIFImageList;
  bool FHasGCT = false;
  TColourMap FGlobalColourTable{};
  std::uint8_t FGCTSize = 0;
  std::uint8_t FBackgroundColour = 0;
  bool FUseLZW = true;
  TGIFColourDepth FGIFColourDepth = TGIFColourDepth::gcd8bit;
  TColor FPenColour = 0x000000;
  TColor FBrushColour = 0xFFFFFF;
  platform::TBrushStyle FBrushStyle = platform::TBrushStyle::bsClear;
  std::int32_t FPenThickness = 1;
  platform::TPenStyle FPenStyle = platform::TPenStyle::psSolid;
  std::vector<platform::TPoint> FPoints;
  platform::TFont FFont;
  bool FAntialias = false;
  float FTextAngle = 0.0f;
  bool FTextWrap = false;
  std::int32_t FTextRectX = 0;
  std::int32_t FTextRectY = 0;
  TTextJustification FTextJustify = TTextJustification::tjLeft;
  std::uint16_t FLoopCount = 0;
  bool FHideLoopCount = false;
  TColor FExtraColour = 0xFFFFFF;
  std::u16string FURLUsername;
  std::u16string FURLPassword;
  TDefaultPalettes FDefaultPalette = TDefaultPalettes::dpEmpty;
  std::u16string FHTTPUserAgent;
  std::uint16_t FScreenWidth = 0;
  std::uint16_t FScreenHeight = 0;
  bool FApplySmoothing = false;
  std::int32_t FHTTPTimeout = 0;
  std::int32_t FFilterType = 0;

 protected:
  const char* ClassName() const override { return "TvkGIFImage"; }

 private:
  // Steps shared by AddFrame and InsertFrame for a frame without a source.
  void PrepareBlankFrame(TGIFFrame& Frame, bool FirstFrame);
  void CheckFrameIndex(int Index) const;
  // EnsureColour that leaves the entry `Taken` alone; gives back the entry
  // it wrote, or -1.
  int EnsureColourAvoiding(int FrameIndex, TColor Colour, int Taken);
  void OptimiseOpaqueFrames();
  void OptimiseTransparentFrames();
  // The steps both optimisation passes begin with; false when there is
  // nothing to optimise.
  bool PrepareFramesForOptimising();
  void CropFirstFrame();
  // The frame's bitmap becomes Width x Height, smoothed or not.
  void ResizeFrameBitmap(int Index, std::int64_t Width, std::int64_t Height);
  // Turns the frame's bitmap, smoothed when smoothing is on and the angle
  // is not a right angle.
  void TurnFrame(int Index, float Angle);
  // Runs Transform on a 24-bit copy of the frame, then makes the result the
  // frame's bitmap at its old depth with a new local table, keeping the
  // transparent colour (or its nearest entry) transparent.
  void SmoothPass(int Index, const std::function<void(platform::TBitmap&)>& Transform);
};

}  // namespace orvane::image
