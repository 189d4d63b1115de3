#include "diagnostics/performance/ReadPMSData.h"

#include <cstring>
#include <set>

#include "command/controller/SamplePMSData.h"
#include "command/sending/DeviceCommandReturn.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "core/operations/Filter.h"
#include "core/tree/DeviceFinder.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/frame/DumpAssociations.h"
#include "diagnostics/frame/DumpTree.h"
#include "diagnostics/performance/ConfiguredControllerFilter.h"
#include "storage/operations/ConfigurationCapability.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Operations {

namespace {

namespace DM = Interface::DiagnosticMod::ArrayController;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
namespace Storage = Interface::StorageMod;
namespace Result = Interface::MIRTMod::OperationReturn;
using AttributeMap = DumpTree::AttributeMap;
using NodePtr = DumpTree::NodePtr;

struct PMSField {
    std::uint32_t offset;
    char const* name;
};

// The header counters, published whatever the version.
PMSField const HEADER[] = {
    {0, "ATTR_NAME_SAMPLE_INTERVAL"},
    {4, "ATTR_NAME_STRUCTURE_VERSION"},
    {8, "ATTR_NAME_VOLUME_MASK"},
    {12, "ATTR_NAME_PERCENT_BUSY"},
    {16, "ATTR_NAME_COMMAND_LIST_COUNT"},
    {20, "ATTR_NAME_COMMAND_LIST_LATENCY"},
    {24, "ATTR_NAME_PERCENT_ACTIVE"},
    {28, "ATTR_NAME_LOGICAL_REQUEST_COUNT"},
    {32, "ATTR_NAME_MAX_OUTSTANDING_CMD_LISTS"},
    {36, "ATTR_NAME_AVG_FREE_PHYSICAL_REQUESTS"},
    {40, "ATTR_NAME_AVG_FREE_LOGICAL_REQUESTS"},
    {44, "ATTR_NAME_AVG_FREE_TOTAL_XBUF_SECTORS"},
    {48, "ATTR_NAME_AVG_FREE_LARGEST_XBUF_SECTORS"},
    {52, "ATTR_NAME_AVG_FREE_PROCESSOR_RAM"},
    {56, "ATTR_NAME_AVG_LOCKED_STRIPES"},
    {60, "ATTR_NAME_AVG_LOCKED_STRIPES_WAITING"},
    {64, "ATTR_NAME_MAX_DMA_XFER_QUEUE_DEPTH"},
    {68, "ATTR_NAME_PERCENT_TIME_WAITING_FOR_DMA"},
    {92, "ATTR_NAME_AVG_WRITE_CACHE_SECTORS_AVAILABLE"},
    {96, "ATTR_NAME_AVG_DIRTY_CACHE_LINES"},
};

PMSField const VOLUME[] = {
    {0, "ATTR_NAME_LOGICAL_WRITES"},
    {4, "ATTR_NAME_LOGICAL_READS"},
    {8, "ATTR_NAME_AVG_QUEUE_DEPTH"},
    {12, "ATTR_NAME_CACHE_HITS"},
    {16, "ATTR_NAME_CACHE_MISSES"},
    {20, "ATTR_NAME_READ_AHEAD_SECTOR_COUNT"},
    {24, "ATTR_NAME_SECTORS_READ"},
    {28, "ATTR_NAME_SECTORS_WRITTEN"},
    {32, "ATTR_NAME_UNALIGNED_READS"},
    {36, "ATTR_NAME_UNALIGNED_WRITES"},
    {40, "ATTR_NAME_NON_SEQ_READS"},
    {44, "ATTR_NAME_NON_SEQ_WRITES"},
    {48, "ATTR_NAME_AVG_READ_LATENCY"},
    {52, "ATTR_NAME_AVG_WRITE_LATENCY"},
    {56, "ATTR_NAME_MAX_REQUEST_LATENCY"},
    {60, "ATTR_NAME_MAX_WRITE_REQUEST_LATENCY"},
    {64, "ATTR_NAME_POSTED_WRITES"},
    {68, "ATTR_NAME_FLUSH_WRITE_REQUESTS"},
    {72, "ATTR_NAME_SECTORS_FLUSHED"},
    {76, "ATTR_NAME_VOLUME_FLAGS"},
    {80, "ATTR_NAME_FLUSH_READ_REQUESTS"},
    {84, "ATTR_NAME_COALESCED_REQUESTS"},
};

char const* const SIZE_BUCKETS[] = {"1_2",     "3_4",     "5_8",       "9_16",      "17_32", "33_64",
                                    "65_128",  "129_256", "257_512",   "513_1024",  "1025_2048", "2048_"};

struct Histogram {
    std::uint32_t offset;
    char const* prefix;
    bool bySize;  // else by LBA zone, 16 counters
};

Histogram const HISTOGRAMS[] = {
    {96, "ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_", true},
    {144, "ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_", true},
    {192, "ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_", false},
    {256, "ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_", false},
};

PMSField const PHYSICAL[] = {
    {0, "ATTR_NAME_READ_REQUESTS"},
    {4, "ATTR_NAME_WRITE_REQUESTS"},
    {8, "ATTR_NAME_MAX_QUEUE_DEPTH"},
    {12, "ATTR_NAME_AVG_REQUEST_LATENCY"},
    {16, "ATTR_NAME_MAX_REQUEST_LATENCY"},
    {20, "ATTR_NAME_MAX_WAIT_TIME_BETWEEN_COMPLETIONS"},
    {24, "ATTR_NAME_PHYSICAL_FLAGS"},
};

// The record is in host order once the command has run.
std::string counter(std::uint8_t const* at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return Conversion::toString(value);
}

bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    return offset <= size && length <= size - offset;
}

// The drive numbers the tree below the controller holds for one type.
std::set<std::string> numbersBelow(Schema::ArrayController& controller, char const* type, char const* numberName)
{
    Core::DeviceFinder::DeviceList found;
    Core::DeviceFinder finder(controller.getDevicePtr());
    finder.AddAttribute(Core::Attribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, type));
    finder.find(found, Core::DeviceFinder::DOWN);
    std::set<std::string> numbers;
    for (auto const& device : found) {
        numbers.insert(device->getValueFor(numberName));
    }
    return numbers;
}

class ReadPMSDataFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        return FilterConfiguredStorageSystem(device, false);
    }
};

} // namespace

Core::OperationReturn ReadPMSData::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    for (char const* name : {DM::ATTR_NAME_RESET_PMS_COUNTERS, DM::ATTR_NAME_PMS_DATA_TYPE}) {
        if (!hasArgument(name)) {
            DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, name, result);
            return result;
        }
    }
    std::uint32_t parameter = PARAMETER_BASE;
    std::string const reset = getArgValue(DM::ATTR_NAME_RESET_PMS_COUNTERS);
    if (reset == DM::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE) {
        parameter += PARAMETER_RESET;
    } else if (reset != DM::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                                             DM::ATTR_NAME_RESET_PMS_COUNTERS, result);
        return result;
    }
    std::string const type = getArgValue(DM::ATTR_NAME_PMS_DATA_TYPE);
    if (type == DM::ATTR_VALUE_PMS_DATA_TYPE_RAW) {
        parameter += PARAMETER_RAW;
    } else if (type != DM::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DM::ATTR_NAME_PMS_DATA_TYPE,
                                             result);
        return result;
    }

    std::set<std::string> const logicalDrives =
        numbersBelow(controller, Storage::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, Storage::LogicalDrive::ATTR_NAME_DRIVE_NUMBER);
    std::set<std::string> const physicalDrives = numbersBelow(
        controller, Storage::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, Storage::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER);

    SamplePMSData sample(parameter);
    sample.NoCache(true);
    BMICDevice& bmic = controller;
    if (!DeviceCommandReturn::executeCommand(sample, bmic, result)) {
        return result;
    }
    auto const* const record = reinterpret_cast<std::uint8_t const*>(sample.buffer().get());
    std::uint64_t const size = record == nullptr ? 0 : sample.buffer().byteSize();

    AttributeMap header;
    header[Tree::ATTR_NAME_TYPE] = Core::AttributeValue(Storage::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    header[Tree::ATTR_NAME_ASSOCIATION] = Core::AttributeValue(uniqueIDAssociation(controller));
    for (PMSField const& field : HEADER) {
        if (inside(field.offset, 4, size)) {
            header[field.name] = Core::AttributeValue(counter(record + field.offset));
        }
    }
    NodePtr const root = DumpTree::newNode(DM::ATTR_NAME_PMS_DATA, std::move(header));
    result.Receive(Core::Attribute(DM::ATTR_NAME_PMS_DATA, Core::AttributeValue(root)));

    std::uint32_t const volumeContent = sample.VolumeFieldsLength();
    for (std::uint32_t n = 0; n < bmic.maxLogicalUnits(); ++n) {
        if (logicalDrives.count(std::to_string(n)) == 0) {
            continue;
        }
        std::uint64_t const at = sample.VolumeDataOffset() + std::uint64_t{n} * sample.VolumeEntrySize();
        if (!inside(at, volumeContent, size)) {
            continue;
        }
        AttributeMap volume;
        volume[Tree::ATTR_NAME_TYPE] = Core::AttributeValue(Storage::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
        volume[Tree::ATTR_NAME_ASSOCIATION] =
            Core::AttributeValue(logicalDriveAssociation(static_cast<unsigned short>(n)));
        for (PMSField const& field : VOLUME) {
            if (volumeContent > field.offset) {
                volume[field.name] = Core::AttributeValue(counter(record + at + field.offset));
            }
        }
        for (Histogram const& histogram : HISTOGRAMS) {
            if (volumeContent <= histogram.offset) {
                continue;
            }
            unsigned const count = histogram.bySize ? 12 : 16;
            for (unsigned i = 0; i < count; ++i) {
                std::string const name =
                    histogram.prefix + (histogram.bySize ? std::string(SIZE_BUCKETS[i]) : std::to_string(i));
                volume[name] = Core::AttributeValue(counter(record + at + histogram.offset + 4 * i));
            }
        }
        DumpTree::appendNode(root, DM::ATTR_NAME_PMS_VOLUME_DATA, std::move(volume));
    }

    std::uint32_t const physicalContent = sample.PhysicalFieldsLength();
    for (std::uint32_t n = 0; physicalContent != 0 && n < bmic.maxPhysicalUnits(); ++n) {
        if (physicalDrives.count(std::to_string(n)) == 0) {
            continue;
        }
        std::uint64_t const at = sample.PhysicalDataOffset() + std::uint64_t{n} * sample.PhysicalEntrySize();
        if (!inside(at, physicalContent, size)) {
            continue;
        }
        AttributeMap physical;
        physical[Tree::ATTR_NAME_TYPE] = Core::AttributeValue(Storage::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
        physical[Tree::ATTR_NAME_ASSOCIATION] =
            Core::AttributeValue(deviceNumberAssociationBig(static_cast<unsigned short>(n)));
        for (PMSField const& field : PHYSICAL) {
            if (physicalContent > field.offset) {
                physical[field.name] = Core::AttributeValue(counter(record + at + field.offset));
            }
        }
        DumpTree::appendNode(root, DM::ATTR_NAME_PMS_PHYSICAL_DATA, std::move(physical));
    }
    return result;
}

Common::shared_ptr<Core::Capability> ReadPMSData::getCapabilityPtr(Common::shared_ptr<Core::Device>)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    auto const reset = ConfigurationCapability::addArgument(*root, DM::ATTR_NAME_RESET_PMS_COUNTERS);
    ConfigurationCapability::addValue(*reset, DM::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, false, false);
    ConfigurationCapability::addValue(*reset, DM::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, true, false);
    auto const type = ConfigurationCapability::addArgument(*root, DM::ATTR_NAME_PMS_DATA_TYPE);
    ConfigurationCapability::addValue(*type, DM::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES, true, false);
    ConfigurationCapability::addValue(*type, DM::ATTR_VALUE_PMS_DATA_TYPE_RAW, false, false);
    return root;
}

std::string ReadPMSData::nameImpl() const
{
    return DM::OPERATION_READ_PMS_DATA;
}

int ReadPMSData::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadPMSData::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadPMSDataFilter());
}

} // namespace Operations
