#include "exchange/bytearena.h"

#include <cstring>
#include <iterator>

namespace exchange {

char *ByteArena::reserve(qsizetype size)
{
    // A block never grows beyond the room it was made with, so its bytes
    // stay where they are.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < size) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(qMax(size, kBlockBytes));
    }
    QByteArray &block = m_blocks.back();
    const qsizetype at = block.size();
    block.resize(at + size);
    m_lastReserved = size;
    return block.data() + at;
}

void ByteArena::shrinkLast(qsizetype kept)
{
    QByteArray &block = m_blocks.back();
    block.truncate(block.size() - (m_lastReserved - kept));
    m_lastReserved = kept;
}

void ByteArena::adopt(QByteArray bytes)
{
    // In front of the block being filled, so that block goes on filling.
    m_blocks.insert(m_blocks.empty() ? m_blocks.end() : std::prev(m_blocks.end()), std::move(bytes));
}

void ByteArena::adopt(ByteArena &&other)
{
    for (QByteArray &block : other.m_blocks)
        adopt(std::move(block));
    other.m_blocks.clear();
}

QByteArrayView ByteArena::keep(QByteArrayView bytes)
{
    char *at = reserve(bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(at, bytes.data(), size_t(bytes.size()));
    return QByteArrayView(at, bytes.size());
}

} // namespace exchange
