// Program entry: bind SDL, print the banner, run the game. Every error that ends the game
// unwinds to here through run_guarded, which shuts the game down: a reported fatal error ends
// with exit code -1, an error that nothing handled with its message box and 1, any other
// exception (memory exhausted, a library's own error) with the error report and -1, never an
// abort.
#include "game.h"

#include "vask_platform.h"

using namespace vask;

int main() {
    platform_ignore_write_signals();
    if (int code = bind_sdl(); code != 0) return code;
    about();
    return platform_exit_status(run_guarded(start_game));
}
