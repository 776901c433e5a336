// Preloaded into the game by bench_window_race: stamps every frame the game
// presents into its window (each call of SDL_GL_SwapWindow, or an image put
// through Xlib outside a swap, from the put's call until the XFlush or
// XSync after it has sent it) and changes nothing else; with VELKOR_SWAP_STAMPS_FLUSH=1 (the game offscreen, where a
// present only flushes) each glFlush the game calls instead. For each frame
// it keeps the monotonic clock as the call is made and as it returns, and
// the processor time of the whole process at its return; at exit they are
// written, one frame a line ("called returned process", nanoseconds), to
// the file that VELKOR_SWAP_STAMPS names.
#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Stamp {
    long long called, returned, process;
};

constexpr unsigned kMaxStamps = 1u << 17;  // over half an hour at 60 a second
Stamp g_stamps[kMaxStamps];
std::atomic<unsigned> g_count{0};

long long Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

__attribute__((destructor)) void WriteStamps() {
    const char* path = std::getenv("VELKOR_SWAP_STAMPS");
    if (!path || !path[0]) return;
    FILE* out = std::fopen(path, "w");
    if (!out) return;
    const unsigned n = g_count.load() < kMaxStamps ? g_count.load() : kMaxStamps;
    for (unsigned i = 0; i < n; ++i) {
        std::fprintf(out, "%lld %lld %lld\n", g_stamps[i].called, g_stamps[i].returned, g_stamps[i].process);
    }
    std::fclose(out);
}

void Record(long long called) {
    const long long returned = Now(CLOCK_MONOTONIC);
    const long long process = Now(CLOCK_PROCESS_CPUTIME_ID);
    const unsigned i = g_count.fetch_add(1);
    if (i < kMaxStamps) g_stamps[i] = Stamp{called, returned, process};
}

using FlushFn = void (*)();
FlushFn g_flush = nullptr;

// Inside a swap, GL's own puts into the window are part of the swap.
thread_local int t_inSwap = 0;
// A put outside a swap, not yet synced: when it was called.
thread_local long long t_putCalled = 0;

template <typename Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void PutCalled() {
    if (t_inSwap == 0) t_putCalled = Now(CLOCK_MONOTONIC);
}

void PutSent() {
    if (t_putCalled != 0 && t_inSwap == 0) {
        Record(t_putCalled);
        t_putCalled = 0;
    }
}

void StampedFlush() {
    const long long called = Now(CLOCK_MONOTONIC);
    g_flush();
    Record(called);
}

}  // namespace

extern "C" {

struct SDL_Window;

__attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    const long long called = Now(CLOCK_MONOTONIC);
    ++t_inSwap;
    if (real) real(window);
    --t_inSwap;
    Record(called);
}

// Xlib's types, as far as the calls below pass them on.
struct _XDisplay;
struct _XGC;
struct _XImage;

__attribute__((visibility("default"))) int XShmPutImage(_XDisplay* display, unsigned long drawable, _XGC* gc,
                                                        _XImage* image, int sx, int sy, int dx, int dy,
                                                        unsigned w, unsigned h, int sendEvent) {
    using Put = int (*)(_XDisplay*, unsigned long, _XGC*, _XImage*, int, int, int, int, unsigned, unsigned, int);
    static const Put real = Next<Put>("XShmPutImage");
    PutCalled();
    return real ? real(display, drawable, gc, image, sx, sy, dx, dy, w, h, sendEvent) : 0;
}

__attribute__((visibility("default"))) int XPutImage(_XDisplay* display, unsigned long drawable, _XGC* gc,
                                                     _XImage* image, int sx, int sy, int dx, int dy, unsigned w,
                                                     unsigned h) {
    using Put = int (*)(_XDisplay*, unsigned long, _XGC*, _XImage*, int, int, int, int, unsigned, unsigned);
    static const Put real = Next<Put>("XPutImage");
    PutCalled();
    return real ? real(display, drawable, gc, image, sx, sy, dx, dy, w, h) : 0;
}

__attribute__((visibility("default"))) int XSync(_XDisplay* display, int discard) {
    using Sync = int (*)(_XDisplay*, int);
    static const Sync real = Next<Sync>("XSync");
    const int result = real ? real(display, discard) : 0;
    PutSent();
    return result;
}

__attribute__((visibility("default"))) int XFlush(_XDisplay* display) {
    using Flush = int (*)(_XDisplay*);
    static const Flush real = Next<Flush>("XFlush");
    const int result = real ? real(display) : 0;
    PutSent();
    return result;
}

// The game reaches GL's entry points through SDL: glFlush is handed out
// stamped when asked for.
__attribute__((visibility("default"))) void* SDL_GL_GetProcAddress(const char* name) {
    using Get = void* (*)(const char*);
    static const Get real = reinterpret_cast<Get>(dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress"));
    void* found = real ? real(name) : nullptr;
    const char* on = std::getenv("VELKOR_SWAP_STAMPS_FLUSH");
    if (found && on && std::strcmp(on, "1") == 0 && name && std::strcmp(name, "glFlush") == 0) {
        g_flush = reinterpret_cast<FlushFn>(found);
        return reinterpret_cast<void*>(&StampedFlush);
    }
    return found;
}

}  // extern "C"
