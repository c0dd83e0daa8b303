// Bytes kept for views into them: what is added never moves, so a view
// taken of it stays valid as long as the arena lives.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <deque>

namespace exchange {

class ByteArena
{
public:
    // A copy of bytes, valid while the arena lives.
    QByteArrayView keep(QByteArrayView bytes);
    // Room for size bytes at the end of the arena, to be filled and then
    // given back in part (or whole) with shrinkLast.
    char *reserve(qsizetype size);
    // Gives back the end of the room reserved last, keeping `kept` bytes.
    void shrinkLast(qsizetype kept);
    // Takes bytes made elsewhere into the arena; views into them stay valid.
    void adopt(QByteArray bytes);
    // Takes the bytes of another arena; views into them stay valid.
    void adopt(ByteArena &&other);

private:
    static constexpr qsizetype kBlockBytes = 1 << 20;
    std::deque<QByteArray> m_blocks; // each filled up to its capacity at most
    qsizetype m_lastReserved = 0;
};

} // namespace exchange
