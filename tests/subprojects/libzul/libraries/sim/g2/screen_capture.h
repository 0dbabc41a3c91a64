#pragma once
// The compositor tests' view of the window: host frames captured whole, and
// where each screen's pixels land in the window for a layout.
#include "zul/types.h"

#include <string>
#include <vector>

namespace test {

struct WindowFrame {
    int width = 0;
    int height = 0;
    std::vector<u8> rgba; // rows bottom to top, as GL reads them
    s32 layout = 0;
    bool swap = false;
};

// Boots the host in the current directory with a window of the given size
// and runs one frame so that the back buffer holds a finished picture.
void OpenTestWindow(int width, int height);
// Composes one host frame with the layout and swap and reads it back.
WindowFrame ComposeFrame(s32 layout, bool swap);

// The window pixel (x from the left, y from the bottom) that shows screen
// pixel (x, line) of the top or bottom screen.
void ScreenPixelInWindow(const WindowFrame &frame, bool topScreen, int x, int line, int *px, int *py);
const u8 *WindowPixel(const WindowFrame &frame, int px, int py);

// Compares both engines' screens with the CPU reference; the 3D frame as
// uploaded (or null). Returns the number of pixels off by more than
// tolerance and appends a report line per engine to report.
int CompareWithReference(const WindowFrame &frame, const u32 *frame3d, int tolerance, std::string *report);

} // namespace test
