#pragma once
// Drives a move relearner that runs as a caller's child by keys: while it
// takes input (the list, the yes/no menu) it presses the given keys one
// frame each (a frame released between presses); while its summary screen
// runs, the summary's keys drive that. Call Frame before each of the
// caller's frames; it also advances the fades.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/move_relearner/move_relearner_internal.h"
#include "game/system/input/input.h"
#include "support/input_registers.h"
#include "support/summary_keys.h"

#include <vector>

namespace test {

class RelearnerKeys {
public:
    RelearnerKeys() = default;

    void SetKeys(std::vector<SimButton> keys, std::vector<SimButton> summaryKeys = {})
    {
        keys_ = std::move(keys);
        step_ = 0;
        summary_.SetKeys(std::move(summaryKeys));
    }
    // Keys for the next trip through the summary screen.
    void SetSummaryKeys(std::vector<SimButton> keys) { summary_.SetKeys(std::move(keys)); }

    size_t Pressed() const { return step_ / 2; }

    void Frame(Process *child)
    {
        MoveRelearner *relearner = MoveRelearner_FromProcess(child);
        if (relearner == nullptr) {
            return;
        }
        if (relearner->state == RELEARNER_STATE_RUN_SUMMARY && relearner->summary != nullptr) {
            summary_.Frame(relearner->summary);
            return;
        }
        summary_.Frame(nullptr);
        ScreenWipe_Update();
        const bool takesKeys = relearner->state == RELEARNER_STATE_LIST || relearner->state == RELEARNER_STATE_YES_NO;
        const size_t press = step_ / 2;
        if (!takesKeys || press >= keys_.size() || step_ % 2 == 1) {
            ReleaseAllInput();
            if (takesKeys && press < keys_.size()) {
                ++step_;
            }
        } else {
            HoldButtons({ keys_[press] });
            ++step_;
        }
        Input_Update();
    }

private:
    std::vector<SimButton> keys_;
    size_t step_ = 0;
    SummaryKeys summary_;
};

} // namespace test
