/* Preloaded into the real program by bench/present_bench.sh: times every SDL_GL_SwapWindow,
 * notes the first frame whose centre is white (the opening flash), and at exit writes
 * "first_white_ms presents missed" to $SWAP_TIMER_OUT. The program itself prints nothing. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double start_ms, first_white_ms = -1, last_ms = -1;
static long presents, missed;
static int pid; /* only the process that loaded us first, not a forked child */

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

__attribute__((constructor)) static void begin(void) {
    const char* s = getenv("SWAP_TIMER_START_MS"); /* the launcher's clock just before exec */
    start_ms = s ? atof(s) : now_ms();
    pid = getpid();
}

__attribute__((destructor)) static void end(void) {
    const char* path = getenv("SWAP_TIMER_OUT");
    FILE* f = path && getpid() == pid ? fopen(path, "w") : NULL;
    if (!f) return;
    fprintf(f, "%.1f %ld %ld\n", first_white_ms, presents, missed);
    fclose(f);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    static void (*read_pixels)(int, int, int, int, unsigned, unsigned, void*);
    static void (*drawable_size)(void*, int*, int*);
    if (!real) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        read_pixels = (void (*)(int, int, int, int, unsigned, unsigned, void*))dlsym(gl ? gl : RTLD_DEFAULT, "glReadPixels");
        drawable_size = (void (*)(void*, int*, int*))dlsym(RTLD_DEFAULT, "SDL_GL_GetDrawableSize");
    }
    if (first_white_ms < 0 && read_pixels && drawable_size) {
        int w = 0, h = 0;
        unsigned char px[4] = {0, 0, 0, 0};
        drawable_size(window, &w, &h);
        read_pixels(w / 2, h / 2, 1, 1, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, px);
        if (px[0] == 255 && px[1] == 255 && px[2] == 255) first_white_ms = -2; /* mark: this one */
    }
    real(window);
    const double t = now_ms();
    if (first_white_ms == -2) first_white_ms = t - start_ms;
    if (first_white_ms >= 0) {
        ++presents;
        if (last_ms >= 0 && t - last_ms > 1.5 * 1000.0 / 60) ++missed;
        last_ms = t;
    }
}
