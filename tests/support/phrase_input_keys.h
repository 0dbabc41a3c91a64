#pragma once
// Drives the real phrase input by keys from a test that runs it through a
// caller (a script, a menu, the mail host): for each of the caller's frames,
// one key is pressed for a frame whenever the screen reads keys, with a
// frame released between presses. Header-only: the test programs
// that use it link the phrase input.
#include "game/phrase_input/phrase_input.h"
#include "support/input_registers.h"

#include <vector>

namespace test {

// From the word slots: A opens the group panel, the cursor goes to the
// group, A opens its list and the cursor goes down and across to word n,
// A places it.
inline std::vector<SimButton> PhraseGroupWordKeys(u32 group, u32 n)
{
    std::vector<SimButton> keys { SIM_BUTTON_A };
    for (u32 i = 0; i < group % 3; ++i) {
        keys.push_back(SIM_BUTTON_RIGHT);
    }
    for (u32 i = 0; i < group / 3; ++i) {
        keys.push_back(SIM_BUTTON_DOWN);
    }
    keys.push_back(SIM_BUTTON_A);
    for (u32 i = 0; i < n / 2; ++i) {
        keys.push_back(SIM_BUTTON_DOWN);
    }
    if (n % 2 == 1) {
        keys.push_back(SIM_BUTTON_RIGHT);
    }
    keys.push_back(SIM_BUTTON_A);
    return keys;
}

// From the word slots: Start to the done button, A, A on yes.
inline std::vector<SimButton> PhraseConfirmKeys()
{
    return { SIM_BUTTON_START, SIM_BUTTON_A, SIM_BUTTON_A };
}

inline std::vector<SimButton> Concat(std::initializer_list<std::vector<SimButton>> parts)
{
    std::vector<SimButton> all;
    for (const auto &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Once its keys are used up it leaves: B until the quit question is open,
// then Up to yes and A.
class PhraseKeys {
public:
    explicit PhraseKeys(std::vector<SimButton> keys = {}) : keys_(std::move(keys)) {}

    void SetKeys(std::vector<SimButton> keys)
    {
        keys_ = std::move(keys);
        next_ = 0;
    }
    void Add(const std::vector<SimButton> &keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
    bool Done() const { return next_ >= keys_.size(); }
    static bool IsRunning() { return PhraseInput_GetRunning() != nullptr; }

    // The keys to hold this frame (none between presses and while the
    // screen does not read keys).
    std::vector<SimButton> Next()
    {
        const PhraseInputApp *app = PhraseInput_GetRunning();
        if (pressed_ || app == nullptr || PhraseInput_IsWaitingForKeys(app) == 0) {
            pressed_ = false;
            return {};
        }
        pressed_ = true;
        if (!Done()) {
            return { keys_[next_++] };
        }
        if (app->dialog != nullptr && app->dialogState == 1) {
            return { app->yesNo[0] == 0 ? SIM_BUTTON_A : SIM_BUTTON_UP };
        }
        return { SIM_BUTTON_B };
    }

    // For callers whose frame takes no keys of its own.
    void BeforeFrame()
    {
        if (IsRunning()) {
            HoldButtons(Next());
        }
    }

private:
    std::vector<SimButton> keys_;
    size_t next_ = 0;
    bool pressed_ = false;
};

} // namespace test
