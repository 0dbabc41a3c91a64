#pragma once
// The display registers and memory images at power-on: every byte zero
// except the key register (all keys released).

void Reg_ResetHardwareImages();
