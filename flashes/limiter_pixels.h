// The flash limiter's pixels as shown, written once over lanes of floats (lanes.h) and compiled
// for each width: four by the limiter itself (SSE2, WebAssembly SIMD), eight with AVX2 where the
// CPU has it (flash_limiter_avx2.cpp, chosen at run time). It calls nothing of another file's but
// the rule's templates over its own lanes, so that no code compiled for the wider instruction set
// is shared with the rest of the program.
#pragma once

#include "flashes/flash_limiter.h"
#include "flashes/lanes.h"
#include "flashes/limiter_settings.h"
#include "flashes/word_colours.h"

#include <utility>

namespace lightshow::flashes {

// What the pixels' pass reads and writes: the picture drawn and shown, each pixel's state (as
// flash_limiter.h keeps it) and the blocks' looks.
struct FlashLimiter::Pixels {
    const Colours* colours;
    const uint16_t* drawn;
    uint16_t* shown;
    uint16_t *mean[3], *extreme, *from, *last;
    uint8_t* flags;
    int32_t* turns;
    const float *hold_rows, *held_rows;  // the blocks' looks along each row of blocks, at each column
    const uint8_t* tiles;
    const Tap* row_taps;
    int width, across;
    long frame;
};

// The passes over the pixels, each over a band of rows of a frame:
// - read, over the rows of blocks [first, last): each block's drawn colour and light as shown last,
//   summed over its pixels (`colour`, three a block, and `shown`); every pixel's running mean
//   followed to its drawn colour;
// - show, over the rows of pixels [first, last) of a frame after the first: the picture as shown,
//   each pixel's rule followed to it.
struct FlashLimiter::PixelPasses {
    void (*read)(const Pixels& px, size_t first, size_t last, float* colour, float* shown);
    void (*show)(const Pixels& px, int first, int last);
};
extern const FlashLimiter::PixelPasses avx2_pixel_passes;

namespace {

template <class V>
V luminance_of(const V* linear) {
    return luminance_weight[0] * linear[0] + luminance_weight[1] * linear[1] + luminance_weight[2] * linear[2];
}
template <class V, class T>
V mix(V a, V b, T t) {
    return a + (b - a) * t;
}

// A pixel's flags: the turning point's direction (up, down), the run's, whether it has counted,
// and the next place in its ring of transitions.
constexpr int swing_up = 1, swing_down = 2, run_up = 4, run_down = 8, run_counted = 16, ring_shift = 5;
constexpr float of16 = 1.0f / 65535;

template <class V>
struct PixelLanes {
    static constexpr int n = sizeof(V) / sizeof(float);
    using M = decltype(V{} < V{});
    typedef uint16_t U16 __attribute__((vector_size(2 * n)));
    typedef uint8_t U8 __attribute__((vector_size(n)));

    template <class T, class P>
    static T load(const P* p) {
        T v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    template <class T, class P>
    static void store(P* p, T v) {
        __builtin_memcpy(p, &v, sizeof v);
    }
    static V of(U16 u) { return __builtin_convertvector(u, V) * of16; }
    static U16 to16(V f) { return __builtin_convertvector(__builtin_convertvector(f * 65535 + 0.5f, M), U16); }
    // Each lane's value `by` lanes on (the last lanes' are any).
    static constexpr auto lane_numbers = std::make_integer_sequence<int, n>{};
    static constexpr M ring_starts = []<int... lane>(std::integer_sequence<int, lane...>) { return M{lane * limiter::budget...}; }(lane_numbers);
    template <int by, int... lane>
    static V down(V v, std::integer_sequence<int, lane...>) {
        return __builtin_shufflevector(v, v, (lane + by)...);
    }
    // Each lane's entry of `table`, lane by lane unrolled (a loop over them costs WebAssembly twice
    // as much as the scalar code).
    template <class T, class E, int... lane>
    static T gather(const E* table, M at, std::integer_sequence<int, lane...>) {
        T v{};
        ((v[lane] = table[at[lane]]), ...);
        return v;
    }
    template <class T, class E>
    static T gather(const E* table, M at) {
        return gather<T>(table, at, lane_numbers);
    }
    static bool any(M m) {
        uint64_t words[sizeof(M) / 8], all = 0;
        __builtin_memcpy(words, &m, sizeof m);
        for (const uint64_t w : words) all |= w;
        return all != 0;
    }
    // The direction (+1, -1 or 0) that the flags `up` and `down` of `flags` give.
    static V direction_of(M flags, int up, int down) {
        return __builtin_convertvector((flags & up) != 0, V) * -1.0f - __builtin_convertvector((flags & down) != 0, V) * -1.0f;
    }
    static M flags_of(V direction, int up, int down) { return ((direction > 0) & up) | ((direction < 0) & down); }

    // The nearest code of each lane's linear light (word_colours.h).
    static M nearest(const uint32_t* cells, V linear) {
        using C = FlashLimiter::Colours;
        const M bits = (M)lanes::lower(lanes::select(linear > 0, linear, V{}), lanes::splat<V>(1));  // none below 0, or NaN
        const M cell = gather<M>(cells, bits >> C::cell_shift);
        return (cell >> C::code_shift) - ((bits & C::low_bits) >= (cell & ((1 << C::code_shift) - 1)));
    }
    static M word_of(const FlashLimiter::Colours& c, const V* rgb) {
        return nearest(c.red_cells, rgb[0]) << 11 | nearest(c.green_cells, rgb[1]) << 5 | nearest(c.blue_cells, rgb[2]);
    }

    // The light that may be shown next without a transition by either reading, with room to spare.
    static void calm_range(const SwingOf<V>& swing, const RunOf<V>& run, V& low, V& high) {
        using namespace lanes;
        const V zero{};
        const auto counted = run.counted != zero;
        low = run.last - limiter::held_change, high = run.last + limiter::held_change;  // a new run from the last
        high = select(run.direction > zero, select(counted, splat<V>(2), run.from + limiter::held_change), high);
        low = select(run.direction < zero, select(counted, splat<V>(-1), run.from - limiter::held_change), low);
        low = select(swing.direction >= zero, higher(low, swing.extreme - limiter::held_change), low);
        high = select(swing.direction <= zero, lower(high, swing.extreme + limiter::held_change), high);
    }

    // `linear` moved to the luminance `l`, its hue kept: darkened in proportion, or lightened
    // towards white.
    static void at_luminance(V* linear, V l) {
        const V now = luminance_of(linear), darker = l / now;
        const V t = (l - now) / lanes::higher(1.0f - now, lanes::splat<V>(1e-6f));
        for (int k = 0; k < 3; ++k) linear[k] = lanes::select(l < now, linear[k] * darker, mix(linear[k], lanes::splat<V>(1), t));
    }

    // Held pixels' words: the running mean of the drawn colour as far as it holds, kept short of a
    // transition as far as it holds once it has made its budget in the last second, and short of
    // any where its block is held now.
    static M held_words(const FlashLimiter::Pixels& px, size_t p, M words, M flags, const SwingOf<V>& swing, const RunOf<V>& run,
                        V hold, V now_held) {
        using namespace lanes;
        const FlashLimiter::Colours& c = *px.colours;
        const V drawn[3] = {gather<V>(c.red, words >> 11), gather<V>(c.green, (words >> 5) & 63), gather<V>(c.blue, words & 31)};
        V now[3];
        for (int k = 0; k < 3; ++k) now[k] = mix(drawn[k], of(load<U16>(px.mean[k] + p)), hold);
        const M oldest = gather<M>(px.turns + p * limiter::budget, (flags >> ring_shift) + ring_starts);
        const M room = oldest <= int32_t(px.frame - frames_per_second);
        const V calm = higher(select(room, V{}, lower(hold * 4, splat<V>(1))), now_held);
        const M calming = calm > 0;
        if (any(calming)) {
            V low, high, calmed[3] = {now[0], now[1], now[2]};
            calm_range(swing, run, low, high);
            at_luminance(calmed, lower(higher(luminance_of(now), low), high));
            for (int k = 0; k < 3; ++k) now[k] = select(calming, mix(now[k], calmed[k], calm), now[k]);
        }
        return word_of(c, now);
    }

    static void read(const FlashLimiter::Pixels& px, size_t first, size_t last, float* colour, float* shown) {
        using limiter::block;
        static_assert(n % block == 0);
        constexpr int blocks = n / block;
        const FlashLimiter::Colours& c = *px.colours;
        for (size_t by = first; by < last; ++by)
            for (int x = 0; x < px.width; x += n) {
                const size_t b = by * px.across + x / block;
                V sums[3] = {};  // block j's in lane block * j
                M light{};
                for (int y = 0; y < block; ++y) {
                    const size_t p = (by * block + y) * px.width + x;
                    const M w = __builtin_convertvector(load<U16>(px.drawn + p), M);
                    const V drawn[3] = {gather<V>(c.red, w >> 11), gather<V>(c.green, (w >> 5) & 63), gather<V>(c.blue, w & 31)};
                    for (int k = 0; k < 3; ++k) {
                        const V m = of(load<U16>(px.mean[k] + p));
                        store(px.mean[k] + p, to16(m + (drawn[k] - m) * limiter::mean_weight));
                        // In the order of the block's pixels, row by row.
                        sums[k] = sums[k] + drawn[k] + down<1>(drawn[k], lane_numbers) + down<2>(drawn[k], lane_numbers) +
                                  down<3>(drawn[k], lane_numbers);
                    }
                    light += __builtin_convertvector(load<U16>(px.last + p), M);
                }
                for (int j = 0; j < blocks; ++j) {
                    for (int k = 0; k < 3; ++k) colour[3 * (b + j) + k] = sums[k][block * j];
                    int32_t sum = 0;
                    for (int i = 0; i < block; ++i) sum += light[block * j + i];
                    shown[b + j] = float(sum);
                }
            }
    }

    // The picture as shown, pixel by pixel, `n` at a time: drawn, or where its block holds, the
    // running mean of its drawn colour (followed to it by read). Each pixel is followed by the rule: where held, it makes no
    // more than its budget of transitions in a second, and where its block (or group) is over its
    // budget, none.
    static void show(const FlashLimiter::Pixels& px, int first_row, int last_row) {
        using limiter::tile, limiter::budget;
        static_assert(tile % n == 0);
        const FlashLimiter::Colours& c = *px.colours;
        const int tiles_across = px.width / tile;
        for (int y = first_row; y < last_row; ++y) {
            const FlashLimiter::Tap& row = px.row_taps[size_t(y)];
            const float *top_hold = px.hold_rows + size_t(row.first) * px.width, *bottom_hold = px.hold_rows + size_t(row.second) * px.width;
            const float *top_held = px.held_rows + size_t(row.first) * px.width, *bottom_held = px.held_rows + size_t(row.second) * px.width;
            for (int x = 0; x < px.width; x += n) {
                const size_t p = size_t(y) * px.width + x;
                const U16 drawn = load<U16>(px.drawn + p), before = load<U16>(px.shown + p);
                const bool tile_holds = px.tiles[size_t(y / tile) * tiles_across + x / tile];
                // Shown as drawn, as last frame: it and its rule stay as they are.
                if (!tile_holds && !any(__builtin_convertvector(drawn != before, M))) continue;
                const M w = __builtin_convertvector(drawn, M);
                const M flags = __builtin_convertvector(load<U8>(px.flags + p), M);
                SwingOf<V> swing{of(load<U16>(px.extreme + p)), direction_of(flags, swing_up, swing_down)};
                RunOf<V> run{of(load<U16>(px.from + p)), of(load<U16>(px.last + p)), direction_of(flags, run_up, run_down),
                             __builtin_convertvector((flags & run_counted) != 0, V) * -1.0f};
                M shown = w;
                if (tile_holds) {
                    const V hold = mix(load<V>(top_hold + x), load<V>(bottom_hold + x), row.weight);
                    const V now_held = mix(load<V>(top_held + x), load<V>(bottom_held + x), row.weight);
                    const M holds = hold > 0;
                    if (any(holds)) shown = lanes::select(holds, held_words(px, p, w, flags, swing, run, hold, now_held), w);
                }
                const U16 shown_words = __builtin_convertvector(shown, U16);
                store(px.shown + p, shown_words);
                // Their rule, followed to the light shown: a light shown again leaves it as it is.
                if (!any(__builtin_convertvector(shown_words != before, M))) continue;
                const V light = __builtin_convertvector(gather<M>(c.light16, shown), V) * of16;
                const M turned = swing.step(light, limiter::count_change, limiter::count_darker) |
                                 run.step(light, limiter::count_change, limiter::count_darker);
                store(px.extreme + p, to16(swing.extreme));
                store(px.from + p, to16(run.from));
                store(px.last + p, to16(run.last));
                M next = flags_of(swing.direction, swing_up, swing_down) | flags_of(run.direction, run_up, run_down) |
                         ((run.counted != 0) & run_counted) | (flags & ~0x1f);
                if (any(turned))
                    for (int i = 0; i < n; ++i)
                        if (turned[i]) {
                            const int ring = next[i] >> ring_shift;
                            px.turns[(p + i) * budget + ring] = int32_t(px.frame);
                            next[i] = (next[i] & 0x1f) | ((ring + 1) % budget) << ring_shift;
                        }
                store(px.flags + p, __builtin_convertvector(next, U8));
            }
        }
    }

    static constexpr FlashLimiter::PixelPasses passes{read, show};
};

}  // namespace

}  // namespace lightshow::flashes
