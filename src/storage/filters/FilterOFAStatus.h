#pragma once

#include "common/containers/SharedPtr.h"
#include "core/operations/Filter.h"

// Refuses an operation while the array controller that owns the device runs
// an online firmware activation. Operations build it inside their own
// filters and take over its answer.
class FilterOFAStatus : public Core::Filter {
public:
    // 0: an activation that is only pending initiation lets the operation
    // through; 1: it refuses it too. `reportRead`: the operation is one of
    // the report's reads (a discovery), which a status that went unread
    // lets through whatever a pending activation does.
    explicit FilterOFAStatus(int refuseWhenPending, bool reportRead = false)
        : m_refuseWhenPending(refuseWhenPending), m_reportRead(reportRead)
    {
    }

    // Allowed (no attributes) when no array controller is at or above the
    // device, when no activation runs, or when it is only pending and pending
    // is let through (a status that went unread counts as pending, but for a
    // report's read, which it lets through). Otherwise refused with
    // "ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE" and a comment.
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;

private:
    int m_refuseWhenPending;
    bool m_reportRead;
};
