// Bounded loops of random controller answers through the controller
// information read: identify data, feature pages and every further read
// the visit and its publishers send. Nothing may crash or read outside a
// buffer (the sanitizers watch), and the health and reboot attributes keep
// their shapes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "core/operations/OperationContext.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace ControllerInfoFuzzTest {

namespace {

using namespace StorageTest;
namespace AC = Interface::StorageMod::ArrayController;

std::vector<std::uint8_t> randomBytes(std::mt19937& rng, std::size_t size)
{
    std::uniform_int_distribution<int> any(0, 255);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(any(rng));
    }
    return bytes;
}

// Feature pages that mostly walk: small page lengths, a total length
// anywhere up to and beyond the buffer.
std::vector<std::uint8_t> randomFeaturePages(std::mt19937& rng)
{
    std::uniform_int_distribution<int> code(0, 17);
    std::uniform_int_distribution<int> length(0, 40);
    std::vector<Sim::FeaturePage> pages;
    while (pages.size() < 30) {
        Sim::FeaturePage page;
        page.page = static_cast<std::uint8_t>(code(rng));
        page.subpage = static_cast<std::uint8_t>(code(rng) % 14);
        page.body = randomBytes(rng, static_cast<std::size_t>(length(rng)));
        if (length(rng) < 4) {
            page.reportedLength = static_cast<std::uint16_t>(length(rng) * 100);
        }
        pages.push_back(page);
    }
    std::uniform_int_distribution<int> total(0, 700);
    return Sim::FeaturePagesImage(pages, static_cast<std::uint16_t>(total(rng)));
}

TEST(ControllerInfoFuzz, RandomAnswersThroughTheVisitInBothPasses)
{
    std::mt19937 rng(20261101);
    char const* const names[] = {AC::ATTR_VALUE_CONTROLLER_NAME_KESH_8I, AC::ATTR_VALUE_CONTROLLER_NAME_TROMBIK,
                                 AC::ATTR_VALUE_CONTROLLER_NAME_BRUMEK, AC::ATTR_VALUE_CONTROLLER_NAME_DURSKEL,
                                 AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC};
    std::uniform_int_distribution<int> units(0, 300);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        ControllerOnSimulator bench(static_cast<unsigned short>(units(rng) % 8),
                                    static_cast<unsigned short>(units(rng)));
        bench.put(AC::ATTR_NAME_CONTROLLER_NAME, names[round % 5]);
        std::vector<std::uint8_t> identify = randomBytes(rng, 1024);
        if (round % 2 == 0) {
            identify[186] |= 0x10;  // fixed length meaningful
            identify[271] |= 0x80;  // feature pages supported
            identify[0] = static_cast<std::uint8_t>(round % 4);
            identify[292] = static_cast<std::uint8_t>(round % 3);  // RAID, HBA, or a mode counted as RAID
        }
        // Structures that report their own length: most rounds keep it below
        // 64 KiB, so the read is taken and the publishers see the data.
        struct Answer {
            std::uint8_t opcode;
            std::size_t lengthAt;  // 0: none
        };
        Answer const answers[] = {{0x12, 1020}, {0x50, 256}, {0x59, 44}, {0x64, 0}, {0x66, 704},
                                  {0x70, 1422}, {0x72, 0},   {0x80, 0},  {0xC1, 16}};
        bool const takeLengths = round % 4 != 3;
        if (takeLengths) {
            identify[198] = identify[199] = 0;
        }
        bench.sim->SetReadData(0x11, identify);
        bench.sim->SetReadData(0x61, randomFeaturePages(rng));
        for (Answer const& answer : answers) {
            std::vector<std::uint8_t> bytes = randomBytes(rng, 7168);
            if (takeLengths && answer.lengthAt != 0) {
                bytes[answer.lengthAt + 2] = bytes[answer.lengthAt + 3] = 0;
            }
            bench.sim->SetReadData(answer.opcode, bytes);
        }
        bench.features.fake().table()[""] = {
            {AC::ATTR_NAME_FAMILY_ID_SUPPORTED, "ATTR_VALUE_FAMILY_ID_SUPPORTED_TRUE"},
            {AC::ATTR_NAME_OOB_MESSAGING_INTERFACE_SUPPORTED, "ATTR_VALUE_OOB_MESSAGING_INTERFACE_SUPPORTED_TRUE"},
            {AC::ATTR_NAME_CONTROLLER_SUPPORTS_REBOOT_REASONS, "ATTR_VALUE_CONTROLLER_SUPPORTS_REBOOT_REASONS_TRUE"},
            {AC::ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED, "ATTR_VALUE_MIN_STRIP_SIZE_SUPPORTED_TRUE"},
            {AC::ATTR_NAME_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD,
             "ATTR_VALUE_CONTROLLER_SUPPORTS_MARKETING_REV_MINOR_FIELD_TRUE"},
            // What the later publishers test before reading their answers.
            {AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_VALUE_VOD_SUPPORTED_TRUE},
            {AC::ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT, "ATTR_VALUE_DRIVE_WRITE_CACHE_POLICY_SUPPORT_TRUE"},
            {AC::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED, AC::ATTR_VALUE_SANITIZE_LOCK_FREEZE_SUPPORTED_TRUE},
            {AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED,
             AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE},
            {AC::ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_I2C_GET_SUPPORTED_TRUE},
            {AC::ATTR_NAME_CONTROLLER_I2C_ENABLED, AC::ATTR_VALUE_CONTROLLER_I2C_ENABLED_TRUE},
            {AC::ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED, AC::ATTR_VALUE_CONTROLLER_MCTP_GET_SUPPORTED_TRUE},
            {AC::ATTR_NAME_CONTROLLER_MCTP_ENABLED, AC::ATTR_VALUE_CONTROLLER_MCTP_ENABLED_TRUE},
            {AC::ATTR_NAME_IS_VUR_SUPPORTED, AC::ATTR_VALUE_IS_VUR_SUPPORTED_TRUE},
        };
        if (round % 7 == 0) {
            bench.sim->FailAnswer(Sim::SENSE_SUBSYSTEM_INFORMATION_KEY);
        }
        if (round % 11 == 0) {
            bench.sim->FailAnswer(Sim::BmicKey{0x61, 0xFFFF0000u, 0});
        }

        Common::shared_ptr<Core::DeviceOperation> const operation(new Operations::ReadArrayControllerInfo());
        Core::OperationReturn const topDown = bench.device->perform(operation);
        std::string const status = bench.value(AC::ATTR_NAME_STATUS);
        ASSERT_TRUE(status == AC::ATTR_VALUE_STATUS_OK || status == AC::ATTR_VALUE_STATUS_NOT_OK) << status;
        ASSERT_EQ(bench.value(AC::ATTR_NAME_CONTROLLER_STATE) == "<absent>", status == AC::ATTR_VALUE_STATUS_OK);
        ASSERT_EQ(bool(topDown), bench.value(AC::ATTR_NAME_CONTROLLER_STATE) !=
                                     AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
        if (topDown) {
            ASSERT_FALSE(bench.device->getPublicValueFor(AC::ATTR_NAME_CONTROLLER_REBOOT_STATUS)
                             .getAs<Common::list<Core::AttributeValue>>()
                             .empty());
        }

        // The capability reads what the visit published, whatever it was.
        Common::shared_ptr<Core::Capability> const capability = operation->getCapabilityPtr(bench.device);
        ASSERT_TRUE(capability);
        capability->getCapsTree(3);

        operation->SetOperationContext(Common::shared_ptr<Core::OperationContext>(
            new Core::OperationContext(Core::OperationContext::REENUMERATE_CONTEXT_BOTTOM_UP)));
        bench.device->perform(operation);
        EXPECT_EQ(bench.value(AC::ATTR_NAME_STATUS), status) << "the bottom-up pass decides no health";
    }
}

} // namespace

}  // namespace ControllerInfoFuzzTest
