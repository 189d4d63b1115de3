#pragma once

// The flash fixture with backplane processors (SEP): behind the array
// controller, each a unit of the controller's physical device report (C3h)
// with its Identify Physical Drive (15h) answer and a SCSI side (a
// Sim::Enclosure recording WRITE BUFFER) at its unit address; behind a CSMI
// host bus adapter, a SEP at a SAS address. The tree devices are built from
// the handles the program's own device list gives, as discovery does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FlashTestSupport.h"
#include "command/cache/CommandCache.h"
#include "command/iterators/PhysicalDeviceIterator.h"
#include "core/MIRTModVocabulary.h"
#include "sim/controllers/SimulatedBoxes.h"
#include "sim/controllers/SimulatedDriveConfiguration.h"
#include "sim/drivers/CsmiDevice.h"
#include "sim/machines/DiscoveryTargets.h"
#include "sim/platform/LogCapture.h"
#include "sim/targets/Enclosure.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace FlashTest {

inline constexpr char SEP_TYPE[] = "ATTR_VALUE_TYPE_SEP";

// A SEP unit behind the controller: product, revision, WWID (its last byte
// the index unless given), port 1I and box 1 unless changed.
inline Sim::PhysicalUnitDescription SepUnit(std::uint16_t index, std::string product = "SIM SEP 12G     ",
                                            std::string firmware = "1.00")
{
    Sim::PhysicalUnitDescription unit;
    unit.index = index;
    unit.vendor = "SIMVEND ";
    unit.product = std::move(product);
    unit.firmware = std::move(firmware);
    unit.physicalPort = "1I";
    unit.physicalBox = 1;
    unit.wwid = {0x50, 0x0C, 0xA0, 0x00, 0x11, 0x22, 0x33, static_cast<std::uint8_t>(index)};
    unit.target = std::make_shared<Sim::Enclosure>();
    return unit;
}

inline std::string StatusOf(Core::OperationReturn const& result)
{
    return result.getValueFor("ATTR_NAME_STATUS");
}

inline std::string AttributeOf(Core::OperationReturn const& result, char const* name)
{
    return result.hasAttribute(name) ? result.getValueFor(name) : std::string("(none)");
}

// A SCSI answer: the flash error (command status 00FFh, CHECK CONDITION,
// ILLEGAL REQUEST, ASC 2Ch) with `information` in sense bytes 3-6.
inline Sim::ScsiReply FlashErrorReply(std::uint32_t information)
{
    std::vector<std::uint8_t> sense = Sim::FixedSense(0x05, 0x2C, 0x00);
    for (int i = 0; i < 4; ++i) {
        sense[3 + i] = static_cast<std::uint8_t>(information >> (24 - 8 * i));
    }
    Sim::ScsiReply reply = Sim::CheckCondition(sense);
    reply.commandStatus = 0x00FF;
    return reply;
}

class SEPFlashFixture : public FlashFixture {
protected:
    SEPFlashFixture()
    {
        driver->SetController(ciss);
        SetCommandCacheState(false);
    }
    ~SEPFlashFixture() override { SetCommandCacheState(false); }

    // Describes the units the controller reports (in this order) and answers
    // for each; replaces what was described before. Each unit's target is
    // reached at its unit address.
    void describe(std::vector<Sim::PhysicalUnitDescription> const& seps)
    {
        units = seps;
        std::vector<Sim::LunEntry> entries;
        for (Sim::PhysicalUnitDescription const& unit : units) {
            entries.push_back(Sim::PhysicalDeviceLunEntry({unit.index, Sim::DEVICE_CODE_SEP, 0}));
            ciss->SetAnswer(Sim::PhysicalDriveKey(0x15, unit.index), Sim::IdentifyPhysicalUnitImage(unit));
            if (unit.target) {
                driver->Targets().Add(Sim::PhysicalUnitAddress(unit.index), unit.target);
            }
        }
        ciss->SetPhysicalLuns(entries);
    }

    // Describes the units and places one tree SEP per unit below `parent`
    // (the controller by default), built from the listed handles, with the
    // attributes discovery gives it.
    std::vector<DevicePtr> place(std::vector<Sim::PhysicalUnitDescription> const& seps, DevicePtr parent = nullptr)
    {
        describe(seps);
        if (!parent) {
            parent = controller;
        }
        PhysicalDeviceIterator devices(static_cast<ConcreteSCSIDevice const&>(
            static_cast<Schema::ArrayController&>(*controller)));
        std::vector<DevicePtr> placed;
        for (auto it = devices.begin(Sim::DEVICE_CODE_SEP); it != devices.end(Sim::DEVICE_CODE_SEP); ++it) {
            DevicePtr const sep(new Schema::SEP(*it, false, ""));
            std::uint16_t const index = Core::SysMod::getDeviceIndex(*it);
            for (Sim::PhysicalUnitDescription const& unit : units) {
                if (unit.index == index) {
                    setOn(sep, Interface::StorageMod::SEP::ATTR_NAME_PRODUCT_ID, unit.product);
                    setOn(sep, Interface::StorageMod::SEP::ATTR_NAME_FIRMWARE_REVISION, unit.firmware);
                }
            }
            EXPECT_TRUE(parent->receive(sep)) << "a SEP of that index is placed already";
            placed.push_back(sep);
        }
        mark();
        return placed;
    }

    static void setOn(DevicePtr const& device, std::string const& name, std::string const& value)
    {
        device->Receive(Core::Attribute(name, Core::AttributeValue(value)));
    }

    // From now on: what identified() lists.
    void mark() { m_mark = ciss->BmicCommands().size(); }

    // The indexes of the Identify Physical Drive commands received since the
    // mark, in order.
    std::vector<std::uint16_t> identified() const
    {
        std::vector<Sim::BmicCommand> const commands = ciss->BmicCommands();
        std::vector<std::uint16_t> found;
        for (std::size_t i = m_mark; i < commands.size(); ++i) {
            if (commands[i].opcode == 0x15) {
                found.push_back(static_cast<std::uint16_t>((commands[i].parameter >> 24) |
                                                           (commands[i].driveIndex & 0xFF00u)));
            }
        }
        return found;
    }

    Sim::Enclosure& enclosure(std::size_t n) { return static_cast<Sim::Enclosure&>(*units.at(n).target); }

    // The WRITE BUFFER pieces an enclosure received: (mode, offset, length).
    static std::vector<std::vector<std::uint32_t>> pieces(Sim::Enclosure const& target)
    {
        std::vector<std::vector<std::uint32_t>> found;
        for (Sim::FirmwarePiece const& piece : target.WriteBuffer().Pieces()) {
            found.push_back({piece.mode, piece.offset, piece.length});
        }
        return found;
    }

    // A CSMI host bus adapter below the root with one SEP at SAS address
    // 500605B0000000<nn>, answering through `target`.
    DevicePtr adapterSep(std::shared_ptr<Sim::Enclosure> const& target, bool csmiAdapter = true)
    {
        namespace HBA = Interface::StorageMod::HostBusAdapter;
        sim.AddDeviceNode("/dev/mpt3ctl", hba);
        adapter = DevicePtr(new Schema::HostBusAdapter(csmiInfo("CSMI:0:0000000000000000", "HBA")));
        root->receive(adapter);
        if (csmiAdapter) {
            setOn(adapter, HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
        }
        hba->Targets().Add({0x50, 0x06, 0x05, 0xB0, 0, 0, 0, 0x01}, target);
        DevicePtr const sep(new Schema::SEP(csmiInfo("CSMI:3:500605B000000001", "SEP"), false, ""));
        adapter->receive(sep);
        return sep;
    }

    static std::string csmiInfo(char const* address, char const* type)
    {
        return CommandTest::DeviceInfo({"/dev/mpt3ctl:CSMIDEVID:1", 3, address, "CSMI:0:0000000000000000", type});
    }

    std::shared_ptr<Sim::CissController> ciss = std::make_shared<Sim::CissController>();
    std::vector<Sim::PhysicalUnitDescription> units;
    std::shared_ptr<Sim::CsmiDevice> hba = std::make_shared<Sim::CsmiDevice>();
    DevicePtr adapter;

private:
    std::size_t m_mark = 0;
};

} // namespace FlashTest
