#pragma once

// Where the controller information read's feature-page and encryption
// publishers go until they are written: each of those members of
// Operations::ReadArrayControllerInfo forwards to the installed
// ControllerFeaturePublishers, whose default publishes nothing. Tests install
// their own to record the calls and publish what a case needs. Install only while no controller information read runs.

#include <memory>

#include "command/ControllerStructures.h"
#include "common/CopyPtr.h"
#include "core/Device.h"
#include "storage/ArrayController.h"

namespace Operations {

class ControllerFeaturePublishers {
public:
    virtual ~ControllerFeaturePublishers() = default;

    // One of the feature-page publishers not written yet (`publisher` is its
    // member's name), called in its place in the dispatcher's order.
    virtual void publishPendingFeaturePage(char const* /*publisher*/, Schema::ArrayController&,
                                           Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                           Common::copy_ptr<_SENSE_FEATURE> const&, bool)
    {
    }
    virtual void publishEncryptionInfo(Schema::ArrayController&, Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                       Common::copy_ptr<_SENSE_FEATURE> const&, bool)
    {
    }

    // The publishers in use; null restores the default.
    static void install(std::shared_ptr<ControllerFeaturePublishers> publishers);
    static ControllerFeaturePublishers& current();
};

} // namespace Operations
