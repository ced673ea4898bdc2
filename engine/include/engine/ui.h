#pragma once
// The interface layer in one include.

#include "engine/ui_animator.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas_group.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "engine/ui_rect.h"
#include "engine/ui_system.h"
#include "engine/ui_text.h"
#include "engine/ui_text_input.h"
