// vask_platform, browser half (emscripten): the SDL family is linked into the page's module, so
// "loading" a library hands out a table of the linked functions; files live in emscripten's
// file system, where the player's folder is kept in the browser's IndexedDB by the page.
#ifdef __EMSCRIPTEN__
#include "vask_platform.h"

#include "vask_sdl_entries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vask {

const PlatformLibraryFiles platform_library_files = {
    "SDL2 (linked)",
    "SDL2_image (linked)",
    "SDL2_ttf (linked)",
    "SDL2_mixer (linked)",
};

// ---------------------------------------------------------------------------------------------
// The linked libraries
// ---------------------------------------------------------------------------------------------

// Each library is a table of its linked entry points, built from the same lists the binder
// reads, so an entry asked of the wrong library is missing here as it would be on a desktop.
struct LinkedEntry {
    const char* name;
    void* address;
};
struct LinkedLibrary {
    const char* file;
    const LinkedEntry* entries;
    int count;
};

#define VASK_LINKED_ENTRY(name) {#name, reinterpret_cast<void*>(&::name)},
static const LinkedEntry linked_sdl2[] = {
    VASK_SDL2_ENTRIES(VASK_LINKED_ENTRY) VASK_SDL2_FRAME_ENTRIES(VASK_LINKED_ENTRY)
        VASK_SDL2_JOYSTICK_ENTRIES(VASK_LINKED_ENTRY)
            VASK_SDL2_CONTROLLER_ENTRIES(VASK_LINKED_ENTRY)};
static const LinkedEntry linked_image[] = {VASK_IMAGE_ENTRIES(VASK_LINKED_ENTRY)};
static const LinkedEntry linked_ttf[] = {VASK_TTF_ENTRIES(VASK_LINKED_ENTRY)};
static const LinkedEntry linked_mixer[] = {VASK_MIXER_ENTRIES(VASK_LINKED_ENTRY)};
#undef VASK_LINKED_ENTRY

static const LinkedLibrary linked_libraries[] = {
    {platform_library_files.sdl2, linked_sdl2, int(std::size(linked_sdl2))},
    {platform_library_files.image, linked_image, int(std::size(linked_image))},
    {platform_library_files.ttf, linked_ttf, int(std::size(linked_ttf))},
    {platform_library_files.mixer, linked_mixer, int(std::size(linked_mixer))},
};

void* platform_load_library(const char* file, bool& bad_format) {
    bad_format = false;
    for (const LinkedLibrary& library : linked_libraries)
        if (std::strcmp(library.file, file) == 0) return const_cast<LinkedLibrary*>(&library);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Fullscreen through the browser
// ---------------------------------------------------------------------------------------------

// SDL's own fullscreen in a page resizes the canvas only after the browser has answered, too
// late for its renderer, which keeps drawing into the old size; and when the browser leaves
// fullscreen by itself (Escape) the canvas shrinks under a game still drawing for the screen.
// Here the page's stage goes fullscreen instead, and the window (the canvas) takes the
// desktop's size at once, as a desktop's fullscreen window does. A page the browser will not
// let go fullscreen (no click or key just before, fullscreen not allowed to it) refuses at
// once, which the game already answers by staying windowed.
static bool page_fullscreen = false;
static int windowed_width = 0, windowed_height = 0;

static int page_set_window_fullscreen(SDL_Window* window, Uint32 flags) {
    bool wanted = flags != 0;
    if (wanted == page_fullscreen) return 0;
    if (wanted) {
        if (!EM_ASM_INT({ return Module.enterFullscreen ? Module.enterFullscreen() : 0; }))
            return SDL_SetError("The browser does not allow fullscreen now");
        SDL_DisplayMode desktop{};
        SDL_GetWindowSize(window, &windowed_width, &windowed_height);
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
            SDL_SetWindowSize(window, desktop.w, desktop.h);
    } else {
        EM_ASM({
            if (Module.leaveFullscreen) Module.leaveFullscreen();
        });
        if (windowed_width > 0) SDL_SetWindowSize(window, windowed_width, windowed_height);
    }
    page_fullscreen = wanted;
    return 0;
}

// The few entry points the page answers itself, looked up before the linked ones.
static const LinkedEntry page_entries[] = {
    {"SDL_SetWindowFullscreen", reinterpret_cast<void*>(&page_set_window_fullscreen)},
};

void* platform_find_entry(void* handle, const char* name) {
    const LinkedLibrary& library = *static_cast<const LinkedLibrary*>(handle);
    if (library.entries == linked_sdl2)
        for (const LinkedEntry& entry : page_entries)
            if (std::strcmp(entry.name, name) == 0) return entry.address;
    for (int i = 0; i < library.count; ++i)
        if (std::strcmp(library.entries[i].name, name) == 0) return library.entries[i].address;
    return nullptr;
}

bool platform_show_system_box(const char* text) {
    // The page shows it (it replaces the browser's alert with a box of its own).
    EM_ASM({ alert(UTF8ToString($0)); }, text);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Between frames
// ---------------------------------------------------------------------------------------------

// The browser draws the canvas and delivers input only when the page's script returns to it.
// Waiting for its next animation frame gives it that turn at the display's own rhythm; a hidden
// tab has no animation frames, so a timer wakes the game too (the browser slows it to one a
// second there).
EM_ASYNC_JS(void, wait_for_browser_frame, (), {
    await new Promise(function(resume) {
        var done = false;
        var wake = function() {
            if (!done) {
                done = true;
                resume();
            }
        };
        requestAnimationFrame(wake);
        setTimeout(wake, 100);
    });
});

int platform_exit_status(int status) {
    // Once main has been resumed from a sleep its return value is lost, and where the last
    // wait was the browser's turn (a promise) nothing ends the runtime at all: the page would
    // keep its last frame. So the status is given to the runtime, and the page is ended from a
    // timer of its own unless the runtime has ended it first. std::exit from here would throw
    // its unwinding out of the browser's promise, an uncaught error on the page's console.
    EM_ASM(
        {
            EXITSTATUS = $0;
            setTimeout(
                function() {
                    if (ABORT) return;
                    try {
                        exit($0);
                    } catch (e) {
                        if (!(e instanceof ExitStatus)) throw e;
                    }
                },
                0);
        },
        status);
    return status;
}

void platform_give_turn() {
    // The page counts the frames it is handed (its first-frame time and the benchmark).
    EM_ASM({
        if (Module.frameShown) Module.frameShown();
    });
    wait_for_browser_frame();
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

bool platform_replace_file(const char* from, const char* to, std::string& reason) {
    if (std::rename(from, to) == 0) return true;
    reason = std::strerror(errno);
    return false;
}

int platform_sync_file(int) {
    // The file system is in memory; what reaches the browser's storage is the folder's sync.
    return 0;
}

int platform_open_for_reading(const char* path) {
    return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int platform_open_for_appending(const char* path, std::string& reason, bool& created) {
    // The page's file system holds no links, pipes or devices the player made; the log is still
    // opened as on the desktop, a regular file made with the mode a log has.
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        close(fd);
        return -1;
    }
    return fd;
}

size_t platform_path_limit() {
    return 0;
}

bool platform_folder_writable(const std::string& folder) {
    // The packed assets are made read-only by the page, so the settings go to the player's
    // folder, the one kept in the browser's storage.
    return access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

bool platform_make_folder(const std::string& path) {
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool platform_follow_links(const std::string& path, std::string& target, std::string&) {
    // Nothing in the page's file system is a link the player made.
    target = path;
    return true;
}

int platform_create_unique(std::string& path_template) {
    return mkostemp(path_template.data(), O_CLOEXEC);
}

int platform_keep_permissions(int, const std::string&) {
    return 0;
}

void platform_sync_folder(const std::string& folder) {
    // The whole renamed file is in the folder now: hand it to the browser's storage. The page
    // queues the sync so that two saves in a row never run two at once.
    EM_ASM(
        {
            if (Module.keepPlayerFiles) Module.keepPlayerFiles(UTF8ToString($0));
        },
        folder.c_str());
}

// The console is the browser's; it takes no colour codes.
bool platform_console_colour_begin() {
    return false;
}

void platform_console_colour(ConsoleColour) {}

void platform_console_colour_restore() {}

// A page gets no hang-up, broken pipe or file-size signal.
void platform_ignore_write_signals() {}

void platform_treat_hangup_as_quit() {}

void platform_sleep_microseconds(unsigned) {
    // The browser's turn comes once a frame (platform_give_turn); a finer sleep would hand the
    // page back to it in the middle of the wait, so the loop's short spin does the rest.
}

// ---------------------------------------------------------------------------------------------
// The player's own folder
// ---------------------------------------------------------------------------------------------

// The page's home is /home/web_user, so the settings land in the folder the page keeps in
// the browser's storage.
std::string platform_player_folder(PlayerFolder kind) {
    return xdg_player_folder(kind);
}

} // namespace vask
#endif
