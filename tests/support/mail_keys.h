#pragma once
// Drives the real mail host by keys: the mail screen's keys while it reads
// keys, the phrase input's (support/phrase_input_keys.h) while a line is
// edited, one press a frame with a frame released between presses. Once
// the mail screen's keys are used up it leaves: B, and yes to the quit
// question. Header-only: the test programs that use it link the mail host.
#include "game/mail/mail_screen.h"
#include "support/phrase_input_keys.h"

#include <vector>

namespace test {

// From the lines: A edits line n (Down first to reach it).
inline std::vector<SimButton> MailEditLineKeys(u32 line)
{
    std::vector<SimButton> keys(line, SIM_BUTTON_DOWN);
    keys.push_back(SIM_BUTTON_A);
    return keys;
}

// From anywhere: Start to the confirm button, A.
inline std::vector<SimButton> MailFinishKeys()
{
    return { SIM_BUTTON_START, SIM_BUTTON_A };
}

class MailKeys {
public:
    MailKeys(std::vector<SimButton> mailKeys = {}, std::vector<SimButton> phraseKeys = {})
        : keys_(std::move(mailKeys)), phrase_(std::move(phraseKeys))
    {
    }

    static bool IsRunning() { return MailScreen_GetRunning() != nullptr || PhraseKeys::IsRunning(); }
    bool Done() const { return next_ >= keys_.size() && phrase_.Done(); }

    std::vector<SimButton> Next()
    {
        if (PhraseKeys::IsRunning()) {
            return phrase_.Next();
        }
        const MailScreen *screen = MailScreen_GetRunning();
        if (pressed_ || screen == nullptr || MailScreen_IsWaitingForKeys(screen) == 0) {
            pressed_ = false;
            return {};
        }
        pressed_ = true;
        if (next_ < keys_.size()) {
            return { keys_[next_++] };
        }
        return { screen->handler == MAIL_HANDLER_QUIT_QUESTION ? SIM_BUTTON_A : SIM_BUTTON_B };
    }

private:
    std::vector<SimButton> keys_;
    size_t next_ = 0;
    bool pressed_ = false;
    PhraseKeys phrase_;
};

} // namespace test
