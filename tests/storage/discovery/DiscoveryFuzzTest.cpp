// Bounded loops of random outside input through discovery's readers: the
// adapter texts the system reports (slot, status, PCI address, driver
// texts, the sensor information answer). They must not crash or read out of bounds (the sanitizers watch)
// and must agree with simple reference rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ControllerDiscoveryBench.h"
#include "storage/devices/controllers/ArrayController.h"
#include "storage/devices/controllers/FailedArrayController.h"
#include "storage/discovery/SensorData.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"
#include "storage/discovery/DiscoverArrayController.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/FailedArrayControllerVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace DiscoveryFuzzTest {

namespace {

using namespace Core::SysMod;
using Operations::DiscoverArrayController;
namespace AC = Interface::StorageMod::ArrayController;
namespace FAC = Interface::StorageMod::FailedArrayController;

// Gives 0 to maxLength characters. The alphabet must not be empty, because size() - 1 would wrap
// round to a huge upper bound.
std::string randomText(std::mt19937& rng, std::string const& alphabet, std::size_t maxLength)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text(length(rng), ' ');
    for (char& c : text) {
        // The first draw decides and the second supplies the byte: 8 of 256 values, about one
        // character in 32, become an arbitrary byte, NUL and values above 127 included. The rest
        // come from the alphabet, so many texts stay close to a valid form.
        c = any(rng) < 8 ? static_cast<char>(any(rng)) : alphabet[pick(rng)];
    }
    return text;
}

// False for an empty text, so the callers do not expect a number where there are no digits.
bool allHex(std::string const& text)
{
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Each round builds one adapter, makes the device and publishes its attributes, then compares them
// with rules worked out here from the same texts. The fixed seed repeats the sequence, so a
// failing round can be run again.
TEST(DiscoveryFuzz, AdapterTextsOfFailedControllers)
{
    std::mt19937 rng(20260611);
    std::string const slotAlphabet = "SMTC:0123456789UNKOW";
    std::string const hexAlphabet = "0123456789abcdefABCDEF:. x";
    char const* const statusStarts[] = {"FAILED", "FAILED ", "OFFLINE", "", "OK"};
    for (int round = 0; round < 4000; ++round) {
        DiscoverArrayController::Adapter adapter;
        DeviceInfoArray& fields = adapter.fields;
        // The exact word is put in every 17th round, since random picks would hardly ever spell
        // it.
        fields[DEVICE_INFO_SLOT] = round % 17 == 0 ? "UNKNOWN" : randomText(rng, slotAlphabet, 24);
        fields[DEVICE_INFO_CONTROLLER_STATUS] =
            statusStarts[round % 5] + randomText(rng, hexAlphabet, 12);
        // A maximum of 10 in every third round makes the one length that is parsed more frequent:
        // one chance in 11 instead of one in 15.
        fields[DEVICE_INFO_PCI_ADDRESS] = randomText(rng, hexAlphabet, round % 3 == 0 ? 10 : 14);
        fields[DEVICE_INFO_DRIVER_IO_BYPASS] = randomText(rng, "YESNO:ENABLDI", 14);
        fields[DEVICE_INFO_PCI_VENDOR_DEVICE_ID] = randomText(rng, hexAlphabet, 10);
        // The status text and the location are separate members derived from the fields, so they
        // are filled only once the fields are final.
        adapter.statusText = fields[DEVICE_INFO_CONTROLLER_STATUS];
        adapter.location = Operations::ControllerLocation::parse(fields[DEVICE_INFO_SLOT], fields[DEVICE_INFO_PCI_ADDRESS]);
        SCOPED_TRACE(fields[DEVICE_INFO_SLOT] + " / " + adapter.statusText + " / " + fields[DEVICE_INFO_PCI_ADDRESS]);

        Common::shared_ptr<Core::Device> const device(DiscoverArrayController::newFailedArrayController(adapter));
        DiscoverArrayController::publishControllerAttributes(*device, adapter);

        // The code starts at index 7, after the six letters of FAILED and one separator of
        // whatever kind. "FAILED 1F" gives "1F", which must be published in decimal as "31".
        std::string const& status = adapter.statusText;
        // The code is read up to its first NUL.
        std::string code = status.size() > 7 ? status.substr(7) : std::string();
        code = code.substr(0, code.find('\0'));
        // Eight hexadecimal digits are the most that fit into 32 bits. Shorter codes that contain
        // another character are not compared here.
        if (status.compare(0, 6, "FAILED") == 0 && code.size() <= 8 && allHex(code)) {
            ASSERT_EQ(device->getValueFor(FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE),
                      std::to_string(std::strtoul(code.c_str(), nullptr, 16)));
        }
        // An overlong code must leave no attribute at all, rather than a number cut to eight
        // digits.
        if (code.size() > 8) {
            ASSERT_FALSE(device->hasAttribute(FAC::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE));
        }
        std::string const& address = fields[DEVICE_INFO_PCI_ADDRESS];
        // The first four characters are the domain, so "001A" at the front gives "26". The
        // exclusion is case-sensitive: "ffff" is still expected to give "65535".
        if (address.size() == 10 && allHex(address.substr(0, 4)) && address.substr(0, 4) != "FFFF") {
            ASSERT_EQ(device->getValueFor(AC::ATTR_NAME_PCI_DOMAIN),
                      std::to_string(std::strtoul(address.substr(0, 4).c_str(), nullptr, 16)));
        }
        if (address.size() != 10) {
            ASSERT_FALSE(device->hasAttribute(AC::ATTR_NAME_PCI_BUS));
        }
        std::string const& slot = fields[DEVICE_INFO_SLOT];
        // "T:12:3" has its second colon at index 4, so the text between the colons is "12".
        // Without a second colon there is no end to cut at, and nothing is expected.
        if (slot.compare(0, 2, "T:") == 0 && slot.find(':', 2) != std::string::npos) {
            std::size_t const second = slot.find(':', 2);
            std::string const bladeSlot = slot.substr(2, second - 2);
            if (!bladeSlot.empty() && bladeSlot != "NA") {
                ASSERT_EQ(device->getValueFor(AC::ATTR_NAME_BLADE_SLOT), bladeSlot);
            }
        }
    }
}

TEST(DiscoveryFuzz, SensorInformationAnswers)
{
    StorageTest::ControllerDiscoveryBench bench;
    std::shared_ptr<Sim::CissController> const controller =
        bench.add(StorageTest::ControllerDiscoveryBench::model(AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I));
    bench.reenumerate();
    // The cast to a reference throws if the device is of another type. No further pass runs in the
    // loop, so this one object serves every round.
    auto& arrayController = dynamic_cast<Schema::ArrayController&>(*bench.only());
    std::mt19937 rng(20260612);
    std::uniform_int_distribution<int> byte(0, 255);
    // 0 to 40 straddles the limit of 32 records, so both accepted and rejected counts come up
    // often.
    std::uniform_int_distribution<std::uint32_t> smallCount(0, 40);
    std::uniform_int_distribution<std::size_t> length(0, 1600);
    for (int round = 0; round < 400; ++round) {
        // Answers of any length (the transport pads or cuts them to the
        // 1516 bytes asked for), counts near the limit or anywhere.
        std::vector<std::uint8_t> answer(length(rng));
        for (std::uint8_t& b : answer) {
            b = static_cast<std::uint8_t>(byte(rng));
        }
        std::uint32_t const count = round % 2 == 0 ? smallCount(rng) : static_cast<std::uint32_t>(rng());
        if (answer.size() >= 4) {
            for (int i = 0; i < 4; ++i) {
                // The count is stored with its lowest byte first, in the order in which it is put
                // together again below. Answers shorter than four bytes keep their random start.
                answer[i] = static_cast<std::uint8_t>(count >> (8 * i));
            }
        }
        controller->SetAnswer(Sim::SENSE_SENSOR_INFO_KEY, answer);
        SensorData const data(arrayController);
        // Brings the local copy to the length the reader gets. 1516 is the 12 bytes before the
        // first record plus 32 records of 47 bytes.
        answer.resize(1516, 0);
        // The top byte is widened before the shift, because shifting a value of 128 or more by 24
        // would not fit into an int.
        std::uint32_t const reported = static_cast<std::uint32_t>(answer[0] | answer[1] << 8 | answer[2] << 16) |
                                       static_cast<std::uint32_t>(answer[3]) << 24;
        // A count above the limit is rejected, not lowered to it: 33 gives 0 records, not 32.
        ASSERT_EQ(data.GetCount(), reported <= 32 ? reported : 0u) << reported;
        for (unsigned index = 0; index < data.GetCount(); ++index) {
            // Record 1 starts at 59 and record 31 at 1469, which ends exactly at 1516. No accepted
            // count can therefore lead past the answer.
            std::size_t const at = 12 + 47 * index;
            ASSERT_TRUE(std::equal(data.GetInfo(index)->bytes.begin(), data.GetInfo(index)->bytes.end(),
                                   answer.begin() + static_cast<std::ptrdiff_t>(at)));
        }
        // The index just past the last record gives null. With a count of 0 that is index 0.
        ASSERT_EQ(data.GetInfo(data.GetCount()), nullptr);
    }
}

} // namespace

}  // namespace DiscoveryFuzzTest
