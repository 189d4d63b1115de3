// Bounded loops of random outside input through enclosure discovery: the
// controller's bus parameters and identify answers (boxes, SEPs, expanders)
// and an adapter's device list. Nothing may crash or read out of bounds
// (the sanitizers watch), the walk must end, and what is published must
// keep its simple rules.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EnclosureDiscoveryBench.h"
#include "storage/TypedDevice.h"
#include "common/text/Strings.h"
#include "command/cache/CommandCache.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "storage/enclosure/ReadStorageEnclosureInfo.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/vocabulary/HostBusAdapterVocabulary.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace EnclosureDiscoveryFuzzTest {

namespace {

using namespace StorageTest;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEPNames = Interface::StorageMod::SEP;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Bytes = std::vector<std::uint8_t>;

// One draw picks the character of the whole buffer, not of each byte. Shape 0 keeps values below
// 16 and zeroes the rest, so about fifteen bytes in sixteen are 0; shape 1 gives 0 to 11; shapes 2
// and 3 both leave the byte as drawn, which makes half the buffers fully random.
Bytes randomBytes(std::mt19937& rng, std::size_t size)
{
    // The distribution is over int because the standard does not allow uniform_int_distribution on
    // 8-bit types; the cast back to a byte comes after the shaping.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> kind(0, 3);
    Bytes bytes(size, 0);
    int const shape = kind(rng);  // mostly zeros, small numbers, anything
    for (std::uint8_t& b : bytes) {
        int const value = byte(rng);
        b = static_cast<std::uint8_t>(shape == 0 ? (value < 16 ? value : 0) : shape == 1 ? value % 12 : value);
    }
    return bytes;
}

// Accepts 20h to 7Eh alone. The loop runs over the string's full length, so an embedded NUL fails
// the check too, while an empty string passes.
bool printable(std::string const& text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            return false;
        }
    }
    return true;
}

// One bench and one controller serve all 60 rounds, so from the second round on each pass meets
// the devices left by the pass before and has to reconcile them with unrelated data.
TEST(EnclosureDiscoveryFuzz, RandomBoxAndIdentifyAnswers)
{
    // The seed is fixed, so a failing round comes back on the next run with the same standard
    // library; the trace gives its number.
    std::mt19937 rng(20260703);
    EnclosureDiscoveryBench bench;
    Sim::ArrayControllerDescription description = EnclosureDiscoveryBench::controllerDescription();
    description.drives.seps = {Sim::PhysicalUnitDescription{}, Sim::PhysicalUnitDescription{}};
    description.drives.seps[0].index = 20;
    description.drives.seps[1].index = 21;
    description.drives.expanders = {Sim::PhysicalUnitDescription{}};
    description.drives.expanders[0].index = 50;
    std::shared_ptr<Sim::CissController> const controller = bench.addController(description);
    // The count may reach 20 while just boxes 0 to 15 get random answers and at most 16 enclosures
    // are accepted below, so 17 to 20 try a controller that claims too many.
    std::uniform_int_distribution<int> count(0, 20);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        description.drives.enclosureCount = static_cast<std::uint8_t>(count(rng));
        // The described answers go in first with this round's enclosure count; the random box and
        // identify answers are set after them, so they are the last ones given for their keys.
        Sim::AnswerAsDescribed(*controller, description);
        for (std::uint8_t box = 0; box < 16; ++box) {
            controller->SetAnswer(Sim::BoxKey(box), randomBytes(rng, 1536));
        }
        for (std::uint16_t index : {20, 21, 50}) {
            Bytes identify = randomBytes(rng, 3072);
            // Byte 1220 is not left to plain chance: in rounds 0, 3, 6 and so on it is FFh for all
            // three units, and in the others it is reduced to 0 to 3. A freely drawn byte would
            // seldom land on these values.
            identify[1220] = static_cast<std::uint8_t>(round % 3 == 0 ? 0xFF : identify[1220] % 4);
            controller->SetAnswer(Sim::PhysicalDriveKey(0x15, index), identify);
        }
        bench.bench.reenumerate();
        DevicePtr const controllerDevice = bench.controller();
        ASSERT_TRUE(controllerDevice);
        std::vector<DevicePtr> const enclosures = childrenOfType(controllerDevice, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
        ASSERT_LE(enclosures.size(), 16u);
        for (DevicePtr const& enclosure : enclosures) {
            // The downcast rests on childrenOfType having selected by type. The identifier comes
            // from random box bytes, yet must hold printable characters alone.
            ASSERT_TRUE(printable(static_cast<Schema::StorageEnclosure&>(*enclosure).uniqueIdentifier()));
            auto const paths = enclosure->getPublicValueFor(SE::ATTR_NAME_MULTI_DOMAIN_PATHS)
                                   .getAs<Common::list<Core::AttributeValue>>();
            ASSERT_LE(paths.size(), 8u);
            ASSERT_LE(valueOf(enclosure, SE::ATTR_NAME_PORT).size(), 8u);
        }
    }
}

// Calls the two publishers directly, with no controller and no pass, which keeps 3000 rounds cheap
// and lets the random structure reach them unaltered.
TEST(EnclosureDiscoveryFuzz, RandomBusParametersThroughThePublishers)
{
    std::mt19937 rng(20260704);
    for (int round = 0; round < 3000; ++round) {
        // The buffer has exactly the size of the structure, so the copy below fills all of it and
        // writes nothing past its end.
        Bytes const bytes = randomBytes(rng, sizeof(_SENSE_BUS_PARAMETERS));
        Common::copy_ptr<_SENSE_BUS_PARAMETERS> data;
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<std::uint8_t*>(data.get()));
        // A new enclosure each round, so that an attribute published in an earlier round cannot
        // satisfy the checks.
        DevicePtr const enclosure(new Schema::StorageEnclosure(0, "", "FUZZ"));
        Operations::ReadStorageEnclosureInfo::publishBackplaneInfo(static_cast<Schema::StorageEnclosure&>(*enclosure), data);
        ASSERT_TRUE(enclosure->hasAttribute(SE::ATTR_NAME_BACKPLANE_PIC_PRESENT));
        ASSERT_LE(valueOf(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME).size(), 32u);
        ASSERT_LE(valueOf(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PART_NUMBER).size(), 32u);
        // The length is given explicitly, so NULs and unprintable bytes stay in the product ID. It
        // has to be on the enclosure before publishMarketingName, which receives nothing else to
        // work from and must give a name even for an unknown product.
        put(enclosure, SE::ATTR_NAME_PRODUCT_ID, std::string(reinterpret_cast<char const*>(bytes.data()), 16));
        Operations::ReadStorageEnclosureInfo::publishMarketingName(enclosure);
        ASSERT_FALSE(valueOf(enclosure, SE::ATTR_NAME_MARKETING_NAME).empty());
    }
}

// A record of the adapter's device list.
std::string record(std::uint16_t kind, std::uint8_t phy, std::uint8_t address, std::uint8_t parentPhy,
                   std::uint8_t parent)
{
    // Indexed by the kind itself: 0, 5 and 6 have names, 1 to 4 are fillers, and a kind above 6
    // would read past the array.
    static char const* const types[] = {"PHYSICAL_DRIVE", "", "", "", "", "EXPANDER", "SEP"};
    // Builds a protocol address from a phy number and the last byte of a SAS address. For example,
    // phy 1 with address 0 gives "CSMI:1:" followed by sixteen zeros.
    auto csmi = [](std::uint8_t number, std::uint8_t last) {
        std::uint8_t const sas[8] = {0, 0, 0, 0, 0, 0, 0, last};
        return "CSMI:" + std::to_string(number) + ":" +
               (last == 0 ? std::string(16, '0') : Conversion::arrayToString(sas, 8, ""));
    };
    Core::SysMod::DeviceInfoArray fields;
    // The adapter's own handle fills the table first and the three fields below are then replaced,
    // so the record otherwise keeps what the handle says.
    Core::SysMod::toPropertyTable(adapterHandle(), fields);
    fields[Core::SysMod::DEVICE_INFO_PROTOCOL_ADDRESS] = csmi(phy, address);
    fields[Core::SysMod::DEVICE_INFO_PARENT_PROTOCOL_ADDRESS] = csmi(parentPhy, parent);
    fields[Core::SysMod::DEVICE_INFO_DEVICE_TYPE] = types[kind];
    return Core::SysMod::toDeviceInfo(fields);
}

TEST(EnclosureDiscoveryFuzz, RandomAdapterDeviceLists)
{
    // Few addresses and phys, so that parents repeat, loop and go missing.
    std::mt19937 rng(20260705);
    std::uniform_int_distribution<int> small(0, 5);
    std::uniform_int_distribution<int> kindPick(0, 2);
    std::uniform_int_distribution<int> length(0, 14);
    std::uint16_t const kinds[] = {0, 5, 6};
    EnclosureDiscoveryBench bench;
    auto node = std::make_shared<Sim::SasAdapterNode>();
    // Addresses 1 to 5 answer on the node, each with its own serial number; address 0, which the
    // records can also draw, gets no device here.
    for (std::uint8_t last = 1; last <= 5; ++last) {
        Sim::VpdData sep;
        sep.peripheralType = 0x0D;
        sep.serial = "S" + std::to_string(last);
        node->AddEndDevice({0, 0, 0, 0, 0, 0, 0, last}, sep);
    }
    bench.addAdapter(node, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
    // The cache has to be on and hold a state for this handle before the loop, which plants its
    // device lists there instead of having the node report them.
    SetCommandCacheState(true);
    SetDefaultCacheFlag(true);
    InsertCacheState(adapterHandle());
    for (int round = 0; round < 300; ++round) {
        _CACHE_STATE* const state = EnabledCacheStateFor(adapterHandle());
        ASSERT_NE(state, nullptr);
        // Marks the list as already read, so that the planted records are used; clearing drops
        // those of the round before.
        state->physicalDevicesFilled = true;
        state->physicalDevices.clear();
        int const records = length(rng);
        unsigned expanders = 0;
        for (int i = 0; i < records; ++i) {
            std::uint16_t const kind = kinds[kindPick(rng)];
            // Counts every expander record, repeated addresses included, so it is an upper bound
            // for the depth and not the number of distinct expanders.
            expanders += kind == 5 ? 1 : 0;
            state->physicalDevices[kind].push_back(record(kind, static_cast<std::uint8_t>(small(rng) % 2),
                                                          static_cast<std::uint8_t>(small(rng)),
                                                          static_cast<std::uint8_t>(small(rng) % 2),
                                                          static_cast<std::uint8_t>(small(rng))));
        }
        bench.reenumerateAdapter();
        for (DevicePtr const& enclosure : childrenOfType(bench.adapter, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
            // With no expander listed the two checks cannot both hold, so such a round must leave
            // no enclosure at all. A loop, such as 2 under 3 and 3 under 2, must not push the
            // depth past the count either.
            unsigned const depth = Common::toByte(valueOf(enclosure, SE::ATTR_NAME_BOX));
            ASSERT_GE(depth, 1u);
            ASSERT_LE(depth, expanders) << "an enclosure is never deeper than the expanders listed";
        }
    }
}

} // namespace

}  // namespace EnclosureDiscoveryFuzzTest
