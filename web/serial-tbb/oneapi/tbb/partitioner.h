#pragma once
// Serial stand-in (see blocked_range.h): partitioners only tag the call.
namespace tbb {
class simple_partitioner {};
class auto_partitioner {};
class static_partitioner {};
} // namespace tbb
