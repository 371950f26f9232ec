/* Preloaded into the real program (bench/present_bench.sh, the whole-show test). It times every
 * SDL_GL_SwapWindow (or, without GL, SDL_UpdateWindowSurface) against the music as the audio callbacks hand it to the device, and spots
 * the show's landmarks by their pixels on a 1024x768 screen: the first white frame, the onset
 * of each of the four dark phases, the first frame with the credits; and when the music was
 * unpaused, after the first white frame. At exit it writes
 * "name value" lines to $SWAP_TIMER_OUT; the program itself prints nothing.
 *
 * The music's position at a moment is the callback clock: the frames handed to the device
 * before its latest callback, less the one buffer it holds, run on with the clock since that
 * callback (never past the frames handed over). A landmark's lag is that position when the
 * present that first shows it returns, less the moment the landmark is due in the music; its
 * "handed" lag the same when the program called the present, and "starved" how long its
 * threads waited for a CPU since the present before (the kernel's run delay): on a loaded
 * machine that, not the pacing, is what makes a frame late. Presents are also counted per 10 s of
 * the music: the stretch with the fewest, as a share of its 600 frames.
 *
 * A show started at a later moment (lightshow --from) is told by SWAP_TIMER_FROM_S: the music
 * counts from there in the track, the landmarks before it are passed over, and the presents count
 * from the music's start, there being no white opening. A picture meant to follow the device's
 * music later (lightshow --audio-delay) is told by SWAP_TIMER_DELAY_MS: the landmarks are then due
 * that much after the device plays their moment. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double start_ms, first_white_ms = -1, first_white_at = -1, last_ms = -1, longest_gap_ms, longest_gap_at, unpaused_ms = -1;
static long presents, missed;
static int pid; /* only the process that loaded us first, not a forked child */
static double from_ms, delay_ms;

/* The landmarks, in the order they come, and when each is due: frame f is due f/60 s into the
 * music, and frame f shows pass f - 1. */
static const char* const landmark_names[] = {"dark1", "dark2", "dark3", "dark4", "credits"};
static const double landmark_due_ms[] = {LIGHTSHOW_DARK1_FRAME * 1000.0 / 60, LIGHTSHOW_DARK2_FRAME * 1000.0 / 60,
                                         LIGHTSHOW_DARK3_FRAME * 1000.0 / 60, LIGHTSHOW_DARK4_FRAME * 1000.0 / 60,
                                         LIGHTSHOW_CREDITS_FRAME * 1000.0 / 60};
/* The dark phases' greys 10, 30, 50 and 70 as the 16-bit target shows them. */
static const int dark_grey[4][3] = {{8, 8, 8}, {33, 28, 33}, {49, 48, 49}, {74, 69, 74}};
static double landmark_lag_ms[5] = {-1e9, -1e9, -1e9, -1e9, -1e9};
static double landmark_handed_ms[5], landmark_starved_ms[5];
static int next_landmark;
/* The threads' time spent runnable but not running, at the last present handed over before the
 * next landmark was due. */
static long long run_delay_ns = -1;

/* Presents per 10 s of music, to find the stretch that showed the fewest of its 600 frames. */
enum { stretch_ms = 10000, stretches = 17 };
static long stretch_presents[stretches];

static pthread_mutex_t audio_lock = PTHREAD_MUTEX_INITIALIZER;
static SDL_AudioCallback real_callback;
static int frame_bytes, held_frames, rate;
static long long frames_before, frames_after;
static double callback_ms = -1;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* How long the process's threads together have waited for a CPU while they could run (the
 * kernel's run delay), or -1 where the kernel does not say. A present waits for the renderer's
 * own threads, so the presenting thread's wait alone is not the whole of it; the sum is at least
 * the delay along whatever chain of threads the frame waited for. */
static long long waited_ns(void) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    long long total = 0;
    for (struct dirent* e; (e = readdir(tasks));) {
        if (e->d_name[0] == '.') continue;
        char path[300];
        snprintf(path, sizeof path, "/proc/self/task/%s/schedstat", e->d_name);
        FILE* f = fopen(path, "r");
        long long ran, waited;
        if (f && fscanf(f, "%lld %lld", &ran, &waited) == 2) total += waited;
        if (f) fclose(f);
    }
    closedir(tasks);
    return total;
}

static double music_ms(double t) {
    pthread_mutex_lock(&audio_lock);
    double heard = -1;
    if (callback_ms >= 0) {
        const double base = (double)(frames_before - held_frames) * 1000 / rate;
        const double cap = (double)(frames_after - held_frames) * 1000 / rate;
        heard = base + (t - callback_ms);
        if (heard > cap) heard = cap;
        if (heard < 0) heard = 0;
    }
    pthread_mutex_unlock(&audio_lock);
    return heard;
}

/* Where the picture is to stand at `t` in the track: the music as played, from where the show
 * started, less the picture's delay. */
static double show_ms(double t) {
    const double heard = music_ms(t);
    return heard < 0 ? heard : from_ms + heard - delay_ms;
}

static void counting_callback(void* user, Uint8* out, int len) {
    const double t = now_ms();
    real_callback(user, out, len);
    pthread_mutex_lock(&audio_lock);
    frames_before = frames_after;
    frames_after += len / frame_bytes;
    callback_ms = t;
    pthread_mutex_unlock(&audio_lock);
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed_changes) {
    static SDL_AudioDeviceID (*real)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
    if (!real) real = dlsym(RTLD_NEXT, "SDL_OpenAudioDevice");
    SDL_AudioSpec want = *desired;
    real_callback = desired->callback;
    want.callback = counting_callback;
    const SDL_AudioDeviceID id = real(device, iscapture, &want, obtained, allowed_changes);
    const SDL_AudioSpec* got = obtained ? obtained : desired;
    frame_bytes = got->channels * (SDL_AUDIO_BITSIZE(got->format) / 8);
    held_frames = got->samples;
    rate = got->freq;
    return id;
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on) {
    static void (*real)(SDL_AudioDeviceID, int);
    if (!real) real = dlsym(RTLD_NEXT, "SDL_PauseAudioDevice");
    if (!pause_on && unpaused_ms < 0) unpaused_ms = now_ms();
    real(dev, pause_on);
}

__attribute__((constructor)) static void begin(void) {
    const char* s = getenv("SWAP_TIMER_START_MS"); /* the launcher's clock just before exec */
    start_ms = s ? atof(s) : now_ms();
    pid = getpid();
    const char* from = getenv("SWAP_TIMER_FROM_S");
    const char* delay = getenv("SWAP_TIMER_DELAY_MS");
    from_ms = from ? atof(from) * 1000 : 0;
    delay_ms = delay ? atof(delay) : 0;
    while (next_landmark < 5 && landmark_due_ms[next_landmark] < from_ms) ++next_landmark;
}

__attribute__((destructor)) static void end(void) {
    const char* path = getenv("SWAP_TIMER_OUT");
    FILE* f = path && getpid() == pid ? fopen(path, "w") : NULL;
    if (!f) return;
    fprintf(f, "first_white_ms %.1f\npresents %ld\nmissed %ld\nlongest_gap_ms %.1f\nlongest_gap_at_ms %.0f\n",
            first_white_ms, presents, missed, longest_gap_ms, longest_gap_at);
    if (unpaused_ms >= 0 && first_white_at >= 0) fprintf(f, "music_after_white_ms %.1f\n", unpaused_ms - first_white_at);
    /* Music per second of the clock: SDL's dummy driver sleeps in whole milliseconds. */
    if (unpaused_ms >= 0 && callback_ms > unpaused_ms) fprintf(f, "device_pace %.4f\n", music_ms(callback_ms) / (callback_ms - unpaused_ms));
    for (int i = 0; i < 5; ++i)
        if (landmark_lag_ms[i] > -1e9)
            fprintf(f, "lag_%s_ms %.1f\nhanded_%s_ms %.1f\nstarved_%s_ms %.1f\n", landmark_names[i], landmark_lag_ms[i],
                    landmark_names[i], landmark_handed_ms[i], landmark_names[i], landmark_starved_ms[i]);
    /* The 10-s stretch of the music with the fewest presents, as a share of its frames. */
    int worst = 0;
    for (int i = 1; i < stretches; ++i)
        if (stretch_presents[i] < stretch_presents[worst]) worst = i;
    if (unpaused_ms >= 0)
        fprintf(f, "worst_stretch_pct %.1f\nworst_stretch_at_s %d\n", stretch_presents[worst] * 100.0 / (stretch_ms * 60 / 1000),
                worst * stretch_ms / 1000);
    fclose(f);
}

typedef void (*read_pixels_fn)(int, int, int, int, unsigned, unsigned, void*);

/* Whether the music at `t` is within the second before the next landmark is due, or past it:
 * only then is it looked for, so that nothing earlier in the show can be taken for it. */
static int near_next_landmark(double t) {
    return next_landmark < 5 && show_ms(t) >= landmark_due_ms[next_landmark] - 1000;
}

/* Whether this frame shows the next landmark, near it. y counts from the top. */
static int shows_next_landmark(read_pixels_fn read_pixels, int h) {
    static unsigned char row[1024 * 4];
    if (next_landmark < 4) {
        /* A dark phase: most of a row near the top is its grey (lines may cross it). */
        const int* grey = dark_grey[next_landmark];
        read_pixels(0, h - 1 - 10, 1024, 1, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, row);
        int n = 0;
        for (int x = 0; x < 1024; ++x)
            n += abs(row[4 * x] - grey[0]) <= 2 && abs(row[4 * x + 1] - grey[1]) <= 2 && abs(row[4 * x + 2] - grey[2]) <= 2;
        return n > 700;
    }
    /* The credits: black glyph pixels along a row through "PROGRAM: JEX", on white. */
    read_pixels(306, h - 1 - 320, 192, 1, 0x1908, 0x1401, row);
    int black = 0;
    for (int x = 0; x < 192; ++x) black += row[4 * x] < 64 && row[4 * x + 1] < 64 && row[4 * x + 2] < 64;
    return black > 20;
}

/* One present of the window's picture of w x h pixels, read through read_pixels, by real(). */
static void timed_present(SDL_Window* window, void (*real)(SDL_Window*), read_pixels_fn read_pixels, int w, int h) {
    /* When the program hands the frame over, and how long its threads have waited for a CPU since
     * the last present handed over before the landmark was due: the pacing's part in a present's
     * lateness, and the machine's. (Counted from the present before only, a wait that held back
     * that present, already past the landmark's moment yet drawn before it, went uncounted.)
     * Read near a landmark only, to keep the kernel's files out of the other presents. */
    const double handed = now_ms();
    const int near = near_next_landmark(handed);
    const long long waited = near ? waited_ns() : -1;
    const double starved_ms = run_delay_ns >= 0 && waited >= 0 ? (waited - run_delay_ns) / 1e6 : 0;
    if (near && (run_delay_ns < 0 || show_ms(handed) < landmark_due_ms[next_landmark])) run_delay_ns = waited;
    int landmark = 0, white = 0;
    if (read_pixels && first_white_ms < 0) { /* the display's refresh measurement swaps black frames */
        unsigned char px[4] = {0, 0, 0, 0};
        read_pixels(w / 2, h / 2, 1, 1, 0x1908, 0x1401, px);
        white = px[0] == 255 && px[1] == 255 && px[2] == 255;
    }
    if (near && read_pixels && w == 1024 && h == 768) landmark = shows_next_landmark(read_pixels, h);
    real(window);
    const double t = now_ms();
    if (white) {
        first_white_at = t;
        first_white_ms = t - start_ms;
    }
    if (first_white_ms < 0 && (from_ms <= 0 || unpaused_ms < 0)) return;
    const double heard = music_ms(t);
    if (landmark) {
        landmark_lag_ms[next_landmark] = show_ms(t) - landmark_due_ms[next_landmark];
        landmark_handed_ms[next_landmark] = show_ms(handed) - landmark_due_ms[next_landmark];
        landmark_starved_ms[next_landmark] = starved_ms;
        ++next_landmark;
        run_delay_ns = -1;
    }
    if (heard >= 0 && heard < stretches * stretch_ms) ++stretch_presents[(int)(heard / stretch_ms)];
    ++presents;
    if (last_ms >= 0) {
        const double gap = t - last_ms;
        if (gap > longest_gap_ms) longest_gap_ms = gap, longest_gap_at = heard;
        if (gap > 1.5 * 1000.0 / 60) ++missed;
    }
    last_ms = t;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*);
    static read_pixels_fn read_pixels;
    if (!real) {
        real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        read_pixels = (read_pixels_fn)dlsym(gl ? gl : RTLD_DEFAULT, "glReadPixels");
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    timed_present(window, real, read_pixels, w, h);
}

/* The same for a program showing its picture without GL, through the window's surface: its pixels
 * read as glReadPixels reads them (RGBA bytes, rows counted from the bottom). */
static SDL_Surface* shown_surface;

static void read_surface(int x, int y, int w, int h, unsigned format, unsigned type, void* out) {
    (void)format, (void)type;
    unsigned char* o = out;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col, o += 4) {
            const Uint8* at = (const Uint8*)shown_surface->pixels + (shown_surface->h - 1 - row) * shown_surface->pitch +
                              col * shown_surface->format->BytesPerPixel;
            SDL_GetRGBA(*(const Uint32*)at, shown_surface->format, o, o + 1, o + 2, o + 3);
        }
}

static int (*real_update)(SDL_Window*);
static void update_surface(SDL_Window* window) { real_update(window); }

int SDL_UpdateWindowSurface(SDL_Window* window) {
    if (!real_update) real_update = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    shown_surface = SDL_GetWindowSurface(window);
    if (!shown_surface || shown_surface->format->BytesPerPixel != 4) return real_update(window);
    timed_present(window, update_surface, read_surface, shown_surface->w, shown_surface->h);
    return 0;
}
