#pragma once
// One engine's layers for a host frame, as the compositor uploads them.
#include "zul/types.h"

// Draws every BG that dispcnt enables (bits 8-11) and the OBJ images; BG
// images of disabled BGs are left as they are.
void G2SIM_RasterizeEngine(int engine);

// dispcnt bit 3 on the main engine; the sub engine has no 3D layer.
bool G2SIM_IsBg0The3dLayer(int engine);
