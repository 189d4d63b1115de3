/*
 * Translates the two questions a re-enumeration asks, whether a discovery may run and whether a
 * device's children may be visited, into calls of up to three plain function pointers. Each call
 * gets the device, the same untyped context and the identifier list, which is the signature of
 * CReportGenerator's static progress callbacks. A null pointer switches its event off. The
 * callbacks return nothing, so they cannot influence the answers given here.
 */
#include "sdl/generator/ReportTopLevelControllerPredicate.h"

#include <utility>

#include "core/MIRTModVocabulary.h"
#include "sdl/generator/ReportGenerator.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace TVKSDL_PRIVATE {

namespace {

namespace MIRT = Interface::MIRTMod;
namespace SM = Interface::StorageMod;

} // namespace

ReportTopLevelControllerPredicate::ReportTopLevelControllerPredicate(Callback discover, Callback topLevel,
                                                                     Callback device, void* context,
                                                                     std::string identifiers)
    : m_discover(discover), m_topLevel(topLevel), m_device(device), m_context(context),
      m_identifiers(std::move(identifiers))
{
}

bool ReportTopLevelControllerPredicate::canPerformDiscoverFor(Common::shared_ptr<Core::Device> device,
                                                              std::string const& operationName) const
{
    if (device) {
        std::string const type = device->getValueFor(MIRT::Device::ATTR_NAME_TYPE);
        // An array controller raises the event for its enclosure discovery alone, so its other
        // discoveries pass silently, while a host bus adapter raises it for every operation name
        // asked about.
        bool const event = (type == SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER &&
                            operationName == SM::ArrayController::OPERATION_DISCOVER_STORAGE_ENCLOSURES) ||
                           type == SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
        if (event && m_discover != nullptr &&
            (m_identifiers.empty() ||
             identifierListHas(m_identifiers, device->getValueFor(MIRT::Device::ATTR_NAME_UNIQUE_ID)))) {
            m_discover(device, m_context, m_identifiers);
        }
    }
    // The answer rests on the operation name alone: an unlisted or even an empty device gets the
    // same one.
    return operationName != SM::LogicalDrive::OPERATION_DISCOVER_MIRROR_GROUPS &&
           operationName != SM::LogicalDrive::OPERATION_DISCOVER_PARITY_GROUPS &&
           operationName != SM::PhysicalDrive::OPERATION_DISCOVER_PHYS;
}

bool ReportTopLevelControllerPredicate::canReenumerateChildrenFor(Common::shared_ptr<Core::Device> device,
                                                                  bool walking) const
{
    if (!device) {
        return true;
    }
    if (walking && m_device != nullptr) {
        m_device(device, m_context, m_identifiers);
    }
    Common::shared_ptr<Core::Device> const parent = device->pParent();
    // Unlike the device callback, this one does not depend on `walking`, and the identifier list
    // is passed on without being tested. The parent is checked first because a device may have
    // none.
    if (m_topLevel != nullptr &&
        device->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
        parent && parent->hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, MIRT::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT)) {
        m_topLevel(device, m_context, m_identifiers);
    }
    return true;
}

bool ReportTopLevelControllerPredicate::deferWriteOperationRegistration() const
{
    return true;
}

} // namespace TVKSDL_PRIVATE
