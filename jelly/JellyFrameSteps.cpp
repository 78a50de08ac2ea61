#include "jelly/JellyFrameSteps.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "jelly/Jelly.h"

namespace {
// Jellies per scheduler task: one body's step is a few microseconds, enough to pay for a task.
constexpr size_t JelliesPerTask = 4;
} // namespace

size_t JellyFrameSteps::Queue(Jelly& jelly) {
    _queued.push_back(&jelly);
    return _queued.size() - 1;
}

void JellyFrameSteps::Cancel(size_t slot) {
    if (slot < _queued.size()) _queued[slot] = nullptr;
}

void JellyFrameSteps::RunAll() {
    if (_queued.empty()) return;
    tbb::parallel_for(tbb::blocked_range<size_t>(0, _queued.size(), JelliesPerTask),
                      [this](const tbb::blocked_range<size_t>& range) {
                          for (size_t i = range.begin(); i != range.end(); ++i)
                              if (Jelly* jelly = _queued[i]) jelly->RunQueuedStep();
                      });
    _queued.clear();
}
