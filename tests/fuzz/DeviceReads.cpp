// The reads of a controller's devices below it over hostile controller and
// device answers, through the stand-in driver: a backplane processor's
// (SEP's) diagnostic dump (its Identify Physical Drive, then its own
// information read) or an expander's dump (at most one dump a run); the
// SEP's information read by each product family (the chip revision from a
// manufacturing inquiry, or the I/O module's and backplane's NVRAM images);
// and a drive's extended information (the ATA log directory, device
// statistics and workload log of a SATA drive; the SCSI solid state,
// background scan and workload pages of a SAS drive; the rated workload by
// model).
//
// Promises checked: every dump answers success; a chip revision reads
// "Rev " and one letter; the extended information's counters are decimal
// numbers and its utilization a fixed-point number; no text published
// holds a NUL byte.

#include <string>
#include <vector>

#include "ControllerDevices.h"
#include "FuzzSupport.h"
#include "OneNodeTree.h"
#include "StandInDriver.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/ModRoot.h"
#include "diagnostics/DiagnosticMod.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/reads/ReadPhysicalDriveExtInfo.h"
#include "diagnostics/reads/ReadSEPInfo.h"
#include "sim/controllers/BmicController.h"
#include "sim/drivers/RaidDriverDevice.h"
#include "sim/targets/Enclosure.h"
#include "sim/targets/SasDrive.h"
#include "storage/StorageMod.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/enclosures/Expander.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/vocabulary/PhysicalDriveIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "sysmod/CommandTestSupport.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace DeviceReads {

using namespace Fuzz;

namespace {

namespace DM = Interface::DiagnosticMod;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SEPNames = Interface::StorageMod::SEP;
namespace Result = Interface::MIRTMod::OperationReturn;
using DevicePtr = Common::shared_ptr<Core::Device>;

const char* const NODE = "/dev/tlrix/c0d0";
const char* const PRODUCTS[] = {SEPNames::ATTR_VALUE_PRODUCT_ID_FENTRAL, SEPNames::ATTR_VALUE_PRODUCT_ID_DOLMANT,
                                SEPNames::ATTR_VALUE_PRODUCT_ID_CRAVISH, SEPNames::ATTR_VALUE_PRODUCT_ID_HORBLIN,
                                "SIM SEP 12G     "};
const char* const PROTOCOLS[] = {PD::ATTR_VALUE_PROTOCOL_SAS, PD::ATTR_VALUE_PROTOCOL_SATA, "none"};
const char* const MODELS[] = {"SIMSSD 400 MU", "SIMSSD 800 RI", "SIMDISK"};
const char* const DECIMALS[] = {DM::PhysicalDrive::ATTR_NAME_WLL_POWER_ON_HOURS,
                                DM::PhysicalDrive::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR,
                                DM::PhysicalDrive::ATTR_NAME_WLL_TOTAL_LBA_READ,
                                DM::PhysicalDrive::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN};

Nodes& Fixed()
{
    static Nodes* nodes = [] {
        Interface::StorageMod::InitializeModule();
        Interface::DiagnosticMod::InitializeModule();
        return &OneNodeTree(NODE);
    }();
    return *nodes;
}

void ExpectSuccess(const Core::OperationReturn& result, const char* what)
{
    FUZZ_CHECK(result.getValueFor(Result::ATTR_NAME_STATUS) == Result::ATTR_VALUE_STATUS_SUCCESS,
               std::string("a dump of ") + what + " that does not answer success");
}

void ExpectSoundExtendedInfo(const Core::Device& drive)
{
    for (const char* name : DECIMALS) {
        if (drive.hasAttribute(name)) {
            const std::string value = drive.getValueFor(name);
            FUZZ_CHECK(!value.empty() && value.find_first_not_of("0123456789") == std::string::npos,
                       std::string(name) + " of " + value);
        }
    }
    if (drive.hasAttribute(DM::PhysicalDrive::ATTR_NAME_WLL_SSD_UTILIZATION)) {
        const std::string value = drive.getValueFor(DM::PhysicalDrive::ATTR_NAME_WLL_SSD_UTILIZATION);
        const std::size_t point = value.find('.');
        FUZZ_CHECK(point != std::string::npos && value.size() == point + 7 &&
                       value.find_first_not_of("0123456789.") == std::string::npos,
                   "a utilization of " + value);
    }
    ExpectNoNul(drive);
}

void Run(Input& input, bool fuzzing)
{
    Nodes& nodes = Fixed();
    const char* const product = PRODUCTS[input.Pick(std::size(PRODUCTS))];
    const char* const protocol = PROTOCOLS[input.Pick(std::size(PROTOCOLS))];
    const char* const model = MODELS[input.Pick(std::size(MODELS))];
    const bool makers = input.Flag();
    // At most one dump a run: each renders a whole Identify Physical Drive.
    const unsigned dump = input.Pick(3);
    if (fuzzing) {
        nodes.Driver().Script(&input);
    }
    DevicePtr const root = (new Schema::ModRoot())->getDevicePtr();
    DevicePtr const controller = NewController(NODE, 1024);
    root->receive(controller);

    DevicePtr const sep(new Schema::SEP(UnitInfo(NODE, "SEP", 300), false, ""));
    controller->receive(sep);
    sep->Receive(Core::Attribute(SEPNames::ATTR_NAME_PRODUCT_ID, Core::AttributeValue(product)));
    Operations::ReadDeviceDiagnosticInfo reader;
    if (dump == 1) {
        ExpectSuccess(reader.visit(dynamic_cast<Schema::SEP&>(*sep)), "a SEP");
    }
    Operations::ReadSEPInfo information;
    information.visit(dynamic_cast<Schema::SEP&>(*sep));
    if (sep->hasAttribute(DM::SEP::ATTR_NAME_ASIC_REVISION)) {
        const std::string revision = sep->getValueFor(DM::SEP::ATTR_NAME_ASIC_REVISION);
        FUZZ_CHECK(revision.size() == 5 && revision.compare(0, 4, "Rev ") == 0, "a chip revision of " + revision);
    }
    ExpectNoNul(*sep);

    DevicePtr const expander(new Schema::Expander(UnitInfo(NODE, "EXPANDER", 310)));
    controller->receive(expander);
    if (dump == 2) {
        ExpectSuccess(reader.visit(dynamic_cast<Schema::Expander&>(*expander)), "an expander");
    }

    DevicePtr const drive(
        new Schema::PhysicalDrive(UnitInfo(NODE, "PHYSICAL_DRIVE", 4), 4, Schema::PhysicalDrive::DRIVE_TYPE_DATA));
    controller->receive(drive);
    drive->Receive(Core::Attribute(PD::ATTR_NAME_PROTOCOL, Core::AttributeValue(protocol)));
    drive->Receive(Core::Attribute(PD::ATTR_NAME_DRIVE_MODEL, Core::AttributeValue(model)));
    drive->Receive(Core::Attribute(PD::ATTR_NAME_FIRMWARE_REVISION, Core::AttributeValue(makers ? "QV01" : "1.0")));
    Operations::ReadPhysicalDriveExtInfo extended;
    extended.visit(dynamic_cast<Schema::PhysicalDrive&>(*drive));
    ExpectSoundExtendedInfo(*drive);
    nodes.Driver().Script(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    Run(input, true);
    return 0;
}

std::vector<std::string> Fuzz::Seeds()
{
    Nodes& nodes = Fixed();
    std::vector<std::string> seeds;
    for (std::uint16_t variant = 0; variant < std::size(PRODUCTS); ++variant) {
        auto controller = std::make_shared<Sim::BmicController>();
        std::vector<std::uint8_t> identify(3072, 0);
        for (std::size_t i = 0; i < 16; ++i) {
            identify[20 + i] = static_cast<std::uint8_t>(PRODUCTS[variant][i]);
        }
        controller->SetReadData(0x15, identify);
        auto node = std::make_shared<Sim::RaidDriverDevice>();
        node->SetController(controller);
        auto enclosure = std::make_shared<Sim::Enclosure>(PRODUCTS[variant]);
        node->Targets().Add({0, 0, 0x01, 0x2C, 0x40, 0, 0, 0}, enclosure);
        auto disk = std::make_shared<Sim::SasDrive>();
        node->Targets().Add({0, 0, 0x00, 0x04, 0x40, 0, 0, 0}, disk);

        Seed prefix;
        prefix.Put(variant).Put<std::uint16_t>(variant % 3).Put<std::uint16_t>(variant % 3).Put<std::uint8_t>(variant & 1);
        prefix.Put<std::uint16_t>(variant % 3);
        Seed recording;
        nodes.Record(NODE, node, recording);
        seeds.push_back(nodes.Recorded(prefix, recording, [](Input& input) { Run(input, false); }));
    }
    return seeds;
}

}  // namespace DeviceReads
