#pragma once

#include <cstdint>
#include <string>

#include "command/controller/BMICForwardDevice.h"
#include "command/structures/LogicalDriveMap.h"
#include "command/structures/PhysicalDriveMap.h"
#include "common/containers/CloneableInherit.h"
#include "common/containers/List.h"
#include "common/containers/SharedPtr.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/DeviceComposite.h"
#include "storage/devices/Visitor.h"

namespace Schema {

class Array;
using VisitorArray = Visitor<Array>;

// One RAID array of an array controller: the physical drives over which a
// group of logical drives is laid out. A child of the controller and the
// parent of its logical drives; identity "<storage system's identity>,A:<n>".
// Controller commands addressed to it go to the controller.
// It keeps its own copies of the drive bitmaps discovery built and the
// details of its logical drives. The class also carries the controller's
// drive-type mixing decoder, the cache ratio reset and the SSD caching
// limits (static members).
class Array : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Array>,
              public BMICForwardDevice,
              public DeviceOperationRegistry<Array> {
public:
    using DevicePtr = Common::shared_ptr<Core::Device>;

    // The spare rebuild mode.
    enum ArraySpareType : std::uint32_t { SPARE_TYPE_DEDICATED = 0, SPARE_TYPE_ROAMING = 1 };

    // One logical drive of the array as discovery found it: the operating
    // system's device record (empty when the system shows none) and its
    // number.
    struct LogicalDriveDetails {
        std::string deviceInfo{};
        unsigned short logicalDriveNumber = 0;
    };

    // An SSD caching algorithm number as the controller reports it (1 to 4).
    using CachingAlgorithm = unsigned char;

    // One SSD caching algorithm's bookkeeping figures (all 0 until read).
    struct CachingInfo {
        std::uint16_t fixedHeaderSize = 0;
        std::uint8_t bytesPerCacheLine = 0;
        std::uint8_t dataVolumesPerCacheVolume = 0;
        std::uint8_t maxDataVolumeBits = 0;
        std::uint8_t maxCacheVolumeBits = 0;
    };

    // Copies the details and the bitmaps; publishes ATTR_NAME_TYPE,
    // ATTR_NAME_ARRAY_NUMBER ("%u") and, for a dedicated or roaming spare
    // type, ATTR_NAME_SPARE_REBUILD_MODE. Not marked deleted.
    Array(unsigned short const& number, LogicalDriveMap const& logicalDrives, PhysicalDriveMap const& dataDrives,
          PhysicalDriveMap const& transientDataDrives, PhysicalDriveMap const& spareDrives,
          PhysicalDriveMap const& activeSpares, PhysicalDriveMap const& failedDrives,
          Common::list<LogicalDriveDetails> const& details, ArraySpareType spareType, bool acceleratedIOMode);
    Array(Array const& other) = default;
    ~Array() override = default;

    unsigned short arrayNumber() const { return m_number; }
    Common::list<LogicalDriveDetails> const& logicalDriveDetails() const { return m_details; }
    LogicalDriveMap const& logicalDriveMap() const { return m_logicalDrives; }
    PhysicalDriveMap const& dataDriveList() const { return m_dataDrives; }
    PhysicalDriveMap const& transientDataDriveList() const { return m_transientDataDrives; }
    PhysicalDriveMap const& spareDriveList() const { return m_spareDrives; }
    PhysicalDriveMap const& activeSpareList() const { return m_activeSpares; }
    PhysicalDriveMap const& failedDriveList() const { return m_failedDrives; }

    // Set or clear bit n of the logical drive map; nothing outside the map.
    void AddLogicalDriveNumber(unsigned short n);
    void RemoveLogicalDriveNumber(unsigned short n);

    bool isDeleted() const { return m_deleted; }
    void isDeleted(bool isDeleted) { m_deleted = isDeleted; }

    // The setter leaves ATTR_NAME_SPARE_REBUILD_MODE as it is.
    ArraySpareType spareType() const { return m_spareType; }
    void SpareTypeIs(ArraySpareType spareType) { m_spareType = spareType; }

    bool isAcceleratedIOMode() const { return m_acceleratedIOMode; }
    void isAcceleratedIOMode(bool accelerated) { m_acceleratedIOMode = accelerated; }

    void SpareDriveListIs(PhysicalDriveMap const& spareDrives) { m_spareDrives = spareDrives; }

    // The attribute value text of the controller's drive-type mixing code;
    // NOT_ALLOWED for codes outside the table.
    static std::string driveTypeMixing(unsigned char const& code);

    // Resets the controller's read/write cache split to its default shares
    // (10/90 when the controller reports none), the write share capped at
    // what the controller above the array allows: reads the cache
    // configuration through the array, then writes it back with the new
    // sizes. Sends nothing when `result` already reports a failure; a failed
    // command leaves its status and details in `result`.
    static void ResetCachePctsToDefault(Array& array, Core::OperationReturn& result);

    // SSD caching limits. The table of algorithm records and the cache memory
    // figures are process-wide; every request fills them from the controller
    // it is about.

    // Fills the table and figures from the array controller at or above the
    // device; without one nothing changes.
    static void UpdateCachingInfo(DevicePtr device);
    // Rebuilds the supported-algorithm list: 2 for caching version "2", else 1.
    static void UpdateAlgorithmList(DevicePtr controller);
    // How many cache lines the available memory holds after the algorithm's
    // fixed header, from the table as it stands; 0 when the header fills the
    // memory or the line size is 0.
    static unsigned int VavEdozaLinesByAlgorithm(CachingAlgorithm algorithm);
    // The largest cacheable data volume in 512-byte blocks for a cache line
    // of `cacheLineSizeKB` (64, 128 or 256; any other size gives 0), from the
    // table as it stands: blocks per line shifted by the maximum data volume
    // bits, the largest 64-bit count when that does not fit, and for 64 bits
    // or more the line's blocks times 2^56 - 1. The device is not used.
    static std::uint64_t MaxDataVolumePossibleBlocks(DevicePtr device, CachingAlgorithm algorithm,
                                                     std::uint64_t cacheLineSizeKB);
    // The same for the controller at or above the device, with its own
    // figures and its largest supported cache line; 0 without a controller.
    static std::uint64_t MaxDataVolumePossibleIn512BlocksByAlgo(DevicePtr device, CachingAlgorithm algorithm);

    // The table's current state (for reports and tests).
    static CachingInfo cachingInfo(CachingAlgorithm algorithm);
    static std::uint32_t cachingMemoryAvailable() { return m_cachingMemoryAvailable; }
    static std::uint32_t cachingMemoryUsed() { return m_cachingMemoryUsed; }
    static bool cachingDataInit() { return m_cachingDataInit; }
    static Common::list<CachingAlgorithm> const& supportedAlgorithms() { return m_supportedAlgorithms; }

    // "<storage system's identity>,A:<array number>".
    std::string toStringImpl() const override;

    // Whether a rediscovered array is this one: another Array that keeps
    // exactly the same data drives, or the same logical drives and at least
    // one of the data drives. Maps are compared over the drives both
    // describe; two arrays without a common data drive are never equal.
    bool operator==(Core::Device const& other) const override;

    // Takes over the number, bitmaps, spare type, details and accelerated
    // flag of a rediscovered Array and clears the deleted mark; anything else
    // changes nothing. Attributes are merged by the core.
    void UpdateWith(DevicePtr device) override;

    Core::OperationReturn performImpl(Core::VisitorDevice& visitor) override;

private:
    static constexpr int CACHING_RECORDS = 4;

    Common::list<LogicalDriveDetails> m_details;
    unsigned short m_number = 0;
    LogicalDriveMap m_logicalDrives;
    PhysicalDriveMap m_dataDrives;
    PhysicalDriveMap m_transientDataDrives;
    PhysicalDriveMap m_spareDrives;
    PhysicalDriveMap m_activeSpares;
    PhysicalDriveMap m_failedDrives;
    ArraySpareType m_spareType = SPARE_TYPE_DEDICATED;
    bool m_acceleratedIOMode = false;
    bool m_deleted = false;

    // Defined in ArraySSDCaching.cpp: a record's default member values are
    // not usable inside this class's own definition.
    static CachingInfo m_cachingInfo[CACHING_RECORDS];
    static inline std::uint32_t m_cachingMemoryAvailable = 0;
    static inline std::uint32_t m_cachingMemoryUsed = 0;
    static inline bool m_cachingDataInit = false;
    static inline Common::list<CachingAlgorithm> m_supportedAlgorithms;
};

} // namespace Schema
