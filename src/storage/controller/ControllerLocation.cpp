#include "storage/controller/ControllerLocation.h"

#include <initializer_list>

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

using Part = std::string ControllerLocation::*;

// The slot text forms: type letter, the parts that take one ":"-separated
// piece each, and the part that takes the rest.
struct SlotForm {
    char const* letter = nullptr;
    std::initializer_list<Part> parts;
    Part rest = nullptr;
};
SlotForm const slotForms[] = {
    {"S", {}, &ControllerLocation::slot},
    {"T", {&ControllerLocation::bladeSlot}, &ControllerLocation::slot},
    {"M",
     {&ControllerLocation::rootPort, &ControllerLocation::slot, &ControllerLocation::cabinet,
      &ControllerLocation::blade},
     &ControllerLocation::mezzInfo},
    {"C",
     {&ControllerLocation::cCabinet, &ControllerLocation::cell, &ControllerLocation::ioCabinet,
      &ControllerLocation::ioBay, &ControllerLocation::ioChassis},
     &ControllerLocation::cSlot},
};

} // namespace

ControllerLocation ControllerLocation::parse(std::string const& slotText, std::string const& pciAddress)
{
    ControllerLocation location;
    if (slotText != "UNKNOWN") {
        std::string rest = slotText;
        location.typeLetter = nextPart(rest);
        for (SlotForm const& form : slotForms) {
            if (location.typeLetter == form.letter) {
                for (Part const part : form.parts) {
                    location.*part = nextPart(rest);
                }
                location.*form.rest = rest;
            }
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
