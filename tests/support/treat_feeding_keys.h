#pragma once
// Drives the treat feeding flow's screens by keys, a frame at a time: each
// opening of the treat case takes its own list of keys (one press when the
// case waits for one, a released frame between presses; none left: B), the
// party menu takes A on its first creature and the confirming summary A on
// its condition page (or, per opening, the keys given: B cancels), the
// showing summary B through its messages. Next
// gives the keys of this frame for the field's child; Seen lists the
// screens in the order they ran. Header-only.
#include "game/minigames/minigame_apps.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/memory/process.h"
#include "game/treats/treat_case.h"
#include "sim/sim_options.h"
#include "support/summary_keys.h"

#include <string>
#include <vector>

namespace test {

class TreatFeedingKeys {
public:
    explicit TreatFeedingKeys(std::vector<std::vector<SimButton>> visits, std::vector<SimButton> partyKeys = {},
        std::vector<SimButton> confirmKeys = {})
        : visits_(std::move(visits)), partyKeys_(std::move(partyKeys)), confirmKeys_(std::move(confirmKeys))
    {
    }

    std::vector<SimButton> Next(const Process *fieldChild)
    {
        const Process *child = TreatFeedingFlow_GetChild(fieldChild);
        // A new screen may take the freed one's place: its step tells it apart.
        const ProcessStep main = child != nullptr ? child->steps.main : nullptr;
        if (child != last_ || main != lastMain_) {
            last_ = child;
            lastMain_ = main;
            released_ = true;
            pressed_ = 0;
            if (child != nullptr) {
                seen_.push_back(Name(child));
                if (child->steps.main == TreatCaseApp.main) {
                    ++visit_;
                } else if (child->steps.main == PartyMenu_ProcessTemplate.main) {
                    ++parties_;
                } else if (Name(child) == "summary confirms") {
                    ++confirms_;
                }
            }
        }
        if (child == nullptr) {
            return {};
        }
        if (!released_) {
            released_ = true;
            return {};
        }
        SimButton key;
        if (!Ready(child, &key)) {
            return {};
        }
        released_ = false;
        ++pressed_;
        return { key };
    }

    const std::vector<std::string> &Seen() const { return seen_; }
    u32 CaseVisits() const { return visit_; }

    static std::string Name(const Process *child)
    {
        const ProcessStep main = child->steps.main;
        if (main == TreatCaseApp.main) {
            return "case";
        }
        if (main == PartyMenu_ProcessTemplate.main) {
            return "party";
        }
        if (main == TreatFeedingScene_ProcessTemplate.main) {
            return "scene";
        }
        if (main == SummaryScreen_ProcessTemplate.main) {
            const auto *args = static_cast<const SummaryScreenArgs *>(child->args);
            return args->mode == SUMMARY_MODE_SHOW_TREAT ? "summary shows" : "summary confirms";
        }
        return "other";
    }

private:
    bool Ready(const Process *child, SimButton *key)
    {
        const ProcessStep main = child->steps.main;
        if (main == TreatCaseApp.main) {
            TreatCaseView view {};
            if (!TreatCase_GetView(child, &view) || view.step != 3 || view.printing
                || view.state == TREAT_CASE_STATE_OPEN_ACTIONS || view.state == TREAT_CASE_STATE_ASK_DISCARD) {
                return false;
            }
            const std::vector<SimButton> &keys = visits_.size() >= visit_ && visit_ > 0 ? visits_[visit_ - 1] : none_;
            *key = pressed_ < keys.size() ? keys[pressed_] : SIM_BUTTON_B;
            return true;
        }
        if (main == PartyMenu_ProcessTemplate.main) {
            *key = parties_ <= partyKeys_.size() ? partyKeys_[parties_ - 1] : SIM_BUTTON_A;
            return child->data != nullptr && child->subState == 1 && pressed_ == 0;
        }
        if (main == SummaryScreen_ProcessTemplate.main) {
            const auto *args = static_cast<const SummaryScreenArgs *>(child->args);
            const SimButton confirm = confirms_ <= confirmKeys_.size() ? confirmKeys_[confirms_ - 1] : SIM_BUTTON_A;
            *key = args->mode == SUMMARY_MODE_CHOOSE_FOR_TREAT ? confirm : SIM_BUTTON_B;
            return child->data != nullptr && SummaryKeys::TakesKeys(child->subState)
                && (args->mode != SUMMARY_MODE_CHOOSE_FOR_TREAT || pressed_ == 0);
        }
        return false;
    }

    std::vector<std::vector<SimButton>> visits_;
    std::vector<SimButton> partyKeys_;
    std::vector<SimButton> confirmKeys_;
    std::vector<SimButton> none_;
    size_t parties_ = 0;
    size_t confirms_ = 0;
    std::vector<std::string> seen_;
    const Process *last_ = nullptr;
    ProcessStep lastMain_ = nullptr;
    u32 visit_ = 0;
    size_t pressed_ = 0;
    bool released_ = true;
};

} // namespace test
