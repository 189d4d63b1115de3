#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "command/controller/BMICDevice.h"
#include "common/containers/Map.h"

// The controller-command sender of a controller, bound to its handle (its
// device-info string). Each send goes through the command cache to the
// system layer; the sender also keeps the controller's per-opcode read
// sizes, which every device forwarding to this controller shares (the
// parallel SEP flash's threads among them: the record has a lock of its
// own, held only while it is read or written, never across a send).
class ConcreteBMICDevice : public BMICDevice {
public:
    ConcreteBMICDevice(std::string handle, std::uint16_t maxLogicalUnits, std::uint16_t maxPhysicalUnits);
    // A copy has the sizes recorded so far and a lock of its own.
    ConcreteBMICDevice(ConcreteBMICDevice const& other);
    ~ConcreteBMICDevice() override = default;

    std::uint16_t maxLogicalUnits() const override { return m_maxLogicalUnits; }
    std::uint16_t maxPhysicalUnits() const override { return m_maxPhysicalUnits; }
    // Hands the command's request, with its PassThrough and NoCache flags, to
    // the command cache for this handle. True when the request was delivered
    // (or answered from memory) with SCSI status 0; the outcome details stay
    // in the request either way. With profiling on, logs the time taken at
    // level 10h.
    bool sendBMICCommand(BmicCommand& command) const override;
    // The size recorded for the opcode; an opcode never recorded answers 0
    // and is recorded as 0 from then on.
    std::uint32_t readSizeFromCacheFor(std::uint8_t const& opcode) override;
    // Records the size, replacing an earlier one.
    void WriteSizeToCacheFor(std::uint8_t const& opcode, std::uint32_t const& size) override;
    // The handle's unique key (its Device Base ID field).
    std::string readinessKey() const override;
    void forgetAnswer(BmicCommand const& command) const override;
    bool answerForgotten(BmicCommand const& command) const override;

    std::string handle() const { return m_handle; }

private:
    std::string m_handle;
    std::uint16_t m_maxLogicalUnits;
    std::uint16_t m_maxPhysicalUnits;
    mutable std::mutex m_readSizesMutex;
    Common::map<std::uint8_t, std::uint32_t> m_readSizes;
};
