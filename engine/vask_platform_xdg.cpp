// vask_platform, the XDG rule the Linux and browser halves share for the player's folders (the
// browser's home is emscripten's).
#ifndef _WIN32
#include "vask_platform.h"

#include <cstdlib>

namespace vask {

std::string xdg_player_folder(PlayerFolder kind) {
    const char* variable = kind == PlayerFolder::settings ? "XDG_CONFIG_HOME" : "XDG_STATE_HOME";
    const char* home_default = kind == PlayerFolder::settings ? ".config" : ".local/state";
    std::string root;
    const char* xdg = std::getenv(variable);
    // XDG folders must be absolute: a relative value is ignored, as desktops do.
    if (xdg && xdg[0] == '/') {
        root = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        root = std::string(home) + "/" + home_default;
    } else {
        return "";
    }
    if (root.back() != '/') root += '/';
    root += "gumshade/";
    // mkdir -p, each folder for the player alone; one that cannot be made is explained when its
    // file is written (file_error_reason).
    for (size_t i = 1; i <= root.size(); ++i) {
        if (i < root.size() && root[i] != '/') continue;
        if (!platform_make_folder(root.substr(0, i))) break;
    }
    return root;
}

} // namespace vask
#endif
