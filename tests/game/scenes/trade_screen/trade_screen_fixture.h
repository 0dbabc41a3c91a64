#pragma once
// The home field with a script that runs the link trade (command 174),
// the game linked as the parent to a scripted second trade screen over the
// seam. Frames run the link update first, as the main loop does.
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/comm.h"
#include "game/link/comm_state.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/save/save_data.h"
#include "support/scene_field.h"
#include "support/trade_partner.h"
#include "support/trade_screen_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace test {

inline constexpr u16 kAfterTrade = 0x4000;

inline std::vector<u8> LinkTradeScript()
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::InGameTrade).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::SetVar).Var(kAfterTrade).U16(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

inline CreatureRecord TradeCreature(u32 species, u32 level = 20, u32 personality = 0x1020)
{
    CreatureRecord creature;
    Creature_Init(&creature, species, level, 5, 1, personality, 1, 0x5555);
    return creature;
}

inline void FillParty(Party *party, const std::vector<CreatureRecord> &creatures)
{
    Party_Init(party);
    for (const CreatureRecord &creature : creatures) {
        Party_AddCreature(party, &creature);
    }
}

class TradeScreenField : public SceneField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override { return TradeScreenBanks(); }
    void WriteExtraData() override { WriteTradeScreenData(); }

    void SetUp() override
    {
        if (OpenInSetUp()) {
            OpenTradeField();
        }
    }
    // Window tests open the field in their child process instead.
    virtual bool OpenInSetUp() { return true; }
    void OpenTradeField()
    {
        Open(LinkTradeScript(), { "x" });
        ASSERT_TRUE(opened_);
        partner_ = std::make_unique<TradePartner>();
        ASSERT_TRUE(partner_->Link(save_, GameText("PAL"), 4242));
        FillParty(SaveData_GetParty(save_), { TradeCreature(25), TradeCreature(133, 30, 0x2040) });
        FillParty(&partner_->party, { TradeCreature(1, 12, 0x3003), TradeCreature(4, 14, 0x4004) });
    }

    void TearDown() override
    {
        partner_.reset();
        if (opened_) {
            CommState_Destroy();
        }
        SceneField::TearDown();
    }

    void Frame(const std::vector<SimButton> &buttons = {})
    {
        Comm_Update();
        SceneField::Frame(buttons);
        // The main loop's sound step: delayed cries fire and end.
        Sound_Update();
        BlendFade_Update();
        // The screen's V-blank work (the map's is the map tests' own).
        if (Screen() != nullptr) {
            VBlank_RunCallback();
        }
        if (partner_ != nullptr) {
            partner_->Seam().Respond();
        }
    }
    // A frame with the keys as the caller holds them.
    void FrameHeldInput()
    {
        Comm_Update();
        Process_Run(process_);
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        BlendFade_Update();
        if (Screen() != nullptr) {
            VBlank_RunCallback();
        }
        partner_->Seam().Respond();
    }
    void Press(SimButton button)
    {
        Frame({ button });
        Frame();
    }

    TradeScreen *Screen()
    {
        const Process *child = fieldSystem_->processBlock != nullptr ? fieldSystem_->processBlock->childProcess
                                                                    : nullptr;
        if (child == nullptr || child->steps.main != TradeScreen_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<TradeScreen *>(child->data);
    }

    // Starts the script and runs until the condition holds, at most limit
    // frames; whether it held.
    bool RunUntil(const std::function<bool()> &condition, int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return true;
            }
            Frame();
        }
        return condition();
    }
    void StartTrade() { ScriptManager_Start(fieldSystem_, 100, nullptr); }
    bool Browsing()
    {
        TradeScreen *s = Screen();
        return s != nullptr && s->mainState == TRADE_MAIN_BROWSE && s->dialogState == TRADE_DIALOG_BROWSE;
    }
    bool StartAndBrowse()
    {
        StartTrade();
        return RunUntil([this] { return Browsing(); });
    }
    bool InDialog(u32 state)
    {
        TradeScreen *s = Screen();
        return s != nullptr && s->dialogState == state;
    }
    // Waits for the state, then presses the key.
    bool PressIn(u32 state, SimButton button)
    {
        if (!RunUntil([this, state] { return InDialog(state); }, 120)) {
            return false;
        }
        Frame();
        Press(button);
        return true;
    }
    s32 LastMessage()
    {
        TradeScreen *s = Screen();
        return s != nullptr ? s->lastMessage : -1;
    }
    // Offers the creature under the cursor: A, then the menu's second item.
    bool Offer()
    {
        Press(SIM_BUTTON_A);
        if (!RunUntil([this] { return InDialog(TRADE_DIALOG_OWN_ANSWER); }, 60)) {
            return false;
        }
        Press(SIM_BUTTON_DOWN);
        Press(SIM_BUTTON_A);
        return true;
    }

    // Both quit from browsing: the flow ends and the map is back.
    bool QuitBoth()
    {
        partner_->moves.push_back({ 12, TRADE_DECISION_QUIT });
        Press(SIM_BUTTON_B);
        Press(SIM_BUTTON_A);
        if (!PressIn(TRADE_DIALOG_QUIT_ANSWER, SIM_BUTTON_A)) {
            return false;
        }
        const bool ended = RunUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 600);
        *VarsFlags_GetVarAddress(vars_, kAfterTrade) = 0;
        return ended;
    }
    // A new link with a new partner, for the next run.
    void Relink()
    {
        partner_.reset();
        CommState_Destroy();
        partner_ = std::make_unique<TradePartner>();
        ASSERT_TRUE(partner_->Link(save_, GameText("PAL"), 4242));
        FillParty(&partner_->party, { TradeCreature(1, 12, 0x3003), TradeCreature(4, 14, 0x4004) });
    }

    std::unique_ptr<TradePartner> partner_;
};

} // namespace test
