#pragma once
#include <string>
#include <vector>

// `wobble-road bake`: builds each level source (assets/levels/src/NAME.json), joins its road, scatters its
// decorations and writes the result as the level template assets/levels/NAME.json. With `arrowsReport`
// (a level check's report) it first places the sources' arrows from the measured tap windows and bakes
// the sources it changed. Returns the exit status.
int RunBake(const std::vector<std::string>& sources, const std::string& arrowsReport = "");
