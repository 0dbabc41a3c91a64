/*
 * Checks what happens to roaming creatures after a battle, how they move, how the item step
 * counter ends and how the date changes the encounter chance. The fixture puts the player on the
 * map of route 7, fills roamer slots in the save and hands the battle setup an opponent party,
 * which the update compares with the roamers. Script starts are caught by a hook and kept in a
 * list. The date test stands apart and needs only a pinned clock.
 */
#include "game/field_events/encounters/encounter_hooks.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/field/battles/battle_setup.h"
#include "game/field_effects/progress/roaming_creatures.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/numbers/random.h"
#include "support/creature_builder.h"
#include "support/host_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<u16> sScripts;

void RecordScript(u16 scriptId, MapObject *)
{
    sScripts.push_back(scriptId);
}

constexpr u16 kTestMapRoute = 7; // route 7 is map 350

class SpecialEncounterHooksTest : public test::ScriptFixture {
protected:
    // The base fixture has to run first, because the save, the field and the location used here
    // come from it. The setup only points at opponents_, so adding to that party later changes
    // what the battle sees.
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        sScripts.clear();
        ScriptManager_SetStartHook(RecordScript);
        location_.mapId = static_cast<s32>(Roamer_GetMapId(kTestMapRoute));
        block_ = SaveData_GetSpecialEncounters(save_);
        Random_SetSeed(77);
        setup_ = std::make_unique<BattleSetup>();
        Party_Init(&opponents_);
        setup_->parties[1] = &opponents_;
    }
    // The hook is removed before the base fixture is torn down, so nothing is recorded after this
    // point.
    void TearDown() override
    {
        ScriptManager_SetStartHook(nullptr);
        test::ScriptFixture::TearDown();
    }

    // Fills a slot as an active roamer with 150 HP. The route index and the map id describe the
    // same place and must be set together.
    RoamerRecord *Roamer(u32 slot, u32 species, u32 route)
    {
        RoamerRecord *record = SpecialEncounters_GetRoamer(block_, slot);
        record->species = static_cast<u16>(species);
        record->level = 50;
        record->hp = 150;
        record->active = 1;
        SpecialEncounters_SetRouteIndex(block_, slot, route);
        record->mapId = Roamer_GetMapId(route);
        return record;
    }
    void Opponent(u32 species, u32 hp, u32 status)
    {
        CreatureRecord creature = test::MakeCreature({ .species = species });
        Creature_SetValue(&creature, CREATURE_VALUE_HP, &hp);
        Creature_SetValue(&creature, CREATURE_VALUE_STATUS, &status);
        Party_AddCreature(&opponents_, &creature);
    }
    u16 Var(u16 id) { return *VarsFlags_GetVarAddress(vars_, id); }

    SpecialEncounters *block_ = nullptr;
    std::unique_ptr<BattleSetup> setup_;
    Party opponents_ {};
};

TEST_F(SpecialEncounterHooksTest, TheMetRoamerKeepsItsDamageOrLeavesWithItsFate)
{
    struct Case {
        u32 species;
        u32 result;
        u32 hp;
        bool cleared;
        u16 var;
        u16 fate;
    };
    // Result and remaining HP decide together. A win clears the roamer only at 0 HP and stores 2,
    // a catch clears it whatever HP is left and stores 1, and in the other cases it keeps its
    // damage and the variable stays 0.
    const Case cases[] = {
        { 488, BATTLE_RESULT_WON, 0, true, 0x4058, 2 },     // defeated
        { 144, BATTLE_RESULT_CAUGHT, 30, true, 0x4060, 1 }, // caught
        { 146, BATTLE_RESULT_WON, 40, false, 0x405E, 0 },   // fled at 40 HP after a "win"
        { 145, BATTLE_RESULT_DRAW_LOST, 12, false, 0x405F, 0 },
        { 491, BATTLE_RESULT_CAUGHT, 3, true, 0, 0 },       // no story variable
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.species);
        // Wipes the roamers of the previous case, which would otherwise still stand in their
        // slots.
        std::memset(block_, 0, sizeof(*block_));
        Party_Init(&opponents_);
        Opponent(c.species, c.hp, 0x40);
        RoamerRecord *met = Roamer(2, c.species, kTestMapRoute);
        Roamer(4, 481, kTestMapRoute); // another on the player's map
        Roamer(5, 481, 12);            // one elsewhere
        setup_->result = c.result;
        FieldSystem_UpdateRoamersAfterBattle(&field_, setup_.get());
        if (c.cleared) {
            const RoamerRecord zero {};
            EXPECT_EQ(std::memcmp(met, &zero, sizeof(zero)), 0);
        } else {
            EXPECT_EQ(met->hp, c.hp);
            EXPECT_EQ(met->status, 0x40);
            EXPECT_NE(Roamer_GetCurrentMap(block_, 2), Roamer_GetMapId(kTestMapRoute)) << "it moves away too";
        }
        if (c.var != 0) {
            EXPECT_EQ(Var(c.var), c.fate);
        }
        // After meeting a roamer, the others on the player's map always move, not just in 30 of
        // 100 battles; the one on route 12 stays where it is.
        EXPECT_NE(Roamer_GetCurrentMap(block_, 4), Roamer_GetMapId(kTestMapRoute));
        EXPECT_EQ(SpecialEncounters_GetRouteIndex(block_, 5), 12u);
    }
}

TEST_F(SpecialEncounterHooksTest, WithoutARoamerThirtyInAHundredBattlesMoveThoseOnTheMap)
{
    Opponent(25, 10, 0);
    setup_->result = BATTLE_RESULT_WON;
    RoamerRecord *near = Roamer(0, 481, kTestMapRoute);
    u32 moved = 0;
    constexpr u32 kBattles = 20000;
    for (u32 i = 0; i < kBattles; i++) {
        // Put back before each battle, since a roamer that has moved is no longer on the player's
        // map and would not be drawn for again.
        SpecialEncounters_SetRouteIndex(block_, 0, kTestMapRoute);
        FieldSystem_UpdateRoamersAfterBattle(&field_, setup_.get());
        moved += SpecialEncounters_GetRouteIndex(block_, 0) != kTestMapRoute;
    }
    // The standard deviation over 20,000 battles is about 0.0032, so the tolerance of 0.015 leaves
    // more than four of them on either side.
    EXPECT_NEAR(static_cast<double>(moved) / kBattles, 0.30, 0.015);
    EXPECT_EQ(near->hp, 150) << "not the roamer that was met";
}

TEST_F(SpecialEncounterHooksTest, AnEmptyOpponentPartyMeetsNoRoamer)
{
    RoamerRecord *record = Roamer(0, 481, 3);
    // A catch would clear a roamer that was met, so a record that stays intact proves that none
    // was. The second call repeats this with no party at all.
    setup_->result = BATTLE_RESULT_CAUGHT;
    FieldSystem_UpdateRoamersAfterBattle(&field_, setup_.get());
    setup_->parties[1] = nullptr;
    FieldSystem_UpdateRoamersAfterBattle(&field_, setup_.get());
    EXPECT_EQ(record->active, 1);
    EXPECT_EQ(record->hp, 150);
}

TEST_F(SpecialEncounterHooksTest, TheItemStepCounterStartsItsScriptOnceWhenItRunsOut)
{
    SpecialEncounters_SetRepelSteps(block_, 3);
    std::vector<u32> results;
    for (int step = 0; step < 5; step++) {
        results.push_back(FieldSystem_CountItemSteps(save_, &field_));
    }
    // The third step uses up the counter, starts the script and returns 1. The later steps find it
    // at 0 and must neither wrap it nor start the script again.
    EXPECT_EQ(results, (std::vector<u32> { 0, 0, 1, 0, 0 }));
    EXPECT_EQ(sScripts, (std::vector<u16> { 2032 }));
    EXPECT_EQ(SpecialEncounters_GetRepelSteps(block_), 0u);
}

TEST_F(SpecialEncounterHooksTest, MovingAllRoamersAvoidsThePreviousMap)
{
    // Noting 342 and then 350 makes 342 the previous map, the one the moves must avoid.
    SpecialEncounters_NotePlayerMap(block_, 342);
    SpecialEncounters_NotePlayerMap(block_, 350);
    Roamer(1, 488, 23);
    for (int i = 0; i < 300; i++) {
        Roamers_MoveAll(&field_);
        ASSERT_NE(Roamer_GetCurrentMap(block_, 1), 342u);
    }
    // Slot 0 was never filled, and 300 rounds of moving must not give it a map.
    EXPECT_FALSE(SpecialEncounters_IsRoamerActive(block_, 0));
    EXPECT_EQ(SpecialEncounters_GetRoamer(block_, 0)->mapId, 0u) << "an empty slot stays empty";
}

TEST(EncounterDate, TheDateTableNudgesTheChance)
{
    test::HostClock hostClock { "UTC0" };
    struct Case {
        int month;
        int day;
        u32 chance;
        u32 suppressed;
        u32 result;
    };
    // Out of a chance of 40, 1 January takes 10, 31 December takes 5 and 12 January adds 10. On 1
    // January a chance of 5 ends at 1 and not below 0, while a chance of 0 stays 0. A nonzero
    // suppressed value leaves the 40 as it is.
    const Case cases[] = {
        { 1, 1, 40, 0, 30 }, { 4, 26, 5, 0, 0 }, { 1, 1, 5, 0, 1 }, { 2, 14, 40, 0, 40 }, { 5, 1, 40, 0, 40 },
        { 5, 4, 40, 0, 40 }, { 11, 23, 40, 0, 40 }, { 1, 12, 40, 0, 50 }, { 12, 31, 40, 0, 35 },
        { 6, 22, 40, 0, 40 }, { 1, 1, 40, 1, 40 }, { 1, 1, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        hostClock.SetUtc(2010, c.month, c.day, 12, 0, 0);
        Clock_Init();
        EXPECT_EQ(Encounter_AdjustRateForDate(c.chance, c.suppressed), c.result) << c.month << "/" << c.day;
    }
}

} // namespace
