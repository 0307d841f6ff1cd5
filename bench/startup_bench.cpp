// Start-up and resident memory, the game beside two bare SDL programs: one that brings up the
// same subsystems and loads the same files (5 fonts, 3 sheets, the animation definitions, 26
// effects, the title music) and presents one cleared frame, and a minimal one that only opens
// the same window (the same SDL subsystems, the renderer with the same flags) and presents it
// cleared. Two moments are taken: the window's appearance (its first present once shown) and
// the first frame of the title (for the bare programs, their one frame).
//
//   startup_bench [RUNS]           the game against the bare programs
//   startup_bench profile [RUNS]   where the game's start-up goes: the time inside each kind of
//                                  SDL call start-up makes, and the rest (the game's own work)
//
// Each run starts a fresh process, alternating game and bare, so both pay exec, the dynamic
// loader and a cold SDL alike; the child reports the monotonic clock at its first present, the
// parent subtracts the moment it forked, and reads the child's peak resident memory from wait4.
// Medians and ranges are printed. Drivers come from the environment (dummy video and the
// software renderer by default).
#include "game.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

using namespace vask;

namespace {

long long monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Reports the two moments through the pipe the parent gave.
void report(int fd, long long appeared) {
    long long t[2] = {appeared, monotonic_ns()};
    if (write(fd, t, sizeof t) != sizeof t) std::exit(3);
}

long long game_appeared = 0;
decltype(sdl.SDL_RenderPresent) game_present = nullptr;
void noting_present(SDL_Renderer* renderer) {
    game_present(renderer);
    if (game_appeared == 0) game_appeared = monotonic_ns();
}

int run_game(int fd) {
    if (bind_sdl() != 0) return 1;
    game_present = sdl.SDL_RenderPresent;
    sdl.SDL_RenderPresent = noting_present;
    bring_up_game();
    game.dt = 1.0 / 60;
    run_frame();
    report(fd, game_appeared);
    return 0;
}

int run_window(int fd) {
    if (SDL_Init(0xFFFF & ~SDL_INIT_AUDIO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          960, 544, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) return 1;
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    long long t = monotonic_ns();
    report(fd, t);
    return 0;
}

int run_bare(int fd) {
    std::string base = SDL_GetBasePath();
    if (SDL_Init(0xFFFF) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          480, 272, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) return 1;
    const std::pair<const char*, int> fonts[] = {{"brel_round_5.ttf", 5},
                                                 {"brel_tall_6.ttf", 6},
                                                 {"brel_outline_16.ttf", 16},
                                                 {"brel_led_16.ttf", 16},
                                                 {"brel_space_16.ttf", 16}};
    for (auto [name, size] : fonts)
        if (!TTF_OpenFont((base + "assets/" + name).c_str(), size)) return 1;
    for (const char* sheet : {"sheet_colors_controls.png", "sheet_main.png", "sheet_dialog.png"}) {
        SDL_Surface* s = IMG_Load((base + "assets/" + sheet).c_str());
        if (!s || !SDL_CreateTextureFromSurface(renderer, s)) return 1;
        SDL_FreeSurface(s);
    }
    SDL_RWops* file = SDL_RWFromFile((base + "assets/animations.qarn").c_str(), "rb");
    if (!file) return 1;
    std::string text(size_t(SDL_RWsize(file)), '\0');
    SDL_RWread(file, text.data(), 1, text.size());
    SDL_RWclose(file);
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) == 0) {
        for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) Mix_LoadWAV((base + SOUND_PATHS[i]).c_str());
        Mix_LoadMUS((base + SOUND_PATHS[MUSIC_TITLE]).c_str());
    }
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    long long t = monotonic_ns();
    report(fd, t);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The profile
// ---------------------------------------------------------------------------------------------

struct Timed {
    const char* what;
    double ms;
};
constexpr int TIMED_CAPACITY = 24;
Timed timed[TIMED_CAPACITY];
int timed_count = 0;

// Stands in for one entry of the SDL table and adds the time spent inside it to its line.
template <auto Member> struct Timer;
template <typename R, typename... A, R (*SdlTable::*Member)(A...)> struct Timer<Member> {
    static inline R (*real)(A...) = nullptr;
    static inline int line = 0;
    static R call(A... a) {
        long long start = monotonic_ns();
        if constexpr (std::is_void_v<R>) {
            real(a...);
            timed[line].ms += double(monotonic_ns() - start) / 1e6;
        } else {
            R result = real(a...);
            timed[line].ms += double(monotonic_ns() - start) / 1e6;
            return result;
        }
    }
    static void install(const char* what) {
        line = timed_count++;
        timed[line] = Timed{what, 0.0};
        real = sdl.*Member;
        sdl.*Member = call;
    }
};

int run_profile(int fd) {
    if (bind_sdl() != 0) return 1;
    Timer<&SdlTable::SDL_Init>::install("SDL_Init (video, events, controllers)");
    Timer<&SdlTable::SDL_CreateWindow>::install("SDL_CreateWindow");
    Timer<&SdlTable::SDL_CreateRenderer>::install("SDL_CreateRenderer");
    Timer<&SdlTable::SDL_ShowWindow>::install("SDL_ShowWindow");
    Timer<&SdlTable::SDL_SetWindowFullscreen>::install("SDL_SetWindowFullscreen");
    Timer<&SdlTable::SDL_SetWindowSize>::install("SDL_SetWindowSize");
    Timer<&SdlTable::SDL_RenderPresent>::install("SDL_RenderPresent");
    Timer<&SdlTable::SDL_RenderSetVSync>::install("SDL_RenderSetVSync");
    Timer<&SdlTable::TTF_Init>::install("TTF_Init");
    Timer<&SdlTable::TTF_OpenFont>::install("TTF_OpenFont (5 fonts)");
    Timer<&SdlTable::IMG_Load>::install("IMG_Load (3 sheets, PNG decoding)");
    Timer<&SdlTable::SDL_CreateTextureFromSurface>::install("SDL_CreateTextureFromSurface");
    Timer<&SdlTable::SDL_CreateTexture>::install("SDL_CreateTexture (canvases)");
    Timer<&SdlTable::SDL_InitSubSystem>::install("SDL_InitSubSystem (audio)");
    Timer<&SdlTable::Mix_OpenAudio>::install("Mix_OpenAudio");
    Timer<&SdlTable::Mix_LoadWAV_RW>::install("Mix_LoadWAV_RW (26 effects)");
    Timer<&SdlTable::Mix_LoadMUS>::install("Mix_LoadMUS");
    long long start = monotonic_ns();
    bring_up_game();
    game.dt = 1.0 / 60;
    run_frame();
    double total = double(monotonic_ns() - start) / 1e6;
    double inside = 0;
    for (int i = 0; i < timed_count; ++i) inside += timed[i].ms;
    // One line each, "what<TAB>ms", for the parent to gather.
    std::string lines;
    char number[32];
    auto line = [&](const char* what, double ms) {
        std::snprintf(number, sizeof number, "\t%.3f\n", ms);
        lines += what;
        lines += number;
    };
    for (int i = 0; i < timed_count; ++i) line(timed[i].what, timed[i].ms);
    line("the game's own work (files, records, layout, first frame)", total - inside);
    line("start-up to the first frame, in all", total);
    if (write(fd, lines.data(), lines.size()) != ssize_t(lines.size())) std::exit(3);
    return 0;
}

struct Sample {
    double appeared_ms, ms;
    double rss_mib;
};

Sample one_run(const char* self, const char* mode) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(2);
    long long start = monotonic_ns();
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execl(self, self, "--child", mode, fd.c_str(), nullptr);
        _exit(127);
    }
    close(fds[1]);
    long long at[2] = {0, 0};
    ssize_t got = read(fds[0], at, sizeof at);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (got != sizeof at || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s run failed\n", mode);
        std::exit(1);
    }
    return Sample{double(at[0] - start) / 1e6, double(at[1] - start) / 1e6,
                  double(usage.ru_maxrss) / 1024.0};
}

void summary(const char* what, std::vector<double> v, const char* unit) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    double median = n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    std::printf("%-36s median %7.1f %s  (range %.1f - %.1f)\n", what, median, unit, v.front(),
                v.back());
}

// Each run in a fresh process; the medians of each line, from SDL_Init to the first frame.
void profile(const char* self, int runs) {
    std::vector<std::string> names;
    std::vector<std::vector<double>> times; // per line, one per run
    for (int r = 0; r < runs; ++r) {
        int fds[2];
        if (pipe(fds) != 0) std::exit(2);
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execl(self, self, "--child", "profile", fd.c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(got));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (text.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "profile run failed\n");
            std::exit(1);
        }
        size_t at = 0;
        for (size_t l = 0; at < text.size(); ++l) {
            size_t tab = text.find('\t', at), end = text.find('\n', at);
            if (tab == std::string::npos || end == std::string::npos) break;
            if (l == names.size()) {
                names.push_back(text.substr(at, tab - at));
                times.emplace_back();
            }
            times[l].push_back(std::atof(text.c_str() + tab + 1));
            at = end + 1;
        }
    }
    std::printf("video %s, renderer %s, median of %d runs, each a fresh process\n",
                std::getenv("SDL_VIDEODRIVER"), std::getenv("SDL_RENDER_DRIVER"), runs);
    std::printf("| inside | ms |\n|---|---|\n");
    for (size_t l = 0; l < names.size(); ++l) {
        std::vector<double>& v = times[l];
        std::sort(v.begin(), v.end());
        std::printf("| %s | %.1f |\n", names[l].c_str(), v[v.size() / 2]);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        int fd = std::atoi(argv[3]);
        if (std::strcmp(argv[2], "game") == 0) return run_game(fd);
        if (std::strcmp(argv[2], "profile") == 0) return run_profile(fd);
        return std::strcmp(argv[2], "window") == 0 ? run_window(fd) : run_bare(fd);
    }
    if (argc > 1 && std::strcmp(argv[1], "profile") == 0) {
        profile(argv[0], argc > 2 ? std::atoi(argv[2]) : 7);
        return 0;
    }
    int runs = argc > 1 ? std::atoi(argv[1]) : 11;
    std::vector<double> game_ms, bare_ms, game_rss, bare_rss, ratio;
    std::vector<double> game_shown, window_shown, window_rss, shown_ratio;
    for (int i = 0; i < runs; ++i) {
        Sample g = one_run(argv[0], "game");
        Sample b = one_run(argv[0], "bare");
        Sample w = one_run(argv[0], "window");
        game_ms.push_back(g.ms);
        bare_ms.push_back(b.ms);
        game_rss.push_back(g.rss_mib);
        bare_rss.push_back(b.rss_mib);
        ratio.push_back(g.ms / b.ms);
        game_shown.push_back(g.appeared_ms);
        window_shown.push_back(w.appeared_ms);
        window_rss.push_back(w.rss_mib);
        shown_ratio.push_back(g.appeared_ms / w.appeared_ms);
    }
    std::printf("video %s, renderer %s, %d runs each, alternating\n",
                std::getenv("SDL_VIDEODRIVER"), std::getenv("SDL_RENDER_DRIVER"), runs);
    summary("game: window appears", game_shown, "ms");
    summary("bare window: window appears", window_shown, "ms");
    summary("ratio game / bare window (per pair)", shown_ratio, "");
    summary("game: start-up to first present", game_ms, "ms");
    summary("bare: start-up to first present", bare_ms, "ms");
    summary("ratio game / bare (per pair)", ratio, "");
    summary("game: peak resident memory", game_rss, "MiB");
    summary("bare: peak resident memory", bare_rss, "MiB");
    summary("bare window: peak resident memory", window_rss, "MiB");
    return 0;
}
