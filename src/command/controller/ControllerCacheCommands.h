#pragma once

#include <cstdint>

#include "command/controller/SenseControllerCommand.h"
#include "command/controller/SetControllerCommand.h"

// Reads of one logical-unit cache page (opcode C1h, 512 bytes): CDB byte 1 is
// 1, CDB bytes 2 and 3 the page selector, bytes 4 and 5 the cache logical
// unit number.
class SenseControllerCacheConfigStatusBase : public SenseControllerCommand<SenseSSDCacheLUNTrait> {
public:
    ~SenseControllerCacheConfigStatusBase() override = default;

protected:
    // The address is the command's key from the start, before any send.
    SenseControllerCacheConfigStatusBase(std::uint16_t cacheLogicalUnit, std::uint32_t pageSelector)
        : SenseControllerCommand((pageSelector << 16) | cacheLogicalUnit),
          m_cacheLogicalUnit(cacheLogicalUnit),
          m_pageSelector(pageSelector)
    {
        m_request.driveIndex = 0x01;
    }

    std::uint16_t m_cacheLogicalUnit;
    std::uint32_t m_pageSelector;
};

// Page 0: the settings of a logical-unit cache.
class SenseControllerCacheConfigSettings : public SenseControllerCacheConfigStatusBase {
public:
    explicit SenseControllerCacheConfigSettings(std::uint16_t cacheLogicalUnit)
        : SenseControllerCacheConfigStatusBase(cacheLogicalUnit, 0)
    {
    }
};

// Page 1: the statistics of a logical-unit cache.
class SenseControllerCacheConfigStatistics : public SenseControllerCacheConfigStatusBase {
public:
    explicit SenseControllerCacheConfigStatistics(std::uint16_t cacheLogicalUnit)
        : SenseControllerCacheConfigStatusBase(cacheLogicalUnit, 1)
    {
    }
};

// Page 3: the cache memory information (logical unit 0).
class SenseControllerCacheRamInfo : public SenseControllerCacheConfigStatusBase {
public:
    SenseControllerCacheRamInfo() : SenseControllerCacheConfigStatusBase(0, 3) {}
};

// Writes of one logical-unit cache page (opcode C0h, 512 bytes), addressed as
// the reads are.
class SetSSDCacheConfigBase : public SetControllerCommand<SetSSDCacheLUNTrait> {
public:
    ~SetSSDCacheConfigBase() override = default;

protected:
    SetSSDCacheConfigBase(std::uint32_t pageSelector, std::uint16_t cacheLogicalUnit, Buffer const& payload)
        : SetControllerCommand(payload, (pageSelector << 16) | cacheLogicalUnit),
          m_pageSelector(pageSelector),
          m_cacheLogicalUnit(cacheLogicalUnit)
    {
        m_request.driveIndex = 0x01;
    }

    std::uint32_t m_pageSelector;
    std::uint16_t m_cacheLogicalUnit;
};

// Removes a logical-unit cache: the page selector (2 or 3) and the cache
// logical unit number come from the caller; the payload is 512 zero bytes.
class SetSSDCacheDestroy : public SetSSDCacheConfigBase {
public:
    SetSSDCacheDestroy(std::uint32_t pageSelector, std::uint16_t cacheLogicalUnit)
        : SetSSDCacheConfigBase(pageSelector, cacheLogicalUnit, Buffer())
    {
    }
};
