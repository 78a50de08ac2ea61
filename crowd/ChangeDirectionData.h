#pragma once

// The turn one direction-change marker prescribes.
struct ChangeDirectionData {
    float angle = 90.0f; // degrees
    bool isLeft = false;
};
