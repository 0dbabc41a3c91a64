#pragma once
// The drawing interface of debug panels that programs above the host add to
// the debug UI: Dear ImGui, valid only inside a registered panel drawer.
#include "sim/sim_debug_ui.h"

#include <imgui.h>
