#pragma once
// Drives a signature pad that runs as a caller's child by the stylus: once
// the pad draws, it plays the given stroke (one point a frame), then taps
// the done button and yes, a frame released between taps. Call Frame
// before each of the caller's frames; it also advances the pad's wipes for
// fixtures whose frame has no wipe step.
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/signature_pad/signature_pad.h"
#include "game/system/input/input.h"
#include "game/system/memory/process.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"

#include <utility>
#include <vector>

namespace test {

class SignatureTaps {
public:
    explicit SignatureTaps(std::vector<std::pair<u16, u16>> stroke = {}) : stroke_(std::move(stroke)) {}

    static bool IsRunning(const Process *child)
    {
        return child != nullptr && child->steps.main == Signature_ProcessTemplate.main && child->data != nullptr;
    }

    void Frame(const Process *child)
    {
        if (!IsRunning(child)) {
            step_ = 0;
            return;
        }
        if (!touchReady_) {
            // The touch panel answers over the channel.
            StartPxiChannel();
            Input_Init();
            touchReady_ = true;
        }
        ScreenWipe_Update();
        const auto *pad = static_cast<const SignaturePad *>(child->data);
        SetTouch(0, 0, 0);
        if (pad->state == 1) {
            if (step_ < stroke_.size()) {
                SetTouch(stroke_[step_].first, stroke_[step_].second, 1);
            } else if ((step_ - stroke_.size()) % 2 == 1) {
                if (pad->step == SIGNATURE_PAD_DRAWING) {
                    SetTouch(220, 170, 1);
                } else if (pad->step == SIGNATURE_PAD_ANSWER_DONE) {
                    SetTouch(220, 60, 1);
                }
            }
            ++step_;
        }
        Input_Update();
    }

private:
    std::vector<std::pair<u16, u16>> stroke_;
    size_t step_ = 0;
    bool touchReady_ = false;
};

} // namespace test
