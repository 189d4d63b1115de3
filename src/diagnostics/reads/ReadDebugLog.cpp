/*
 * Fetches a controller's internal log in stages: a size query, reads of successive pieces into one
 * buffer, then a clear when the caller asks for it. One table of log types drives both halves of
 * the work: the visit looks up the requested value there for its command code and published form,
 * and the capability walks it to list the choices. Both test support through the same helper, so
 * what is offered and what is accepted agree for a given controller. The log attributes are
 * published after the last piece has arrived, so a failed read leaves no partial log.
 */
#include "diagnostics/reads/ReadDebugLog.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command/sending/DeviceCommandReturn.h"
#include "command/controller/SenseDebugLogInfo.h"
#include "common/text/lcngordr.h"
#include "core/operations/Filter.h"
#include "core/operations/FilterReturn.h"
#include "core/MIRTModVocabulary.h"
#include "diagnostics/DiagnosticsVocabulary.h"
#include "storage/operations/ConfigurationCapability.h"
#include "storage/filters/FilterOFAStatus.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerModelVocabulary.h"

namespace Operations {

namespace {

namespace SM = Interface::StorageMod::ArrayController;
namespace DM = Interface::DiagnosticMod::ArrayController;
namespace MIRT = Interface::MIRTMod;
namespace Result = Interface::MIRTMod::OperationReturn;

// The debug log command's actions (CDB byte 9).
constexpr std::uint32_t ACTION_SIZE = 0;
constexpr std::uint32_t ACTION_READ = 1;
constexpr std::uint32_t ACTION_CLEAR = 2;

// How a log's bytes are published.
enum class Form { BYTES, HEXADECIMAL, EVENT_RECORDS };

// The log types in the order the capability offers them: value, code, the
// controller attribute that must be true for it (null: always offered),
// whether a clear is offered below it, and how its data are published.
struct LogType {
    char const* value;
    std::uint32_t code;
    char const* supportAttribute;
    bool offersClear;
    Form form;
};
// The row order is the order of the offered values. The code goes into the command as it stands,
// and code 1 also marks the default in getCapabilityPtr, so renumbering a row changes both.
LogType const logTypes[] = {
    {DM::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP, 1, nullptr, true, Form::BYTES},
    {DM::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG, 2, nullptr, false, Form::BYTES},
    {DM::ATTR_VALUE_LOG_TYPE_VIRTUALIZATION_STATS, 3, SM::ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED, true, Form::BYTES},
    {DM::ATTR_VALUE_LOG_TYPE_DEBUG_TOKEN, 4, SM::ATTR_NAME_DEBUG_TOKEN_SUPPORTED, false, Form::HEXADECIMAL},
    {DM::ATTR_VALUE_LOG_TYPE_PERSISTENT_EVENT_LOG, 5, SM::ATTR_NAME_PERSISTENT_EVENT_LOG_SUPPORTED, false,
     Form::EVENT_RECORDS},
};

bool supports(Core::Device const& controller, LogType const& type)
{
    // The null test must come first: it lets the unconditional types through without a lookup
    // under a null name.
    return type.supportAttribute == nullptr || controller.hasAttributeAndIsTrue(type.supportAttribute);
}

// The log type of that value the controller supports; null when none.
LogType const* logTypeFor(Core::Device const& controller, std::string const& value)
{
    for (LogType const& type : logTypes) {
        if (value == type.value) {
            // An unsupported type gives the same null as an unknown value, so the visit answers
            // both alike. The pointer leads into the static table and stays valid after the
            // return.
            return supports(controller, type) ? &type : nullptr;
        }
    }
    return nullptr;
}

// One debug log command, sent past the command cache.
bool send(BMICDevice& controller, LogType const& type, std::uint32_t action, std::uint32_t offset,
          unsigned char* data, std::uint32_t length, Core::OperationReturn& result)
{
    SenseDebugLogInfo command(type.code, action, offset, data, length);
    command.PassThrough(true);
    command.NoCache(true);
    return DeviceCommandReturn::executeCommand(command, controller, result);
}

void publishText(Core::OperationReturn& result, char const* name, std::string const& value)
{
    Core::AttributePublisher::Publish(result, Core::Attribute(name, Core::AttributeValue(value)), true);
}

std::string hexadecimal(std::vector<unsigned char> const& bytes)
{
    static char const digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        // The high half goes first, so the byte 3A becomes "3A". Bytes are unsigned, which keeps
        // both indexes between 0 and 15.
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

void publishData(Core::OperationReturn& result, LogType const& type, std::vector<unsigned char> const& bytes)
{
    auto const* const text = reinterpret_cast<char const*>(bytes.data());
    switch (type.form) {
    case Form::HEXADECIMAL:
        publishText(result, DM::ATTR_NAME_DEBUG_TOKEN, hexadecimal(bytes));
        break;
    case Form::EVENT_RECORDS:
        // The remainder is dropped from the end: 400 bytes hold two records of 188, so 376 are
        // published and the last 24 are left out. A log shorter than one record gives an empty
        // text.
        publishText(result, DM::ATTR_NAME_PERSISTENT_EVENT_LOG,
                std::string(text, bytes.size() - bytes.size() % ReadDebugLog::EVENT_RECORD_SIZE));
        break;
    case Form::BYTES:
        // The length is passed explicitly, because a log may hold zero bytes and a plain C string
        // would stop at the first one.
        publishText(result, DM::ATTR_NAME_DEBUG_LOG_TEXT, std::string(text, bytes.size()));
        break;
    }
}

class ReadDebugLogFilter : public Core::Filter {
public:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        static char const* const families[] = {
            SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_FLENDRO, SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MARNOX,
            SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PLINDOR, SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GRUNVEL,
            SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OEM1,    SM::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_OBRANTE,
        };
        std::string const family = device ? device->getValueFor(SM::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY) : "";
        // The family is tested before the status filter, so a controller outside the list is
        // refused as not applicable whatever its activation status.
        if (std::find(std::begin(families), std::end(families), family) == std::end(families)) {
            Core::FilterReturn refused;
            refused = MIRT::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
            return refused;
        }
        return FilterOFAStatus(0).applyImpl(device);
    }
};

} // namespace

ReadDebugLog::ReadDebugLog() : Core::DeviceOperation(TYPE_MODIFIER_ON_REQUEST) {}

Core::OperationReturn ReadDebugLog::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    // Both argument checks come before the first command, so a bad request never reaches the
    // controller.
    if (!hasArgument(DM::ATTR_NAME_LOG_TYPE)) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_MISSING, DM::ATTR_NAME_LOG_TYPE, result);
        return result;
    }
    LogType const* const type = logTypeFor(controller, getArgValue(DM::ATTR_NAME_LOG_TYPE));
    if (type == nullptr) {
        DeviceCommandReturn::ArgumentProblem(Result::ATTR_VALUE_STATUS_ARGUMENT_INVALID, DM::ATTR_NAME_LOG_TYPE, result);
        return result;
    }
    BMICDevice& bmic = controller;

    unsigned char sizeBytes[4] = {};
    if (!send(bmic, *type, ACTION_SIZE, 0, sizeBytes, sizeof sizeBytes, result)) {
        return result;
    }
    // The reply is four bytes, lowest first: 00 40 00 00 means 16384.
    auto const size = static_cast<std::uint32_t>(ReadLittleEndianBytes(sizeBytes, sizeof sizeBytes));
    // An empty log ends here, ahead of the read and the clear, so a requested clear is not sent
    // for it.
    if (size == 0) {
        publishText(result, DM::ATTR_NAME_DEBUG_LOG_SIZE, "0");
        return result;
    }
    // The size comes from the device, so it is bounded before it decides an allocation. Exactly 64
    // MiB is still accepted.
    if (size > MAX_LOG_SIZE) {
        return Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
    }

    std::vector<unsigned char> bytes(size);
    for (std::uint32_t offset = 0; offset < size;) {
        // The last piece is whatever remains: a 40000-byte log is read as 16384, 16384 and 7232
        // bytes. The piece is never zero while offset is below size, so the loop advances and ends
        // exactly at size.
        std::uint32_t const chunk = std::min(size - offset, CHUNK_SIZE);
        if (!send(bmic, *type, ACTION_READ, offset, bytes.data() + offset, chunk, result)) {
            return result;
        }
        offset += chunk;
    }
    publishText(result, DM::ATTR_NAME_DEBUG_LOG_SIZE, std::to_string(size));
    publishData(result, *type, bytes);

    // The clear must stay after the reads, since it would otherwise discard data not yet fetched.
    // The table's offersClear flag shapes the capability but is not consulted here.
    if (hasArgumentAndIs(DM::ATTR_NAME_CLEAR_LOG, DM::ATTR_VALUE_CLEAR_LOG_TRUE)) {
        unsigned char ignored[4] = {};
        // The return value can be dropped because the result passed in is what the caller gets,
        // and it already holds the published log.
        send(bmic, *type, ACTION_CLEAR, 0, ignored, sizeof ignored, result);
    }
    return result;
}

Common::shared_ptr<Core::Capability> ReadDebugLog::getCapabilityPtr(Common::shared_ptr<Core::Device> device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    auto const logType = ConfigurationCapability::addArgument(*root, DM::ATTR_NAME_LOG_TYPE);
    // One clear class, shared by the log types that offer it.
    Common::shared_ptr<Core::Capability> clear;
    for (LogType const& type : logTypes) {
        // Without a device, just the types that need no support attribute are offered. The device
        // is tested before it is dereferenced.
        if (type.supportAttribute != nullptr && !(device && supports(*device, type))) {
            continue;
        }
        auto const instance = ConfigurationCapability::addValue(*logType, type.value, type.code == 1, false);
        if (!type.offersClear) {
            continue;
        }
        // The first type that offers a clear creates the class with its two values, and later ones
        // subscribe to that same object. With virtualization statistics supported, code 1 creates
        // it and code 3 subscribes; adding it anew each time would give separate classes.
        if (!clear) {
            clear = ConfigurationCapability::addArgument(*instance, DM::ATTR_NAME_CLEAR_LOG);
            ConfigurationCapability::addValue(*clear, DM::ATTR_VALUE_CLEAR_LOG_TRUE, false, false);
            ConfigurationCapability::addValue(*clear, DM::ATTR_VALUE_CLEAR_LOG_FALSE, true, false);
        } else {
            instance->Subscribe(clear);
        }
    }
    return root;
}

std::string ReadDebugLog::nameImpl() const
{
    return DM::OPERATION_READ_DEBUG_LOG;
}

int ReadDebugLog::eTypeImpl() const
{
    return OPERATION_TYPE_WRITE;
}

Common::shared_ptr<Core::Filter> ReadDebugLog::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadDebugLogFilter());
}

} // namespace Operations
