// vask_shared: library binding, asset paths, files, run-time errors and the shared generator.
#include "vask_shared.h"

#include "vask_log.h"
#include "vask_platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SdlTable sdl;

// ---------------------------------------------------------------------------------------------
// Binding
// ---------------------------------------------------------------------------------------------

int bind_libraries(const BindLibrary* libraries, int count) {
    for (int i = 0; i < count; ++i) {
        const BindLibrary& library = libraries[i];
        bool bad_format = false;
        void* handle = platform_load_library(library.file, bad_format);
        if (!handle) {
            std::string text = std::string("could not load: ") + library.file;
            if (bad_format) text += "\n(bad format; library may be wrong architecture)";
            std::fputs(text.c_str(), stderr);
            // Some C runtimes buffer standard error into a file or pipe: the text must be out
            // while the box waits for the player.
            std::fflush(stderr);
            show_message_box(text);
            std::fputs("\n", stderr);
            return 1;
        }
        for (int e = 0; e < library.count; ++e) {
            void* symbol = platform_find_entry(handle, library.entries[e].name);
            if (!symbol) {
                std::fprintf(stderr, "could not import: %s\n", library.entries[e].name);
                return 1;
            }
            *library.entries[e].slot = symbol;
        }
    }
    return 0;
}

int bind_sdl() {
#define VASK_BIND_ENTRY(name) {#name, reinterpret_cast<void**>(&sdl.name)},
    static const BindEntry sdl2[] = {VASK_SDL2_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry joystick[] = {VASK_SDL2_JOYSTICK_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry controller[] = {VASK_SDL2_CONTROLLER_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry image[] = {VASK_IMAGE_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry ttf[] = {VASK_TTF_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry mixer[] = {VASK_MIXER_ENTRIES(VASK_BIND_ENTRY)};
#undef VASK_BIND_ENTRY
    static const BindLibrary libraries[] = {
        {platform_library_files.sdl2, sdl2, int(std::size(sdl2))},
        {platform_library_files.sdl2, joystick, int(std::size(joystick))},
        {platform_library_files.sdl2, controller, int(std::size(controller))},
        {platform_library_files.image, image, int(std::size(image))},
        {platform_library_files.ttf, ttf, int(std::size(ttf))},
        {platform_library_files.mixer, mixer, int(std::size(mixer))},
    };
    return bind_libraries(libraries, int(std::size(libraries)));
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

static std::string base_directory;
static bool base_directory_known = false;

void set_base_path(const std::string& path) {
    base_directory = path;
    base_directory_known = true;
}

const std::string& base_path() {
    std::string& path = base_directory;
    bool& asked = base_directory_known;
    if (!asked && sdl.SDL_GetBasePath) {
        asked = true;
        if (char* base = sdl.SDL_GetBasePath()) {
            path = base;
            sdl.SDL_free(base);
        }
    }
    return path;
}

bool file_exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string check_file_path(std::string_view path) {
    std::string candidate = base_path() + std::string(path);
    if (file_exists(candidate)) return candidate;
    std::string relative(path);
    if (file_exists(relative)) return relative;
    log_error("Couldn't find file", relative);
}

bool read_whole_file(const std::string& path, std::string& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    out.clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool write_file_atomically(const std::string& path, std::string_view text, std::string& reason) {
    std::string temporary = path + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        written += size_t(n);
    }
    bool ok = written == text.size() && platform_sync_file(fd) == 0;
    if (!ok) reason = std::strerror(errno ? errno : EIO);
    if (close(fd) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (ok) ok = platform_replace_file(temporary.c_str(), path.c_str(), reason);
    if (!ok) unlink(temporary.c_str());
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Errors and the message box
// ---------------------------------------------------------------------------------------------

std::string unhandled_error_text(const RuntimeError& error) {
    std::string text =
        std::string("Error: unhandled exception: ") + error.what() + " [" + error.kind + "]\n";
    if (text.size() > 2000) text.resize(2000);
    return text;
}

void show_message_box(const std::string& text) {
    if (sdl.SDL_ShowSimpleMessageBox) {
        if (sdl.SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "", text.c_str(), nullptr) == 0)
            return;
    } else if (platform_show_system_box(text.c_str())) {
        return;
    }
    std::fputs(text.c_str(), stderr);
    if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

// ---------------------------------------------------------------------------------------------
// The shared generator (xoroshiro128+ 55/14/36)
// ---------------------------------------------------------------------------------------------

RandomState random_state = RANDOM_DEFAULT_STATE;

static inline u64 rotl(u64 x, int k) {
    return (x << k) | (x >> (64 - k));
}

u64 random_next() {
    u64 s0 = random_state.s0;
    u64 s1 = random_state.s1;
    u64 result = s0 + s1;
    s1 ^= s0;
    random_state.s0 = rotl(s0, 55) ^ s1 ^ (s1 << 14);
    random_state.s1 = rotl(s1, 36);
    return result;
}

void random_jump() {
    static const u64 JUMP[] = {0xBEAC0467EBA5FACBull, 0xD86B048B86AA9922ull};
    u64 s0 = 0, s1 = 0;
    for (u64 word : JUMP) {
        for (int b = 0; b < 64; ++b) {
            if (word & (u64(1) << b)) {
                s0 ^= random_state.s0;
                s1 ^= random_state.s1;
            }
            random_next();
        }
    }
    random_state = {s0, s1};
}

void random_seed(u64 unix_ms) {
    u64 seed = unix_ms == 0 ? 0x7FFFFFFFull : unix_ms;
    random_state = {seed >> 16, seed & 0xFFFF};
    random_jump();
    random_next();
}

void random_seed_from_clock() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    random_seed(u64(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

u64 random_below_or_equal(u64 n) {
    if (n == UINT64_MAX) return random_next();
    u64 m = n + 1;
    // 2^64 mod m: the draws at the very top that would favour the low residues.
    u64 excess = (UINT64_MAX % m + 1) % m;
    u64 x = random_next();
    while (excess != 0 && x > UINT64_MAX - excess) x = random_next();
    return x % m;
}

i64 random_range(i64 lo, i64 hi) {
    return lo + i64(random_below_or_equal(u64(hi - lo)));
}

f64 random_real(f64 a, f64 b) {
    u64 bits = 0x3FF0000000000000ull | (random_next() >> 12);
    f64 u;
    std::memcpy(&u, &bits, sizeof u);
    return (u - 1.0) * (b - a) + a;
}

bool random_chance(i64 percent) {
    return random_range(0, 99) < percent;
}
