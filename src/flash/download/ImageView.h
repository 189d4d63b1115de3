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

// A buffer in the caller's memory that a reading operation fills, handed
// over the same way. The caller keeps it valid until perform returns; the
// operation writes at most `size` bytes.
struct WritableImageView {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;

    bool operator==(WritableImageView const&) const = default;
};

} // namespace Flash
