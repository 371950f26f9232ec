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

// One chord per bar: Am, F, C, G; and for one section of the drop F, G, Em, Am.
struct Chord {
    int root;                  // bass note
    std::array<int, 3> notes;  // voicing
};
using Progression = std::array<Chord, 4>;
constexpr Progression progression = {{{33, {57, 60, 64}}, {29, {57, 60, 65}}, {36, {55, 60, 64}}, {31, {55, 59, 62}}}};
constexpr Progression turnaround = {{{29, {57, 60, 65}}, {31, {55, 59, 62}}, {28, {55, 59, 64}}, {33, {57, 60, 64}}}};

const Chord& chord_at(double t, double origin, const Progression& chords = progression) {
    const auto n = static_cast<long>(std::max(0.0, t - origin + 1e-9) / bar);
    return chords[n % 4];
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
// A phrase over the turnaround, and a counter-melody that answers the lead in its rests.
constexpr Note phrase_c[] = {{0, 2, 77},  {2, 1, 76},  {3, 1, 72},  {4, 2, 74},  {6, 1, 79},  {7, 1, 74},
                             {8, 3, 76},  {11, 1, 71}, {12, 2, 72}, {14, 1, 76}, {15, 1, 81}};
constexpr Note counter_line[] = {{3, 0.5, 84},  {3.5, 0.5, 81}, {7, 0.5, 84},  {7.5, 0.5, 88}, {11, 0.5, 86},
                                 {11.5, 0.5, 84}, {15, 0.5, 83}, {15.5, 0.5, 79}};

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

// The groove: kick, clap and hats, the octave-jumping bass, offbeat chord stabs and pads. Its
// chords change every bar from `origin` (the section's start unless given).
struct Groove {
    double from, to;  // seconds
    double origin = -1;
    const Progression* chords = &progression;
    bool drums = true, half_time = false, clap = true, open_hats = false, stabs = true, pads = false;
    double sixteenths_from = 1e9;                    // seconds: the extra hats between
    double bass_from = 420, bass_to = 420;           // the bass's filter, opening (or closing) over the section
    double pad_from = 900, pad_to = 1400;            // the pads' filter within each bar
    double level = 1;
};

void groove(Buses& b, const Groove& g) {
    const double origin = g.origin < 0 ? g.from : g.origin;
    for (double t = g.from; t < g.to - 0.01; t += beat / 2) {
        const auto eighth = static_cast<long>((t - origin) / (beat / 2) + 0.5);
        const Chord& c = chord_at(t, origin, *g.chords);
        const double left = g.to - t, x = (t - g.from) / (g.to - g.from);
        if (g.drums && eighth % 2 == 0) {
            // Four on the floor, or in half time the kick on one and the and of three.
            if (!g.half_time || eighth % 8 == 0 || eighth % 8 == 5) kick_with_duck(b, t, 0.95 * g.level);
            if (g.clap && eighth % 4 == 2 && (!g.half_time || eighth % 8 == 4)) clap(b.drums, t, 0.5 * g.level);
        }
        if (g.drums && g.half_time && eighth % 8 == 5) kick_with_duck(b, t, 0.8 * g.level);
        if (eighth % 2 == 1) {
            if (g.drums) hat(b.drums, t, 0.22 * g.level, g.open_hats, 0.3);
            if (g.stabs)
                for (int note : c.notes) pluck(b.music, t, note + 12, 0.09 * g.level, 0, 1800);
        }
        if (g.drums) hat(b.drums, t + beat / 4, 0.1 * g.level, false, -0.35);
        if (g.drums && t >= g.sixteenths_from) hat(b.drums, t, 0.08 * g.level, false, -0.35);
        const int octave = eighth % 2 ? 12 : 0;
        const double cutoff = g.bass_from * std::pow(g.bass_to / g.bass_from, x);
        bass(b.music, t, std::min(beat / 2 * 0.8, left - 0.03), c.root + 12 + octave, 0.55 * g.level, cutoff);
        if (g.pads && eighth % 8 == 0) {
            const double length = std::min(bar, left) - 0.1;
            pad(b.music, t, length, {c.notes[0], c.notes[1], c.notes[2], c.notes[0] + 12}, 0.22 * g.level, g.pad_from,
                g.pad_to);
        }
    }
}

// A note moved by `degrees` steps of A minor's scale (7 to the octave), as a harmony moves.
int in_key(int note, int degrees) {
    static constexpr int scale[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int degree = 0;
    while (scale[degree] != note % 12) ++degree;  // every note of the melodies is in the key
    const int moved = degree + degrees, octaves = (moved >= 0 ? moved : moved - 6) / 7;
    const int base = note - (note % 12) + (scale[degree] < 9 ? -12 : 0);  // the octave's A
    const int to = scale[moved - 7 * octaves];
    return base + 12 * octaves + to + (to < 9 ? 12 : 0);
}

// A melody of four-bar phrases, taken in turn, from `from` (on the bar grid) until `to`,
// moved by `degrees` of the key.
void melody(Stereo& out, std::initializer_list<std::span<const Note>> phrases, double from, double to, double gain,
            int degrees = 0) {
    size_t k = 0;
    for (double start = from; start < to - 0.01; start += 4 * bar, ++k) {
        for (const Note& n : *(phrases.begin() + k % phrases.size())) {
            const double t = start + n.beat * beat;
            if (t + n.length * beat < to) lead(out, t, n.length * beat * 0.9, in_key(n.note, degrees), gain);
        }
    }
}

// The counter-melody: short plucks answering the lead, bar after bar.
void counter(Buses& b, double from, double to, double gain) {
    for (double start = from; start < to - 0.01; start += 4 * bar)
        for (const Note& n : counter_line) {
            const double t = start + n.beat * beat;
            if (t < to - 0.01) pluck(b.lead, t, n.note, gain, n.beat < 8 ? 0.45 : -0.45, 2600);
        }
}

// A fill of sixteenths over the last `beats` before `end`, rising, a sixteenth short of it.
void fill(Buses& b, double end, double beats, double gain) {
    const double from = end - beats * beat, last = end - beat / 4;
    for (double t = from; t < last - 0.01; t += beat / 4) clap(b.drums, t, gain * (0.5 + 0.5 * (t - from) / (last - from)));
}

// The sixteenth-note arpeggio layer that joins the groove where the block grid appears, with a
// quieter echo of it an octave up.
void arpeggio(Buses& b, double from, double to, double origin) {
    static constexpr int order[] = {0, 1, 2, 3, 2, 1, 0, 2};
    int k = 0;
    for (double t = from; t < to - 0.01; t += beat / 4, ++k) {
        const Chord& c = chord_at(t, origin);
        const int notes[4] = {c.notes[0] + 12, c.notes[1] + 12, c.notes[2] + 12, c.notes[0] + 24};
        pluck(b.lead, t, notes[order[k % 8]], 0.11, k % 2 ? 0.5 : -0.5, 3200);
        if (k % 2 == 0) pluck(b.lead, t + beat / 8, notes[order[(k + 3) % 8]] + 12, 0.05, k % 4 ? 0.7 : -0.7, 4200);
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
    // Everything stops a sixteenth before the first hit, so that it lands.
    const double breath = end - beat / 4;
    for (double t = origin + bar; t < breath - 0.01; t += beat / 2) {
        const double x = (t - origin) / (end - origin);
        const Chord& c = chord_at(t, origin);
        const auto step = static_cast<long>((t - origin) / (beat / 2) + 0.5);
        const int note = c.notes[step % 3] + (step % 6 < 3 ? 12 : 24);
        pluck(b.lead, t, note, 0.07 + 0.08 * x, step % 2 ? 0.4 : -0.4, 1500 + 2500 * x);
    }
    riser(b.hits, at(10600), end - beat / 2, 0.35);  // an eighth short: its tail fills the sixteenth
    // The roll speeds up from eighths to thirty-seconds.
    for (double t = at(10600); t < breath - 0.02;) {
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
    hit(b, 12000, 1.25);
    groove(b, {.from = at(12000), .to = at(35900)});
    melody(b.lead, {phrase_a, phrase_b}, at(12000) + 4 * bar, at(35900), 0.28);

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

    // The drop, on the black screen with the coloured lines, moving every eight bars (16 s) at
    // the most; its bar grid runs from the drop.
    hit(b, 60000, 1.3);
    const double drop = at(60000), layer = at(129500), breakdown = at(155500);
    auto bars = [drop](double n) { return drop + n * bar; };
    // Bars 0-16: the whole groove, its hats opening at the ninth bar; the lead from the fifth
    // bar, a counter-melody answering it from the ninth; a fill into the next chords.
    groove(b, {.from = drop, .to = bars(8), .pads = true, .level = 1.05});
    groove(b, {.from = bars(8), .to = bars(16), .open_hats = true, .pads = true, .pad_from = 1100, .pad_to = 1800,
               .level = 1.05});
    melody(b.lead, {phrase_a, phrase_b}, bars(4), bars(16), 0.29);
    counter(b, bars(8), bars(16), 0.1);
    fill(b, bars(16), 2, 0.3);
    // Bars 16-24: the turnaround's chords in half time, the bass's filter opening, a new phrase.
    groove(b, {.from = bars(16), .to = bars(24), .chords = &turnaround, .half_time = true, .stabs = false,
               .pads = true, .bass_from = 260, .bass_to = 1500, .pad_from = 700, .pad_to = 2200});
    melody(b.lead, {phrase_c}, bars(16), bars(24), 0.29);
    // Bars 24-26: the drums out for two bars, the pads and the counter-melody alone.
    groove(b, {.from = bars(24), .to = bars(26), .drums = false, .stabs = false, .pads = true,
               .bass_from = 300, .bass_to = 300, .pad_from = 600, .pad_to = 1000, .level = 0.8});
    counter(b, bars(24), bars(26), 0.12);
    // Bars 26 to the block grid: the first chords again, sixteenth hats from the fourth bar,
    // the lead an octave lower and the stabs opening; a fill into the block grid.
    groove(b, {.from = bars(26), .to = layer, .origin = drop, .pads = true, .sixteenths_from = bars(30),
               .bass_from = 300, .bass_to = 900, .pad_from = 600, .pad_to = 1600});
    melody(b.lead, {phrase_a, phrase_b}, bars(26), bars(34), 0.27, -7);
    fill(b, layer, 3, 0.32);
    // The block grid: a lift, with a crash, the sixteenth-note arpeggio and hats, open hats, the
    // lead at its height with a line a third below.
    crash(b.hits, layer, 0.22, 2.0);
    const double build = bars(43.75);
    groove(b, {.from = layer, .to = breakdown, .origin = drop, .open_hats = true, .pads = true,
               .sixteenths_from = layer, .pad_from = 1200, .pad_to = 2400, .level = 1.05});
    arpeggio(b, layer, breakdown, drop);
    for (double t = layer; t < breakdown - 0.01; t += beat / 4) hat(b.drums, t, 0.06, false, 0.6);
    melody(b.lead, {phrase_a, phrase_b}, bars(35), build, 0.29);
    melody(b.lead, {phrase_a, phrase_b}, bars(35), build, 0.12, -2);
    // The build toward the breakdown: a riser and a roll, a sixteenth short of it.
    riser(b.hits, build, breakdown - beat / 4, 0.3);
    for (double t = build + bar; t < breakdown - beat / 4 - 0.02;) {
        const double x = (t - build) / (breakdown - build);
        clap(b.drums, t, 0.12 + 0.28 * x);
        t += x < 0.6 ? beat / 2 : x < 0.85 ? beat / 4 : beat / 8;
    }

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
