#include "diagnostics/reads/ReadConfigurationData.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "command/controller/ControllerCommand.h"
#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/LogicalDriveCommand.h"
#include "command/controller/SenseControllerCommand.h"
#include "command/structures/TypeProxy.h"
#include "common/text/Conversion.h"
#include "core/tree/DeviceComposite.h"
#include "core/tree/DeviceFinder.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/frame/DumpAnnotation.h"
#include "storage/devices/FailureRecords.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/devices/RecordFindingFailure.h"
#include "storage/drive/RIS.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace MIRT = Interface::MIRTMod;
namespace Diag = Interface::DiagnosticMod;
namespace Tree = Interface::DiagnosticMod::AttributeComposite;
using NodePtr = DumpTree::NodePtr;
using Image = std::vector<std::uint8_t>;

// The drives' images in byte order, a prefix before the longer image (the
// order of std::less), compared with one memcmp over the common length.
struct ImageOrder {
    bool operator()(Image const& left, Image const& right) const
    {
        std::size_t const common = std::min(left.size(), right.size());
        int const order = common == 0 ? 0 : std::memcmp(left.data(), right.data(), common);
        return order != 0 ? order < 0 : left.size() < right.size();
    }
};

// Identify Controller members.
constexpr std::uint64_t CONFIGURED_LOGICAL_DRIVES = 0;
constexpr std::uint64_t BIG_DRIVE_PRESENT_MAP = 54;
constexpr std::uint64_t BIG_DRIVE_PRESENT_MAP_BYTES = 16;
constexpr std::uint64_t EXTENDED_LOGICAL_UNIT_COUNT = 154;
constexpr std::uint64_t EXTENDED_DRIVE_PRESENT_MAP_OFFSET = 162;
constexpr unsigned BIG_MAP_DRIVES = 128;

// Identify Physical Drive members.
constexpr std::uint64_t LOGICAL_BLOCK_SIZE = 2;
constexpr std::uint64_t RIS_STARTING_LBA = 130;
constexpr std::uint64_t RIS_SIZE = 138;
constexpr std::uint64_t XRB_SUPPORT = 1221;

// The section of the images, under which a drive's failed read is shown.
constexpr char const* CONFIGURATION_DATA = ReadConfigurationData::SECTION;
constexpr char NO_DRIVE_READ[] =
    "no drive's configuration metadata could be read; each drive's section gives its failure";

constexpr char RIS_SIGNATURE[] = "KVSD_RIS";
constexpr char BRISLO_SIGNATURE[] = "BRISLO";
constexpr char TAMBRIK_SIGNATURE[] = "TAMBRIK";
constexpr std::size_t SIGNATURE_SEARCH_BYTES = 20;

bool holds(Image const& image, std::size_t offset, char const* text)
{
    std::size_t const length = std::strlen(text);
    return offset + length <= image.size() && std::memcmp(image.data() + offset, text, length) == 0;
}

// The device numbers of the drive-present map, ascending. Only bytes inside
// the Identify Controller reply are read; drives beyond count as absent.
template <class Reply>
std::vector<std::uint16_t> presentDrives(Reply const& identify, std::uint16_t maxPhysicalUnits)
{
    unsigned char const* const bytes = DumpAnnotation::bytesOf(identify);
    std::uint64_t const size = identify.byteSize();
    std::uint64_t offset = BIG_DRIVE_PRESENT_MAP;
    std::uint64_t length = BIG_DRIVE_PRESENT_MAP_BYTES;
    if (maxPhysicalUnits > BIG_MAP_DRIVES) {
        offset = DumpAnnotation::numberAt(identify, EXTENDED_DRIVE_PRESENT_MAP_OFFSET, 2);
        length = (std::uint64_t{maxPhysicalUnits} + 7) / 8;
    }
    std::vector<std::uint16_t> drives;
    for (std::uint64_t k = 0; k < length && offset + k < size; ++k) {
        for (unsigned b = 0; b < 8; ++b) {
            if ((bytes[offset + k] >> b) & 1u) {
                drives.push_back(static_cast<std::uint16_t>(8 * k + b));
            }
        }
    }
    return drives;
}

// What one drive gave: listed without metadata, left out (its first block
// is no configuration metadata), left out after a read failed (the failure
// stays on the drive), its image.
enum class DriveRead { EMPTY, DROPPED, FAILED, IMAGE };

// The physical drives below a controller by device-number text, the first in
// tree order for each (the one a search down the tree meets first). Made
// once for the drives of one read, and made again should a device gain or
// lose a child meanwhile.
class DrivesByNumber {
public:
    explicit DrivesByNumber(Core::Device& controller) : m_controller(controller) {}

    Common::shared_ptr<Core::Device> find(std::uint16_t number)
    {
        std::uint64_t const version = Core::DeviceComposite::StructureVersion();
        if (!m_made || version != m_version) {
            make();
            m_version = version;
            m_made = true;
        }
        auto const found = m_drives.find(std::to_string(number));
        return found != m_drives.end() ? found->second : Common::shared_ptr<Core::Device>();
    }

private:
    void make()
    {
        m_drives.clear();
        Core::DeviceFinder finder(m_controller.getDevicePtr());
        finder.AddAttribute(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
        Core::DeviceFinder::DeviceList drives;
        finder.find(drives, Core::DeviceFinder::DOWN);
        for (auto const& drive : drives) {
            if (drive->hasAttribute(PD::ATTR_NAME_DEVICE_NUMBER)) {
                m_drives.emplace(drive->getValueFor(PD::ATTR_NAME_DEVICE_NUMBER), drive);
            }
        }
    }

    Core::Device& m_controller;
    bool m_made = false;
    std::uint64_t m_version = 0;
    std::map<std::string, Common::shared_ptr<Core::Device>> m_drives;
};

// Reads the drive's region into `image`.
DriveRead readDrive(DrivesByNumber& drives, BMICDevice& bmic, std::uint16_t number, Image& image)
{
    Common::shared_ptr<Core::Device> const found = drives.find(number);
    auto* const drive = dynamic_cast<Schema::PhysicalDrive*>(found.get());
    if (drive == nullptr) {
        return DriveRead::EMPTY;
    }
    drive->forgetReadFailures(CONFIGURATION_DATA);
    Schema::PhysicalDrive::IdentifyData identify;
    Core::OperationReturn const identified = Schema::PhysicalDrive::identifyPhysicalDrive(found, bmic, number, identify);
    if (!identified) {
        // Where its metadata lies is not known: the metadata went unread,
        // with the identify's failure, and the drive holds no empty image.
        drive->recordReadFailure(CONFIGURATION_DATA, std::string(), Storage::failureOf(identified), false);
        return DriveRead::FAILED;
    }
    if (DumpAnnotation::numberAt(identify, XRB_SUPPORT, 1) != 0) {
        return DriveRead::EMPTY;
    }
    auto const blockSize = static_cast<std::uint16_t>(DumpAnnotation::numberAt(identify, LOGICAL_BLOCK_SIZE, 2));
    std::uint64_t const start = DumpAnnotation::numberAt(identify, RIS_STARTING_LBA, 8);
    std::uint64_t const blocks = DumpAnnotation::numberAt(identify, RIS_SIZE, 4);
    std::uint64_t const bytes = blocks * blockSize;
    if (bytes < ReadConfigurationData::MIN_IMAGE_BYTES || bytes > RIS::MAX_AREA_BYTES) {
        return DriveRead::EMPTY;
    }
    // The first read alone, for the first-block test; then the rest. A
    // failed read stays on the drive for its own dump.
    std::uint64_t const firstBlocks = blocks % 8 == 0 ? 8 : 1;
    SCSIDevice& scsi = *drive;
    SCSIStatus failed;
    if (!RIS::ReadArea(scsi, start, firstBlocks, blockSize, image, &failed)) {
        drive->recordReadFailure(CONFIGURATION_DATA, std::string(), failed);
        return DriveRead::FAILED;
    }
    auto const byteAt = [&image](std::size_t at) { return at < image.size() ? image[at] : std::uint8_t{0}; };
    bool const signatureCharacter = byteAt(8) == RIS_SIGNATURE[0] || byteAt(16) == RIS_SIGNATURE[0] ||
                                    byteAt(1) == BRISLO_SIGNATURE[0] || byteAt(1) == TAMBRIK_SIGNATURE[0];
    if (!signatureCharacter) {
        return DriveRead::DROPPED;
    }
    // The rest in reads of the same size as the first.
    for (std::uint64_t done = firstBlocks; done < blocks;) {
        std::uint64_t const count = firstBlocks == 1 ? 1 : blocks - done;
        Image rest;
        if (!RIS::ReadArea(scsi, start + done, count, blockSize, rest, &failed)) {
            drive->recordReadFailure(CONFIGURATION_DATA, std::string(), failed);
            return DriveRead::FAILED;
        }
        image.insert(image.end(), rest.begin(), rest.end());
        done += count;
    }
    image[0] = 0;
    image[image.size() - 1] = 0;
    image[image.size() - 2] = 0;
    return DriveRead::IMAGE;
}

std::string hexWords(std::vector<std::uint16_t> const& numbers)
{
    return toNumberTypeProxyWithSize<std::uint16_t>(numbers.data(), numbers.size() * sizeof(std::uint16_t));
}

// The record in the images' place when no drive gave one and the reads of
// `failed` failed: the section says which drives it could not read, and
// that their own sections hold the failures.
void addUnreadConfiguration(NodePtr const& root, std::vector<std::uint16_t> const& failed)
{
    ReadDeviceDiagnosticInfo::RecordFields({::Storage::FailureRecordFieldOf("wDeviceNumber", hexWords(failed)),
                                            ::Storage::FailureRecordFieldOf("sNotRead", NO_DRIVE_READ)},
                                           CONFIGURATION_DATA, root, nullptr);
}

void addConfiguration(NodePtr const& root, Image const& image, std::vector<std::uint16_t> const& drives)
{
    NodePtr const structure = DumpAnnotation::addStructure(root, CONFIGURATION_DATA);
    NodePtr const list = DumpAnnotation::addHandMember(
        structure, "WORD []", Core::AttributeValue(std::uint64_t{2 * drives.size()}), "wDeviceNumber",
        hexWords(drives));
    for (std::uint16_t number : drives) {
        DumpAnnotation::addIndexNode(list, number, number);
    }
    std::string const signature = ReadConfigurationData::signatureOf(image);
    if (!signature.empty()) {
        DumpAnnotation::addHandMember(structure, "char []", Core::AttributeValue(std::uint64_t{signature.size()}),
                                      "sRISSignature", signature);
    }
    DumpAnnotation::addHandMember(structure, "BYTE []", Core::AttributeValue(std::uint64_t{image.size()}), "bBuffer",
                                  toNumberTypeProxyWithSize<std::uint8_t>(image.data(), image.size()));
}

class ReadConfigurationDataFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn answer = FilterOFAStatus(0).applyImpl(device);
        if (!answer.isAllowed() || !device) {
            return answer;
        }
        if (device->hasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_XRB_BELSKO)) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        } else if (!device->hasAttribute(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT)) {
            answer = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
        } else if (Conversion::toNumber<std::uint16_t>(device->getValueFor(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT)) == 0) {
            answer = Diag::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO;
        }
        return answer;
    }
};

} // namespace

ReadConfigurationData::ReadConfigurationData() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}

std::string ReadConfigurationData::signatureOf(Image const& image)
{
    if (image.size() <= SIGNATURE_SEARCH_BYTES) {
        return {};
    }
    // Only the first 20 bytes are searched; the offset-16 signature runs
    // past them and is taken whole when the image holds it.
    if (holds(image, 8, RIS_SIGNATURE) || holds(image, 16, RIS_SIGNATURE)) {
        return RIS_SIGNATURE;
    }
    if (holds(image, 1, BRISLO_SIGNATURE)) {
        return BRISLO_SIGNATURE;
    }
    if (holds(image, 1, TAMBRIK_SIGNATURE)) {
        return TAMBRIK_SIGNATURE;
    }
    return {};
}

Core::OperationReturn ReadConfigurationData::visit(Schema::ArrayController& controller)
{
    return visit(static_cast<Core::Device&>(controller), static_cast<BMICDevice&>(controller));
}

Core::OperationReturn ReadConfigurationData::visit(Core::Device& device, BMICDevice& bmic)
{
    Core::OperationReturn result;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!DeviceCommandReturn::executeCommand(identify, bmic, result)) {
        return result;
    }
    auto const& reply = identify.buffer();
    unsigned logicalDrives = static_cast<unsigned>(DumpAnnotation::numberAt(reply, CONFIGURED_LOGICAL_DRIVES, 1));
    if (logicalDrives == 0xFF) {
        logicalDrives = static_cast<unsigned>(DumpAnnotation::numberAt(reply, EXTENDED_LOGICAL_UNIT_COUNT, 2));
    }

    // The configured logical drives, until as many as the identify data
    // count have been met: the numbers beyond them hold none. The cache
    // keeps nothing of the numbers without one but that they hold none, so
    // a number an earlier walk found empty is not asked again.
    bool parityInitialising = false;
    unsigned seen = 0;
    for (unsigned j = 0; j < bmic.maxLogicalUnits() && seen < logicalDrives && result && !parityInitialising; ++j) {
        auto const number = static_cast<std::uint16_t>(j);
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(number);
        if (bmic.answerForgotten(configuration)) {
            continue;
        }
        if (!DeviceCommandReturn::executeCommand(configuration, bmic, result)) {
            break;
        }
        if (configuration.buffer()->wAssignedDrives == 0) {
            bmic.forgetAnswer(configuration);
            continue;
        }
        ++seen;
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
        if (!DeviceCommandReturn::executeCommand(status, bmic, result)) {
            break;
        }
        parityInitialising = Schema::LogicalDrive::volumeStatus(status.buffer()) == LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS;
    }

    std::map<std::uint16_t, std::string> creationIds;
    std::map<Image, std::vector<std::uint16_t>, ImageOrder> images;
    std::vector<std::uint16_t> failed;
    if (!parityInitialising) {
        DrivesByNumber drives(device);
        for (std::uint16_t number : presentDrives(reply, bmic.maxPhysicalUnits())) {
            Image image;
            switch (readDrive(drives, bmic, number, image)) {
            case DriveRead::EMPTY:
                images[Image()].push_back(number);
                break;
            case DriveRead::DROPPED:
                break;
            case DriveRead::FAILED:
                failed.push_back(number);
                break;
            case DriveRead::IMAGE:
                creationIds[number] = std::string(reinterpret_cast<char const*>(image.data()) + CREATION_ID_OFFSET,
                                                  CREATION_ID_LENGTH);
                images[image].push_back(number);
                break;
            }
        }
    }

    NodePtr const root = DumpTree::newNode(Tree::ATTR_NAME_DIAGNOSTIC_DATA, DumpTree::AttributeMap());
    result.Receive(Core::Attribute(Tree::ATTR_NAME_DIAGNOSTIC_DATA, Core::AttributeValue(root)));
    NodePtr const createdBy = DumpAnnotation::addStructure(root, "CREATED_BY_DATA");
    for (auto const& [number, id] : creationIds) {
        std::string const name = "DeviceNumber " + std::to_string(number) + " controller creation ID";
        DumpAnnotation::addHandMember(createdBy, "char []", Core::AttributeValue(std::uint64_t{id.size()}),
                                      name.c_str(), id);
    }
    for (auto const& [image, drives] : images) {
        addConfiguration(root, image, drives);
    }
    if (images.empty() && !failed.empty()) {
        addUnreadConfiguration(root, failed);
    }
    return result;
}

std::string ReadConfigurationData::nameImpl() const
{
    return Diag::ArrayController::OPERATION_READ_CONFIGURATION_DATA;
}

int ReadConfigurationData::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Common::shared_ptr<Core::Filter> ReadConfigurationData::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadConfigurationDataFilter());
}

} // namespace Operations
