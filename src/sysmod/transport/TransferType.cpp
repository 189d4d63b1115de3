#include "sysmod/transport/CommandRequests.h"

namespace Interface {
namespace SysMod {
namespace Command {

const char* TransferTypeName(EnTransferType transferType)
{
    switch (transferType) {
    case TRANSFER_TYPE_IN:
        return "In";
    case TRANSFER_TYPE_OUT:
        return "Out";
    case TRANSFER_TYPE_IN_OUT:
        return "InOut";
    case TRANSFER_TYPE_NONE:
        return "None";
    }
    return "";
}

}  // namespace Command
}  // namespace SysMod
}  // namespace Interface
