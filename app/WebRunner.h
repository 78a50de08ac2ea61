#pragma once

// The page makes the game's sounds with the same recipes as `wobble-road bake-sounds` instead of
// downloading assets/sounds/, which would be most of its transfer. Call before the scene loads.
void SynthesiseWebSounds();

struct RunOptions;
// A headless run in the page: slices of fixed frames between which the browser runs (the tab stays
// alive and shows the run's progress); ends by telling the page, as a windowed page run does.
int RunWebHeadless(const RunOptions& options);
