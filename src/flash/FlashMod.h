#pragma once

// Start-up of the flash module.

namespace Interface::FlashMod {

// The once-only part of the start-up, shared by both entry points: true on
// its first call in the process, when it adds the flash-error status
// description (command status 00FFh exactly, CHECK CONDITION, ILLEGAL
// REQUEST, ASC 2Ch, any ASCQ give ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
// false on every later call.
bool FlashModInitFunction();

// Start the flash module: each returns at once unless FlashModInitFunction
// answers true, so only the first of the two to be called does anything.
// InitializeModule declares every flash operation built, InitializeModule2
// only the controller firmware flash. None is attached to its device type:
// a caller attaches one by name (Core::Device::RegisterOperation). Call on
// the main thread during start-up.
void InitializeModule();
void InitializeModule2();

} // namespace Interface::FlashMod
