/*
 * Keeps a set of byte keys in an open-addressing table that compares stored hashes before bytes.
 * Lookups and inserts all go through find(), which relies on the table having empty slots;
 * insert() grows it in time to keep that so.
 */
#include "exchange/replykeys.h"

#include <cstring>

namespace exchange {
namespace {

// An empty key still needs an address other than null.
const char kEmptyKey = 0;

} // namespace

ReplyKeys::ReplyKeys(qsizetype expected)
{
    size_t size = 16;
    // For 20 expected keys the size goes 16, 32, 64, so filling it causes no grow().
    while (size < size_t(expected) * 2)
        size *= 2;
    m_slots.resize(size);
}

size_t ReplyKeys::find(QByteArrayView key, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    // Ends because at least half the slots are empty.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (!slot.data)
            return i;
        if (slot.hash == hash && slot.size == key.size() &&
            (key.isEmpty() || std::memcmp(slot.data, key.data(), size_t(key.size())) == 0))
            return i;
    }
}

bool ReplyKeys::contains(QByteArrayView key, size_t hash) const
{
    return m_slots[find(key, hash)].data != nullptr;
}

void ReplyKeys::insert(QByteArrayView key, size_t hash)
{
    // With 16 slots the ninth key doubles the table first, since 18 > 16.
    if (size_t(m_count + 1) * 2 > m_slots.size())
        grow();
    Slot &slot = m_slots[find(key, hash)];
    slot = {hash, key.isEmpty() ? &kEmptyKey : key.data(), key.size()};
    ++m_count;
}

bool ReplyKeys::insertNew(QByteArrayView key, size_t hash)
{
    if (contains(key, hash))
        return false;
    insert(key, hash);
    return true;
}

void ReplyKeys::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    // Stored keys differ, so the first empty slot will do without comparing.
    for (const Slot &slot : old) {
        if (!slot.data)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].data)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

QByteArrayView ReplyKeys::keep(QByteArray bytes)
{
    m_made.push_back(std::move(bytes));
    return m_made.back();
}

} // namespace exchange
