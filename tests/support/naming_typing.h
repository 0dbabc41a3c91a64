#pragma once
// Typing on the naming screen's keyboard from a test that drives the
// screen through its launcher: touches on the cells of the first page's
// codes (letters, digits and the space) ending with a touch on OK, played
// one frame at a time once the keyboard takes input, name after name.
// Header-only: the test programs that use it link the party screens.
#include "game/party_screens/naming/naming_screen_internal.h"
#include "support/input_registers.h"
#include "support/input_script.h"

#include <cstdio>
#include <deque>
#include <vector>

namespace test {

inline constexpr u16 kNamingOkX = 205;
inline constexpr u16 kNamingOkY = 70;

// The centre of the first cell of a page (0-2, or the digit page 4)
// holding code.
inline bool NamingCellOf(u16 code, u32 page, u16 *x, u16 *y)
{
    u16 layout[NAMING_ROWS][NAMING_COLUMNS];
    NamingKeyboard_LoadLayout(layout, page);
    for (u32 r = 1; r < NAMING_ROWS; ++r) {
        for (u32 c = 0; c < NAMING_COLUMNS; ++c) {
            if (layout[r][c] == code) {
                *x = static_cast<u16>(28 + 16 * c + 8);
                *y = static_cast<u16>(88 + 19 * (r - 1) + 9);
                return true;
            }
        }
    }
    return false;
}

// A code on no cell of the page is left out (and logged).
inline InputScript NamingTouches(const std::vector<u16> &codes, bool digits = false)
{
    InputScript script;
    for (u16 code : codes) {
        u16 x = 0;
        u16 y = 0;
        if (code == 0xFFFF) {
            break;
        }
        if (!NamingCellOf(code, digits ? 4 : 0, &x, &y)) {
            std::fprintf(stderr, "naming typing: code %u is on no cell\n", code);
            continue;
        }
        script.Touch(x, y).Wait(1);
    }
    return script.Touch(kNamingOkX, kNamingOkY);
}

// The centre of page key p (0-2).
inline void NamingPageKey(u32 page, u16 *x, u16 *y)
{
    *x = static_cast<u16>(40 + 32 * page);
    *y = 70;
}

inline bool NamingKeyboardTakesInput()
{
    const NamingScreen *screen = NamingScreen_GetRunning();
    return screen != nullptr && screen->mainState == NAMING_MAIN_KEYBOARD
        && screen->keyboardState == NAMING_KEYBOARD_INPUT;
}

// Before each frame: plays the next name's script once a keyboard waits.
class NamingTyper {
public:
    void Add(const InputScript &script) { names_.push_back(script); }
    void BeforeFrame()
    {
        if (playing_) {
            if (frame_ < names_.front().Size()) {
                names_.front().Apply(frame_++);
                return;
            }
            ReleaseAllInput();
            names_.pop_front();
            playing_ = false;
            waited_ = 0;
            return;
        }
        // The screen's first frames at the keyboard take no touch yet.
        if (!names_.empty() && NamingKeyboardTakesInput() && ++waited_ > 1) {
            playing_ = true;
            frame_ = 0;
            names_.front().Apply(frame_++);
        }
    }
    bool Done() const { return names_.empty(); }

private:
    std::deque<InputScript> names_;
    bool playing_ = false;
    size_t frame_ = 0;
    u32 waited_ = 0;
};

} // namespace test
