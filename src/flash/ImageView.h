#pragma once

#include <cstddef>
#include <cstdint>

namespace Flash {

// A firmware image in the caller's memory, handed to a flash operation as
// the value of its ATTR_NAME_BUFFER_ADDRESS argument (a Common::Any holding
// exactly this type). The operation only reads it; the caller keeps the
// bytes valid and unchanged until perform returns.
struct ImageView {
    std::uint8_t const* data = nullptr;
    std::size_t size = 0;

    bool operator==(ImageView const&) const = default;
};

} // namespace Flash
