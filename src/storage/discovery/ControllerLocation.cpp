#include "storage/discovery/ControllerLocation.h"

namespace Operations {

namespace {

// Takes the next part off `rest`: the text up to its first ":", the rest
// becoming what follows; without a ":" the part is the whole text and the
// rest stays as it is.
std::string nextPart(std::string& rest)
{
    std::size_t const colon = rest.find(':');
    if (colon == std::string::npos) {
        return rest;
    }
    std::string part = rest.substr(0, colon);
    rest.erase(0, colon + 1);
    return part;
}

} // namespace

ControllerLocation ControllerLocation::parse(std::string const& slotText, std::string const& pciAddress)
{
    ControllerLocation location;
    if (slotText != "UNKNOWN") {
        std::string rest = slotText;
        location.typeLetter = nextPart(rest);
        if (location.typeLetter == "S") {
            location.slot = rest;
        } else if (location.typeLetter == "T") {
            location.bladeSlot = nextPart(rest);
            location.slot = rest;
        } else if (location.typeLetter == "M") {
            location.rootPort = nextPart(rest);
            location.slot = nextPart(rest);
            location.cabinet = nextPart(rest);
            location.blade = nextPart(rest);
            location.mezzInfo = rest;
        } else if (location.typeLetter == "C") {
            location.cCabinet = nextPart(rest);
            location.cell = nextPart(rest);
            location.ioCabinet = nextPart(rest);
            location.ioBay = nextPart(rest);
            location.ioChassis = nextPart(rest);
            location.cSlot = rest;
        }
    }
    if (pciAddress.size() == 10) {
        location.pciDomain = pciAddress.substr(0, 4);
        location.pciBus = pciAddress.substr(4, 2);
        location.pciDevice = pciAddress.substr(6, 2);
        location.pciFunction = pciAddress.substr(8, 2);
    }
    return location;
}

} // namespace Operations
