#pragma once

// A test seam of the controller information read: the installed
// ControllerFeaturePublishers is called once the feature publishing is over,
// and its default does nothing. Unit benches install their own to publish
// attributes their simulated controllers do not describe yet. Install only
// while no controller information read runs.

#include <memory>

#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

class ControllerFeaturePublishers {
public:
    virtual ~ControllerFeaturePublishers() = default;

    // Called once the feature publishing is over, in the visit's top-down
    // pass; the default does nothing.
    virtual void afterFeaturePages(Schema::ArrayController&) {}

    // The publishers in use; null restores the default.
    static void install(std::shared_ptr<ControllerFeaturePublishers> publishers);
    static ControllerFeaturePublishers& current();
};

} // namespace Operations
