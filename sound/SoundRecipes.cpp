#include "sound/SoundRecipes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr double Tau = 6.283185307179586;

// A tone builder: every voice is added into one buffer at a start time.
class Track {
public:
    Track(int rate, double seconds) : _rate(rate), _s(static_cast<size_t>(seconds * rate), 0.0f) {}

    // A tone whose frequency glides from f0 to f1 (exponentially), with harmonics of the given weights,
    // a linear attack and an exponential decay to silence at its end.
    void Tone(double start, double length, double f0, double f1, double gain, double attack, double decay,
              std::vector<double> harmonics = {1.0}) {
        const size_t first = static_cast<size_t>(start * _rate);
        const size_t n = static_cast<size_t>(length * _rate);
        double phase = 0.0;
        for (size_t i = 0; i < n && first + i < _s.size(); ++i) {
            const double t = static_cast<double>(i) / _rate;
            const double f = f0 * std::pow(f1 / f0, t / length);
            phase += Tau * f / _rate;
            double v = 0.0;
            for (size_t h = 0; h < harmonics.size(); ++h)
                v += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
            _s[first + i] += static_cast<float>(v * gain * Envelope(t, length, attack, decay));
        }
    }

    // Filtered noise with the same envelope: a soft thud or breath.
    void Noise(double start, double length, double gain, double attack, double decay, double smoothing) {
        const size_t first = static_cast<size_t>(start * _rate);
        const size_t n = static_cast<size_t>(length * _rate);
        double low = 0.0;
        for (size_t i = 0; i < n && first + i < _s.size(); ++i) {
            _seed = _seed * 6364136223846793005ull + 1442695040888963407ull;
            const double white =
                static_cast<double>(_seed >> 40) / static_cast<double>(1ull << 24) * 2.0 - 1.0;
            low += (white - low) * smoothing;
            const double t = static_cast<double>(i) / _rate;
            _s[first + i] += static_cast<float>(low * gain * Envelope(t, length, attack, decay));
        }
    }

    // Scales the whole track so that its peak is `peak`.
    std::vector<float> Normalised(float peak) {
        float top = 0.0f;
        for (float v : _s)
            top = std::max(top, std::fabs(v));
        if (top > 0.0f)
            for (float& v : _s)
                v *= peak / top;
        return std::move(_s);
    }

    // Folds everything past `loopSeconds` back onto the start, so the loop's end flows into its start.
    void FoldLoop(double loopSeconds) {
        const size_t n = static_cast<size_t>(loopSeconds * _rate);
        for (size_t i = n; i < _s.size(); ++i)
            _s[i - n] += _s[i];
        _s.resize(n);
    }

private:
    // Rises over `attack` s, falls exponentially with time constant `decay` s and fades to exactly 0 over
    // the last 5 ms, so no tone starts or ends with a step.
    static double Envelope(double t, double length, double attack, double decay) {
        const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
        const double fall = std::exp(-std::max(0.0, t - attack) / decay);
        const double tail = std::clamp((length - t) / 0.005, 0.0, 1.0);
        return rise * fall * tail;
    }

    int _rate;
    std::vector<float> _s;
    uint64_t _seed = 0x9e3779b97f4a7c15ull;
};

double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// One music loop: four bars of chords over a root, a bass on the beats and an arpeggio in eighths.
struct Tune {
    double bpm;
    int roots[4];     // bass notes, semitones from A4
    int chords[4][3]; // chord notes, semitones from A4
    int pick[8];      // which chord note each eighth plays
    double bassGain;
};

// Every note ends (its envelope at zero) by the loop's end, so the loop starts and ends in silence: the
// first sample is zero and the seam joins zero to zero, with no tail to fold over.
std::vector<float> Music(int rate, const Tune& tune) {
    const double beat = 60.0 / tune.bpm, bar = 4 * beat, loop = 4 * bar;
    Track t(rate, loop);
    const auto note = [&](double start, double length, double f, double gain, double attack, double decay,
                          std::vector<double> harmonics) {
        t.Tone(start, std::min(length, loop - start), f, f, gain, attack, decay, std::move(harmonics));
    };
    for (int b = 0; b < 4; ++b) {
        for (int k = 0; k < 4; ++k)
            note(b * bar + k * beat, beat * 0.95, Note(tune.roots[b]), k == 0 ? tune.bassGain : 0.35, 0.01,
                 0.25, {1.0, 0.3});
        for (int e = 0; e < 8; ++e) {
            const double f = Note(tune.chords[b][tune.pick[e]] + (e >= 4 && e % 2 == 0 ? 12 : 0));
            note(b * bar + e * beat / 2, beat * 1.2, f, 0.22, 0.008, 0.18, {1.0, 0.0, 0.11, 0.0, 0.04});
        }
    }
    return t.Normalised(0.32f);
}

// C, A minor, F, G at 112 beats a minute; D, B minor, G, A at 124; A minor, F, C, G at 100.
const Tune Tunes[] = {
    {112.0,
     {-21, -24, -28, -26},
     {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}},
     {0, 1, 2, 1, 0, 1, 2, 1},
     0.55},
    {124.0,
     {-19, -22, -26, -24},
     {{5, 9, 12}, {2, 5, 9}, {-2, 2, 5}, {0, 4, 7}},
     {0, 2, 1, 2, 0, 2, 1, 2},
     0.6},
    {100.0,
     {-24, -28, -21, -26},
     {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}},
     {2, 1, 0, 1, 2, 1, 0, 2},
     0.5},
};
} // namespace

std::vector<SoundRecipe> MakeGameSounds(int rate) {
    std::vector<SoundRecipe> out;
    {
        Track t(rate, 0.16); // a quick rising swish: the crowd swings into its drift
        t.Tone(0.0, 0.16, 420.0, 900.0, 0.8, 0.006, 0.05, {1.0, 0.25});
        t.Noise(0.0, 0.12, 0.25, 0.01, 0.03, 0.2);
        out.push_back({"tap", t.Normalised(0.45f)});
    }
    {
        Track t(rate, 0.13); // a round pop; pitch is raised while joins follow each other quickly
        t.Tone(0.0, 0.13, 560.0, 820.0, 1.0, 0.003, 0.035, {1.0, 0.4, 0.15});
        out.push_back({"join", t.Normalised(0.4f)});
    }
    {
        Track t(rate, 0.42); // two bell notes: a figure is picked up
        t.Tone(0.0, 0.2, Note(19), Note(19), 1.0, 0.003, 0.08, {1.0, 0.0, 0.3});
        t.Tone(0.09, 0.33, Note(26), Note(26), 1.0, 0.003, 0.1, {1.0, 0.0, 0.3});
        out.push_back({"figure", t.Normalised(0.42f)});
    }
    {
        Track t(rate, 0.3); // a dull thump with a crunch: a runner meets an obstacle
        t.Tone(0.0, 0.3, 150.0, 55.0, 1.0, 0.002, 0.07, {1.0, 0.5});
        t.Noise(0.0, 0.18, 0.6, 0.002, 0.03, 0.35);
        out.push_back({"hit", t.Normalised(0.5f)});
    }
    {
        Track t(rate, 0.36); // a bright rising triad: an "x3" or "+N" gate pours runners in
        t.Tone(0.0, 0.16, Note(15), Note(15), 1.0, 0.003, 0.06, {1.0, 0.3, 0.1});
        t.Tone(0.06, 0.18, Note(19), Note(19), 1.0, 0.003, 0.07, {1.0, 0.3, 0.1});
        t.Tone(0.12, 0.24, Note(22), Note(27), 1.0, 0.003, 0.1, {1.0, 0.3, 0.1});
        out.push_back({"bonus", t.Normalised(0.42f)});
    }
    {
        Track t(rate, 0.34); // a metallic clang with a swish: the spinning bar strikes
        t.Tone(0.0, 0.34, 880.0, 860.0, 1.0, 0.002, 0.09, {1.0, 0.0, 0.55, 0.0, 0.0, 0.3});
        t.Tone(0.0, 0.22, 1290.0, 1250.0, 0.5, 0.002, 0.05);
        t.Noise(0.0, 0.12, 0.4, 0.004, 0.03, 0.6);
        out.push_back({"blade", t.Normalised(0.45f)});
    }
    {
        Track t(rate, 0.5); // a falling whistle: a runner slides off the road
        t.Tone(0.0, 0.5, 760.0, 230.0, 1.0, 0.02, 0.22, {1.0, 0.12});
        out.push_back({"fall", t.Normalised(0.3f)});
    }
    {
        Track t(rate, 1.6);                  // a rising major arpeggio with a held chord
        const int notes[4] = {3, 7, 10, 15}; // C5 E5 G5 C6
        for (int i = 0; i < 4; ++i)
            t.Tone(i * 0.11, 1.6 - i * 0.11, Note(notes[i]), Note(notes[i]), 1.0, 0.004, 0.45,
                   {1.0, 0.2, 0.1});
        out.push_back({"win", t.Normalised(0.5f)});
    }
    {
        Track t(rate, 1.2);                // three falling notes, soft and low
        const int notes[3] = {-2, -6, -9}; // G4 Eb4 C4
        for (int i = 0; i < 3; ++i)
            t.Tone(i * 0.22, i == 2 ? 0.75 : 0.3, Note(notes[i]), Note(notes[i]) * 0.985, 1.0, 0.01, 0.2,
                   {1.0, 0.35, 0.12});
        out.push_back({"lose", t.Normalised(0.45f)});
    }
    {
        Track t(rate, 0.06); // a short soft tick
        t.Tone(0.0, 0.06, 1300.0, 1000.0, 1.0, 0.002, 0.012, {1.0, 0.2});
        out.push_back({"button", t.Normalised(0.35f)});
    }
    {
        Track t(rate, 0.12); // a bright coin clink, two bell partials a fifth apart: a step of the count-up
        t.Tone(0.0, 0.12, 1975.5, 1975.5, 1.0, 0.002, 0.05, {1.0, 0.0, 0.2});
        t.Tone(0.025, 0.095, 2637.0, 2637.0, 0.7, 0.002, 0.04, {1.0, 0.0, 0.15});
        out.push_back({"coin", t.Normalised(0.3f)});
    }
    out.push_back({"music", Music(rate, Tunes[0])});
    out.push_back({"music2", Music(rate, Tunes[1])});
    out.push_back({"music3", Music(rate, Tunes[2])});
    return out;
}
