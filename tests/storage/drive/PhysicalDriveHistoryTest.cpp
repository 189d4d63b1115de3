// The drive information read's closing steps: failure history, rotation,
// queuing, temperatures, the creating controller, suitability for RAID,
// boot target, self-encrypting drive state and unsupported reasons. Each
// case compares every attribute that differs from a healthy disk's visit.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DriveInfoBench.h"
#include "RISRecordImage.h"
#include "sim/targets/ImageDisk.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace PhysicalDriveHistoryTest {

namespace {

using namespace StorageTest;
using namespace StorageTest::DriveInfo;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

// The vendor without a maximum temperature, followed by a blank: not that vendor.
std::string const VENDOR_WITH_A_TRAILING_BLANK = std::string(Operations::VENDOR_WITHOUT_MAXIMUM_TEMPERATURE) + " ";

// The texts of a list attribute's elements, in order.
std::vector<std::string> listOf(Core::Device const& device, std::string const& name)
{
    // Stays empty both when the device lacks the attribute and when its list has no elements; a
    // caller that must tell these apart has to ask hasAttribute as well.
    std::vector<std::string> texts;
    for (auto entry = device.beginAttribute(); entry != device.endAttribute(); ++entry) {
        if (entry->first == name) {
            for (Core::AttributeValue const& element : entry->second.getAs<Common::list<Core::AttributeValue>>()) {
                texts.push_back(element.value.toString());
            }
        }
    }
    return texts;
}

TEST(PhysicalDriveHistory, RotationQueuingAndTemperatures)
{
    // What device type 1 alone changes against the healthy SAS disk. Rows that switch to SATA
    // start from this set and add their own difference; an entry added through with replaces one
    // of the same name, as NCQ_CAPABLE does below.
    Attributes const sataDisk = {
        {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA},
        {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA},
        {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_SATA_HDD"},
        {PD::ATTR_NAME_NCQ_CAPABLE, PD::ATTR_VALUE_NCQ_CAPABLE_FALSE},
    };
    // A row holds its name, the edit to the healthy identify data, the expected differences, the
    // bench setup and the attributes the drive has before the visit. An empty expectation means
    // the result equals the healthy disk's. Speeds go to the nearest hundred: 14950 becomes 15000,
    // 7249 becomes 7200 and 2 becomes 0, whereas a raw 0 leaves the earlier speed alone. Current
    // temperature 255 removes the attribute, but a threshold of 255 is reported as it is. NCQ bit
    // 0x40 means capable and 0x80 enabled.
    checkAgainstHealthyDisk({
        {"0 rpm: no speed, the earlier one stays", [](Identify& i) { i.rpm = 0; }, {{PD::ATTR_NAME_ROTATIONAL_SPEED, "7200"}},
         {}, {{PD::ATTR_NAME_ROTATIONAL_SPEED, "7200"}}},
        {"2 rpm on a SATA disk rounds to 0", [](Identify& i) { i.rpm = 2; i.deviceType = 1; },
         with(sataDisk, {{PD::ATTR_NAME_ROTATIONAL_SPEED, "0"}})},
        {"7200 rpm", [](Identify& i) { i.rpm = 7200; }, {{PD::ATTR_NAME_ROTATIONAL_SPEED, "7200"}}},
        // The healthy disk turns at 15000: no difference in the speed.
        {"14950 rpm rounds up", [](Identify& i) { i.rpm = 14950; i.deviceType = 1; }, sataDisk},
        {"7249 rpm rounds down", [](Identify& i) { i.rpm = 7249; }, {{PD::ATTR_NAME_ROTATIONAL_SPEED, "7200"}}},
        {"an NVMe drive has no rotational speed", [](Identify& i) { i.deviceType = 9; },
         {{PD::ATTR_NAME_ROTATIONAL_SPEED, GONE},
          {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_HDD},
          {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME},
          {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_NVME_HDD"},
          {PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID}}},
        {"NCQ capable, not enabled", [](Identify& i) { i.deviceType = 1; i.evenMoreDeviceFlags = 0x40; },
         with(sataDisk, {{PD::ATTR_NAME_NCQ_CAPABLE, PD::ATTR_VALUE_NCQ_CAPABLE_TRUE},
                         {PD::ATTR_NAME_NCQ_ENABLED, PD::ATTR_VALUE_NCQ_ENABLED_FALSE}})},
        {"NCQ capable and enabled", [](Identify& i) { i.deviceType = 1; i.evenMoreDeviceFlags = 0xC0; },
         with(sataDisk, {{PD::ATTR_NAME_NCQ_CAPABLE, PD::ATTR_VALUE_NCQ_CAPABLE_TRUE},
                         {PD::ATTR_NAME_NCQ_ENABLED, PD::ATTR_VALUE_NCQ_ENABLED_TRUE}})},
        {"a SAS disk gets no NCQ attribute", [](Identify& i) { i.evenMoreDeviceFlags = 0xC0; }, {}},
        {"temperatures", [](Identify& i) { i.currentTemperature = 38; i.temperatureThreshold = 255; i.maximumTemperature = 61; },
         {{PD::ATTR_NAME_CURRENT_TEMPERATURE, "38"},
          {PD::ATTR_NAME_TEMPERATURE_THRESHOLD, "255"},
          {PD::ATTR_NAME_MAXIMUM_TEMPERATURE, "61"}}},
        {"current temperature 255, earlier values removed", [](Identify& i) { i.currentTemperature = 255; }, {}, {},
         {{PD::ATTR_NAME_CURRENT_TEMPERATURE, "40"}, {PD::ATTR_NAME_MAXIMUM_TEMPERATURE, "50"}}},
        {"a vendor without a maximum temperature",
         [](Identify& i) { i.currentTemperature = 38; i.maximumTemperature = 61; },
         {{PD::ATTR_NAME_CURRENT_TEMPERATURE, "38"}}, controllerHas(AC::ATTR_NAME_CONTROLLER_VENDOR_ID, Operations::VENDOR_WITHOUT_MAXIMUM_TEMPERATURE)},
        {"the vendor test is exact", [](Identify& i) { i.maximumTemperature = 61; },
         {{PD::ATTR_NAME_MAXIMUM_TEMPERATURE, "61"}}, controllerHas(AC::ATTR_NAME_CONTROLLER_VENDOR_ID, VENDOR_WITH_A_TRAILING_BLANK.c_str())},
        {"a failed redundant path", [](Identify& i) { i.presentMap = 0x01; i.failureMap = 0x02; },
         {{PD::ATTR_NAME_MULTI_DOMAIN_STATUS, PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE}}},
        {"a failure map without a present one", [](Identify& i) { i.failureMap = 0x02; }, {}},
        {"last failure reason, PHYs, unsupported configuration member",
         [](Identify& i) { i.lastFailureReason = 0x37; i.phyCount = 2; i.extraDeviceFlags = 0x0040; },
         {{PD::ATTR_NAME_LAST_FAILURE_REASON, PD::ATTR_VALUE_LAST_FAILURE_REASON_SMART_ERROR_REPORTED},
          {PD::ATTR_NAME_PHY_COUNT, "2"},
          {PD::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, PD::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE}}},
        {"rapid parity initialisation", [](Identify& i) { i.extraDeviceFlags = 0x4000; },
         {{PD::ATTR_NAME_RPI_CAPABLE, PD::ATTR_VALUE_RPI_CAPABLE_TRUE}},
         controllerHas(AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                       AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE)},
        {"rapid parity initialisation not on the drive", {}, {{PD::ATTR_NAME_RPI_CAPABLE, PD::ATTR_VALUE_RPI_CAPABLE_FALSE}},
         controllerHas(AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
                       AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE)},
    });
}

TEST(PhysicalDriveHistory, SuitabilityForRaid)
{
    Attributes const unsupported = {{PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID}};
    // GONE stands for an attribute the healthy disk has and this drive must lack. The drive type
    // is left out, so that rows can add the unsupported set where a rule rejects the drive.
    Attributes const nvme = {
        {PD::ATTR_NAME_ROTATIONAL_SPEED, GONE},
        {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_NVME_SSD},
        {PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME},
        {PD::ATTR_NAME_MEDIA_TYPE, PD::ATTR_VALUE_MEDIA_TYPE_SSD},
        {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_NVME_SSD"},
    };
    // Type 9 with rotation 1 decodes as an NVMe SSD. Rows that need more edits call this first and
    // then change further members.
    auto const nvmeDrive = [](Identify& i) { i.deviceType = 9; i.rpm = 1; };
    // Two rules behave differently once the controller rejects the drive by its own code. With xrb
    // set, the shingled rule stays silent, so the second row expects the HA text but no change of
    // drive type. The NVMe rule still applies with xrb set, unless the controller supports NVMe
    // configuration. In the last row the device flags say that no disk is present; the drive type
    // then stays as on the healthy disk, although the same NVMe drive was rejected above.
    checkAgainstHealthyDisk({
        {"a shingled (host-aware) disk", [](Identify& i) { i.miscDriveFlags = 0x0800; },
         with(unsupported, {{PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT,
                             PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA}})},
        {"a shingled disk the controller rejects itself: only its code decides", [](Identify& i) { i.miscDriveFlags = 0x0800; i.xrb = 1; },
         {{PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA}}},
        {"a 4K disk on a controller with 4K arrays", [](Identify& i) { i.blockSize = 4096; },
         {{PD::ATTR_NAME_BLOCK_SIZE, "4096"},
          {PD::ATTR_NAME_TOTAL_KB, "4000"},
          {PD::ATTR_NAME_NATIVE_BLOCK_SIZE, "4096"},
          {PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_4K},
          {PD::ATTR_NAME_ARRAY_DRIVE, "ATTR_VALUE_ARRAY_DRIVE_SAS_HDD_4K"}},
         controllerHas(AC::ATTR_NAME_4K_RAID_SUPPORTED, AC::ATTR_VALUE_4K_RAID_SUPPORTED_TRUE)},
        {"an NVMe drive without NVMe configuration", nvmeDrive, with(nvme, unsupported)},
        {"an NVMe drive with it", nvmeDrive, nvme,
         controllerHas(AC::ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION,
                       AC::ATTR_VALUE_CONTROLLER_SUPPORTS_NVME_CONFIGURATION_TRUE)},
        {"an NVMe drive rejected by its code: the NVMe rule alone",
         [&](Identify& i) { nvmeDrive(i); i.xrb = 1; i.miscDriveFlags = 0x0800; },
         with(with(nvme, unsupported), {{PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT,
                                         PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_HA}})},
        {"no disk present: no rule runs", [&](Identify& i) { nvmeDrive(i); i.deviceFlags = 0x02; }, nvme},
    });
}

TEST(PhysicalDriveHistory, BootTarget)
{
    // The 16 bytes set below, written as 32 uppercase hex digits. The short identifier is the
    // first 8 bytes, or 16 digits; the boot volume is given to the controller in the full form.
    std::string const id = "0123456789ABCDEFFEDCBA9876543210";
    auto const withId = [](Identify& i) {
        i.uniqueId = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    };
    // A null pointer leaves the attribute off the controller, which differs from "00", a volume
    // that is present but doesn't match. The inner lambda keeps bare pointers, so the string
    // behind them must outlive the check; id does.
    auto const volumes = [](char const* primary, char const* secondary) {
        return [primary, secondary](DriveInfoBench& bench) {
            if (primary != nullptr) {
                bench.controllerHas(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, primary);
            }
            if (secondary != nullptr) {
                bench.controllerHas(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, secondary);
            }
        };
    };
    Attributes const ids = {{PD::ATTR_NAME_DRIVE_UNIQUE_ID, "0123456789ABCDEF"}, {PD::ATTR_NAME_DRIVE_UNIQUE_ID_LONG, id}};
    Attributes const target = with(ids, {{PD::ATTR_NAME_BOOT_TARGET, PD::ATTR_VALUE_BOOT_TARGET_TRUE}});
    // The secondary volume counts only when the controller also has a primary one: the third row
    // matches the secondary and still expects no boot target. The last row plants the mark
    // beforehand and expects it removed, not just left unset.
    checkAgainstHealthyDisk({
        {"the primary boot volume", withId, target, volumes(id.c_str(), "00")},
        {"the secondary one", withId, target, volumes("00", id.c_str())},
        {"a secondary without a primary", withId, ids, volumes(nullptr, id.c_str())},
        {"another volume: an earlier mark goes", withId, ids, volumes("00", nullptr),
         {{PD::ATTR_NAME_BOOT_TARGET, PD::ATTR_VALUE_BOOT_TARGET_TRUE}}},
    });
}

Sim::BmicKey foreignKeyKey(std::uint16_t number)
{
    // The number keeps its 16 bits here, so that drives 300 and 44 have different keys.
    return Sim::BmicKey{0xE8, 3, number};
}

Bytes foreignKeyAnswer(std::string const& key, std::string const& resetKey)
{
    // Two fields of 32 bytes, the key identifier first and the reset key identifier from byte 32,
    // padded with zeros. Longer texts are cut to the field. A text of exactly 32 characters has no
    // zero after it, so a reader must stop at the field's end or run on into the second one.
    Bytes answer(64, 0);
    std::copy_n(key.begin(), std::min<std::size_t>(key.size(), 32), answer.begin());
    std::copy_n(resetKey.begin(), std::min<std::size_t>(resetKey.size(), 32), answer.begin() + 32);
    return answer;
}

TEST(PhysicalDriveHistory, SelfEncryptingDrives)
{
    BenchSetup const sedInfo = controllerHas(AC::ATTR_NAME_SED_INFO_SUPPORTED, AC::ATTR_VALUE_SED_INFO_SUPPORTED_TRUE);
    // Every managed flag false but the ones named.
    auto managed = [](Attributes const& trueOnes) {
        // All eleven flags are expected on a drive whose SED information is read, so a row names
        // just the true ones and the rest are filled in as false.
        Attributes flags;
        for (char const* name : {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OFS, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OTHERWISE_OWNED,
                                 PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_VADE_OWNED, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_FOREIGN_OWNED,
                                 PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OPAL, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_ENTERPRISE,
                                 PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_INCOMPATIBLE, PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_DATA_LOCKED,
                                 PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_DRIVE_NEEDS_RESET_KEY,
                                 PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_LOCKED_OUT,
                                 PD::ATTR_NAME_DRIVE_MANAGED_SED_USED_UNDER_REMOTE}) {
            std::string value = name;
            // Swaps the nine characters of ATTR_NAME for ATTR_VALUE, so the constants' texts must
            // start with them; the name ending in SED_IS_OPAL then yields a value ending in
            // SED_IS_OPAL_TRUE or _FALSE.
            value.replace(0, 9, "ATTR_VALUE");
            // Only the keys of trueOnes matter, which is why the rows give them empty values.
            flags[name] = value + (trueOnes.count(name) != 0 ? "_TRUE" : "_FALSE");
        }
        return flags;
    };
    Attributes const sed = {{PD::ATTR_NAME_DRIVE_FEATURE_SED, PD::ATTR_VALUE_DRIVE_FEATURE_SED_TRUE}};
    // Fills its field completely, so the reset key identifier follows without a zero between them.
    std::string const key32(32, 'K');
    BenchSetup const answering = [&](DriveInfoBench& bench) {
        sedInfo(bench);
        bench.controller->SetAnswer(foreignKeyKey(DRIVE), foreignKeyAnswer(key32, "RESET-KEY-7"));
    };
    // Bit 12 marks foreign ownership and makes the identifiers be read; bit 16 adds the reset key
    // identifier, but has no effect on the read without bit 12. The answer holds both identifiers
    // in the third row too, yet one is expected. A failed read leaves the flags in place and
    // removes the old identifier. The qualification bits don't depend on the controller's SED
    // support and are tested in the order 0x40, 0x80, 0x100: 0x80 with 0x100 gives the range
    // length failure, and 0x100 alone gives in progress.
    checkAgainstHealthyDisk({
        {"a locked OPAL drive with data locked", [](Identify& i) { i.featureFlags = 0x1 | 0x20 | (1u << 13) | (1u << 19); },
         with(with(sed, managed({{PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_OPAL, ""}, {PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_DATA_LOCKED, ""}})),
              {{PD::ATTR_NAME_DRIVE_SED_SECURITY_STATUS, PD::ATTR_VALUE_DRIVE_SED_SECURITY_STATUS_LOCKED}}),
         sedInfo},
        {"foreign owned, needing its reset key: both identifiers, the first of 32 characters",
         [](Identify& i) { i.featureFlags = 0x1 | (1u << 12) | (1u << 16); },
         with(with(sed, managed({{PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_FOREIGN_OWNED, ""},
                                 {PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_DRIVE_NEEDS_RESET_KEY, ""}})),
              {{PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_MASTER_KEY_IDENTIFIER, key32},
               {PD::ATTR_NAME_DRIVE_MANAGED_SED_RESET_FOREIGN_MASTER_KEY_IDENTIFIER, "RESET-KEY-7"}}),
         answering},
        {"foreign owned only: the first identifier", [](Identify& i) { i.featureFlags = 0x1 | (1u << 12); },
         with(with(sed, managed({{PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_FOREIGN_OWNED, ""}})),
              {{PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_MASTER_KEY_IDENTIFIER, key32}}),
         answering},
        {"the reset-key bit without foreign ownership: nothing read", [](Identify& i) { i.featureFlags = 0x1 | (1u << 16); },
         with(sed, managed({})), answering},
        {"the identifier read fails: earlier identifiers gone", [](Identify& i) { i.featureFlags = 0x1 | (1u << 12); },
         with(sed, managed({{PD::ATTR_NAME_DRIVE_MANAGED_SED_IS_FOREIGN_OWNED, ""}})),
         [&](DriveInfoBench& bench) {
             // The support attribute is still needed here: without it no SED information would be
             // read, and the failing answer would go untested.
             sedInfo(bench);
             bench.controller->FailAnswer(foreignKeyKey(DRIVE));
         },
         {{PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_MASTER_KEY_IDENTIFIER, "OLD"}}},
        {"a SED on a controller without SED information: only the qualification",
         [](Identify& i) { i.featureFlags = 0x1 | 0x20 | 0x80 | 0x100; },
         {{PD::ATTR_NAME_DRIVE_SED_QUAL, PD::ATTR_VALUE_DRIVE_SED_QUAL_FAILED_RANGE_LENGTH_SET}}, {},
         {{PD::ATTR_NAME_DRIVE_FEATURE_SED, PD::ATTR_VALUE_DRIVE_FEATURE_SED_TRUE}}},
        {"qualification: locking enabled first", [](Identify& i) { i.featureFlags = 0x40 | 0x80 | 0x100; },
         {{PD::ATTR_NAME_DRIVE_SED_QUAL, PD::ATTR_VALUE_DRIVE_SED_QUAL_FAILED_LOCKING_ENABLED}}},
        {"qualification in progress", [](Identify& i) { i.featureFlags = 0x100; },
         {{PD::ATTR_NAME_DRIVE_SED_QUAL, PD::ATTR_VALUE_DRIVE_SED_QUAL_IN_PROGRESS}}},
        {"no qualification bit: an earlier one goes", {}, {}, {},
         {{PD::ATTR_NAME_DRIVE_SED_QUAL, PD::ATTR_VALUE_DRIVE_SED_QUAL_IN_PROGRESS}}},
    });

    // Drive 300's identifier is its own: the whole number goes out (low byte
    // in the index, high byte in the index-high byte), never drive 44's.
    DriveInfoBench bench;
    bench.number = 300;
    sedInfo(bench);
    // 300 is 256 + 44, so a number cut to its low byte would ask for drive 44. Giving that drive a
    // valid answer of its own makes such a mix-up show as a wrong text.
    bench.controller->SetAnswer(foreignKeyKey(44), foreignKeyAnswer("DRIVE-44-KEY", ""));
    bench.controller->SetAnswer(foreignKeyKey(300), foreignKeyAnswer("DRIVE-300-KEY", ""));
    Identify identify = healthyDisk();
    identify.featureFlags = 0x1 | (1u << 12);
    Attributes const changed = bench.read(bench.driveWith(&identify));
    EXPECT_EQ(changed.at(PD::ATTR_NAME_DRIVE_MANAGED_SED_FOREIGN_MASTER_KEY_IDENTIFIER), "DRIVE-300-KEY");
    // Also rules out a request for drive 44 whose answer was later overwritten.
    EXPECT_EQ(bench.controller->Count(foreignKeyKey(44)), 0u);
}

TEST(PhysicalDriveHistory, UnsupportedReasons)
{
    struct Reasons {
        char const* what;
        std::uint8_t xrb;
        std::uint16_t word;
        std::vector<std::string> expected;
    };
    // Bits 0 to 4 of the word give the five named reasons in bit order, so 0x0005 is bits 0 and 2,
    // format and backplane. Higher bits share a single UNKNOWN at the end, however many are set:
    // 0xFFFF sets eleven of them and still expects one. A nonzero xrb, 1 or 3 here, makes the word
    // count; with 0 the same 0x0005 yields no list.
    std::vector<Reasons> const cases = {
        {"format and backplane", 1, 0x0005,
         {PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_FORMAT, PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_BACKPLANE}},
        {"format and one unknown for bit 6", 1, 0x0041,
         {PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_FORMAT, PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_UNKNOWN}},
        {"bit 5 alone", 1, 0x0020, {PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_UNKNOWN}},
        {"every bit: five reasons and one unknown", 3, 0xFFFF,
         {PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_FORMAT, PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_SECURITY,
          PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_BACKPLANE, PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_CONTROLLER,
          PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_SWRAID_NVME, PD::ATTR_VALUE_DRIVE_UNSUPPORTED_REASON_UNKNOWN}},
        {"a supported drive: no list", 0, 0x0005, {}},
    };
    for (Reasons const& c : cases) {
        DriveInfoBench bench;
        Identify identify = healthyDisk();
        identify.xrb = c.xrb;
        identify.unsupportedReason = c.word;
        // The drive is kept in a variable because the list is read from it after the visit; the
        // differences that read returns aren't used.
        auto const drive = bench.driveWith(&identify);
        bench.read(drive);
        EXPECT_EQ(listOf(*drive, PD::ATTR_NAME_DRIVE_UNSUPPORTED_REASON), c.expected) << c.what;
        // Tells a missing attribute from an empty list, which look the same in listOf.
        EXPECT_EQ(drive->hasAttribute(PD::ATTR_NAME_DRIVE_UNSUPPORTED_REASON), !c.expected.empty()) << c.what;
    }
}

TEST(PhysicalDriveHistory, CreatingControllerFromTheReservedArea)
{
    // The switch is global to the process. Resetting it in a destructor turns it off for later
    // tests even when this one leaves early.
    struct Restore {
        ~Restore() { Interface::StorageMod::GlobalCapabilityMaskClass::m_PDriveControllerInfo = false; }
    } const restore;
    // The area: 43 blocks at block 100 of the drive's own disk, recording
    // drive index 2 (box 12, bay 22) of controller CTRLSERIAL0001.
    RISRecordImage record;
    record.index = 2;
    // Rounds up to whole blocks: a length of 21505 needs 43 blocks, while 21504 would fit in 42.
    std::size_t const blocks = (record.length + 511) / 512;
    auto const disk = [&](bool written) {
        // A new image for each case, so the command log checked at the end holds nothing from an
        // earlier one.
        auto image = std::make_shared<Sim::ImageDisk>(0x10000, 512);
        if (written) {
            image->Put(100, record.bytes(blocks * 512));
        }
        return image;
    };
    struct Area {
        char const* what;
        bool enabled;
        bool written;
        Attributes expected;
    };
    // The third case has a valid record on the disk, so the missing attributes can come only from
    // the switch. In the second, the switch is on and the area was not written, which must give
    // the false verdict without touching the planted box.
    std::vector<Area> const cases = {
        {"a valid record", true, true,
         {{PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER, "CTRLSERIAL0001"},
          {PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX, "12"},
          {PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY, "22"},
          {PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX, "2"},
          {PD::ATTR_NAME_RIS_VALID, PD::ATTR_VALUE_RIS_VALID_TRUE}}},
        {"an empty area: only the verdict, earlier values stay", true, false,
         {{PD::ATTR_NAME_RIS_VALID, PD::ATTR_VALUE_RIS_VALID_FALSE}}},
        {"reading the creator not enabled: nothing read", false, true, {}},
    };
    for (Area const& c : cases) {
        // Off for the baseline visit, so that no creator attributes get into it and hide a
        // difference. The switch takes the case's value after that visit and before the second
        // one.
        Interface::StorageMod::GlobalCapabilityMaskClass::m_PDriveControllerInfo = false;
        Identify identify = healthyDisk();
        identify.risStart = 100;
        identify.risBlocks = static_cast<std::uint32_t>(blocks);
        Attributes const baseline = visited(identify);
        Interface::StorageMod::GlobalCapabilityMaskClass::m_PDriveControllerInfo = c.enabled;
        auto const target = disk(c.written);
        Attributes const after = visited(identify, {}, {{PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX, "9"}}, target);
        // The planted box 9 is itself a difference from the baseline. It stays in the expectation
        // unless the case brings its own box, as the valid record does with 12.
        Attributes expected = with({{PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX, "9"}}, c.expected);
        EXPECT_EQ(changes(baseline, after), expected) << c.what;
        bool read = false;
        for (Sim::ScsiCommand const& command : target->Commands()) {
            // 0x28 and 0x88 are the SCSI operation codes of READ(10) and READ(16). The log shows
            // what the attributes can't: that the disk isn't read at all with the switch off, and
            // that the empty area was really read before the verdict.
            read = read || command.cdb[0] == 0x28 || command.cdb[0] == 0x88;
        }
        EXPECT_EQ(read, c.enabled) << c.what;
    }
}

} // namespace

}  // namespace PhysicalDriveHistoryTest
