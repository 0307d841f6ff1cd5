// vask_sdl_entries: the SDL, SDL_image, SDL_ttf and SDL_mixer entry points the game uses, one
// X-macro list per library (SDL2's in four groups), in binding order.
//
// The lists stand apart from the table so that every user of them reads the same names: the
// binder and the table (vask_sdl), and the browser's half, which links these functions instead
// of loading them.
#pragma once

#define VASK_SDL2_ENTRIES(X)                                                                       \
    X(SDL_Init)                                                                                    \
    X(SDL_GetError)                                                                                \
    X(SDL_GetBasePath)                                                                             \
    X(SDL_CreateWindow)                                                                            \
    X(SDL_CreateRenderer)                                                                          \
    X(SDL_GetDesktopDisplayMode)                                                                   \
    X(SDL_FreeSurface)                                                                             \
    X(SDL_RWFromFile)                                                                              \
    X(SDL_SetWindowFullscreen)                                                                     \
    X(SDL_SetWindowSize)                                                                           \
    X(SDL_ShowWindow)                                                                              \
    X(SDL_SetWindowPosition)                                                                       \
    X(SDL_WarpMouseInWindow)                                                                       \
    X(SDL_RenderSetVSync)                                                                          \
    X(SDL_ShowCursor)                                                                              \
    X(SDL_PollEvent)                                                                               \
    X(SDL_GetMouseState)                                                                           \
    X(SDL_GetKeyboardState)                                                                        \
    X(SDL_GetKeyFromScancode)                                                                      \
    X(SDL_GetWindowPosition)                                                                       \
    X(SDL_GetWindowSize)                                                                           \
    X(SDL_GetGlobalMouseState)                                                                     \
    X(SDL_RenderPresent)                                                                           \
    X(SDL_Delay)                                                                                   \
    X(SDL_DestroyRenderer)                                                                         \
    X(SDL_DestroyWindow)                                                                           \
    X(SDL_Quit)                                                                                    \
    /* SDL_GetBasePath hands out memory that only SDL may free; the message box is our own */      \
    /* report of an unhandled error. */                                                            \
    X(SDL_free)                                                                                    \
    X(SDL_ShowSimpleMessageBox)                                                                    \
    /* Audio comes up on its own so that a machine without sound still plays; the frame loop */    \
    /* paces itself on the sub-millisecond counter. */                                             \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_GetPerformanceCounter)                                                                   \
    X(SDL_GetPerformanceFrequency)                                                                 \
    /* An idle screen waits for the next event instead of waking every frame. */                   \
    X(SDL_WaitEventTimeout)                                                                        \
    /* Whether the renderer is SDL's software one, which cannot switch vertical sync. */           \
    X(SDL_GetRendererInfo)                                                                         \
    X(SDL_GetWindowData)                                                                           \
    /* Which video driver SDL settled on: one that shows nothing is reported, not run blind. */    \
    X(SDL_GetCurrentVideoDriver)                                                                   \
    /* A WAV whose samples are cut short is refused instead of played as silence. */               \
    X(SDL_SetHintWithPriority)

// SDL2's drawing entries: every call that draws, sets what later drawing does or asks about it,
// and every call that makes or destroys a texture. The frame recorder (vask_render_frame.cpp)
// stands in for each of them between a frame's begin and end with its held twin, named
// `held_` + the entry's name, and a listed entry without one fails to compile there. A drawing
// call bound through any other list would reach SDL ahead of the calls held before it.
#define VASK_SDL2_FRAME_ENTRIES(X)                                                                 \
    X(SDL_SetRenderTarget)                                                                         \
    X(SDL_GetRenderTarget)                                                                         \
    X(SDL_RenderClear)                                                                             \
    X(SDL_SetRenderDrawColor)                                                                      \
    X(SDL_GetRenderDrawColor)                                                                      \
    X(SDL_SetRenderDrawBlendMode)                                                                  \
    X(SDL_GetRenderDrawBlendMode)                                                                  \
    X(SDL_RenderSetScale)                                                                          \
    X(SDL_RenderGetScale)                                                                          \
    X(SDL_SetTextureColorMod)                                                                      \
    X(SDL_GetTextureColorMod)                                                                      \
    X(SDL_SetTextureBlendMode)                                                                     \
    X(SDL_GetTextureBlendMode)                                                                     \
    X(SDL_RenderCopy)                                                                              \
    X(SDL_RenderCopyEx)                                                                            \
    X(SDL_RenderDrawLine)                                                                          \
    X(SDL_CreateTexture)                                                                           \
    X(SDL_CreateTextureFromSurface)                                                                \
    X(SDL_DestroyTexture)

#define VASK_SDL2_JOYSTICK_ENTRIES(X) X(SDL_NumJoysticks)

#define VASK_SDL2_CONTROLLER_ENTRIES(X)                                                            \
    X(SDL_GameControllerClose)                                                                     \
    X(SDL_IsGameController)                                                                        \
    X(SDL_GameControllerOpen)                                                                      \
    X(SDL_GameControllerName)                                                                      \
    X(SDL_GameControllerGetButton)                                                                 \
    X(SDL_GameControllerGetAxis)

#define VASK_IMAGE_ENTRIES(X) X(IMG_Load)

#define VASK_TTF_ENTRIES(X)                                                                        \
    X(TTF_Init)                                                                                    \
    X(TTF_OpenFont)                                                                                \
    X(TTF_RenderUTF8_Solid_Wrapped)                                                                \
    X(TTF_FontAscent)                                                                              \
    X(TTF_FontLineSkip)                                                                            \
    X(TTF_SetFontWrappedAlign)                                                                     \
    X(TTF_CloseFont)                                                                               \
    X(TTF_Quit)

#define VASK_MIXER_ENTRIES(X)                                                                      \
    X(Mix_OpenAudio)                                                                               \
    X(Mix_AllocateChannels)                                                                        \
    X(Mix_LoadWAV_RW)                                                                              \
    X(Mix_HaltChannel)                                                                             \
    X(Mix_PlayChannelTimed)                                                                        \
    X(Mix_RegisterEffect)                                                                          \
    X(Mix_VolumeMusic)                                                                             \
    X(Mix_Playing)                                                                                 \
    X(Mix_Volume)                                                                                  \
    X(Mix_LoadMUS)                                                                                 \
    X(Mix_PlayMusic)                                                                               \
    X(Mix_FreeChunk)                                                                               \
    X(Mix_FreeMusic)                                                                               \
    X(Mix_CloseAudio)                                                                              \
    X(Mix_Pause)                                                                                   \
    X(Mix_Resume)                                                                                  \
    X(Mix_PauseMusic)                                                                              \
    X(Mix_ResumeMusic)
