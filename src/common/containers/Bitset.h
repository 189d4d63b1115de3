#pragma once

#include <array>
#include <cstddef>

namespace Common {

// A fixed set of N bits kept as plain bytes: bit k lives in byte k / 8 at bit
// position k % 8. A new set has every bit clear. Positions at or past N are
// ignored by set and reset and read as clear.
template <std::size_t N>
class bitset {
public:
    static constexpr std::size_t ByteCount = (N + 7) / 8;

    static constexpr std::size_t size() { return N; }

    void set(std::size_t k, bool value = true)
    {
        if (k >= N)
            return;
        unsigned char const mask = static_cast<unsigned char>(1u << (k % 8));
        if (value)
            m_bytes[k / 8] = static_cast<unsigned char>(m_bytes[k / 8] | mask);
        else
            m_bytes[k / 8] = static_cast<unsigned char>(m_bytes[k / 8] & ~mask);
    }
    void reset(std::size_t k) { set(k, false); }
    // Clears every bit.
    void reset() { m_bytes.fill(0); }

    bool test(std::size_t k) const { return k < N && ((m_bytes[k / 8] >> (k % 8)) & 1u) != 0; }
    bool operator[](std::size_t k) const { return test(k); }

    // Number of set bits.
    std::size_t count() const
    {
        std::size_t n = 0;
        for (std::size_t k = 0; k < N; ++k)
            n += test(k) ? 1 : 0;
        return n;
    }

    // The ByteCount bytes holding the bits.
    unsigned char* data() { return m_bytes.data(); }
    unsigned char const* data() const { return m_bytes.data(); }

    bool operator==(bitset const&) const = default;

private:
    std::array<unsigned char, ByteCount> m_bytes{};
};

} // namespace Common
