// Prints a digest of every pass of a whole show with a fixed seed (or the one given): each drawing call with the
// exact bits of its arguments and of the drawing state it draws with. Built for Linux and for
// Windows, the two outputs must be the same line for line (tests/windows/wine_test.sh).
#include "runner/landmarks.h"
#include "runner/show_runner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace lightshow;

namespace {

// FNV-1a over the bytes of every value handed to the canvas.
class DigestCanvas final : public Canvas {
public:
    uint64_t hash = 0xcbf29ce484222325ull;

    void set_clear_colour(int r, int g, int b) override { take('C', r, g, b); }
    void clear() override { take('c'); }
    void set_blend(Blend mode) override { take('B', static_cast<int>(mode)); }
    void set_colour(int r, int g, int b) override { take('K', r, g, b); }
    void set_alpha(double alpha) override { take('A', alpha); }
    void set_rotation(double degrees) override { take('R', degrees); }
    void set_scale(double sx, double sy) override { take('S', sx, sy); }
    void set_line_width(double pixels) override { take('W', pixels); }
    void fill_rect(double x, double y, double w, double h) override { take('r', x, y, w, h); }
    void line(double x1, double y1, double x2, double y2) override { take('l', x1, y1, x2, y2); }
    void text(std::string_view s, double x, double y) override {
        take('t', x, y);
        for (char ch : s) mix(&ch, 1);
    }

private:
    void mix(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 0x100000001b3ull;
    }
    template <class... Values>
    void take(char kind, Values... values) {
        mix(&kind, 1);
        (mix(&values, sizeof values), ...);
    }
};

struct DigestScreen final : Screen {
    DigestCanvas& canvas;
    long frame = 0;
    explicit DigestScreen(DigestCanvas& c) : canvas(c) {}
    void render(const Batch&) override {}
    void present() override { std::printf("frame %ld %016llx\n", frame++, static_cast<unsigned long long>(canvas.hash)); }
    int escape_hits() override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
    DigestCanvas canvas;
    ShowRunner runner(argc > 1 ? std::strtoull(argv[1], nullptr, 10) : reference_seed, &canvas);
    DigestScreen screen(canvas);
    run_every_frame(runner, screen);
}
