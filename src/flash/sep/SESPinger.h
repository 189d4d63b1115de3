#pragma once

#include <string>

#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"
#include "flash/sep/SEPIdentifyAnswer.h"

// Tells whether an enclosure processor (SEP) answers again after a firmware
// download, and whether the one that answers is the same: it records the
// SEP's identity from its controller before the download, and each ping
// looks for it among the SEPs the controller reports at that moment, by its
// WWID or at its port and box. Only behind an array controller.
class SESPinger {
public:
    // Records the identity: one Identify Physical Drive through the
    // controller. Nothing is sent, and nothing recorded, when the SEP has no
    // array controller to ask (behind a host bus adapter, or no storage
    // system); nothing is recorded when the Identify fails.
    explicit SESPinger(Common::shared_ptr<Core::Device> sep);

    // True when a SEP the controller lists now has the recorded WWID or sits
    // at the recorded location; one Identify per listed SEP until one
    // matches or one fails (which ends the pass). False at once, nothing
    // sent, without a controller.
    bool Ping() const;

    bool behindArrayController() const { return m_behindArrayController; }
    std::string const& wwid() const { return m_wwid; }
    Flash::SEPLocation const& location() const { return m_location; }

private:
    Common::shared_ptr<Core::Device> m_sep;
    std::string m_wwid;
    Flash::SEPLocation m_location;
    bool m_behindArrayController = false;
};
