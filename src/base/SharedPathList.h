#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

// A list of paths that several owners hold at once. What a scan found, the
// rows the track list shows and the tracks playback moves through are
// usually one list: copying a SharedPathList copies a pointer, and a tap
// that makes the shown scan the play list costs the same at 50,000 tracks
// as at 50.
//
// The paths of a shared list never change. A change (clear, push_back,
// resize, an assignment) makes a list of its own first where the paths are
// shared, as a copy-on-write string does, so no other holder ever sees it.
// Every list that comes into being gets a new generation, and so does every
// change: two holders with the same generation hold the same paths, which
// tells in constant time whether the play list is the scan shown.
//
// The paths are kept in one pool of UTF-16 units with an offset each,
// about 2 bytes a character and 4 a path instead of a string object and a
// heap block per path. Reading gives views into the pool, valid while this
// list holds it and is not changed: a caller that keeps a path past that
// copies it. A copy handed to another thread may be read there while the
// owner replaces or changes its own; changes are the owner's thread's.
namespace kiv {

class SharedPathList {
public:
    using value_type = WideView;
    using size_type = size_t;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = WideView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = WideView;

        const_iterator() = default;
        const_iterator(const SharedPathList* list, size_t index)
            : list(list)
            , index(index)
        {
        }
        WideView operator*() const { return (*list)[index]; }
        WideView operator[](difference_type n) const { return (*list)[size_t(difference_type(index) + n)]; }
        const_iterator& operator++()
        {
            ++index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++index;
            return was;
        }
        const_iterator& operator--()
        {
            --index;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator was = *this;
            --index;
            return was;
        }
        const_iterator& operator+=(difference_type n)
        {
            index = size_t(difference_type(index) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return difference_type(a.index) - difference_type(b.index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index == b.index; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index <=> b.index; }

    private:
        const SharedPathList* list = nullptr;
        size_t index = 0;
    };
    using iterator = const_iterator;

    // The empty list, generation 0.
    SharedPathList() = default;
    SharedPathList(std::initializer_list<WideView> paths);
    SharedPathList(const std::vector<WideString>& paths);

    size_t size() const { return pool ? pool->starts.size() - 1 : 0; }
    bool empty() const { return size() == 0; }
    WideView operator[](size_t index) const
    {
        const uint32_t start = pool->starts[index];
        return WideView(pool->units.data() + start, pool->starts[index + 1] - start);
    }
    WideView front() const { return (*this)[0]; }
    WideView back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

    // Which list this is: equal only for holders of the same paths (0 for
    // the empty list nobody has changed).
    uint64_t Generation() const { return pool ? pool->generation : 0; }

    // Room for a list that will hold this many paths of this many UTF-16
    // units in all, so that a scan's list is built without slack.
    void reserve(size_t paths, size_t units);
    void clear() { pool.reset(); }
    void push_back(WideView path);
    // Shorter lists drop their last paths; longer ones end in empty paths.
    void resize(size_t count);

    friend bool operator==(const SharedPathList& a, const SharedPathList& b);
    friend bool operator==(const SharedPathList& a, const std::vector<WideString>& b);

private:
    struct Pool {
        uint64_t generation = 0;
        std::vector<char16_t> units;
        std::vector<uint32_t> starts { 0 }; // where each path starts, then where the last ends
    };
    // The pool, made this list's own (copied if shared) and given a new
    // generation, ready for a change.
    Pool& Own();

    std::shared_ptr<Pool> pool;
};

} // namespace kiv
