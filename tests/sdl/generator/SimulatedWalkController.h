#pragma once

// A simulated controller on its own RAID driver node for the walk tests, and
// the devices of real classes that reach it: the controller offers the real
// configuration metadata read, its drives the real extra-information read,
// and each drive answers at its unit address from a simulated disk holding a
// metadata region (placed by the controller's Identify Physical Drive) and
// log pages. The devices also run the stand-in diagnostic reads a walk test
// attaches; what the controller and each disk received is recorded.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GeneratorFixtures.h"
#include "diagnostics/DriveDumpBench.h"
#include "diagnostics/reads/ReadConfigurationData.h"
#include "diagnostics/reads/ReadPhysicalDriveExtInfo.h"
#include "sim/controllers/DriveIdentifyAnswers.h"
#include "sim/drivers/Bytes.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace GeneratorFixtures {

using Bytes = std::vector<std::uint8_t>;

class SimulatedWalkController {
public:
    static constexpr std::uint8_t IDENTIFY_CONTROLLER = 0x11;
    static constexpr std::uint32_t REGION_BLOCKS = 16;  // 8 KiB at 512 bytes a block
    static constexpr std::uint64_t REGION_START = 0x800;

    SimulatedWalkController() { answerIdentify(); }

    // The controller device known by `id`, offering the configuration read.
    DevicePtr controller(std::string const& id)
    {
        auto* controller = new StandInHost<Schema::ArrayController>(
            id, DiagnosticsTest::DriveDumpBench::controllerInfo(m_node), false, 32, 128, "7");
        DevicePtr const handle(controller);
        controller->attach(Common::make_shared<Operations::ReadConfigurationData>());
        return handle;
    }

    // A present SAS drive of number `number` known by `id`, offering the
    // extra-information read; its region holds `region` (none when empty).
    DevicePtr drive(std::string const& id, std::uint16_t number, Bytes const& region = {})
    {
        m_identify[54 + number / 8] |= static_cast<std::uint8_t>(1u << (number % 8));
        answerIdentify();
        auto disk = std::make_shared<Sim::SasDrive>("SIMVEND", "SIM WALK DRIVE", 0x100000);
        Sim::DriveIdentifyFields fields;
        if (!region.empty()) {
            fields.risStart = REGION_START;
            fields.risBlocks = REGION_BLOCKS;
            disk->Put(REGION_START, region);
        }
        m_node.bmic->SetAnswer(DiagnosticsTest::identifyKey(number), Sim::IdentifyPhysicalDriveImage(fields));
        disks[id] = disk;
        auto* drive = new StandInHost<Schema::PhysicalDrive>(
            id, DiagnosticsTest::DriveDumpBench::deviceInfo(m_node, number, "PHYSICAL_DRIVE", disk), number,
            Schema::PhysicalDrive::DRIVE_TYPE_DATA);
        DevicePtr const handle(drive);
        handle->Receive(Core::Attribute(Interface::StorageMod::PhysicalDrive::ATTR_NAME_PROTOCOL,
                                        Core::AttributeValue(Interface::StorageMod::PhysicalDrive::ATTR_VALUE_PROTOCOL_SAS)));
        drive->attach(Common::make_shared<Operations::ReadPhysicalDriveExtInfo>());
        return handle;
    }

    // A metadata region: the signature at 8, the creation id at 4192.
    static Bytes region(char const* creationId)
    {
        Bytes image(REGION_BLOCKS * 512, 0);
        std::memcpy(image.data() + 8, "KVSD_RIS", 8);
        std::memcpy(image.data() + Operations::ReadConfigurationData::CREATION_ID_OFFSET, creationId, 16);
        return image;
    }

    // Gives the drive known by `id` a workload log page (36h, listed on the
    // supported pages) of those power-on hours and blocks read and written.
    void workload(std::string const& id, std::uint16_t hours, std::uint64_t read, std::uint64_t written)
    {
        Bytes page(260, 0);
        Sim::PutBE(page.data(), 18, hours, 2);
        Sim::PutBE(page.data(), 36, read, 8);
        Sim::PutBE(page.data(), 44, written, 8);
        disks.at(id)->SetLogPage(0x36, page);
        disks.at(id)->SetLogPage(0x00, Bytes{0, 0, 0, 2, 0x00, 0x36});
    }

    // How many configuration reads the controller saw (each starts with
    // Identify Controller).
    unsigned configurationReads() const
    {
        return static_cast<unsigned>(DiagnosticsTest::DriveDumpBench::cdbs(m_node, IDENTIFY_CONTROLLER).size());
    }

    // The operation codes of the commands the drive known by `id` received.
    std::vector<std::uint8_t> commandsOf(std::string const& id) const
    {
        std::vector<std::uint8_t> codes;
        for (Sim::ScsiCommand const& command : disks.at(id)->Commands()) {
            codes.push_back(command.cdb[0]);
        }
        return codes;
    }

    std::map<std::string, std::shared_ptr<Sim::SasDrive>> disks;

private:
    void answerIdentify() { m_node.bmic->SetReadData(IDENTIFY_CONTROLLER, m_identify); }

    DiagnosticsTest::DriveDumpBench m_bench;
    DiagnosticsTest::SimulatedNode& m_node = m_bench.addNode();
    Bytes m_identify = Bytes(1024, 0);
};

} // namespace GeneratorFixtures
