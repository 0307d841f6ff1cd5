// vask_shared: library binding, asset paths, files, run-time errors and the shared generator.
#include "vask_shared.h"

#include "vask_log.h"
#include "vask_platform.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace vask {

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
            // Once on standard error, and in a box only where one can really be shown. Some C
            // runtimes buffer standard error into a file or pipe: the text must be out while the
            // box waits for the player.
            std::fputs(text.c_str(), stderr);
            std::fputs("\n", stderr);
            std::fflush(stderr);
            if (sdl.SDL_ShowSimpleMessageBox)
                sdl.SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "", text.c_str(), nullptr);
            else
                platform_show_system_box(text.c_str());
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
    sdl.delay_microseconds = platform_sleep_microseconds;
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

// The libraries open an asset with a blocking read: a named pipe or a device in its place would
// hold start-up for ever or feed it without end.
static const std::string& regular_or_fatal(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        log_error("Couldn't open file", path, ": not a regular file");
    return path;
}

std::string path_length_problem(const std::string& path) {
    size_t limit = platform_path_limit();
    if (limit == 0 || path.size() <= limit) return "";
    return "the path " + shown_path(path) + " is " + std::to_string(path.size()) +
           " characters long, more than the " + std::to_string(limit) + " this system can open";
}

std::string check_file_path(std::string_view path) {
    std::string candidate = base_path() + std::string(path);
    if (file_exists(candidate)) return regular_or_fatal(candidate);
    std::string relative(path);
    if (file_exists(relative)) return regular_or_fatal(relative);
    if (std::string why = path_length_problem(candidate); !why.empty())
        log_error("Couldn't find file", relative, ":", why);
    log_error("Couldn't find file", relative);
}

bool folder_writable(const std::string& folder) {
    return platform_folder_writable(folder);
}

std::string xdg_player_folder(PlayerFolder kind) {
    const char* variable = kind == PlayerFolder::settings ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME";
    const char* home_default = kind == PlayerFolder::settings ? ".config" : ".local/state";
    std::string root;
    const char* xdg = std::getenv(variable);
    // XDG folders must be absolute: a relative value is ignored, as desktops do.
    if (xdg && xdg[0] == '/') {
        root = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        root = std::string(home) + "/" + home_default;
    } else {
        return "";
    }
    if (root.back() != '/') root += '/';
    root += "gumshade/";
    // mkdir -p, each folder for the player alone; one that cannot be made is explained when its
    // file is written (file_error_reason).
    for (size_t i = 1; i <= root.size(); ++i) {
        if (i < root.size() && root[i] != '/') continue;
        if (!platform_make_folder(root.substr(0, i))) break;
    }
    return root;
}

static std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string file_error_reason(const std::string& file, int error) {
    std::string reason = std::strerror(error);
    if (std::string why = path_length_problem(file); !why.empty()) return why;
    if (error != ENOENT && error != ENOTDIR) return reason;
    // "No such file" for a file the game was about to create means its folder is missing: the
    // first missing folder and what stands in its way (a read-only parent, a link to a system
    // folder, a file in the folder's place) tell the player more. Nothing is made to find out:
    // a failed write leaves the disk as it was.
    std::string failed = folder_of(file);
    if (exists(failed)) return reason;
    std::string parent = folder_of(failed);
    while (!exists(parent) && parent != failed) {
        failed = parent;
        parent = folder_of(failed);
    }
    struct stat info;
    std::string why;
    if (stat(parent.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        why = quote_value(parent) + " is a file, not a folder";
    else if (!platform_folder_writable(parent))
        why = std::strerror(EACCES);
    else
        return reason;
    return "the folder " + quote_value(failed) + " could not be made: " + why;
}

bool read_whole_file(const std::string& path, std::string& out, std::string& reason) {
    out.clear();
    int fd = platform_open_for_reading(path.c_str());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0;
    if (!ok) reason = std::strerror(errno);
    if (ok && !S_ISREG(info.st_mode)) {
        ok = false;
        reason = "not a regular file";
    }
    if (ok && u64(info.st_size) > TEXT_FILE_LIMIT) {
        ok = false;
        reason = "larger than " + std::to_string(TEXT_FILE_LIMIT / (1024 * 1024)) + " MB";
    }
    if (ok) out.reserve(size_t(info.st_size));
    if (ok && file_read_checked_hook) file_read_checked_hook(path);
    char buffer[65536];
    while (ok) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            reason = std::strerror(errno);
        } else if (n == 0) {
            break;
        } else if (out.size() + size_t(n) > TEXT_FILE_LIMIT) {
            // A file that grows while it is read is held to the same bound.
            ok = false;
            reason = "larger than " + std::to_string(TEXT_FILE_LIMIT / (1024 * 1024)) + " MB";
        } else {
            out.append(buffer, size_t(n));
        }
    }
    close(fd);
    if (!ok) out.clear();
    // Some editors (older Windows ones) begin a UTF-8 file with a byte-order mark; left in, it
    // would become part of the first key and hide it.
    if (out.size() >= 3 && std::memcmp(out.data(), "\xEF\xBB\xBF", 3) == 0) out.erase(0, 3);
    return ok;
}

bool read_whole_file(const std::string& path, std::string& out) {
    std::string reason;
    return read_whole_file(path, out, reason);
}

void (*file_write_step_hook)(FileWriteStep step) = nullptr;
void (*file_read_checked_hook)(const std::string& path) = nullptr;

static void write_step(FileWriteStep step) {
    if (file_write_step_hook) file_write_step_hook(step);
}

bool write_file_atomically(const std::string& path, std::string_view text, std::string& reason) {
    std::string target;
    if (!platform_follow_links(path, target, reason)) return false;
    // A fresh name that cannot exist yet: a link planted beside the file is never followed,
    // and two copies of the game never share one temporary file.
    std::string temporary = target + ".XXXXXX";
    int fd = platform_create_unique(temporary);
    if (fd < 0) {
        reason = file_error_reason(target, errno);
        return false;
    }
    write_step(FILE_WRITE_OPENED);
    int error = platform_keep_permissions(fd, target);
    size_t written = 0;
    while (error == 0 && written < text.size()) {
        ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would be tried for ever.
        if (n <= 0) error = n < 0 ? errno : EIO;
        if (n > 0) written += size_t(n);
        write_step(FILE_WRITE_WROTE);
    }
    if (error == 0 && platform_sync_file(fd) != 0) error = errno;
    if (error == 0) write_step(FILE_WRITE_SYNCED);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) write_step(FILE_WRITE_CLOSED);
    if (error != 0) reason = std::strerror(error);
    if (error == 0 && !platform_replace_file(temporary.c_str(), target.c_str(), reason))
        error = EIO;
    if (error != 0) {
        unlink(temporary.c_str());
        return false;
    }
    write_step(FILE_WRITE_RENAMED);
    platform_sync_folder(folder_of(target));
    write_step(FILE_WRITE_FOLDER_SYNCED);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Errors and the message box
// ---------------------------------------------------------------------------------------------

std::string unhandled_error_text(const RuntimeError& error) {
    std::string text = std::string("Error: unhandled exception: ") + escape_controls(error.what()) +
                       " [" + error.kind + "]\n";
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

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

bool next_line(std::string_view& rest, std::string_view& line) {
    if (rest.empty()) return false;
    size_t end = 0;
    while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r') ++end;
    line = rest.substr(0, end);
    if (end < rest.size()) {
        // CR LF is one line ending, not two.
        if (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ++end;
        ++end;
    }
    rest.remove_prefix(end);
    return true;
}

int split_fields(std::string_view line, std::string_view* fields, int capacity) {
    int count = 0;
    size_t start = 0;
    for (size_t i = 0; i <= line.size() && count < capacity; ++i) {
        if (i == line.size() || is_space(line[i])) {
            fields[count++] = line.substr(start, i - start);
            start = i + 1;
        }
    }
    return count;
}

namespace {

// One rule for every number field: an optional sign, then what from_chars reads, and nothing
// after it.
template <typename Number, typename... Format>
NumberStatus parse_number(std::string_view text, Number& value, Format... format) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
        // from_chars would take the "-" of "+-1" as the sign.
        if (begin != end && *begin == '-') return NumberStatus::malformed;
    }
    if (begin == end) return NumberStatus::malformed;
#ifndef __cpp_lib_to_chars
    // The page's C++ library (emscripten's libc++) reads only whole numbers with from_chars;
    // strtod reads the rest, held to the same rules: the whole field, and a result in range.
    if constexpr (std::is_floating_point_v<Number>) {
        std::string copy(begin, end);
        char* stop = nullptr;
        errno = 0;
        value = Number(std::strtod(copy.c_str(), &stop));
        if (errno == ERANGE) return NumberStatus::too_large;
        if (stop != copy.c_str() + copy.size()) return NumberStatus::malformed;
        return NumberStatus::ok;
    } else
#endif
    {
        auto [stop, error] = std::from_chars(begin, end, value, format...);
        if (error == std::errc::result_out_of_range) return NumberStatus::too_large;
        if (error != std::errc() || stop != end) return NumberStatus::malformed;
        return NumberStatus::ok;
    }
}

} // namespace

NumberStatus parse_whole_number(std::string_view text, i64& value) {
    return parse_number(text, value);
}

NumberStatus parse_decimal(std::string_view text, f64& value) {
    // The character check keeps out what from_chars would also accept but no one writes as a
    // number in a data file: "inf", "nan".
    for (char c : text) {
        bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
        if (!allowed) return NumberStatus::malformed;
    }
    return parse_number(text, value, std::chars_format::general);
}

} // namespace vask
