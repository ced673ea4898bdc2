#pragma once
// SDL's virtual joystick with the game controller layout: a pad for tests that needs no device.
// The joystick layer must be started (a window that asks for gamepads does it).

#include <SDL2/SDL.h>

namespace testsupport {

// Attaches and opens a new virtual pad named "Virtual test pad"; null when SDL refuses.
SDL_Joystick* AttachVirtualPad();
// Closes and detaches a pad made by AttachVirtualPad.
void DetachVirtualPad(SDL_Joystick* pad);

}  // namespace testsupport
