// vask_shared: the one place where the game meets SDL, plus the few helpers every module needs.
//
//   - the table of bound SDL, SDL_image, SDL_ttf and SDL_mixer entry points (`sdl`),
//     filled at program entry by `bind_sdl` from the libraries' shared objects;
//   - `check_file_path`, which turns a relative asset path into one that exists;
//   - the shared xoroshiro128+ random generator;
//   - the run-time errors that end the program with a message box (`RuntimeError`);
//   - the message box itself.
//
// The game never links SDL: the headers give the types, the table gives the functions. That
// also makes the table the natural test seam (a test may swap one entry and put it back).
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vask {

using i8 = int8_t;
using i16 = int16_t;
using i32 = int32_t;
using i64 = int64_t;
using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using u64 = uint64_t;
using f32 = float;
using f64 = double;

// ---------------------------------------------------------------------------------------------
// Bound entry points, library by library, in binding order.
// ---------------------------------------------------------------------------------------------

#define VASK_SDL2_ENTRIES(X)                                                                       \
    X(SDL_Init)                                                                                    \
    X(SDL_GetError)                                                                                \
    X(SDL_GetBasePath)                                                                             \
    X(SDL_CreateWindow)                                                                            \
    X(SDL_CreateRenderer)                                                                          \
    X(SDL_SetRenderTarget)                                                                         \
    X(SDL_GetDesktopDisplayMode)                                                                   \
    X(SDL_CreateTexture)                                                                           \
    X(SDL_SetRenderDrawBlendMode)                                                                  \
    X(SDL_CreateTextureFromSurface)                                                                \
    X(SDL_FreeSurface)                                                                             \
    X(SDL_RWFromFile)                                                                              \
    X(SDL_SetWindowFullscreen)                                                                     \
    X(SDL_SetWindowSize)                                                                           \
    X(SDL_ShowWindow)                                                                              \
    X(SDL_SetWindowPosition)                                                                       \
    X(SDL_WarpMouseInWindow)                                                                       \
    X(SDL_RenderSetVSync)                                                                          \
    X(SDL_ShowCursor)                                                                              \
    X(SDL_PollEvent)                                                                               \
    X(SDL_GetMouseState)                                                                           \
    X(SDL_GetKeyboardState)                                                                        \
    X(SDL_RenderClear)                                                                             \
    X(SDL_DestroyTexture)                                                                          \
    X(SDL_SetRenderDrawColor)                                                                      \
    X(SDL_RenderDrawLine)                                                                          \
    X(SDL_RenderSetScale)                                                                          \
    X(SDL_RenderCopyEx)                                                                            \
    X(SDL_SetTextureColorMod)                                                                      \
    X(SDL_RenderCopy)                                                                              \
    X(SDL_GetRenderTarget)                                                                         \
    X(SDL_GetTextureColorMod)                                                                      \
    X(SDL_GetKeyFromScancode)                                                                      \
    X(SDL_GetWindowPosition)                                                                       \
    X(SDL_GetWindowSize)                                                                           \
    X(SDL_GetGlobalMouseState)                                                                     \
    X(SDL_GetRenderDrawColor)                                                                      \
    X(SDL_SetTextureBlendMode)                                                                     \
    X(SDL_RenderPresent)                                                                           \
    X(SDL_Delay)                                                                                   \
    X(SDL_DestroyRenderer)                                                                         \
    X(SDL_DestroyWindow)                                                                           \
    X(SDL_Quit)                                                                                    \
    /* SDL_GetBasePath hands out memory that only SDL may free; the message box is our own */      \
    /* report of an unhandled error. */                                                            \
    X(SDL_free)                                                                                    \
    X(SDL_ShowSimpleMessageBox)                                                                    \
    /* Audio comes up on its own so that a machine without sound still plays; the frame loop */    \
    /* paces itself on the sub-millisecond counter. */                                             \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_GetPerformanceCounter)                                                                   \
    X(SDL_GetPerformanceFrequency)                                                                 \
    /* An idle screen waits for the next event instead of waking every frame. */                   \
    X(SDL_WaitEventTimeout)                                                                        \
    /* Whether the renderer is SDL's software one, which cannot switch vertical sync. */           \
    X(SDL_GetRendererInfo)                                                                         \
    X(SDL_GetWindowData)                                                                           \
    /* Which video driver SDL settled on: one that shows nothing is reported, not run blind. */    \
    X(SDL_GetCurrentVideoDriver)                                                                   \
    /* A WAV whose samples are cut short is refused instead of played as silence. */               \
    X(SDL_SetHintWithPriority)

#define VASK_SDL2_JOYSTICK_ENTRIES(X) X(SDL_NumJoysticks)

#define VASK_SDL2_CONTROLLER_ENTRIES(X)                                                            \
    X(SDL_GameControllerClose)                                                                     \
    X(SDL_IsGameController)                                                                        \
    X(SDL_GameControllerOpen)                                                                      \
    X(SDL_GameControllerName)                                                                      \
    X(SDL_GameControllerGetButton)                                                                 \
    X(SDL_GameControllerGetAxis)

#define VASK_IMAGE_ENTRIES(X) X(IMG_Load)

#define VASK_TTF_ENTRIES(X)                                                                        \
    X(TTF_Init)                                                                                    \
    X(TTF_OpenFont)                                                                                \
    X(TTF_RenderUTF8_Solid_Wrapped)                                                                \
    X(TTF_FontAscent)                                                                              \
    X(TTF_FontLineSkip)                                                                            \
    X(TTF_SetFontWrappedAlign)                                                                     \
    X(TTF_CloseFont)                                                                               \
    X(TTF_Quit)

#define VASK_MIXER_ENTRIES(X)                                                                      \
    X(Mix_OpenAudio)                                                                               \
    X(Mix_AllocateChannels)                                                                        \
    X(Mix_LoadWAV_RW)                                                                              \
    X(Mix_HaltChannel)                                                                             \
    X(Mix_PlayChannelTimed)                                                                        \
    X(Mix_RegisterEffect)                                                                          \
    X(Mix_VolumeMusic)                                                                             \
    X(Mix_Playing)                                                                                 \
    X(Mix_Volume)                                                                                  \
    X(Mix_LoadMUS)                                                                                 \
    X(Mix_PlayMusic)                                                                               \
    X(Mix_FreeChunk)                                                                               \
    X(Mix_FreeMusic)                                                                               \
    X(Mix_CloseAudio)                                                                              \
    X(Mix_Pause)                                                                                   \
    X(Mix_Resume)                                                                                  \
    X(Mix_PauseMusic)                                                                              \
    X(Mix_ResumeMusic)

struct SdlTable {
#define VASK_SDL_MEMBER(name) decltype(&::name) name;
    VASK_SDL2_ENTRIES(VASK_SDL_MEMBER)
    VASK_SDL2_JOYSTICK_ENTRIES(VASK_SDL_MEMBER)
    VASK_SDL2_CONTROLLER_ENTRIES(VASK_SDL_MEMBER)
    VASK_IMAGE_ENTRIES(VASK_SDL_MEMBER)
    VASK_TTF_ENTRIES(VASK_SDL_MEMBER)
    VASK_MIXER_ENTRIES(VASK_SDL_MEMBER)
#undef VASK_SDL_MEMBER
    // Not SDL's: SDL 2 sleeps in whole milliseconds only. The frame loop sleeps the last
    // fraction of a millisecond with the platform's own sleep, kept here beside SDL_Delay so
    // that whatever stands in for the clock can stand in for both sleeps.
    void (*delay_microseconds)(unsigned microseconds);
};

// Every SDL call of the program goes through this table.
extern SdlTable sdl;

// One entry point to look up: its plain name and the slot of `sdl` that receives it.
struct BindEntry {
    const char* name;
    void** slot;
};

// One shared library and the entry points taken from it.
struct BindLibrary {
    const char* file;
    const BindEntry* entries;
    int count;
};

// Loads each library by file name and looks up its entry points, in order. On the first failure
// it writes the binder's message ("could not load: " / "could not import: ") and returns 1, the
// program's exit code for it; 0 when everything was bound. Libraries stay loaded for the run.
int bind_libraries(const BindLibrary* libraries, int count);

// Binds the game's own table: SDL2 (three groups), SDL2_image, SDL2_ttf, SDL2_mixer, under the
// platform's file names (libSDL2-2.0.so.0 ... on Linux, SDL2.dll ... on Windows).
int bind_sdl();

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

// The executable's directory with a trailing separator, or "" when SDL cannot tell. Asked once.
const std::string& base_path();

// Makes base_path() answer `path` (with its trailing separator) instead: the test programs give
// each process a folder of its own, so settings files and error logs never collide.
void set_base_path(const std::string& path);

// An asset path that exists: base directory + path first, then path relative to the working
// directory; otherwise a fatal "Couldn't find file" report.
std::string check_file_path(std::string_view path);

// True when path names an existing entry that is not a directory (the file is not opened).
bool file_exists(const std::string& path);

// True when the game may create files in `folder` ("" is the working directory).
bool folder_writable(const std::string& folder);

// Why a path is too long for the system's file calls (Windows' 259 characters), or "" when it
// is not.
std::string path_length_problem(const std::string& path);

// The system's explanation of `error` (an errno) for a file the game tried to create; for a
// missing folder, why that folder could not be made instead of "No such file or directory".
std::string file_error_reason(const std::string& file, int error);

// The largest text file the game reads (its own data files are a few kilobytes).
inline constexpr size_t TEXT_FILE_LIMIT = 4 * 1024 * 1024;

// Reads a whole regular file of at most TEXT_FILE_LIMIT bytes; false when it cannot be opened or
// read, is not a regular file (a pipe, a device, a folder) or is larger, with the reason in
// `reason`. It never waits for a writer and never reads without end. A UTF-8 byte-order mark at
// the start is dropped: every file read this way is text.
bool read_whole_file(const std::string& path, std::string& out, std::string& reason);

// Reads a whole file; false when it cannot be opened or read.
bool read_whole_file(const std::string& path, std::string& out);

// Replaces a file atomically: the text goes to a new temporary file of a unique name in the same
// folder, which is flushed to disk and then renamed over the target, and the folder is flushed
// too, so a crash or a full disk never leaves half a file. A symbolic link is written through:
// the file it names is replaced and the link stays. On failure `reason` receives the system's
// explanation and the old file is untouched.
bool write_file_atomically(const std::string& path, std::string_view text, std::string& reason);

// The steps of write_file_atomically, in order, as passed to `file_write_step_hook`.
enum FileWriteStep : u8 {
    FILE_WRITE_OPENED = 0,
    FILE_WRITE_WROTE = 1, // after each write call
    FILE_WRITE_SYNCED = 2,
    FILE_WRITE_CLOSED = 3,
    FILE_WRITE_RENAMED = 4,
    FILE_WRITE_FOLDER_SYNCED = 5,
};

// Null in the game. The kill test sets it to end the process after a chosen system call.
extern void (*file_write_step_hook)(FileWriteStep step);

// Null in the game. Called by read_whole_file once the open file's size has been checked and
// before its bytes are read, with the file's path: a test changes the file there, as another
// program might while the game reads it.
extern void (*file_read_checked_hook)(const std::string& path);

// ---------------------------------------------------------------------------------------------
// Run-time errors that nothing handles: they end the program through a message box with
// "Error: unhandled exception: <message> [<kind>]" and exit code 1 (see main).
// ---------------------------------------------------------------------------------------------

struct RuntimeError : std::runtime_error {
    const char* kind;
    RuntimeError(const char* error_kind, const std::string& message)
        : std::runtime_error(message), kind(error_kind) {}
};
struct IOError : RuntimeError {
    explicit IOError(const std::string& message) : RuntimeError("IOError", message) {}
};
struct ValueError : RuntimeError {
    explicit ValueError(const std::string& message) : RuntimeError("ValueError", message) {}
};
struct KeyError : RuntimeError {
    explicit KeyError(const std::string& message) : RuntimeError("KeyError", message) {}
};

// The text of the unhandled-error box: "Error: unhandled exception: " + message + " [" + kind
// + "]\n", cut to at most 2000 characters.
std::string unhandled_error_text(const RuntimeError& error);

// A modal box without caption and with one OK button: SDL's simple message box once SDL is
// bound, the system's own box before that where the platform has one (Windows), standard error
// otherwise (or when no box can be shown, as on a headless machine).
void show_message_box(const std::string& text);

// ---------------------------------------------------------------------------------------------
// The shared random generator: one xoroshiro128+ state for the whole program.
// ---------------------------------------------------------------------------------------------

struct RandomState {
    u64 s0;
    u64 s1;
};

inline constexpr RandomState RANDOM_DEFAULT_STATE{0x69B4C98CB8530805ull, 0xD1DD3004688D67CAull};

extern RandomState random_state;

// One step: returns s0 + s1 and advances the state.
u64 random_next();

// The standard xoroshiro128+ jump (2^64 steps ahead).
void random_jump();

// A new run's seed: whole milliseconds since 1970 (0 becomes 0x7FFFFFFF), split into the two
// words, jumped, and one step discarded.
void random_seed(u64 unix_ms);

// Reseeds from the wall clock.
void random_seed_from_clock();

// Uniform integer in 0..n (n >= 0), without modulo bias.
u64 random_below_or_equal(u64 n);

// Uniform integer in the closed range lo..hi.
i64 random_range(i64 lo, i64 hi);

// Uniform real in [a, b) from the step's top 52 bits.
f64 random_real(f64 a, f64 b);

// An n% chance: a draw in 0..99 below n.
bool random_chance(i64 percent);

// ---------------------------------------------------------------------------------------------
// Reading the game's text files (settings, animation descriptions): one rule for each of lines,
// white space, fields and whole numbers, so every file reads the same way.
// ---------------------------------------------------------------------------------------------

// The six characters isspace knows in the C locale, without its locale or its int argument.
bool is_space(char c);

// The text without white space at either end.
std::string_view trim(std::string_view text);

// Takes the next line off the front of `rest` (without its ending: CR LF, a lone CR or a lone
// LF); false once nothing is left. A final line without an ending is a line.
bool next_line(std::string_view& rest, std::string_view& line);

// Splits at single white-space characters, so two in a row leave an empty field between them;
// fields past `capacity` are dropped. Returns how many were filled (at least one: an empty line
// is one empty field).
int split_fields(std::string_view line, std::string_view* fields, int capacity);

// How a number field of a data file parsed.
enum class NumberStatus { ok, malformed, too_large };

// A decimal integer with an optional sign and nothing else around it, in 64 bits ("+-1" and
// "1 " are malformed).
NumberStatus parse_whole_number(std::string_view text, i64& value);
// A decimal number such as 0.5, -2 or 1e-3, by the same rule ("inf" and "nan" are malformed).
NumberStatus parse_decimal(std::string_view text, f64& value);

} // namespace vask
