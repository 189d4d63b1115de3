// The link error counters of a controller's PHYs: the PHY maps of Sense
// Subsystem Information (66h), one get-link-errors request (68h, control
// code 22) per PHY a map names, what the result carries, and the filter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MIRTModVocabulary.h"
#include "diagnostics/SimulatedControllerSetup.h"
#include "diagnostics/reads/ReadLinkErrors.h"
#include "sim/drivers/Bytes.h"
#include "storage/devices/logical/LogicalDrive.h"

namespace LinkErrorsTest {

namespace {

using namespace DiagnosticsTest;
using Bytes = std::vector<std::uint8_t>;
namespace Result = Interface::MIRTMod::OperationReturn;
namespace UR = Interface::MIRTMod::UnavailableOperationReason;
using Operations::ReadLinkErrors;

// Opcode under which the tests look up the Sense Subsystem Information answer in the simulated
// controller, both to supply it and to make it fail.
constexpr std::uint8_t SUBSYSTEM = 0x66;

// SUBSYSTEM_PARAMETERS with the PHY map of each internal, then external,
// port record (12 bytes each from 496).
Bytes subsystem(std::vector<std::uint64_t> const& maps)
{
    // The buffer starts as zeros, so a port whose map is not given names no PHY.
    Bytes bytes(2048, 0);
    for (std::size_t port = 0; port < maps.size(); ++port) {
        // Each map takes the first eight bytes of its record, low byte first. Port 0 lands at 496
        // and port 8 at 496 + 96 = 592, which is how a case reaches a ninth record.
        Sim::PutLE(bytes.data(), 496 + 12 * port, maps[port], 8);
    }
    return bytes;
}

// A test sets answers on the simulated controller, performs the read and compares two views of it:
// asked() for what was sent and counted() for what came back.
class LinkErrors : public ::testing::Test, protected SimulatedControllerSetup {
protected:
    void SetUp() override { newController(); }

    // Sets the answers for PHYs 0 to 15 anew on each call, so a failure set beforehand for one of
    // them would be replaced. The failing-PHY test therefore sets its own answers.
    Core::OperationReturn read(std::vector<std::uint64_t> const& maps)
    {
        ciss->SetAnswer(Sim::BmicKey{SUBSYSTEM, 0, 0}, subsystem(maps));
        for (std::uint8_t phy = 0; phy < 16; ++phy) {
            // The counters are derived from the PHY number: PHY 5 answers 15, 25, 35 and 45. A
            // counter filed under the wrong PHY or the wrong name then has a value that gives it
            // away.
            ciss->SetLinkErrors(phy, {0, {10u + phy, 20u + phy, 30u + phy, 40u + phy}});
        }
        return controller->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadLinkErrors()));
    }

    // The PHY identifiers asked, in order.
    std::vector<unsigned> asked() const
    {
        std::vector<unsigned> phys;
        for (Sim::TunnelledCommand const& request : ciss->Tunnelled()) {
            if (request.controlCode == ReadLinkErrors::CONTROL_CODE_GET_LINK_ERRORS) {
                // Byte 28 of the payload is the first one after the 28-byte header and holds the
                // PHY identifier.
                phys.push_back(request.payload[28]);
            }
        }
        return phys;
    }

    // The PHYs whose four counters the result carries.
    static std::vector<unsigned> counted(Core::OperationReturn const& result)
    {
        std::vector<unsigned> phys;
        // The scan covers 64 PHYs, one for each bit of a map, so counters published for a PHY
        // nobody asked about are found too.
        for (unsigned phy = 0; phy < 64; ++phy) {
            std::string const n = std::to_string(phy);
            if (result.hasAttribute("INVALID_DWORD_COUNT_PHY_" + n)) {
                // For PHY 5 these two checks expect 25 and 45. They do not end the scan, so the
                // returned list stays complete after a mismatch.
                EXPECT_EQ(result.getPublicValueFor("RUNNING_DISPARITY_ERROR_COUNT_PHY_" + n).getAs<std::uint32_t>(),
                          20u + phy);
                EXPECT_EQ(result.getPublicValueFor("PHY_RESET_PROBLEM_COUNT_PHY_" + n).getAs<std::uint32_t>(), 40u + phy);
                phys.push_back(phy);
            }
        }
        return phys;
    }
};

// A PHY's number is its bit position in the map, not a running count: F0h alone gives 4 to 7, not
// 0 to 3. Maps are merged before asking, so 03h and 02h together give PHYs 0 and 1, with PHY 1
// asked once.
TEST_F(LinkErrors, EachPhyTheMapsNameIsAskedOnceByItsPosition)
{
    struct Case {
        char const* what;
        std::vector<std::uint64_t> maps;
        std::vector<unsigned> phys;
    };
    std::vector<Case> const cases = {
        {"0Fh and F0h", {0x0F, 0xF0}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"F0h alone", {0xF0}, {4, 5, 6, 7}},
        {"a PHY in an internal and an external map", {0x03, 0, 0, 0, 0, 0, 0, 0, 0x02}, {0, 1}},
        {"no PHY", {}, {}},
    };
    for (Case const& c : cases) {
        newController();
        // Requests already recorded are counted first and skipped below, so that a case is judged
        // by its own requests alone.
        std::size_t const before = asked().size();
        Core::OperationReturn const result = read(c.maps);
        EXPECT_TRUE(static_cast<bool>(result)) << c.what;
        // The count is published as 0 when no map names a PHY, and the read still succeeds.
        EXPECT_EQ(result.getPublicValueFor("ATTR_NAME_PHY_COUNT").getAs<std::uint16_t>(), c.phys.size()) << c.what;
        std::vector<unsigned> const all = asked();
        std::vector<unsigned> const sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(sent, c.phys) << c.what;
        EXPECT_EQ(counted(result), c.phys) << c.what;
    }
}

TEST_F(LinkErrors, AFailingPhyLeavesAFailureBesideTheOthersCounters)
{
    // PHY 2 answers with a nonzero first value and no counters; the PHYs set to 0 below succeed.
    ciss->SetLinkErrors(2, {7, {}});
    ciss->SetAnswer(Sim::BmicKey{SUBSYSTEM, 0, 0}, subsystem({0x0F}));
    for (std::uint8_t phy : {0, 1, 3}) {
        ciss->SetLinkErrors(phy, {0, {10u + phy, 20u + phy, 30u + phy, 40u + phy}});
    }
    Core::OperationReturn const result =
        controller->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadLinkErrors()));
    // One failing PHY makes the whole result a failure, yet PHY 3, asked after it, still has its
    // counters. The read goes on past the failure.
    EXPECT_EQ(result.getValueFor(Result::ATTR_NAME_STATUS), Result::ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(counted(result), (std::vector<unsigned>{0, 1, 3}));
    // A PHY's failure leaves no SCSI status, unlike the failed command further down. This tells
    // the two kinds of failure apart.
    EXPECT_FALSE(result.hasAttribute(Result::ATTR_NAME_SCSI_STATUS));

    // Sense Subsystem Information failing: its failure, nothing asked.
    newController();
    ciss->FailAnswer(Sim::BmicKey{SUBSYSTEM, 0, 0});
    std::size_t const before = asked().size();
    Core::OperationReturn const failed =
        controller->perform(Common::shared_ptr<Core::DeviceOperation>(new ReadLinkErrors()));
    EXPECT_FALSE(static_cast<bool>(failed));
    EXPECT_TRUE(failed.hasAttribute(Result::ATTR_NAME_SCSI_STATUS));
    // Without the maps no PHY count is known, so none is published, not even 0.
    EXPECT_FALSE(failed.hasAttribute("ATTR_NAME_PHY_COUNT"));
    EXPECT_EQ(asked().size(), before);
}

// Map 20h has only bit 5 set, so exactly one request goes out, for PHY 5.
TEST_F(LinkErrors, TheRequestAsSent)
{
    read({0x20});
    std::vector<Sim::TunnelledCommand> const requests = ciss->Tunnelled();
    ASSERT_EQ(requests.size(), 1u);
    // The payload is 28 header bytes plus 20 data bytes. Comparing all 48 also requires the bytes
    // not set here to be zero.
    Bytes expected(48, 0);
    expected[0] = 28;              // header length
    expected[12] = 60;             // time-out
    expected[16] = 22;             // get link errors
    expected[24] = 20;             // data length
    expected[28] = 5;              // the PHY
    EXPECT_EQ(requests[0].payload, expected);
    // The carrying CDB: 27h, control code 22, command 68h, 48 bytes.
    bool found = false;
    // The command that fetched the maps is recorded here as well, so the carrying one is picked by
    // its byte 6. The flag keeps the test from passing when no such command exists.
    for (Sim::ScsiCommand const& command : ciss->Commands()) {
        if (command.cdb.size() == 16 && command.cdb[6] == 0x68) {
            EXPECT_EQ(CommandTest::Hex(command.cdb), "27 00 00 00 00 16 68 00 30 00 00 00 00 00 00 00");
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(LinkErrors, Filter)
{
    ReadLinkErrors const operation;
    Core::FilterReturn const answer = operation.pFilter()->applyImpl(controller);
    EXPECT_TRUE(answer.isAllowed());

    // The same operation is now asked about a controller whose firmware activation is flushing,
    // which refuses the read.
    newController(AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
                  {{AC::ATTR_NAME_OFA_STATUS, AC::ATTR_VALUE_OFA_STATUS_FLUSHING}});
    EXPECT_FALSE(operation.pFilter()->applyImpl(controller).isAllowed());

    DevicePtr const logicalDrive(new Schema::LogicalDrive(0, ""));
    Core::FilterReturn const refused = operation.pFilter()->applyImpl(logicalDrive);
    // A device of another type gets a refusal with its own reason and comment.
    EXPECT_FALSE(refused.isAllowed());
    EXPECT_EQ(refused.getValueFor(UR::ATTR_NAME_UNAVAILABLE_REASON), UR::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    EXPECT_EQ(refused.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT),
              "The operation can only be registered to array controllers.");
    EXPECT_EQ(operation.name(), "OPERATION_READ_LINK_ERRORS");
    EXPECT_EQ(operation.eType(), 1);
}

} // namespace

}  // namespace LinkErrorsTest
