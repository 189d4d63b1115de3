#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

namespace TVKSDL_PRIVATE {

// Where a controller sits, from its marketing name (M), slot (S) and blade
// bay (B; absent or "0" means no blade) attributes, compared exactly.
// Overwrites all four outputs. Without M or S: not embedded, empty slot,
// location "Unknown", empty label. Otherwise:
//   S unknown (ATTR_VALUE_SLOT_UNKNOWN): empty slot, "Unknown",
//     M " in Unknown Slot";
//   S "0" in a blade: embedded, B ":0", "Blade Bay " B " Embedded (Slot 0)",
//     M " in Blade Bay " B " : Embedded (Slot 0)";
//   S "0": embedded, "0", "Embedded", "Embedded " M " (Slot 0)";
//   other S in a blade: B ":" S, "Blade Bay " B " : Slot " S,
//     M " in Blade Bay " B " : Slot " S;
//   other S: S, "Slot " S, M " in Slot " S.
void _GetControllerSlotLocationAndLabel(Common::shared_ptr<Core::Device> controller, bool& embedded,
                                        std::string& slot, std::string& location, std::string& label);

} // namespace TVKSDL_PRIVATE
