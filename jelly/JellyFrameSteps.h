#pragma once
#include <cstddef>
#include <vector>

#include "platform/scene/SceneService.h"

class Jelly;

// The frame's single-mode jelly steps, run together on the scheduler's workers once every component
// has had its frame. A jelly's per-frame update takes its inputs (matrices, renderer box) at its own
// moment and queues the step here; anything that touches the jelly's vertices before the queue runs
// (a stress) runs that jelly's step first, so every jelly sees its steps and stresses in the same order
// as if it had stepped at its own moment. Each step touches only its own jelly, so the results do not
// depend on how many threads run them.
class JellyFrameSteps : public SceneService {
public:
    using SceneService::SceneService;

    // Returns the slot the jelly's step takes, for Cancel.
    size_t Queue(Jelly& jelly);
    void Cancel(size_t slot);
    // Runs every queued step and empties the queue.
    void RunAll();

    void OnTweens() override { RunAll(); }
    void OnRender() override { RunAll(); }

private:
    std::vector<Jelly*> _queued;
};
