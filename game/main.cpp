// Program entry: bind SDL, print the banner, run the game. An error that nothing handled ends
// the program through a message box with exit code 1; any other exception (memory exhausted,
// a library's own error) becomes the error report, never an abort.
#include "game.h"

#include "vask_log.h"
#include "vask_platform.h"

#include <exception>

using namespace vask;

int main() {
    platform_ignore_write_signals();
    if (int code = bind_sdl(); code != 0) return code;
    about();
    try {
        start_game();
    } catch (const RuntimeError& error) {
        show_message_box(unhandled_error_text(error));
        return 1;
    } catch (const std::exception& error) {
        log_error("Unexpected error:", error.what());
    }
    return 0;
}
