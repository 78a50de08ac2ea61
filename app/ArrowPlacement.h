#pragma once
#include <string>
#include <vector>

// `wobble-road bake --arrows REPORT`: moves each marker's arrow in the level sources to the middle of the
// tap window a level check measured (`--check-levels --report REPORT`), and stores the window's reach
// before and after it for the timing word. A source's markers are taken in the order they are listed,
// which must be their order along the road. Windows the scan left open on a side keep their arrows. Adds the
// sources it changed to `changed`; false with a message when the report or a source does not fit.
bool PlaceArrows(const std::string& reportFile, std::vector<std::string>& changed);
