// The arrangement: which instrument plays what, section by section.
#include "tools/soundtrack/instruments.h"
#include "tools/soundtrack/soundtrack.h"

#include <algorithm>
#include <array>
#include <span>

namespace lightshow::soundtrack {
namespace {

using namespace synth;

constexpr double beat = 0.5;  // 120 BPM
constexpr double bar = 4 * beat;

// Am, F, C, G: one chord per bar.
struct Chord {
    int root;                  // bass note
    std::array<int, 3> notes;  // voicing
};
constexpr Chord progression[4] = {{33, {57, 60, 64}}, {29, {57, 60, 65}}, {36, {55, 60, 64}}, {31, {55, 59, 62}}};

const Chord& chord_at(double t, double origin) {
    const auto n = static_cast<long>(std::max(0.0, t - origin + 1e-9) / bar);
    return progression[n % 4];
}

struct Note {
    double beat, length;
    int note;
};
// Two four-bar phrases of the lead over the progression.
constexpr Note phrase_a[] = {{0, 1, 76}, {1.5, 0.5, 74}, {2, 1, 72},  {3, 1, 69},   {4, 1.5, 72},  {5.5, 0.5, 69},
                             {6, 2, 69}, {8, 1, 67},     {9, 1, 72},  {10, 1.5, 76}, {11.5, 0.5, 74}, {12, 2, 74},
                             {14, 1, 71}, {15, 1, 67}};
constexpr Note phrase_b[] = {{0, 1.5, 81},  {1.5, 0.5, 79}, {2, 2, 76},  {4, 1, 77},  {5, 1, 76},   {6, 2, 72},
                             {8, 1, 76},    {9, 1, 79},     {10, 2, 84}, {12, 2, 83}, {14, 1, 79},  {15, 1, 74}};

struct Buses {
    Stereo drums{frames}, music{frames}, lead{frames}, hits{frames};
    std::vector<float> duck = std::vector<float>(frames, 0.0f);  // kick envelope for side-chain pumping
};

void kick_with_duck(Buses& b, double t, double gain) {
    kick(b.drums, t, gain);
    const size_t start = frame_at(t);
    for (size_t i = 0; i < frame_at(0.25) && start + i < frames; ++i)
        b.duck[start + i] = std::max(b.duck[start + i], static_cast<float>(std::exp(-(i / rate) * 14)));
}

// The picture's hits: a kick, a sub drop, a crash and a full chord, into a long reverb.
void hit(Buses& b, double zeit, double gain) {
    const double t = at(zeit);
    kick_with_duck(b, t, 1.0 * gain);
    boom(b.hits, t, 0.9 * gain);
    crash(b.hits, t, 0.35 * gain, 2.2);
    for (int note : {45, 57, 60, 64, 69}) pluck(b.hits, t, note, 0.22 * gain, (note % 3 - 1) * 0.4, 2400);
}

struct Groove {
    double from, to;  // seconds; the bar grid starts at `from`
    bool clap = true, open_hats = false, stabs = true, pads = false, sixteenths = false;
    double lead_from = 1e9;  // seconds, on the bar grid
    double level = 1;
};

void groove(Buses& b, const Groove& g) {
    for (double t = g.from; t < g.to - 0.01; t += beat / 2) {
        const double pos = t - g.from;
        const auto eighth = static_cast<long>(pos / (beat / 2) + 0.5);
        const Chord& c = chord_at(t, g.from);
        const double left = g.to - t;
        if (eighth % 2 == 0) {
            kick_with_duck(b, t, 0.95 * g.level);
            if (g.clap && eighth % 4 == 2) clap(b.drums, t, 0.5 * g.level);
        } else {
            hat(b.drums, t, 0.22 * g.level, g.open_hats, 0.3);
            if (g.stabs)
                for (int note : c.notes) pluck(b.music, t, note + 12, 0.09 * g.level, 0, 1800);
        }
        hat(b.drums, t + beat / 4, 0.1 * g.level, false, -0.35);
        if (g.sixteenths) hat(b.drums, t, 0.08 * g.level, false, -0.35);
        const int octave = eighth % 2 ? 12 : 0;
        bass(b.music, t, std::min(beat / 2 * 0.8, left - 0.03), c.root + 12 + octave, 0.55 * g.level, 420);
        if (g.pads && eighth % 8 == 0) {
            const double length = std::min(bar, left) - 0.1;
            pad(b.music, t, length, {c.notes[0], c.notes[1], c.notes[2], c.notes[0] + 12}, 0.22 * g.level, 900, 1400);
        }
    }
    // Lead: phrase A, then B, over four bars each, from lead_from on.
    for (double start = g.lead_from, k = 0; start < g.to - bar; start += 4 * bar, ++k) {
        const std::span<const Note> phrase = static_cast<long>(k) % 2 ? std::span<const Note>(phrase_b) : phrase_a;
        for (const Note& n : phrase) {
            const double t = start + n.beat * beat;
            if (t + n.length * beat < g.to) lead(b.lead, t, n.length * beat * 0.9, n.note, 0.28 * g.level);
        }
    }
}

// The sixteenth-note arpeggio layer that joins the groove where the block grid appears.
void arpeggio(Buses& b, double from, double to, double origin) {
    static constexpr int order[] = {0, 1, 2, 3, 2, 1, 0, 2};
    int k = 0;
    for (double t = from; t < to - 0.01; t += beat / 4, ++k) {
        const Chord& c = chord_at(t, origin);
        const int notes[4] = {c.notes[0] + 12, c.notes[1] + 12, c.notes[2] + 12, c.notes[0] + 24};
        pluck(b.lead, t, notes[order[k % 8]], 0.11, k % 2 ? 0.5 : -0.5, 3200);
    }
}

void intro(Buses& b) {
    // Six bars from the start of the show clock to the first hit: bright pads opening up,
    // a plucked arpeggio, and in the last 1.4 s a riser and a snare roll over the flicker.
    const double origin = at(0), end = at(12000);
    const int voicings[6][4] = {{57, 60, 64, 71}, {53, 57, 60, 64}, {55, 60, 64, 67},
                                {55, 59, 62, 67}, {57, 60, 64, 71}, {53, 57, 60, 65}};
    for (int i = 0; i < 6; ++i) {
        const double t = origin + i * bar;
        const double open = 500 + i * 450;
        pad(b.music, t, bar - 0.05, {voicings[i][0], voicings[i][1], voicings[i][2], voicings[i][3]}, 0.3, open,
            open + 450);
    }
    for (double t = origin + bar; t < end - 0.01; t += beat / 2) {
        const double x = (t - origin) / (end - origin);
        const Chord& c = chord_at(t, origin);
        const auto step = static_cast<long>((t - origin) / (beat / 2) + 0.5);
        const int note = c.notes[step % 3] + (step % 6 < 3 ? 12 : 24);
        pluck(b.lead, t, note, 0.07 + 0.08 * x, step % 2 ? 0.4 : -0.4, 1500 + 2500 * x);
    }
    riser(b.hits, at(10600), end, 0.35);
    // The roll speeds up from eighths to thirty-seconds.
    for (double t = at(10600); t < end - 0.02;) {
        const double x = (t - at(10600)) / (end - at(10600));
        clap(b.drums, t, 0.12 + 0.3 * x);
        t += x < 0.4 ? beat / 2 : x < 0.75 ? beat / 4 : beat / 8;
    }
}

// A held dark phase: a low dissonant drone, and a reversed cymbal rushing into the next hit.
void dark(Buses& b, double from_zeit, double to_zeit) {
    drone(b.music, at(from_zeit), at(to_zeit), 0.07);
    pad(b.music, at(from_zeit), at(to_zeit) - at(from_zeit) - 0.9, {57, 58, 64}, 0.08, 300, 700);
    swell(b.hits, at(to_zeit) - 1.2, at(to_zeit), 0.35);
}

}  // namespace

std::vector<float> compose() {
    Buses b;
    intro(b);

    // First groove, with the lead from its fifth bar.
    hit(b, 12000, 1.0);
    groove(b, {.from = at(12000), .to = at(35900), .lead_from = at(12000) + 4 * bar});

    // Four dark phases, each resolved by a hit and a short burst of groove.
    const double darks[4][2] = {{35900, 39000}, {41900, 44900}, {47900, 50900}, {53900, 56900}};
    for (int i = 0; i < 4; ++i) {
        dark(b, darks[i][0], darks[i][1]);
        hit(b, darks[i][1], 1.0 + 0.1 * i);
        if (i < 3) groove(b, {.from = at(darks[i][1]), .to = at(darks[i + 1][0]), .level = 0.9 + 0.05 * i});
    }

    // The build-up into the drop: four-on-the-floor, a riser and a roll, then a breath of
    // silence, a sixteenth long, before the drop.
    const double breath = at(60000) - beat / 4;
    for (double t = at(56900) + beat; t < breath - 0.01; t += beat) kick_with_duck(b, t, 0.7);
    riser(b.hits, at(56900) + 0.2, breath, 0.5);
    for (double t = at(56900) + 1.0; t < breath - 0.02;) {
        const double x = (t - at(56900)) / (at(60000) - at(56900));
        clap(b.drums, t, 0.15 + 0.35 * x);
        t += x < 0.5 ? beat / 2 : x < 0.8 ? beat / 4 : beat / 8;
    }

    // The drop: everything, on the black screen with the coloured lines.
    hit(b, 60000, 1.3);
    const double drop = at(60000), layer = at(129500), breakdown = at(155500);
    groove(b, {.from = drop, .to = breakdown, .open_hats = true, .pads = true, .lead_from = drop + 4 * bar, .level = 1.05});
    // A new layer where the block grid fades in.
    arpeggio(b, layer, breakdown, drop);
    for (double t = layer; t < breakdown - 0.01; t += beat / 4) hat(b.drums, t, 0.06, false, 0.6);

    // Breakdown: drums out, a pad and the lead's echo fading with the picture to white.
    pad(b.music, breakdown, at(158700) - breakdown - 0.4, {57, 60, 64, 69}, 0.25, 1600, 500);
    lead(b.lead, breakdown, 1.2, 76, 0.2);
    lead(b.lead, breakdown + 1.5, 1.2, 72, 0.14);

    // The last hit, with the final rectangle grid; then only its tail.
    hit(b, 158700, 1.2);
    pad(b.music, at(158700), 1.6, {45, 57, 64, 69}, 0.2, 1200, 300);

    // Mix, in place to spare memory: side-chain pumping on the music, the sends into the hits'
    // bus, everything else into the drums' bus; a delay on the lead, one room for everything.
    Stereo& mix = b.drums;
    Stereo& sends = b.hits;
    for (size_t i = 0; i < frames; ++i) {
        const float duck = 1.0f - 0.55f * b.duck[i];
        const float ml = b.music.l[i] * duck, mr = b.music.r[i] * duck;
        const float dl = b.drums.l[i], dr = b.drums.r[i], hl = b.hits.l[i], hr = b.hits.r[i];
        mix.l[i] = dl + ml + b.lead.l[i] + hl;
        mix.r[i] = dr + mr + b.lead.r[i] + hr;
        sends.l[i] = 0.25f * ml + 0.4f * b.lead.l[i] + 0.6f * hl + 0.12f * dl;
        sends.r[i] = 0.25f * mr + 0.4f * b.lead.r[i] + 0.6f * hr + 0.12f * dr;
    }
    pingpong(b.lead, mix, 3 * beat / 4, 0.38, 0.35);
    reverb(sends, mix, 0.86, 0.35, 1.0);

    // Master: saturate gently for loudness, then remove DC (the saturation makes some from the
    // lopsided drum waveforms), peak at -3 dBFS so the lossy coding stays under -1 dBFS.
    std::vector<float> out(frames * 2);
    double peak = 0;
    float prev_in[2] = {0, 0}, prev_out[2] = {0, 0};
    const float dc = static_cast<float>(1 - two_pi * 10 / rate);
    for (size_t i = 0; i < frames; ++i) {
        const float in[2] = {mix.l[i], mix.r[i]};
        for (int c = 0; c < 2; ++c) {
            const auto v = static_cast<float>(std::tanh(2.2 * in[c]));
            const float hp = v - prev_in[c] + dc * prev_out[c];
            prev_in[c] = v;
            prev_out[c] = hp;
            out[2 * i + c] = hp;
            peak = std::max(peak, std::abs(double(hp)));
        }
    }
    const double end = static_cast<double>(frames) / rate;
    const double fade_from = at(158700) + 2.0, fade_to = end - 0.5;
    const double gain = db(-3.0) / peak;
    for (size_t i = 0; i < frames; ++i) {
        const double s = i / rate;
        double g = gain * std::min(1.0, s / 0.01);
        if (s > fade_from) g *= std::max(0.0, 1 - (s - fade_from) / (fade_to - fade_from));
        out[2 * i] = static_cast<float>(out[2 * i] * g);
        out[2 * i + 1] = static_cast<float>(out[2 * i + 1] * g);
    }
    return out;
}

}  // namespace lightshow::soundtrack
