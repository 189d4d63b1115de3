/*
 * Holds the frame the device dumps share: the operation's name, type and filter, and the start of
 * a dump tree. StartDump puts a fresh root into the result and answers that same root, so a visit
 * can append sections to it; rootDump stops at the root. The filter works apart from the dumps and
 * looks up the device tree for an array controller before it asks FilterOFAStatus.
 */
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

#include <iterator>
#include <mutex>

#include "command/structures/TypeProxyFactory.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "core/tree/DeviceFinder.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpAssociations.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;

// Refused exactly when FilterOFAStatus refuses for a device that has an array
// controller at or above it.
class ReadDeviceDiagnosticInfoFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        if (!device) {
            return Core::FilterReturn();
        }
        Core::DeviceFinder finder(device);
        finder.AddAttribute(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE,
                                            Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
        // Only whether a controller is found matters; the check below is applied to the starting
        // device, not to the controller.
        if (!finder.find(Core::DeviceFinder::UP)) {
            return Core::FilterReturn();
        }
        return FilterOFAStatus(0).applyImpl(device);
    }
};

} // namespace

// The board ids are copied into the object, so replacing them there leaves the static table as it
// was.
ReadDeviceDiagnosticInfo::ReadDeviceDiagnosticInfo()
    : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST),
      m_halvikNvramBoardIds(std::begin(s_HalvikNvramBoardIds), std::end(s_HalvikNvramBoardIds))
{
    static std::once_flag proxiesRegistered;
    // A construction that overlaps the first one waits here, so no object is complete before the
    // proxies are registered.
    std::call_once(proxiesRegistered, [] { TypeProxyFactory::RegisterStandardProxies(); });
}

std::string ReadDeviceDiagnosticInfo::nameImpl() const
{
    return Interface::DiagnosticMod::ArrayController::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO;
}

int ReadDeviceDiagnosticInfo::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> ReadDeviceDiagnosticInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadDeviceDiagnosticInfoFilter());
}

ReadDeviceDiagnosticInfo::NodePtr ReadDeviceDiagnosticInfo::StartDump(Core::Device& device,
                                                                      Core::OperationReturn& result)
{
    DumpTree::AttributeMap attributes;
    attributes[Tree::ATTR_NAME_TYPE] = Core::AttributeValue(device.getValueFor(MIRT::Device::ATTR_NAME_TYPE));
    attributes[Tree::ATTR_NAME_ASSOCIATION] = Core::AttributeValue(uniqueIDAssociation(device));
    NodePtr const root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, std::move(attributes));
    // Has to hand over a handle to the node: a copy taken here would hold the type and association
    // but none of the sections appended later.
    result.Receive(Core::Attribute(Tree::ATTR_NAME_DIAGNOSTIC_DATA, Core::AttributeValue(root)));
    return root;
}

Core::OperationReturn ReadDeviceDiagnosticInfo::rootDump(Core::Device& device)
{
    Core::OperationReturn result;
    // The returned root can be dropped, because result holds its own handle.
    StartDump(device, result);
    return result;
}

} // namespace Operations
