// The controller information read's test seam, installed by unit benches.

#include "storage/controller/features/ControllerFeaturePublishers.h"

#include <utility>

namespace Operations {

namespace {

std::shared_ptr<ControllerFeaturePublishers>& installed()
{
    // Created on the first call, so either function below can be used first and finds a default in
    // place.
    static std::shared_ptr<ControllerFeaturePublishers> publishers = std::make_shared<ControllerFeaturePublishers>();
    return publishers;
}

} // namespace

void ControllerFeaturePublishers::install(std::shared_ptr<ControllerFeaturePublishers> publishers)
{
    // Null is replaced here, so current() can dereference unchecked. References obtained earlier
    // from current() do not keep the replaced object alive.
    installed() = publishers ? std::move(publishers) : std::make_shared<ControllerFeaturePublishers>();
}

ControllerFeaturePublishers& ControllerFeaturePublishers::current()
{
    return *installed();
}

} // namespace Operations
