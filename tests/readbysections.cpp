// Linked into a second build of some test programs: there, every data file
// is read as a large library is (by sections through a buffer of a few
// bytes, a whole document kept only while someone holds it), so the same
// tests check that this way reads and writes what the whole-file way does.
#include "store/profilefile.h"

namespace {

struct ReadBySections {
    ReadBySections() { store::setProfileCacheLimits({0, 7}); }
};

// Set before main runs: the store's cache and its lock are constant
// initialised, so they are there already.
const ReadBySections g_readBySections;

} // namespace
