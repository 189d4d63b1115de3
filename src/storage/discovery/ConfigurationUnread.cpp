/*
 * Answers from the controller's recorded finding failures alone and sends no command, so the
 * answer is only as fresh as those records. The device overload finds the array controller first,
 * then asks the other.
 */
#include "storage/discovery/ConfigurationUnread.h"

#include <algorithm>
#include <string>
#include <vector>

#include "storage/devices/DeviceFinders.h"
#include "storage/devices/FindingFailures.h"
#include "storage/devices/controllers/ArrayController.h"

namespace LogicalDriveScan {

bool configurationUnread(Schema::ArrayController const& controller)
{
    std::vector<Storage::FindingFailures::Entry> const entries = controller.findingFailures().entries();
    return std::any_of(entries.begin(), entries.end(), [](Storage::FindingFailures::Entry const& entry) {
        return entry.structure == CONFIGURATION_STRUCTURE;
    });
}

bool configurationUnread(Common::shared_ptr<Core::Device> const& device)
{
    Common::shared_ptr<Core::Device> const found = arrayControllerFinder(device);
    // The cast gives null both for an empty finder result and for a device of another type, so
    // both end as false.
    auto const* controller = dynamic_cast<Schema::ArrayController const*>(found.get());
    return controller != nullptr && configurationUnread(*controller);
}

} // namespace LogicalDriveScan
