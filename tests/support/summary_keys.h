#pragma once
// Drives a summary screen that runs as a caller's child by keys: while the
// screen takes input (the page view, the move lists and the move choice,
// the ribbon browser, the treat messages) it presses the given keys one
// frame each (a frame released between presses), then B to leave. Call Frame before each of
// the caller's frames; it also advances the screen's fades for fixtures
// whose frame has no wipe step.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/party_screens/summary/summary_screen_internal.h"
#include "game/system/input/input.h"
#include "game/system/memory/process.h"
#include "support/input_registers.h"

#include <vector>

namespace test {

class SummaryKeys {
public:
    explicit SummaryKeys(std::vector<SimButton> keys = {}) : keys_(std::move(keys)) {}

    void SetKeys(std::vector<SimButton> keys)
    {
        keys_ = std::move(keys);
        step_ = 0;
    }

    // True while the child is a summary screen that runs for real.
    static bool IsRunning(const Process *child)
    {
        return child != nullptr && child->steps.main == SummaryScreen_ProcessTemplate.main && child->data != nullptr;
    }

    // The states that wait for keys; the others are fades and slides.
    static bool TakesKeys(u32 state)
    {
        switch (state) {
        case SUMMARY_STATE_PAGES:
        case SUMMARY_STATE_MOVE_LIST:
        case SUMMARY_STATE_SWAP:
        case SUMMARY_STATE_FORGET_MOVE:
        case SUMMARY_STATE_FORGET_MESSAGE:
        case SUMMARY_STATE_RIBBON_BROWSER:
        case SUMMARY_STATE_TREAT:
        case SUMMARY_STATE_TREAT_MESSAGES:
        case SUMMARY_STATE_TREAT_DONE:
            return true;
        default:
            return false;
        }
    }

    void Frame(const Process *child)
    {
        if (!IsRunning(child)) {
            step_ = 0;
            return;
        }
        ScreenWipe_Update();
        if (!TakesKeys(child->subState)) {
            ReleaseAllInput();
            Input_Update();
            return;
        }
        const size_t press = step_ / 2;
        if (step_ % 2 == 1) {
            ReleaseAllInput();
        } else {
            HoldButtons({ press < keys_.size() ? keys_[press] : SIM_BUTTON_B });
        }
        ++step_;
        Input_Update();
    }

private:
    std::vector<SimButton> keys_;
    size_t step_ = 0;
};

} // namespace test
