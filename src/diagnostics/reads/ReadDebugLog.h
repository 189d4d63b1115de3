#pragma once

#include <cstdint>
#include <string>

#include "common/containers/SharedPtr.h"
#include "core/operations/Capability.h"
#include "core/operations/DeviceOperation.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations {

// OPERATION_READ_DEBUG_LOG: fetches one of the controller's internal logs
// whole with the debug log command (opcode 77h): its size, its bytes in
// pieces of at most 16 KiB, then, when asked, a clear. A write (type 1)
// with type modifier 0: re-enumeration never performs it. Keeps no state
// between performs.
//
// Arguments: ATTR_NAME_LOG_TYPE (required) and ATTR_NAME_CLEAR_LOG
// (optional; only ATTR_VALUE_CLEAR_LOG_TRUE clears). Every command is sent
// past the command cache, so repeated reads, reads after a clear and the
// clear itself always reach the controller.
class ReadDebugLog : public Schema::VisitorArrayController, public Core::DeviceOperation, public Core::CapabilityPublisher {
public:
    // The largest log size accepted; a controller reporting more fails the
    // read before any piece is fetched.
    static constexpr std::uint32_t MAX_LOG_SIZE = 64u << 20;
    // The largest piece one command moves.
    static constexpr std::uint32_t CHUNK_SIZE = 16384;
    // The persistent event log is cut to whole records of this size.
    static constexpr std::uint32_t EVENT_RECORD_SIZE = 188;

    ReadDebugLog();
    ~ReadDebugLog() override = default;

    // A missing log type: ATTR_VALUE_STATUS_ARGUMENT_MISSING; an unknown one,
    // or one the controller does not support (virtualization statistics,
    // debug token, persistent event log each need their support attribute
    // true): ATTR_VALUE_STATUS_ARGUMENT_INVALID; nothing is sent then. A
    // failed size query or piece: that command's failure, no log attributes.
    // A size above MAX_LOG_SIZE: ATTR_VALUE_STATUS_FAILURE, no log
    // attributes. Otherwise ATTR_NAME_DEBUG_LOG_SIZE (decimal, as reported)
    // and, for a log that is not empty, the data: ATTR_NAME_DEBUG_TOKEN as
    // upper-case hexadecimal for the debug token, ATTR_NAME_PERSISTENT_EVENT_LOG
    // cut to whole 188-byte records for the persistent event log, and
    // ATTR_NAME_DEBUG_LOG_TEXT with the bytes unchanged for the others. A
    // clear asked of a log that is not empty follows, whatever the log type;
    // a failed clear leaves its failure beside the log attributes.
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // ATTR_NAME_LOG_TYPE: LAST_CRASH_DUMP (the default), PAL_SHIM_LOG, then
    // VIRTUALIZATION_STATS, DEBUG_TOKEN and PERSISTENT_EVENT_LOG each when
    // the controller supports it; below LAST_CRASH_DUMP and
    // VIRTUALIZATION_STATS one shared ATTR_NAME_CLEAR_LOG class (TRUE, FALSE
    // the default). Nothing is marked current.
    Common::shared_ptr<Core::Capability> getCapabilityPtr(Common::shared_ptr<Core::Device> device) override;
    std::string nameImpl() const override;
    int eTypeImpl() const override;
    // Not applicable unless the firmware family is FLENDRO, MARNOX, PLINDOR,
    // GRUNVEL, OEM1 or OBRANTE; otherwise the answer of FilterOFAStatus
    // (pending activations let through).
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
