// vask_sdl: binding the SDL libraries' entry points into the table, through the platform half.
#include "vask_sdl.h"

#include "vask_platform.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace vask {

SdlTable sdl;

int bind_libraries(const BindLibrary* libraries, int count) {
    for (int i = 0; i < count; ++i) {
        const BindLibrary& library = libraries[i];
        bool bad_format = false;
        void* handle = platform_load_library(library.file, bad_format);
        if (!handle) {
            std::string text = std::string("could not load: ") + library.file;
            if (bad_format) text += "\n(bad format; library may be wrong architecture)";
            // Once on standard error, and in a box only where one can really be shown. Some C
            // runtimes buffer standard error into a file or pipe: the text must be out while the
            // box waits for the player.
            std::fputs(text.c_str(), stderr);
            std::fputs("\n", stderr);
            std::fflush(stderr);
            if (sdl.SDL_ShowSimpleMessageBox)
                sdl.SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "", text.c_str(), nullptr);
            else
                platform_show_system_box(text.c_str());
            return 1;
        }
        for (int e = 0; e < library.count; ++e) {
            void* symbol = platform_find_entry(handle, library.entries[e].name);
            if (!symbol) {
                std::fprintf(stderr, "could not import: %s\n", library.entries[e].name);
                return 1;
            }
            *library.entries[e].slot = symbol;
        }
    }
    return 0;
}

int bind_sdl() {
#define VASK_BIND_ENTRY(name) {#name, reinterpret_cast<void**>(&sdl.name)},
    static const BindEntry sdl2[] = {VASK_SDL2_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry frame[] = {VASK_SDL2_FRAME_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry joystick[] = {VASK_SDL2_JOYSTICK_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry controller[] = {VASK_SDL2_CONTROLLER_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry image[] = {VASK_IMAGE_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry ttf[] = {VASK_TTF_ENTRIES(VASK_BIND_ENTRY)};
    static const BindEntry mixer[] = {VASK_MIXER_ENTRIES(VASK_BIND_ENTRY)};
#undef VASK_BIND_ENTRY
    static const BindLibrary libraries[] = {
        {platform_library_files.sdl2, sdl2, int(std::size(sdl2))},
        {platform_library_files.sdl2, frame, int(std::size(frame))},
        {platform_library_files.sdl2, joystick, int(std::size(joystick))},
        {platform_library_files.sdl2, controller, int(std::size(controller))},
        {platform_library_files.image, image, int(std::size(image))},
        {platform_library_files.ttf, ttf, int(std::size(ttf))},
        {platform_library_files.mixer, mixer, int(std::size(mixer))},
    };
    sdl.delay_microseconds = platform_sleep_microseconds;
    return bind_libraries(libraries, int(std::size(libraries)));
}

} // namespace vask
