#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kiv::bench {

// A buffer allocated once, on a cache line: where a vector lands decides
// how fast a copy runs (and made memcpy's own time bimodal), so both sides
// of a ratio work on buffers that stay where they are.
template <typename T> class AlignedBuffer {
public:
    explicit AlignedBuffer(size_t count, T fill = T())
        : count_(count)
        , data_(static_cast<T*>(std::aligned_alloc(64, (count * sizeof(T) + 63) / 64 * 64)), std::free)
    {
        for (size_t i = 0; i < count; ++i)
            data_.get()[i] = fill;
    }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    size_t size() const { return count_; }
    T& operator[](size_t i) { return data_.get()[i]; }

private:
    size_t count_;
    std::unique_ptr<T, void (*)(void*)> data_;
};

} // namespace kiv::bench
