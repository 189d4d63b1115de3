#pragma once

// Where the controller information read's cache, backup-power and
// drive-count publishers go until they are written: each of those members
// of Operations::ReadArrayControllerInfo forwards to the installed
// ControllerFeaturePublishers, whose default publishes nothing.
// Tests install their own to record the calls and publish what a case
// needs. Install only while no controller information read runs.

#include <memory>

#include "command/ControllerStructures.h"
#include "common/CopyPtr.h"
#include "core/Device.h"
#include "storage/ArrayController.h"

namespace Operations {

class ControllerFeaturePublishers {
public:
    virtual ~ControllerFeaturePublishers() = default;

    virtual void publishDriveTypeCounts(Schema::ArrayController&) {}
    // Called once the feature publishing is over, in the visit's top-down
    // pass; the default does nothing. A test seam only: unit benches publish
    // attributes here that their simulated controllers do not describe yet.
    virtual void afterFeaturePages(Schema::ArrayController&) {}
    virtual void publishAcceleratorInfo(Schema::ArrayController&, Common::copy_ptr<_CACHE_CONFIG_STATUS> const&,
                                        Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                        Common::copy_ptr<_SUBSYSTEM_PARAMETERS> const&,
                                        Common::copy_ptr<_SENSE_FEATURE> const&, bool)
    {
    }
    virtual void publishGreenBackupInfo(Core::Device&, Common::copy_ptr<_CACHE_CONFIG_STATUS> const&) {}

    // The publishers in use; null restores the default.
    static void install(std::shared_ptr<ControllerFeaturePublishers> publishers);
    static ControllerFeaturePublishers& current();
};

} // namespace Operations
