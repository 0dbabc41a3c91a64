#pragma once
// The darkness weather's circle of light: per-line left and right edges of
// window 1 for a radius around a centre, the lower half mirroring the upper
// one. Lines the circle does not reach get a zero-width span at the centre.
//
// Sources: darkness_circle.cpp.
#include "zul/types.h"

inline constexpr u32 DARKNESS_CIRCLE_LINES = 192;

// radius is fx32; left and right hold DARKNESS_CIRCLE_LINES entries each.
void DarknessCircle_BuildTables(s32 radius, s32 centreX, s32 centreY, u16 *left, u16 *right);
