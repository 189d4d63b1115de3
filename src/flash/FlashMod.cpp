#include "flash/FlashMod.h"

#include <atomic>
#include <cstdint>

#include "command/SCSIStatus.h"
#include "core/NamedText.h"

namespace Interface::FlashMod {

namespace OperationReturn {
DRAVIX_NAMED_TEXT(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)
} // namespace OperationReturn

bool FlashModInitFunction()
{
    static std::atomic<bool> sModuleInitialized{false};
    if (sModuleInitialized.exchange(true)) {
        return false;
    }
    SCSIStatus::AddStatusDescription(std::uint16_t(0x00FF), std::uint8_t(0x02), std::uint8_t(0x05),
                                     std::uint8_t(0x2C), SCSIStatus::ANY_BYTE,
                                     OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
    return true;
}

void InitializeModule()
{
    if (!FlashModInitFunction()) {
        return;
    }
    // The flash operations are declared here once they are built.
}

void InitializeModule2()
{
    if (!FlashModInitFunction()) {
        return;
    }
    // The controller firmware flash is declared here once it is built.
}

} // namespace Interface::FlashMod
