// Sanitize on drives behind a simulated array controller: the path choice,
// the capability from the controller and from the drive itself, the erase
// status readers, that the readers only read, and the erase starters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/DriveReaderBench.h"
#include "core/operations/DeviceOperation.h"
#include "core/operations/DeviceOperationCreator.h"
#include "core/operations/DeviceOperationRegistration.h"
#include "core/operations/DeviceOperationRegistry.h"
#include "core/MIRTModVocabulary.h"
#include "command/ata/ATACommand.h"
#include "sim/drivers/Bytes.h"
#include "sim/targets/SanitizeDrive.h"
#include "storage/operations/GlobalCapabilityMaskClass.h"
#include "storage/operations/PassThroughOperations.h"
#include "storage/operations/Sanitize.h"
#include "storage/vocabulary/DeviceVocabulary.h"
#include "sysmod/CommandTestSupport.h"

namespace SanitizeTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Result = Interface::MIRTMod::OperationReturn;
using Interface::StorageMod::GlobalCapabilityMaskClass;
using Sim::AtaRegisters;
using Sim::AtaSenseLayout;
using Bytes = std::vector<std::uint8_t>;

// Exercises the Sanitize class against a simulated controller and one simulated drive that both
// record the commands they receive. A bench first gets its controller attributes and prepared
// answers; constructing a Sanitize then reads the capability at once, through the controller or
// from the drive, and the status readers and erase starters are called on that object. The tests
// compare the resulting fields and texts with the recorded commands, so they check what was sent
// as well as what was concluded. Capability switches and the operation registry are shared by the
// process and have to be put back. This drive number also selects the controller's prepared
// answers, so both sides must use it.
constexpr std::uint16_t DRIVE = 2;

// The capability switches as the program starts, restored afterwards.
struct Switches {
    // Each bench holds one of these as a member, so the switches return to true whenever a bench
    // goes out of scope, at the end of each loop pass too. They are set to true whatever they were
    // before.
    ~Switches()
    {
        GlobalCapabilityMaskClass::m_SanitizeSupport = true;
        GlobalCapabilityMaskClass::m_DirectAccessSanitizeSupport = true;
    }
};

// A bench whose controller has that family and sanitize flag, with one
// drive answered by a SanitizeDrive.
struct SanitizeBench : DriveReaderBench {
    // The attributes have to be on the controller before a Sanitize is built, because its
    // constructor picks the path from them. The defaults choose the direct path, on which the
    // drive is asked.
    explicit SanitizeBench(char const* family = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO,
                           char const* sanitize = AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE)
    {
        controllerHas(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
        controllerHas(AC::ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, sanitize);
    }

    // Protocol and interface are given separately because they steer different things: the
    // capability reading follows the protocol, the status reader and the direct erase follow the
    // interface. Every drive added here is answered by the bench's one target.
    DrivePtr drive(std::string const& protocol, std::string const& interface)
    {
        return addDrive(DRIVE, target, protocol, interface);
    }

    // Commands the drive received, as hexadecimal CDBs.
    std::vector<std::string> driveCdbs() const
    {
        // The list starts with whatever the Sanitize constructor sent. Tests that care about a
        // later call compare sizes, count matches or look at the last entry.
        std::vector<std::string> cdbs;
        for (Sim::ScsiCommand const& command : target->Commands()) {
            cdbs.push_back(CommandTest::Hex(command.cdb));
        }
        return cdbs;
    }

    std::shared_ptr<Sim::SanitizeDrive> target = std::make_shared<Sim::SanitizeDrive>();
    Switches switches;
};

// The capability as one line: flags (E crypto C block B overwrite O
// whitelisted W unrestricted U freeze F antifreeze A errors f a), lock
// state, the two times.
std::string capabilityOf(Sanitize const& s)
{
    std::string flags;
    // The order of this table fixes the letter positions. There are ten flags, so the tests that
    // ignore lock state and times compare the first ten characters; a new flag would shift those
    // texts.
    struct Flag {
        bool value;
        char letter;
    } const all[] = {{s.mEraseSupported, 'E'},         {s.mCryptoScrambleSupported, 'C'}, {s.mBlockEraseSupported, 'B'},
                     {s.mOverwriteSupported, 'O'},     {s.mWhitelisted, 'W'},             {s.mUnrestrictedSupported, 'U'},
                     {s.mFreezeLockSupported, 'F'},    {s.mAntiFreezeLockSupported, 'A'}, {s.mFreezeError, 'f'},
                     {s.mAntiFreezeError, 'a'}};
    for (Flag const& flag : all) {
        flags += flag.value ? flag.letter : '-';
    }
    return flags + " lock " + std::to_string(s.mLockState) + " times " + std::to_string(s.mEstimatedEraseTime) + "/" +
           std::to_string(s.mCryptoScrambleEraseTime);
}

TEST(SanitizeCapability, FromTheControllersIdentifyData)
{
    struct Case {
        // Bit 0 is overwrite, bit 1 block erase, bit 2 crypto scramble, and bits 4 and 5 give W
        // and U. So 35h, with bits 0, 2, 4 and 5 set, reads "EC-OWU". Bit 7 withdraws E but leaves
        // the method flags: 81h still shows O.
        std::uint8_t support;
        // The estimate is the overwrite time unless that is zero, then the block erase time: 300
        // and 120 give 300, 0 and 120 give 120. The crypto time is kept apart, and FFFFh comes
        // through as a plain 65535.
        std::uint16_t overwrite, blockErase, crypto;
        // Bits 2 and 3 hold the lock state, so 08h gives 2 and 0Ch gives 3. The other four bits of
        // 33h set the freeze and antifreeze flags and their two error flags, and leave the lock
        // state 0.
        std::uint8_t policy;
        char const* expected;
    } const cases[] = {
        {0x80, 0, 0, 0, 0x00, "---------- lock 0 times 0/0"},       // bit 7: not supported
        {0x81, 0, 0, 0, 0x00, "---O------ lock 0 times 0/0"},       // overwrite flag kept
        {0x07, 0, 0, 0, 0x00, "ECBO------ lock 0 times 0/0"},
        {0x35, 0, 0, 0, 0x00, "EC-OWU---- lock 0 times 0/0"},
        {0x01, 0, 120, 7, 0x00, "E--O------ lock 0 times 120/7"},   // no overwrite time: block erase's
        {0x01, 300, 120, 0xFFFF, 0x00, "E--O------ lock 0 times 300/65535"},
        {0x01, 0, 0, 0, 0x0C, "E--O------ lock 3 times 0/0"},
        {0x01, 0, 0, 0, 0x33, "E--O--FAfa lock 0 times 0/0"},
        {0x01, 0, 0, 0, 0x08, "E--O------ lock 2 times 0/0"},
    };
    for (Case const& c : cases) {
        SanitizeBench bench(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO,
                            AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE);
        Sim::DriveIdentifyFields fields;
        fields.sanitizeSupport = c.support;
        fields.overwriteTime = c.overwrite;
        fields.blockEraseTime = c.blockErase;
        fields.cryptoTime = c.crypto;
        fields.sanitizePolicy = c.policy;
        // The answer must be in place before the Sanitize is built two lines below, since the
        // constructor sends the identify.
        bench.identify(DRIVE, fields);
        Sanitize const sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
        EXPECT_EQ(capabilityOf(sanitize), c.expected) << std::hex << int(c.support) << " policy " << int(c.policy);
        EXPECT_TRUE(bench.target->Commands().empty()) << "the controller path asks the controller only";
    }

    // A failed identify: no support at all, lock state unknown... as read
    // from the zero buffer (lock 0).
    SanitizeBench bench(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO,
                        AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE);
    bench.controller->FailAnswer(Sim::IdentifyPhysicalDriveKey(DRIVE));
    Sanitize const failed(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
    // The controller path was taken here, so the lock state was overwritten from the zero buffer.
    // A Sanitize that reads nothing keeps its starting value 3, as the drive without a controller
    // shows in the next test.
    EXPECT_EQ(capabilityOf(failed), "---------- lock 0 times 0/0");
}

TEST(SanitizeCapability, PathByControllerFlagFamilyAndSwitches)
{
    // The controller's flag opens the controller path. The direct path needs a suitable family,
    // which WOLDAX is not, and in the rows without that flag both switches have to be on: turning
    // off either one leaves no path.
    struct Case {
        char const* family;
        char const* sanitize;
        bool sanitizeSwitch, directSwitch;
        char const* protocol;
        // Both paths may be open at once, as in the first row; the controller then takes
        // precedence and the drive receives nothing. An open direct path does not mean that the
        // drive is asked either: the NVMe row has one, and no command is sent.
        bool controllerPath, directPath, driveAsked;
    } const cases[] = {
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE, true,
         true, PD::ATTR_VALUE_PROTOCOL_SAS, true, true, false},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE, true,
         true, PD::ATTR_VALUE_PROTOCOL_SAS, true, false, false},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, true,
         true, PD::ATTR_VALUE_PROTOCOL_SAS, false, true, true},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, true,
         true, PD::ATTR_VALUE_PROTOCOL_SATA, false, true, true},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, true,
         true, PD::ATTR_VALUE_PROTOCOL_SAS, false, false, false},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, false,
         true, PD::ATTR_VALUE_PROTOCOL_SAS, false, false, false},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, true,
         false, PD::ATTR_VALUE_PROTOCOL_SAS, false, false, false},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, true,
         true, PD::ATTR_VALUE_PROTOCOL_NVME, false, true, false},
    };
    for (Case const& c : cases) {
        SanitizeBench bench(c.family, c.sanitize);
        // The switches are changed after the bench exists and before the Sanitize reads them. The
        // bench puts them back when this pass ends, so one row cannot affect the next.
        GlobalCapabilityMaskClass::m_SanitizeSupport = c.sanitizeSwitch;
        GlobalCapabilityMaskClass::m_DirectAccessSanitizeSupport = c.directSwitch;
        // Setting up the bench may already have sent identify commands, so a rise in the count is
        // what shows that the controller was asked.
        unsigned const identifiesBefore = bench.bmicCount(0x15);
        Sanitize const sanitize(*bench.drive(c.protocol, PD::ATTR_VALUE_INTERFACE_SAS));
        std::string const what = std::string(c.family) + " " + c.sanitize + " " + c.protocol;
        EXPECT_EQ(sanitize.mControllerSanitizeSupported, c.controllerPath) << what;
        EXPECT_EQ(sanitize.mDirectAccessSupported, c.directPath) << what;
        EXPECT_EQ(bench.bmicCount(0x15) > identifiesBefore, c.controllerPath) << what;
        EXPECT_EQ(!bench.target->Commands().empty(), c.driveAsked) << what;
        // The controller above the drive is found in every row, even where no path is open. A
        // non-null mController therefore says nothing about support.
        EXPECT_EQ(sanitize.mController, bench.arrayController());
    }

    // A drive with no controller above it: no path at all.
    Common::shared_ptr<Core::Device> const root = (new Schema::ModRoot())->getDevicePtr();
    Common::shared_ptr<Schema::PhysicalDrive> const alone(
        new Schema::PhysicalDrive(CommandTest::DeviceInfo({"/dev/sg9", 0, "CISS:0000000000004002", "", "PHYSICAL_DRIVE"}),
                                  DRIVE, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    ASSERT_TRUE(root->receive(alone));
    Sanitize const lonely(*alone);
    EXPECT_FALSE(lonely.mControllerSanitizeSupported || lonely.mDirectAccessSupported);
    // With no controller there is no path, so nothing is read and the starting values show: no
    // flags, lock state 3, both times 0.
    EXPECT_EQ(capabilityOf(lonely), "---------- lock 3 times 0/0");

    // A device that is not a drive: nothing.
    Sanitize const notADrive(root);
    // The constructor accepts a pointer to any device and leaves the drive null when it is
    // something else. The object can still be queried and reports no support.
    EXPECT_EQ(notADrive.mPhysicalDrive, nullptr);
    EXPECT_FALSE(notADrive.mEraseSupported);
}

// The list of vital product data pages a drive answers for page 00h.
Bytes supportedPages(std::vector<std::uint8_t> const& codes)
{
    // A header of four bytes comes first, with the number of codes in byte 3, so at most 255 codes
    // can be described. The codes follow from byte 4 on, one byte each.
    Bytes page = {0x00, 0x00, 0x00, static_cast<std::uint8_t>(codes.size())};
    Sim::AppendBytes(page, codes);
    return page;
}

TEST(SanitizeCapability, FromASASDriveItself)
{
    Sim::VendorPage vendor;
    vendor.methods = 0x0E;  // overwrite, block erase, crypto scramble
    // The two bytes of each time differ, so a wrong byte order would show. 0102h must come out as
    // 258 and 0506h as 1286; swapped, the first would be 513.
    vendor.overwriteTime = 0x0102;
    vendor.blockEraseTime = 0x0304;
    vendor.cryptoTime = 0x0506;
    // The unrestricted option is stated for block erase alone. U therefore appears for the SSD
    // interfaces, where block erase is taken, and not for the others, where overwrite is.
    vendor.blockEraseUnrestricted = true;
    struct Case {
        char const* interface;
        char const* expected;
    } const pageCases[] = {
        {PD::ATTR_VALUE_INTERFACE_SAS, "EC-OW-----"},  // block erase only for SSDs
        {PD::ATTR_VALUE_INTERFACE_SAS_4K, "EC-OW-----"},
        {PD::ATTR_VALUE_INTERFACE_SAS_SSD, "ECB-WU----"},
        {PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K, "ECB-WU----"},
        {PD::ATTR_VALUE_INTERFACE_SATA, "EC--W-----"},  // the SAS reading knows SAS interfaces only
    };
    for (Case const& c : pageCases) {
        SanitizeBench bench;
        bench.target->SetVpdPage(0xD0, Sim::VendorPageD0(vendor));
        // The operation code is made available too, so a reader that went on to ask for it would
        // get an answer. The loop below shows that it does not ask once the vendor page was
        // usable.
        bench.target->SetSanitizeOpcode(1, 3);
        Sanitize const sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, c.interface));
        EXPECT_EQ(capabilityOf(sanitize).substr(0, 10), std::string(c.expected).substr(0, 10)) << c.interface;
        for (std::string const& cdb : bench.driveCdbs()) {
            EXPECT_NE(cdb.substr(0, 2), "A3") << "the vendor page answers alone";
        }
    }
    // The SAS interface, all three times: the overwrite time is the estimate.
    {
        SanitizeBench bench;
        bench.target->SetVpdPage(0xD0, Sim::VendorPageD0(vendor));
        Sanitize const sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
        EXPECT_EQ(capabilityOf(sanitize), "EC-OW----- lock 3 times 258/1286");
        // The list of pages is the first thing asked of the drive. Of the 96 bytes requested, 4
        // are the header, which leaves 92 codes to search.
        EXPECT_EQ(bench.driveCdbs().front(), "12 01 00 00 60 00") << "96 bytes of page 00h";
    }

    // Without a usable vendor page: the operation codes, in the order 3, 2, 1.
    struct OpcodeCase {
        char const* what;
        std::vector<Bytes> pages00;  // queued answers to page 00h; none: built from the pages set
        bool vendorPage;
        // Page D0h is accepted with length 38h. At 3Ch it is present and listed, yet it is ignored
        // and the operation codes are asked instead.
        std::uint8_t pageLength;
        char const* expected;
    } const opcodeCases[] = {
        {"no page D0h", {}, false, 0x38, "E-BO-U----"},
        {"page D0h of another length", {}, true, 0x3C, "E-BO-U----"},
        {"D0h beyond the first 92 codes", {[] {
             // Index 95 lies at byte 4 + 95 = 99 of the page, past the 96 bytes that are read. The
             // vendor page is set in this row, so not finding it is due to the position of its
             // code alone.
             std::vector<std::uint8_t> codes(100, 0x80);
             codes[95] = 0xD0;
             return supportedPages(codes);
         }()},
         true, 0x38, "E-BO-U----"},
    };
    for (OpcodeCase const& c : opcodeCases) {
        SanitizeBench bench;
        if (c.vendorPage) {
            Sim::VendorPage other = vendor;
            other.pageLength = c.pageLength;
            bench.target->SetVpdPage(0xD0, Sim::VendorPageD0(other));
        }
        for (Bytes const& answer : c.pages00) {
            // A queued reply answers the next command the drive gets. It is queued before the
            // Sanitize is built because the constructor's first command is the one for page 00h.
            bench.target->QueueReply(Sim::DataReply(answer, 96));
        }
        // The second argument is the support value reported for a service action. 3 is accepted
        // and 5 is not, so crypto scramble, service action 3, is missing from the expected flags.
        bench.target->SetSanitizeOpcode(3, 5);        // vendor-specific: not taken
        // 3Fh differs from the 1Fh given for overwrite by bit 5, the AUSE bit. This one entry is
        // enough to produce U.
        bench.target->SetSanitizeOpcode(2, 3, 0x3F);  // AUSE set
        bench.target->SetSanitizeOpcode(1, 3, 0x1F);
        Sanitize const sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
        EXPECT_EQ(capabilityOf(sanitize).substr(0, 10), c.expected) << c.what;
        std::vector<std::string> opcodes;
        for (std::string const& cdb : bench.driveCdbs()) {
            // Byte 5 of these CDBs is the service action asked about, and bytes 6 to 9 ask for
            // 200h = 512 bytes. All three are asked every time: a refused or accepted one does not
            // end the series.
            if (cdb.substr(0, 2) == "A3") {
                opcodes.push_back(cdb);
            }
        }
        EXPECT_EQ(opcodes, (std::vector<std::string>{"A3 0C 02 48 00 03 00 00 02 00 00 00",
                                                     "A3 0C 02 48 00 02 00 00 02 00 00 00",
                                                     "A3 0C 02 48 00 01 00 00 02 00 00 00"}))
            << c.what;
    }

    // D0h as the last of the 92 codes searched: found.
    {
        SanitizeBench bench;
        bench.target->SetVpdPage(0xD0, Sim::VendorPageD0(vendor));
        std::vector<std::uint8_t> codes(100, 0x80);
        // Index 91 lies at byte 4 + 91 = 95, the last byte that is read. Together with index 95
        // above it pins the end of the search.
        codes[91] = 0xD0;
        bench.target->QueueReply(Sim::DataReply(supportedPages(codes), 96));
        Sanitize const sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
        EXPECT_EQ(capabilityOf(sanitize).substr(0, 10), "EC-OW-----");
    }

    // A drive that knows no such command: nothing.
    SanitizeBench bench;
    Sanitize const none(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
    // Every request was refused, so the result equals that of a drive never asked: lock state 3
    // and no times.
    EXPECT_EQ(capabilityOf(none), "---------- lock 3 times 0/0");
}

// A log directory of 512 bytes with `pages` pages of log D0h.
Bytes logDirectory(std::uint16_t pages)
{
    // The directory holds one little-endian word per log address, the count of that log's pages.
    // The word for D0h is at byte 2 * 208 = 416; a count of 0 says that the log is not there.
    Bytes directory(512, 0);
    directory[0] = 1;
    Sim::PutLE(directory.data(), 2 * 0xD0, pages, 2);
    return directory;
}

// IDENTIFY DEVICE data with word 59 as given.
Bytes identifyData(std::uint16_t word59)
{
    // Words are two bytes, lowest first, so word 59 occupies bytes 118 and 119. The rest stays
    // zero, and no other word offers a capability by accident.
    Bytes identify(512, 0);
    Sim::PutLE(identify.data(), 2 * 59, word59, 2);
    return identify;
}

TEST(SanitizeCapability, FromASATADriveItself)
{
    Sim::VendorPage vendor;
    vendor.methods = 0x0E;
    vendor.overwriteTime = 40;
    vendor.blockEraseTime = 50;
    vendor.cryptoTime = 60;
    vendor.overwriteUnrestricted = true;
    // The interface decides which method of the vendor page counts: overwrite with 40 for SATA,
    // block erase with 50 for the SSD. The 4K interfaces get neither, so their estimate is 0,
    // while crypto scramble and its 60 hold for all four. U goes with overwrite here, the one
    // method marked unrestricted.
    struct Case {
        char const* interface;
        char const* expected;
    } const pageCases[] = {
        {PD::ATTR_VALUE_INTERFACE_SATA, "EC-OWU---- lock 3 times 40/60"},
        {PD::ATTR_VALUE_INTERFACE_SATA_SSD, "ECB-W----- lock 3 times 50/60"},
        {PD::ATTR_VALUE_INTERFACE_SATA_4K, "EC--W----- lock 3 times 0/60"},  // overwrite stays false
        {PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K, "EC--W----- lock 3 times 0/60"},
    };
    for (Case const& c : pageCases) {
        SanitizeBench bench;
        bench.target->SetAtaLog(0x00, 0, logDirectory(1));
        // The page is padded to 512 bytes because ATA logs are read in pages of that size.
        Bytes page = Sim::VendorPageD0(vendor);
        page.resize(512, 0);
        bench.target->SetAtaLog(0xD0, 0, page);
        // E000h would report all three methods. It is there as a decoy: had the reader turned to
        // IDENTIFY, both the flags and the list of CDBs would differ.
        bench.target->SetIdentifyData(identifyData(0xE000));
        Sanitize const sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SATA, c.interface));
        EXPECT_EQ(capabilityOf(sanitize), c.expected) << c.interface;
        std::vector<std::string> const cdbs = bench.driveCdbs();
        // The two reads differ in byte 8, the log address: first the directory at 00h, then D0h.
        // The directory has to come first because it tells whether the log exists.
        EXPECT_EQ(cdbs, (std::vector<std::string>{"85 09 2E 00 00 00 01 00 00 00 00 00 00 00 2F 00",
                                                  "85 09 2E 00 00 00 01 00 D0 00 00 00 00 00 2F 00"}))
            << "the whole page is read, and IDENTIFY is not needed";
    }

    // Without the vendor page: word 59 (bit 13 crypto, 14 overwrite, 15
    // block erase), and the unrestricted option whenever one is there.
    struct IdentifyCase {
        char const* what;
        Bytes directory;
        std::uint8_t vendorLength;
        // One bit is set per row, so each method is seen alone: 2000h is bit 13, 4000h bit 14,
        // 8000h bit 15. 1000h is bit 12, which is none of them, so neither E nor U appears.
        std::uint16_t word59;
        char const* expected;
    } const identifyCases[] = {
        {"no log D0h", logDirectory(0), 0x38, 0x2000, "EC---U----"},
        {"log D0h of another length", logDirectory(1), 0x3C, 0x4000, "E--O-U----"},
        {"no log directory", {}, 0x38, 0x8000, "E-B--U----"},
        {"nothing in word 59", logDirectory(0), 0x38, 0x1000, "----------"},
    };
    for (IdentifyCase const& c : identifyCases) {
        SanitizeBench bench;
        // An empty vector leaves log 00h unset, so the directory cannot be read. The reader must
        // then go on to word 59 and not give up.
        if (!c.directory.empty()) {
            bench.target->SetAtaLog(0x00, 0, c.directory);
        }
        Sim::VendorPage other = vendor;
        other.pageLength = c.vendorLength;
        // Log D0h is present in every row. What keeps the reader from using it is the directory in
        // two of the rows and the length 3Ch in another.
        bench.target->SetAtaLog(0xD0, 0, Sim::VendorPageD0(other));
        bench.target->SetIdentifyData(identifyData(c.word59));
        Sanitize const sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SATA, PD::ATTR_VALUE_INTERFACE_SATA));
        EXPECT_EQ(capabilityOf(sanitize).substr(0, 10), c.expected) << c.what;
    }
}

TEST(SanitizeCapability, Whitelist)
{
    SanitizeBench bench;
    Sanitize sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
    // A real entry is taken from the table, so the rows keep working when the models change, as
    // long as there are at least four.
    std::string const listed = Sanitize::mWhiteList[3];
    // Pads the text with blanks to 40 characters, the length of the model field in ATA identify
    // data.
    auto padded = [](std::string text) {
        text.resize(40, ' ');
        return text;
    };
    struct Case {
        std::string model;
        bool listed;
    } const cases[] = {
        {listed, true},
        {padded("QV      " + listed), true},              // prefix, blanks, the model
        {padded(listed), false},                          // no prefix: compared whole
        {"QV " + listed + std::string(5, '\0'), true},   // NULs trimmed too
        {"QV" + listed, false},
        {"qv " + listed, false},
        {"QV DRX0240SSA", false},
        {"", false},
        {"QV ", false},
    };
    // The prefix is "QV" with at least one blank. After it, blanks before the model and padding
    // behind it are removed; without it the text is compared as it stands, so trailing blanks
    // already spoil the match. Letter case counts. The near miss DRX0240SSA has ten characters,
    // while every listed model has eleven.
    for (Case const& c : cases) {
        EXPECT_EQ(sanitize.DriveIsInWhitelist(c.model), c.listed) << '"' << c.model << '"';
    }
    // These are rules for new entries: exactly 11 characters, capitals and digits only. A
    // lower-case or padded entry could not equal a trimmed model.
    for (std::size_t i = 0; i < Sanitize::WHITELIST_MODELS; ++i) {
        std::string const model = Sanitize::mWhiteList[i];
        EXPECT_EQ(model.size(), 11u);
        EXPECT_TRUE(std::all_of(model.begin(), model.end(), [](char c) { return std::isupper(c) || std::isdigit(c); }));
    }
    EXPECT_STREQ(Sanitize::mWhiteList[Sanitize::WHITELIST_MODELS], "");
    // Once the flag is set, the check accepts a model without looking it up. That is why this
    // comes last: the rows above would all answer true.
    sanitize.mWhitelisted = true;
    EXPECT_TRUE(sanitize.DriveIsInWhitelist("anything"));
}

// The four outputs of a status reader, starting from marks that show what
// it left alone.
struct Outputs {
    // Real results are long attribute values and percentages up to 127, so these marks cannot be
    // mistaken for one. A changed mark shows exactly which output was written.
    std::string status = "s", eraseStatus = "e", pattern = "p";
    unsigned short percent = 999;

    std::string text() const
    {
        return status + " " + eraseStatus + " " + pattern + " " + std::to_string(percent);
    }
};

// Has to match the initial values in Outputs, and changes with them.
std::string const UNTOUCHED = "s e p 999";

TEST(SanitizeStatus, ThroughTheController)
{
    struct Case {
        // Bits 0 to 2 are the state, 3 and 4 the sanitize method, 5 to 7 the pattern, and 8 to 14
        // the percentage. 0A82h splits into state 2 erasing, method 0, pattern 4 and 10 percent,
        // hence crypto scramble. FF03h gives 127 because bit 15 is not counted. The pattern is
        // reported for the queued and erasing states; 2A45h is aborted, so its pattern bits are
        // ignored.
        std::uint16_t word;
        char const* expected;
    } const cases[] = {
        {0x2A45, "ATTR_VALUE_STATUS_ERASE_ABORTED ATTR_VALUE_ERASE_STATUS_ABORTED p 42"},
        {0x0A82, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING "
                 "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE 10"},
        {0x0001, "ATTR_VALUE_STATUS_QUEUED_FOR_ERASE ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE ATTR_VALUE_ERASE_PATTERN_1 0"},
        {0x0022, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING ATTR_VALUE_ERASE_PATTERN_2 0"},
        {0x0042, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING ATTR_VALUE_ERASE_PATTERN_3 0"},
        {0x0062, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING ATTR_VALUE_ERASE_PATTERN_4 0"},
        {0x00AA, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING "
                 "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE 0"},
        {0x00B2, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING "
                 "ATTR_VALUE_ERASE_PATTERN_OVERWRITE 0"},
        {0x009A, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING "
                 "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN 0"},
        {0x00C2, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING ATTR_VALUE_ERASE_PATTERN_UNMAP 0"},
        {0x00E2, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING ATTR_VALUE_ERASE_PATTERN_2 0"},
        {0xFF03, "ATTR_VALUE_STATUS_ERASE_COMPLETED ATTR_VALUE_ERASE_STATUS_COMPLETED p 127"},
        {0x6404, "ATTR_VALUE_STATUS_ERASE_FAILED ATTR_VALUE_ERASE_STATUS_FAILED p 100"},
        {0x0006, "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING p 0"},  // no state named
    };
    for (Case const& c : cases) {
        SanitizeBench bench(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
                            AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE);
        Sim::EraseProgress progress;
        // Drive 1 gets a word of its own, so reading the wrong entry would give another drive's
        // progress.
        progress.words = {{DRIVE, c.word}, {1, 0x0A82}};
        bench.controller->SetAnswer(Sim::ERASE_PROGRESS_KEY, Sim::EraseProgressImage(progress));
        Sanitize sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
        Outputs out;
        sanitize.ReadEraseStatus(out.status, out.eraseStatus, out.pattern, out.percent);
        EXPECT_EQ(out.text(), c.expected) << std::hex << c.word;
    }

    // No answer to trust: every output as it was, never "in progress".
    struct Failure {
        char const* what;
        std::uint32_t fixedLength;
        // Drive numbers count from 0, so a table for 2 drives ends at drive 1 and has no entry for
        // drive 2.
        std::uint16_t drives;
        // Entries are two bytes each behind the 24 fixed bytes. Drive 499 ends at byte 1023, while
        // drive 550 would start at 24 + 1100 = 1124. The count of 600 alone would let it through,
        // so the size must be checked too.
        std::uint16_t number;
        bool fail;
    } const failures[] = {
        {"the read fails", 24, 128, DRIVE, true},
        {"no table", 0, 128, DRIVE, false},
        {"a drive beyond the table's count", 24, 2, DRIVE, false},
        {"a drive beyond the structure's bytes", 24, 600, 550, false},
    };
    for (Failure const& f : failures) {
        SanitizeBench bench(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
                            AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE);
        Sim::EraseProgress progress;
        progress.fixedLength = f.fixedLength;
        progress.drives = f.drives;
        progress.words = {{DRIVE, 0x0A82}, {499, 0x0A82}};
        bench.controller->SetAnswer(Sim::ERASE_PROGRESS_KEY, Sim::EraseProgressImage(progress));
        if (f.fail) {
            bench.controller->FailAnswer(Sim::ERASE_PROGRESS_KEY);
        }
        Sanitize sanitize(*bench.addDrive(f.number, bench.target, PD::ATTR_VALUE_PROTOCOL_SAS,
                                          PD::ATTR_VALUE_INTERFACE_SAS));
        Outputs out;
        // The controller reader is called directly, so the choice of reader has no part in these
        // outcomes.
        sanitize.ReadEraseStatusSupportedController(out.status, out.eraseStatus, out.pattern, out.percent);
        EXPECT_EQ(out.text(), UNTOUCHED) << f.what;
    }
}

// Count 15:0, progress (LBA 15:0) and status as result registers.
AtaRegisters statusRegisters(std::uint16_t count, std::uint16_t progress, std::uint8_t error = 0)
{
    // The eleven registers hold the error first and the status last, with upper and lower halves
    // of count and LBA between them. A count of 4000h puts 40h in r[1]; a progress of 8000h puts
    // 80h in r[6] and 0 in r[4]. An error also sets bit 0 of the status, 51h instead of 50h.
    AtaRegisters r{};
    r[0] = error;
    r[1] = static_cast<std::uint8_t>(count >> 8);
    r[2] = static_cast<std::uint8_t>(count);
    r[4] = static_cast<std::uint8_t>(progress);
    r[6] = static_cast<std::uint8_t>(progress >> 8);
    r[10] = error != 0 ? 0x51 : 0x50;
    return r;
}

// Ends in a blank because each case appends its own percentage.
std::string const IN_PROGRESS = "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS ATTR_VALUE_ERASE_STATUS_ERASING "
                                "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN ";
std::string const SANITIZE_FAILED = "ATTR_VALUE_STATUS_ERASE_FAILED ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED p 999";

TEST(SanitizeStatus, FromASATADrive)
{
    // Count bit 15 means completed and bit 14 in progress; 8000h of progress is 50 percent and
    // FFFFh is 100. With neither flag in the descriptor layout, the erase status alone becomes
    // unknown. The first fixed layout has less to go on, so a clear upper count or a progress of
    // FFFFh leaves every output as it was. An abort is a failed sanitize whatever the progress
    // value.
    struct Case {
        char const* what;
        AtaRegisters registers;
        AtaSenseLayout layout;
        std::string expected;
    } const cases[] = {
        {"completed", statusRegisters(0x8000, 0), AtaSenseLayout::DESCRIPTOR,
         "ATTR_VALUE_STATUS_OK ATTR_VALUE_ERASE_STATUS_COMPLETED p 999"},
        {"in progress, half", statusRegisters(0x4000, 0x8000), AtaSenseLayout::DESCRIPTOR, IN_PROGRESS + "50"},
        {"in progress, all but done", statusRegisters(0x4000, 0xFFFF), AtaSenseLayout::DESCRIPTOR,
         IN_PROGRESS + "100"},
        {"neither flag", statusRegisters(0x0000, 0x8000), AtaSenseLayout::DESCRIPTOR,
         "s ATTR_VALUE_ERASE_STATUS_UNKNOWN p 999"},
        {"aborted, progress 01h", statusRegisters(0, 0x01, 0x04), AtaSenseLayout::DESCRIPTOR, SANITIZE_FAILED},
        {"aborted, progress 11h", statusRegisters(0, 0x11, 0x04), AtaSenseLayout::DESCRIPTOR, SANITIZE_FAILED},
        {"aborted, other progress", statusRegisters(0, 0x00, 0x04), AtaSenseLayout::DESCRIPTOR, SANITIZE_FAILED},
        {"fixed, upper count set", statusRegisters(0x4000, 0x8000), AtaSenseLayout::FIXED, IN_PROGRESS + "50"},
        {"fixed, progress FFFFh", statusRegisters(0x4000, 0xFFFF), AtaSenseLayout::FIXED, UNTOUCHED},
        {"fixed, upper count clear", statusRegisters(0x0000, 0x8000), AtaSenseLayout::FIXED, UNTOUCHED},
        {"Linux 6.1's fixed layout, aborted", statusRegisters(0, 0x01, 0x04), AtaSenseLayout::FIXED_LATE,
         SANITIZE_FAILED},
        {"Linux 6.1's fixed layout, in progress", statusRegisters(0x4000, 0x0080), AtaSenseLayout::FIXED_LATE,
         IN_PROGRESS + "0"},
    };
    for (Case const& c : cases) {
        SanitizeBench bench;
        bench.target->SetSanitizeStatus(c.registers, c.layout);
        Sanitize sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SATA, PD::ATTR_VALUE_INTERFACE_SATA_SSD));
        Outputs out;
        sanitize.ReadEraseStatus(out.status, out.eraseStatus, out.pattern, out.percent);
        EXPECT_EQ(out.text(), c.expected) << c.what;
        std::vector<std::string> const cdbs = bench.driveCdbs();
        // Matches are counted because the constructor has also sent commands to read the
        // capability. Exactly one is allowed, so the reader may not repeat the request.
        EXPECT_EQ(std::count(cdbs.begin(), cdbs.end(), "85 07 26 00 00 00 00 00 00 00 00 00 00 00 B4 00"), 1)
            << c.what << ": one SANITIZE STATUS EXT, without the clear bit";
    }

    // Registers that did not come back (a GOOD answer without sense): nothing.
    SanitizeBench bench;
    Sanitize sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SATA, PD::ATTR_VALUE_INTERFACE_SATA));
    // Queued after the Sanitize is built. Earlier, the constructor's first command would have used
    // up this reply and the status request would have got a normal answer.
    bench.target->QueueReply(Sim::ScsiReply{});
    Outputs out;
    sanitize.ReadEraseStatus(out.status, out.eraseStatus, out.pattern, out.percent);
    EXPECT_EQ(out.text(), UNTOUCHED);
}

// REQUEST SENSE data in fixed format with a progress indication.
Bytes senseWithProgress(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq, std::uint16_t progress)
{
    // Bit 7 of byte 15 marks the sense-key specific bytes as valid; without it the progress in
    // bytes 16 and 17 would mean nothing. It is stored highest byte first: 4000h of 10000h is 25
    // percent.
    Bytes sense = Sim::FixedSense(key, asc, ascq);
    sense[15] = 0x80;
    Sim::PutBE(sense.data(), 16, progress, 2);
    return sense;
}

TEST(SanitizeStatus, FromASASDrive)
{
    struct Case {
        char const* what;
        // Key, ASC and ASCQ have to match together. 02/04/1B is a sanitize in progress and
        // 03/31/03 a failed one; 02/04/02 shares the first two values and carries a progress, yet
        // must change nothing.
        Bytes sense;
        bool fail;
        std::string expected;
    } const cases[] = {
        {"sanitize in progress", senseWithProgress(0x02, 0x04, 0x1B, 0x4000), false, IN_PROGRESS + "25"},
        {"sanitize failed", senseWithProgress(0x03, 0x31, 0x03, 0), false, SANITIZE_FAILED},
        {"another not ready", senseWithProgress(0x02, 0x04, 0x02, 0x4000), false, UNTOUCHED},
        {"no sense", Sim::FixedSense(0, 0, 0), false, UNTOUCHED},
        {"REQUEST SENSE refused", senseWithProgress(0x02, 0x04, 0x1B, 0x4000), true, UNTOUCHED},
    };
    for (Case const& c : cases) {
        SanitizeBench bench;
        bench.target->SetRequestSense(c.sense);
        Sanitize sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS_SSD_4K));
        if (c.fail) {
            // Queued after the constructor has run, so the refusal meets REQUEST SENSE and not one
            // of the capability requests. The prepared sense data would report progress if the
            // refusal were overlooked.
            bench.target->QueueReply(Sim::InvalidField());
        }
        Outputs out;
        sanitize.ReadEraseStatus(out.status, out.eraseStatus, out.pattern, out.percent);
        EXPECT_EQ(out.text(), c.expected) << c.what;
    }

    // The reader follows the interface; no direct path, or another
    // interface, reads nothing.
    struct Route {
        // The family opens or closes the direct path and the interface then picks the command.
        // WOLDAX has no direct path, so even a SAS interface sends nothing there.
        char const* family;
        char const* interface;
        char const* expected;  // the first byte of what the drive received last
    } const routes[] = {
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, PD::ATTR_VALUE_INTERFACE_SAS_4K, "03"},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, PD::ATTR_VALUE_INTERFACE_SATA_SSD_4K, "85"},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, PD::ATTR_VALUE_INTERFACE_NVME_SSD, ""},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX, PD::ATTR_VALUE_INTERFACE_SAS, ""},
    };
    for (Route const& r : routes) {
        SanitizeBench bench(r.family);
        Sanitize sanitize(*bench.drive("", r.interface));
        Outputs out;
        sanitize.ReadEraseStatus(out.status, out.eraseStatus, out.pattern, out.percent);
        std::vector<std::string> const cdbs = bench.driveCdbs();
        // The status request follows everything the constructor sent, so the last CDB is the one
        // that shows which reader ran.
        EXPECT_EQ(cdbs.empty() ? "" : cdbs.back().substr(0, 2), r.expected) << r.family << " " << r.interface;
    }
}

// What the readers may send a drive: INQUIRY, REPORT SUPPORTED OPERATION
// CODES, REQUEST SENSE, and ATA READ LOG EXT, IDENTIFY DEVICE and
// SANITIZE STATUS EXT without its clear bit.
bool onlyReads(Sim::ScsiCommand const& command)
{
    std::vector<std::uint8_t> const& cdb = command.cdb;
    // An empty CDB becomes 0, which falls to the default and is rejected, as is any opcode not
    // listed. SANITIZE itself, 48h, is thus caught without being named.
    switch (cdb.empty() ? 0 : cdb[0]) {
    case 0x12:
    case 0xA3:
    case 0x03:
        return command.direction != Sim::DataDirection::ToDevice;
    case 0x85:
        // Byte 14 is the ATA command. B4h both reads the status and starts erases, so the feature
        // bytes 3 and 4 and count byte 6 must be zero. An erase such as "00 11" in bytes 3 and 4
        // fails this test.
        return cdb[14] == 0x2F || cdb[14] == 0xEC || (cdb[14] == 0xB4 && cdb[3] == 0 && cdb[4] == 0 && cdb[6] == 0);
    default:
        return false;
    }
}

TEST(SanitizeStatus, EveryReaderOnlyReadsInEachDriveState)
{
    struct State {
        char const* what;
        char const* sanitize;
        char const* protocol;
        char const* interface;
        // Runs before the drive is added and the Sanitize is built, so the constructor's requests
        // already meet the prepared state.
        std::function<void(SanitizeBench&)> prepare;
    };
    State const states[] = {
        {"controller path, erasing", AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE, PD::ATTR_VALUE_PROTOCOL_SAS,
         PD::ATTR_VALUE_INTERFACE_SAS,
         [](SanitizeBench& b) {
             Sim::EraseProgress progress;
             progress.words = {{DRIVE, 0x0A82}};
             b.controller->SetAnswer(Sim::ERASE_PROGRESS_KEY, Sim::EraseProgressImage(progress));
         }},
        {"controller path, failed erase", AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE,
         PD::ATTR_VALUE_PROTOCOL_SATA, PD::ATTR_VALUE_INTERFACE_SATA,
         [](SanitizeBench& b) {
             Sim::EraseProgress progress;
             progress.words = {{DRIVE, 0x0004}};
             b.controller->SetAnswer(Sim::ERASE_PROGRESS_KEY, Sim::EraseProgressImage(progress));
         }},
        {"SAS, idle", AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, PD::ATTR_VALUE_PROTOCOL_SAS,
         PD::ATTR_VALUE_INTERFACE_SAS, [](SanitizeBench& b) { b.target->SetSanitizeOpcode(1, 3); }},
        {"SAS, sanitizing", AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, PD::ATTR_VALUE_PROTOCOL_SAS,
         PD::ATTR_VALUE_INTERFACE_SAS,
         [](SanitizeBench& b) { b.target->SetRequestSense(senseWithProgress(0x02, 0x04, 0x1B, 0x1000)); }},
        {"SAS, failed sanitize", AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, PD::ATTR_VALUE_PROTOCOL_SAS,
         PD::ATTR_VALUE_INTERFACE_SAS_SSD,
         [](SanitizeBench& b) {
             b.target->SetVpdPage(0xD0, Sim::VendorPageD0(Sim::VendorPage{0x0E}));
             b.target->SetRequestSense(senseWithProgress(0x03, 0x31, 0x03, 0));
         }},
        {"SATA, sanitizing", AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, PD::ATTR_VALUE_PROTOCOL_SATA,
         PD::ATTR_VALUE_INTERFACE_SATA,
         [](SanitizeBench& b) {
             b.target->SetAtaLog(0x00, 0, logDirectory(1));
             b.target->SetAtaLog(0xD0, 0, Sim::VendorPageD0(Sim::VendorPage{0x0E}));
             b.target->SetSanitizeStatus(statusRegisters(0x4000, 0x2000), AtaSenseLayout::DESCRIPTOR);
         }},
        {"SATA, failed sanitize", AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_FALSE, PD::ATTR_VALUE_PROTOCOL_SATA,
         PD::ATTR_VALUE_INTERFACE_SATA_SSD,
         [](SanitizeBench& b) {
             b.target->SetIdentifyData(identifyData(0xE000));
             b.target->SetSanitizeStatus(statusRegisters(0, 0x01, 0x04), AtaSenseLayout::FIXED_LATE);
         }},
    };
    for (State const& s : states) {
        SanitizeBench bench(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX, s.sanitize);
        s.prepare(bench);
        // The commands sent while the bench was set up are left out; those from building the
        // Sanitize onwards are judged.
        std::size_t const bmicBefore = bench.controller->BmicCommands().size();
        Sanitize sanitize(*bench.drive(s.protocol, s.interface));
        Outputs out;
        sanitize.ReadEraseStatus(out.status, out.eraseStatus, out.pattern, out.percent);
        // After the normal entry point every reader is called by name, including those that do not
        // suit the drive's path or interface. A SAS drive thus gets the SATA request too, and even
        // then nothing but reads may go out.
        sanitize.ReadEraseStatusSupportedController(out.status, out.eraseStatus, out.pattern, out.percent);
        sanitize.ReadEraseStatusUnsupportedController(out.status, out.eraseStatus, out.pattern, out.percent);
        sanitize.ReadEraseStatusSAS(out.status, out.eraseStatus, out.pattern, out.percent);
        sanitize.ReadEraseStatusSATA(out.status, out.eraseStatus, out.pattern, out.percent);
        std::vector<Sim::BmicCommand> const bmic = bench.controller->BmicCommands();
        for (std::size_t i = bmicBefore; i < bmic.size(); ++i) {
            // 26h in the first CDB byte is the reading form of a controller command. The erase
            // starter's command carries 27h, so it would be caught here.
            EXPECT_EQ(bmic[i].cdb[0], 0x26) << s.what << ": controller command " << std::hex << int(bmic[i].opcode);
        }
        for (Sim::ScsiCommand const& command : bench.target->Commands()) {
            EXPECT_TRUE(onlyReads(command)) << s.what << ": " << CommandTest::Hex(command.cdb);
        }
    }
}

// The register bytes (3 to 14) of the ATA PASS-THROUGH (16) commands with
// the SANITIZE command (B4h) that the drive received.
std::vector<std::string> sanitizePassThroughs(Sim::ScsiTarget const& target)
{
    std::vector<std::string> sent;
    for (Sim::ScsiCommand const& command : target.Commands()) {
        // The size is tested first because the indexes below need 16 bytes. A status request also
        // uses B4h and would be listed, so callers must not read the status before they compare.
        if (command.cdb.size() == 16 && command.cdb[0] == 0x85 && command.cdb[14] == 0xB4) {
            // Takes bytes 3 to 14, twelve in all. The last byte of the CDB is dropped, so each
            // text ends in the ATA command.
            sent.push_back(CommandTest::Hex(std::vector<std::uint8_t>(command.cdb.begin() + 3, command.cdb.end() - 1)));
        }
    }
    return sent;
}

TEST(SanitizeErase, ThroughTheControllerWritesBackTheWholeStructureWithThisDrivesWordOnly)
{
    SanitizeBench bench(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
                        AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE);
    Sim::EraseProgress progress;
    // Drives 0, 1 and 127 have words as well, at both ends of the table and next to this drive.
    // All must be zero in what is written, or old words would go back to the controller beside the
    // new one.
    progress.words = {{0, 0x1111}, {1, 0x0A82}, {DRIVE, 0x2A45}, {127, 0xFFFF}};
    Bytes const image = Sim::EraseProgressImage(progress);
    bench.controller->SetAnswer(Sim::ERASE_PROGRESS_KEY, image);
    Sanitize sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
    Core::OperationReturn result;
    sanitize.DoSanitizeErase(result, 0x00A2);
    EXPECT_TRUE(static_cast<bool>(result));
    std::vector<Sim::BmicCommand> const sent = bench.controller->BmicCommands();
    ASSERT_EQ(sent.back().opcode, 0xE4);
    EXPECT_EQ(sent.back().cdb[0], 0x27);
    Bytes expected = image;
    // The bytes before and after the table must return as they were read; the 2 * 128 table bytes
    // are cleared. The word 00A2h then puts A2h at byte 24 + 4 = 28, and its upper byte stays 0.
    std::fill(expected.begin() + 24, expected.begin() + 24 + 2 * 128, 0);
    expected[24 + 2 * DRIVE] = 0xA2;
    EXPECT_EQ(CommandTest::Hex(sent.back().dataOut), CommandTest::Hex(expected));

    // Refusals: nothing is written.
    struct Refusal {
        char const* what;
        bool failRead;
        // With 2 drives in the table, drive 2 has no entry. Writing at its offset anyway would
        // change bytes behind the table, so the request has to be refused.
        std::uint16_t drives;
    } const refusals[] = {{"the read fails", true, 128}, {"no entry for the drive", false, 2}};
    for (Refusal const& r : refusals) {
        SanitizeBench refusing(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
                               AC::ATTR_VALUE_CONTROLLER_SANITIZE_SUPPORTED_TRUE);
        Sim::EraseProgress small;
        small.drives = r.drives;
        refusing.controller->SetAnswer(Sim::ERASE_PROGRESS_KEY, Sim::EraseProgressImage(small));
        if (r.failRead) {
            refusing.controller->FailAnswer(Sim::ERASE_PROGRESS_KEY);
        }
        Sanitize refused(*refusing.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
        Core::OperationReturn outcome;
        refused.DoSanitizeErase(outcome, 0x00A2);
        EXPECT_FALSE(static_cast<bool>(outcome)) << r.what;
        EXPECT_EQ(refusing.bmicCount(0xE4), 0u) << r.what;
    }
}

TEST(SanitizeErase, DirectlyBySanitizeMethod)
{
    // The word's pattern and method choose the SANITIZE sent to a SAS drive.
    struct Case {
        // Bits 5 to 7 are the pattern and bits 3 and 4 the method, as in the status word. 0088h is
        // pattern 4 with method 1, block erase. Pattern 5 in 00A0h adds AUSE, so byte 1 is 83h +
        // 20h = A3h. Method 3 and the controller's own patterns fall back to overwrite, which
        // sends 8 parameter bytes.
        unsigned short word;
        char const* cdb;  // nothing sent: ""
    } const sasCases[] = {
        {0x0080, "48 83 00 00 00 00 00 00 00 00"},  // sanitize, crypto scramble
        {0x0088, "48 82 00 00 00 00 00 00 00 00"},  // block erase
        {0x0090, "48 81 00 00 00 00 00 00 08 00"},  // overwrite, with its parameter list
        {0x0098, "48 81 00 00 00 00 00 00 08 00"},
        {0x00A0, "48 A3 00 00 00 00 00 00 00 00"},  // unrestricted: AUSE
        {0x0020, "48 81 00 00 00 00 00 00 08 00"},  // a controller pattern: overwrite
    };
    for (Case const& c : sasCases) {
        SanitizeBench bench;
        Sanitize sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
        Core::OperationReturn result;
        sanitize.DoSanitizeErase(result, c.word);
        EXPECT_TRUE(static_cast<bool>(result)) << std::hex << c.word;
        EXPECT_EQ(bench.driveCdbs().back(), c.cdb) << std::hex << c.word;
    }
    // The methods accepted here run from 1 to 3, so 0 and 4 are the nearest values outside. They
    // must be refused before any command leaves.
    for (unsigned short method : {0, 4}) {
        SanitizeBench bench;
        Sanitize sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_INTERFACE_SAS));
        std::size_t const before = bench.driveCdbs().size();
        Core::OperationReturn result;
        sanitize.DoSanitizeDirectSAS(result, method, false);
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
        EXPECT_EQ(bench.driveCdbs().size(), before) << "method " << method;
    }

    // SATA: the drive's ATA pass-through operation sends the ATA command to
    // the drive as an ATA PASS-THROUGH (16): previous and current register
    // of each field in turn, then device and command. The simulated drive
    // aborts every erase; the operation's whole result comes back.
    using Registry = DeviceOperationRegistry<Schema::PhysicalDrive>;
    // The list is static and shared with other tests, so a copy is kept and put back further down.
    // Use EXPECT in between: an ASSERT would leave the test early and the added operation would
    // stay listed.
    Core::OperationRegistry::OperationList const saved = Registry::sm_operations;
    Registry::sm_operations.push_back(Core::Device::OperationPtr(new Operations::SendATACommand()));
    struct SataCase {
        unsigned short method;
        bool unrestricted;
        // Methods 1, 2 and 3 give the feature values 11h, 12h and 14h, seen in the second byte.
        // The unrestricted row carries 10h in the count, the fourth byte.
        char const* registers;  // bytes 3 to 14 of the CDB
    } const sataCases[] = {
        {1, false, "00 11 00 00 43 70 00 79 00 72 00 B4"},
        {2, true, "00 12 00 10 42 72 00 45 00 6B 00 B4"},
        {3, false, "00 14 00 01 00 00 57 00 4F 00 00 B4"},
    };
    for (SataCase const& c : sataCases) {
        SanitizeBench bench;
        DriveReaderBench::DrivePtr const drive = bench.drive(PD::ATTR_VALUE_PROTOCOL_SATA, PD::ATTR_VALUE_INTERFACE_SATA);
        // Has to come after the operation was added to the registry and before the erase, which
        // looks for it on this drive.
        drive->Refresh();  // lists the class's operations on the drive
        Sanitize sanitize(*drive);
        Core::OperationReturn result;
        sanitize.DoSanitizeDirectSATA(result, c.method, c.unrestricted);
        // Failure is the expected status, since the simulated drive aborts the command. The erase
        // was still sent, as the list of pass-throughs shows.
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_FAILURE) << c.method;
        // Eleven registers of two hexadecimal digits with a separator between them make 11 * 3 - 1
        // = 32 characters.
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_ATA_RESULT_REGISTERS).size(), 11u * 3 - 1) << c.method;
        // The name is that of the pass-through operation, which shows that its result is handed on
        // whole and not just its status.
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_OPERATION_NAME),
                  Interface::StorageMod::Device::OPERATION_SEND_ATA_COMMAND);
        EXPECT_EQ(sanitizePassThroughs(*bench.target), std::vector<std::string>{c.registers}) << c.method;
    }
    {
        SanitizeBench bench;
        DriveReaderBench::DrivePtr const drive = bench.drive(PD::ATTR_VALUE_PROTOCOL_SATA, PD::ATTR_VALUE_INTERFACE_SATA);
        drive->Refresh();
        Sanitize sanitize(*drive);
        Core::OperationReturn result;
        // The pass-through operation is available here as well, so an empty list can only come
        // from the check of the method.
        sanitize.DoSanitizeDirectSATA(result, 7, false);
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
        EXPECT_TRUE(sanitizePassThroughs(*bench.target).empty());
    }
    Registry::sm_operations = saved;

    // A drive the direct path does not reach: refused, nothing sent.
    for (char const* family : {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX,
                               AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO}) {
        SanitizeBench bench(family);
        // Each family is refused for its own reason: WOLDAX has no direct path although the
        // interface is SAS, and FLENDRO has one but the NVMe interface has no erase starter.
        Sanitize sanitize(*bench.drive(PD::ATTR_VALUE_PROTOCOL_SAS,
                                       family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX
                                           ? PD::ATTR_VALUE_INTERFACE_SAS
                                           : PD::ATTR_VALUE_INTERFACE_NVME_SSD));
        // Counted after the Sanitize was built, so the capability requests of its constructor are
        // not taken for an erase.
        std::size_t const before = bench.driveCdbs().size();
        Core::OperationReturn result;
        sanitize.DoSanitizeErase(result, 0x0080);
        EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_NOT_SUPPORTED) << family;
        EXPECT_EQ(bench.driveCdbs().size(), before) << family;
    }
}

} // namespace

}  // namespace SanitizeTest
