#pragma once
// A serial stand-in for oneTBB's loops on the page, which runs without threads: the same calls, one
// range covering everything, run on the calling thread.
#include <cstddef>

namespace tbb {
template <typename Value> class blocked_range {
public:
    blocked_range(Value begin, Value end, std::size_t grainsize = 1)
        : _begin(begin), _end(end), _grainsize(grainsize) {}
    Value begin() const { return _begin; }
    Value end() const { return _end; }
    std::size_t size() const { return static_cast<std::size_t>(_end - _begin); }
    bool empty() const { return !(_begin < _end); }
    std::size_t grainsize() const { return _grainsize; }

private:
    Value _begin, _end;
    std::size_t _grainsize;
};
} // namespace tbb
