/*
 * Builds, changes and compares lists whose storage is a reference-counted pool of characters and
 * offsets. The changes made here go through Own(), which gives the list an unshared pool and a
 * fresh generation before anything is written, so other holders keep what they had. The
 * constructors add up the lengths first, so that push_back fills room already reserved.
 */
#include "base/SharedPathList.h"

#include <atomic>
#include <cassert>

namespace kiv {

namespace {

uint64_t NextGeneration()
{
    // Never 0, which is the untouched empty list's.
    static std::atomic<uint64_t> last { 0 };
    // Relaxed order is enough, since the number only has to be unique and orders no other data.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

SharedPathList::SharedPathList(std::initializer_list<WideView> paths)
{
    size_t units = 0;
    for (WideView path : paths)
        units += path.size();
    reserve(paths.size(), units);
    for (WideView path : paths)
        push_back(path);
}

SharedPathList::SharedPathList(const std::vector<WideString>& paths)
{
    size_t units = 0;
    for (const WideString& path : paths)
        units += path.size();
    reserve(paths.size(), units);
    for (const WideString& path : paths)
        push_back(path);
}

SharedPathList::Pool& SharedPathList::Own()
{
    if (!pool)
        pool = std::make_shared<Pool>();
    else if (pool.use_count() > 1)
        pool = std::make_shared<Pool>(*pool);
    pool->generation = NextGeneration();
    return *pool;
}

void SharedPathList::reserve(size_t paths, size_t units)
{
    Pool& own = Own();
    own.units.reserve(units);
    // One more than the paths, for the leading 0: "ab" and "cde" give 0, 2, 5.
    own.starts.reserve(paths + 1);
}

void SharedPathList::push_back(WideView path)
{
    Pool& own = Own();
    // Offsets are 32 bits: four thousand million characters of paths
    // would take far more memory than any library's list.
    assert(own.units.size() + path.size() <= UINT32_MAX);
    own.units.insert(own.units.end(), path.begin(), path.end());
    own.starts.push_back(uint32_t(own.units.size()));
}

void SharedPathList::resize(size_t count)
{
    // An unchanged count keeps the pool and its generation.
    if (count == size())
        return;
    Pool& own = Own();
    if (count < own.starts.size() - 1) {
        own.starts.resize(count + 1);
        own.units.resize(own.starts.back());
    } else {
        // Repeating the last offset makes the added paths empty: 0, 2, 5 resized to 4 paths
        // becomes 0, 2, 5, 5, 5.
        own.starts.resize(count + 1, own.starts.back());
    }
}

bool operator==(const SharedPathList& a, const SharedPathList& b)
{
    // Covers copies that still share a pool, and two lists without one, without reading any text.
    if (a.pool == b.pool)
        return true;
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

bool operator==(const SharedPathList& a, const std::vector<WideString>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace kiv
