#pragma once

// An enclosure processor (SEP) as a SCSI target: standard INQUIRY (device
// type 0Dh, its product and revision), the vital product data pages set
// (none set: no page is answered), TEST UNIT READY, RECEIVE DIAGNOSTIC RESULTS of the SES pages
// set, READ BUFFER of the vendor buffers set, WRITE BUFFER (each piece
// recorded and the image assembled) and the vendor settings read (26h) and
// written (27h) with controller-layout CDBs. What is asked for and not set
// ends in CHECK CONDITION, ILLEGAL REQUEST. An activation (WRITE BUFFER mode
// 0Fh) may run a hook of the test's, which can make the processor come back
// as a real one does after its restart (under another device index, say).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/targets/ScsiTarget.h"

namespace Sim {

class Enclosure : public ScsiTarget {
public:
    explicit Enclosure(std::string product = "SIM SEP", std::string revision = "")
        : m_product(std::move(product)), m_revision(std::move(revision))
    {
    }

    // A VPD page whole (header included).
    void SetVpdPage(std::uint8_t page, std::vector<std::uint8_t> bytes) { m_vpd[page] = std::move(bytes); }

    // A diagnostic page whole (header included).
    void SetDiagnosticPage(std::uint8_t page, std::vector<std::uint8_t> bytes) { m_pages[page] = std::move(bytes); }
    void SetReadBuffer(std::uint8_t mode, std::uint8_t bufferId, std::vector<std::uint8_t> bytes)
    {
        m_readBuffers[{mode, bufferId}] = std::move(bytes);
    }
    // What the vendor setting read (26h) with this opcode (CDB byte 6)
    // answers.
    void SetSetting(std::uint8_t opcode, std::vector<std::uint8_t> bytes) { m_settings[opcode] = std::move(bytes); }

    const FirmwareImage& WriteBuffer() const { return m_writeBuffer; }
    // Runs after each activation has been recorded, before it is answered.
    void SetActivationHook(std::function<void()> hook) { m_activationHook = std::move(hook); }

protected:
    ScsiReply Answer(const ScsiCommand& command) override;

private:
    std::string m_product;
    std::string m_revision;
    VpdPages m_vpd;
    std::function<void()> m_activationHook;
    std::map<std::uint8_t, std::vector<std::uint8_t>> m_pages;
    ReadBuffers m_readBuffers;
    std::map<std::uint8_t, std::vector<std::uint8_t>> m_settings;
    FirmwareImage m_writeBuffer;
};

// A tape drive: standard INQUIRY (device type 01h) of its vendor and
// product, the vital product data pages set (00h built from them), MODE
// SENSE (10) of the mode data set, TEST UNIT READY and WRITE BUFFER (each
// piece recorded and the image assembled). What is asked for and not set
// ends in CHECK CONDITION, ILLEGAL REQUEST.
class TapeDrive : public ScsiTarget {
public:
    explicit TapeDrive(std::string vendor = "SIMVEND", std::string product = "SIM TAPE")
        : m_vendor(std::move(vendor)), m_product(std::move(product))
    {
    }

    // A VPD page whole (header included).
    void SetVpdPage(std::uint8_t page, std::vector<std::uint8_t> bytes) { m_vpd[page] = std::move(bytes); }
    // The whole mode parameter data MODE SENSE (10) answers.
    void SetModeData(std::vector<std::uint8_t> bytes) { m_modeData = std::move(bytes); }

    const FirmwareImage& WriteBuffer() const { return m_writeBuffer; }

protected:
    ScsiReply Answer(const ScsiCommand& command) override;

private:
    std::string m_vendor;
    std::string m_product;
    VpdPages m_vpd;
    std::vector<std::uint8_t> m_modeData;
    FirmwareImage m_writeBuffer;
};

}  // namespace Sim
