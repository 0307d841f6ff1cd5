// Program entry: bind SDL, print the banner, run the game. An error that nothing handled ends
// the program through a message box with exit code 1; any other exception (memory exhausted,
// a library's own error) becomes the error report, never an abort (run_guarded).
#include "game.h"

#include "vask_platform.h"

using namespace vask;

int main() {
    platform_ignore_write_signals();
    if (int code = bind_sdl(); code != 0) return code;
    about();
    return platform_exit_status(run_guarded(start_game));
}
