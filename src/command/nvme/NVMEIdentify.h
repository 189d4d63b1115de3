#pragma once

// Identify (06h) into an owned 4096-byte buffer filled with 55h before the
// first send, so bytes the drive did not write keep that fill.

#include <cstdint>

#include "command/nvme/NVMECommand.h"
#include "common/containers/CopyPtr.h"

class NVMEIdentify : public NVMECommand {
public:
    static constexpr std::uint32_t DATA_BYTES = 4096;

    // The identify data.
    Common::copy_ptr<unsigned char> const& result() const { return m_data; }

    // Binds the owned buffer (a copied command reads into its own) and sends.
    bool sendCommand(NVMEDevice& device) override;

protected:
    NVMEIdentify(std::uint32_t namespaceId, std::uint8_t cns);

private:
    Common::copy_ptr<unsigned char> m_data{DATA_BYTES};
};

// Identify Controller: CNS 1, namespace 0.
class NVMEIdentifyController : public NVMEIdentify {
public:
    NVMEIdentifyController() : NVMEIdentify(0, 1) {}
};

// Identify Namespace: CNS 0, namespace 1 unless another is given.
class NVMEIdentifyNamespace : public NVMEIdentify {
public:
    explicit NVMEIdentifyNamespace(std::uint32_t namespaceId = 1) : NVMEIdentify(namespaceId, 0) {}
};
