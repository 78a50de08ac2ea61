#pragma once
// Serial stand-in (see blocked_range.h): the body runs once over the whole range.
#include "oneapi/tbb/blocked_range.h"
#include "oneapi/tbb/partitioner.h"

namespace tbb {
template <typename Range, typename Body> void parallel_for(const Range& range, const Body& body) {
    if (!range.empty()) body(range);
}
template <typename Range, typename Body, typename Partitioner>
void parallel_for(const Range& range, const Body& body, const Partitioner&) {
    if (!range.empty()) body(range);
}
} // namespace tbb
