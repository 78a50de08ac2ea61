#pragma once
#include "app/RunOptions.h"

class Scene;

// Seeds randomness, opens saved data and loads the game scene. Prints a load error and returns false.
bool LoadGameScene(Scene& scene, const RunOptions& options);
