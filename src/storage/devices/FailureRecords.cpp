#include "storage/devices/FailureRecords.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "command/structures/TypeProxy.h"
#include "sysmod/transport/NotSentReasons.h"

namespace Storage {

namespace {

constexpr std::string_view PREFIX = "ATTR_NAME_";
constexpr std::string_view SUFFIX = "_FAILURE";

bool isRecordName(std::string_view name)
{
    return name.size() > PREFIX.size() + SUFFIX.size() && name.starts_with(PREFIX) && name.ends_with(SUFFIX);
}

void appendKey(std::string& name, std::string const& text)
{
    bool separated = name.empty() || name.back() == '_';
    for (char const c : text) {
        auto const byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0) {
            name += static_cast<char>(std::toupper(byte));
            separated = false;
        } else if (!separated) {
            name += '_';
            separated = true;
        }
    }
    if (!name.empty() && name.back() == '_') {
        name.pop_back();
    }
}

}  // namespace

std::string FailureRecordText(FindingFailures::Failure const& failure)
{
    if (failure.lowLevelStatus != 0) {
        // The request never completed: its other fields mean nothing.
        std::string text = "Low Level Status " + toNumberTypeProxy(failure.lowLevelStatus);
        if (char const* const reason = Core::SysMod::NotSentReason(failure.lowLevelStatus)) {
            text += std::string(", Not Read: ") + reason;
        }
        return text;
    }
    std::string text = "Command Status " + toNumberTypeProxy(failure.commandStatus) + ", SCSI Status " +
                       toNumberTypeProxy(failure.scsiStatus) + ", Sense Key " + toNumberTypeProxy(failure.senseKey) +
                       ", ASC " + toNumberTypeProxy(failure.asc) + ", ASCQ " + toNumberTypeProxy(failure.ascq);
    if (failure.bytesReceived < failure.bytesNeeded) {
        text += ", Bytes Received " + toNumberTypeProxy(failure.bytesReceived) + ", Bytes Needed " +
                toNumberTypeProxy(failure.bytesNeeded);
    }
    if (!failure.implausible.empty()) {
        text += ", Implausible Answer: " + failure.implausible;
    }
    return text;
}

std::string FailureRecordName(std::string const& structure, std::string const& unit)
{
    std::string name(PREFIX);
    appendKey(name, structure);
    if (!unit.empty()) {
        name += '_';
        appendKey(name, unit);
    }
    name += SUFFIX;
    return name;
}

void PublishFailureRecords(Core::AttributeSource& device, FindingFailures const& failures)
{
    std::vector<std::string> stale;
    for (auto it = device.beginAttribute(); it != device.endAttribute(); ++it) {
        if (isRecordName(it->first)) {
            stale.push_back(it->first);
        }
    }
    for (std::string const& name : stale) {
        device.Clear(name);
    }
    for (FindingFailures::Entry const& entry : failures.entries()) {
        device.Receive(FailureRecordName(entry.structure, entry.unit),
                       Core::AttributeValue(FailureRecordText(entry.failure)));
    }
}

}  // namespace Storage
