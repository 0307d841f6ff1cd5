// vask_platform, Windows half: LoadLibrary, MessageBox, MoveFileEx, _commit, console
// attributes and the known folders.
#ifdef _WIN32
#include "vask_platform.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>

namespace vask {

const PlatformLibraryFiles platform_library_files = {
    "SDL2.dll",
    "SDL2_image.dll",
    "SDL2_ttf.dll",
    "SDL2_mixer.dll",
};

void* platform_load_library(const char* file, bool& bad_format) {
    // No "missing DLL" dialog from the system: the binder reports the failure itself.
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(file);
    DWORD error = GetLastError();
    SetErrorMode(previous);
    bad_format = !module && error == ERROR_BAD_EXE_FORMAT;
    return reinterpret_cast<void*>(module);
}

void* platform_find_entry(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool platform_show_system_box(const char* text) {
    return MessageBoxA(nullptr, text, "", MB_OK | MB_ICONERROR) != 0;
}

// The system's explanation of its last error, as one line.
static std::string last_error_text() {
    DWORD error = GetLastError();
    char buffer[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, buffer, sizeof buffer, nullptr);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' || buffer[n - 1] == ' '))
        buffer[--n] = '\0';
    return n > 0 ? std::string(buffer, n) : "error " + std::to_string(error);
}

int platform_exit_status(int status) {
    return status;
}

void platform_give_turn() {}

bool platform_replace_file(const char* from, const char* to, std::string& reason) {
    // rename() refuses an existing target here; MoveFileEx replaces it, and with write-through
    // only returns once the move is on the disk.
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    reason = last_error_text();
    return false;
}

int platform_sync_file(int fd) {
    return _commit(fd);
}

int platform_open_for_reading(const char* path) {
    // Windows has no named pipes in the file system's folders; binary, so nothing is
    // translated on the way in.
    return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int platform_open_for_appending(const char* path, std::string& reason, bool& created) {
    const int flags = _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT;
    int fd = _open(path, flags | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = _open(path, flags);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    // A device name ("NUL", "CON") opens like a file; only a file on the disk keeps reports.
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        reason = "not a regular file";
        _close(fd);
        return -1;
    }
    return fd;
}

size_t platform_path_limit() {
    // The C runtime's and SDL's narrow file calls stop at MAX_PATH; a longer path is "not
    // found" even when the file is there.
    return MAX_PATH - 1;
}

bool platform_folder_writable(const std::string& folder) {
    // The only honest test on Windows (permissions come from lists the C runtime cannot read)
    // is to create a file there.
    std::string probe = (folder.empty() ? std::string(".") : folder) + "/gumshade-probe-XXXXXX";
    int fd = platform_create_unique(probe);
    if (fd < 0) return false;
    _close(fd);
    _unlink(probe.c_str());
    return true;
}

bool platform_make_folder(const std::string& path) {
    return _mkdir(path.c_str()) == 0 || errno == EEXIST;
}

bool platform_follow_links(const std::string& path, std::string& target, std::string&) {
    // The game never makes links on Windows, and its C runtime cannot see them.
    target = path;
    return true;
}

int platform_create_unique(std::string& path_template) {
    // mkstemp opens the new file exclusively and in binary mode.
    return mkstemp(path_template.data());
}

int platform_keep_permissions(int, const std::string&) {
    // A file gets the folder's inherited access lists; there is nothing to copy.
    return 0;
}

void platform_sync_folder(const std::string&) {
    // MoveFileEx writes the folder's entry itself.
}
void platform_ignore_write_signals() {
    // Windows raises neither: a write to a closed pipe or past a quota simply fails.
}

void platform_treat_hangup_as_quit() {
    // A closed console sends its own event, which SDL already turns into a quit request.
}

// The console's attributes before the report; the console takes attributes, not escapes.
static WORD console_attributes_before = 0;

bool platform_console_colour_begin() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return false;
    console_attributes_before = info.wAttributes;
    return true;
}

void platform_console_colour(ConsoleColour colour) {
    // Text already written takes the colour it was written in.
    std::fflush(stdout);
    WORD background = console_attributes_before & 0xF0;
    WORD foreground = colour == ConsoleColour::red
                          ? FOREGROUND_RED | FOREGROUND_INTENSITY
                          : FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), background | foreground);
}

void platform_console_colour_restore() {
    std::fflush(stdout);
    SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), console_attributes_before);
}

// ---------------------------------------------------------------------------------------------
// The player's own folders
// ---------------------------------------------------------------------------------------------

std::string platform_player_folder(PlayerFolder kind) {
    // The system's own answer, not %APPDATA%: the variable can be missing, stale or pointed
    // elsewhere by whoever started the game, the known folder cannot.
    const KNOWNFOLDERID& id =
        kind == PlayerFolder::settings ? FOLDERID_RoamingAppData : FOLDERID_LocalAppData;
    PWSTR wide = nullptr;
    HRESULT found = SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &wide);
    std::string root;
    if (SUCCEEDED(found) && wide) {
        // The manifest makes UTF-8 the C runtime's code page, so the folder's name is handed on
        // in UTF-8 whatever letters the player's user name has.
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        if (bytes > 1) {
            root.resize(size_t(bytes));
            WideCharToMultiByte(CP_UTF8, 0, wide, -1, root.data(), bytes, nullptr, nullptr);
            root.resize(size_t(bytes - 1));
        }
    }
    CoTaskMemFree(wide);
    if (root.empty()) return "";
    if (root.back() != '\\' && root.back() != '/') root += '\\';
    root += "Gumshade\\";
    platform_make_folder(root.substr(0, root.size() - 1));
    return root;
}

void platform_sleep_microseconds(unsigned microseconds) {
    // Windows 10 (1803 on) has a high-resolution timer; elsewhere Sleep would take at least a
    // millisecond, so the wait is left to the caller's spin instead.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif
    static HANDLE timer = CreateWaitableTimerExW(
        nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) return;
    LARGE_INTEGER due{};
    due.QuadPart = -LONGLONG(microseconds) * 10; // relative, in 100 ns units
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
        WaitForSingleObject(timer, INFINITE);
}

} // namespace vask
#endif
