#pragma once
// The 3D viewport register image: x1 bits 0-7, y1 8-15, x2 16-23, y2 24-31.
// Stored only; the renderer takes its viewport from the viewport command.
#include "zul/types.h"

extern u32 GeometryViewportImage;
