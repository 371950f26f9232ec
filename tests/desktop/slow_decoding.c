/* Preloaded into the program: the track's first seconds decode at three quarters of real time
   (a slow or busy machine), the rest at full speed. Each stretch waits until its place on a clock
   that began with the first one, so that the rate stays three quarters however late the thread is
   woken on a loaded machine: a pause per stretch would add every wake-up's delay to it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <time.h>
#include <vorbis/vorbisfile.h>

enum { slow_seconds = 3 };

long ov_read_float(OggVorbis_File* vf, float*** pcm, int samples, int* bitstream) {
    static long (*real)(OggVorbis_File*, float***, int, int*);
    static long decoded;
    static struct timespec begun;
    if (!real) {
        *(void**)&real = dlsym(RTLD_NEXT, "ov_read_float");  /* POSIX: a function pointer through void* */
        clock_gettime(CLOCK_MONOTONIC, &begun);
    }
    const long n = real(vf, pcm, samples, bitstream);
    const long rate = ov_info(vf, -1)->rate;
    if (n > 0 && decoded < slow_seconds * rate) {
        const double due = (double)(decoded + n) / (double)rate / 0.75;  /* seconds after the first */
        const long ns = begun.tv_nsec + (long)((due - (double)(time_t)due) * 1e9);
        const struct timespec until = {begun.tv_sec + (time_t)due + ns / 1000000000L, ns % 1000000000L};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {}
    }
    if (n > 0) decoded += n;
    return n;
}
