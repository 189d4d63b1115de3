// Drive discovery below host bus adapters and their enclosures: when it is
// available, which reader each volume gets, and where the drives of a CSMI
// adapter go.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/HostDiscoveryTestSupport.h"
#include "storage/SchemaTestDevices.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "sim/targets/DriveData.h"
#include "sim/targets/SasDrive.h"
#include "storage/discovery/host/DiscoverNonVelaArrayPhysicalDrive.h"
#include "storage/vocabulary/HostBusAdapterDiscoveryVocabulary.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace NonVelaArrayDriveDiscoveryTest {

namespace {

using namespace StorageTest;
using DevicePtr = ControllerDiscoveryBench::DevicePtr;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace Reason = Interface::MIRTMod::UnavailableOperationReason;

// Exercises drive discovery from its filter to the finished tree. The filter tests turn a refusal,
// either stored on a device or returned by a direct call, into one "reason|comment" string, so it
// can be compared with these constants. The reader test calls doPublish itself with one device
// that answers ATA, SCSI and NVMe, which leaves the bus type, the adapter flag and the state of
// Identify to decide the result. The CSMI tests build adapters and expanders, enumerate, and
// compare the WWIDs found below each parent. Simulated hardware has to be in place before
// reenumerate, since the tree is read afterwards.
std::string const MEGARAID = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED|MIRTAPI doesn't know how to talk to "
                             "MegaRAID controllers";
std::string const PERC = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED|MIRTAPI doesn't know how to talk to PERC "
                         "controllers";
std::string const NOT_DISCOVERED = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED|The HBA was not correctly discovered";

// "" when admitted without attributes, else the reason, a bar and the comment.
std::string answerOf(Core::FilterReturn const& answer)
{
    if (answer.isAllowed()) {
        // An admission that carries attributes gives a text no expectation uses, so it fails the
        // comparison instead of passing as a plain admission.
        return answer.beginAttribute() == answer.endAttribute() ? "" : "admitted with attributes";
    }
    return answer.getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON) + "|" +
           answer.getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT);
}

// The refusal of drive discovery stored on the device; "" when none.
std::string refusalOf(DevicePtr const& device)
{
    Core::Device::ReasonPtr const reason =
        device->getUnavailableOperationReason(HBA::OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES);
    // Without a stored refusal the pointer is null, so it is tested before either value is read.
    return reason ? reason->getValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON) + "|" +
                        reason->getValueFor(Core::FilterReturn::ATTR_NAME_UNAVAILABLE_REASON_COMMENT)
                  : "";
}

TEST(NonVelaArrayDriveFilter, AdaptersByTheirMarketingNameAndIds)
{
    struct Case {
        char const* what;
        std::string description;  // field 17, the marketing name
        std::string subsystemId;  // field 1
        std::string refusal;
    };
    // The rows fix the rules of the filter: the name is matched without regard to case, MegaRAID
    // is looked for before PERC, and a subsystem id of zero is refused even under a harmless name.
    std::vector<Case> const cases = {
        {"another maker's adapter", "Sim SAS HBA", "1F0E3090", ""},
        {"MegaRAID in mixed case", "Sim MegaRaid SAS 9000", "1F0E3090", MEGARAID},
        {"PERC", "Sim PERC H700", "1F0E3090", PERC},
        {"both names: the first rule", "Sim PERC with MEGARAID inside", "1F0E3090", MEGARAID},
        {"subsystem id 0", "Sim SAS HBA", "00000000", NOT_DISCOVERED},
    };
    for (Case const& c : cases) {
        // A new bench per row keeps the texts and the stored refusal of one row out of the next.
        ControllerDiscoveryBench bench;
        auto drive = std::make_shared<Sim::SasDrive>();
        Sim::AtaIdentity identity;
        identity.sectors = 1000;
        drive->SetIdentifyData(Sim::AtaIdentifyData(identity));
        std::string const host = bench.hostAdapters.AddScsiAdapter(Sim::HostAdapterDescription());
        bench.hostAdapters.AddDisk(host, Sim::HostDiskDescription(), drive);
        bench.cacheOn();
        // Both texts are put on the adapter at this PCI address before the enumeration, because
        // that is when the filter judges them.
        bench.adapterText("0000:05:00.0", Core::SysMod::DEVICE_INFO_OS_DESCRIPTION, c.description);
        bench.adapterText("0000:05:00.0", Core::SysMod::DEVICE_INFO_PCI_SUBSYSTEM_ID, c.subsystemId);
        bench.reenumerate();
        EXPECT_EQ(refusalOf(bench.only()), c.refusal) << c.what;
        // The stored refusal and the tree have to agree: a refused adapter has no drive below it,
        // an admitted one has the single disk added above.
        EXPECT_EQ(drivesOf(bench.only()).size(), c.refusal.empty() ? 1u : 0u) << c.what;
    }
}

TEST(NonVelaArrayDriveFilter, DevicesWithoutANameOrIdsOfTheirOwn)
{
    using namespace SchemaTest;
    Operations::DiscoverNonVelaArrayPhysicalDriveFilter const filter;
    // Builds an adapter from attributes alone, without enumeration. A null name leaves the
    // marketing name out altogether, which is not the same as an empty one. The node name joins
    // name and id, giving for example "/dev/-0", so the three adapters under the one root differ.
    auto adapterNamed = [](DevicePtr const& root, char const* name, char const* subsystemId) {
        DevicePtr adapter(new Schema::HostBusAdapter(deviceInfo("hba", "", "")));
        adapter->Receive(Core::Attribute(HBA::ATTR_NAME_DEVICE_NODE_NAME,
                                         Core::AttributeValue(std::string("/dev/") + (name ? name : "-") + subsystemId)));
        if (name != nullptr) {
            adapter->Receive(Core::Attribute(HBA::ATTR_NAME_MARKETING_NAME, Core::AttributeValue(name)));
        }
        adapter->Receive(Core::Attribute(HBA::ATTR_NAME_SUBSYSTEM_ID, Core::AttributeValue(subsystemId)));
        return attach(root, adapter);
    };
    DevicePtr const root = newRoot();
    // Its id is 0, which refuses the named adapter two lines below; here the missing name ends the
    // check first.
    DevicePtr const unnamed = adapterNamed(root, nullptr, "0");
    DevicePtr const megaraid = adapterNamed(root, "SIM MEGARAID 8I", "1");
    DevicePtr const undiscovered = adapterNamed(root, "Sim SAS HBA", "0");
    DevicePtr const controller = arrayController(root);
    auto enclosureBelow = [](DevicePtr const& parent) {
        return attach(parent, DevicePtr(new Schema::StorageEnclosure(1, "SN", "ENC")));
    };

    EXPECT_EQ(answerOf(filter.applyImpl(unnamed)), "") << "no marketing name: ids not looked at";
    EXPECT_EQ(answerOf(filter.applyImpl(enclosureBelow(megaraid))), MEGARAID) << "judged by its adapter's name";
    EXPECT_EQ(answerOf(filter.applyImpl(enclosureBelow(undiscovered))), "") << "the ids are the enclosure's own";
    // Kept in a variable because the visit further down needs this same enclosure, once the filter
    // has admitted it.
    DevicePtr const controllerEnclosure = enclosureBelow(controller);
    EXPECT_EQ(answerOf(filter.applyImpl(controllerEnclosure)), "");
    EXPECT_EQ(answerOf(filter.applyImpl(DevicePtr(new Schema::StorageEnclosure(1, "SN", "LOOSE")))), "")
        << "no storage system";

    // An enclosure whose list was never filled gets no drive.
    Operations::DiscoverNonVelaArrayPhysicalDrive discovery;
    // The cast is unchecked and relies on enclosureBelow having created a StorageEnclosure. The
    // visit reports success even though it has nothing to publish.
    EXPECT_TRUE(discovery.visit(static_cast<Schema::StorageEnclosure&>(*controllerEnclosure)));
    EXPECT_TRUE(drivesOf(controllerEnclosure).empty());
    // Both temporaries live until the end of the full expression, so different addresses prove
    // that each call makes a filter of its own.
    EXPECT_NE(discovery.pFilterImpl().get(), discovery.pFilterImpl().get());
}

// --- The reader each volume gets ------------------------------------------------

TEST(NonVelaArrayDriveDiscovery, ReaderByBusTypeAndAdapter)
{
    // One device answering every road: ATA identify (a rotating SATA disk),
    // SCSI (a rotating SAS disk with a world wide name) and NVMe.
    ControllerDiscoveryBench bench;
    auto scsi = std::make_shared<Sim::SasDrive>();
    Sim::AtaIdentity identity;
    identity.rotationRate = 7200;
    scsi->SetIdentifyData(Sim::AtaIdentifyData(identity));
    scsi->SetVpdPage(0x83, Sim::DeviceIdentificationPage({{1, 3, 0, {0x50, 0, 0, 0, 0, 0, 0, 1}}}));
    scsi->SetModeData(Sim::RigidDiskGeometryModeData(7200));
    auto nvme = std::make_shared<Sim::NvmeDevice>();
    nvme->AddNamespace(1, 100);
    std::string const folder = bench.hostAdapters.AddNvmeAdapter(Sim::HostAdapterDescription(), 0, nvme);
    // The SCSI drive sits behind the namespace's node, so /dev/nvme0n1 answers ATA and SCSI
    // commands while the adapter's own node answers NVMe ones.
    bench.hostAdapters.AddNamespaceDisk(folder, "nvme0n1", 100, scsi);

    struct Case {
        std::string busType;
        bool nvmeAdapter;
        bool nvmeAnswers;
        std::string interface;  // "": no drive
    };
    // With the adapter flag set, the bus type no longer matters: SCSI and RAID volumes both reach
    // the NVMe reader. In the last row Identify fails, so the medium comes from the rotating SCSI
    // disk and the interface turns from NVMe SSD to NVMe HDD.
    std::vector<Case> const cases = {
        {"NVME", false, true, PD::ATTR_VALUE_INTERFACE_NVME_SSD},
        {"SCSI", false, true, PD::ATTR_VALUE_INTERFACE_SAS},
        {"SCSIPT", false, true, PD::ATTR_VALUE_INTERFACE_SATA},
        // The system layer sends ATA commands over SCSI only: an "ATA"
        // volume fails its identify.
        {"ATA", false, true, ""},
        {"RAID", false, true, ""},
        {"OTHER", false, true, ""},
        {"", false, true, ""},
        {"SCSI", true, true, PD::ATTR_VALUE_INTERFACE_NVME_SSD},
        {"RAID", true, true, PD::ATTR_VALUE_INTERFACE_NVME_SSD},
        {"NVME", true, false, PD::ATTR_VALUE_INTERFACE_NVME_HDD},
    };
    Core::SysMod::DeviceInfoArray adapterFields;
    // The node is the one field filled in; the NVMe reader finds the controller through it.
    adapterFields[Core::SysMod::DEVICE_INFO_NODE] = "/dev/nvme0";
    std::string const adapterInfo = Core::SysMod::toDeviceInfo(adapterFields);
    for (Case const& c : cases) {
        std::string const what = c.busType + (c.nvmeAdapter ? " on an NVMe adapter" : "") +
                                 (c.nvmeAnswers ? "" : ", NVMe identify failing");
        // Set again for every row, since the device is shared: status 0 lets Identify Controller
        // succeed once more after a row that made it fail.
        nvme->FailIdentify(1, c.nvmeAnswers ? 0 : 0x02);
        Core::SysMod::DeviceInfoArray volume;
        volume[Core::SysMod::DEVICE_INFO_NODE] = "/dev/nvme0n1";
        volume[Core::SysMod::DEVICE_INFO_BUS_TYPE] = c.busType;
        // A fresh root per row, so that drives published for an earlier row are not counted here.
        DevicePtr const root = SchemaTest::newRoot();
        DevicePtr const adapter = SchemaTest::attach(root, DevicePtr(new Schema::HostBusAdapter(adapterInfo)));
        Operations::DiscoverNonVelaArrayPhysicalDrive discovery;
        // Called directly, so the bus type and the adapter flag come from the row and not from
        // what an enumeration would have worked out.
        discovery.doPublish(*adapter, Core::SysMod::toDeviceInfo(volume), c.nvmeAdapter, adapterInfo);
        std::vector<DevicePtr> const drives = drivesOf(adapter);
        ASSERT_EQ(drives.size(), c.interface.empty() ? 0u : 1u) << what;
        if (!drives.empty()) {
            EXPECT_EQ(valueOf(drives[0], PD::ATTR_NAME_INTERFACE), c.interface) << what;
            // A reference drive is built from the same two strings; equal texts show that
            // doPublish passed both on in the right places.
            EXPECT_EQ(drives[0]->toString(),
                      Schema::NonVelaArrayPhysicalDrive(Core::SysMod::toDeviceInfo(volume), adapterInfo).toString())
                << what << ": built from the volume's and the adapter's strings";
        }
    }
}

// --- Drives of a CSMI adapter and of its enclosures -----------------------------

Sim::SasAddress address(std::uint8_t n)
{
    // The last byte alone varies, so address(2) reads 500C0F0000000002, the same text the WWID of
    // namedDrive(2) has.
    return {0x50, 0x0C, 0x0F, 0, 0, 0, 0, n};
}

// The name in page 83h repeats the bytes of address(n). That lets the tests tell from a WWID which
// SAS address a drive was found at.
std::shared_ptr<Sim::SasDrive> namedDrive(std::uint8_t n)
{
    auto drive = std::make_shared<Sim::SasDrive>();
    drive->SetVpdPage(0x83, Sim::DeviceIdentificationPage({{1, 3, 0, {0x50, 0x0C, 0x0F, 0, 0, 0, 0, n}}}));
    return drive;
}

// Keeps the order of the tree, so the comparisons below check the order of the drives as well as
// their presence.
std::vector<std::string> wwidsOf(DevicePtr const& parent)
{
    std::vector<std::string> wwids;
    for (DevicePtr const& drive : drivesOf(parent)) {
        wwids.push_back(valueOf(drive, PD::ATTR_NAME_WWID));
    }
    return wwids;
}

TEST(NonVelaArrayDriveDiscovery, CsmiAdapterLeavesToEnclosuresTheDrivesTheyList)
{
    // D1 on the adapter; behind the expander E: D2, D3 and a SEP.
    ControllerDiscoveryBench bench;
    Sim::HostAdapterDescription description;
    description.pciAddress = "0000:0a:00.0";
    std::shared_ptr<Sim::SasAdapterNode> const node = bench.hostAdapters.AddCsmiAdapter(description, 0);
    Sim::SasAddress const expander = address(0xE0);
    Sim::SasAddress const sep = address(0x5E);
    // Phy 0 leads straight to D1. Phy 1 leads to the expander over SMP, so D2 and D3 are found
    // only by asking the expander for its own phys.
    node->SetPhys({{0, Sim::CSMI_END_DEVICE, Sim::CSMI_SSP, address(1)},
                   {1, Sim::CSMI_EDGE_EXPANDER, Sim::CSMI_SMP, expander}});
    Sim::Expander phys;
    // The third entry is the SEP: it has protocol 0 and its last flag set, unlike the two SSP
    // drives before it.
    phys.phys = {{1, Sim::CSMI_SSP, address(2), false}, {1, Sim::CSMI_SSP, address(3), false}, {1, 0, sep, true}};
    node->AddExpander(expander, phys);
    // All three drives are registered with the adapter by address, whether they sit on a phy or
    // behind the expander.
    for (std::uint8_t n = 1; n <= 3; ++n) {
        node->Targets().Add(address(n), namedDrive(n));
    }
    Sim::VpdData processor;
    // 0x0D is the SCSI peripheral type of an enclosure services device, so the SEP is not a disk
    // and is missing from every list of drives below.
    processor.peripheralType = 0x0D;
    node->AddEndDevice(sep, processor);

    // The table is shared with the operation, so changing it here between passes changes which
    // enclosures the next enumeration finds.
    auto enclosures = std::make_shared<FakeAdapterEnclosures::Table>();
    // The enclosures have to be in the tree, with their lists filled, before the adapter's drives
    // are handed out; otherwise the adapter would keep the drives that an enclosure lists.
    bench.attachToAdaptersBeforeDrives(
        ControllerDiscoveryBench::OperationPtr(new FakeAdapterEnclosures(enclosures)));
    bench.cacheOn();

    // No enclosure (a SEP on the adapter, or none): every drive is the
    // adapter's.
    bench.reenumerate();
    EXPECT_EQ(wwidsOf(bench.only()),
              (std::vector<std::string>{"500C0F0000000001", "500C0F0000000002", "500C0F0000000003"}));

    // An enclosure listing D2 and D3 takes them.
    enclosures->push_back({"ENC-E", {address(2), address(3)}});
    bench.reenumerate();
    DevicePtr const adapter = bench.only();
    std::vector<DevicePtr> const inTree = childrenOfClass<Schema::StorageEnclosure>(adapter);
    ASSERT_EQ(inTree.size(), 1u);
    // D1 is in no enclosure's list and stays with the adapter, while D2 and D3 must not appear in
    // both places.
    EXPECT_EQ(wwidsOf(adapter), (std::vector<std::string>{"500C0F0000000001"}));
    EXPECT_EQ(wwidsOf(inTree[0]), (std::vector<std::string>{"500C0F0000000002", "500C0F0000000003"}));

    // Its processor falls silent: the enclosure is not handed in again, and
    // the adapter takes its drives back in the same pass.
    enclosures->clear();
    bench.reenumerate();
    // Read through the pointer taken in the pass before, so this also requires that the adapter's
    // object is updated in place and not replaced by a new one.
    EXPECT_TRUE(childrenOfClass<Schema::StorageEnclosure>(adapter).empty());
    EXPECT_EQ(wwidsOf(adapter),
              (std::vector<std::string>{"500C0F0000000001", "500C0F0000000002", "500C0F0000000003"}));
}

TEST(NonVelaArrayDriveDiscovery, EachCsmiAdapterListsItsOwnDrives)
{
    // Two adapters behind the driver's one control node: D1 and D2 on the
    // first (device number 0); on the second (number 1), D3 on a phy and
    // D4 behind an expander. Each request names its adapter, so each lists
    // its own drives, the second's expander answering the second alone.
    ControllerDiscoveryBench bench;
    Sim::HostAdapterDescription first;
    first.pciAddress = "0000:0a:00.0";
    Sim::HostAdapterDescription second;
    second.pciAddress = "0000:8a:00.0";
    // The second argument is the device number. It returns as the suffix of the node name checked
    // at the end, CSMIDEVID:0 here and CSMIDEVID:1 for the other adapter.
    std::shared_ptr<Sim::SasAdapterNode> const one = bench.hostAdapters.AddCsmiAdapter(first, 0);
    std::shared_ptr<Sim::SasAdapterNode> const two = bench.hostAdapters.AddCsmiAdapter(second, 1);
    one->SetPhys({{0, Sim::CSMI_END_DEVICE, Sim::CSMI_SSP, address(1)},
                  {1, Sim::CSMI_END_DEVICE, Sim::CSMI_SSP, address(2)}});
    Sim::SasAddress const expander = address(0xE0);
    // The phy numbers 0 and 1 are the same as on the first adapter, so they cannot tell the two
    // apart; the device number has to.
    two->SetPhys({{0, Sim::CSMI_END_DEVICE, Sim::CSMI_SSP, address(3)},
                  {1, Sim::CSMI_EDGE_EXPANDER, Sim::CSMI_SMP, expander}});
    Sim::Expander phys;
    phys.phys = {{1, Sim::CSMI_SSP, address(4), false}};
    two->AddExpander(expander, phys);
    // Targets belong to one adapter's node: D1 and D2 are known to the first alone, D3 and D4 to
    // the second. A request that reached the wrong adapter would not find its drive.
    for (std::uint8_t n = 1; n <= 2; ++n) {
        one->Targets().Add(address(n), namedDrive(n));
    }
    for (std::uint8_t n = 3; n <= 4; ++n) {
        two->Targets().Add(address(n), namedDrive(n));
    }
    bench.cacheOn();
    bench.reenumerate();

    std::vector<DevicePtr> const adapters = bench.controllers();
    // Stops the test here if an adapter is missing, since both entries are indexed below.
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(valueOf(adapters[0], HBA::ATTR_NAME_DEVICE_NODE_NAME), "/dev/mpt2ctl:CSMIDEVID:0");
    EXPECT_EQ(wwidsOf(adapters[0]), (std::vector<std::string>{"500C0F0000000001", "500C0F0000000002"}));
    EXPECT_EQ(valueOf(adapters[1], HBA::ATTR_NAME_DEVICE_NODE_NAME), "/dev/mpt2ctl:CSMIDEVID:1");
    EXPECT_EQ(wwidsOf(adapters[1]), (std::vector<std::string>{"500C0F0000000003", "500C0F0000000004"}));
}

} // namespace

}  // namespace NonVelaArrayDriveDiscoveryTest
