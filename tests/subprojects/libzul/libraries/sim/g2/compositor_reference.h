#pragma once
// The composition rules restated on the CPU, from the register images and
// the layer images, to check the GL result against pixel by pixel.
#include "zul/types.h"

namespace test {

// The 3D frame (256 x 384 RGBA, rows bottom-up) or null when it is empty.
// Returns the RGB the program gives screen pixel (x, line) of the engine.
void ReferenceComposite(int engine, const u32 *frame3d, int x, int line, u8 rgb[3]);

} // namespace test
