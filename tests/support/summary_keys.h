#pragma once
// Drives a summary screen that runs as a caller's child by keys: once the
// screen takes input it presses the given keys one frame each (a frame
// released between presses), then B to leave. Call Frame before each of
// the caller's frames; it also advances the screen's fades for fixtures
// whose frame has no wipe step.
#include "game/graphics/screen_wipe.h"
#include "game/party_screens/summary_screen.h"
#include "game/party_screens/summary_screen_internal.h"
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

    void Frame(const Process *child)
    {
        if (!IsRunning(child)) {
            step_ = 0;
            return;
        }
        ScreenWipe_Update();
        if (child->subState != SUMMARY_STATE_PAGES) {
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
