#include "storage/operations/WriteSetCapabilityMask.h"

#include <atomic>
#include <string>

#include "command/sending/DeviceCommandReturn.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "storage/operations/ConfigurationCapability.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/vocabulary/ModRootVocabulary.h"

namespace Operations {

namespace {

using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
namespace Result = Interface::MIRTMod::OperationReturn;

// One settable switch, in the order the arguments are tested and the tree
// is built. `inverted`: "_ENABLE" stores false.
struct Switch {
    char const* argument;
    std::atomic<bool>& value;
    bool defaultIsEnable;
    bool inverted;
};

Switch const switches[] = {
    {"ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL", Mask::m_EnableExperimental, false, false},
    {"ATTR_NAME_CAPABILITY_MASK_ZMT", Mask::m_EnableZMTMasking, false, false},
    {"ATTR_NAME_CAPABILITY_MASK_GENERIC_CONTROLLER", Mask::m_EnableGenericControllerSupport, false, false},
    {"ATTR_NAME_CAPABILITY_MASK_OFFLINE", Mask::m_EnableOfflineSupport, false, false},
    {"ATTR_NAME_CAPABILITY_MASK_ACOUSTIC_DEBUG", Mask::m_EnableAcousticDebug, false, false},
    {"ATTR_NAME_CAPABILITY_MASK_TVK_SCRIPTING", Mask::m_EnableTVKScripting, false, false},
    {"ATTR_NAME_CAPABILITY_MASK_TVK_SCRIPTING_SPLITJOIN", Mask::m_EnableTVKScriptingSplitJoin, false, false},
    {"ATTR_NAME_CAPABILITY_MASK_ANY_SEP_FLASH", Mask::m_EnableAnySEPFlash, false, false},
    {"ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO", Mask::m_PDriveControllerInfo, false, false},
    {"ATTR_NAME_CAPABILITY_MASK_ENCRYPTION_SUPPORT", Mask::m_EncryptionSupport, true, false},
    {"ATTR_NAME_CAPABILITY_MASK_VELA_CACHE_SUPPORT", Mask::m_VelaCacheSupport, true, false},
    {"ATTR_NAME_CAPABILITY_MASK_VELA_PATH_SUPPORT", Mask::m_VelaPathSupport, true, false},
    {"ATTR_NAME_CAPABILITY_MASK_SANITIZE_SUPPORT", Mask::m_SanitizeSupport, true, false},
    {"ATTR_NAME_CAPABILITY_MASK_DIRECT_ACCESS_SANITIZE_SUPPORT", Mask::m_DirectAccessSanitizeSupport, true, false},
    {"ATTR_NAME_CAPABILITY_MASK_DEVELOPMENT_MOCK_INTERFACE_SUPPORT", Mask::m_DevelopmentMockInterfaceSupport, false,
     false},
    {"ATTR_NAME_CAPABILITY_MASK_SSD_VELA_PATH_DEFAULT", Mask::m_disableSSDVelaPathDefault, true, true},
};

// "ATTR_NAME_X" -> "ATTR_VALUE_X" + suffix.
std::string valueText(char const* argument, char const* suffix)
{
    std::string const name(argument);
    return "ATTR_VALUE_" + name.substr(10) + suffix;
}

Switch const* findSwitch(std::string const& argument)
{
    for (Switch const& entry : switches) {
        if (argument == entry.argument) {
            return &entry;
        }
    }
    return nullptr;
}

class WriteSetCapabilityMaskFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device>) const override { return Core::FilterReturn(); }
};

} // namespace

WriteSetCapabilityMask::WriteSetCapabilityMask() : Core::DeviceOperation(TYPE_MODIFIER_DEFAULT) {}

Core::OperationReturn WriteSetCapabilityMask::visit(Schema::ModRoot&)
{
    Core::OperationReturn result;
    for (auto it = beginArgument(); it != endArgument(); ++it) {
        Switch const* entry = it->first == ACTION_VALUE ? findSwitch(it->second.first) : nullptr;
        if (entry == nullptr) {
            DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "", result);
            return result;
        }
        std::string const value = it->second.second.value.toString();
        if (value == valueText(entry->argument, "_ENABLE")) {
            entry->value = !entry->inverted;
        } else if (value == valueText(entry->argument, "_DISABLE")) {
            entry->value = entry->inverted;
        }
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetCapabilityMask::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    for (Switch const& entry : switches) {
        auto argument = ConfigurationCapability::addArgument(*root, entry.argument);
        bool const enabled = entry.value.load() != entry.inverted;
        ConfigurationCapability::addValue(*argument, valueText(entry.argument, "_ENABLE"), entry.defaultIsEnable,
                                          enabled);
        ConfigurationCapability::addValue(*argument, valueText(entry.argument, "_DISABLE"), !entry.defaultIsEnable,
                                          !enabled);
    }
    return root;
}

std::string WriteSetCapabilityMask::nameImpl() const
{
    return Interface::StorageMod::ModRoot::OPERATION_WRITE_SET_CAPABILITY_MASK;
}

int WriteSetCapabilityMask::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> WriteSetCapabilityMask::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetCapabilityMaskFilter());
}

} // namespace Operations
