// The poison of walking, headless on a new game's field: every fourth step
// hurts each poisoned creature by 1 HP down to 1; a creature at 1 HP (just
// brought there or already there) starts the fainting-from-poison script,
// and a party without poison walks on untouched.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/files/archive.h"
#include "support/creature_builder.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/message_bank_builder.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kCommonScriptFile = 211;
constexpr u32 kCommonMessageBank = 213;

std::vector<u16> sStarts;

void RecordStart(u16 scriptId, MapObject *)
{
    sStarts.push_back(scriptId);
}

class PoisonStep : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::FieldDataTree tree = test::WalkFieldDataTree();
        test::ScriptBuilder common;
        for (u16 id = 2000; id <= SCRIPT_POISON_FAINT; id++) {
            common.Script().Op(test::ScriptOp::End);
        }
        test::PlaceMember(tree.scripts, kCommonScriptFile, common.Build());
        ASSERT_TRUE(walk_.Start(tree));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { kCommonMessageBank, test::BuildMessageBank({ test::GameText("x") }, 0x0213) } });
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        // Once facing right, every step of a held key ends in the step checks.
        StepRight();
        sStarts.clear();
        ScriptManager_SetStartHook(RecordStart);
    }
    void TearDown() override
    {
        ScriptManager_SetStartHook(nullptr);
        walk_.Close();
    }

    CreatureRecord *Lead() { return Party_GetCreature(SaveData_GetParty(walk_.save), 0); }
    void SetLead(u32 hp, u32 status)
    {
        Party *party = SaveData_GetParty(walk_.save);
        Party_Init(party);
        CreatureRecord creature = test::MakeCreature({ .species = 1 });
        Creature_SetValue(&creature, CREATURE_VALUE_HP, &hp);
        Creature_SetValue(&creature, CREATURE_VALUE_STATUS, &status);
        Party_AddCreature(party, &creature);
    }
    u32 LeadHp() { return Creature_GetValue(Lead(), CREATURE_VALUE_HP, nullptr); }
    u16 &StepCounter() { return *FieldSaveState_GetStepCounter(SaveData_GetFieldSaveState(walk_.save)); }

    // One tile to the right, then the field settles (a started script ends).
    void StepRight()
    {
        MapObject *player = PlayerAvatar_GetMapObject(walk_.Avatar());
        const s32 target = player->x + 1;
        for (int i = 0; i < 60 && player->x < target; i++) {
            walk_.Frame({ SIM_BUTTON_RIGHT });
        }
        ASSERT_EQ(player->x, target);
        // The tile is taken when the step starts; its events come when it ends.
        const s32 centre = target * 0x10000 + 0x8000;
        for (int i = 0; i < 60 && player->position.x != centre; i++) {
            walk_.Frame();
        }
        ASSERT_EQ(player->position.x, centre);
        for (int i = 0; i < 60 && !(PlayerAvatar_IsFree(walk_.Avatar()) && !FieldSystem_HasTask(walk_.field)); i++) {
            walk_.Frame();
        }
    }

    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
};

TEST_F(PoisonStep, TheFourthStepBringsAPoisonedCreatureToOneAndItStaysThere)
{
    // The step counter runs 0-3; the step that wraps it hurts: 2 HP goes to 1.
    SetLead(2, 0x08);
    StepCounter() = 2;
    StepRight();
    EXPECT_EQ(LeadHp(), 2u);
    EXPECT_TRUE(sStarts.empty());
    StepRight();
    EXPECT_EQ(StepCounter(), 0u);
    EXPECT_EQ(LeadHp(), 1u);
    EXPECT_EQ(sStarts, std::vector<u16> { SCRIPT_POISON_FAINT });

    // At 1 HP the next poisoned step hurts no more, and says so again.
    sStarts.clear();
    StepCounter() = 3;
    StepRight();
    EXPECT_EQ(LeadHp(), 1u);
    EXPECT_EQ(sStarts, std::vector<u16> { SCRIPT_POISON_FAINT });
}

TEST_F(PoisonStep, AHealthyOrBadlyPoisonedPartyAboveOneWalksOnWithoutTheScript)
{
    struct Case {
        u32 status;
        u32 hpAfter;
    };
    for (const Case c : { Case { 0x00, 5 }, Case { 0x80, 4 } }) {
        SetLead(5, c.status);
        sStarts.clear();
        StepCounter() = 3;
        StepRight();
        EXPECT_EQ(LeadHp(), c.hpAfter) << c.status;
        EXPECT_TRUE(sStarts.empty()) << c.status;
    }
}

} // namespace
