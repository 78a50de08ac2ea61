#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/data/Prefab.h"

namespace Assets {
// Checks a template made in memory (a generated level; not cached) as a loaded one is checked; `name`
// stands for its file in errors. Throws LoadError.
Prefab MakePrefab(Scene& scene, const std::string& name, const nlohmann::json& root);
} // namespace Assets
