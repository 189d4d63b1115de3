#pragma once

#include <cstdint>
#include <string>

#include "common/containers/SharedPtr.h"
#include "common/threads/Threadable.h"
#include "core/attributes/AttributePublisher.h"
#include "core/operations/OperationReturn.h"
#include "core/tree/Device.h"
#include "flash/sep/SepIdentity.h"

namespace Schema {
class SEP;
}

// One firmware flash of one backplane processor (SEP), whose outcome stays
// in `result`. A parallel flash runs operator() on a thread of its own;
// otherwise the creator calls the operations in turn. The creator reads
// `result` only after the job has run (its thread joined).
//
// Behind a host bus adapter the job pauses the adapter's background
// activity for its SEP around the flash (a CSMI request); behind an array
// controller the creator pauses the controller instead.
class SEPFlashThreadable : public Common::Synchronization::Threadable, public Core::AttributePublisher {
public:
    // `image` is the caller's, only read, and must stay unchanged until the
    // last download returned.
    SEPFlashThreadable(Common::shared_ptr<Core::Device> device, std::string productId, std::uint8_t const* image,
                       std::uint32_t imageSize, bool behindArrayController);
    ~SEPFlashThreadable() override = default;

    // The thread body: Flash().
    void operator()() override;
    // Behind an adapter: the CSMI pause (resume) request for the SEP, its
    // answer not looked at. Nothing behind a controller or for a device that
    // is no SEP.
    virtual void PauseDeviceActivity();
    virtual void ResumeDeviceActivity();
    // Downloads the image; the outcome goes into `result`.
    virtual void Flash() = 0;
    // Activates downloaded firmware; nothing in the base.
    virtual void Reset() {}
    // True when the SEP is found again after a reset; true in the base.
    virtual bool Ping() { return true; }

    Core::OperationReturn result;
    Common::shared_ptr<Core::Device> device;
    std::string productId;
    std::uint8_t const* image;
    std::uint32_t imageSize;
    bool behindArrayController;

protected:
    // The SEP's unique id into `result`, unless empty.
    void PublishUniqueId();
    Schema::SEP* Sep() const;
};

// WRITE BUFFER mode 07h in 4096-byte chunks.
class Mode7SEPFlashThreadable : public SEPFlashThreadable {
public:
    using SEPFlashThreadable::SEPFlashThreadable;
    void Flash() override;
};

// WRITE BUFFER mode 0Eh in chunks of `chunkSize`.
class ModeESEPFlashThreadable : public SEPFlashThreadable {
public:
    ModeESEPFlashThreadable(Common::shared_ptr<Core::Device> device, std::string productId, std::uint8_t const* image,
                            std::uint32_t imageSize, bool behindArrayController, std::uint32_t chunkSize);
    void Flash() override;

    std::uint32_t chunkSize;
};

// WRITE BUFFER mode 0Eh (raw chunks for the raw-image products, else
// S-record text), then on the creator's call a mode 0Fh activation that
// restarts the SEP, after which Ping looks for it again by the identity
// recorded at construction (which may send one Identify Physical Drive).
class ModeEFSEPFlashThreadable : public SEPFlashThreadable {
public:
    ModeEFSEPFlashThreadable(Common::shared_ptr<Core::Device> device, std::string productId, std::uint8_t const* image,
                             std::uint32_t imageSize, bool behindArrayController);

    // PauseDeviceActivity(), then Flash(); no resume.
    void operator()() override;
    // A flash error also publishes ATTR_NAME_ADDITIONAL_STATUS.
    void Flash() override;
    // Only after a success or a flash error. After a success `result`
    // becomes the activation's result (with the unique id); a flash error
    // stays whatever the activation does.
    void Reset() override;
    // False at once, nothing sent, after a download that failed otherwise
    // than with the flash error; else one pass of the identity's search.
    bool Ping() override;

    // "port:box" for the log lines: the port or else the alternate port,
    // the box or else the alternate box.
    std::string Location() const;

    SepIdentity identity;
};
