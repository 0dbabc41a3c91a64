/*
 * Drives the real host window for the compositor tests and checks its pixels against the CPU
 * reference. OpenTestWindow comes first, since the other steps need a running host. ComposeFrame
 * then renders one host frame and stores the layout and swap beside the pixels, so that later
 * lookups use the arrangement the frame was drawn with. CompareWithReference maps every screen
 * pixel of both engines into that frame and reads the engines' registers again, so these must not
 * change between composing and comparing.
 */
#include "screen_capture.h"

#include "compositor_reference.h"

#include "reg/reg_display.h"
#include "sim/sim_boot.h"
#include "sim/sim_host.h"
#include "sim/sim_input.h"
#include "sim/sim_options.h"
#include "support/temp_dir.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace test {

namespace {

struct NdcRect {
    float x0, x1, y0, y1;
};

// Where the top and the bottom screen lie in normalised device coordinates.
void ScreenRects(s32 layout, bool swap, NdcRect *top, NdcRect *bottom)
{
    switch (layout) {
    case SIM_LAYOUT_HORIZONTAL:
        *top = { -1, 0, -1, 1 };
        *bottom = { 0, 1, -1, 1 };
        break;
    case SIM_LAYOUT_LARGE:
        *top = { -1, 0.33f, -1, 1 };
        *bottom = { 0.33f, 1, -1, 0 };
        break;
    // The vertical layout, and also the fallback for any other value.
    default:
        *top = { -1, 1, 0, 1 };
        *bottom = { -1, 1, -1, 0 };
        break;
    }
    if (swap) {
        // The quads stay; the screens trade places.
        NdcRect first = *top;
        *top = *bottom;
        *bottom = first;
    }
}

} // namespace

void OpenTestWindow(int width, int height)
{
    // The 3D frame at scale 1, texel for texel under the 2D layers.
    char config[200];
    std::snprintf(config, sizeof config,
        "[General]\nWindowWidth=%d\nWindowHeight=%d\nCapFrameRate=false\nInternalResolutionScale=1\n", width, height);
    // Written before the boot calls, so that the settings are in place when the host starts.
    WriteFile("sim_config.ini", config);
    SIM_BootFiles("zul");
    SIM_InitHost();
    SIM_RunHostFrame();
}

WindowFrame ComposeFrame(s32 layout, bool swap)
{
    SimOptions *options = SIM_GetOptions();
    options->screenLayout = layout;
    options->swapScreens = swap ? 1 : 0;
    WindowFrame frame;
    frame.layout = layout;
    frame.swap = swap;
    // Room for a window of up to 4096 x 2048. The request only hands over the pointers; the pixels
    // and the size arrive during SIM_RunHostFrame, so the buffer must not be resized until that
    // returns.
    frame.rgba.resize(4096 * 2048 * 4);
    SIM_RequestFrameCapture(frame.rgba.data(), static_cast<int>(frame.rgba.size()), &frame.width, &frame.height);
    SIM_RunHostFrame();
    frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    return frame;
}

void ScreenPixelInWindow(const WindowFrame &frame, bool topScreen, int x, int line, int *px, int *py)
{
    SimRect picture = SIM_ComputePicture(frame.width, frame.height, frame.layout);
    NdcRect top {};
    NdcRect bottom {};
    ScreenRects(frame.layout, frame.swap, &top, &bottom);
    const NdcRect &r = topScreen ? top : bottom;
    // Sampling at the pixel centre keeps rounding away from the edges. If the picture fills a 256
    // x 384 window in the vertical layout, pixel (0, 0) of the top screen lands at 0.5 and 383.5,
    // so at window pixel (0, 383).
    double ndcX = r.x0 + (x + 0.5) / 256.0 * (r.x1 - r.x0);
    double ndcY = r.y1 - (line + 0.5) / 192.0 * (r.y1 - r.y0);
    double width = picture.right - picture.left;
    double height = picture.bottom - picture.top;
    *px = static_cast<int>(std::floor(picture.left + (ndcX + 1) / 2 * width));
    *py = static_cast<int>(std::floor(picture.top + (ndcY + 1) / 2 * height));
}

const u8 *WindowPixel(const WindowFrame &frame, int px, int py)
{
    // No range check: px and py must lie inside the frame. The pointer is good only while
    // frame.rgba is neither resized nor destroyed.
    return &frame.rgba[(static_cast<size_t>(py) * frame.width + px) * 4];
}

int CompareWithReference(const WindowFrame &frame, const u32 *frame3d, int tolerance, std::string *report)
{
    int total = 0;
    for (int engine = 0; engine < 2; engine++) {
        // Bit 15 of powcnt puts the main engine on top. Set, it gives true for engine 0 and false
        // for engine 1; clear, the reverse.
        bool onTop = ((DisplayRegisters.powcnt >> 15) & 1) != static_cast<unsigned>(engine);
        int mismatches = 0;
        int worst = 0;
        char first[160] = "";
        for (int line = 0; line < 192; line++) {
            for (int x = 0; x < 256; x++) {
                u8 expected[3];
                ReferenceComposite(engine, frame3d, x, line, expected);
                int px = 0;
                int py = 0;
                ScreenPixelInWindow(frame, onTop, x, line, &px, &py);
                const u8 *got = WindowPixel(frame, px, py);
                int diff = 0;
                for (int c = 0; c < 3; c++) {
                    // A pixel counts once, by its worst channel, however many channels differ.
                    diff = std::max(diff, std::abs(expected[c] - got[c]));
                }
                worst = std::max(worst, diff);
                if (diff > tolerance) {
                    // Only the first mismatch of each engine is written out, which keeps the
                    // report to one line per engine.
                    if (mismatches == 0) {
                        std::snprintf(first, sizeof first, " first at (%d,%d): expected %d,%d,%d got %d,%d,%d", x, line,
                            expected[0], expected[1], expected[2], got[0], got[1], got[2]);
                    }
                    mismatches++;
                }
            }
        }
        char line[320];
        std::snprintf(line, sizeof line, "layout %d swap %d engine %d: %d mismatches, largest difference %d%s\n",
            frame.layout, frame.swap ? 1 : 0, engine, mismatches, worst, first);
        *report += line;
        total += mismatches;
    }
    return total;
}

} // namespace test
