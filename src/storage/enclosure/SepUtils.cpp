#include "storage/enclosure/SepUtils.h"

#include "storage/models/ProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;

// The product ids of each family's members. Configuration data: the rows are
// the maker's products, searched family by family in this order.
struct Family {
    char const* id;
    char const* const* members;
    std::size_t count;
};

constexpr char const* internalExpanders[] = {"IntExp 12G Rev A", "IntExp 12G Rev B"};
constexpr char const* externalExpanders[] = {"ExtExp 12G Rev A"};
constexpr char const* gristan[] = {"Gristan 15 LFF  ", "Gristan 25 SFF  ", "Gristan 30 SFF  "};
constexpr char const* mundro[] = {"Mundro 8 SFF    ", "Mundro 12 LFF   ", "Mundro 24 SFF   "};
constexpr char const* pronkel[] = {"Pronkel SW Mod A", "Pronkel SW Mod B", "Pronkel Link 6G ", "Pronkel Link 12G",
                                   "Pronkel 2U      "};
constexpr char const* morlind[] = {PRODUCT_ID_MORLIND_LFF_1, PRODUCT_ID_MORLIND_SFF_1};
constexpr char const* boskar[] = {"Boskar 12 LFF   ", "Boskar 24 SFF   ", "Boskar 2U SW    ", "Boskar 4U SW    "};

template <std::size_t N>
constexpr Family family(char const* id, char const* const (&members)[N])
{
    return Family{id, members, N};
}

constexpr Family families[] = {
    family(PRODUCT_ID_IDP_INTERNAL_EXPANDER, internalExpanders),
    family(PRODUCT_ID_IDP_EXTERNAL_EXPANDER, externalExpanders),
    family(PRODUCT_ID_GRISTAN, gristan),
    family(PRODUCT_ID_MUNDRO, mundro),
    family(PRODUCT_ID_PRONKEL, pronkel),
    family(Interface::StorageMod::SEP::ATTR_VALUE_PRODUCT_ID_MORLIND, morlind),
    family(PRODUCT_ID_BOSKAR, boskar),
};

} // namespace

std::string SepUtils::getProductId(Common::shared_ptr<Core::Device> device)
{
    if (!device || !device->hasAttribute(Interface::StorageMod::SEP::ATTR_NAME_PRODUCT_ID)) {
        return std::string();
    }
    std::string const id = device->getValueFor(Interface::StorageMod::SEP::ATTR_NAME_PRODUCT_ID);

    std::string const prefix = id.substr(0, 3);
    if (prefix == "IE " || prefix == "EE ") {
        // The nearest of the device and its ancestors that names a controller.
        Common::shared_ptr<Core::Device> owner = device;
        while (!owner->hasAttribute(AC::ATTR_NAME_CONTROLLER_NAME)) {
            Common::shared_ptr<Core::Device> parent = owner->pParent();
            if (!parent) {
                break;
            }
            owner = parent;
        }
        if (owner->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                     AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO)) {
            return prefix == "IE " ? PRODUCT_ID_IDP_INTERNAL_EXPANDER : PRODUCT_ID_IDP_EXTERNAL_EXPANDER;
        }
        return id;
    }

    for (Family const& candidate : families) {
        for (std::size_t i = 0; i < candidate.count; ++i) {
            if (id == candidate.members[i]) {
                return candidate.id;
            }
        }
    }
    return id;
}
