#pragma once

// One feature page of a controller's feature-pages buffer as the feature
// publishers read it: looked up only when the controller answers the
// feature-pages command, its reported body length, and its bytes, each 0
// outside the 512-byte buffer.

#include <cstddef>
#include <cstdint>

#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"
#include "storage/controller/ReadArrayControllerInfo.h"
#include "storage/devices/controllers/ArrayController.h"

namespace Operations::ControllerInfo {

class FeaturePage {
public:
    FeaturePage(Common::copy_ptr<_SENSE_FEATURE> const& features, bool senseFeatureSupported, std::uint8_t page,
                std::uint8_t subpage)
        : m_features(features),
          m_header(senseFeatureSupported ? Schema::ArrayController::getSenseFeaturePage(features, page, subpage)
                                         : nullptr)
    {
    }

    bool present() const { return m_header != nullptr; }
    // wPageLength: the body bytes the firmware filled; 0 without the page.
    std::uint16_t length() const
    {
        return static_cast<std::uint16_t>(ReadArrayControllerInfo::featurePageValue(m_features, m_header, 2, 2));
    }
    // Present with a non-empty body.
    bool filled() const { return length() != 0; }
    // The byte at `offset` from the page header, whatever the length says.
    std::uint8_t byte(std::size_t offset) const
    {
        return ReadArrayControllerInfo::featurePageByte(m_features, m_header, offset);
    }
    // The byte at `offset` when the filled body reaches it, else 0.
    std::uint8_t member(std::size_t offset) const { return length() > offset - 4 ? byte(offset) : 0; }
    std::uint32_t value(std::size_t offset, std::size_t size) const
    {
        return ReadArrayControllerInfo::featurePageValue(m_features, m_header, offset, size);
    }

private:
    Common::copy_ptr<_SENSE_FEATURE> const& m_features;
    _SENSE_FEATURE_PAGE_HEADER const* m_header;
};

} // namespace Operations::ControllerInfo
