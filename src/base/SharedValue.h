#pragma once

#include <atomic>

// A value that another thread reads or writes (the power watcher, the
// player's event sink), kept in an ordinary record: it loads and stores
// atomically, and copies as its current value, so the record it sits in can
// still be put back to its start values as a whole.
namespace kiv {

template <class T> class SharedValue {
public:
    SharedValue(T initial = T())
        : value(initial)
    {
    }
    SharedValue(const SharedValue& other)
        : value(other.load())
    {
    }
    SharedValue& operator=(const SharedValue& other)
    {
        store(other.load());
        return *this;
    }
    SharedValue& operator=(T next)
    {
        store(next);
        return *this;
    }
    operator T() const { return load(); }
    T load(std::memory_order order = std::memory_order_seq_cst) const { return value.load(order); }
    void store(T next, std::memory_order order = std::memory_order_seq_cst) { value.store(next, order); }

private:
    std::atomic<T> value;
};

} // namespace kiv
