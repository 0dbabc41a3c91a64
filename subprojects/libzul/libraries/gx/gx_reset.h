#pragma once
// The emulated display hardware at power-on, before the game starts.
void GX_ResetHardwareImages();
