#pragma once

#include <string>

namespace Operations {

// Where a RAID controller sits, as its adapter's slot text (device-info
// field 5) and PCI address (field 15) tell it. Every part keeps its initial
// text unless the texts give it.
//
// Slot text forms: "S:<slot>", "T:<blade slot>:<slot>",
// "M:<root port>:<slot>:<cabinet>:<blade>:<mezzanine info>",
// "C:<cabinet>:<cell>:<I/O cabinet>:<I/O bay>:<I/O chassis>:<slot>" or
// "UNKNOWN" (nothing parsed). The type letter is the text before the first
// ":"; each later part is the text up to the next ":", and where no ":"
// follows, that part and every later one is the whole remaining text. The
// last part of the M and C forms is the whole remainder, ":" included.
//
// PCI address: ten characters, four of domain, two of bus, two of device,
// two of function (the system writes "dddd" "bb" "dd" and the function as
// two digits or as "." and a digit); any other length gives no part.
struct ControllerLocation {
    std::string typeLetter;            // empty for "UNKNOWN"
    std::string slot = "UNKNOWN";      // S, T and M forms
    std::string bladeSlot = "NA";      // T form
    std::string rootPort = "UNKNOWN";  // M form
    std::string cabinet = "UNKNOWN";   // M form
    std::string blade = "UNKNOWN";     // M form
    std::string mezzInfo = "UNKNOWN";  // M form
    // The C form's own parts.
    std::string cCabinet = "UNKNOWN";
    std::string cell = "UNKNOWN";
    std::string ioCabinet = "UNKNOWN";
    std::string ioBay = "UNKNOWN";
    std::string ioChassis = "UNKNOWN";
    std::string cSlot = "UNKNOWN";
    // PCI location, hexadecimal texts.
    std::string pciDomain = "FFFF";
    std::string pciBus = "FF";
    std::string pciDevice = "FF";
    std::string pciFunction = "FF";

    // Parses both texts; never fails.
    static ControllerLocation parse(std::string const& slotText, std::string const& pciAddress);
};

} // namespace Operations
