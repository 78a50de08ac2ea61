#pragma once

// The page makes the game's sounds with the same recipes as `wobble-road bake-sounds` instead of
// downloading assets/sounds/, which would be most of its transfer. Call before the scene loads.
void SynthesiseWebSounds();
