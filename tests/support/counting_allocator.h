// Counts heap allocations while `counting_allocations` is set, whoever makes them: this header
// replaces malloc, calloc, realloc and free (for every library of the process, the SDL family
// and the graphics driver included) and the global operator new, so include it from exactly one
// file of a test program.
//
// Each allocation is charged to a call site: the first stack frame outside the C and C++
// runtimes (a std::string growing inside libstdc++ is charged to the game code that grew it).
// Sites in the test executable are the game's own code; sites in any other library are counted
// apart, per library, so a test can hold the game to zero and still see what SDL does.
//
// Only the thread that counts is counted: the audio thread mixes on its own schedule, not the
// frame's. Under AddressSanitizer its own allocator must stay in charge, so only operator new is
// counted there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <dlfcn.h>
#include <execinfo.h>

#if defined(__SANITIZE_ADDRESS__)
#define GUMSHADE_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define GUMSHADE_COUNT_MALLOC 0
#endif
#endif
#ifndef GUMSHADE_COUNT_MALLOC
#define GUMSHADE_COUNT_MALLOC 1
#endif

inline bool counting_allocations = false;
inline long allocation_count = 0; // every counted allocation: the game's and the libraries'

enum AllocatorKind { ALLOC_MALLOC, ALLOC_CALLOC, ALLOC_REALLOC, ALLOC_NEW, ALLOC_KIND_COUNT };
inline const char* const ALLOCATOR_NAMES[ALLOC_KIND_COUNT] = {"malloc", "calloc", "realloc",
                                                              "operator new"};

struct AllocationSite {
    void* address;       // return address in the first frame outside the runtimes
    const char* library; // file of the object holding it (the executable for the game)
    bool game;           // inside the test executable
    AllocatorKind kind;
    void* game_caller; // for a library site: the game's call that led there
    long count;
};

struct AllocationLog {
    static constexpr int CAPACITY = 128;
    AllocationSite sites[CAPACITY];
    int site_count;
    long game;      // allocations charged to the game's own code
    long libraries; // allocations charged to SDL, its satellites and the driver
    long unsorted;  // sites beyond CAPACITY
};

inline AllocationLog allocation_log;
inline thread_local bool counting_thread = false;
inline thread_local bool in_allocator_hook = false;

// The runtimes that allocate on behalf of their caller.
inline bool is_runtime_object(const char* file) {
    if (!file) return true;
    const char* base = std::strrchr(file, '/');
    base = base ? base + 1 : file;
    for (const char* prefix : {"libc.so", "libstdc++.so", "libgcc_s.so", "ld-linux", "libm.so"})
        if (std::strncmp(base, prefix, std::strlen(prefix)) == 0) return true;
    return false;
}

inline const void* executable_base() {
    static const void* base = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&is_runtime_object), &info);
        return info.dli_fbase;
    }();
    return base;
}

// Kept out of line, so the frames above it are always the allocator and then its caller.
__attribute__((noinline)) inline void record_allocation(AllocatorKind kind) {
    if (!counting_allocations || !counting_thread || in_allocator_hook) return;
    in_allocator_hook = true;
    ++allocation_count;
    void* frames[48];
    int depth = backtrace(frames, 48);
    void* site = nullptr;
    Dl_info info{};
    // Frame 0 is this function, frame 1 the replaced allocator.
    for (int i = 2; i < depth; ++i) {
        Dl_info frame{};
        if (!dladdr(frames[i], &frame)) continue;
        if (frame.dli_fbase != executable_base() && is_runtime_object(frame.dli_fname)) continue;
        site = frames[i];
        info = frame;
        break;
    }
    bool game = site && info.dli_fbase == executable_base();
    void* game_caller = nullptr;
    for (int i = 2; i < depth && !game && !game_caller; ++i) {
        Dl_info frame{};
        if (dladdr(frames[i], &frame) && frame.dli_fbase == executable_base())
            game_caller = frames[i];
    }
    if (game)
        ++allocation_log.game;
    else
        ++allocation_log.libraries;
    AllocationLog& log = allocation_log;
    int found = -1;
    for (int i = 0; i < log.site_count; ++i)
        if (log.sites[i].address == site && log.sites[i].kind == kind &&
            log.sites[i].game_caller == game_caller)
            found = i;
    if (found < 0 && log.site_count < AllocationLog::CAPACITY) {
        found = log.site_count++;
        log.sites[found] =
            AllocationSite{site, info.dli_fname ? info.dli_fname : "?", game, kind, game_caller, 0};
    }
    if (found >= 0)
        ++log.sites[found].count;
    else
        ++log.unsorted;
    in_allocator_hook = false;
}

#if GUMSHADE_COUNT_MALLOC
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    record_allocation(ALLOC_MALLOC);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    record_allocation(ALLOC_CALLOC);
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    record_allocation(ALLOC_REALLOC);
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
}
#define GUMSHADE_RAW_MALLOC __libc_malloc
#else
#define GUMSHADE_RAW_MALLOC std::malloc
#endif

// The counting allocator pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    record_allocation(ALLOC_NEW);
    if (void* p = GUMSHADE_RAW_MALLOC(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

inline void start_counting() {
    // backtrace loads its unwinder on first use; that must not happen while counting.
    static bool warm = [] {
        void* frames[4];
        return backtrace(frames, 4) > 0;
    }();
    (void)warm;
    (void)executable_base();
    allocation_log.site_count = 0;
    allocation_log.game = allocation_log.libraries = allocation_log.unsorted = 0;
    allocation_count = 0;
    counting_thread = true;
    counting_allocations = true;
}

inline void stop_counting() {
    counting_allocations = false;
    counting_thread = false;
}

// Allocations made while `work` runs.
template <typename Work> long allocations_during(Work&& work) {
    start_counting();
    work();
    stop_counting();
    return allocation_count;
}

// One line per call site of the last count, the game's first: the allocator, how often, the
// library, and for the game's own code the function and source line (through addr2line).
inline std::string resolve_address(void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info)) return "?";
    std::string where = info.dli_fname ? info.dli_fname : "?";
    auto offset = static_cast<unsigned long>(static_cast<const char*>(address) -
                                             static_cast<const char*>(info.dli_fbase));
    char command[600];
    std::snprintf(command, sizeof command, "addr2line -f -C -i -p -e '%s' 0x%lx 2>/dev/null",
                  where.c_str(), offset - 1);
    if (FILE* pipe = popen(command, "r")) {
        char buffer[400];
        std::string resolved;
        while (std::fgets(buffer, sizeof buffer, pipe)) resolved += buffer;
        pclose(pipe);
        while (!resolved.empty() && resolved.back() == '\n') resolved.pop_back();
        if (!resolved.empty() && resolved.find("??") != 0) where += ": " + resolved;
    }
    return where;
}

inline std::string allocation_report() {
    std::string report;
    const AllocationLog& log = allocation_log;
    char line[128];
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < log.site_count; ++i) {
            const AllocationSite& s = log.sites[i];
            if (s.game != (pass == 0)) continue;
            std::snprintf(line, sizeof line, "  %s %ld x %s at ", s.game ? "GAME" : "lib ", s.count,
                          ALLOCATOR_NAMES[s.kind]);
            report += line + resolve_address(s.address) + "\n";
            if (!s.game && s.game_caller)
                report += "       called from " + resolve_address(s.game_caller) + "\n";
        }
    }
    if (log.unsorted) report += "  " + std::to_string(log.unsorted) + " more at other sites\n";
    return report;
}
