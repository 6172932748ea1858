/*
 * Default behaviour of the abstract graphic: assigning to another object and both clipboard
 * transfers always raise.
 */
#include "image/graphic.h"

namespace orvane::image {

void TGraphic::AssignTo(platform::TPersistent* Dest) const {
  // The message names the destination's kind, for example "Cannot assign a <class> to a nil." when
  // Dest is null.
  const char* target = dynamic_cast<const TGraphic*>(Dest) != nullptr ? "graphic"
                       : Dest == nullptr                              ? "nil"
                                                                      : "object";
  throw platform::EConvertError(std::string("Cannot assign a ") + ClassName() + " to a " + target +
                                ".");
}

void TGraphic::LoadFromClipboardFormat() { throw platform::EInvalidGraphic(kClipboardNotSupported); }

void TGraphic::SaveToClipboardFormat() const {
  throw platform::EInvalidGraphic(kClipboardNotSupported);
}

}  // namespace orvane::image
