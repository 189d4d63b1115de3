#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "common/text/SafeString.h"

namespace Common {

// Owner of one raw data buffer (a controller structure or a byte array) that
// is copied deeply whenever the owner is copied. The byte size is what every
// copy transfers; the storage behind the pointer always holds at least the
// byte size and at least elementCount() whole T, zero-filled beyond the
// copied bytes, so neither a copy nor a read of the structure can run past
// the buffer.
template <class T>
class copy_ptr {
    static_assert(std::is_trivially_copyable_v<T>, "copy_ptr holds plain data copied byte by byte");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "copy_ptr storage is byte-array aligned");

public:
    // One zero-filled T (element count 1, not an array, byte size sizeof(T)).
    copy_ptr() : m_count(1), m_array(false), m_byteSize(sizeof(T)) { m_data = allocate(nullptr); }

    // A zero-filled byte array of byteSize bytes (element count 1, array).
    explicit copy_ptr(std::uint64_t byteSize) : m_count(1), m_array(true), m_byteSize(byteSize)
    {
        m_data = allocate(nullptr);
    }

    // Takes ownership of buffer, which the caller allocated with
    // `new unsigned char[byteSize]` (element count 1, array). A null buffer
    // is replaced by a zero-filled one of that size.
    copy_ptr(T* buffer, std::uint64_t byteSize) : m_data(buffer), m_count(1), m_array(true), m_byteSize(byteSize)
    {
        if (m_data == nullptr)
            m_data = allocate(nullptr);
    }

    // A new buffer holding a copy of byteSize bytes from source (an array).
    static copy_ptr copyOf(void const* source, std::uint64_t byteSize)
    {
        copy_ptr result(byteSize);
        result.Copy(source);
        return result;
    }

    copy_ptr(copy_ptr const& other)
        : m_data(nullptr), m_count(other.m_count), m_array(other.m_array), m_byteSize(other.m_byteSize)
    {
        m_data = allocate(other.m_data);
    }

    copy_ptr& operator=(copy_ptr const& other)
    {
        if (this == &other)
            return *this;
        T* fresh = allocateFor(other.m_count, other.m_byteSize, other.m_data);
        Release();
        m_data = fresh;
        m_count = other.m_count;
        m_array = other.m_array;
        m_byteSize = other.m_byteSize;
        return *this;
    }

    ~copy_ptr() { Release(); }

    // Replaces the buffer by a new one holding byteSize() bytes copied from
    // source (a null source gives a zeroed buffer). The source may lie in the
    // current buffer.
    template <class Source>
    void Copy(Source const* source)
    {
        T* fresh = allocate(source);
        Release();
        m_data = fresh;
    }

    // Frees the buffer; the pointer is null afterwards.
    void Release()
    {
        delete[] reinterpret_cast<unsigned char*>(m_data);
        m_data = nullptr;
    }

    T* get() const { return m_data; }
    T* operator->() const { return m_data; }
    T& operator*() const { return *m_data; }

    // Bytes that a copy transfers.
    std::uint64_t byteSize() const { return m_byteSize; }
    std::uint64_t elementCount() const { return m_count; }
    // True when the buffer is a byte array rather than one structure.
    bool isArray() const { return m_array; }

private:
    T* allocate(void const* source) const { return allocateFor(m_count, m_byteSize, source); }

    static T* allocateFor(std::uint64_t count, std::uint64_t byteSize, void const* source)
    {
        std::uint64_t const whole = std::max<std::uint64_t>(count, 1) * sizeof(T);
        std::uint64_t const capacity = std::max(byteSize, whole);
        auto* storage = new unsigned char[capacity]();
        if (source != nullptr && byteSize != 0)
            _ZU_memcpy(storage, capacity, source, byteSize, __FILE__, __LINE__);
        return reinterpret_cast<T*>(storage);
    }

    T* m_data = nullptr;
    std::uint64_t m_count = 1;
    bool m_array = false;
    std::uint64_t m_byteSize = 0;
};

} // namespace Common
