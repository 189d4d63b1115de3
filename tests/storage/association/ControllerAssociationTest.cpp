// The links a RAID controller's devices get from what the controller
// reports: enclosures to ports (65h), ports to drives (by port name or 15h
// connector entries), remote volumes to external controllers, and drives to
// the arrays and groups whose maps and lists name them.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "storage/AssociationTestSupport.h"
#include "storage/SchemaTestDevices.h"
#include "storage/SimulatedControllerTree.h"
#include "storage/TypedDevice.h"
#include "core/operations/FilterReturn.h"
#include "sim/controllers/SimulatedBoxes.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "storage/devices/logical/MirrorGroup.h"
#include "storage/devices/logical/ParityGroup.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/controllers/Port.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/association/AssociationArrayControllerPhysicalDrive.h"
#include "storage/association/AssociationArrayPhysicalDrive.h"
#include "storage/association/AssociationMirrorGroupPhysicalDrive.h"
#include "storage/association/AssociationParityGroupPhysicalDrive.h"
#include "storage/association/AssociationPortDevice.h"
#include "storage/association/AssociationRemoteVolumeExternalController.h"
#include "storage/association/AssociationStorageEnclosurePort.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/controller/ExternalArrayControllerVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"
#include "storage/vocabulary/RemoteVolumeVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "storage/vocabulary/UnavailableOperationReasonVocabulary.h"

namespace ControllerAssociationTest {

namespace {

using namespace AssociationTest;
using namespace LogicalTree;
using AssociationTest::DevicePtr;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PT = Interface::StorageMod::Port;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace RV = Interface::StorageMod::RemoteVolume;
namespace EAC = Interface::StorageMod::ExternalArrayController;
namespace AR = Interface::StorageMod::Array;

// Builds a small simulated controller tree, scripts what the controller answers, runs one
// association operation at a time and compares the links the devices end up with. The fixture's
// helpers hang ports, enclosures and drives below a parent and register the answers for boxes and
// drives with the simulated command channel. Attributes, answers and devices have to be in place
// before an operation runs, because it works from what the tree and the channel hold at that
// moment. Links are read back as lists of device names in which the order counts, and several
// tests read them from both ends.
constexpr std::size_t BUS_PARAMETERS_SIZE = 1536;
// Has to stay larger than 1950, the last offset that answerConnectors writes.
constexpr std::size_t PHYSICAL_DRIVE_STATUS_SIZE = 3072;

// Each test gets a fresh fixture, so devices, attributes and scripted answers pile up within one
// test only. A device helper attaches through receive on the parent before it returns, so the
// caller holds a device that is already in the tree.
class ControllerAssociations : public StorageTest::SimulatedControllerTree {
protected:
    // The number, not the port name, shows in the device's string: port 3 named CN0 is listed as
    // AC:5,Port:3. Two ports can therefore share a name and still be told apart in the expected
    // links.
    DevicePtr port(unsigned short number, std::string const& name)
    {
        DevicePtr const created(new Schema::Port("", number));
        StorageTest::put(created, PT::ATTR_NAME_PORT_NAME, name);
        controller->receive(created);
        return created;
    }

    DevicePtr enclosure(unsigned char boxIndex, DevicePtr const& parent)
    {
        // to_string takes the unsigned char as an integer, so box 7 gives SN7 and ENC7 rather than
        // a control character.
        DevicePtr const created(new Schema::StorageEnclosure(boxIndex, "SN" + std::to_string(boxIndex),
                                                             "ENC" + std::to_string(boxIndex)));
        // The index is also put as text on the device. It has to be the number given to answerBox
        // or FailAnswer, since the 65h answer is found by box number.
        StorageTest::put(created, SE::ATTR_NAME_BOX_INDEX, std::to_string(boxIndex));
        parent->receive(created);
        return created;
    }

    // The parent may be the controller or a cage below it, which lets a test show that drives
    // deeper in the tree are found as well. Drives count as data drives unless the caller picks
    // another type.
    DevicePtr physicalDrive(unsigned short number, DevicePtr const& parent,
                            Schema::PhysicalDrive::EnDriveType type = Schema::PhysicalDrive::DRIVE_TYPE_DATA)
    {
        DevicePtr const created(new Schema::PhysicalDrive("", number, type));
        parent->receive(created);
        return created;
    }

    // The 65h answer of box `boxIndex`.
    void answerBox(unsigned char boxIndex, Sim::BoxDetails const& details)
    {
        // Zero filled, so whatever PutBoxDetails does not write reads as zero.
        std::vector<std::uint8_t> image(BUS_PARAMETERS_SIZE, 0);
        Sim::PutBoxDetails(image, details);
        // The path test scripts box 7 anew for each case, so a later answer for the same key has
        // to take the place of the earlier one.
        bmic->SetAnswer(Sim::BoxKey(boxIndex), image);
    }

    // The 15h answer of drive `number` with its four connector entries.
    void answerConnectors(unsigned short number, std::array<std::uint8_t, 4> const& connectors)
    {
        std::vector<std::uint8_t> image(PHYSICAL_DRIVE_STATUS_SIZE, 0);
        // The four entries take offsets 1947 to 1950, one byte each, in the order given. The rest
        // of the answer stays zero.
        std::copy(connectors.begin(), connectors.end(), image.begin() + 1947);
        bmic->SetAnswer(Sim::PhysicalDriveKey(0x15, number), image);
    }
};

// --- Enclosure and port -----------------------------------------------------------

TEST_F(ControllerAssociations, EnclosureToPortByPathNames)
{
    // One scripted 65h answer and the ports it should lead to. The expected names are in port
    // number order, which is also the order in which the ports are attached.
    struct Case {
        char const* what;
        bool longNames;
        Sim::BoxDetails box;
        Ids linked;  // of ports 1I, 2I, CN0, CN1, CN2
    };
    auto box = [](std::uint8_t present, std::uint8_t failed, std::uint8_t active, std::uint32_t length,
                  std::uint8_t connectorMap) {
        Sim::BoxDetails details;
        // The short name is filled in for the long name cases too. Were it used there by mistake,
        // port 1 would turn up among the links and the case would fail.
        details.physicalPort = "1I";
        details.pathPresentMap = present;
        details.pathFailureMap = failed;
        details.activePath = active;
        details.fixedStructureLength = length;
        details.connectorMap = connectorMap;
        // Path n takes entry n. CN0 is padded with blanks and CN2 ends in a blank and a tab, while
        // the ports carry the bare names, so these entries match only once the trailing white
        // space is gone.
        details.longConnectorNames = {"CN0     ", "CN1", "CN2 \t", "", "", "", "", ""};
        return details;
    };
    std::string const ctl = "AC:5,Port:";
    // With the short name, one path from any of the sources is enough to link port 1I. With long
    // names each path picks its own entry: present map 0x03 has bits 0 and 1, so CN0 and CN1,
    // which are ports 3 and 4. Active path 33 counts as 1 and gives CN1, port 4, while 40 counts
    // as 8, beyond the eight paths. Connector map 0x04 is bit 2, so CN2 on port 5, but only from
    // length 1276 on. Active path 8 elsewhere leaves the maps to decide alone.
    std::vector<Case> const cases = {
        {"short name, present bit", false, box(0x04, 0, 8, 0, 0), {ctl + "1"}},
        {"short name, failure bit", false, box(0, 0x80, 8, 0, 0), {ctl + "1"}},
        {"short name, active path 0", false, box(0, 0, 0, 0, 0), {ctl + "1"}},
        {"active path 8 adds no path", false, box(0, 0, 8, 0, 0), {}},
        {"active path 40 is path 8", false, box(0, 0, 40, 0, 0), {}},
        {"active path 33 is path 1", true, box(0, 0, 33, 0, 0), {ctl + "4"}},
        {"long names, two paths, trailing blanks", true, box(0x03, 0, 8, 0, 0), {ctl + "3", ctl + "4"}},
        {"connector map ignored at length 1275", true, box(0, 0, 8, 1275, 0x04), {}},
        {"connector map read at length 1276", true, box(0, 0, 8, 1276, 0x04), {ctl + "5"}},
    };
    for (Case const& c : cases) {
        // All five ports are there in each case, so a wrong choice of name shows up as an extra
        // link. Port 2I is never expected.
        DevicePtr const ports[] = {port(1, "1I"), port(2, "2I"), port(3, "CN0"), port(4, "CN1"), port(5, "CN2")};
        // The attribute stays on the controller from one case to the next, so both values are
        // written out instead of leaving the false case unset.
        StorageTest::put(controller, AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED,
                         c.longNames ? AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE
                                     : AC::ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_FALSE);
        answerBox(7, c.box);
        DevicePtr const box7 = enclosure(7, controller);
        run<Operations::AssociationStorageEnclosurePort>(box7);
        EXPECT_EQ(linked(box7, SE::ASSOCIATION_STORAGE_ENCLOSURE_PORT), c.linked) << c.what;
        for (DevicePtr const& p : ports) {
            bool const listed = std::find(c.linked.begin(), c.linked.end(), p->toString()) != c.linked.end();
            // The link is kept at both ends: a port that was matched lists the enclosure, and the
            // others list nothing.
            EXPECT_EQ(linked(p, PT::ASSOCIATION_STORAGE_ENCLOSURE_PORT),
                      listed ? Ids{box7->toString()} : Ids{})
                << c.what << ": " << p->toString();
        }
        // Links live on the devices, and the next case attaches ports with the same names. Without
        // this removal a second port called 1I would match too and spoil the expected lists.
        controller->clear(box7);
        for (DevicePtr const& p : ports) {
            controller->clear(p);
        }
    }
}

TEST_F(ControllerAssociations, EnclosureToPortsNamedAlikeFailuresAndAdapters)
{
    // Only the port name is set. The defaults of the other fields have to report a path already,
    // or neither port below would be linked.
    Sim::BoxDetails details;
    details.physicalPort = "1E";
    answerBox(2, details);
    port(1, "1E");
    port(2, "1E");
    DevicePtr const box2 = enclosure(2, controller);
    run<Operations::AssociationStorageEnclosurePort>(box2);
    // A shared name is no conflict: both ports are linked, where a search that stopped at the
    // first match would give port 1 alone.
    EXPECT_EQ(linked(box2, SE::ASSOCIATION_STORAGE_ENCLOSURE_PORT), (Ids{"AC:5,Port:1", "AC:5,Port:2"}));
    // One enclosure against two ports makes two pairs, and the 65h is sent again for the second.
    EXPECT_EQ(bmic->Count(Sim::BoxKey(2)), 2u) << "one command per pair";

    // A failed 65h links nothing.
    bmic->FailAnswer(Sim::BoxKey(3));
    // Both ports are still attached, so the failed command is what box 3 is tested against, not a
    // lack of ports.
    DevicePtr const box3 = enclosure(3, controller);
    run<Operations::AssociationStorageEnclosurePort>(box3);
    EXPECT_EQ(linked(box3, SE::ASSOCIATION_STORAGE_ENCLOSURE_PORT), Ids{});

    // An enclosure of a host bus adapter: no command, no link.
    DevicePtr const adapter(new Schema::HostBusAdapter(SchemaTest::deviceInfo("hba", "", "", "/dev/hba")));
    root->receive(adapter);
    DevicePtr const adapterPort = SchemaTest::attach(adapter, DevicePtr(new Schema::Port("", 9)));
    // The port has the same name as the ones linked above, so that a missing port name cannot be
    // the reason for the empty result.
    StorageTest::put(adapterPort, PT::ATTR_NAME_PORT_NAME, "1E");
    DevicePtr const box4 = enclosure(4, adapter);
    // Earlier steps have already sent commands, so the count is compared with this value and not
    // with zero.
    unsigned const before = static_cast<unsigned>(bmic->BmicCommands().size());
    run<Operations::AssociationStorageEnclosurePort>(box4);
    EXPECT_EQ(linked(box4, SE::ASSOCIATION_STORAGE_ENCLOSURE_PORT), Ids{});
    EXPECT_EQ(bmic->BmicCommands().size(), before);
}

// --- Port and drive -----------------------------------------------------------------

TEST_F(ControllerAssociations, PortToDriveByPortName)
{
    DevicePtr const p1 = port(1, "1I");
    // The trailing blank is deliberate: port names are not trimmed here, unlike the long connector
    // names an enclosure reports.
    DevicePtr const p2 = port(2, "1I ");
    DevicePtr const named = physicalDrive(1, controller);
    StorageTest::put(named, PD::ATTR_NAME_PORT, "1I");
    // The cage puts a drive one level further down, so the search has to go below the controller's
    // direct children.
    DevicePtr const cage = SchemaTest::attach(controller, StorageTest::typed("ATTR_VALUE_TYPE_DRIVE_CAGE", "cage"));
    DevicePtr const caged = physicalDrive(2, cage);
    StorageTest::put(caged, PD::ATTR_NAME_PORT, "1I");
    physicalDrive(3, controller);  // no port name
    for (DevicePtr const& p : {p1, p2}) {
        run<Operations::AssociationPortDevice>(p);
    }
    // The directly attached drive comes first because it was attached before the cage. The drive
    // without a port name is in neither list.
    EXPECT_EQ(linked(p1, PT::ASSOCIATION_PORT_DEVICE), (Ids{named->toString(), caged->toString()}));
    EXPECT_EQ(linked(p2, PT::ASSOCIATION_PORT_DEVICE), Ids{}) << "names compared exactly";
    EXPECT_EQ(linked(named, PT::ASSOCIATION_PORT_DEVICE), Ids{p1->toString()});
    EXPECT_TRUE(bmic->BmicCommands().empty()) << "no identify without mixed mode support";
}

TEST_F(ControllerAssociations, PortToDriveByConnectorEntriesInMixedMode)
{
    // Has to be set before the operations run, since it switches the match from port names to the
    // 15h connector entries.
    StorageTest::put(controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
    auto numbered = [this](unsigned short number, unsigned char connection) {
        DevicePtr const created = port(number, "P" + std::to_string(number));
        // The connection number is stored as an unsigned char value, not as text like the
        // attributes that go through put.
        created->Receive(Core::Attribute(PT::ATTR_NAME_PORT_CONNECTION_NUMBER, Core::AttributeValue(connection)));
        return created;
    };
    DevicePtr const p0 = numbered(10, 0);
    DevicePtr const p1 = numbered(11, 1);
    DevicePtr const p2 = numbered(12, 2);
    DevicePtr const p3 = numbered(13, 3);
    DevicePtr const dualPath = physicalDrive(4, controller);
    // An entry is compared with a port's connection number, so 1 and 2 lead to p1 and p2. 0xFF
    // matches none of the four ports.
    answerConnectors(4, {1, 2, 0xFF, 0xFF});
    // 260 is 0x104, whose low byte is 4. A drive number cut to one byte would fetch the answer of
    // drive 4 and link p1 and p2 instead of p3.
    DevicePtr const high = physicalDrive(260, controller);
    answerConnectors(260, {3, 0xFF, 0xFF, 0xFF});
    DevicePtr const unanswered = physicalDrive(5, controller);
    bmic->FailAnswer(Sim::PhysicalDriveKey(0x15, 5));

    for (DevicePtr const& p : {p0, p1, p2, p3}) {
        run<Operations::AssociationPortDevice>(p);
    }
    EXPECT_EQ(linked(dualPath, PT::ASSOCIATION_PORT_DEVICE), (Ids{p1->toString(), p2->toString()}));
    EXPECT_EQ(linked(high, PT::ASSOCIATION_PORT_DEVICE), Ids{p3->toString()}) << "drive 260 is not drive 4";
    EXPECT_EQ(linked(unanswered, PT::ASSOCIATION_PORT_DEVICE), Ids{}) << "a failed identify matches no port";
    // Port 0 guards the failure case: if a failed identify were read as a zeroed answer, its
    // entries would all be 0 and drive 5 would be linked here.
    EXPECT_EQ(linked(p0, PT::ASSOCIATION_PORT_DEVICE), Ids{});
}

// --- Remote volume and external controller -------------------------------------------

TEST_F(ControllerAssociations, RemoteVolumeToExternalControllersByBoxIndex)
{
    // A null box leaves the attribute off the device, while an empty string sets it to empty text.
    // The two give different results below. Volumes and external controllers use the same
    // attribute name.
    auto add = [this](char const* type, std::string const& name, char const* box) {
        DevicePtr const created = StorageTest::typed(type, name);
        if (box != nullptr) {
            StorageTest::put(created, RV::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, box);
        }
        controller->receive(created);
        return created;
    };
    char const* const EXT = EAC::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER;
    add(EXT, "E3a", "3");
    add(EXT, "E3b", "3");
    add(EXT, "E4", "4");
    add(EXT, "Eempty", "");
    add(EXT, "Enone", nullptr);
    DevicePtr const withBox = add(RV::ATTR_VALUE_TYPE_REMOTE_VOLUME, "RV3", "3");
    DevicePtr const withoutBox = add(RV::ATTR_VALUE_TYPE_REMOTE_VOLUME, "RVx", nullptr);
    run<Operations::AssociationRemoteVolumeExternalController>(withBox);
    run<Operations::AssociationRemoteVolumeExternalController>(withoutBox);
    char const* const LINK = RV::ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER;
    EXPECT_EQ(linked(withBox, LINK), (Ids{"E3a", "E3b"}));
    // A volume without the attribute is compared as empty text, so it finds the external
    // controller whose box index is empty. An external controller that lacks the attribute is not
    // matched, which keeps Enone out.
    EXPECT_EQ(linked(withoutBox, LINK), Ids{"Eempty"});
}

// --- Membership ------------------------------------------------------------------------

TEST_F(ControllerAssociations, ArraysListTheirDataSpareAndTransientDrives)
{
    // The lists are given as data, transient, spares. Keep that order in mind when adding a case,
    // since all three have the same type and a swap would compile.
    auto array = [this](unsigned short number, std::initializer_list<unsigned> data,
                        std::initializer_list<unsigned> transient, std::initializer_list<unsigned> spares) {
        DevicePtr const created(new Schema::Array(number, LogicalDriveMap(), drives(data), drives(transient),
                                                  drives(spares), PhysicalDriveMap(), PhysicalDriveMap(), {},
                                                  Schema::Array::SPARE_TYPE_DEDICATED, false));
        controller->receive(created);
        return created;
    };
    // Drive 1 is in both the data and the transient map, and drive 4 is a spare of both arrays, so
    // one drive can appear in several lists at once.
    DevicePtr const a0 = array(0, {0, 1}, {1}, {4});
    DevicePtr const a1 = array(1, {2}, {}, {4});
    DevicePtr const cage = SchemaTest::attach(controller, StorageTest::typed("ATTR_VALUE_TYPE_DRIVE_CAGE", "cage"));
    DevicePtr const d0 = physicalDrive(0, controller);
    DevicePtr const d1 = physicalDrive(1, cage);
    DevicePtr const d2 = physicalDrive(2, controller);
    DevicePtr const spare = physicalDrive(4, controller, Schema::PhysicalDrive::DRIVE_TYPE_SPARE);
    DevicePtr const beyond = physicalDrive(200, controller);  // past the 128-drive maps
    run<Operations::AssociationArrayPhysicalDrive>(a0);
    run<Operations::AssociationArrayPhysicalDrive>(a1);

    // The cage was attached before drive 0, so the drive inside it is met first. The order comes
    // from the tree, not from drive numbers.
    EXPECT_EQ(linked(a0, AR::ASSOCIATION_DATA_DRIVE), (Ids{d1->toString(), d0->toString()})) << "tree order";
    EXPECT_EQ(linked(a0, AR::ASSOCIATION_TRANSIENT_DATA_DRIVE), Ids{d1->toString()});
    EXPECT_EQ(linked(a0, AR::ASSOCIATION_SPARE_DRIVE), Ids{spare->toString()});
    EXPECT_EQ(linked(a1, AR::ASSOCIATION_SPARE_DRIVE), Ids{spare->toString()});
    EXPECT_EQ(linked(spare, PD::ASSOCIATION_SPARE_DRIVE), (Ids{a0->toString(), a1->toString()})) << "a shared spare";
    EXPECT_EQ(linked(d1, PD::ASSOCIATION_DATA_DRIVE), Ids{a0->toString()});
    EXPECT_EQ(linked(d1, PD::ASSOCIATION_TRANSIENT_DATA_DRIVE), Ids{a0->toString()}) << "data and transient both set";
    EXPECT_EQ(linked(d2, PD::ASSOCIATION_DATA_DRIVE), Ids{a1->toString()});
    // The maps cover drives 0 to 127, so looking up 200 has to come out as not a member.
    EXPECT_FALSE(beyond->hasAssociation(PD::ASSOCIATION_DATA_DRIVE));
}

TEST_F(ControllerAssociations, GroupsListTheirMembersOneWay)
{
    DevicePtr const a0 = addArray(controller, 0, {1, 2, 3});
    DevicePtr const ld = addDrive(a0, 0);
    // Groups name their members in a list of drive numbers, where an array uses a map.
    auto members = [](std::initializer_list<unsigned short> numbers) {
        Common::list<unsigned short> list;
        for (unsigned short n : numbers) {
            list.push_back(n);
        }
        return list;
    };
    // Number 9 is in the list but never attached, so a member without a device is passed over and
    // the others are still linked.
    DevicePtr const parity(new Schema::ParityGroup(0, members({1, 2, 9})));
    DevicePtr const mirror(new Schema::MirrorGroup(0, members({3})));
    ld->receive(parity);
    ld->receive(mirror);
    DevicePtr const d1 = physicalDrive(1, controller);
    DevicePtr const d2 = physicalDrive(2, controller);
    DevicePtr const d3 = physicalDrive(3, controller);
    // Running the array first gives the drives their link back to it. Any link the groups added to
    // a drive would then show as a second entry next to the array.
    run<Operations::AssociationArrayPhysicalDrive>(a0);
    run<Operations::AssociationParityGroupPhysicalDrive>(parity);
    run<Operations::AssociationMirrorGroupPhysicalDrive>(mirror);

    EXPECT_EQ(linked(parity, AR::ASSOCIATION_DATA_DRIVE), (Ids{d1->toString(), d2->toString()}))
        << "number 9 has no drive";
    EXPECT_EQ(linked(mirror, AR::ASSOCIATION_DATA_DRIVE), Ids{d3->toString()});
    EXPECT_EQ(linked(d1, PD::ASSOCIATION_DATA_DRIVE), Ids{a0->toString()}) << "the drive lists the array only";
    EXPECT_EQ(linked(d3, PD::ASSOCIATION_DATA_DRIVE), Ids{a0->toString()});
}

TEST_F(ControllerAssociations, ControllerListsItsUnassignedDrivesWhileItsStatusIsOk)
{
    DevicePtr const cage = SchemaTest::attach(controller, StorageTest::typed("ATTR_VALUE_TYPE_DRIVE_CAGE", "cage"));
    DevicePtr const loose = physicalDrive(1, controller, Schema::PhysicalDrive::DRIVE_TYPE_UNASSIGNED);
    DevicePtr const caged = physicalDrive(2, cage, Schema::PhysicalDrive::DRIVE_TYPE_UNASSIGNED);
    // The data drive and the spare are there to be left out of the unassigned list.
    physicalDrive(3, controller);
    physicalDrive(4, controller, Schema::PhysicalDrive::DRIVE_TYPE_SPARE);

    Operations::AssociationArrayControllerPhysicalDrive const operation;
    // The filter is asked before the status attribute is put, so a controller that does not report
    // OK is refused, with a reason and a comment that names the attribute.
    Core::FilterReturn const refused = operation.pFilterImpl()->applyImpl(controller);
    EXPECT_FALSE(refused.isAllowed());
    EXPECT_EQ(refused.getValueFor(Interface::MIRTMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON),
              Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK);
    EXPECT_EQ(refused.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT),
              "Controller attr ATTR_NAME_STATUS is not OK");
    StorageTest::put(controller, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
    EXPECT_TRUE(operation.pFilterImpl()->applyImpl(controller).isAllowed());

    // Runs only after the status is OK, the state in which the filter lets the operation through.
    run<Operations::AssociationArrayControllerPhysicalDrive>(controller);
    EXPECT_EQ(linked(controller, AC::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE), (Ids{caged->toString(), loose->toString()}))
        << "tree order";
    EXPECT_FALSE(loose->hasAssociation(AC::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE)) << "held by the controller only";
}

} // namespace

}  // namespace ControllerAssociationTest
