#pragma once
// The OpenGL 3D renderer's lifetime.
#include "zul/types.h"

void SIM_CreateRenderer();
void SIM_SetUpRenderer(u32 program);
