#pragma once

#include <cstdint>
#include <string>

#include "common/containers/Map.h"
#include "core/operations/OperationReturn.h"

// How the backplane processors (SEP) of one product are flashed. The record
// of a product is looked up by its flash product id
// (Operations::WriteFlashSEPFirmware::getFlashProductID).
struct FlashProductInfo {
    // 7: WRITE BUFFER mode 07h in chunks; 0x0E: mode 0Eh in chunks of
    // chunkSize; 0xEF: a mode 0Eh download, then a mode 0Fh activation that
    // resets the SEP. Any other value: the SEP is not flashed.
    std::uint8_t flashMode = 0;
    // Bytes per WRITE BUFFER of a mode 0x0E flash.
    std::uint32_t chunkSize = 0;
    // Milliseconds to wait after resetting the SEPs before looking for them.
    std::uint32_t resetWaitMs = 0;
    // 1: a reset may still follow a flash that failed with the flash error.
    std::uint8_t resetAfterError = 0;
    // Above 1: the SEPs of the product are sorted before they are flashed.
    std::uint8_t ordering = 0;

    bool operator==(FlashProductInfo const&) const = default;
};

inline constexpr std::uint8_t FLASH_MODE_OFFSETS_SAVE_AND_ACTIVATE = 0x07;
inline constexpr std::uint8_t FLASH_MODE_OFFSETS_SAVE_AND_DEFER = 0x0E;
inline constexpr std::uint8_t FLASH_MODE_DEFER_THEN_ACTIVATE = 0xEF;

// Fills the product table and the minimum-revision table, once per process
// (safe to call from several threads); later calls do nothing.
void initializeProductInfoMap();

// The product table: flash product id -> record. 33 products and the
// generic product PRODUCT_ID_GENERIC_SEP. Filled on first use; constant
// afterwards.
Common::map<std::string, FlashProductInfo> const& FlashProductInfoTable();

// The lowest SEP firmware revision that may be flashed, per flash product id
// of the product table (none for the generic product); 0: no minimum.
Common::map<std::string, float> const& FirmwareVersionTable();

// The flash product ids whose mode 0xEF images are raw bytes; the images of
// every other product are S-record text.
bool isRawImageProduct(std::string const& flashProductId);

// Whether a reset may follow a flash of a product with this record that
// ended with `result`: never unless the flash mode is 0xEF; always after a
// success; after a failure only when resetAfterError is set and the status
// is ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR, or, for a result carrying
// ATTR_NAME_OPERATION_RETURN_LIST, every listed status is (an empty list,
// or a value that is no list of results, allows it). Changes nothing.
bool canPerformReset(FlashProductInfo& info, Core::OperationReturn result);
