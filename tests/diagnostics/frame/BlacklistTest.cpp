/*
 * Checks which dump members ReadDeviceDiagnosticInfo holds back, first by asking IsInBlacklist
 * directly and then by dumping zero-filled structures and looking for the names. The helpers turn
 * both routes into sets of names, so one comparison shows missing and surplus entries alike. The
 * expected sets follow the two feature attributes of the controller that owns the device, while
 * the password member is expected to be withheld for the devices tried here, a null one included.
 * Several tests reuse one operation object over several controllers, because an answer worked out
 * for one of them must not show up in the answer for another.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "diagnostics/DumpTestSupport.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

namespace BlacklistTest {

namespace {

using namespace DiagnosticsTest;
using Operations::ReadDeviceDiagnosticInfo;
using Names = std::set<std::string>;

// Expected to be withheld when the owning controller does not report encryption support.
Names const ENCRYPTION = {"sEncryptionKeyName", "bEncryptionFlags", "wDriveEncryptionFlags"};
// Expected to be withheld when the owning controller does not report drive and carrier
// authentication support.
Names const AUTHENTICATION = {"bDriveAuthentication", "bVelaCarrierAuthentication", "bVelaCarrierApplicationVersion",
                              "bVelaCarrierBootloaderVersion"};

// Takes the first set by value, so the merge works on a copy and the shared constants stay as they
// are.
Names both(Names a, Names const& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// The drive-status members withheld for a dump of `device`.
Names withheld(ReadDeviceDiagnosticInfo& operation, DevicePtr const& device)
{
    Names found;
    // Only the seven listed names are asked about, so a result equal to both sets means all seven
    // are withheld. A wrongly withheld name outside them would not show here.
    for (std::string const& member : both(ENCRYPTION, AUTHENTICATION)) {
        if (operation.IsInBlacklist("PHYSICAL_DRIVE_STATUS", member.c_str(), device)) {
            found.insert(member);
        }
    }
    return found;
}

bool passwordWithheld(ReadDeviceDiagnosticInfo& operation, DevicePtr const& device)
{
    // The password belongs to a different structure from the drive-status members, so it needs its
    // own question and is not part of the withheld() result.
    return operation.IsInBlacklist("CONTROLLER_PARAMETERS", "sWIMBOPassword", device);
}

// Every "ATTR_NAME_NAME" text anywhere below the node.
Names namesBelow(NodePtr const& node)
{
    // A set folds repeated names together. A member that occurs in several array elements still
    // counts as 1, which is why the callers compare count() with 0 or 1.
    Names names;
    walk(node, [&names](NodePtr const& child) { names.insert(text(child, Tree::ATTR_NAME_NAME)); });
    return names;
}

// The two features are decided independently. With encryption supported and authentication not,
// the three encryption names are dumped and the four authentication names are withheld.
TEST(DumpBlacklist, TheOwningControllersFeaturesDecide)
{
    struct Case {
        char const* label;
        char const* encryption;
        char const* authentication;
        Names expected;
    };
    // The last case passes null for both attributes and expects the same list as two explicit
    // FALSE values, so a missing attribute counts as not supported.
    Case const cases[] = {
        {"both", AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE, AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE, {}},
        {"neither", AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE,
         AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_FALSE, both(ENCRYPTION, AUTHENTICATION)},
        {"encryption only", AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE,
         AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_FALSE, AUTHENTICATION},
        {"authentication only", AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE,
         AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE, ENCRYPTION},
        {"attributes absent", nullptr, nullptr, both(ENCRYPTION, AUTHENTICATION)},
    };
    for (Case const& c : cases) {
        // A new tree and a new operation for each case keep a list decided for one case from
        // answering the next.
        DevicePtr const root = SchemaTest::newRoot();
        DevicePtr const controller = controllerWith(root, "ctl", c.encryption, c.authentication);
        DevicePtr const drive = driveBelow(controller, 3);
        ReadDeviceDiagnosticInfo operation;
        EXPECT_EQ(withheld(operation, drive), c.expected) << c.label;
        // The same operation is asked again with the controller in place of its drive. The lookup
        // must accept the controller as its own owner and give the same list.
        EXPECT_EQ(withheld(operation, controller), c.expected) << c.label << ": the controller itself";
        // Holds in the "both" case too, where no drive-status member is withheld, so the password
        // does not depend on the features.
        EXPECT_TRUE(passwordWithheld(operation, drive)) << c.label;

        // Matching is exact: another structure's member of the same name, a
        // name differing in case and an unlisted neighbour are dumped.
        EXPECT_FALSE(operation.IsInBlacklist("LOGICAL_DRIVE_STATUS", "bEncryptionFlags", drive)) << c.label;
        EXPECT_FALSE(operation.IsInBlacklist("PHYSICAL_DRIVE_STATUS", "BEncryptionFlags", drive)) << c.label;
        EXPECT_FALSE(operation.IsInBlacklist("PHYSICAL_DRIVE_STATUS", "bSanitizeEraseSupport", drive)) << c.label;
        EXPECT_FALSE(operation.IsInBlacklist("physical_drive_status", "sEncryptionKeyName", drive)) << c.label;
    }

    // A failed controller has no feature attributes: everything is withheld.
    DevicePtr const root = SchemaTest::newRoot();
    DevicePtr const drive = driveBelow(SchemaTest::failedController(root, "gone"), 4);
    ReadDeviceDiagnosticInfo operation;
    EXPECT_EQ(withheld(operation, drive), both(ENCRYPTION, AUTHENTICATION));
}

TEST(DumpBlacklist, WithoutAControllerOnlyThePasswordIsWithheld)
{
    DevicePtr const root = SchemaTest::newRoot();
    // A host bus adapter takes the controller's place above this drive, so there is no array
    // controller whose features could be read.
    DevicePtr const adapter =
        SchemaTest::attach(root, DevicePtr(new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "0", "PCI:1"))));
    DevicePtr const adapterDrive = driveBelow(adapter, 1);
    DevicePtr const controllerDrive = driveBelow(controllerWith(root, "plain", nullptr, nullptr), 2);

    ReadDeviceDiagnosticInfo operation;
    // A null device is a valid argument and leaves the drive-status members in the dump.
    EXPECT_TRUE(withheld(operation, DevicePtr()).empty());
    EXPECT_TRUE(passwordWithheld(operation, DevicePtr()));
    EXPECT_TRUE(withheld(operation, adapterDrive).empty());
    EXPECT_TRUE(passwordWithheld(operation, adapterDrive));
    // Neither call decided anything for the controllers met later.
    EXPECT_EQ(withheld(operation, controllerDrive), both(ENCRYPTION, AUTHENTICATION));
    // Asked again after a controller without the features has produced its list of seven names.
    // That list must not carry over to a drive that has no controller.
    EXPECT_TRUE(withheld(operation, adapterDrive).empty());
}

TEST(DumpBlacklist, EachControllerOnOneOperationObjectGetsItsOwnList)
{
    // Both drives get the number 1, so the drive number cannot tell them apart and the differing
    // answers must come from their controllers.
    DevicePtr const root = SchemaTest::newRoot();
    DevicePtr const full = driveBelow(controllerWith(root, "full", AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE,
                                                     AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE),
                                      1);
    DevicePtr const bare = driveBelow(controllerWith(root, "bare", AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE,
                                                     AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_FALSE),
                                      1);

    // One object serves every drive, whichever controller it meets first.
    ReadDeviceDiagnosticInfo bareFirst;
    EXPECT_EQ(withheld(bareFirst, bare), both(ENCRYPTION, AUTHENTICATION));
    EXPECT_TRUE(withheld(bareFirst, full).empty());
    // Going back to the first controller shows that the empty list of the second did not replace
    // its own.
    EXPECT_EQ(withheld(bareFirst, bare), both(ENCRYPTION, AUTHENTICATION));

    // The opposite order on a new object catches a list that is fixed by whichever controller
    // comes first.
    ReadDeviceDiagnosticInfo fullFirst;
    EXPECT_TRUE(withheld(fullFirst, full).empty());
    EXPECT_EQ(withheld(fullFirst, bare), both(ENCRYPTION, AUTHENTICATION));
}

TEST(DumpBlacklist, TheStructureDumpLeavesWithheldMembersOut)
{
    // Wraps the drive status in an array member, so the withholding is also tested one level down
    // and not just on a structure dumped directly.
    registerStructure("DIAGTEST_DRIVE_STATUS_PAIR", 6144, {{0, 6144, "PHYSICAL_DRIVE_STATUS []", "drives"}});
    // The parts fill the 1536 bytes exactly: one parameter block at 0 to 511, then 1024 bytes from
    // offset 512, room for two more of that size. This nests the password both as a single member
    // and inside an array.
    registerStructure("DIAGTEST_PARAMETER_SET", 1536,
                      {{0, 512, "CONTROLLER_PARAMETERS", "current"}, {512, 1024, "CONTROLLER_PARAMETERS []", "saved"}});
    // As large as the bigger of the two registered test structures. The names are what counts
    // here, so zero bytes are enough as content.
    std::vector<unsigned char> const zeros(6144, 0);

    DevicePtr const root = SchemaTest::newRoot();
    DevicePtr const fullDrive =
        driveBelow(controllerWith(root, "full", AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE,
                                  AC::ATTR_VALUE_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT_TRUE),
                   1);
    DevicePtr const bareDrive = driveBelow(controllerWith(root, "bare", nullptr, nullptr), 1);
    Names const all = both(ENCRYPTION, AUTHENTICATION);
    ReadDeviceDiagnosticInfo operation;

    // Each call writes into a new section, so names from one dump cannot mix with another. The
    // operation is captured by reference and shared by all of these dumps.
    auto dump = [&](char const* structure, DevicePtr const& device) {
        NodePtr const node = section(structure);
        operation.ProcessStructure(structure, zeros.data(), zeros.size(), node, device);
        return node;
    };
    for (char const* structure : {"PHYSICAL_DRIVE_STATUS", "DIAGTEST_DRIVE_STATUS_PAIR"}) {
        Names const fullNames = namesBelow(dump(structure, fullDrive));
        Names const bareNames = namesBelow(dump(structure, bareDrive));
        for (std::string const& member : all) {
            EXPECT_EQ(fullNames.count(member), 1u) << structure << " " << member;
            EXPECT_EQ(bareNames.count(member), 0u) << structure << " " << member;
        }
        // An unlisted neighbour must still be there. Without this check the zero counts above
        // would also pass on a dump that wrote nothing.
        EXPECT_EQ(bareNames.count("bSanitizeEraseSupport"), 1u) << structure;
    }

    // The password never appears, on any controller, nested or not, before
    // and after the lists were decided.
    ReadDeviceDiagnosticInfo fresh;
    // The first question to this object comes without a device, before it has seen a controller.
    EXPECT_TRUE(passwordWithheld(fresh, DevicePtr()));
    for (DevicePtr const& device : {DevicePtr(), fullDrive, bareDrive}) {
        for (char const* structure : {"CONTROLLER_PARAMETERS", "DIAGTEST_PARAMETER_SET"}) {
            NodePtr const node = dump(structure, device);
            Names const names = namesBelow(node);
            // Guards the next check, since an empty dump would lack the password as well.
            EXPECT_FALSE(children(node).empty()) << structure;
            EXPECT_EQ(names.count("sWIMBOPassword"), 0u) << structure;
        }
        EXPECT_TRUE(passwordWithheld(operation, device));
        EXPECT_TRUE(passwordWithheld(fresh, device));
    }
}

} // namespace

}  // namespace BlacklistTest
