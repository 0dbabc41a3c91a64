#pragma once
// Drives the emulated key and touch registers as the host frame would.
#include "sim/sim_options.h"
#include "zul/types.h"

#include <vector>

namespace test {

// Every button released, the lid open and the pen up.
void ReleaseAllInput();
// Exactly these buttons held.
void HoldButtons(const std::vector<SimButton> &buttons);
void SetTouch(u16 x, u16 y, u16 touch, u16 validity = 0);

} // namespace test
