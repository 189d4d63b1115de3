#include "storage/discovery/host/DiscoverSlot.h"

#include <optional>

#include "storage/devices/Slot.h"
#include "storage/discovery/host/ServerSMBIOSInfoPublisher.h"
#include "storage/vocabulary/SlotVocabulary.h"

namespace Operations {

namespace {

namespace SL = Interface::StorageMod::Slot;

template <class Number>
void publishNumber(Core::AttributeSubscriber& slot, char const* name, std::optional<Number> number)
{
    if (number) {
        publishNonEmpty(slot, name, Core::AttributeValue(std::to_string(*number)));
    }
}

} // namespace

std::string DiscoverSlot::nameImpl() const
{
    return SL::OPERATION_DISCOVER_SLOTS;
}

Core::OperationReturn DiscoverSlot::visit(Schema::Server& server)
{
    using SlotPublisher = ServerSMBIOSInfoPublisher;
    SlotPublisher publisher;
    unsigned long long cursor = 0;
    while (unsigned char const* structure = publisher.FindTableEntry(9, cursor)) {
        std::string const designation = publisher.StructureString(structure, 0x04);
        auto* slot = new Schema::Slot(designation);
        publishNonEmpty(*slot, SL::ATTR_NAME_SLOT_DESIGNATION, Core::AttributeValue(designation));
        if (std::optional<std::uint8_t> const usage = SlotPublisher::StructureByte(structure, 0x07)) {
            publishNonEmpty(*slot, SL::ATTR_NAME_SLOT_IN_USE,
                            Core::AttributeValue(*usage == 4 ? SL::ATTR_VALUE_SLOT_IN_USE_TRUE
                                                             : SL::ATTR_VALUE_SLOT_IN_USE_FALSE));
        }
        publishNumber(*slot, SL::ATTR_NAME_SLOT_TYPE, SlotPublisher::StructureByte(structure, 0x05));
        publishNumber(*slot, SL::ATTR_NAME_SLOT_ID, SlotPublisher::StructureWord(structure, 0x09));
        publishNumber(*slot, SL::ATTR_NAME_SLOT_BUS, SlotPublisher::StructureByte(structure, 0x0F));
        publishNumber(*slot, SL::ATTR_NAME_SLOT_DEVICE_FUNCTION, SlotPublisher::StructureByte(structure, 0x10));
        publishNumber(*slot, SL::ATTR_NAME_SLOT_SEGMENT_NUMBER, SlotPublisher::StructureWord(structure, 0x0D));
        handOverChild(server, slot);
    }
    return Core::OperationReturn();
}

} // namespace Operations
