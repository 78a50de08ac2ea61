/*
 * Starts or stops a list of particle systems together, skipping empty slots; the list has three
 * slots until the registered field fills it differently.
 */
#include "ui/WinAnimPlayer.h"

WR_REGISTER_COMPONENT(WinAnimPlayer) {
    type.Field("_threeSources", &WinAnimPlayer::_threeSources);
    type.Button("Play", &WinAnimPlayer::Play);
    type.Button("Stop", &WinAnimPlayer::Stop);
}

void WinAnimPlayer::Play() {
    for (const Ref<ParticleSystem>& source : _threeSources)
        if (source) source->Play(true);
}

void WinAnimPlayer::Stop() {
    for (const Ref<ParticleSystem>& source : _threeSources)
        if (source) source->Stop(true);
}
