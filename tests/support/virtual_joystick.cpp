#include "support/virtual_joystick.h"

namespace testsupport {

SDL_Joystick* AttachVirtualPad() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Virtual test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  return index < 0 ? nullptr : SDL_JoystickOpen(index);
}

void DetachVirtualPad(SDL_Joystick* pad) {
  if (!pad) return;
  // Detaching goes by device index, which moves as pads come and go; the instance id does not.
  const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
  int index = -1;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) index = i;
  SDL_JoystickClose(pad);
  if (index >= 0) SDL_JoystickDetachVirtual(index);
}

}  // namespace testsupport
