#pragma once
// Puts the emulated display hardware into its state after system start-up:
// images at power-on, no VRAM bank locks, and the display initialised.
// Header-only so that a test program links it with the graphics library it
// already uses.
#include "gx/gx_display.h"
#include "gx/gx_reset.h"
#include "os/os_vram_exclusive.h"
#include "zul/types.h"

#include <cstddef>
#include <vector>

namespace test {

inline void ResetDisplayHardware()
{
    GX_ResetHardwareImages();
    OS_InitVramExclusive();
    GX_InitDisplay();
}

// size bytes counting up from first, as a recognisable source for loads.
inline std::vector<u8> CountingBytes(std::size_t size, u8 first = 1)
{
    std::vector<u8> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<u8>(first + i);
    }
    return bytes;
}

// True when every byte of [data, data + size) is zero.
inline bool AllZero(const u8 *data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            return false;
        }
    }
    return true;
}

} // namespace test
