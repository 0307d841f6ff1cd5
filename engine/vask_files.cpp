// vask_files: the executable's folder, asset lookup, the reasons of failed writes, whole-file
// reads and atomic replacement, on the platform half's file calls.
#include "vask_files.h"

#include "vask_platform.h"
#include "vask_sdl.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vask {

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

bool find_file_path(std::string_view path, std::string& found) {
    for (std::string candidate : {base_path() + std::string(path), std::string(path)}) {
        if (!file_exists(candidate)) continue;
        found = candidate;
        struct stat info;
        return stat(found.c_str(), &info) != 0 || S_ISREG(info.st_mode);
    }
    found.clear();
    return false;
}

std::string path_length_problem(const std::string& path) {
    size_t limit = platform_path_limit();
    if (limit == 0 || path.size() <= limit) return "";
    return "the path " + shown_path(path) + " is " + std::to_string(path.size()) +
           " characters long, more than the " + std::to_string(limit) + " this system can open";
}

bool folder_writable(const std::string& folder) {
    return platform_folder_writable(folder);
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

} // namespace vask
