// vask_sdl: the one place where the game meets SDL.
//
// The table of bound SDL, SDL_image, SDL_ttf and SDL_mixer entry points (`sdl`), filled at
// program entry by `bind_sdl` from the libraries' shared objects. The game never links SDL: the
// headers give the types, the table gives the functions. That also makes the table the natural
// test seam (a test may swap one entry and put it back).
#pragma once

#include "vask_sdl_entries.h"
#include "vask_shared.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

namespace vask {

struct SdlTable {
#define VASK_SDL_MEMBER(name) decltype(&::name) name;
    VASK_SDL2_ENTRIES(VASK_SDL_MEMBER)
    VASK_SDL2_FRAME_ENTRIES(VASK_SDL_MEMBER)
    VASK_SDL2_JOYSTICK_ENTRIES(VASK_SDL_MEMBER)
    VASK_SDL2_CONTROLLER_ENTRIES(VASK_SDL_MEMBER)
    VASK_IMAGE_ENTRIES(VASK_SDL_MEMBER)
    VASK_TTF_ENTRIES(VASK_SDL_MEMBER)
    VASK_MIXER_ENTRIES(VASK_SDL_MEMBER)
#undef VASK_SDL_MEMBER
    // Not SDL's: SDL 2 sleeps in whole milliseconds only. The frame loop sleeps the last
    // fraction of a millisecond with the platform's own sleep, kept here beside SDL_Delay so
    // that whatever stands in for the clock can stand in for both sleeps.
    void (*delay_microseconds)(unsigned microseconds);
};

// Every SDL call of the program goes through this table.
extern SdlTable sdl;

// One entry point to look up: its plain name and the slot of `sdl` that receives it.
struct BindEntry {
    const char* name;
    void** slot;
};

// One shared library and the entry points taken from it.
struct BindLibrary {
    const char* file;
    const BindEntry* entries;
    int count;
};

// Loads each library by file name and looks up its entry points, in order. On the first failure
// it writes the binder's message ("could not load: " / "could not import: ") and returns 1, the
// program's exit code for it; 0 when everything was bound. Libraries stay loaded for the run.
int bind_libraries(const BindLibrary* libraries, int count);

// Binds the game's own table: SDL2 (four groups), SDL2_image, SDL2_ttf, SDL2_mixer, under the
// platform's file names (libSDL2-2.0.so.0 ... on Linux, SDL2.dll ... on Windows).
int bind_sdl();

} // namespace vask
