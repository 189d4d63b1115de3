// The marketing names of the controller models, and the name the controller
// information read and discovery give a controller.

#include "storage/models/ControllerMarketingNames.h"

#include <iterator>
#include <string>

#include "common/text/Strings.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace N = Interface::StorageMod::ArrayController;

// One name shared by the mezzanine models of the Kesh line.
constexpr char KESH_MEZZANINE[] = "Vela Array KM Mezzanine";

} // namespace

ControllerMarketingName const controllerMarketingNames[] = {
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_4I, "Vela Array K4i"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I, "Vela Array K8i"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_16I, "Vela Array K16i"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_24I, "Vela Array K24i"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_32I, "Vela Array K32i"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_4E, "Vela Array K4e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8E, "Vela Array K8e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_16E, "Vela Array K16e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_24E, "Vela Array K24e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_32E, "Vela Array K32e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_2I2E, "Vela Array K2i2e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_4I2E, "Vela Array K4i2e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_4I4E, "Vela Array K4i4e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I4E, "Vela Array K8i4e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8I8E, "Vela Array K8i8e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_16I8E, "Vela Array K16i8e"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_2M, KESH_MEZZANINE},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_4M, KESH_MEZZANINE},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_8M, KESH_MEZZANINE},
    {N::ATTR_VALUE_CONTROLLER_NAME_KESH_16M, KESH_MEZZANINE},
    {N::ATTR_VALUE_CONTROLLER_NAME_OSPREL, "Vela Array Osprel 12"},
    {N::ATTR_VALUE_CONTROLLER_NAME_MORVIK, "Vela Array Morvik 6"},
    {N::ATTR_VALUE_CONTROLLER_NAME_BRUMEK, "Vela Array Brumek SR"},
    {N::ATTR_VALUE_CONTROLLER_NAME_DURSKEL, "Vela Array Durskel 2"},
    {N::ATTR_VALUE_CONTROLLER_NAME_TROMBIK, "Vela Array Trombik XB"},
    {N::ATTR_VALUE_CONTROLLER_NAME_RAVOST, "Vela Array Ravost XB"},
    {N::ATTR_VALUE_CONTROLLER_NAME_CULBRY, "Vela Array Culbry Q1"},
    {N::ATTR_VALUE_CONTROLLER_NAME_VANTREC, "Vela Array Vantrec Q2"},
    {N::ATTR_VALUE_CONTROLLER_NAME_FRALIX, "Vela Array Fralix Q3"},
    {N::ATTR_VALUE_CONTROLLER_NAME_TIRNAK, "Vela Array Tirnak Q4"},
    {N::ATTR_VALUE_CONTROLLER_NAME_PIRSKO, "Vela Array Pirsko Q5"},
    {N::ATTR_NAME_CONTROLLER_NAME_SELVARIN, "Vela Array Selvarin Q7"},
    {N::ATTR_VALUE_CONTROLLER_NAME_NALVOR, "Vela Array Nalvor R1"},
    {N::ATTR_VALUE_CONTROLLER_NAME_YANTRI, "Vela Array Yantri R2"},
    {N::ATTR_VALUE_CONTROLLER_NAME_SKELBO, "Vela Array Skelbo R3"},
    {N::ATTR_VALUE_CONTROLLER_NAME_JELVAR, "Vela Array Jelvar R4"},
    {N::ATTR_VALUE_CONTROLLER_NAME_DROVIK, "Vela Array Drovik R5"},
    {N::ATTR_VALUE_CONTROLLER_NAME_GLEMSA, "Vela Array Glemsa R6"},
    {N::ATTR_VALUE_CONTROLLER_NAME_KALVERN, "Vela Array Kalvern SAS"},
    {N::ATTR_VALUE_CONTROLLER_NAME_HOBRIX, "Vela Array Hobrix D1"},
    {N::ATTR_VALUE_CONTROLLER_NAME_WOLDAX_LSI, "Woldax Software RAID (SAS)"},
    {N::ATTR_VALUE_CONTROLLER_NAME_WOLDAX_AHCI, "Woldax Software RAID (SATA)"},
    {N::ATTR_VALUE_CONTROLLER_NAME_GENERIC_GRUNVEL, "Vela Array Grunvel Adapter"},
    // A controller the model data does not know: no name shown.
    {N::ATTR_VALUE_CONTROLLER_NAME_GENERIC, ""},
};

std::size_t const controllerMarketingNameCount = std::size(controllerMarketingNames);

} // namespace Operations

std::string ArrayControllerMarketingNameFor(Core::Device* device)
{
    namespace N = Interface::StorageMod::ArrayController;
    std::string result = DEFAULT_CONTROLLER_MARKETING_NAME;
    if (device->hasAttribute(N::ATTR_NAME_CONTROLLER_NAME)) {
        std::string const name = device->getValueFor(N::ATTR_NAME_CONTROLLER_NAME);
        for (Operations::ControllerMarketingName const& row : Operations::controllerMarketingNames) {
            if (name == row.controllerName) {
                return Common::Trim(row.marketingName);
            }
        }
        if (device->hasAttribute(N::ATTR_NAME_CONTROLLER_VENDOR_ID)) {
            result = Common::Trim(device->getValueFor(N::ATTR_NAME_CONTROLLER_VENDOR_ID));
            for (char const* word : {N::ATTR_NAME_FAMILY_ID, N::ATTR_NAME_CONTROLLER_PRODUCT_ID}) {
                std::string const text = Common::Trim(device->getValueFor(word));
                if (!text.empty()) {
                    result += " " + text;
                }
            }
        }
    }
    return Common::Trim(result);
}
