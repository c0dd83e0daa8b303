// The duplicate keys of the replies of one category: the stored bytes that
// make two replies the same, each with its hash, in a table that is filled
// once and never shrinks.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <deque>
#include <vector>

namespace exchange {

class ReplyKeys
{
public:
    explicit ReplyKeys(qsizetype expected);
    // Whether the key is there.
    bool contains(QByteArrayView key, size_t hash) const;
    // Adds a key that is not there yet (contains() is false); the bytes it
    // refers to must live as long as the keys.
    void insert(QByteArrayView key, size_t hash);
    // Adds a key; false when it was there already.
    bool insertNew(QByteArrayView key, size_t hash);
    // Keeps bytes made for a key; the key refers to them.
    QByteArrayView keep(QByteArray bytes);

private:
    struct Slot {
        size_t hash = 0;
        const char *data = nullptr; // null: an empty slot
        qsizetype size = 0;
    };
    // The slot of key, or the empty one where it would go.
    size_t find(QByteArrayView key, size_t hash) const;
    void grow();

    std::vector<Slot> m_slots; // a power of two of them, at most half full
    qsizetype m_count = 0;
    std::deque<QByteArray> m_made; // never moves its elements
};

} // namespace exchange
