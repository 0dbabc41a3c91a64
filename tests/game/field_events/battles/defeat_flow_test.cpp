// The defeat flow on a new game's running field, headless: the music fades
// out over 20 frames, and a defeat message whose record cannot be had (its
// heap full at that moment) is skipped while the map still reopens at the
// heal spot and its arrival script runs.
#include "game/field/map/heal_spot.h"
#include "game/field/player/field_input.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/battles/defeat_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "reg/reg_display.h"
#include "support/defeat_message_data.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/message_bank_builder.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr u32 kCommonScriptFile = 211;
constexpr u32 kCommonMessageBank = 213;
constexpr u16 kArrived = 0x4061;
constexpr u16 kPartnerVar = 0x403F;
constexpr u32 kMessageHeap = 11;

std::vector<u16> sStarts;

void RecordStart(u16 scriptId, MapObject *)
{
    sStarts.push_back(scriptId);
}

s32 LosingTask(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        FieldTask_StartDefeat(task);
        *state = 1;
        return 0;
    }
    return 1;
}

// The level the sub screen's colour effect shows: darkening negative.
s32 SubLevel()
{
    const BlendRegisters &blend = DisplayRegisters.sub.blend;
    const u32 effect = blend.bldcnt >> 6 & 3;
    const s32 magnitude = blend.bldy & 31;
    return effect == 3 ? -magnitude : effect == 2 ? magnitude : 0;
}

class DefeatFlow : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::FieldDataTree tree = test::WalkFieldDataTree();
        // Scripts 2000-2021: 2020 marks the arrival with 1, 2021 with 2.
        test::ScriptBuilder common;
        for (u16 id = 2000; id < DEFEAT_SCRIPT_FIRST_HEAL_SPOT; id++) {
            common.Script().Op(test::ScriptOp::End);
        }
        common.Script().Op(test::ScriptOp::SetVar).Var(kArrived).U16(1).Op(test::ScriptOp::End);
        common.Script().Op(test::ScriptOp::SetVar).Var(kArrived).U16(2).Op(test::ScriptOp::End);
        test::PlaceMember(tree.scripts, kCommonScriptFile, common.Build());
        std::map<u32, std::vector<u8>> banks = test::DefeatMessageBanks();
        banks[kCommonMessageBank] = test::BuildMessageBank({ test::GameText("x") }, 0x0213);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        ASSERT_TRUE(walk_.Start(tree));
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        // A message shown prints with the letter font and waits for a key.
        test::WriteLetterFontArchive();
        Font_Load(1, HEAP_ID_APPLICATION);
        // The main loop's sound step, which counts the music's fade down.
        walk_.afterFrame = [this] {
            fadeCounts_.push_back(Sound_GetFadeCounter());
            Sound_Update();
        };
        sStarts.clear();
        ScriptManager_SetStartHook(RecordStart);
    }
    void TearDown() override
    {
        ReleaseHeap();
        Font_Unload(1);
        ScriptManager_SetStartHook(nullptr);
        walk_.Close();
    }

    void FillHeap()
    {
        for (u32 size = Heap_GetFreeSize(kMessageHeap); size >= 16; size /= 2) {
            while (void *block = Heap_AllocFromHead(kMessageHeap, size)) {
                filler_.push_back(block);
            }
        }
    }
    void ReleaseHeap()
    {
        for (void *block : filler_) {
            Heap_Free(block);
        }
        filler_.clear();
    }
    VarsFlags *Vars() { return SaveData_GetVarsFlags(walk_.save); }

    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
    std::vector<u32> fadeCounts_;
    std::vector<void *> filler_;
};

TEST_F(DefeatFlow, TheMusicFadesForTwentyFramesAndAMessageWithoutRoomIsSkipped)
{
    FieldSaveState_SetHealSpot(SaveData_GetFieldSaveState(walk_.save), 1);
    VarsFlags_SetFlag(Vars(), FLAG_PARTNER_FOLLOWS);
    *VarsFlags_GetVarAddress(Vars(), kPartnerVar) = 7;
    FieldTask_Start(walk_.field, LosingTask, nullptr);
    bool filled = false;
    bool darkened = false;
    int frames = 0;
    for (; frames < 600 && FieldSystem_HasTask(walk_.field); frames++) {
        walk_.Frame();
        // From the fade on (the player already carried) until the message
        // step has run, the message's heap has no room.
        if (!filled && Sound_GetFadeCounter() != 0) {
            FillHeap();
            filled = true;
        }
        if (filled && !darkened && SubLevel() == -16) {
            darkened = true;
            ReleaseHeap();
        }
    }
    ASSERT_TRUE(filled);
    EXPECT_TRUE(darkened) << "the message step darkens the screens";
    EXPECT_LT(frames, 600) << "no message waits for a button";
    const u32 faded = static_cast<u32>(std::count_if(fadeCounts_.begin(), fadeCounts_.end(), [](u32 c) { return c != 0; }));
    EXPECT_EQ(faded, 20u) << "the music fades for 20 frames";
    EXPECT_EQ(*std::max_element(fadeCounts_.begin(), fadeCounts_.end()), 20u);

    EXPECT_TRUE(FieldSystem_IsMapActive(walk_.field)) << "the map reopens";
    Location inside;
    HealSpot_GetInsideLocation(1, &inside);
    EXPECT_EQ(walk_.field->location->mapId, inside.mapId);
    const Location *escape = FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(walk_.save));
    EXPECT_EQ(escape->mapId, 411);
    EXPECT_EQ(sStarts, std::vector<u16> { DEFEAT_SCRIPT_FIRST_HEAL_SPOT });
    EXPECT_EQ(*VarsFlags_GetVarAddress(Vars(), kArrived), 1u);
    EXPECT_FALSE(VarsFlags_CheckFlag(Vars(), FLAG_PARTNER_FOLLOWS)) << "the partner leaves";
    EXPECT_EQ(*VarsFlags_GetVarAddress(Vars(), kPartnerVar), 0u);
}

} // namespace
