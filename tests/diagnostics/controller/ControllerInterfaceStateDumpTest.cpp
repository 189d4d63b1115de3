// The controller state dumps of interface settings and firmware state,
// through a simulated controller: out-of-band messaging interface (80h),
// backplane discovery protocol (83h, three sets), online firmware
// activation (D4h, initiate status and validate), MNP status (72h) and
// sensor information (78h). Sections are read back as canonical text.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "SimulatedControllerBench.h"
#include "common/text/Concat.h"
#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace ControllerInterfaceStateDumpTest {

namespace {

using namespace DiagnosticsTest;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using Reader = Operations::ReadDeviceDiagnosticInfo;

// Every test describes the replies of a simulated controller, lets the reader's dump methods add
// nodes below a fresh root and compares those nodes, as text, with what the reply bytes should
// give. Replies sit in the bench's `description` and wanted failures in the fixture's `failing`
// list, and `run` takes up both, so a test sets them before it calls a dump helper. The free
// functions below turn the returned nodes into short lines for comparison. Command counts on
// `ciss` add up over the runs of one test, which is why some expected counts are the number of
// cases plus one.
char const BACKPLANE_FAILURE[] = "BACKPLANE_DISCOVERY_PROTOCOL_DATA";
// The position is the order of the dump, not the selector: entries 0, 1 and 2 belong to selectors
// 0, 1 and 3. The tests index their written sections the same way.
Lines const BACKPLANE_SECTIONS = {"BACKPLANE_DISCOVERY_PROTOCOL_CURRENT",
                                  "BACKPLANE_DISCOVERY_PROTOCOL_PENDING_NEXT_REBOOT",
                                  "BACKPLANE_DISCOVERY_PROTOCOL_DEFAULT"};

// GoogleTest builds a new fixture for each test, so nothing carries over between tests. Within one
// test the replies and the failure list stay as they are until the test assigns them again, and a
// second run sees them too.
class InterfaceStateDumps : public ::testing::Test, protected SimulatedControllerBench {
protected:
    // Runs `dump` on a new controller with the described answers and the
    // failures asked; answers what it wrote below the diagnostic data.
    std::vector<NodePtr> run(std::function<void(Reader&, Schema::ArrayController&, NodePtr const&)> const& dump)
    {
        // The arguments are the limits of logical and physical units. Each run starts from a new
        // controller, so the replies have to be in `description` before this point.
        newController(32, 128);
        for (Sim::BmicKey const& key : failing) {
            // Each listed key is asked to fail for one answer. Later runs in the same test rely on
            // this: once `failing` names another key, the command that failed before has to
            // succeed again.
            ciss->FailAnswer(key, 1);
        }
        // The root is made anew for each run, so its children are what this one dump wrote and
        // nothing older.
        NodePtr const root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
        // The cast to a reference throws if the bench's controller is not an array controller, so
        // a wrong setup ends the test here instead of giving an empty result.
        dump(reader, dynamic_cast<Schema::ArrayController&>(*controller), root);
        return children(root);
    }

    std::vector<NodePtr> outOfBand()
    {
        return run([](Reader& r, Schema::ArrayController& c, NodePtr const& root) {
            r.GetOOBMessagingInterface(c, root);
        });
    }
    std::vector<NodePtr> backplane()
    {
        // A single call writes the records of three sets, so the result is expected to hold three
        // nodes whether the reads succeed or fail.
        return run([](Reader& r, Schema::ArrayController& c, NodePtr const& root) {
            r.GetBackplaceDiscoveryProtocol(c, root);
        });
    }
    std::vector<NodePtr> firmwareActivation()
    {
        // Both dumps write below the same root in this order, so the initiate status is entry 0 of
        // the result and the validate answer is entry 1.
        return run([](Reader& r, Schema::ArrayController& c, NodePtr const& root) {
            r.GetOFAData(c, root);
            r.GetOFAValidateInfo(c, root);
        });
    }

    // One backplane set's reply: its count, its reported entry size and
    // its entries' first four bytes.
    void backplaneSet(std::uint32_t selector, std::uint8_t count, std::vector<Bytes> const& entries,
                      std::uint8_t entrySize = 6)
    {
        Sim::BytePatches& patches = description.diagnostics.backplaneSets[selector];
        // The assignment drops the patches of an earlier case. Byte 0 is the connector count and
        // byte 1 the entry size the reply claims.
        patches = {{0, {count, entrySize}}};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Entries are laid 6 bytes apart whatever `entrySize` says: entry 0 starts at byte 2,
            // entry 1 at 8 and entry 15 at 92. The claimed size can thus differ from the real
            // stride.
            patches.push_back({2 + 6 * i, entries[i]});
        }
    }

    // Read again by each run and not cleared by it; a test that wants a good run after a failed
    // one assigns a new list.
    std::vector<Sim::BmicKey> failing;
    Reader reader;
};

// The names of a section's children, or its failure record's name.
std::string nameOf(NodePtr const& node)
{
    // Only the first child is looked at: a failure record starts with an error node, while a
    // section starts with a member. A node without children counts as not failed.
    bool const failed = !children(node).empty() && children(node).front()->first == Tree::ATTR_NAME_ERROR;
    return text(node, Tree::ATTR_NAME_NAME) + (failed ? " (failed)" : "");
}

Lines namesOf(std::vector<NodePtr> const& nodes)
{
    Lines names;
    for (NodePtr const& node : nodes) {
        names.push_back(nameOf(node));
    }
    return names;
}

// The annotations of a member, one line each: "VALUE BIT_VALUE meaning"
// (the meaning without its vocabulary prefix), "-" for a missing bit value.
Lines annotations(NodePtr const& section, char const* member)
{
    Lines lines;
    for (NodePtr const& child : children(Reader::findComposite(section, member))) {
        // Both checks in this loop apply to every annotation the tests read: the children are bit
        // positions, and none of them carries a status.
        EXPECT_EQ(child->first, Tree::ATTR_NAME_BIT_POSITION);
        AttributeMap const attributes = DumpTree::attributesOf(*child);
        EXPECT_TRUE(attributes.find(Tree::ATTR_NAME_STATUS) == attributes.end());
        // Configuration bits have a bit value, but the failure reason bits of the firmware
        // activation have none. The empty text becomes "-" below, so that the two forms cannot be
        // mixed up.
        std::string const bitValue = text(child, "ATTR_NAME_BIT_VALUE");
        auto const pair = attributes.find(Tree::ATTR_NAME_META_VALUE);
        std::string meaning =
            pair == attributes.end() ? "" : pair->second.getAs<Core::Attribute>().second.value.toString();
        // The prefix is cut only where it starts the text. "Invalid" has neither prefix and stays
        // whole, which is how an unnamed code shows up in the expected lines.
        for (char const* prefix : {"ATTR_VALUE_I2C_CONFIG_", "ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_"}) {
            if (meaning.rfind(prefix, 0) == 0) {
                meaning = meaning.substr(std::string(prefix).size());
            }
        }
        // A clock speed field of 3 in bits 0 to 2 gives "0-2 3 CLOCK_SPEED_400KHZ"; a reason bit
        // gives "0 - NOT_ENABLED".
        lines.push_back(text(child, Tree::ATTR_NAME_VALUE) + " " + (bitValue.empty() ? "-" : bitValue) + " " + meaning);
    }
    return lines;
}

// The meaning a member's own map holds.
std::string meaningOf(NodePtr const& section, char const* member)
{
    AttributeMap const attributes = DumpTree::attributesOf(*Reader::findComposite(section, member));
    auto const found = attributes.find(Tree::ATTR_NAME_META_VALUE);
    // The whole pair of name and value is returned, not the value alone, so a meaning filed under
    // the wrong attribute name is noticed. A member without a meaning gives an empty string.
    return found == attributes.end() ? "" : canonicalValue(found->second);
}

// ---- Out-of-band messaging interface ------------------------------------------------

TEST_F(InterfaceStateDumps, OutOfBandInterfacesAreNamedAndConfigurationsReadUnderTheirOwnInterface)
{
    struct Case {
        std::array<std::uint8_t, 8> reply;  // active code, config, address, reserved; pending the same
        char const* active;                 // meaning of bActiveInterface
        char const* pending;
        Lines activeConfig;
        Lines pendingConfig;
    };
    char const* const activeDisabled = "(ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE, "
                                       "t:ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_DISABLE)";
    char const* const pendingDisabled = "(ATTR_NAME_OOB_PENDING_MESSAGING_INTERFACE, "
                                        "t:ATTR_VALUE_OOB_PENDING_MESSAGING_INTERFACE_DISABLE)";
    char const* const activeInvalid = "(ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE, t:Invalid)";
    char const* const pendingInvalid = "(ATTR_NAME_OOB_PENDING_MESSAGING_INTERFACE, t:Invalid)";
    char const* const activePbsi = "(ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE, "
                                   "t:ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_PBSI)";
    char const* const activeMctp = "(ATTR_NAME_OOB_ACTIVE_MESSAGING_INTERFACE, "
                                   "t:ATTR_VALUE_OOB_ACTIVE_MESSAGING_INTERFACE_MCTP)";
    char const* const pendingMctp = "(ATTR_NAME_OOB_PENDING_MESSAGING_INTERFACE, "
                                    "t:ATTR_VALUE_OOB_PENDING_MESSAGING_INTERFACE_MCTP)";
    // 0Bh is 0000 1011 in binary: bits 0 to 2 hold 3 and bit 3 is set.
    Lines const pbsi0B = {"0-2 3 CLOCK_SPEED_400KHZ", "3 1 CLOCK_STRETCHING_ENABLED"};
    // 18h is 0001 1000 in binary: bits 0 and 1 hold 0, bit 2 is clear and bits 3 and 4 are set.
    // The clear bit 2 reads as TRUE, the reverse of the two bits above it.
    Lines const mctp18 = {"0-1 0 SMBUS_DEVICE_TYPE_DEFAULT", "2 0 VDM_DISCOVERY_NOTIFY_TRUE",
                          "3 1 USE_STATIC_EIDS_TRUE", "4 1 SMBUS_CHANNEL_ENABLED_TRUE"};
    // The interface code decides how the configuration byte next to it is split: 01h takes the
    // PBSI fields and 02h the MCTP fields. FFh is disabled, and the other codes tried (00h, 03h,
    // FEh) are invalid; with these the configuration has no annotations although its byte is 0Bh
    // or 18h.
    Case const cases[] = {
        {{0xFF, 0x0B, 0, 0, 0xFF, 0x18, 0, 0}, activeDisabled, pendingDisabled, {}, {}},
        {{0x00, 0x0B, 0, 0, 0x03, 0x18, 0, 0}, activeInvalid, pendingInvalid, {}, {}},
        {{0x01, 0x0B, 0, 0, 0xFE, 0, 0, 0}, activePbsi, pendingInvalid, pbsi0B, {}},
        // An invalid clock speed is named like the others; bits 4 to 7 are not looked at.
        {{0x01, 0xF6, 0, 0, 0, 0, 0, 0}, activePbsi, pendingInvalid,
         {"0-2 6 Invalid", "3 0 CLOCK_STRETCHING_DISABLED"}, {}},
        // The set notify bit says the notification is off.
        {{0x02, 0x07, 0, 0, 0, 0, 0, 0}, activeMctp, pendingInvalid,
         {"0-1 3 Invalid", "2 1 VDM_DISCOVERY_NOTIFY_FALSE", "3 0 USE_STATIC_EIDS_FALSE",
          "4 0 SMBUS_CHANNEL_ENABLED_FALSE"}, {}},
        {{0x02, 0x18, 0, 0, 0, 0, 0, 0}, activeMctp, pendingInvalid, mctp18, {}},
        // Each setting's byte under its own interface.
        {{0x01, 0x0B, 0x50, 0x77, 0x02, 0x18, 0x51, 0x77}, activePbsi, pendingMctp, pbsi0B, mctp18},
    };
    for (Case const& c : cases) {
        // The trace shows the active code and configuration. The third and the last case have both
        // in common and differ in the pending half.
        SCOPED_TRACE(canonicalValue(Core::AttributeValue(std::uint8_t{c.reply[0]})) + "/" +
                     canonicalValue(Core::AttributeValue(std::uint8_t{c.reply[1]})));
        description.information.outOfBandInterface = c.reply;
        std::vector<NodePtr> const written = outOfBand();
        // This has to be an ASSERT, because `front()` below needs a node.
        ASSERT_EQ(namesOf(written), Lines{"OOB_MESSAGE_INTERFACE"});
        NodePtr const section = written.front();
        EXPECT_EQ(childNames(section),
                  (Lines{"bActiveInterface", "bActiveI2CConfig", "bActiveI2CSlaveAddr", "bActiveReserved",
                         "bPendingInterface", "bPendingI2CConfig", "bPendingI2CSlaveAddr", "bPendingReserved",
                         "bData"}));
        EXPECT_EQ(meaningOf(section, "bActiveInterface"), c.active);
        EXPECT_EQ(meaningOf(section, "bPendingInterface"), c.pending);
        EXPECT_EQ(annotations(section, "bActiveI2CConfig"), c.activeConfig);
        EXPECT_EQ(annotations(section, "bPendingI2CConfig"), c.pendingConfig);
        // Addresses, reserved bytes and the further data are dumped only.
        for (char const* plain : {"bActiveI2CSlaveAddr", "bActiveReserved", "bPendingI2CSlaveAddr",
                                  "bPendingReserved", "bData", "bActiveI2CConfig", "bPendingI2CConfig"}) {
            // The configuration bytes belong in this list because their meanings hang on the bit
            // nodes below them and not on the member itself.
            EXPECT_EQ(meaningOf(section, plain), "") << plain;
        }
        // The interface codes are the opposite case: their meaning is in the member's own map,
        // with no child nodes.
        for (char const* plain : {"bActiveInterface", "bPendingInterface", "bActiveI2CSlaveAddr", "bData"}) {
            EXPECT_TRUE(children(Reader::findComposite(section, plain)).empty()) << plain;
        }
    }
    // The exact form of a field and of a bit.
    Lines const field = canonicalTree(Reader::findComposite(outOfBand().front(), "bActiveI2CConfig"));
    ASSERT_EQ(field.size(), 3u);
    // A range of bits is written as the text "0-2", while the single bit below is the number 3 of
    // type u8. The annotation helper above cannot show this difference in type.
    EXPECT_EQ(field[1], "  BIT_POSITION {BIT_VALUE=i32:3, META_VALUE=(ATTR_NAME_I2C_CONFIG, "
                        "t:ATTR_VALUE_I2C_CONFIG_CLOCK_SPEED_400KHZ), VALUE=t:0-2}");
    EXPECT_EQ(field[2], "  BIT_POSITION {BIT_VALUE=i32:1, META_VALUE=(ATTR_NAME_I2C_CONFIG, "
                        "t:ATTR_VALUE_I2C_CONFIG_CLOCK_STRETCHING_ENABLED), VALUE=u8:3}");
    // The seven cases and the extra run for the exact form make eight dumps, and eight commands.
    EXPECT_EQ(ciss->Count(Sim::SENSE_OOB_MESSAGE_INTERFACE_KEY), std::size(cases) + 1);  // one read a dump

    failing = {Sim::SENSE_OOB_MESSAGE_INTERFACE_KEY};
    EXPECT_EQ(namesOf(outOfBand()), Lines{"OOB_MESSAGE_INTERFACE (failed)"});
}

// ---- Backplane discovery protocol ----------------------------------------------------

// The decoded ports of a set, one line per port: its members' values joined by "|".
Lines portsOf(NodePtr const& section)
{
    // The decoded list is expected after the members of the structure dump, as the last child. The
    // name check catches a section that ends with something else, such as a failure record.
    NodePtr const list = children(section).back();
    EXPECT_EQ(text(list, Tree::ATTR_NAME_NAME), "Connector Structure decoded per Port");
    Lines ports;
    for (NodePtr const& port : children(list)) {
        std::string line;
        for (NodePtr const& member : children(port)) {
            // The separator depends on the line being non-empty, so this works because the first
            // member, the port number, has text.
            Common::Append(line, {(line.empty() ? "" : "|"), text(member, Tree::ATTR_NAME_VALUE)});
        }
        ports.push_back(line);
    }
    return ports;
}

TEST_F(InterfaceStateDumps, BackplaneSetsDecodeTheirPortsCurrentOneInFull)
{
    // The four bytes are the discovery code, the found code, the link width and the clock routing
    // flag. The first entry therefore reads as codes 1 and 6, width 4 and routing 1.
    backplaneSet(0, 2, {{1, 6, 4, 1}, {7, 8, 0, 0}});
    // The three 9s must not show up: outside the current set a port gives just its number and its
    // discovery protocol.
    backplaneSet(1, 1, {{2, 9, 9, 9}});
    backplaneSet(3, 2, {{0, 1, 2, 3}, {6, 10, 1, 1}});
    std::vector<NodePtr> const written = backplane();
    ASSERT_EQ(namesOf(written), BACKPLANE_SECTIONS);
    // The port number is not in the reply. It is the entry's position counted from 1.
    EXPECT_EQ(portsOf(written[0]), (Lines{"1|UBM(I2C) with SAS/SATA fallback   |I2C UBM Backplane|4|1",
                                          "2|Direct Attach|Not Connected|0|0"}));
    EXPECT_EQ(portsOf(written[1]), Lines{"1|SGPIO"});
    EXPECT_EQ(portsOf(written[2]), (Lines{"1|AutoDetect with SAS/SATA fallback   ", "2|VPP"}));
    // The structure dump comes first, then the list in its own form.
    EXPECT_EQ(childNames(written[0]), (Lines{"bConnectorCount", "bConnectorStructSize", "sConnectorStructure",
                                             "Connector Structure decoded per Port"}));
    // The instances have offsets 0 and 6, counted from the first entry and not from the start of
    // the reply. Port and the two protocol names are text, while the width and the routing flag
    // keep their byte values.
    Lines const list = canonicalTree(children(written[0]).back());
    EXPECT_EQ(list, (Lines{
                        "MEMBER_STRUCTURE {NAME=t:Connector Structure decoded per Port, OFFSET=i32:0, SIZE=i32:1, "
                        "TYPE=t:CONNECTOR_STRUCTURE []}",
                        "  MEMBER_STRUCTURE_INSTANCE {OFFSET=u64:0}",
                        "    MEMBER {NAME=t:Port, SIZE=u8:1, TYPE=t:char [], VALUE=t:1}",
                        "    MEMBER {NAME=t:bDiscoveryProtocol, SIZE=u8:1, TYPE=t:char [], "
                        "VALUE=t:UBM(I2C) with SAS/SATA fallback   }",
                        "    MEMBER {NAME=t:bFoundProtocol, SIZE=u8:1, TYPE=t:char [], VALUE=t:I2C UBM Backplane}",
                        "    MEMBER {NAME=t:bLinkWidth, SIZE=u8:1, TYPE=t:BYTE, VALUE=u8:4}",
                        "    MEMBER {NAME=t:bSupportsClockRouting, SIZE=u8:1, TYPE=t:BYTE, VALUE=u8:1}",
                        "  MEMBER_STRUCTURE_INSTANCE {OFFSET=u64:6}",
                        "    MEMBER {NAME=t:Port, SIZE=u8:1, TYPE=t:char [], VALUE=t:2}",
                        "    MEMBER {NAME=t:bDiscoveryProtocol, SIZE=u8:1, TYPE=t:char [], VALUE=t:Direct Attach}",
                        "    MEMBER {NAME=t:bFoundProtocol, SIZE=u8:1, TYPE=t:char [], VALUE=t:Not Connected}",
                        "    MEMBER {NAME=t:bLinkWidth, SIZE=u8:1, TYPE=t:BYTE, VALUE=u8:0}",
                        "    MEMBER {NAME=t:bSupportsClockRouting, SIZE=u8:1, TYPE=t:BYTE, VALUE=u8:0}",
                    }));
    // One command is expected for each of the three sets that are dumped.
    for (std::uint32_t selector : {0u, 1u, 3u}) {
        EXPECT_EQ(ciss->Count(Sim::BackplaneDiscoveryKey(selector)), 1u) << selector;
    }
}

TEST_F(InterfaceStateDumps, BackplaneCodesCountsAndStride)
{
    // Every code of both tables, 16 entries 6 bytes apart although the
    // reply says its entries take 8.
    std::uint8_t const discovery[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255, 2, 2, 2, 2, 2, 2};
    // Codes 0 to 10 have names; 11 and 255 lie outside the table and must give "Unknown".
    std::uint8_t const found[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255, 0, 0, 0};
    std::vector<Bytes> entries;
    for (std::size_t i = 0; i < 16; ++i) {
        // The third byte repeats the entry's index, so the link width in each line shows which
        // entry was read. A stride of 8 would bring up wrong widths from the second port on.
        entries.push_back({discovery[i], found[i], static_cast<std::uint8_t>(i), 0});
    }
    backplaneSet(0, 16, entries, 8);
    Lines const ports = portsOf(backplane().front());
    Lines const expected = {
        "1|AutoDetect with SAS/SATA fallback   |No management or LED control|0|0",
        "2|UBM(I2C) with SAS/SATA fallback   |Direct SGPIO|1|0",
        "3|SGPIO|SGPIO over SMP|2|0",
        "4|Unknown|SES over STP-ATAPI|3|0",
        "5|Unknown|I2C Quevar VelaCarrier Interface|4|0",
        "6|Unknown|I2C Quevar Wendle Backplane Interface|5|0",
        "7|VPP|I2C UBM Backplane|6|0",
        "8|Direct Attach|I2C Quevar UBM Type 1 Backplane|7|0",
        "9|Unknown|Not Connected|8|0",
        "10|Unknown|Mixed|9|0",
        "11|SGPIO|VPP|10|0",
        "12|SGPIO|Unknown|11|0",
        "13|SGPIO|Unknown|12|0",
        "14|SGPIO|No management or LED control|13|0",
        "15|SGPIO|No management or LED control|14|0",
        "16|SGPIO|No management or LED control|15|0",
    };
    EXPECT_EQ(ports, expected);

    // No connector: an empty list; counts past the 16 entries stop there.
    struct Case {
        std::uint8_t count;
        std::size_t ports;
    };
    // A count of 0 leaves the list node in place without instances, while 17 and 255 are both cut
    // to 16.
    for (Case const c : {Case{0, 0}, Case{17, 16}, Case{255, 16}}) {
        backplaneSet(0, c.count, entries, 6);
        NodePtr const section = backplane().front();
        EXPECT_EQ(children(children(section).back()).size(), c.ports) << int{c.count};
    }
}

TEST_F(InterfaceStateDumps, AFailedBackplaneSetStopsTheLaterOnes)
{
    backplaneSet(0, 1, {{7, 8, 0, 0}});
    backplaneSet(1, 1, {{7}});
    backplaneSet(3, 1, {{7}});
    // The current set fails: three records, one command sent; the records
    // of the unsent ones say why they were not read.
    failing = {Sim::BackplaneDiscoveryKey(0)};
    std::vector<NodePtr> const written = backplane();
    Lines const failed = {std::string(BACKPLANE_FAILURE) + " (failed)"};
    // The names do not tell which set failed: the three records share one name, and their position
    // gives the set.
    EXPECT_EQ(namesOf(written), (Lines{failed[0], failed[0], failed[0]}));
    EXPECT_EQ(ciss->Count(Sim::BackplaneDiscoveryKey(0)), 1u);
    EXPECT_EQ(ciss->Count(Sim::BackplaneDiscoveryKey(1)), 0u);
    EXPECT_EQ(ciss->Count(Sim::BackplaneDiscoveryKey(3)), 0u);
    ASSERT_EQ(written.size(), 3u);
    // The first record is left out because its command was sent and has real error values; these
    // two have a single entry with the reason.
    for (NodePtr const& record : {written[1], written[2]}) {
        Lines unsent;
        for (NodePtr const& error : children(record)) {
            unsent.push_back(text(error, Tree::ATTR_NAME_NAME) + ": " + text(error, Tree::ATTR_NAME_VALUE));
        }
        EXPECT_EQ(unsent, (Lines{"sNotRead: an earlier backplane discovery protocol read failed"}));
    }
    EXPECT_NE(text(children(written[0])[2], Tree::ATTR_NAME_VALUE), "0x00");  // the sent one's sense key

    // The next-reboot set fails: the current section stands.
    failing = {Sim::BackplaneDiscoveryKey(1)};
    // Set 0 answers again here, since its failure was for one answer. The default set has a good
    // reply prepared but still gets a failure record, because the set before it failed.
    EXPECT_EQ(namesOf(backplane()), (Lines{BACKPLANE_SECTIONS[0], failed[0], failed[0]}));
}

// ---- Online firmware activation ---------------------------------------------------------

TEST_F(InterfaceStateDumps, FirmwareActivationDumpsNameTheSetReasonBits)
{
    struct Case {
        Bytes validate;  // reply bytes from 0
        Lines reasons;
    };
    Lines all;
    char const* const names[] = {"NOT_ENABLED", "UNSUPPORTED_PHYSICAL_CONFIG", "UNSUPPORTED_LOGICAL_CONFIG",
                                 "UNSUPPORTED_FEATURE", "PROHIBITED_CONTROLLER_STATE", "UNINTERRUPTIBLE_PROCESS",
                                 "INCOMPATIBLE_HEADER_VERSION", "COMPONENT_REQUIRES_REBOOT", "INCOMPATIBLE",
                                 "UNDEFINED", "ALREADY_RUNNING", "FAILED_INIT", "NOT_CAPABLE", "INVALID_HEADER"};
    // Bit n has the name at index n, so `all[7]` below is the line for bit 7. There are 14 names,
    // for bits 0 to 13.
    for (unsigned bit = 0; bit < 14; ++bit) {
        all.push_back(std::to_string(bit) + " - " + names[bit]);
    }
    // The reason bits start in byte 1, low byte first. 81h there gives bits 0 and 7, and 20h in
    // byte 2 gives bit 13. C0h in byte 2 sets bits 14 and 15, which have no name and so no
    // annotation.
    Case const cases[] = {
        {{0, 0, 0}, {}},
        {{0, 0x81, 0x20}, {all[0], all[7], all[13]}},
        {{0, 0xFF, 0x3F}, all},
        // Unnamed bits, whatever the response code says.
        {{0x05, 0, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}},
    };
    for (Case const& c : cases) {
        // Selector 3 is the initiate status and selector 1 the validate answer. The delay words
        // are low byte first: 2Ch 01h is 300 and 10h 00h is 16.
        description.diagnostics.firmwareActivation[3] = {{0, {1, 40, 0x2C, 0x01, 0x10, 0}}};
        description.diagnostics.firmwareActivation[1] = {{0, c.validate}};
        std::vector<NodePtr> const written = firmwareActivation();
        ASSERT_EQ(namesOf(written), (Lines{"OFA_INITIATE_STATUS_DATA", "OFA_RESPONSE_DATA"}));
        EXPECT_EQ(annotations(written[1], "bFailureReason"), c.reasons);
        EXPECT_EQ(childNames(written[1]), (Lines{"bResponseCode", "bFailureReason", "bReserved"}));
    }
    // The initiate status: dumped whole, never annotated.
    description.diagnostics.firmwareActivation[1] = {{0, {0, 0x01}}};
    std::vector<NodePtr> const written = firmwareActivation();
    EXPECT_EQ(text(written[0], Tree::ATTR_NAME_SIZE), "16");
    EXPECT_EQ(childNames(written[0]),
              (Lines{"bCurrentStatus", "bPercentComplete", "wDelayTimeSet", "wDelayTimeRemaining", "bReserved"}));
    std::size_t bits = 0;
    // The whole section is walked and not just its direct members, so an annotation at any depth
    // would be counted.
    walk(written[0], [&](NodePtr const& node) { bits += node->first == Tree::ATTR_NAME_BIT_POSITION; });
    EXPECT_EQ(bits, 0u);
    Lines const reasonTree = canonicalTree(Reader::findComposite(written[1], "bFailureReason"));
    ASSERT_EQ(reasonTree.size(), 2u);
    // A reason bit has no bit value at all, unlike the configuration bits of the messaging
    // interface.
    EXPECT_EQ(reasonTree[1],
              "  BIT_POSITION {META_VALUE=(ATTR_NAME_OFA_VALIDATE_FAILURE_REASON, "
              "t:ATTR_VALUE_OFA_VALIDATE_FAILURE_REASON_NOT_ENABLED), VALUE=u8:0}");
    EXPECT_EQ(ciss->Count(Sim::OnlineFirmwareActivationKey(3)), std::size(cases) + 1);  // one read a dump
    EXPECT_EQ(ciss->Count(Sim::OnlineFirmwareActivationKey(1)), std::size(cases) + 1);

    // One failing does not stop the other.
    failing = {Sim::OnlineFirmwareActivationKey(3)};
    // This differs from the backplane sets, where a failed read keeps the later ones from being
    // sent.
    EXPECT_EQ(namesOf(firmwareActivation()), (Lines{"OFA_INITIATE_STATUS_DATA (failed)", "OFA_RESPONSE_DATA"}));
    failing = {Sim::OnlineFirmwareActivationKey(1)};
    EXPECT_EQ(namesOf(firmwareActivation()), (Lines{"OFA_INITIATE_STATUS_DATA", "OFA_RESPONSE_DATA (failed)"}));
}

// ---- MNP status and sensor information ------------------------------------------------------

TEST_F(InterfaceStateDumps, MnpStatusAndSensorDataAreDumpedPlainly)
{
    // The reply holds four little-endian words, 3, 10, 20 and 1. The EEh bytes lie behind them,
    // and no member may appear for them.
    description.information.mnpBytes = {{0, {3, 0, 10, 0, 20, 0, 1, 0, 0xEE, 0xEE}}};
    std::vector<NodePtr> written = run([](Reader& r, Schema::ArrayController& c, NodePtr const& root) {
        r.GetSenseMNPStatus(c, root);
        r.GetSensorInfo(c, root);
    });
    ASSERT_EQ(namesOf(written), (Lines{"MNP_STATUS", "SENSOR_INFO"}));
    EXPECT_EQ(text(written[0], Tree::ATTR_NAME_SIZE), "16");
    EXPECT_EQ(childNames(written[0]), (Lines{"wCurrentDrive", "wTimerRemaining", "wMNPDelay", "wMNPStatus"}));
    // Three DWORDs in front of 1504 data bytes make 12 + 1504 = 1516.
    EXPECT_EQ(text(written[1], Tree::ATTR_NAME_SIZE), "1516");
    EXPECT_EQ(childNames(written[1]),
              (Lines{"dwNumberOfSensors", "dwVersion", "dwSizeOfSensorInfoStructure", "bData"}));
    // All 1504 data bytes, also those past the records the count covers.
    std::string const data = text(Reader::findComposite(written[1], "bData"), Tree::ATTR_NAME_VALUE);
    std::size_t elements = 0;
    // Each element is printed with its own "0x", so counting these counts the elements. The search
    // goes on 2 characters further, past the prefix just found.
    for (std::size_t at = data.find("0x"); at != std::string::npos; at = data.find("0x", at + 2)) {
        ++elements;
    }
    EXPECT_EQ(elements, 1504u);
    std::size_t walked = 0;
    for (NodePtr const& section : written) {
        walk(section, [&](NodePtr const& node) { walked += node->first != Tree::ATTR_NAME_MEMBER; });
    }
    EXPECT_EQ(walked, 0u);  // members only: no annotation anywhere
    EXPECT_EQ(ciss->Count(Sim::SENSE_SENSOR_INFO_DUMP_KEY), 1u);

    // Both commands fail in the same run, so the second record also shows that the sensor dump is
    // still tried after the MNP status has failed.
    failing = {Sim::SENSE_MNP_STATUS_KEY, Sim::SENSE_SENSOR_INFO_DUMP_KEY};
    written = run([](Reader& r, Schema::ArrayController& c, NodePtr const& root) {
        r.GetSenseMNPStatus(c, root);
        r.GetSensorInfo(c, root);
    });
    EXPECT_EQ(namesOf(written), (Lines{"MNP_STATUS (failed)", "SENSOR_INFO (failed)"}));
}

// ---- A device without a controller command interface -------------------------------------------

TEST_F(InterfaceStateDumps, ADeviceWithoutCommandInterfaceGetsNothingSentAndNothingAdded)
{
    // The controller itself is not dumped here. It is built so that there is a device tree to take
    // the root from and a command log to look at.
    newController(32, 128);
    NodePtr const root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, AttributeMap());
    Core::Device& notAController = *tree;  // the root of the device tree
    reader.GetOOBMessagingInterface(notAController, root);
    reader.GetBackplaceDiscoveryProtocol(notAController, root);
    reader.GetOFAData(notAController, root);
    reader.GetOFAValidateInfo(notAController, root);
    // Not even a failure record is expected, which sets this case apart from a command that was
    // sent and failed.
    EXPECT_TRUE(children(root).empty());
    EXPECT_TRUE(ciss->BmicCommands().empty());
}

}  // namespace

}  // namespace ControllerInterfaceStateDumpTest
