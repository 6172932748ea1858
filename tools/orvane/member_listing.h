// The member table as the type information describes it, one member a line:
// number, DISPID, name, kind, arguments and result.
#pragma once

#include <ostream>

#include "platform/automation/dispatch.h"

namespace orvane::cli {

// Browses the object's class information; false when it offers none.
bool PrintMemberList(platform::IUnknown* object, std::ostream& out);

}  // namespace orvane::cli
