// The manufacturing data read (82h) and its section in the controller dump,
// through a simulated controller.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "core/tree/ReenumeratePredicate.h"
#include "diagnostics/DiagnosticMod.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/SimulatedControllerSetup.h"
#include "diagnostics/reads/ReadArrayControllerManufacturingData.h"

namespace ManufacturingDataTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace MIRT = Interface::MIRTMod;
using Reader = Operations::ReadDeviceDiagnosticInfo;

// Overwrites just the bytes the text covers and adds no terminator, so the rest of a field keeps
// what it held. The text must end inside the record, because the copy does not enlarge it.
void put(Bytes& record, std::size_t offset, std::string const& text)
{
    std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

// An OEM1 record with every field filled.
Bytes oemRecord()
{
    // The zero fill also sets byte 0 to 0, which marks the record as valid.
    Bytes record(256, 0);
    // The WWID field is 32 characters long, offsets 1 to 32. Sixteen padding zeros come before the
    // sixteen digits that the read is expected to keep.
    put(record, 1, std::string(16, '0') + "1234567890ABCDEF");
    // Ten characters and 86 spaces fill the 96 bytes from 33 up to the next field at 129, so
    // trimming has a full field to work on.
    put(record, 33, "Lumen Card" + std::string(86, ' '));
    put(record, 129, "Tarnwick");
    put(record, 137, "SN-000042");
    // Mixed tabs and spaces at the end check that trimming removes both, together with the NULs
    // that fill the field.
    put(record, 149, "PN-7781\t \t");
    put(record, 161, "LC-2000");
    put(record, 173, "SKU-9");
    // The data width is stored low byte first: 10h then 00h reads as 16.
    record[218] = 0x10;
    record[219] = 0x00;
    return record;
}

// Tests put a record into the controller description, then call read(), which builds a controller
// from it and performs the operation. The commands recorded by the simulation outlast a new
// controller, so formatsSent() covers the reads of the whole test.
class ManufacturingData : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    // The read performed on a new controller whose format attribute is
    // `format` (none when null).
    Core::OperationReturn read(char const* format, char const* family = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL)
    {
        // With a null format the attribute is left out altogether, which differs from giving it an
        // unknown value; the read must cope with both.
        AttributeList attributes;
        if (format != nullptr) {
            attributes.push_back({AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT, format});
        }
        newController(family, attributes);
        return controller->perform(operation);
    }

    // The format byte (CDB byte 9) of every 82h command sent.
    std::vector<int> formatsSent() const
    {
        std::vector<int> formats;
        for (Sim::BmicCommand const& command : commandsOf(Sim::MANUFACTURING_DATA_OPCODE)) {
            // These checks run for each recorded command, so any test that calls formatsSent()
            // also verifies the parameter and the 256-byte transfer.
            EXPECT_EQ(command.parameter, 1u);
            EXPECT_EQ(command.transferLength, 256u);
            // The byte is 0 for the default format, 1 for OEM1 and FFh when the format is absent
            // or unknown.
            formats.push_back(command.cdb[9]);
        }
        return formats;
    }

    // The names of the result's manufacturing attributes, in result order.
    static Lines manufacturingNames(Core::OperationReturn const& result)
    {
        Lines names;
        for (auto attribute = result.beginAttribute(); attribute != result.endAttribute(); ++attribute) {
            // Matching on part of the name also catches manufacturing attributes a test did not
            // foresee, while status and SCSI attributes are passed over.
            if (attribute->first.find("MANUFACTURING") != std::string::npos) {
                names.push_back(attribute->first);
            }
        }
        return names;
    }

    // One operation object serves all the reads of a test, so a read must not depend on what an
    // earlier one left behind.
    Common::shared_ptr<Core::DeviceOperation> operation{new Operations::ReadArrayControllerManufacturingData()};
};

// The default record has fixed fields whose padding is published as it stands: NULs and trailing
// spaces stay part of the values, unlike in the OEM1 record.
TEST_F(ManufacturingData, DefaultRecordFieldsKeepAllTheirBytes)
{
    // The two ends of the byte's range: 0 must be published as "0" rather than taken for a missing
    // revision, and 255 must not turn negative.
    for (std::uint8_t revision : {std::uint8_t{0}, std::uint8_t{255}}) {
        Bytes record(256, 0);
        // Here the WWID is eight raw bytes, which become sixteen uppercase hex digits, whereas the
        // OEM1 record stores the digits as text.
        Bytes const wwid = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
        std::copy(wwid.begin(), wwid.end(), record.begin());
        // The fields from here on are 15, 15 and 12 bytes long, then one revision byte at 50 and
        // 15 bytes from 51.
        put(record, 8, "SN12345678");
        put(record, 23, "SP-44 00112233");
        put(record, 38, "WELL LOG 01");
        record[50] = revision;
        put(record, 51, "PART-0099     ");
        description.diagnostics.manufacturingRecord = record;
        Core::OperationReturn const result = read(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT);
        EXPECT_TRUE(static_cast<bool>(result));
        EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_WWID), "0123456789ABCDEF");
        // The length is passed explicitly because a string made from the literal alone would end
        // at the first NUL. Ten characters and five NULs make up the 15-byte field.
        EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_SERIAL_NUMBER), std::string("SN12345678\0\0\0\0\0", 15));
        EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_SPARE_PART_NUMBER), std::string("SP-44 00112233\0", 15));
        EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_WELLNESS_LOG), std::string("WELL LOG 01\0", 12));
        EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_BOARD_REVISION), std::to_string(revision));
        EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_PART_NUMBER), std::string("PART-0099     \0", 15));
        // Six fields are checked above, so the count shows that nothing else was published.
        EXPECT_EQ(manufacturingNames(result).size(), 6u);
    }
    EXPECT_EQ(formatsSent(), (std::vector<int>{0, 0}));
}

TEST_F(ManufacturingData, OemRecordFieldsAreTrimmedAndEmptyOnesLeftOut)
{
    description.diagnostics.manufacturingRecord = oemRecord();
    Core::OperationReturn result = read(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1);
    EXPECT_TRUE(static_cast<bool>(result));
    // The sixteen leading zeros are gone and the digits after them are unchanged.
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_1_WWID), "1234567890ABCDEF");
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_1_CARD_NAME), "Lumen Card");
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_1_MANUFACTURER), "Tarnwick");
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_1_SERIAL_NUMBER), "SN-000042");
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_1_PART_NUMBER), "PN-7781");
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_1_MODEL), "LC-2000");
    EXPECT_EQ(result.getValueFor(DM::ATTR_NAME_MANUFACTURING_1_CARD_SKU), "SKU-9");
    EXPECT_EQ(result.getPublicValueFor(DM::ATTR_NAME_MANUFACTURING_1_DATA_WIDTH).getAs<std::uint16_t>(), 16u);

    // A WWID of zero digits only and an empty model are left out.
    Bytes record = oemRecord();
    // The new text covers the whole 32-byte field, so no digit of the earlier WWID remains. Once
    // the leading zeros are removed nothing is left to publish.
    put(record, 1, std::string(32, '0'));
    put(record, 161, std::string(12, ' '));
    description.diagnostics.manufacturingRecord = record;
    result = read(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1);
    EXPECT_FALSE(result.hasAttribute(DM::ATTR_NAME_MANUFACTURING_1_WWID));
    EXPECT_FALSE(result.hasAttribute(DM::ATTR_NAME_MANUFACTURING_1_MODEL));
    // Eight fields less the two that came out empty.
    EXPECT_EQ(manufacturingNames(result).size(), 6u);

    // A record not marked valid (byte 0 not 0): success, nothing published.
    record[0] = 1;
    description.diagnostics.manufacturingRecord = record;
    result = read(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1);
    EXPECT_TRUE(static_cast<bool>(result));
    EXPECT_EQ(manufacturingNames(result), Lines{});
    // The invalid record was requested as well: its validity byte can be looked at only after the
    // command has been sent.
    EXPECT_EQ(formatsSent(), (std::vector<int>{1, 1, 1}));
}

// The format decides how the record is decoded. An unusable one is noticed only after the command
// has gone out, so the command is recorded although the operation fails.
TEST_F(ManufacturingData, AnUnknownFormatStillAsksThenFailsAndAFailedCommandKeepsItsDetails)
{
    description.diagnostics.manufacturingRecord = oemRecord();
    // The cast gives both list elements the same type; a bare nullptr beside a string literal
    // would not let the loop deduce one.
    for (char const* format : {static_cast<char const*>(nullptr), "ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM2"}) {
        Core::OperationReturn const result = read(format);
        EXPECT_EQ(result.getValueFor(MIRT::OperationReturn::ATTR_NAME_STATUS),
                  MIRT::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
        // The answer held a complete OEM1 record, yet nothing of it is published when the format
        // is not known.
        EXPECT_EQ(manufacturingNames(result), Lines{});
    }
    EXPECT_EQ(formatsSent(), (std::vector<int>{0xFF, 0xFF}));

    // Set before read() because that call both builds the controller and sends the command; the
    // failure stays in force across the new controller.
    ciss->FailAnswer(Sim::BmicKey{Sim::MANUFACTURING_DATA_OPCODE, 1, 0x0100});
    Core::OperationReturn const failed = read(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1);
    EXPECT_FALSE(static_cast<bool>(failed));
    // The sense key of the failed command reaches the caller, so this failure can be told from an
    // unknown format.
    EXPECT_EQ(failed.getValueFor(MIRT::OperationReturn::ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(manufacturingNames(failed), Lines{});
}

TEST_F(ManufacturingData, FilterAllowsThreeFamiliesBeforeAskingAboutFirmwareActivation)
{
    // A row holds the firmware family, the activation status and the expected reason, where a null
    // reason means the read is allowed. The family is judged first: FLENDRO while flushing is
    // refused as not supported, not as activation in progress.
    expectFilterAnswers(*operation, {
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE, nullptr, nullptr},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED"},
        {nullptr, nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED"},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, AC::ATTR_VALUE_OFA_STATUS_FLUSHING,
         "ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED"},
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, AC::ATTR_VALUE_OFA_STATUS_FLUSHING,
         "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE"},
        // An activation only pending initiation lets the read through.
        {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1, AC::ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, nullptr},
    });
    // No arguments to describe.
    EXPECT_EQ(operation->getCapabilityPtr(controller)->size(), 0u);
}

// ---- The dump's manufacturing section ----------------------------------------

class ManufacturingSection : public ManufacturingData {
protected:
    // Runs once, before the first test of the suite. The read has to be registered for array
    // controllers before reenumerate() can make a controller offer it.
    static void SetUpTestSuite()
    {
        Interface::DiagnosticMod::InitializeModule();
        Core::Device::RegisterOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                        DM::OPERATION_READ_ARRAY_CONTROLLER_MANUFACTURING_DATA);
    }

    // A controller offering the read (as its filter decides at
    // re-enumeration), dumped by GetManufacturingDataOEM into a new root.
    NodePtr section(char const* format, char const* family = AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1)
    {
        AttributeList attributes;
        if (format != nullptr) {
            attributes.push_back({AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT, format});
        }
        newController(family, attributes);
        // A new controller does not offer the read until this pass has run its filter, so it must
        // come before the dump.
        reenumerate();
        // The root starts without children, so whatever the caller finds under it was added by
        // this one call.
        NodePtr const root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
        reader.GetManufacturingDataOEM(*controller, root);
        return root;
    }

    // Re-enumerates the tree so that the operations offered by the controller match its current
    // attributes.
    void reenumerate()
    {
        // Refusing the removal of stale children keeps the devices the test has set up in the tree
        // during the pass.
        class KeepChildren : public Core::Device::ReenumeratePredicate {
        public:
            bool canRemoveStaleChildrenFor(DevicePtr) const override { return false; }
        };
        tree->Reenumerate(KeepChildren());
    }

    // "name size value" of each member of the root's one section.
    static Lines members(NodePtr const& root)
    {
        Lines lines;
        std::vector<NodePtr> const sections = children(root);
        // Any other number of sections is returned as a line of text, such as "sections: 0". The
        // caller's comparison then fails with a readable message, and the first section is not
        // accessed when there is none.
        if (sections.size() != 1) {
            return {"sections: " + std::to_string(sections.size())};
        }
        EXPECT_EQ(canonicalValue(sections[0]->second), "{NAME=t:CONTROLLER_MANUFACTURING_DATA}");
        for (NodePtr const& member : children(sections[0])) {
            // A member must have exactly these four attributes and no children, whatever its field
            // held; even the numeric data width is typed as text.
            EXPECT_EQ(keys(member), (Lines{Tree::ATTR_NAME_NAME, Tree::ATTR_NAME_SIZE, Tree::ATTR_NAME_TYPE,
                                           Tree::ATTR_NAME_VALUE}));
            EXPECT_EQ(text(member, Tree::ATTR_NAME_TYPE), "char []");
            EXPECT_TRUE(children(member).empty());
            // A model of "LC-2000" gives "Model 7 LC-2000", the size being the number of
            // characters in the value.
            lines.push_back(text(member, Tree::ATTR_NAME_NAME) + " " + text(member, Tree::ATTR_NAME_SIZE) + " " +
                            text(member, Tree::ATTR_NAME_VALUE));
        }
        return lines;
    }

    Reader reader;
};

// Members follow the order of their displayed names, not the offsets in the record: the WWID is
// stored first but listed last.
TEST_F(ManufacturingSection, OemFieldsBecomeTextMembersInNameOrder)
{
    Bytes record = oemRecord();
    // Byte 219 is already 0, so the width becomes 0. It is still listed, as the one-character text
    // "0", because a number is not dropped the way an empty text field is.
    record[218] = 0;
    description.diagnostics.manufacturingRecord = record;
    EXPECT_EQ(members(section(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1)),
              (Lines{"Card Name 10 Lumen Card", "Card SKU 5 SKU-9", "Data Width 1 0", "Manufacturer 8 Tarnwick",
                     "Model 7 LC-2000", "Part Number 7 PN-7781", "Serial Number 9 SN-000042",
                     "WWID 16 1234567890ABCDEF"}));
}

TEST_F(ManufacturingSection, WwidMemberIsCutAtItsFirstNul)
{
    struct Case {
        std::string field;
        char const* member;  // null: no WWID member
    } const cases[] = {
        {std::string(32, '0'), nullptr},
        {"0000ABC" + std::string(25, '\0'), "WWID 3 ABC"},
        {std::string(32, '\0'), "WWID 0 "},
    };
    // Leading zero digits are removed first, then the member ends at the first NUL. "0000ABC" and
    // 25 NULs leave "ABC" with size 3. Thirty-two zero digits leave nothing, so there is no
    // member. Thirty-two NULs hold no digit to remove, so the member stays, with size 0.
    for (Case const& c : cases) {
        Bytes record = oemRecord();
        // Each field is exactly 32 characters long and so replaces the whole WWID of the filled
        // record.
        put(record, 1, c.field);
        description.diagnostics.manufacturingRecord = record;
        Lines const found = members(section(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1));
        // Ends the test on a wrong count, because the checks below need a last element.
        ASSERT_EQ(found.size(), c.member ? 8u : 7u);
        if (c.member != nullptr) {
            EXPECT_EQ(found.back(), c.member);
        } else {
            // With the WWID left out, the serial number is the last name in order.
            EXPECT_EQ(found.back(), "Serial Number 9 SN-000042");
        }
    }
}

TEST_F(ManufacturingSection, NothingIsAddedUnlessTheReadSucceedsOnAnOemController)
{
    description.diagnostics.manufacturingRecord = oemRecord();
    // Default format: the read runs (format 0) but adds nothing.
    EXPECT_TRUE(children(section(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_DEFAULT)).empty());
    EXPECT_EQ(formatsSent(), std::vector<int>{0});
    // Not offered: the filter refused the family; nothing is sent.
    EXPECT_TRUE(children(section(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1,
                                 AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO))
                    .empty());
    // The list still holds just the command from the default format read, so a controller that
    // does not offer the read was sent nothing.
    EXPECT_EQ(formatsSent(), std::vector<int>{0});
    // A failing command leaves no trace.
    ciss->FailAnswer(Sim::BmicKey{Sim::MANUFACTURING_DATA_OPCODE, 1, 0x0100});
    // Neither a section nor an empty node is left behind when the command fails.
    EXPECT_TRUE(children(section(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1)).empty());
    // Byte 0 not 0: the section stays, without members.
    Bytes record = oemRecord();
    // Here 7 is used where the read's own test uses 1: any value other than 0 marks the record as
    // not valid.
    record[0] = 7;
    description.diagnostics.manufacturingRecord = record;
    // The failure set above would otherwise also hit this read.
    ciss->ClearFailure(Sim::BmicKey{Sim::MANUFACTURING_DATA_OPCODE, 1, 0x0100});
    // An empty list proves that the section exists, since members() returns a "sections:" line
    // when there is not exactly one.
    EXPECT_EQ(members(section(AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1)), Lines{});
}

TEST_F(ManufacturingSection, TheWholeDumpPerformsTheReadInsideItsOwnPerformAndEndsWithIt)
{
    // The suite's setup registers the manufacturing read but not the whole dump, which has to be
    // registered before the re-enumeration below.
    Core::Device::RegisterOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, DM::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO);
    description.diagnostics.manufacturingRecord = oemRecord();
    newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1,
                  {{AC::ATTR_NAME_CONTROLLER_MANUFACTURING_DATA_FORMAT,
                    AC::ATTR_VALUE_CONTROLLER_MANUFACTURING_DATA_FORMAT_OEM1}});
    reenumerate();
    // Stops here if the dump is not offered, because the task below fetches and performs it.
    ASSERT_TRUE(controller->hasOperation(DM::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO));
    // The nested perform takes the controller's lock again on the same
    // thread; a lock that does not allow that would hang here.
    auto dump = std::async(std::launch::async, [this] {
        return controller->perform(controller->getOperation(DM::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO));
    });
    // The dump runs on its own thread, so a hang shows up as a time-out after a minute instead of
    // blocking at this check.
    ASSERT_EQ(dump.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    Core::OperationReturn const result = dump.get();
    NodePtr const root = result.getPublicValueFor(Tree::ATTR_NAME_DIAGNOSTIC_DATA).getAs<NodePtr>();
    // The last child is taken next, which needs at least one.
    ASSERT_FALSE(children(root).empty());
    NodePtr const last = children(root).back();
    EXPECT_EQ(text(last, Tree::ATTR_NAME_NAME), "CONTROLLER_MANUFACTURING_DATA");
    // All eight OEM1 fields are filled in this record, so each one becomes a member.
    EXPECT_EQ(children(last).size(), 8u);
    // Nothing of the read's result reaches the dump's own result.
    EXPECT_FALSE(result.hasAttribute(DM::ATTR_NAME_MANUFACTURING_1_WWID));
}

} // namespace

}  // namespace ManufacturingDataTest
