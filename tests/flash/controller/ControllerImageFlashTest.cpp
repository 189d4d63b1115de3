// Images the controller takes in one command (6Ch) for a part it reaches:
// the PIC of a backplane, the carrier of a drive, its cache module. Their
// filters, the CDB parameter that tells the three apart, and the refusals
// that come before anything is sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "flash/FlashTestSupport.h"
#include "flash/backplane/WriteFlashBackplanePIC.h"
#include "flash/controller/WriteFlashFBWC.h"
#include "flash/drive/WriteFlashDriveVelaCarrier.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ControllerImageFlashTest {

namespace {

using namespace FlashTest;
namespace Reason = Interface::FlashMod::UnavailableOperationReason;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace PD = Interface::StorageMod::PhysicalDrive;

constexpr char const* PIC = Interface::FlashMod::StorageEnclosure::OPERATION_WRITE_FLASH_BACKPLANE_PIC;
constexpr char const* CARRIER = Interface::FlashMod::DriveVelaCarrier::OPERATION_WRITE_FLASH_DRIVE_VELA_CARRIER;
constexpr char const* CACHE_MODULE = Interface::FlashMod::FBWC::OPERATION_WRITE_FLASH_FBWC;
constexpr char const* ENCLOSURE_TYPE = SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE;
constexpr char const* DRIVE_TYPE = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
constexpr char const* COMMENT = "ATTR_NAME_UNAVAILABLE_REASON_COMMENT";
constexpr char const* PIC_COMMENT = "The operation is only supported for when the backplane has PIC present.";
constexpr char const* FAMILY_COMMENT = "The operation is only supported for FW families WOLDAX and TREVASK";
constexpr char const* CARRIER_COMMENT =
    "The carrier authentication status is not OK - pPhysicalDriveStatus->bDriveAuthenticati";

std::string status(Core::OperationReturn const& result)
{
    return result.getValueFor("ATTR_NAME_STATUS");
}

std::string argumentName(Core::OperationReturn const& result)
{
    return result.hasAttribute("ATTR_NAME_ARGUMENT_NAME") ? result.getValueFor("ATTR_NAME_ARGUMENT_NAME") : "(none)";
}

class ControllerImageFlash : public FlashFixture {
protected:
    ControllerImageFlash()
    {
        enclosure = DevicePtr(new Schema::StorageEnclosure(3, "ENCL0001", "ENCL00013"));
        controller->receive(enclosure);
        enclosure->Receive(Core::Attribute(SE::ATTR_NAME_BOX_INDEX, Core::AttributeValue("3")));
        enclosure->Receive(
            Core::Attribute(SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, Core::AttributeValue(SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE)));
        drive = addDrive(controller, 0x0105);
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX);
        set(AC::ATTR_NAME_WOLDAX_CACHE_SUPPORTED, AC::ATTR_VALUE_WOLDAX_CACHE_SUPPORTED_TRUE);
        set(AC::ATTR_NAME_WOLDAX_CACHE_INSTALLED, AC::ATTR_VALUE_WOLDAX_CACHE_INSTALLED_TRUE);
    }

    DevicePtr addDrive(DevicePtr const& parent, unsigned short number)
    {
        DevicePtr const added(new Schema::PhysicalDrive(
            CommandTest::DeviceInfo({"/dev/tlrix/c0d0", 0, "CISS:0000000000010400", "CISS:0000000000000000", "PHYSICAL_DRIVE"}),
            number, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
        parent->receive(added);
        added->Receive(Core::Attribute(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                                       Core::AttributeValue(PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK)));
        return added;
    }

    std::string picRefusal(std::string const& attribute = "ATTR_NAME_UNAVAILABLE_REASON")
    {
        return refusalOn<Schema::StorageEnclosure>(enclosure, ENCLOSURE_TYPE, PIC, attribute);
    }

    std::string carrierRefusal(std::string const& attribute = "ATTR_NAME_UNAVAILABLE_REASON")
    {
        return refusalOn<Schema::PhysicalDrive>(drive, DRIVE_TYPE, CARRIER, attribute);
    }

    // The image commands (6Ch) received.
    std::vector<Sim::BmicCommand> imageCommands() const
    {
        std::vector<Sim::BmicCommand> found;
        for (Sim::BmicCommand const& command : bmic->BmicCommands()) {
            if (command.opcode == 0x6C) {
                found.push_back(command);
            }
        }
        return found;
    }

    DevicePtr enclosure;
    DevicePtr drive;
};

TEST_F(ControllerImageFlash, EachPartIsNamedByTheParameter)
{
    Bytes const image = Pattern(1000, 5);
    EXPECT_EQ(status(performOn(enclosure, attachTo<Schema::StorageEnclosure>(enclosure, ENCLOSURE_TYPE, PIC),
                               ImageArguments(image))),
              "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(status(performOn(drive, attachTo<Schema::PhysicalDrive>(drive, DRIVE_TYPE, CARRIER), ImageArguments(image))),
              "ATTR_VALUE_STATUS_SUCCESS");
    EXPECT_EQ(status(perform(attach(CACHE_MODULE), ImageArguments(image))), "ATTR_VALUE_STATUS_SUCCESS");

    std::vector<Sim::BmicCommand> const sent = imageCommands();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(CommandTest::Hex(sent[0].cdb), "27 00 03 02 00 00 6C 03 E8 00");  // box 3
    EXPECT_EQ(CommandTest::Hex(sent[1].cdb), "27 00 05 01 00 00 6C 03 E8 01");  // device 0105h
    EXPECT_EQ(CommandTest::Hex(sent[2].cdb), "27 00 00 00 00 00 6C 03 E8 00");  // cache module
    for (Sim::BmicCommand const& command : sent) {
        EXPECT_EQ(command.dataOut, image);
    }
}

TEST_F(ControllerImageFlash, FaultyImagesAreRefusedBeforeAnything)
{
    Bytes const image = Pattern(16);
    Bytes const tooLarge(70000, 1);
    struct Case {
        char const* name;
        Arguments arguments;
        char const* status;
        char const* argument;
    };
    Case const cases[] = {
        {"no arguments", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", FAC::ATTR_NAME_BUFFER_SIZE},
        {"no address",
         {{FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("16")}},
         "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
         FAC::ATTR_NAME_BUFFER_ADDRESS},
        {"70,000 bytes", ImageArguments(tooLarge), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", FAC::ATTR_NAME_BUFFER_SIZE},
        {"an address as text",
         {{FAC::ATTR_NAME_BUFFER_ADDRESS, Core::AttributeValue("140737488355328")},
          {FAC::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue("16")}},
         "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
         FAC::ATTR_NAME_BUFFER_ADDRESS},
    };
    for (Case const& c : cases) {
        Core::OperationReturn const results[] = {
            performOn(enclosure, attachTo<Schema::StorageEnclosure>(enclosure, ENCLOSURE_TYPE, PIC), c.arguments),
            performOn(drive, attachTo<Schema::PhysicalDrive>(drive, DRIVE_TYPE, CARRIER), c.arguments),
            perform(attach(CACHE_MODULE), c.arguments),
        };
        for (Core::OperationReturn const& result : results) {
            EXPECT_EQ(status(result), c.status) << c.name;
            EXPECT_EQ(argumentName(result), c.argument) << c.name;
        }
    }
    EXPECT_TRUE(imageCommands().empty());
}

TEST_F(ControllerImageFlash, FailedCommandIsReported)
{
    bmic->FailAnswer({0x6C, 0, 0}, 1, Sim::FlashController::FlashError(0x01));
    Core::OperationReturn const result = perform(attach(CACHE_MODULE), ImageArguments(Pattern(64)));
    EXPECT_EQ(status(result), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR");
    EXPECT_EQ(result.getValueFor("ATTR_NAME_SCSI_ASCQ"), "1");
}

TEST_F(ControllerImageFlash, BackplanePICFilter)
{
    EXPECT_EQ(picRefusal(), "");
    enclosure->Receive(
        Core::Attribute(SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, Core::AttributeValue(SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE)));
    EXPECT_EQ(picRefusal(), Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(picRefusal(COMMENT), PIC_COMMENT);
    enclosure->Clear(SE::ATTR_NAME_BACKPLANE_PIC_PRESENT);
    EXPECT_EQ(picRefusal(COMMENT), PIC_COMMENT);

    // Any activation of the controller refuses, before the PIC is looked at;
    // its status is not consulted.
    set(AC::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_FAILED");
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(picRefusal(), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
}

// An enclosure or drive that names no route to a controller is refused,
// and performed anyway it sends nothing (never to box or drive 0).
TEST_F(ControllerImageFlash, NoControllerBoxOrDeviceNumberSendsNothing)
{
    Bytes const image = Pattern(32);
    enclosure->Clear(SE::ATTR_NAME_BOX_INDEX);
    drive->Clear(PD::ATTR_NAME_DEVICE_NUMBER);
    EXPECT_EQ(picRefusal(), Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(carrierRefusal(), Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(status(performOn(enclosure, OperationPtr(new Operations::WriteFlashBackplanePIC()), ImageArguments(image))),
              "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    EXPECT_EQ(status(performOn(drive, OperationPtr(new Operations::WriteFlashDriveVelaCarrier()), ImageArguments(image))),
              "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");

    // Below no controller at all.
    DevicePtr const looseEnclosure(new Schema::StorageEnclosure(1, "ENCL0002", "ENCL00021"));
    root->receive(looseEnclosure);
    looseEnclosure->Receive(Core::Attribute(SE::ATTR_NAME_BOX_INDEX, Core::AttributeValue("1")));
    looseEnclosure->Receive(
        Core::Attribute(SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, Core::AttributeValue(SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE)));
    DevicePtr const looseDrive = addDrive(root, 7);
    EXPECT_EQ(refusalOn<Schema::StorageEnclosure>(looseEnclosure, ENCLOSURE_TYPE, PIC),
              Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(refusalOn<Schema::PhysicalDrive>(looseDrive, DRIVE_TYPE, CARRIER),
              Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
    EXPECT_EQ(status(performOn(looseEnclosure, OperationPtr(new Operations::WriteFlashBackplanePIC()), ImageArguments(image))),
              "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    EXPECT_EQ(status(performOn(looseDrive, OperationPtr(new Operations::WriteFlashDriveVelaCarrier()), ImageArguments(image))),
              "ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE");
    EXPECT_TRUE(imageCommands().empty());
}

TEST_F(ControllerImageFlash, CarrierFilter)
{
    struct Case {
        char const* family;
        char const* authentication;  // nullptr: none
        char const* reason;
        char const* comment;
    };
    Case const cases[] = {
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK, "", ""},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK, "", ""},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL,
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK, CARRIER_COMMENT},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK,
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK, CARRIER_COMMENT},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION,
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK, CARRIER_COMMENT},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX, nullptr,
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK, CARRIER_COMMENT},
        // Another family is refused before the carrier is looked at.
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL,
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED, FAMILY_COMMENT},
    };
    for (Case const& c : cases) {
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
        drive->Clear(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS);
        if (c.authentication != nullptr) {
            drive->Receive(Core::Attribute(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS, Core::AttributeValue(c.authentication)));
        }
        EXPECT_EQ(carrierRefusal(), c.reason) << c.family << " " << (c.authentication ? c.authentication : "(none)");
        if (*c.reason != '\0') {
            EXPECT_EQ(carrierRefusal(COMMENT), c.comment) << c.family;
        }
    }
    set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_WOLDAX);
    set(AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    EXPECT_EQ(carrierRefusal(), "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE");
}

TEST_F(ControllerImageFlash, CacheModuleFilterInOrder)
{
    struct Case {
        char const* name;
        std::vector<std::pair<char const*, char const*>> attributes;
        char const* reason;
    };
    Case const cases[] = {
        {"supported and installed", {}, ""},
        {"status not OK first",
         {{AC::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_FAILED"},
          {AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK"},
        {"any activation", {{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING}},
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
        {"family before the cache",
         {{AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL},
          {AC::ATTR_NAME_WOLDAX_CACHE_SUPPORTED, AC::ATTR_VALUE_WOLDAX_CACHE_SUPPORTED_FALSE}},
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED},
        {"not supported, whatever installed says",
         {{AC::ATTR_NAME_WOLDAX_CACHE_SUPPORTED, AC::ATTR_VALUE_WOLDAX_CACHE_SUPPORTED_FALSE},
          {AC::ATTR_NAME_WOLDAX_CACHE_INSTALLED, AC::ATTR_VALUE_WOLDAX_CACHE_INSTALLED_FALSE}},
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_SUPPORTED},
        {"not installed",
         {{AC::ATTR_NAME_WOLDAX_CACHE_INSTALLED, AC::ATTR_VALUE_WOLDAX_CACHE_INSTALLED_FALSE}},
         Reason::ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_INSTALLED},
    };
    for (Case const& c : cases) {
        set(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
        controller->Clear(AC::ATTR_NAME_OFA_STATUS);
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TREVASK);
        set(AC::ATTR_NAME_WOLDAX_CACHE_SUPPORTED, AC::ATTR_VALUE_WOLDAX_CACHE_SUPPORTED_TRUE);
        set(AC::ATTR_NAME_WOLDAX_CACHE_INSTALLED, AC::ATTR_VALUE_WOLDAX_CACHE_INSTALLED_TRUE);
        for (auto const& [name, value] : c.attributes) {
            set(name, value);
        }
        EXPECT_EQ(refusal(CACHE_MODULE), c.reason) << c.name;
        if (*c.reason != '\0' && std::string(c.reason).rfind("ATTR_VALUE_UNAVAILABLE_REASON_OFA", 0) != 0 &&
            std::string(c.reason).find("STATUS_NOT_OK") == std::string::npos) {
            EXPECT_EQ(refusal(CACHE_MODULE, COMMENT), "(none)") << c.name;
        }
    }
}

TEST_F(ControllerImageFlash, CapabilitiesNameTheirArguments)
{
    EXPECT_EQ(Operations::WriteFlashBackplanePIC().getCapabilityPtr(enclosure)->getCapsTree(0),
              "Class: ATTR_NAME_BUFFER_ADDRESS \n   Instance: \nClass: ATTR_NAME_BUFFER_SIZE \n   Instance: \n");
    std::string const fileOnly = "Class: ATTR_NAME_FIRMWARE_FILE_NAME \n   Instance:\t  (default)\n";
    EXPECT_EQ(Operations::WriteFlashDriveVelaCarrier().getCapabilityPtr(drive)->getCapsTree(0), fileOnly);
    EXPECT_EQ(Operations::WriteFlashFBWC().getCapabilityPtr(controller)->getCapsTree(0), fileOnly);
}

}  // namespace

}  // namespace ControllerImageFlashTest
