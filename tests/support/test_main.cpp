// Entry of every test program: headless SDL drivers unless the caller chose others, the SDL
// table bound exactly as the game binds it, a folder of this process's own, then GoogleTest.
//
// The folder mirrors the assets beside the test executable (symbolic links, or copies on
// Windows), so each test process reads the real files but writes its own settings file and
// error log: test processes can run in parallel.
#include "test_platform.h"
#include "vask_files.h"
#include "vask_sdl.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace vask;

namespace fs = std::filesystem;

static fs::path private_folder;
static long folder_owner;

static void remove_private_folder() {
    // A death test's child exits through here too; only the process that made it removes it.
    if (private_folder.empty() || test_pid() != folder_owner) return;
    std::error_code ignored;
    fs::remove_all(private_folder, ignored);
}

static void make_private_folder() {
    std::string folder = test_temp_folder("gumshade-test");
    if (folder.empty()) return;
    private_folder = folder;
    folder_owner = test_pid();
    fs::path source = fs::path(base_path()) / "assets";
    std::error_code error;
    fs::create_directories(private_folder / "assets", error);
    for (const auto& entry : fs::recursive_directory_iterator(source, error)) {
        fs::path relative = fs::relative(entry.path(), source);
        if (relative.filename() == "settings.qarn") continue;
        if (entry.is_directory())
            fs::create_directories(private_folder / "assets" / relative, error);
        else
            test_mirror_file(entry.path(), private_folder / "assets" / relative, error);
    }
    set_base_path(private_folder.string() + "/");
    std::atexit(remove_private_folder);
}

int main(int argc, char** argv) {
    test_set_env("SDL_VIDEODRIVER", "dummy", false);
    test_set_env("SDL_RENDER_DRIVER", "software", false);
    test_set_env("SDL_AUDIODRIVER", "dummy", false);
    test_set_env("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", false);
    if (int code = bind_sdl(); code != 0) return code;
    make_private_folder();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
