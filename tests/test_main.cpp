// Entry of every test program: headless SDL drivers unless the caller chose others, the SDL
// table bound exactly as the game binds it, a folder of this process's own, then GoogleTest.
//
// The folder mirrors the assets beside the test executable with symbolic links, so each test
// process reads the real files but writes its own settings file and error log: test processes
// can run in parallel.
#include "vask_shared.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

static fs::path private_folder;
static pid_t folder_owner;

static void remove_private_folder() {
    // A death test's child exits through here too; only the process that made it removes it.
    if (private_folder.empty() || getpid() != folder_owner) return;
    std::error_code ignored;
    fs::remove_all(private_folder, ignored);
}

static void make_private_folder() {
    char pattern[] = "/tmp/gumshade-test-XXXXXX";
    if (!mkdtemp(pattern)) return;
    private_folder = pattern;
    folder_owner = getpid();
    fs::path source = fs::path(base_path()) / "assets";
    std::error_code error;
    fs::create_directories(private_folder / "assets", error);
    for (const auto& entry : fs::recursive_directory_iterator(source, error)) {
        fs::path relative = fs::relative(entry.path(), source);
        if (relative.filename() == "settings.qarn") continue;
        if (entry.is_directory())
            fs::create_directories(private_folder / "assets" / relative, error);
        else
            fs::create_symlink(entry.path(), private_folder / "assets" / relative, error);
    }
    set_base_path(private_folder.string() + "/");
    std::atexit(remove_private_folder);
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
    if (int code = bind_sdl(); code != 0) return code;
    make_private_folder();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
