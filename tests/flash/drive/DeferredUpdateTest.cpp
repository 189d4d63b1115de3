// The deferred drive update: the package of one drive, its transfer to the
// controller in 32768-byte segments (36h), the queued update (37h), the
// status read (27h), both filters and the refusals before anything is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "command/firmware/ZelmarInstruction.h"
#include "core/tree/DeviceAssociation.h"
#include "flash/DeviceFlashFixture.h"
#include "flash/drive/PhysicalDriveWriteDeferredUpdate.h"
#include "flash/drive/SenseDeferredUpdate.h"
#include "sim/controllers/FlashController.h"
#include "storage/devices/controllers/Port.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"

namespace DeferredUpdateTest {

namespace {

using namespace FlashTest;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace PortNames = Interface::StorageMod::Port;
using Deferred = Operations::PhysicalDriveWriteDeferredUpdate;

constexpr char const* WRITE = FPD::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE;
constexpr unsigned short INDEX = 0x0123;

// A package of the generic instructions only (REQUEST SENSE and the
// pieces), so its size is 204 + 40 x (1 + pieces) + the image.
class PlainPackage : public Zelmar {};

Bytes packageOfSize(std::size_t size)
{
    std::size_t const image = size - 204 - 80;
    return Pattern(image, 11);
}

class DeferredUpdate : public DeviceFlashFixture {
protected:
    DeferredUpdate()
    {
        drive = addArrayDrive("CISS:0000000000000441", INDEX, PD::ATTR_VALUE_PROTOCOL_SAS);
        driver->Targets().Add({0, 0, 0, 0, 0, 0, 4, 0x41}, target);
        setOn(drive, PD::ATTR_NAME_DRIVE_MODEL, "SIMVEND SIMDISK 0900");
        setOn(drive, PD::ATTR_NAME_SERIAL_NUMBER, "SIMSERIAL0001");
        setOn(drive, PD::ATTR_NAME_FIRMWARE_REVISION, "A1B2");
        setOn(drive, PD::ATTR_NAME_INTERFACE, "ATTR_VALUE_INTERFACE_SAS");
        set(AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA);
        // An SPC-4 drive whose microcode activates after a hard reset.
        target->SetStandardInquiry(Sim::StandardInquiryData(0, 6, "SIMVEND", "SIMDISK 0900", "A1B2", 96));
        Bytes page86(64, 0);
        page86[1] = 0x86;
        page86[3] = 60;
        page86[4] = 0x80;
        target->SetVpdPage(0x86, page86);
    }

    void setOn(DevicePtr const& device, char const* name, char const* value)
    {
        if (value == nullptr) {
            device->Clear(name);
        } else {
            device->Receive(Core::Attribute(name, Core::AttributeValue(value)));
        }
    }

    OperationPtr operation(char const* name) { return attachTo<Schema::PhysicalDrive>(drive, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, name); }

    std::string refusal(char const* name, DevicePtr const& on = DevicePtr())
    {
        return refusalOn<Schema::PhysicalDrive>(on ? on : drive, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, name);
    }

    // The status read is a read operation, attached by discovery: its
    // filter is asked directly.
    std::string senseRefusal(DevicePtr const& on = DevicePtr())
    {
        Core::FilterReturn const answer = Operations::SenseDeferredUpdate().pFilter()->applyImpl(on ? on : drive);
        return answer.isAllowed() ? "" : answer.getValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    }

    Core::OperationReturn sense(Arguments const& arguments)
    {
        return performOn(drive, OperationPtr(new Operations::SenseDeferredUpdate()), arguments);
    }

    Core::OperationReturn update(Arguments const& arguments) { return performOn(drive, operation(WRITE), arguments); }

    // The controller commands of one opcode received, as their CDBs.
    std::vector<std::string> cdbs(std::uint8_t opcode) const
    {
        std::vector<std::string> found;
        for (Sim::BmicCommand const& command : bmic->BmicCommands()) {
            if (command.opcode == opcode) {
                found.push_back(CommandTest::Hex(command.cdb));
            }
        }
        return found;
    }

    // The segments (36h) received, reassembled by their number.
    Bytes reassembled() const
    {
        std::map<unsigned, Bytes> segments;
        for (Sim::BmicCommand const& command : bmic->BmicCommands()) {
            if (command.opcode == 0x36) {
                segments[(command.parameter >> 8) & 0xFF] = command.dataOut;
            }
        }
        Bytes whole;
        for (auto const& [number, data] : segments) {
            whole.insert(whole.end(), data.begin(), data.end());
        }
        return whole;
    }

    static std::uint32_t u32(Bytes const& bytes, std::size_t offset)
    {
        return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
               std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
    }

    std::shared_ptr<Sim::SasDrive> target = std::make_shared<Sim::SasDrive>();
    DevicePtr drive;
};

TEST_F(DeferredUpdate, SegmentsOfAPackage)
{
    struct Case {
        std::size_t size;
        char const* sizeLine;
        std::vector<std::string> cdbs;
    };
    Case const cases[] = {
        {1000, "size:1000 padded:1024 chunksize:32768 chunks:1", {"27 00 23 01 01 00 36 80 00 01"}},
        {32768, "size:32768 padded:32768 chunksize:32768 chunks:1", {"27 00 23 01 01 00 36 80 00 01"}},
        {32769, "size:32769 padded:33280 chunksize:32768 chunks:2",
         {"27 00 23 02 01 00 36 80 00 01", "27 00 23 02 02 00 36 80 00 01"}},
    };
    for (Case const& c : cases) {
        auto const local = std::make_shared<Sim::BmicController>();
        driver->SetController(local);
        bmic = local;
        Bytes const image = packageOfSize(c.size);
        PlainPackage package;
        ASSERT_TRUE(package.build(nullptr, image.data(), image.size(), 7, false, 0x8000, Common::time(0)));
        ASSERT_EQ(std::size_t(package.size()), c.size);
        // Level 8191 shares the bit of a level-2 log.
        Sim::LogCapture log(2);
        Deferred operation;
        EXPECT_EQ(Status(operation.transfer(dynamic_cast<Schema::PhysicalDrive&>(*drive), package)), "ATTR_VALUE_STATUS_SUCCESS");
        EXPECT_EQ(cdbs(0x36), c.cdbs) << c.size;
        Bytes const received = reassembled();
        ASSERT_EQ(received.size(), 32768 * c.cdbs.size()) << c.size;
        EXPECT_EQ(Bytes(received.begin(), received.begin() + c.size), Bytes(package.get(), package.get() + c.size));
        EXPECT_TRUE(std::all_of(received.begin() + c.size, received.end(), [](std::uint8_t b) { return b == 0; }))
            << "zeros to the end, " << c.size;
        std::vector<std::string> lines = log.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.sizeLine);
        EXPECT_EQ(lines.back(), "Zelmar segment " + std::to_string(c.cdbs.size()) + "/" + std::to_string(c.cdbs.size()) +
                                    " transferred");
    }
}

TEST_F(DeferredUpdate, TheWholeUpdate)
{
    Sim::LogCapture log(2);
    Bytes const image = Pattern(1000, 3);
    Core::OperationReturn const result = update(ImageArguments(image));
    EXPECT_EQ(Status(result), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(cdbs(0x37), std::vector<std::string>{"27 00 23 00 00 00 37 00 04 01"});
    EXPECT_EQ(CommandTest::Hex(bmic->BmicCommands().back().dataOut), "02 00 00 00");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Flash Started Zelmar Deferred",
                                                     "size:1444 padded:1536 chunksize:32768 chunks:1", "",
                                                     "Zelmar segment 1/1 transferred", "Queuing update on next reboot",
                                                     "Flash succeeded"}));
    // What the controller holds: a package of mode 7 for this drive.
    Bytes const package = reassembled();
    EXPECT_EQ(u32(package, 0), 0x436C4272u);
    EXPECT_EQ(u32(package, 40), 1000u);
    EXPECT_EQ(Bytes(package.begin() + u32(package, 36), package.begin() + u32(package, 36) + 1000), image);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(&package[144]), 8), "SIMVEND ");
    // REQUEST SENSE, the piece, bus device reset (hard-reset microcode),
    // sleep 2000, START STOP UNIT, TEST UNIT READY.
    EXPECT_EQ(u32(package, 92 + 104), 6u);
    EXPECT_EQ(CommandTest::Hex(package, 204 + 40 + 24, 2), "3B 07");
    EXPECT_EQ(CommandTest::Hex(package, 204 + 80 + 23, 2), "01 02");
}

TEST_F(DeferredUpdate, ModesAndTransferSizes)
{
    struct Case {
        char const* name;
        Arguments arguments;
        char const* status;
        char const* argument;
        char const* firstPieceMode;  // nullptr: nothing sent
        bool activation;
    };
    Case const cases[] = {
        {"7 by default", {}, "ATTR_VALUE_STATUS_SUCCESS", "(none)", "07", false},
        {"239 builds 14", {{FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("239")}}, "ATTR_VALUE_STATUS_SUCCESS",
         "(none)", "0E", true},
        {"5 needs no transfer size",
         {{FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("5")},
          {FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("0")}},
         "ATTR_VALUE_STATUS_SUCCESS", "(none)", "05", false},
        {"mode 6", {{FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("6")}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, nullptr, false},
        {"mode 15", {{FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue("15")}}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, nullptr, false},
        {"transfer size 0", {{FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("0")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, nullptr, false},
        {"transfer size 131073", {{FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("131073")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, nullptr, false},
    };
    for (Case const& c : cases) {
        auto const local = std::make_shared<Sim::BmicController>();
        driver->SetController(local);
        bmic = local;
        Bytes const image = Pattern(3000);
        Arguments arguments = ImageArguments(image);
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        Core::OperationReturn const result = update(arguments);
        EXPECT_EQ(Status(result), c.status) << c.name;
        EXPECT_EQ(ArgumentName(result), c.argument) << c.name;
        Bytes const package = reassembled();
        if (c.firstPieceMode == nullptr) {
            EXPECT_TRUE(bmic->BmicCommands().empty()) << c.name;
            continue;
        }
        ASSERT_GE(package.size(), 204u + 80) << c.name;
        EXPECT_EQ(CommandTest::Hex(package, 204 + 40 + 25, 1), c.firstPieceMode) << c.name;
        EXPECT_EQ(CommandTest::Hex(package, 204 + 80 + 24, 2) == "3B 0F", c.activation) << c.name;
    }
}

TEST_F(DeferredUpdate, AFailedSegmentStopsTheUpdate)
{
    bmic->FailAnswer({0x36, 0x23030200u, 0x0100}, 1, Sim::FlashController::FlashError());
    Sim::LogCapture log(2);
    Core::OperationReturn const result = update(ImageArguments(Pattern(70000, 5)));
    EXPECT_EQ(Status(result), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(cdbs(0x36), (std::vector<std::string>{"27 00 23 03 01 00 36 80 00 01", "27 00 23 03 02 00 36 80 00 01"}));
    EXPECT_TRUE(cdbs(0x37).empty());
    std::vector<std::string> const entries = log.Entries();
    auto const failed = std::find(entries.begin(), entries.end(), "Zelmar segment 2/3 transfer FAILED");
    ASSERT_NE(failed, entries.end());
    EXPECT_EQ(*(failed - 1), "Zelmar segment 1/3 transferred");
    // Then the package text in pieces of 2046 characters, then the outcome.
    auto const outcome = std::find(failed, entries.end(), "Flash failed");
    ASSERT_NE(outcome, entries.end());
    std::string text;
    for (auto it = failed + 1; it != outcome; ++it) {
        ASSERT_EQ(it->front(), '\n');
        EXPECT_EQ(it->size(), it + 1 == outcome ? it->size() : 2047u) << "every piece but the last is full";
        text += it->substr(1);
    }
    EXPECT_GT(outcome - failed, 2) << "more than one piece";
    EXPECT_EQ(text.rfind("Zelmar Header Request Offset: 92\n", 0), 0u);
    EXPECT_NE(text.find("\nZelmar Instructions:\nSCSI Instruction (1/8):\n"), std::string::npos);
    EXPECT_NE(text.find("\nCTRL Instruction (5/8):\n"), std::string::npos);
    EXPECT_NE(text.find("\nSCSI Instruction (8/8):\n"), std::string::npos);
}

TEST_F(DeferredUpdate, RefusedBeforeAnythingIsSent)
{
    // One byte over 255 segments: no reset instructions for a drive that
    // is not SPC-4, so the package holds REQUEST SENSE, 64 pieces of 131072
    // bytes and the three closing instructions.
    target->SetStandardInquiry(Sim::StandardInquiryData(0, 5, "SIMVEND", "SIMDISK 0900", "A1B2", 96));
    std::size_t const overImage = 255 * 32768 + 1 - 204 - 40 * 68;
    Bytes const over(overImage, 0x5A);
    struct Case {
        char const* name;
        Arguments arguments;
        char const* status;
        char const* argument;
    };
    Case const cases[] = {
        {"nothing given", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", FPD::ATTR_NAME_BUFFER_SIZE},
        {"an empty image", ImageArguments(Bytes()), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_BUFFER_ADDRESS},
        {"256 segments",
         {{FPD::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(over))},
          {FPD::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(over.size()))},
          {FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("131072")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_BUFFER_SIZE},
    };
    for (Case const& c : cases) {
        Sim::LogCapture log(2);
        Core::OperationReturn const result = update(c.arguments);
        EXPECT_EQ(Status(result), c.status) << c.name;
        EXPECT_EQ(ArgumentName(result), c.argument) << c.name;
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Flash failed"}) << c.name;
    }
    EXPECT_TRUE(bmic->BmicCommands().empty());

    // One byte less fills exactly 255 segments.
    Bytes const fits(overImage - 1, 0x5A);
    EXPECT_EQ(Status(update({{FPD::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(fits))},
                             {FPD::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(fits.size()))},
                             {FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue("131072")}})),
              "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(cdbs(0x36).size(), 255u);
    EXPECT_EQ(cdbs(0x36).back(), "27 00 23 FF FF 00 36 80 00 01");
}

TEST_F(DeferredUpdate, CapabilityTree)
{
    Deferred operation;
    // Whatever the controller's driver: the maxima are fixed.
    set(AC::ATTR_NAME_DRIVER_NAME, "aacraid");
    EXPECT_EQ(operation.getCapabilityPtr(drive)->getCapsTree(0),
              "Class: ATTR_NAME_BUFFER_ADDRESS \n"
              "   Instance: \n"
              "Class: ATTR_NAME_SCSI_WRITE_BUFFER_MODE \n"
              "   Instance: 5\n"
              "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 16777215]\n"
              "         Instance: \n"
              "   Instance:\t 7 (default)\n"
              "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 131072]\n"
              "         Instance:\t 32768 (default)\n"
              "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
              "         Instance: \n"
              "   Instance: 14\n"
              "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 131072]\n"
              "         Instance:\t 32768 (default)\n"
              "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
              "         Instance: \n"
              "   Instance: 239\n"
              "      Class: ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE  [MIN:  MAX: 131072]\n"
              "         Instance:\t 32768 (default)\n"
              "      Class: ATTR_NAME_BUFFER_SIZE  [MIN:  MAX: 4294967295]\n"
              "         Instance: \n");
}

TEST_F(DeferredUpdate, WriteFilter)
{
    struct Case {
        char const* name;
        std::vector<std::pair<char const*, char const*>> controller;  // nullptr value: removed
        std::vector<std::pair<char const*, char const*>> onDrive;
        char const* reason;
    };
    char const* const VERSION = AC::ATTR_NAME_DDFF_VERSION;
    char const* const SAS_ONLY = AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY;
    char const* const SAS_AND_SATA = AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA;
    char const* const PROTOCOL = PD::ATTR_NAME_PROTOCOL;
    char const* const TYPE = PD::ATTR_NAME_DRIVE_TYPE;
    char const* const NOT_SUPPORTED = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF;
    char const* const HBA = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA;
    Case const cases[] = {
        {"offered", {}, {}, ""},
        {"SAS only, SAS drive", {{VERSION, SAS_ONLY}}, {}, ""},
        {"SAS only, SATA drive", {{VERSION, SAS_ONLY}}, {{PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA}}, NOT_SUPPORTED},
        {"SAS and SATA, SATA drive", {{VERSION, SAS_AND_SATA}}, {{PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA}}, ""},
        {"SAS and SATA, NVMe drive", {{VERSION, SAS_AND_SATA}}, {{PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME}}, NOT_SUPPORTED},
        {"another version", {{VERSION, "ATTR_VALUE_DDFF_VERSION_OTHER"}}, {{PROTOCOL, PD::ATTR_VALUE_PROTOCOL_NVME}}, ""},
        {"no version", {{VERSION, nullptr}}, {}, Reason::ATTR_VALUE_UNAVAILABLE_REASON_DDFF_VERSION_NOT_AVAILABLE},
        {"no drive type", {}, {{TYPE, nullptr}, {PD::ATTR_NAME_FIRMWARE_REVISION, "ABCDE"}},
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_UNAVAILABLE},
        {"drive in HBA mode", {}, {{TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE}}, HBA},
        {"drive going to HBA mode", {}, {{TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING}}, HBA},
        {"drive unsupported for RAID", {}, {{TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID}}, HBA},
        {"controller in HBA mode", {{AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA}}, {}, HBA},
        {"controller going to HBA mode",
         {{AC::ATTR_NAME_PENDING_CONTROLLER_MODE, AC::ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA}}, {}, HBA},
        {"a 5-character revision after an HBA refusal", {},
         {{TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE}, {PD::ATTR_NAME_FIRMWARE_REVISION, "A1B2C"}},
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_FW_REVISION_LENGTH_NOT_SUPPORTED_BY_DDFF},
        {"a revision measured untrimmed", {}, {{PD::ATTR_NAME_FIRMWARE_REVISION, " A1B "}},
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_FW_REVISION_LENGTH_NOT_SUPPORTED_BY_DDFF},
        {"a pending activation", {{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}}, {},
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
        {"controller status first", {{AC::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_FAILED"}, {VERSION, nullptr}},
         {{TYPE, nullptr}}, "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK"},
    };
    std::string const driveType = drive->getValueFor(TYPE);
    for (Case const& c : cases) {
        set(VERSION, SAS_AND_SATA);
        set(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
        for (char const* name : {AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_NAME_PENDING_CONTROLLER_MODE, AC::ATTR_NAME_OFA_STATUS}) {
            controller->Clear(name);
        }
        setOn(drive, TYPE, driveType.c_str());
        setOn(drive, PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS);
        setOn(drive, PD::ATTR_NAME_FIRMWARE_REVISION, "A1B2");
        for (auto const& [name, value] : c.controller) {
            setOn(controller, name, value);
        }
        for (auto const& [name, value] : c.onDrive) {
            setOn(drive, name, value);
        }
        EXPECT_EQ(refusal(WRITE), c.reason) << c.name;
    }
}

TEST_F(DeferredUpdate, PortModes)
{
    DevicePtr const port(new Schema::Port(behindController("CISS:0000000000000000", "PORT"), 1));
    controller->receive(port);
    Common::shared_ptr<Core::DeviceAssociation> const link(new Core::DeviceAssociation(PortNames::ASSOCIATION_PORT_DEVICE));
    link->receive(port);
    drive->receive(link);
    struct Case {
        char const* driveType;
        char const* portMode;
        char const* pendingPortMode;
        char const* reason;
    };
    char const* const HBA = Reason::ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA;
    std::string const data = drive->getValueFor(PD::ATTR_NAME_DRIVE_TYPE);
    Case const cases[] = {
        {data.c_str(), nullptr, nullptr, ""},
        {data.c_str(), PortNames::ATTR_VALUE_PORT_MODE_HBA, nullptr, HBA},
        {data.c_str(), nullptr, PortNames::ATTR_VALUE_PENDING_PORT_MODE_HBA, HBA},
        {data.c_str(), PortNames::ATTR_VALUE_PORT_MODE_MIXED, nullptr, ""},
        {PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PortNames::ATTR_VALUE_PORT_MODE_MIXED, nullptr, HBA},
        {PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, nullptr, PortNames::ATTR_VALUE_PENDING_PORT_MODE_MIXED, HBA},
        {PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, nullptr, nullptr, ""},
    };
    for (Case const& c : cases) {
        setOn(drive, PD::ATTR_NAME_DRIVE_TYPE, c.driveType);
        setOn(port, PortNames::ATTR_NAME_PORT_MODE, c.portMode);
        setOn(port, PortNames::ATTR_NAME_PENDING_PORT_MODE, c.pendingPortMode);
        EXPECT_EQ(refusal(WRITE), c.reason) << c.driveType << " " << (c.portMode ? c.portMode : "-") << " "
                                            << (c.pendingPortMode ? c.pendingPortMode : "-");
    }
}

TEST_F(DeferredUpdate, NoControllerIsNotApplicable)
{
    DevicePtr const loose(new Schema::PhysicalDrive(behindController("CISS:0000000000000541", "PHYSICAL_DRIVE"), 5,
                                                    Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    root->receive(loose);
    setOn(loose, PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SAS);
    Core::FilterReturn const answer = Deferred().pFilter()->applyImpl(loose);
    EXPECT_EQ(answer.getValueFor("ATTR_NAME_UNAVAILABLE_REASON"), Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(senseRefusal(loose), Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
}

TEST_F(DeferredUpdate, StatusRead)
{
    Bytes scripted = Pattern(156, 0x21);
    bmic->SetAnswer({0x27, 0x23000000u, 0x0100}, scripted);
    struct Case {
        char const* name;
        std::size_t viewSize;
        char const* sizeText;
        char const* status;
        char const* argument;
    };
    Case const cases[] = {
        {"155", 155, "155", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_BUFFER_SIZE},
        {"157", 157, "157", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_BUFFER_SIZE},
        {"a view of another size", 160, "156", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FPD::ATTR_NAME_BUFFER_ADDRESS},
        {"no arguments", 0, nullptr, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", FPD::ATTR_NAME_BUFFER_SIZE},
    };
    Bytes buffer(160, 0xEE);
    for (Case const& c : cases) {
        Arguments arguments;
        if (c.sizeText != nullptr) {
            arguments = {{FPD::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(Flash::WritableImageView{buffer.data(), c.viewSize})},
                         {FPD::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(c.sizeText)}};
        }
        Core::OperationReturn const result = sense(arguments);
        EXPECT_EQ(Status(result), c.status) << c.name;
        EXPECT_EQ(ArgumentName(result), c.argument) << c.name;
    }
    // A read-only image view is no place to write.
    Core::OperationReturn const readOnly = sense(
        {{FPD::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(ViewOf(buffer))}, {FPD::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("156")}});
    EXPECT_EQ(ArgumentName(readOnly), FPD::ATTR_NAME_BUFFER_ADDRESS);
    EXPECT_TRUE(bmic->BmicCommands().empty());
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));

    Core::OperationReturn const result = sense(
        {{FPD::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(Flash::WritableImageView{buffer.data(), 156})},
         {FPD::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("156")}});
    EXPECT_EQ(Status(result), "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(cdbs(0x27), std::vector<std::string>{"26 00 23 00 00 00 27 00 9C 01"});
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 156), scripted);
    EXPECT_EQ(Bytes(buffer.begin() + 156, buffer.end()), Bytes(4, 0xEE)) << "exactly 156 bytes written";

    // A failed read writes nothing.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t(0xEE));
    bmic->FailAnswer({0x27, 0x23000000u, 0x0100}, 1);
    EXPECT_EQ(Status(sense({{FPD::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue(Flash::WritableImageView{buffer.data(), 156})},
                                {FPD::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("156")}})),
              "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

TEST_F(DeferredUpdate, StatusFilterToleratesAPendingActivation)
{
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(senseRefusal(), "");
    EXPECT_EQ(refusal(WRITE), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_RESETTING);
    EXPECT_EQ(senseRefusal(), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_NOT_RUNNING);
    controller->Clear(AC::ATTR_NAME_DDFF_VERSION);
    EXPECT_EQ(senseRefusal(), Reason::ATTR_VALUE_UNAVAILABLE_REASON_DDFF_VERSION_NOT_AVAILABLE);
    // The status read does not look at the drive type.
    set(AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY);
    setOn(drive, PD::ATTR_NAME_DRIVE_TYPE, nullptr);
    EXPECT_EQ(senseRefusal(), "");
}

TEST_F(DeferredUpdate, StatusCapability)
{
    Operations::SenseDeferredUpdate operation;
    EXPECT_EQ(operation.getCapabilityPtr(drive)->getCapsTree(0),
              "Class: ATTR_NAME_BUFFER_ADDRESS \n   Instance: \nClass: ATTR_NAME_BUFFER_SIZE \n   Instance: \n");
}

// The instructions a drive's package closes with, after the pieces.
class DrivePackageTail : public DeferredUpdate {
protected:
    std::vector<std::string> tail(int mode)
    {
        Deferred::PhysicalDriveZelmar package;
        Bytes const image = Pattern(100);
        EXPECT_TRUE(package.build(drive, image.data(), image.size(), mode, false, 0x8000, Common::time(0)));
        std::vector<std::string> found;
        for (auto const& instruction : package.instructions()) {
            std::uint8_t const* record = instruction->getInstruction();
            if (record[0] == 'C') {
                found.push_back(record[24] == 1 ? "sleep " + std::to_string(record[25] | record[26] << 8) : "reset");
            } else if (record[24] == 0x1B) {
                found.push_back("start");
            } else if (record[24] == 0x00) {
                found.push_back("ready");
            }
        }
        return found;
    }
};

TEST_F(DrivePackageTail, ByWhatTheDriveAnswers)
{
    std::vector<std::string> const closing = {"sleep 2000", "start", "ready"};
    auto with = [&closing](std::vector<std::string> reset) {
        reset.insert(reset.end(), closing.begin(), closing.end());
        return reset;
    };
    struct Case {
        char const* name;
        std::uint8_t activateMicrocode;
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        {"ACTIVATE MICROCODE 0", 0x00, with({"sleep 10000", "reset"})},
        {"1: activates by itself", 0x40, closing},
        {"2: after a hard reset", 0x80, with({"reset"})},
        {"3", 0xC0, with({"sleep 10000", "reset"})},
    };
    for (Case const& c : cases) {
        Bytes page86(64, 0);
        page86[1] = 0x86;
        page86[3] = 60;
        page86[4] = c.activateMicrocode;
        target->SetVpdPage(0x86, page86);
        EXPECT_EQ(tail(7), c.expected) << c.name;
    }
    EXPECT_EQ(tail(5), with({"sleep 10000", "reset"}));
    EXPECT_EQ(tail(13), closing) << "mode 13 asks nothing";
    EXPECT_EQ(tail(14), closing);

    std::size_t const asked = target->Commands().size();
    EXPECT_EQ(tail(13), closing);
    EXPECT_EQ(target->Commands().size(), asked) << "no INQUIRY for mode 13";

    // The VPD page failing.
    target->SetVpdPage(0x86, {});
    EXPECT_EQ(tail(7), with({"sleep 10000", "reset"}));
    // SATA: nothing; no interface: a pause and a reset.
    setOn(drive, PD::ATTR_NAME_PROTOCOL, PD::ATTR_VALUE_PROTOCOL_SATA);
    EXPECT_EQ(tail(7), closing);
    setOn(drive, PD::ATTR_NAME_INTERFACE, nullptr);
    EXPECT_EQ(tail(7), with({"sleep 10000", "reset"}));
    // Not SPC-4.
    target->SetStandardInquiry(Sim::StandardInquiryData(0, 5, "SIMVEND", "SIMDISK 0900", "A1B2", 96));
    EXPECT_EQ(tail(7), closing);
}

TEST_F(DrivePackageTail, IdentityOfTheDrive)
{
    struct Case {
        char const* name;
        char const* protocol;
        bool interface;
        char const* revision;
        std::string oldRom;
        std::string fwRevision;
        std::string engine;
    };
    Case const cases[] = {
        {"SAS", PD::ATTR_VALUE_PROTOCOL_SAS, true, "A1B2", "41 31 42 32", "41 31 42 32", "0101"},
        {"SATA", PD::ATTR_VALUE_PROTOCOL_SATA, true, " 7 ", "37 00 00 00", "37 20 20 20", "0102"},
        {"no interface", PD::ATTR_VALUE_PROTOCOL_SAS, false, "HPD1234", "48 50 44 31", "48 50 44 31", "    "},
    };
    for (Case const& c : cases) {
        setOn(drive, PD::ATTR_NAME_PROTOCOL, c.protocol);
        setOn(drive, PD::ATTR_NAME_INTERFACE, c.interface ? "ATTR_VALUE_INTERFACE_SAS" : nullptr);
        setOn(drive, PD::ATTR_NAME_FIRMWARE_REVISION, c.revision);
        Deferred::PhysicalDriveZelmar package;
        ASSERT_TRUE(package.build(drive, nullptr, 0, 13, false, 0, Common::time(0)));
        Bytes const p(package.get(), package.get() + package.size());
        EXPECT_EQ(CommandTest::Hex(p, 76, 4), c.oldRom) << c.name;
        EXPECT_EQ(CommandTest::Hex(p, 168, 4), c.fwRevision) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(&p[140]), 4), c.engine) << c.name;
        EXPECT_EQ(u32(p, 96), 0x4u) << "the target revision is the drive's own, " << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(&p[172]), 13), "SIMSERIAL0001") << c.name;
    }
}

}  // namespace

}  // namespace DeferredUpdateTest
