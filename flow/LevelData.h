#pragma once
#include <vector>

#include "platform/data/Prefab.h"

// One catalogue entry: the level template to build.
struct LevelData {
    Prefab levelTemplate;
};

// The level catalogue, in play order.
struct ReorderableLevelData {
    std::vector<LevelData> items;
    int Count() const { return static_cast<int>(items.size()); }
    const LevelData& operator[](int i) const { return items[static_cast<size_t>(i)]; }
};
