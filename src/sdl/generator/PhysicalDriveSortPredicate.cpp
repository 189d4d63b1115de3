// The order in which a controller's drives, enclosures and cages are listed:
// by port name, then box number, then bay number.

#include <string>

#include "common/text/Conversion.h"
#include "sdl/generator/ReportGenerator.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Two different port names. Two-character names: numeric ones ("10") after
// those with a letter suffix ("2I"), a suffix "E" after the other suffixes,
// one suffix by the first character. Otherwise shorter names first, names of
// one length byte by byte.
bool portMayStayAhead(std::string const& a, std::string const& b)
{
    if (a.size() == 2 && b.size() == 2) {
        bool const aDigit = isDigit(a[1]);
        bool const bDigit = isDigit(b[1]);
        if (aDigit && bDigit) {
            return a < b;
        }
        if (aDigit != bDigit) {
            return bDigit;
        }
        if (a[1] == b[1]) {
            return a[0] < b[0];
        }
        return a[1] != 'E';
    }
    if (a.size() == b.size()) {
        return a < b;
    }
    return a.size() < b.size();
}

int numberOf(Core::Device const& device, char const* name)
{
    return Conversion::toNumber<int>(device.getValueFor(name));
}

} // namespace

bool PhysicalDriveSortPredicate(Common::shared_ptr<Core::Device> a, Common::shared_ptr<Core::Device> const& b)
{
    if (!a || !b || !a->hasAttribute(PD::ATTR_NAME_PORT) || !b->hasAttribute(PD::ATTR_NAME_PORT)) {
        return true;
    }
    std::string const portA = a->getValueFor(PD::ATTR_NAME_PORT);
    std::string const portB = b->getValueFor(PD::ATTR_NAME_PORT);
    if (portA != portB) {
        return portMayStayAhead(portA, portB);
    }
    if (!a->hasAttribute(PD::ATTR_NAME_BOX) || !b->hasAttribute(PD::ATTR_NAME_BOX)) {
        return true;
    }
    if (a->getValueFor(PD::ATTR_NAME_BOX) != b->getValueFor(PD::ATTR_NAME_BOX)) {
        return numberOf(*a, PD::ATTR_NAME_BOX) < numberOf(*b, PD::ATTR_NAME_BOX);
    }
    if (!a->hasAttribute(PD::ATTR_NAME_BAY) || !b->hasAttribute(PD::ATTR_NAME_BAY)) {
        return true;
    }
    return numberOf(*a, PD::ATTR_NAME_BAY) < numberOf(*b, PD::ATTR_NAME_BAY);
}

} // namespace TVKSDL_PRIVATE
