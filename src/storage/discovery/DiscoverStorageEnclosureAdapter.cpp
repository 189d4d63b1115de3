// The host bus adapter visit of storage enclosure discovery: the SAS
// topology walk from the adapter's expanders down their chains.

#include <algorithm>
#include <cstdio>
#include <optional>

#include "command/scsi/ScsiInquiry.h"
#include "command/scsi/ScsiPageStructures.h"
#include "command/sending/ReadOutcome.h"
#include "common/text/Conversion.h"
#include "common/streams/DebugLogger.h"
#include "common/text/Strings.h"
#include "storage/devices/FailureOfCommand.h"
#include "storage/devices/controllers/HostBusAdapter.h"
#include "storage/enclosure/ReadStorageEnclosureInfo.h"
#include "storage/devices/enclosures/SEP.h"
#include "storage/devices/enclosures/StorageEnclosure.h"
#include "storage/discovery/DiscoverStorageEnclosure.h"
#include "storage/vocabulary/SEPVocabulary.h"
#include "storage/vocabulary/StorageEnclosureVocabulary.h"
#include "sysmod/discovery/PhysicalDeviceDiscovery.h"

namespace Operations {

namespace {

namespace SEPNames = Interface::StorageMod::SEP;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace Discovery = Interface::SysMod::Discovery;

constexpr int LOG_DISCOVERY = 8;
constexpr char NO_PARENT[] = "0000000000000000";
// Covers the fields probeSEP() cuts from the answer, the last of which ends at byte 35.
constexpr std::uint32_t INQUIRY_LENGTH = 96;
constexpr unsigned SERIAL_PAGE_TIMEOUT_SECONDS = 15;

// The phy identifier comes first as two hex digits, so phy 5 gives "05" followed by the address.
// The adapter visit relies on that fixed width when it drops two characters to get the address
// back.
std::string key(std::uint8_t phyIdentifier, std::string const& sasAddress)
{
    return Conversion::hexToString(phyIdentifier) + sasAddress;
}

// Keeps a failed read of the SEP at `unit` with its adapter: the SEP has
// no records of its own, and one its identify fails stands for no
// enclosure.
void noteSEPRead(Schema::HostBusAdapter& adapter, char const* structure, std::string const& unit, bool read,
                 CommandStatus const& command)
{
    // Only failures are added and a success removes nothing, which works because the visit starts
    // with an empty set of failures.
    if (!read) {
        adapter.enclosureFailures().add(structure, unit, Storage::FailureOfCommand(command));
    }
}

// The SEP's unit serial number: the page's text, no further than the page
// length and the buffer allow, trimmed; empty when the SEP has no such page
// (it refuses it), nothing when the read failed otherwise (unknown).
std::optional<std::string> sepUnitSerialNumber(Schema::HostBusAdapter& adapter, Schema::SEP& sep,
                                               std::string const& unit)
{
    // Zeroed first, so the length and text have defined values before the command fills them.
    _VPD_PAGE_80 page{};
    VPDPage80 read(page);
    // (inside a report operation the command cache answers it again when
    // the operation dump discovers the enclosure once more)
    read.PassThrough(false);
    read.SetTimeout(SERIAL_PAGE_TIMEOUT_SECONDS);
    bool const answered = read(static_cast<SCSIDevice&>(sep));
    noteSEPRead(adapter, "VPD_PAGE_80", unit, answered, read);
    // A refusal and a failure must stay apart: the empty string lets the enclosure keep a blank
    // serial number, while nullopt makes probeSEP() clear the attribute.
    switch (OutcomeOf(answered, read)) {
    case ReadOutcome::ANSWERED:
        break;
    case ReadOutcome::REFUSED:
        return std::string();
    case ReadOutcome::FAILED:
        return std::nullopt;
    }
    // The page length comes from the device, so it is capped at the size of the text field.
    // Without the cap a larger length would read past the buffer. The explicit length also means
    // the text needs no terminating zero.
    std::size_t const length = std::min<std::size_t>(page.bPageLength, sizeof page.sSerialNumber);
    return Common::Trim(std::string(page.sSerialNumber, length));
}

// The enclosure a SEP record stands for, or null when the SEP does not
// answer INQUIRY.
Common::shared_ptr<Schema::StorageEnclosure> probeSEP(Schema::HostBusAdapter& adapter, std::string const& record,
                                                      unsigned long depth)
{
    std::string const sasAddress = PhysicalDeviceIterator::getSasAddress(record);
    std::string const unit = "SAS address " + sasAddress;
    // The shared pointer owns the SEP from the start, so it is released on the early return below
    // and otherwise kept by the enclosure.
    Common::shared_ptr<Core::Device> const sepDevice(new Schema::SEP(record, true, sasAddress));
    Schema::SEP& sep = static_cast<Schema::SEP&>(*sepDevice);
    std::uint8_t inquiry[INQUIRY_LENGTH] = {};
    SCSIIdentify identify(inquiry, sizeof inquiry);
    identify.PassThrough(false);  // as the serial number page
    bool const identified = identify(static_cast<SCSIDevice&>(sep));
    noteSEPRead(adapter, "INQUIRY", unit, identified, identify);
    // The INQUIRY decides whether there is an enclosure at all, so the serial number page is not
    // requested from a SEP that did not answer it.
    if (!identified) {
        return Common::shared_ptr<Schema::StorageEnclosure>();
    }
    // The revision is bytes 32 to 35 and the product bytes 16 to 31 of the answer. Trailing blanks
    // are trimmed from the revision only; the product keeps its full 16 characters.
    std::string const firmware = Common::TrimRight(std::string(reinterpret_cast<char const*>(inquiry) + 32, 4));
    std::string const product(reinterpret_cast<char const*>(inquiry) + 16, 16);
    publishNonEmpty(sep, SE::ATTR_NAME_BOX, std::to_string(depth));
    publishNonEmpty(sep, SE::ATTR_NAME_PORT, std::to_string(PhysicalDeviceIterator::getPhyIdentifier(record)));
    publishNonEmpty(sep, SEPNames::ATTR_NAME_WWID, sasAddress);
    publishNonEmpty(sep, SEPNames::ATTR_NAME_FIRMWARE_REVISION, firmware);
    publishNonEmpty(sep, SEPNames::ATTR_NAME_PRODUCT_ID, product);

    std::optional<std::string> const serialNumber = sepUnitSerialNumber(adapter, sep, unit);
    Common::DebugLogger::Log(LOG_DISCOVERY, "CSMI Enclosure Found. Index: %lu, SN: %s", depth,
                             serialNumber.value_or("").c_str());
    // The SEP's SAS address serves as the identifier and the depth as the box number, so a SEP two
    // expanders down gives box 2. The depth is narrowed to one byte here.
    Common::shared_ptr<Schema::StorageEnclosure> const enclosure(
        new Schema::StorageEnclosure(static_cast<unsigned char>(depth), serialNumber.value_or(""), sasAddress));
    if (!serialNumber) {
        // Unread, not empty: its failure is the adapter's record.
        enclosure->Clear(SE::ATTR_NAME_SERIAL_NUMBER);
    }
    // The enclosure shares ownership of the SEP, which would otherwise be destroyed when this
    // function returns.
    enclosure->m_sepDevice = sepDevice;
    publishNonEmpty(*enclosure, SEPNames::ATTR_NAME_FIRMWARE_REVISION, firmware);
    publishNonEmpty(*enclosure, SEPNames::ATTR_NAME_PRODUCT_ID, product);
    return enclosure;
}

} // namespace

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::HostBusAdapter& adapter)
{
    // Drops the failures of the previous pass, so that what the adapter holds afterwards comes
    // from this pass alone.
    adapter.enclosureFailures() = Storage::FindingFailures();
    PhysicalDeviceIterator devices(static_cast<ConcreteSCSIDevice&>(adapter));
    KeyMap attachments;
    KeyMap expanders;
    // Files an expander twice: its key under its parent, which the walk follows downwards, and its
    // record under its own key. ProcessCSMIEnclosure() passes over that record, since it is
    // neither a drive nor a SEP.
    auto enterExpander = [&](std::string const& record, std::string const& parentKey) {
        std::string const own = key(PhysicalDeviceIterator::getPhyIdentifier(record),
                                    PhysicalDeviceIterator::getSasAddress(record));
        expanders[parentKey].push_back(own);
        attachments[own].push_back(record);
    };
    // The whole device list is sorted into the two maps before any walking, so a child may be
    // listed ahead of its parent.
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        std::string const& record = *it;
        std::uint8_t const type = PhysicalDeviceIterator::getDeviceType(record);
        std::string const parentAddress = PhysicalDeviceIterator::getParentSasAddress(record);
        std::string const parentKey = key(PhysicalDeviceIterator::getParentPhyIdentifier(record), parentAddress);
        if (type == Discovery::PHYSICAL_DEVICE_EXPANDER) {
            enterExpander(record, parentKey);
        } else if (parentAddress != NO_PARENT && (type == Discovery::PHYSICAL_DEVICE_DRIVE || type == Discovery::PHYSICAL_DEVICE_SEP)) {
            attachments[parentKey].push_back(record);
        }
    }
    // The walk starts at the keys whose address part says there is no parent, whatever their phy
    // digits, so expanders on different phys of the adapter are all reached. The size test comes
    // first because substr(2) throws on a text shorter than two characters. The walk looks keys up
    // with find() and inserts nothing, so the map being iterated stays unchanged.
    for (auto const& [parentKey, keys] : expanders) {
        if (parentKey.size() < 2 || parentKey.substr(2) != NO_PARENT) {
            continue;
        }
        Common::list<std::string> const topLevel = keys;
        for (std::string const& expanderKey : topLevel) {
            // Each top expander starts with an empty path, so the loop check never carries over
            // from one chain to the next.
            KeyPath path;
            ProcessCSMIEnclosure(adapter, devices, expanderKey, attachments, expanders, 1, path);
        }
    }
    // Failed SEP reads do not show in this result; they are kept in the adapter's
    // enclosureFailures().
    return Core::OperationReturn();
}

void DiscoverStorageEnclosure::ProcessCSMIEnclosure(Schema::HostBusAdapter& adapter, PhysicalDeviceIterator& devices,
                                                    std::string const& expanderKey, KeyMap& attachments,
                                                    KeyMap& expanders, unsigned long depth, KeyPath& path)
{
    // Stops endless recursion when the parent links form a ring: with A leading to B and B back to
    // A, the path holds A and B when A comes up again, and the call returns. Only the current
    // branch is remembered, so an expander reached through two different branches is walked in
    // both.
    if (std::find(path.begin(), path.end(), expanderKey) != path.end()) {
        return;  // a parent key that leads back up the path
    }
    // Paired with the pop at the end. The return above happens before the push, so the caller
    // finds its path as it left it.
    path.push_back(expanderKey);

    Common::list<std::string> records;
    if (auto const found = attachments.find(expanderKey); found != attachments.end()) {
        records = found->second;
    }
    // Drives are gathered apart from the enclosure because they may be listed before the SEP that
    // defines it.
    Common::list<std::string> drives;
    Common::shared_ptr<Schema::StorageEnclosure> enclosure;
    for (std::string const& record : records) {
        std::uint8_t const type = PhysicalDeviceIterator::getDeviceType(record);
        if (type == Discovery::PHYSICAL_DEVICE_DRIVE) {
            drives.push_back(record);
        } else if (type == Discovery::PHYSICAL_DEVICE_SEP) {
            // The last SEP that answers defines the enclosure.
            if (Common::shared_ptr<Schema::StorageEnclosure> const made = probeSEP(adapter, record, depth)) {
                enclosure = made;
            }
        }
    }
    // Without an answering SEP the drives collected here are not handed on, but the expanders
    // below are still walked.
    if (enclosure) {
        enclosure->m_deviceInfoList = drives;
        Common::shared_ptr<Core::Device> const handed = enclosure;
        ReadStorageEnclosureInfo::publishMarketingName(handed);
        // The adapter receives this enclosure before those deeper in the chain, since the
        // recursion comes afterwards.
        adapter.receive(handed);
    }

    if (auto const found = expanders.find(expanderKey); found != expanders.end()) {
        Common::list<std::string> const chained = found->second;
        for (std::string const& next : chained) {
            // An expander without an enclosure still counts as a level: if the one at depth 1 has
            // no answering SEP, the enclosure behind the next is still box 2.
            ProcessCSMIEnclosure(adapter, devices, next, attachments, expanders, depth + 1, path);
        }
    }
    path.pop_back();
}

} // namespace Operations
