/*
 * Gathers written bytes in fixed-size blocks and joins them on demand. The content is m_data
 * followed by the blocks in order, with m_fill counting the bytes used in the last one. Accept()
 * extends the blocks, Collect() moves them behind m_data, and size() and getSubStr() work across
 * both parts without joining them.
 */
#include "common/streams/OutputStreamToBuffer.h"

#include <algorithm>
#include <cstring>

namespace Common {

OutputStreamToBuffer::~OutputStreamToBuffer()
{
    Clear();
}

void OutputStreamToBuffer::Accept(char const* data, unsigned long const& length)
{
    if (m_blocks.empty()) {
        m_blocks.push_back(std::make_unique<char[]>(BlockSize));
        m_fill = 0;
    }
    if (data == nullptr) {
        return;
    }
    unsigned long left = length;
    while (left > 0) {
        // With 8000 bytes used, a write of 500 puts 192 here, opens a new block and puts the other
        // 308 there. As m_fill stays below BlockSize, each round copies at least one byte.
        unsigned long const n = std::min(BlockSize - m_fill, left);
        std::memcpy(m_blocks.back().get() + m_fill, data, n);
        data += n;
        left -= n;
        m_fill += n;
        if (m_fill == BlockSize) {
            // The last block is never left full.
            m_blocks.push_back(std::make_unique<char[]>(BlockSize));
            m_fill = 0;
        }
    }
}

void OutputStreamToBuffer::Collect()
{
    if (m_blocks.empty()) {
        return;
    }
    m_data.reserve(size());
    // Every block but the last is full, since Accept() opens a new one only when the current one
    // fills up.
    for (std::size_t i = 0; i + 1 < m_blocks.size(); ++i) {
        m_data.append(m_blocks[i].get(), BlockSize);
    }
    m_data.append(m_blocks.back().get(), m_fill);
    m_blocks.clear();
    m_fill = 0;
}

std::string const& OutputStreamToBuffer::buffer()
{
    Collect();
    return m_data;
}

char const* OutputStreamToBuffer::c_str()
{
    Collect();
    // The pointer holds only until m_data next changes, through a later collection or Clear().
    return m_data.c_str();
}

unsigned long OutputStreamToBuffer::size() const
{
    // Three blocks with m_fill at 100 give 2 * 8192 + 100 = 16484 pending bytes.
    unsigned long const full = m_blocks.size() > 1 ? (m_blocks.size() - 1) * BlockSize : 0;
    return m_data.size() + full + m_fill;
}

void OutputStreamToBuffer::Clear()
{
    m_blocks.clear();
    m_fill = 0;
    m_data.clear();
}

unsigned long OutputStreamToBuffer::getSubStr(unsigned long offset, char* out,
                                              unsigned long length) const
{
    if (out == nullptr) {
        return 0;
    }
    std::memset(out, ' ', length);
    unsigned long const total = size();
    if (offset >= total) {
        return 0;
    }
    unsigned long const count = std::min(length, total - offset);
    unsigned long copied = 0;

    // The collected text comes first, then the blocks in order.
    if (offset < m_data.size()) {
        unsigned long const n = std::min<unsigned long>(count, m_data.size() - offset);
        std::memcpy(out, m_data.data() + offset, n);
        copied = n;
        // Whatever is still wanted continues at the first block's first byte.
        offset = 0;
    } else {
        offset -= m_data.size();
    }
    // With 100 collected bytes, offset 8392 becomes 8292 here: block 1, byte 100.
    std::size_t block = offset / BlockSize;
    unsigned long within = offset % BlockSize;
    while (copied < count && block < m_blocks.size()) {
        unsigned long const used = block + 1 == m_blocks.size() ? m_fill : BlockSize;
        unsigned long const n = std::min(count - copied, used - within);
        std::memcpy(out + copied, m_blocks[block].get() + within, n);
        copied += n;
        within = 0;
        ++block;
    }
    return copied;
}

} // namespace Common
