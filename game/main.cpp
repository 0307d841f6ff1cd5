// Program entry: bind SDL, print the banner, run the game. An error that nothing handled ends
// the program through a message box with exit code 1.
#include "game.h"

int main() {
    if (int code = bind_sdl(); code != 0) return code;
    about();
    try {
        start_game();
    } catch (const RuntimeError& error) {
        show_message_box(unhandled_error_text(error));
        return 1;
    }
    return 0;
}
