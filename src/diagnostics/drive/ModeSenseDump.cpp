// Every current mode page of a drive as the hand-built structure
// "MODE_SENSE_10": the header with its block descriptors, then one instance
// per page (page number and raw bytes), nothing decoded.

#include <cstdint>
#include <string>

#include "command/scsi/ModeSense.h"
#include "command/structures/TypeProxy.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"

namespace Operations {

namespace {

using namespace DumpAnnotation;

std::string byteList(std::string const& bytes)
{
    return toNumberTypeProxyWithSize<std::uint8_t>(reinterpret_cast<std::uint8_t const*>(bytes.data()),
                                                   bytes.size());
}

}  // namespace

void ReadDeviceDiagnosticInfo::GetModeSense(SCSIDevice& device, NodePtr const& parent)
{
    ModeSense10 command;
    // A good answer without pages is shown as what it is: a header and no
    // page, not a failure of zeros.
    if (!command(device) && !command.HoldsNoPage()) {
        CommandError(command, "MODE_SENSE_10", parent);
        return;
    }
    NodePtr const section = addStructure(parent, "MODE_SENSE_10");
    addHandMember(section, "BYTE []", Core::AttributeValue(std::uint8_t{0}), "bHeader", byteList(command.header()));
    NodePtr const pages = addHandArray(section, "MODE_SENSE_PAGE []", "ModePage");
    for (auto const& [number, bytes] : command) {
        NodePtr const instance = addHandInstance(pages);
        addHandMember(instance, "BYTE", Core::AttributeValue(std::uint8_t{1}), "bPageNumber",
                      toNumberTypeProxy<std::uint8_t>(number));
        addHandMember(instance, "BYTE []", Core::AttributeValue(std::uint8_t{0}), "bPageData", byteList(bytes));
    }
}

}  // namespace Operations
