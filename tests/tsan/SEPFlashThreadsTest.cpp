// The parallel SEP firmware flash: one thread per backplane processor, all
// sending through the one controller (the command cache, the flash mutex of
// raw chunks, the simulated controller's records) while the performing
// thread holds the device tree and waits for them. The ThreadSanitizer build
// checks that the jobs share nothing unguarded with each other or with the
// driver that reads their results after the join.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cache/CommandCache.h"
#include "flash/SEPFlashFixture.h"
#include "flash/sep/WriteFlashSEPFirmware.h"
#include "storage/models/ProductIds.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace {

using namespace FlashTest;
namespace Names = Interface::FlashMod::SEP;
namespace AC = Interface::StorageMod::ArrayController;

class SEPFlashThreads : public SEPFlashFixture {
protected:
    SEPFlashThreads()
    {
        set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KORRAT);
        set(AC::ATTR_NAME_FIRMWARE_VERSION, "2.00");
    }

    static std::vector<Sim::PhysicalUnitDescription> fiveSeps(std::string const& product)
    {
        std::vector<Sim::PhysicalUnitDescription> five;
        for (std::uint16_t index = 20; index < 25; ++index) {
            five.push_back(SepUnit(index, product, "5.00"));
        }
        return five;
    }

    // The SEPs of `seps` flashed in parallel, `batch` at a time ("" for all
    // at once).
    Core::OperationReturn flashInParallel(std::vector<Sim::PhysicalUnitDescription> const& seps, Bytes const& image,
                                          std::string const& batch)
    {
        place(seps);
        Arguments arguments = ImageArguments(image);
        arguments.push_back({"ATTR_NAME_PRODUCT_ID", Core::AttributeValue(seps.front().product)});
        arguments.push_back({Names::ATTR_NAME_FLASH_TYPE, Core::AttributeValue(Names::ATTR_VALUE_FLASH_TYPE_PARALLEL)});
        if (!batch.empty()) {
            arguments.push_back({Names::ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, Core::AttributeValue(batch)});
        }
        return perform(attach(Names::OPERATION_WRITE_FLASH_SEP_FIRMWARE), arguments);
    }

    void expectEveryImage(Bytes const& image)
    {
        for (std::size_t n = 0; n < units.size(); ++n) {
            EXPECT_EQ(enclosure(n).WriteBuffer().Image(), image) << "SEP " << n;
        }
    }
};

TEST_F(SEPFlashThreads, DeferredDownloadsAllAtOnceWithTheCacheOn)
{
    SetCommandCacheState(true);
    Bytes const image = Pattern(9000);
    Core::OperationReturn const result = flashInParallel(fiveSeps(PRODUCT_ID_TEMBROS), image, "");
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_SUCCESS");
    expectEveryImage(image);
}

TEST_F(SEPFlashThreads, BatchesOfTwoWithOneFailingSep)
{
    Bytes const image = Pattern(9000);
    std::vector<Sim::PhysicalUnitDescription> const seps = fiveSeps(PRODUCT_ID_TEMBROS);
    static_cast<Sim::Enclosure&>(*seps[3].target).QueueReply(Sim::CheckCondition(Sim::FixedSense(0x04, 0x00, 0x00)));
    Core::OperationReturn const result = flashInParallel(seps, image, "2");
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_OPERATION_RETURN_LIST");
}

TEST_F(SEPFlashThreads, RawChunksTakeTurns)
{
    // Mode 7 sends raw chunks, one SEP at a time under the flash mutex.
    Bytes const image = Pattern(9000);
    Core::OperationReturn const result = flashInParallel(fiveSeps(PRODUCT_ID_PRONKEL), image, "0");
    EXPECT_EQ(StatusOf(result), "ATTR_VALUE_STATUS_SUCCESS");
    expectEveryImage(image);
}

} // namespace
