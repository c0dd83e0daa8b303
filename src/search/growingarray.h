// A growing array of plain values in one block, grown without copying: on
// Linux a large block is mapped memory moved with mremap, which moves page
// tables rather than bytes, so an array grown to hundreds of megabytes never
// needs its old and its new size in memory at once, as std::vector's growth
// does (and as realloc's does once the allocator has raised its threshold
// for mapping blocks, after a large block was freed). Pages reserved but not
// yet written take no memory. Elsewhere the block is grown with realloc.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace search {

template <typename T> class GrowingArray
{
    static_assert(std::is_trivially_copyable_v<T>, "moved and copied as bytes");

public:
    GrowingArray() = default;
    ~GrowingArray() { release(); }
    GrowingArray(const GrowingArray &other) { append(other.begin(), other.end()); }
    GrowingArray &operator=(const GrowingArray &other)
    {
        if (this != &other) {
            m_size = 0;
            append(other.begin(), other.end());
        }
        return *this;
    }
    GrowingArray(GrowingArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)), m_mapped(std::exchange(other.m_mapped, false))
    {
    }
    GrowingArray &operator=(GrowingArray &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_mapped, other.m_mapped);
        return *this;
    }

    T *data() { return m_data; }
    const T *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T *begin() { return m_data; }
    T *end() { return m_data + m_size; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }
    T &operator[](std::size_t i) { return m_data[i]; }
    const T &operator[](std::size_t i) const { return m_data[i]; }
    const T &back() const { return m_data[m_size - 1]; }

    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T *from, const T *to)
    {
        const auto count = std::size_t(to - from);
        if (count == 0)
            return;
        if (m_size + count > m_capacity)
            grow(m_size + count);
        std::memcpy(static_cast<void *>(m_data + m_size), from, count * sizeof(T));
        m_size += count;
    }
    // Room for `count` more values, written through the pointer returned,
    // then kept with commit(count or fewer).
    T *extend(std::size_t count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        return m_data + m_size;
    }
    void commit(std::size_t count) { m_size += count; }
    // Empties the array and gives its block back.
    void clear()
    {
        release();
        m_size = 0;
    }
    // Gives back the room beyond the size.
    void shrink_to_fit() { resizeBlock(m_size); }

private:
#ifdef __linux__
    // Blocks of at least this many bytes are mapped.
    static constexpr std::size_t kMappedBytes = std::size_t(1) << 16;
#endif

    // Room for at least `needed` values, half as much again as now.
    void grow(std::size_t needed)
    {
        resizeBlock(std::max(needed, m_capacity + m_capacity / 2 + 64));
    }
    void resizeBlock(std::size_t capacity)
    {
        if (capacity == m_capacity)
            return;
        if (capacity == 0) {
            release();
            return;
        }
#ifdef __linux__
        const std::size_t bytes = capacity * sizeof(T);
        if (bytes >= kMappedBytes) {
            const auto page = std::size_t(sysconf(_SC_PAGESIZE));
            const std::size_t mapped = (bytes + page - 1) / page * page;
            void *block = m_mapped ? mremap(m_data, m_capacity * sizeof(T), mapped, MREMAP_MAYMOVE)
                                   : mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            if (!m_mapped) {
                if (m_size)
                    std::memcpy(block, static_cast<const void *>(m_data), m_size * sizeof(T));
                std::free(m_data);
            }
            m_data = static_cast<T *>(block);
            m_capacity = mapped / sizeof(T);
            m_mapped = true;
            return;
        }
        if (m_mapped) {
            void *block = std::malloc(bytes);
            if (!block)
                throw std::bad_alloc();
            std::memcpy(block, static_cast<const void *>(m_data), std::min(m_size, capacity) * sizeof(T));
            munmap(m_data, m_capacity * sizeof(T));
            m_data = static_cast<T *>(block);
            m_capacity = capacity;
            m_mapped = false;
            return;
        }
#endif
        void *block = std::realloc(static_cast<void *>(m_data), capacity * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        m_data = static_cast<T *>(block);
        m_capacity = capacity;
    }
    void release()
    {
#ifdef __linux__
        if (m_mapped)
            munmap(m_data, m_capacity * sizeof(T));
        else
#endif
            std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        m_mapped = false;
    }

    T *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    bool m_mapped = false; // the block is mapped memory (Linux)
};

} // namespace search
