// Virtual game pads for tests: SDL's virtual joysticks of the game-controller kind, and their
// buttons pressed through the controller's mapping.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

// A virtual pad of the game-controller kind, named so SDL and the game pick its prompt style;
// the game opens it at the next step. The device index, or -1 with SDL's error.
inline int attach_virtual_pad(const char* name,
                              SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(type);
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.nhats = 1;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

// Holds or lets go a pad button. SDL may map a pad by its name, so the virtual input behind the
// button is asked from the mapping; the change shows at the next event pump (the frame's event
// step).
inline void set_pad_button(SDL_GameController* controller, SDL_GameControllerButton button,
                           bool down) {
    SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(controller, button);
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    if (bind.bindType == SDL_CONTROLLER_BINDTYPE_BUTTON)
        SDL_JoystickSetVirtualButton(joystick, bind.value.button, down ? 1 : 0);
    else if (bind.bindType == SDL_CONTROLLER_BINDTYPE_HAT)
        SDL_JoystickSetVirtualHat(joystick, bind.value.hat.hat,
                                  Uint8(down ? bind.value.hat.hat_mask : 0));
    else
        ADD_FAILURE() << "no binding for button " << button;
}
