// The graphics layer's abstract graphic: what an image and a frame share as
// objects that can be assigned, drawn, streamed and sized. Operations that
// the system does not support on a class raise their fixed messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/errors.h"

namespace orvane::image {

class TGraphic : public platform::TPersistent {
 public:
  // Makes this object a copy of Source (a bitmap, frame, image or null).
  virtual void Assign(const platform::TPersistent* Source) = 0;
  // Copies this object into Dest; the base refuses every destination.
  virtual void AssignTo(platform::TPersistent* Dest) const;
  virtual void Draw() const = 0;
  virtual void LoadFromStream(std::span<const std::uint8_t> Stream) = 0;
  virtual void SaveToStream(std::vector<std::uint8_t>& Stream) = 0;
  virtual void LoadFromClipboardFormat();
  virtual void SaveToClipboardFormat() const;

 protected:
  // The class name that the conversion error reports.
  virtual const char* ClassName() const = 0;
};

inline constexpr const char* kFunctionNotSupported = "Function not supported";
inline constexpr const char* kClipboardNotSupported = "Clipboard functions not supported";
inline constexpr const char* kAssignmentNotSupported = "Assignment not supported.";

}  // namespace orvane::image
