// Program entry: bind SDL, print the banner, run the game; an error nothing handled ends the
// program through a message box with exit code 1.
#include "game.h"

int main() {
    if (int code = bind_sdl(); code != 0) return code;
    about();
    return 0;
}
