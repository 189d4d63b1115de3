#include "storage/discovery/host/DiscoverServer.h"

#include "core/tree/ModRoot.h"
#include "storage/devices/Server.h"
#include "storage/discovery/host/ServerSMBIOSInfoPublisher.h"
#include "storage/vocabulary/ServerVocabulary.h"

namespace Operations {

std::string DiscoverServer::nameImpl() const
{
    return Interface::StorageMod::Server::OPERATION_DISCOVER_SERVER;
}

Common::shared_ptr<Core::Filter> DiscoverServer::pFilterImpl() const
{
    class DiscoverServerFilter : public Core::Filter {
    public:
        Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device>) const override { return Core::FilterReturn(); }
    };
    return Common::shared_ptr<Core::Filter>(new DiscoverServerFilter());
}

Core::OperationReturn DiscoverServer::visit(Schema::ModRoot& root)
{
    ServerSMBIOSInfoPublisher publisher;
    publisher.Update(new Schema::Server(), root);
    return Core::OperationReturn();
}

} // namespace Operations
