#pragma once

#include <cstdint>
#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "flash/sep/SEPIdentifyAnswer.h"

namespace Schema {
class SEP;
}

// The identity of a backplane processor (SEP) recorded before its firmware
// is flashed and activated, and the search that finds it again after the
// activation restarted it, possibly under another device index, another
// node and, for some products, another WWID.
class SepIdentity {
public:
    // Records the identity. Behind an array controller (`behindArrayController`
    // and a controller to ask): one Identify Physical Drive through it, giving
    // the WWID, port and box, the active path's port and box on a multipath
    // controller, and for PRODUCT_ID_SKOLDER the firmware revision; a failed
    // Identify records nothing. Otherwise nothing is sent and the SEP's own
    // attributes are copied (WWID, port, box, firmware revision).
    SepIdentity(Common::shared_ptr<Core::Device> device, std::string productId, bool behindArrayController);

    // One pass over the SEPs the controller reports now (see Flash::FindSEP).
    // A SEP matches by its WWID; else, when the WWID differs, by its
    // product's rule: PRODUCT_ID_YELDRIN and PRODUCT_ID_WORRAN match the
    // first SEP of their product; PRODUCT_ID_SKOLDER with a recorded revision
    // above 0 and at most 1.42 matches the recorded WWID shifted by 8, above
    // 1.42 a SEP whose WWID shifted by 8 is the recorded one; else a SEP of
    // the same product at the recorded location. Logs "Discovering SEP after
    // reset (<device index>)". False without a controller, nothing sent.
    bool Ping() const;

    // Adds 8 to the eighth byte of a WWID text (the first 8 bytes,
    // missing ones 0; no carry into the seventh) and writes the 8 bytes back
    // as 16 upper-case hexadecimal digits.
    static std::string ShiftWWID(std::string const& wwid);

    Schema::SEP* sep() const { return m_sep; }
    std::string const& wwid() const { return m_wwid; }
    float firmwareRevision() const { return m_firmwareRevision; }
    Flash::SEPLocation const& location() const { return m_location; }

private:
    bool Matches(Flash::SEPIdentifyAnswer const& answer) const;

    Common::shared_ptr<Core::Device> m_device;
    std::string m_productId;
    Schema::SEP* m_sep = nullptr;
    std::string m_wwid;
    float m_firmwareRevision = 0.0f;
    Flash::SEPLocation m_location;
};
