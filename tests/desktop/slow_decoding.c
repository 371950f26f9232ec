/* Preloaded into the program: the track's first seconds decode at three quarters of real time
   (a slow or busy machine), the rest at full speed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>
#include <vorbis/vorbisfile.h>

enum { slow_seconds = 3 };

long ov_read_float(OggVorbis_File* vf, float*** pcm, int samples, int* bitstream) {
    static long (*real)(OggVorbis_File*, float***, int, int*);
    static long decoded;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "ov_read_float");  /* POSIX: a function pointer through void* */
    const long n = real(vf, pcm, samples, bitstream);
    const long rate = ov_info(vf, -1)->rate;
    if (n > 0 && decoded < slow_seconds * rate) {
        const double seconds = (double)n / (double)rate / 0.75;
        const struct timespec pause = {(time_t)seconds, (long)((seconds - (double)(time_t)seconds) * 1e9)};
        nanosleep(&pause, NULL);
    }
    if (n > 0) decoded += n;
    return n;
}
