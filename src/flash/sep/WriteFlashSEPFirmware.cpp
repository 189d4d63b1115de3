#include "flash/sep/WriteFlashSEPFirmware.h"

#include <cstdio>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "core/tree/DeviceFinder.h"
#include "core/operations/Filter.h"
#include "core/MIRTModVocabulary.h"
#include "flash/sep/ControllerFirmwareRules.h"
#include "flash/download/FlashCapability.h"
#include "flash/FlashModVocabulary.h"
#include "flash/sep/SEPFlashSelection.h"
#include "flash/download/StorageSystemOf.h"
#include "storage/filters/FilterControllerStatus.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/enclosure/SepUtils.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/models/FlashProductIds.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/SEPFlashReasonVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"

namespace Operations {

namespace {

namespace SepNames = Interface::FlashMod::SEP;
namespace Caps = Interface::MIRTMod::Capability;
namespace Type = Interface::MIRTMod::Device;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace AC = Interface::StorageMod::ArrayController;

using CapabilityPtr = Common::shared_ptr<Core::Capability>;

bool isType(Core::Device const& device, char const* type)
{
    return device.hasAttributeAndIs(Type::ATTR_NAME_TYPE, type);
}

bool flashable(Common::shared_ptr<Core::Device> const& sep)
{
    return WriteFlashSEPFirmware::checkIsSEPModelRegisteredForFlashing(sep) &&
           WriteFlashSEPFirmware::checkSEPFWVersion(sep);
}

class WriteFlashSEPFirmwareFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        namespace Reason = Interface::MIRTMod::UnavailableOperationReason;
        namespace FlashReason = Interface::FlashMod::UnavailableOperationReason;
        namespace StorageReason = Interface::StorageMod::UnavailableOperationReason;
        Core::FilterReturn answer;
        Flash::StorageSystemOf const owner(device);
        if (owner.unreachable()) {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return answer;
        }
        if (owner.hba) {
            if (!owner.storageSystem->hasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)) {
                answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
                return answer;
            }
        } else if (owner.storageSystem == owner.controller) {
            answer = FilterOFAStatus(1).applyImpl(owner.controller);
            if (answer.isAllowed()) {
                answer = FilterControllerStatus().applyImpl(owner.controller);
            }
            if (!answer.isAllowed()) {
                return answer;
            }
        }
        if (isType(*device, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)) {
            if (!WriteFlashSEPFirmware::checkIsSEPModelRegisteredForFlashing(device)) {
                answer = FlashReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE;
                return answer;
            }
            if (!WriteFlashSEPFirmware::checkSEPFWVersion(device)) {
                answer = StorageReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION;
                return answer;
            }
        } else if (isType(*device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) || isType(*device, HBA::ATTR_VALUE_TYPE_HBA)) {
            bool any = false;
            for (Common::shared_ptr<Core::Device> const& sep : Flash::SEPsBelow(device)) {
                if (flashable(sep)) {
                    any = true;
                    break;
                }
            }
            if (!any) {
                answer = StorageReason::ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION;
                return answer;
            }
        } else {
            answer = Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return answer;
        }
        if (!owner.hba && !Flash::PassesControllerFirmwareRules(*owner.controller, Flash::SEPFlashFirmwareRules())) {
            answer = StorageReason::ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;
        }
        return answer;
    }
};

CapabilityPtr optionClass(char const* name, char const* trueValue, char const* falseValue, bool trueIsDefault)
{
    CapabilityPtr const options =
        Flash::NewCapabilityClass(name, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING, Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    options->Subscribe(Flash::NewCapabilityInstance(Core::AttributeValue(trueValue), trueIsDefault));
    options->Subscribe(Flash::NewCapabilityInstance(Core::AttributeValue(falseValue), !trueIsDefault));
    return options;
}

} // namespace

WriteFlashSEPFirmware::WriteFlashSEPFirmware() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

void WriteFlashSEPFirmware::setFlashOption(Common::shared_ptr<Core::Capability> node, std::string productId,
                                           bool behindController)
{
    if (!Flash::IsBatchOfEightProduct(productId)) {
        return;
    }
    node->Subscribe(optionClass(SepNames::ATTR_NAME_RESET_SEP, SepNames::ATTR_VALUE_RESET_SEP_TRUE,
                                SepNames::ATTR_VALUE_RESET_SEP_FALSE, false));
    if (behindController) {
        node->Subscribe(optionClass(SepNames::ATTR_NAME_DISABLE_HOTPLUG_EVENTS, SepNames::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_TRUE,
                                    SepNames::ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE, true));
    }
}

Common::shared_ptr<Core::Capability> WriteFlashSEPFirmware::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    Flash::StorageSystemOf const owner(device);
    bool const behindController = owner.storageSystem && !owner.hba;
    CapabilityPtr const file = Flash::NewSingleInstanceClass(SepNames::ATTR_NAME_FIRMWARE_FILE_NAME,
                                                             Caps::ATTR_VALUE_INSTANCE_TYPE_FILE,
                                                             Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN, Core::AttributeValue(""), true);
    CapabilityPtr const root(new Core::Capability());
    if (!device) {
        return root;
    }
    if (!isType(*device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) && !isType(*device, HBA::ATTR_VALUE_TYPE_HBA)) {
        root->Subscribe(file);
        setFlashOption(root, getFlashProductID(device), behindController);
        return root;
    }
    CapabilityPtr const products = Flash::NewCapabilityClass(
        Flash::SELECT_BY_PRODUCT, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING, Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
    CapabilityPtr const uniqueIds(new CapabilityClass(
        Core::AttributeValue(Flash::SELECT_BY_UNIQUE_ID), Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
        Core::AttributeValue(Caps::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Caps::ATTR_VALUE_ACTION_ABSOLUTE),
        Core::AttributeValue(Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));

    Common::list<Common::shared_ptr<Core::Device>> const seps = Flash::SEPsBelow(device);
    Common::map<std::string, unsigned long> counts;
    for (Common::shared_ptr<Core::Device> const& sep : seps) {
        ++counts[SepUtils::getProductId(sep)];
    }
    std::uint16_t flashableCount = 0;
    bool anyProduct = false;
    bool anyUniqueId = false;
    for (auto const& [product, count] : counts) {
        std::uint16_t flashableOfProduct = 0;
        for (Common::shared_ptr<Core::Device> const& sep : seps) {
            if (SepUtils::getProductId(sep) == product && flashable(sep)) {
                uniqueIds->Subscribe(Flash::NewCapabilityInstance(
                    Core::AttributeValue(sep->getValueFor(Type::ATTR_NAME_UNIQUE_ID))));
                anyUniqueId = true;
                ++flashableOfProduct;
            }
        }
        if (flashableOfProduct == static_cast<std::uint16_t>(count)) {
            CapabilityPtr const instance = Flash::NewCapabilityInstance(Core::AttributeValue(product));
            products->Subscribe(instance);
            setFlashOption(instance, product, behindController);
            anyProduct = true;
        }
        flashableCount = static_cast<std::uint16_t>(flashableCount + flashableOfProduct);
    }
    if (anyProduct) {
        products->Subscribe(Flash::NewCapabilityInstance(Core::AttributeValue(std::string(Flash::NO_PRODUCT))));
        root->Subscribe(products);
    }
    if (anyUniqueId) {
        root->Subscribe(uniqueIds);
    }
    if (anyProduct || anyUniqueId) {
        root->Subscribe(file);
        CapabilityPtr const parallel = Flash::NewCapabilityClass(
            SepNames::ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, Caps::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Caps::ATTR_VALUE_INSTANCE_RANGE_OPEN);
        parallel->Subscribe(Flash::NewCapabilityInstance(Core::AttributeValue(std::uint16_t{0}), true));
        char maximum[21];
        std::snprintf(maximum, sizeof maximum, "%u", static_cast<unsigned>(flashableCount));
        parallel->Receive(Core::Attribute(Caps::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue(std::string(maximum))));
        parallel->Receive(Core::Attribute(Caps::ATTR_NAME_MINIMUM_VALUE, Core::AttributeValue(std::string("0"))));
        root->Subscribe(parallel);
        CapabilityPtr const type = Flash::NewCapabilityClass(SepNames::ATTR_NAME_FLASH_TYPE, Caps::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                                             Caps::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
        type->Subscribe(Flash::NewCapabilityInstance(Core::AttributeValue(SepNames::ATTR_VALUE_FLASH_TYPE_SERIAL), true, true));
        type->Subscribe(Flash::NewCapabilityInstance(Core::AttributeValue(SepNames::ATTR_VALUE_FLASH_TYPE_PARALLEL)));
        root->Subscribe(type);
    }
    return root;
}

std::string WriteFlashSEPFirmware::nameImpl() const
{
    return SepNames::OPERATION_WRITE_FLASH_SEP_FIRMWARE;
}

int WriteFlashSEPFirmware::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteFlashSEPFirmware::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteFlashSEPFirmwareFilter());
}

} // namespace Operations
