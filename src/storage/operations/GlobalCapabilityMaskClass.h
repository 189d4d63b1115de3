#pragma once

#include <atomic>

namespace Interface::StorageMod {

// Process-wide switches that turn optional behaviours of discovery, of the
// information and diagnostic operations and of flashing on or off. They
// start from the values below, and only the capability mask operation
// (Operations::WriteSetCapabilityMask) changes them. Atomic, so a reader on
// another thread never sees a torn or stale-forever value.
class GlobalCapabilityMaskClass {
public:
    GlobalCapabilityMaskClass() = delete;

    // Spare-status attributes of logical drives are published.
    static inline std::atomic<bool> m_EnableExperimental{false};
    static inline std::atomic<bool> m_EnableZMTMasking{false};
    // Controllers missing from the model data are named
    // ATTR_VALUE_CONTROLLER_NAME_GENERIC instead of getting no name.
    static inline std::atomic<bool> m_EnableGenericControllerSupport{false};
    static inline std::atomic<bool> m_EnableOfflineSupport{false};
    static inline std::atomic<bool> m_EnableAcousticDebug{false};
    static inline std::atomic<bool> m_EnableTVKScripting{false};
    static inline std::atomic<bool> m_EnableTVKScriptingSplitJoin{false};
    // Backplane processors missing from the flash product table flash under
    // the generic product id.
    static inline std::atomic<bool> m_EnableAnySEPFlash{true};
    // The reserved information sector of physical drives is read.
    static inline std::atomic<bool> m_PDriveControllerInfo{false};
    static inline std::atomic<bool> m_EncryptionSupport{true};
    static inline std::atomic<bool> m_VelaCacheSupport{true};
    static inline std::atomic<bool> m_VelaPathSupport{true};
    static inline std::atomic<bool> m_SanitizeSupport{true};
    static inline std::atomic<bool> m_DirectAccessSanitizeSupport{true};
    static inline std::atomic<bool> m_DevelopmentMockInterfaceSupport{false};
    static inline std::atomic<bool> m_disableSSDVelaPathDefault{false};
    // Set and read by nothing.
    static inline std::atomic<bool> m_EnableAnyExpanderFlash{true};
};

} // namespace Interface::StorageMod
