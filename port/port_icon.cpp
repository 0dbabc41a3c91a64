/*
 * Draws the window icon in code at compile time and hands out the finished bytes. PixelAt picks
 * the colour of one coordinate, BuildIcon runs it over the whole square and kIcon keeps the
 * result, so both public functions share one constant array with static lifetime.
 */
#include "port/port_icon.h"

#include "sim/sim_host.h"

#include <array>

namespace {

constexpr int kBytes = PORT_ICON_SIZE * PORT_ICON_SIZE * 4;

struct Rgba {
    u8 r, g, b, a;
};

// All four edges count as inside, so 5 to 26 spans 22 pixels.
constexpr bool Inside(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

// A folded two-screen handheld: a dark shell with a light screen in each half.
constexpr Rgba PixelAt(int x, int y)
{
    const Rgba clear { 0, 0, 0, 0 };
    const Rgba shell { 0x3A, 0x3F, 0x52, 0xFF };
    const Rgba hinge { 0x22, 0x25, 0x30, 0xFF };
    const Rgba top { 0x7F, 0xD1, 0xF0, 0xFF };
    const Rgba bottom { 0xF2, 0xC9, 0x4C, 0xFF };
    if (!Inside(x, y, 5, 1, 26, 30)) {
        return clear;
    }
    bool corner = (x == 5 || x == 26) && (y == 1 || y == 30);
    if (corner) {
        return clear;
    }
    if (Inside(x, y, 8, 3, 23, 13)) {
        return top;
    }
    if (Inside(x, y, 8, 18, 23, 28)) {
        return bottom;
    }
    // Rows 14 and 17 fall through to the shell colour, which frames the hinge.
    if (y == 15 || y == 16) {
        return hinge;
    }
    return shell;
}

constexpr std::array<u8, kBytes> BuildIcon()
{
    std::array<u8, kBytes> pixels {};
    for (int y = 0; y < PORT_ICON_SIZE; y++) {
        for (int x = 0; x < PORT_ICON_SIZE; x++) {
            Rgba p = PixelAt(x, y);
            // Pixel (5, 2) starts at (2 * 32 + 5) * 4 = 276.
            size_t i = static_cast<size_t>((y * PORT_ICON_SIZE + x) * 4);
            pixels[i] = p.r;
            pixels[i + 1] = p.g;
            pixels[i + 2] = p.b;
            pixels[i + 3] = p.a;
        }
    }
    return pixels;
}

constexpr std::array<u8, kBytes> kIcon = BuildIcon();

} // namespace

const u8 *Port_GetIconPixels()
{
    return kIcon.data();
}

void Port_SetWindowIcon()
{
    SIM_SetWindowIcon(kIcon.data(), PORT_ICON_SIZE, PORT_ICON_SIZE);
}
