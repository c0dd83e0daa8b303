// A growing array of plain values in one block of the C heap, grown with
// realloc: the allocator moves a large block by remapping its pages rather
// than copying them, so an array grown to hundreds of megabytes never needs
// its old and its new size in memory at once, as std::vector's growth does.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace search {

template <typename T> class GrowingArray
{
    static_assert(std::is_trivially_copyable_v<T>, "moved and copied as bytes");

public:
    GrowingArray() = default;
    ~GrowingArray() { std::free(m_data); }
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
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    GrowingArray &operator=(GrowingArray &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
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
    // Gives back the room beyond the size.
    void shrink_to_fit() { resizeBlock(m_size); }

private:
    // Room for at least `needed` values, half as much again as now.
    void grow(std::size_t needed) { resizeBlock(std::max(needed, m_capacity + m_capacity / 2 + 64)); }
    void resizeBlock(std::size_t capacity)
    {
        if (capacity == m_capacity)
            return;
        if (capacity == 0) {
            std::free(m_data);
            m_data = nullptr;
            m_capacity = 0;
            return;
        }
        void *block = std::realloc(static_cast<void *>(m_data), capacity * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        m_data = static_cast<T *>(block);
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace search
