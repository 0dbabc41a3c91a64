// The wild encounter checks on a ground field: what a seeded step, a
// deep-ground check, a forced encounter and a cast make of the map's table,
// the lead creature, the repel, the partner, the grass radar and the
// lists of archive 106.
#include "game/field_events/encounters/wild_encounter_check.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/world/encounter_block.h"
#include "game/field/process/field_map.h"
#include "game/field_effects/progress/roaming_creatures.h"
#include "game/field_events/encounters/encounter_slots.h"
#include "game/field_events/encounters/wild_creatures.h"
#include "game/field_events/encounters/wild_roamers.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/system.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "support/encounter_field.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Seeds run from 1 to this number, so each rate below is the same on every run and cannot pass or
// fail by chance. For a true rate of one half, 2000 draws spread by about 0.011, so the usual
// tolerance of 0.04 leaves more than three times that.
constexpr u32 kRuns = 2000;
// RoamerHere pairs this map with route index 0. The two have to agree, or the roamer is not on the
// player's map and the roamer tests meet nothing.
constexpr u32 kRouteZeroMap = 342;

// Checks run in two ways here. WildEncounter_CheckStep starts a field task, which RunBattle then
// plays through and records in sSeen, while Build asks only for the setup, looks at it and frees
// it without any task. Both draw from the global random state, so each trial seeds it immediately
// before the call it measures.
class WildEncounterCheckTest : public test::EncounterField {
protected:
    void SetUp() override
    {
        test::EncounterField::SetUp();
        // The ASSERT stops a test early: a fatal failure in SetUp makes GoogleTest skip the test
        // body, so no test runs without this heap.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
    }

    SpecialEncounters *Block() { return SaveData_GetSpecialEncounters(save_); }
    VarsFlags *Vars() { return SaveData_GetVarsFlags(save_); }

    // The roll's draws and the slot draw a plain lead's land check makes.
    bool PredictLand(u32 seed, u32 rate, u32 *slot)
    {
        // Date and penalty are read from the same clock and save the field uses, because they feed
        // the roll. With other values here the prediction could part from the real check on some
        // seeds.
        RtcDate date {};
        Clock_GetDate(&date);
        WildEncounterRollInput input {};
        input.rate = rate;
        input.datePenalty = SaveClock_HasPenalty(SaveData_GetSaveClock(save_)) != 0;
        input.month = static_cast<u32>(date.month);
        input.day = static_cast<u32>(date.day);
        // The roll takes the counter by address and may change it, so it works on a copy. The
        // field's own counter stays as it was for the real check that follows.
        u16 counter = field_.encounterStepCount;
        Random_SetSeed(seed);
        // The slot is drawn only after a successful roll, directly from the random state the roll
        // left behind. On a refused roll the slot is set to 0, which says nothing about slot 0;
        // callers look at the returned bool first.
        const bool rolled = WildEncounter_RollStepWith(&counter, &input);
        *slot = rolled ? WildEncounter_ChooseSlot(ENCOUNTER_KIND_LAND, 0) : 0;
        return rolled;
    }

    // A check-and-build from a seed; the setup's parties, the setup freed.
    bool Build(u32 seed, test::WildBattleSeen *seen = nullptr)
    {
        Random_SetSeed(seed);
        // A non-null dummy shows whether the call writes its output. On a refusal the setup must
        // come back null; if it were left untouched, the comparison of made with setup below would
        // fail.
        BattleSetup *setup = reinterpret_cast<BattleSetup *>(1);
        const int made = WildEncounter_CheckAndBuild(&field_, &setup);
        EXPECT_EQ(made != 0, setup != nullptr);
        if (setup == nullptr) {
            return false;
        }
        // The parties belong to the setup, so what a test wants to know is gathered before the
        // setup is freed. When nothing was built, seen keeps its former contents.
        if (seen != nullptr) {
            *seen = test::SeeSetup(setup);
        }
        BattleSetup_Free(setup);
        return true;
    }

    // Creatures of AddWildCreature from the lead, one per seed.
    std::vector<test::WildCreatureSeen> MakeMany(u32 species, u32 level, const WildEncounterParams &params)
    {
        std::vector<test::WildCreatureSeen> made;
        // A creature that is refused adds no entry, so the result can be shorter than kRuns. A
        // caller that divides by kRuns has to know that none were refused, as the gender test
        // checks.
        for (u32 seed = 1; seed <= kRuns; seed++) {
            Random_SetSeed(seed);
            BattleSetup *setup = BattleSetup_New(WILD_ENCOUNTER_HEAP, BATTLE_TYPE_WILD);
            if (WildEncounter_AddWildCreature(species, level, 1, &params, Lead(), setup) != 0) {
                made.push_back(test::SeeCreature(Party_GetCreature(setup->parties[1], 0)));
            }
            BattleSetup_Free(setup);
        }
        return made;
    }

    // The parameters hold the lead's ability as it was at the time of the call. After
    // SetLeadAbility or a new egg flag they have to be made again, which is why the tests below
    // keep calling this. The forms test is the one that passes a table.
    WildEncounterParams LeadParams(const EncounterData *data = nullptr)
    {
        WildEncounterParams params;
        WildEncounterParams_Init(&field_, Lead(), data, &params);
        return params;
    }

    // An active roamer in slot 0 on route 0 (map 342), where the player stands.
    RoamerRecord *RoamerHere(u32 level)
    {
        // Three things must agree for a meeting: the player's map, the map in the record and the
        // route index in slot 0. All are written on each call, so calling again brings back a
        // roamer that has moved away after a battle.
        Location_Set(field_.location, kRouteZeroMap, -1, kX, kZ, 1);
        RoamerRecord *roamer = SpecialEncounters_GetRoamer(Block(), 0);
        *roamer = { kRouteZeroMap, 0x3FFFFFFF, 0x0BADCAFE, 145, 17, static_cast<u8>(level), 8, 1, 0 };
        // The returned pointer leads into the save's own record, so a test can change a field,
        // such as the species, and the next check sees it.
        SpecialEncounters_SetRouteIndex(Block(), 0, 0);
        return roamer;
    }

    GrassRadar *RadarWithPatchHere(u32 kind, u32 continues = 0, u32 rare = 0)
    {
        // The radar is made once for a field and then reused. Later calls replace patch 0 and the
        // active mark but leave the chain alone, so a test can plant a chain count and then call
        // this for a fresh patch.
        if (field_.grassRadar == nullptr) {
            field_.grassRadar = GrassRadar_New(HEAP_ID_FIELD);
            GrassRadar_SetGround(&kGrassGround);
        }
        auto *radar = static_cast<GrassRadar *>(field_.grassRadar);
        radar->active = 1;
        // The patch lies on the player's own tile, so the next step check finds it without any
        // walking.
        radar->patches[0] = GrassRadarPatch { kX, kZ, kind, 1, continues, rare, nullptr, {} };
        return radar;
    }

    // Grass everywhere at the player's height: new patches are always found.
    static u32 AllGrass(FieldSystem *, s32, s32) { return TILE_BEHAVIOR_GRASS; }
    static int FlatGround(FieldSystem *, const FixedVec3 *, s32 *height)
    {
        *height = 0;
        // The height written is 0, the same as PlayerHeight gives, so the ground and the player
        // are level on every tile.
        return 1;
    }
    static s32 PlayerHeight(FieldSystem *) { return 0; }
    static bool OnMap(FieldSystem *, s32, s32, u32 *mapId)
    {
        *mapId = kMapId;
        return true;
    }
    // OnMap reports this same map for every tile, so no tile counts as lying on a neighbouring
    // map.
    static u32 CurrentMap(FieldSystem *) { return kMapId; }
    static bool Visible(FieldSystem *, const FixedVec3 *) { return true; }
    // The entries are positional and have to follow the member order of GrassRadarGround. Static
    // storage keeps the table valid after RadarWithPatchHere, which hands out its address, has
    // returned.
    static inline const GrassRadarGround kGrassGround { AllGrass, FlatGround, PlayerHeight, OnMap, CurrentMap, Visible };
};

TEST_F(WildEncounterCheckTest, SeededStepsStartTheBattleTheSlotsPredict)
{
    // In this table land slot i holds species 1 + i at level 11 + i, so the creature met reveals
    // the slot drawn: slot 3 gives species 4 at level 14.
    SetTable(Distinct(100));
    u32 battles = 0;
    u32 quiet = 0;
    for (u32 seed = 1; seed <= 60; seed++) {
        u32 slot = 0;
        // The prediction comes before the check because it starts from the current step counter,
        // which the check may change. It also uses up random draws, so the seed is set again
        // before the real call.
        const bool predicted = PredictLand(seed, 100, &slot);
        Random_SetSeed(seed);
        const int started = WildEncounter_CheckStep(&field_);
        ASSERT_EQ(started != 0, predicted) << seed;
        if (!predicted) {
            EXPECT_FALSE(FieldSystem_HasTask(&field_));
            quiet++;
            continue;
        }
        // sSeen gathers battles until it is cleared. Emptying it here makes index 0 the battle of
        // this seed.
        sSeen.clear();
        ASSERT_TRUE(RunBattle()) << seed;
        ASSERT_EQ(sSeen[0].party1.size(), 1u);
        EXPECT_EQ(sSeen[0].battleType, BATTLE_TYPE_WILD);
        EXPECT_EQ(sSeen[0].party1[0].species, 1 + slot) << seed;
        EXPECT_EQ(sSeen[0].party1[0].level, 11 + slot) << seed;
        EXPECT_EQ(sSeen[0].party1[0].ownerId, kTrainerId);
        EXPECT_EQ(field_.encounterStepCount, 0);
        battles++;
    }
    // Both outcomes have to turn up more than five times in the 60 seeds. Otherwise the loop could
    // pass while testing only battles or only quiet steps.
    EXPECT_GT(battles, 5u);
    EXPECT_GT(quiet, 5u);
}

TEST_F(WildEncounterCheckTest, TilesWithoutEncountersARateOfZeroOrAnEmptyPartyStartNothing)
{
    // Each cause of a quiet step is tried on its own: first a table rate of 0 on grass, then a
    // plain tile with a rate of 100, then an empty party back on grass.
    SetTable(Distinct(0));
    for (u32 seed = 1; seed <= 50; seed++) {
        Random_SetSeed(seed);
        EXPECT_EQ(WildEncounter_CheckStep(&field_), 0);
    }
    EXPECT_FALSE(WildEncounter_TileHasRate(&field_, kGrass));
    SetTable(Distinct(100));
    EXPECT_TRUE(WildEncounter_TileHasRate(&field_, kGrass));
    EXPECT_TRUE(WildEncounter_TileHasRate(&field_, kWater));
    EXPECT_FALSE(WildEncounter_TileHasRate(&field_, 0));
    behaviors_[{ kX, kZ }] = 0;
    EXPECT_EQ(WildEncounter_CheckStep(&field_), 0);
    // The task is a dummy address that cannot be read, so a forced encounter has to return 0 on a
    // tile without a rate before it touches the task.
    EXPECT_EQ(WildEncounter_Force(&field_, reinterpret_cast<FieldTask *>(1)), 0);
    // Grass is put back first, so the missing party is the only thing left that can stop a battle
    // in the loop below.
    behaviors_[{ kX, kZ }] = kGrass;
    Party_RemoveCreature(SaveData_GetParty(save_), 0);
    u32 built = 0;
    for (u32 seed = 1; seed <= 50; seed++) {
        built += Build(seed) ? 1 : 0;
    }
    EXPECT_EQ(built, 0u);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
}

TEST_F(WildEncounterCheckTest, RarelyRatedTilesCountRefusedRollsUntilABattleClearsThem)
{
    SetTable(Distinct(5)); // threshold 8
    u32 counted = 0;
    u32 seed = 1;
    // The loop ends at the first battle, and the limit of 400 seeds keeps it from running on if
    // none comes. The assertion after it tells the two endings apart.
    for (; seed < 400 && !FieldSystem_HasTask(&field_); seed++) {
        const u16 before = field_.encounterStepCount;
        Random_SetSeed(seed);
        WildEncounter_CheckStep(&field_);
        if (!FieldSystem_HasTask(&field_)) {
            // A refused roll adds one while the counter is below the threshold and nothing
            // afterwards: 0 becomes 1, 7 becomes 8, and 8 stays 8.
            EXPECT_EQ(field_.encounterStepCount, std::min<u16>(before + (before < 8 ? 1 : 0), 0xFFFF)) << seed;
            counted += field_.encounterStepCount > before ? 1 : 0;
        }
    }
    ASSERT_TRUE(FieldSystem_HasTask(&field_));
    // Each value from 0 to 7 is left once, which makes eight rises. Exactly eight means the
    // counter got to its threshold before the battle came and did not go past it.
    EXPECT_EQ(counted, 8u);
    EXPECT_EQ(field_.encounterStepCount, 0);
    RunBattle();
}

TEST_F(WildEncounterCheckTest, DisabledEncountersStopWalkingButNotFishingForcingOrTheRadar)
{
    test::EncounterTableParts parts = Distinct(100);
    // A rod rate of 100 makes the cast bite whatever the seed, and five equal rod slots make
    // species 60 at level 5 the only catch. The result then depends on the switch alone.
    parts.rodRate[0] = 100;
    for (u32 i = 0; i < 5; i++) {
        parts.rods[0][i] = { 5, 5, 60 };
    }
    SetTable(parts);
    const s32 disabled = 1;
    WildEncounter_SetDisableSwitch(&disabled);
    // The grass still has a rate of 100, and the seeded step test gets several battles from 60
    // such seeds. Two hundred quiet seeds in both ways of checking therefore come from the switch.
    for (u32 seed = 1; seed <= 200; seed++) {
        Random_SetSeed(seed);
        ASSERT_EQ(WildEncounter_CheckStep(&field_), 0) << seed;
        ASSERT_FALSE(Build(seed)) << seed;
    }
    BattleSetup *setup = nullptr;
    Random_SetSeed(7);
    EXPECT_EQ(WildEncounter_TryFishing(&field_, 0, &setup), 1);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(test::SeeSetup(setup).party1.at(0).species, 60u);
    EXPECT_EQ(setup->terrain, BATTLE_TERRAIN_SPECIAL);
    BattleSetup_Free(setup);

    // With the switch still on, a patch on the player's tile makes the very same step check start
    // a battle.
    RadarWithPatchHere(0);
    Random_SetSeed(3);
    EXPECT_EQ(WildEncounter_CheckStep(&field_), 1);
    ASSERT_TRUE(RunBattle());
}

TEST_F(WildEncounterCheckTest, TheRepelRefusesLowerLevelsOnlyWithAnAbleLead)
{
    struct Case {
        u32 repelSteps;
        bool eggFirst;
        u32 ableLevel;
        u32 ableHp; // 0: the only creature has fainted
        bool battles;
    };
    const Case cases[] = {
        { 0, false, 50, 0xFFFF, true },   // no repel
        { 10, false, 50, 0xFFFF, false }, // every slot (11-22) below 50
        { 10, false, 5, 0xFFFF, true },   // every slot above 5
        { 10, false, 50, 0, true },       // nobody can battle: the repel does nothing
        { 10, true, 50, 0xFFFF, false },  // an egg leads; the level is the first able one's
    };
    SetTable(Distinct(100));
    for (const Case &c : cases) {
        Party *party = SaveData_GetParty(save_);
        // The party is emptied for each case, since the fixture's lead or the creatures of the
        // case before would otherwise stand in front and set the level.
        while (Party_GetCount(party) > 0) {
            Party_RemoveCreature(party, 0);
        }
        // The egg is added first and so leads, at level 1. If its level counted, every slot from
        // 11 to 22 would pass the repel; no battle shows that the level 50 creature behind it
        // decides.
        if (c.eggFirst) {
            CreatureRecord *egg = AddLead(test::kLeadSpecies, 1, 0);
            const u32 one = 1;
            Creature_SetValue(egg, CREATURE_VALUE_EGG_FLAG, &one);
        }
        AddLead(test::kLeadSpecies, c.ableLevel, 0, 0x00C0FFEE, c.ableHp);
        SpecialEncounters_SetRepelSteps(Block(), c.repelSteps);
        u32 built = 0;
        for (u32 seed = 1; seed <= 100; seed++) {
            built += Build(seed) ? 1 : 0;
        }
        // Only whether any of the 100 seeds gave a battle matters here, because a repel that
        // refuses every slot leaves none at all.
        EXPECT_EQ(built > 0, c.battles) << c.repelSteps << " " << c.ableLevel << " " << c.ableHp;
    }
}

TEST_F(WildEncounterCheckTest, APartnerMakesTwoCreaturesWithItsTrainerOnLandAndOnWater)
{
    SetTable(Distinct(100));
    VarsFlags_SetFlag(Vars(), WILD_PARTNER_FLAG);
    *VarsFlags_GetVarAddress(Vars(), WILD_PARTNER_TRAINER_VAR) = 3;
    test::WildBattleSeen seen;
    u32 seed = 1;
    // The search stops at the first seed that builds a battle, and seen is filled only by that
    // one. Reaching 200 means that no seed did.
    while (seed < 200 && !Build(seed, &seen)) {
        seed++;
    }
    ASSERT_LT(seed, 200u);
    // The constant is compared after masking with itself, so every bit in it has to be set while
    // other bits in the battle type are allowed.
    EXPECT_EQ(seen.battleType & BATTLE_TYPE_WILD_WITH_PARTNER, BATTLE_TYPE_WILD_WITH_PARTNER);
    EXPECT_EQ(seen.partnerTrainer, 3u);
    EXPECT_EQ(seen.party1.size(), 1u);
    EXPECT_EQ(seen.party3.size(), 1u);

    // On water the partner battle is made the same way, never with party 3 empty.
    behaviors_[{ kX, kZ }] = kWater;
    sSeen.clear();
    // Here the path through the field task is used. The loop stops as soon as a task exists, so
    // RunBattle has exactly one battle to play.
    for (seed = 1; seed < 200 && !FieldSystem_HasTask(&field_); seed++) {
        Random_SetSeed(seed);
        WildEncounter_CheckStep(&field_);
    }
    ASSERT_TRUE(RunBattle());
    EXPECT_EQ(sSeen[0].battleType & BATTLE_TYPE_WILD_WITH_PARTNER, BATTLE_TYPE_WILD_WITH_PARTNER);
    EXPECT_EQ(sSeen[0].partnerTrainer, 3u);
    ASSERT_EQ(sSeen[0].party1.size(), 1u);
    ASSERT_EQ(sSeen[0].party3.size(), 1u);
    // Land species in this table are 1 to 12 and water species start at 40, so both creatures are
    // shown to come from the water slots.
    EXPECT_GE(sSeen[0].party1[0].species, 40u);
    EXPECT_GE(sSeen[0].party3[0].species, 40u);

    // A first creature refused by the repel makes no second and no battle.
    behaviors_[{ kX, kZ }] = kGrass;
    SpecialEncounters_SetRepelSteps(Block(), 10);
    // The partner flag is still set. A lead of level 90 is above every land slot, so the first
    // creature is refused on every seed, and Build must then report no setup at all instead of one
    // with a single creature.
    const u32 ninety = 90;
    Creature_SetValue(Lead(), CREATURE_VALUE_LEVEL, &ninety);
    u32 built = 0;
    for (seed = 1; seed <= 100; seed++) {
        built += Build(seed) ? 1 : 0;
    }
    EXPECT_EQ(built, 0u);
}

TEST_F(WildEncounterCheckTest, TheLeadsAbilitiesShapeSlotsLevelsGendersAndNatures)
{
    // All slots share species 1 and only slot 11 is made steel, so a larger share for slot 11 can
    // come only from the lead's ability.
    EncounterSlot slots[ENCOUNTER_LAND_SLOTS] = {};
    for (u32 i = 0; i < ENCOUNTER_LAND_SLOTS; i++) {
        slots[i] = { 1, static_cast<u16>(10 + i), static_cast<u16>(10 + i) };
    }
    slots[11].species = test::kSteelSpecies;
    // Gives the share of kRuns seeds on which the pick lands on one slot. The ability is set
    // before the parameters are made, because they take it over at that moment.
    const auto share = [&](u32 ability, u32 slot) {
        SetLeadAbility(ability);
        const WildEncounterParams params = LeadParams();
        u32 hits = 0;
        for (u32 seed = 1; seed <= kRuns; seed++) {
            Random_SetSeed(seed);
            hits += WildEncounter_PickSlot(slots, ENCOUNTER_KIND_LAND, 0, &params) == slot ? 1 : 0;
        }
        return static_cast<double>(hits) / kRuns;
    };
    // Steel attraction: half of the draws take the one steel slot.
    EXPECT_NEAR(share(42, 11), 0.5 + 0.5 * 0.01, 0.04);
    // With ability 9 slot 11 keeps its plain share of 1 in 100, so the gain seen with ability 42
    // comes from that ability and not from the slot.
    EXPECT_NEAR(share(9, 11), 0.01, 0.01);
    // Every slot steel: attraction chooses nothing and the table decides.
    for (EncounterSlot &slot : slots) {
        slot.species = test::kSteelSpecies;
    }
    // Slot 0 has 20 draws in 100. If the ability still picked evenly among twelve steel slots half
    // of the time, the share would be near 0.5 * 0.20 + 0.5 / 12 = 0.14, outside the allowed 0.17
    // to 0.23.
    EXPECT_NEAR(share(42, 0), 0.20, 0.03);
    EXPECT_NEAR(share(42, 11), 0.01, 0.01);

    // A higher-level slot of the same species wins half of the time.
    slots[5].level1 = slots[5].level2 = 40;
    // The slots all hold one species by now, and only slot 5 is at level 40. Starting from slot 0
    // at level 10, a result of 40 can only mean that the higher slot was taken.
    SetLeadAbility(55);
    WildEncounterParams params = LeadParams();
    u32 raised = 0;
    for (u32 seed = 1; seed <= kRuns; seed++) {
        Random_SetSeed(seed);
        raised += WildEncounter_PreferHigherLevel(slots, 0, &params) == 40 ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(raised) / kRuns, 0.5, 0.04);

    // Attraction of the opposite gender, two draws in three; none for a genderless species.
    SetLeadAbility(56);
    params = LeadParams();
    const u32 leadGender = Creature_GetGender(Lead());
    // The opposite gender is found with an exclusive or by 1, which turns 0 into 1 and 1 into 0.
    // It has no meaning for the genderless value 2, so such a lead has to stop the test.
    ASSERT_LE(leadGender, 1u);
    u32 opposite = 0;
    const std::vector<test::WildCreatureSeen> charmed = MakeMany(1, 10, params);
    for (const test::WildCreatureSeen &c : charmed) {
        opposite += c.gender == (leadGender ^ 1) ? 1 : 0;
    }
    // The share below divides by kRuns, so no creature may have been refused.
    ASSERT_EQ(charmed.size(), kRuns);
    // Two draws in three are turned to the opposite gender, and half of the remaining third has it
    // anyway: 2/3 + 1/6 is about 0.83.
    EXPECT_NEAR(static_cast<double>(opposite) / kRuns, 2.0 / 3 + 1.0 / 6, 0.04);
    for (const test::WildCreatureSeen &c : MakeMany(test::kGenderlessSpecies, 10, params)) {
        EXPECT_EQ(c.gender, 2u);
    }

    // The lead's nature half of the time.
    SetLeadAbility(28);
    params = LeadParams();
    // The nature is the personality modulo 25, for the lead as for the creatures made below.
    const u32 nature = Creature_GetValue(Lead(), CREATURE_VALUE_PERSONALITY, nullptr) % 25;
    u32 same = 0;
    for (const test::WildCreatureSeen &c : MakeMany(1, 10, params)) {
        same += c.personality % 25 == nature ? 1 : 0;
        EXPECT_EQ(c.level, 10u);
    }
    // Half of the creatures are given the lead's nature and 1 in 25 of the others gets it by luck,
    // which makes 0.5 + 0.02 = 0.52.
    EXPECT_NEAR(static_cast<double>(same) / kRuns, 0.5 + 0.5 / 25, 0.04);

    // An egg lead has no ability at all.
    SetLeadAbility(42);
    // The lead already has ability 42, so the egg marker in the parameters must replace a real
    // ability and not merely fill an empty place.
    const u32 one = 1;
    Creature_SetValue(Lead(), CREATURE_VALUE_EGG_FLAG, &one);
    params = LeadParams();
    EXPECT_EQ(params.leadAbility, WILD_ABILITY_EGG);
}

TEST_F(WildEncounterCheckTest, ScaringAwayNeedsTheAbilityALeadAboveFiveAndAWeakerCreature)
{
    struct Case {
        u32 ability;
        u32 leadLevel;
        u32 level;
        u32 noScareAway;
        double refused;
    };
    // The level limit is tested on both sides: with a lead of level 50, a creature of level 45 is
    // refused half of the time and one of level 46 is not. A lead of level 5 scares nothing, not
    // even level 1. The last two cases leave out the permission and the ability.
    const Case cases[] = {
        { 51, 50, 10, 0, 0.5 }, { 22, 50, 10, 0, 0.5 }, { 51, 50, 46, 0, 0.0 }, { 51, 50, 45, 0, 0.5 },
        { 51, 5, 1, 0, 0.0 }, { 51, 50, 10, 1, 0.0 }, { 1, 50, 10, 0, 0.0 },
    };
    for (const Case &c : cases) {
        SetLeadAbility(c.ability);
        Creature_SetValue(Lead(), CREATURE_VALUE_LEVEL, &c.leadLevel);
        WildEncounterParams params = LeadParams();
        // This is set after LeadParams, which fills in the whole structure and would undo it.
        params.noScareAway = c.noScareAway;
        u32 refused = 0;
        for (u32 seed = 1; seed <= kRuns; seed++) {
            Random_SetSeed(seed);
            refused += WildEncounter_IsScaredAway(&params, Lead(), c.level) ? 1 : 0;
        }
        EXPECT_NEAR(static_cast<double>(refused) / kRuns, c.refused, 0.04) << c.ability << " " << c.level;
    }
}

TEST_F(WildEncounterCheckTest, FormsFollowTheTableAndALetterRowAboveEightIsRowZero)
{
    struct Case {
        u32 species;
        u32 form422;
        u32 letterForm;
        std::set<u32> forms;
    };
    const Case cases[] = {
        { 422, 1, 0, { 1 } },
        { 422, 0, 0, { 0 } },
        { 201, 0, 8, { 26, 27 } },
        { 201, 0, 2, { 5 } },
        { 201, 0, 9, { 0, 1, 2, 6, 7, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25 } },
    };
    for (const Case &c : cases) {
        // The parts are made anew for each case, so only the two form fields differ from the
        // defaults.
        test::EncounterTableParts parts;
        parts.form422 = c.form422;
        parts.letterForm = c.letterForm;
        EncounterData data;
        const std::vector<u8> bytes = test::BuildEncounterTable(parts);
        EncounterData_FromBytes(&data, bytes.data(), static_cast<u32>(bytes.size()));
        const WildEncounterParams params = LeadParams(&data);
        std::set<u32> seen;
        for (const test::WildCreatureSeen &made : MakeMany(c.species, 10, params)) {
            seen.insert(made.form);
        }
        // The sets have to be equal: a form outside the row fails, and so does a form of the row
        // that 2000 creatures never showed.
        EXPECT_EQ(seen, c.forms) << c.species << " " << c.letterForm;
    }
}

TEST_F(WildEncounterCheckTest, CastsBiteByTheRodsRateAndLevelsStayInTheRange)
{
    test::EncounterTableParts parts = Distinct(0);
    parts.rodRate[1] = 100;
    for (u32 i = 0; i < 5; i++) {
        // The levels are given with the higher one first. Every level from 20 to 25 still has to
        // appear, so the range works in either order and includes both ends.
        parts.rods[1][i] = { 25, 20, 70 + i };
    }
    parts.rodRate[2] = 30;
    for (u32 i = 0; i < 5; i++) {
        parts.rods[2][i] = { 40, 40, 80 };
    }
    SetTable(parts);
    std::set<u32> levels;
    for (u32 seed = 1; seed <= 300; seed++) {
        Random_SetSeed(seed);
        BattleSetup *setup = nullptr;
        // A rate of 100 must bite on every seed; a single miss ends the test.
        ASSERT_EQ(WildEncounter_TryFishing(&field_, 1, &setup), 1);
        const test::WildBattleSeen seen = test::SeeSetup(setup);
        ASSERT_EQ(seen.party1.size(), 1u);
        EXPECT_GE(seen.party1[0].species, 70u);
        levels.insert(seen.party1[0].level);
        BattleSetup_Free(setup);
    }
    EXPECT_EQ(levels, (std::set<u32> { 20, 21, 22, 23, 24, 25 }));
    u32 bites = 0;
    for (u32 seed = 1; seed <= kRuns; seed++) {
        Random_SetSeed(seed);
        BattleSetup *setup = nullptr;
        bites += WildEncounter_TryFishing(&field_, 2, &setup) != 0 ? 1 : 0;
        BattleSetup_Free(setup);
    }
    EXPECT_NEAR(static_cast<double>(bites) / kRuns, 0.30, 0.04);
    // The dummy pointer proves that a cast without a bite sets its output to null. The same is
    // asked below of rod 3, one past the rods 0 to 2 that the table describes.
    BattleSetup *setup = reinterpret_cast<BattleSetup *>(1);
    EXPECT_EQ(WildEncounter_TryFishing(&field_, 0, &setup), 0); // rate 0
    EXPECT_EQ(setup, nullptr);
    setup = reinterpret_cast<BattleSetup *>(1);
    EXPECT_EQ(WildEncounter_TryFishing(&field_, 3, &setup), 0);
    EXPECT_EQ(setup, nullptr);
}

TEST_F(WildEncounterCheckTest, SpecialFishingSpotsNeedFourTiles)
{
    test::EncounterTableParts parts = Distinct(0);
    parts.rodRate[0] = 100;
    for (u32 i = 0; i < 5; i++) {
        parts.rods[0][i] = { 5, 5, 60 };
    }
    SetTable(parts);
    Location_Set(field_.location, ENCOUNTER_FISHING_SPOT_MAP, -1, kX, kZ, 1);
    s32 x = 0;
    s32 z = 0;
    PlayerAvatar_GetFacingTile(avatar_, &x, &z);
    // A tile is packed into one number as z * 64 + x, so x = 5 and z = 2 give 133. It is built
    // from the tile the player faces, since that is where the cast lands.
    const u16 key = static_cast<u16>(z * 64 + x);
    struct Case {
        std::vector<u16> keys;
        bool special;
    };
    // The first case lists the faced tile four times, so whichever of the four is chosen as the
    // spot is the one being fished. Otherwise the result would depend on the choice.
    const Case cases[] = {
        { { key, key, key, key }, true },
        { { key, key, key }, false }, // three tiles: no spot, no division by zero
        { {}, false },
    };
    for (const Case &c : cases) {
        // The archive is written again for each case: member 0 is the species list with 129,
        // member 1 the spot tiles with their count.
        test::WriteGameArchive(ARCHIVE_ID_ENCOUNTER_LISTS,
            { test::BuildWordList({ 129 }), test::BuildFishingSpots({ static_cast<u32>(c.keys.size()) }, c.keys) });
        std::set<u32> species;
        std::set<u32> levels;
        for (u32 seed = 1; seed <= 200; seed++) {
            Random_SetSeed(seed);
            BattleSetup *setup = nullptr;
            ASSERT_EQ(WildEncounter_TryFishing(&field_, 0, &setup), 1);
            const test::WildBattleSeen seen = test::SeeSetup(setup);
            species.insert(seen.party1.at(0).species);
            if (seen.party1[0].species == 129) {
                levels.insert(seen.party1[0].level);
            }
            BattleSetup_Free(setup);
        }
        // A special spot does not replace the rod's table completely, so both 60 and 129 have to
        // turn up. Without a spot only the rod's species 60 may.
        const std::set<u32> expected = c.special ? std::set<u32> { 60, 129 } : std::set<u32> { 60 };
        EXPECT_EQ(species, expected) << c.keys.size();
        if (c.special) {
            // A set is sorted, so its first and last entries are the lowest and highest levels
            // caught. Both limits have to be reached within the 200 casts.
            EXPECT_EQ(*levels.begin(), FISHING_SPOT_LEVEL_LOW);
            EXPECT_EQ(*levels.rbegin(), FISHING_SPOT_LEVEL_HIGH);
        }
    }
}

TEST_F(WildEncounterCheckTest, AForcedEncounterIgnoresTheRepelAndTheScareAway)
{
    // Everything that could refuse a creature is in place: a repel with a level 90 lead above all
    // the slots, and an ability that scares off half of the weaker creatures. The table's rate is
    // also only 10, yet each of the 20 seeds must give a battle.
    SetTable(Distinct(10));
    SpecialEncounters_SetRepelSteps(Block(), 10);
    SetLeadAbility(51);
    const u32 level = 90;
    Creature_SetValue(Lead(), CREATURE_VALUE_LEVEL, &level);
    // The counter starts above zero so that the reset to 0 by the first ordinary forced battle can
    // be seen.
    field_.encounterStepCount = 5;
    s32 (*caller)(FieldTask *) = [](FieldTask *) -> s32 { return 0; };
    for (u32 seed = 1; seed <= 20; seed++) {
        FieldTask *task = FieldTask_Start(&field_, caller, nullptr);
        ASSERT_NE(task, nullptr);
        Random_SetSeed(seed);
        sSeen.clear();
        ASSERT_EQ(WildEncounter_Force(&field_, task), 1) << seed;
        EXPECT_EQ(field_.encounterStepCount, 0);
        ASSERT_TRUE(RunBattle());
        EXPECT_EQ(sSeen[0].party1.size(), 1u);
    }
}

TEST_F(WildEncounterCheckTest, RadarPatchesStartChainsContinueThemAndKeepTheBest)
{
    test::EncounterTableParts parts = Distinct(100);
    // All twelve land slots are made equal, so a patch of kind 0 gives species 1 at level 12
    // whichever slot is drawn. Any other species later on must come from the radar entries.
    for (u32 i = 0; i < 12; i++) {
        parts.landSpecies[i] = 1;
        parts.landLevel[i] = 12;
    }
    parts.radar[0] = 2;
    parts.radar[1] = 3;
    parts.radar[2] = 4;
    parts.radar[3] = 5;
    SetTable(parts);
    // A repel far above the table never keeps a patch's creature away.
    SpecialEncounters_SetRepelSteps(Block(), 10);
    const u32 high = 90;
    Creature_SetValue(Lead(), CREATURE_VALUE_LEVEL, &high);

    GrassRadar *radar = RadarWithPatchHere(0);
    Random_SetSeed(11);
    ASSERT_EQ(WildEncounter_CheckStep(&field_), 1);
    ASSERT_TRUE(RunBattle());
    // sSeen is not cleared in this part of the test, so the newest battle is the last entry.
    EXPECT_EQ(sSeen.back().party1.at(0).species, 1u);
    u32 chainLevel = 0;
    // The first patch has no chain to continue, so the creature met starts one with its own
    // species and level and a count of 1.
    EXPECT_EQ(GrassRadar_GetChainSpecies(radar, &chainLevel), 1u);
    EXPECT_EQ(chainLevel, 12u);
    EXPECT_EQ(GrassRadar_GetChainCount(radar), 1u);

    // A continuing rare patch: the chain's species and level, rarely coloured.
    radar->chainCount = 40;
    // The planted 33 differs from the table's level 12, so the level met shows that a continuing
    // patch takes it from the chain and not from a slot.
    radar->chainExtra = 33;
    RadarWithPatchHere(0, 1, 1);
    Random_SetSeed(12);
    ASSERT_EQ(WildEncounter_CheckStep(&field_), 1);
    ASSERT_TRUE(RunBattle());
    const test::WildCreatureSeen chained = sSeen.back().party1.at(0);
    EXPECT_EQ(chained.species, 1u);
    EXPECT_EQ(chained.level, 33u);
    const u32 p = chained.personality;
    // A creature is rarely coloured when the two halves of the owner's id and the two halves of
    // the personality, combined by exclusive or, stay below 8. Halves of 1, 2, 3 and 4 give 4,
    // which counts.
    EXPECT_LT(((kTrainerId >> 16) ^ (kTrainerId & 0xFFFF) ^ (p >> 16) ^ (p & 0xFFFF)), 8u);
    EXPECT_EQ(GrassRadar_GetChainCount(radar), 41u);
    // The chain grew from the planted 40 to 41 and is now the record. There is still a single
    // entry after two battles with species 1, and an unused place reads as length 0.
    EXPECT_EQ(GrassRadar_GetBestChainLength(&field_, 0), 41u);
    EXPECT_EQ(GrassRadar_GetBestChainSpecies(&field_, 0), 1u);
    EXPECT_EQ(GrassRadar_CountBestChains(&field_), 1u);
    EXPECT_EQ(GrassRadar_GetBestChainLength(&field_, 3), 0u);

    // Patch kind 1 brings the radar species into slots 4, 5, 10 and 11; another
    // species than the chain's ends it.
    std::set<u32> species;
    for (u32 seed = 1; seed <= 200; seed++) {
        // Every seed starts from the same state: the chain of the previous battle is wiped and one
        // of 5 with species 1 is planted. The count is written last, so it is 5 whatever the calls
        // before it did.
        GrassRadar_Reset(radar);
        RadarWithPatchHere(1);
        GrassRadar_SetChainSpecies(radar, 1, 12);
        radar->chainCount = 5;
        Random_SetSeed(seed);
        sSeen.clear();
        ASSERT_EQ(WildEncounter_CheckStep(&field_), 1);
        ASSERT_TRUE(RunBattle());
        const u32 got = sSeen.back().party1.at(0).species;
        species.insert(got);
        // Meeting the chain's species takes 5 to 6, while any of the radar species 2 to 5 ends the
        // chain and leaves 0.
        EXPECT_EQ(GrassRadar_GetChainCount(radar), got == 1 ? 6u : 0u) << got;
    }
    // All four radar species must appear next to species 1, so the 200 seeds also have to reach
    // the rarely drawn slots 10 and 11.
    EXPECT_EQ(species, (std::set<u32> { 1, 2, 3, 4, 5 }));
}

TEST_F(WildEncounterCheckTest, WithAPartnerARadarPatchMakesAnOrdinaryPairAndLeavesTheChain)
{
    SetTable(Distinct(100));
    VarsFlags_SetFlag(Vars(), WILD_PARTNER_FLAG);
    GrassRadar *radar = RadarWithPatchHere(0);
    // A chain is planted beforehand because it is what a radar battle would normally update. That
    // species 9 is still there after the pair shows that the battle went past the chain.
    GrassRadar_SetChainSpecies(radar, 9, 30);
    radar->chainCount = 7;
    radar->firstPatch = 0;
    Random_SetSeed(5);
    ASSERT_EQ(WildEncounter_CheckStep(&field_), 1);
    ASSERT_TRUE(RunBattle());
    EXPECT_EQ(sSeen[0].party1.size(), 1u);
    EXPECT_EQ(sSeen[0].party3.size(), 1u);
    EXPECT_EQ(GrassRadar_GetChainSpecies(radar, nullptr), 9u);
}

TEST_F(WildEncounterCheckTest, SlotReplacementsApplyInOrderAndBadListsLeaveTheSlots)
{
    test::EncounterTableParts parts = Distinct(100);
    parts.swarm[0] = 100;
    parts.swarm[1] = 101;
    parts.secondSlot[0][0] = 108; // game 2
    parts.secondSlot[0][1] = 109;
    SetTable(parts);
    EncounterData data;
    // The slots are filled from this decoded table, so it has to be read after SetTable has put
    // the parts in place.
    WildEncounter_GetLoadedData(&field_, &data);
    std::vector<u32> daily(16);
    for (u32 i = 0; i < 16; i++) {
        daily[i] = 200 + i;
    }
    std::vector<u32> zone(32, 0);
    // Only entry 3 is filled, so the 300 expected below proves both the list and the entry that
    // was picked.
    zone[3] = 300;
    test::WriteGameArchive(ARCHIVE_ID_ENCOUNTER_LISTS,
        { {}, {}, {}, {}, {}, {}, {}, {}, test::BuildWordList(daily), test::BuildWordList(zone),
            test::BuildWordList({ 1, 2 }) });
    // Moves the player to a map and then runs the two steps in the order that matters: the zone
    // species are written last, over whatever the first step left in slots 6 and 7. The same table
    // serves each map, so differences come from the map number.
    const auto species = [&](u32 map) {
        Location_Set(field_.location, map, -1, kX, kZ, 1);
        EncounterSlot slots[ENCOUNTER_LAND_SLOTS];
        WildEncounter_FillLandSlots(&field_, &data, slots);
        WildEncounter_ApplyZoneSlots(&field_, true, WildEncounter_IsNationalIndexOn(&field_), slots);
        std::vector<u32> out;
        for (const EncounterSlot &slot : slots) {
            out.push_back(slot.species);
        }
        return out;
    };
    // Seed 1 of area 0 picks zone entry 3; seed 2 makes map 342 the swarm map.
    SpecialEncounters_SetSeeds(Block(), 3);
    Block()->randomSeeds[1] = 0;
    System_SetSecondSlotGameKind(2);

    // Swarm off, national index off: only the zone (member 10: index 3 is past its end).
    EXPECT_EQ(species(342), (std::vector<u32> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }));
    // From here the swarm and the national index are both on. The zone list changes with the index
    // as well: member 9 has an entry 3, while the two-word member 10 had none.
    SpecialEncounters_SetSwarmFlag(Block());
    IndexProgress_EnableNational(SaveData_GetIndexProgress(save_));
    // Two different indexes are pushed in a fixed order, so the test can tell which one goes to
    // which slot.
    SpecialEncounters_PushDailySpeciesIndex(Block(), 5);
    SpecialEncounters_PushDailySpeciesIndex(Block(), 9);
    const std::vector<u32> onSwarmMap = species(342);
    EXPECT_EQ(onSwarmMap[0], 100u);
    EXPECT_EQ(onSwarmMap[1], 101u);
    EXPECT_EQ(onSwarmMap[6], 300u); // the zone after the daily species
    EXPECT_EQ(onSwarmMap[7], 300u);
    EXPECT_EQ(onSwarmMap[8], 108u);
    EXPECT_EQ(onSwarmMap[9], 109u);
    const std::vector<u32> onDailyMap = species(ENCOUNTER_DAILY_MAP);
    EXPECT_EQ(onDailyMap[0], 1u); // the swarm is elsewhere
    EXPECT_EQ(onDailyMap[6], 300u);
    // The zone hides the daily species in a complete fill, so this step is run alone on empty
    // slots.
    EncounterSlot slots[ENCOUNTER_LAND_SLOTS] = {};
    WildEncounter_ApplyDailySlots(&field_, true, &slots[6].species, &slots[7].species);
    // The index pushed last goes to slot 6 and the one before it to slot 7. The list holds 200 +
    // i, so 9 gives 209 and 5 gives 205.
    EXPECT_EQ(slots[6].species, 209u);
    EXPECT_EQ(slots[7].species, 205u);
    // An index never drawn or past the list leaves its slot.
    Block()->dailySpeciesIndexes[0] = 40;
    Block()->dailySpeciesIndexes[1] = DAILY_SPECIES_NONE;
    slots[6].species = 6;
    slots[7].species = 7;
    WildEncounter_ApplyDailySlots(&field_, true, &slots[6].species, &slots[7].species);
    EXPECT_EQ(slots[6].species, 6u);
    EXPECT_EQ(slots[7].species, 7u);
    // The game kind is set through the system and not through this test's save, so it is put back
    // for the tests that follow.
    System_SetSecondSlotGameKind(0);
}

TEST_F(WildEncounterCheckTest, ShortRecordsAndEmptySlotsMakeNoBattle)
{
    // A record cut after the first four land slots: the rest read as species
    // 0, and so do slots 2 and 3 once the empty day or night pair replaces them.
    const u32 kept = Clock_GetTimeOfDay() == 0 ? 4 : 2;
    const std::vector<u8> bytes = test::BuildEncounterTable(Distinct(100));
    std::memset(field_.mapEvents->encounterData, 0, sizeof field_.mapEvents->encounterData);
    // The buffer was cleared first, so everything after these 36 bytes reads as zero. That is also
    // why the water rate below is 0.
    std::memcpy(field_.mapEvents->encounterData, bytes.data(), 36);
    u32 battles = 0;
    u32 refused = 0;
    for (u32 seed = 1; seed <= 300; seed++) {
        u32 slot = 0;
        const bool rolled = PredictLand(seed, 100, &slot);
        test::WildBattleSeen seen;
        // A battle may come only from a slot that still has a species. If the roll succeeded and
        // no battle was built, the predicted slot must be one of the empty ones; a failed roll
        // counts as neither.
        if (Build(seed, &seen)) {
            battles++;
            EXPECT_LT(slot, kept);
            EXPECT_EQ(seen.party1.at(0).species, 1 + slot);
        } else if (rolled) {
            refused++;
            EXPECT_GE(slot, kept);
        }
    }
    EXPECT_GT(battles, 0u);
    EXPECT_GT(refused, 0u);
    EXPECT_EQ(WildEncounter_GetWaterRate(&field_), 0u);
    // Rod 7 does not exist, and the question must be answered with a rate of 0.
    EXPECT_EQ(WildEncounter_GetFishingRate(&field_, 7), 0u);
}

TEST_F(WildEncounterCheckTest, TreeBattlesTakeTheTreesSpeciesAndLevelsFiveToFifteen)
{
    Location_Set(field_.location, 347, -1, kX, kZ, 1); // tree 0
    test::WriteGameArchive(ARCHIVE_ID_ENCOUNTER_LISTS, { {}, {}, test::BuildWordList({ 30, 31 }) });
    std::set<u32> levels;
    for (u32 seed = 1; seed <= 300; seed++) {
        // The record is written again for each seed because setting up the battle uses the tree
        // up: its minutes are 0 afterwards, as checked below.
        SpecialTreeRecord *tree = SpecialEncounters_GetTree(Block(), 0);
        *tree = { 600, 1, 0, 1, 1 };
        BattleSetup *setup = BattleSetup_New(WILD_ENCOUNTER_HEAP, BATTLE_TYPE_WILD);
        Random_SetSeed(seed);
        ASSERT_EQ(WildEncounter_SetupTreeBattle(&field_, setup), 1u);
        const test::WildBattleSeen seen = test::SeeSetup(setup);
        // Species 31 is entry 1 of the list in member 2, so the tree's recorded slot was used and
        // not simply the first entry.
        EXPECT_EQ(seen.party1.at(0).species, 31u);
        levels.insert(seen.party1[0].level);
        EXPECT_NE(setup->specialFlags & BATTLE_SPECIAL_TREE, 0u);
        EXPECT_EQ(tree->minutes, 0u);
        BattleSetup_Free(setup);
    }
    EXPECT_EQ(*levels.begin(), 5u);
    EXPECT_EQ(*levels.rbegin(), 15u);
    // Levels 5 to 15 make eleven values, and every one of them has to appear.
    EXPECT_EQ(levels.size(), 11u);
    // A lead that prefers higher levels raises half of them to 15.
    SetLeadAbility(72);
    u32 fifteen = 0;
    for (u32 seed = 1; seed <= kRuns; seed++) {
        *SpecialEncounters_GetTree(Block(), 0) = { 600, 1, 0, 1, 1 };
        BattleSetup *setup = BattleSetup_New(WILD_ENCOUNTER_HEAP, BATTLE_TYPE_WILD);
        Random_SetSeed(seed);
        WildEncounter_SetupTreeBattle(&field_, setup);
        fifteen += test::SeeSetup(setup).party1.at(0).level == 15 ? 1 : 0;
        BattleSetup_Free(setup);
    }
    // Half of the creatures are raised to 15 and 1 in 11 of the others has that level anyway,
    // about 0.545 in all.
    EXPECT_NEAR(static_cast<double>(fifteen) / kRuns, 0.5 + 0.5 / 11, 0.04);
    // A fixed battle: the given species and level.
    BattleSetup *setup = BattleSetup_New(WILD_ENCOUNTER_HEAP, BATTLE_TYPE_WILD);
    EXPECT_EQ(WildEncounter_SetupFixedBattle(&field_, setup, 150, 70), 1u);
    EXPECT_EQ(test::SeeSetup(setup).party1.at(0).level, 70u);
    EXPECT_EQ(WildEncounter_SetupFixedBattle(&field_, setup, 0xFFFF, 70), 0u); // no such species
    // The same setup is used for both calls, so a count of 1 shows that the refused species added
    // nothing to the party.
    EXPECT_EQ(Party_GetCount(setup->parties[1]), 1u);
    BattleSetup_Free(setup);
}

TEST_F(WildEncounterCheckTest, ARoamerOnTheMapIsMetHalfOfTheTimeWithItsRecord)
{
    SetTable(Distinct(100));
    RoamerHere(40);
    field_.encounterStepCount = 3;
    u32 roamers = 0;
    u32 ordinary = 0;
    for (u32 seed = 1; seed <= 200; seed++) {
        // After each battle the roamers on the map move away: bring it back.
        RoamerHere(40);
        field_.encounterStepCount = 3;
        Random_SetSeed(seed);
        sSeen.clear();
        if (WildEncounter_CheckStep(&field_) == 0) {
            continue;
        }
        ASSERT_TRUE(RunBattle());
        const test::WildBattleSeen &seen = sSeen[0];
        ASSERT_EQ(seen.party1.size(), 1u);
        // The battle type separates the two kinds. A roamer must match the record and leave the
        // step counter at 3, while an ordinary battle sets it to 0.
        if (seen.battleType == BATTLE_TYPE_ROAMER) {
            roamers++;
            EXPECT_EQ(seen.party1[0].species, 145u);
            EXPECT_EQ(seen.party1[0].level, 40u);
            EXPECT_EQ(seen.party1[0].personality, 0x0BADCAFEu);
            EXPECT_EQ(seen.party1[0].ownerId, kTrainerId);
            EXPECT_EQ(field_.encounterStepCount, 3); // a roamer leaves the counter
        } else {
            ordinary++;
            EXPECT_EQ(field_.encounterStepCount, 0);
        }
    }
    // Quiet steps are left out, so the share is taken over at most 200 battles. So few vary more
    // than 2000 runs do, hence the wider tolerance.
    EXPECT_NEAR(static_cast<double>(roamers) / (roamers + ordinary), 0.5, 0.12);

    // The creature itself keeps the record's HP and status.
    BattleSetup *setup = BattleSetup_New(WILD_ENCOUNTER_HEAP, BATTLE_TYPE_ROAMER);
    // The roamer is added directly, without a battle, so that fields which the battle summary is
    // not asked for can be read from the creature.
    WildEncounterParams params = LeadParams();
    ASSERT_EQ(WildEncounter_AddRoamer(Block(), 0, &params, setup), 1u);
    const CreatureRecord *made = Party_GetCreature(setup->parties[1], 0);
    EXPECT_EQ(Creature_GetValue(made, CREATURE_VALUE_HP, nullptr), 17u);
    EXPECT_EQ(Creature_GetValue(made, CREATURE_VALUE_STATUS, nullptr), 8u);
    // The mask keeps the 30 bits that the record supplies, all of them set, and ignores the top
    // two.
    EXPECT_EQ(Creature_GetValue(made, CREATURE_VALUE_IV_WORD, nullptr) & 0x3FFFFFFF, 0x3FFFFFFFu);
    BattleSetup_Free(setup);
}

TEST_F(WildEncounterCheckTest, TheRepelKeepsAWeakerRoamerAwayAndThenNoOrdinaryEncounterIsTried)
{
    SetTable(Distinct(100));
    SpecialEncounters_SetRepelSteps(Block(), 10);
    const u32 leadLevel = 15; // slots 4-11 (levels 15-22, 40 in 100) pass the repel
    Creature_SetValue(Lead(), CREATURE_VALUE_LEVEL, &leadLevel);
    // Counts the battles built from 1000 seeds and, through roamers, those against the roamer.
    // RoamerHere puts the route back to 0 each time, so the wanted route has to be written after
    // it.
    const auto count = [&](u32 roamerLevel, u32 route, u32 *roamers) {
        u32 built = 0;
        *roamers = 0;
        for (u32 seed = 1; seed <= 1000; seed++) {
            RoamerHere(roamerLevel);
            Block()->roamerRoutes[0] = static_cast<u8>(route);
            test::WildBattleSeen seen;
            if (Build(seed, &seen)) {
                built++;
                *roamers += seen.battleType == BATTLE_TYPE_ROAMER ? 1 : 0;
            }
        }
        return built;
    };
    u32 roamers = 0;
    // Route 29 leads to no map, so this is the number of ordinary battles alone, to which the next
    // two counts are compared.
    const u32 alone = count(10, 29, &roamers); // no roamer on the map
    EXPECT_EQ(roamers, 0u);
    // The roamer's level 20 passes a lead of 15. Of the steps that roll an encounter, about 0.5 +
    // 0.5 * 0.4 = 0.7 now give a battle, against 0.4 without a roamer.
    const u32 strong = count(20, 0, &roamers); // met half of the time, never repelled
    EXPECT_GT(roamers, 0u);
    EXPECT_GT(strong, alone);
    // A repelled roamer ends the check: half of the ordinary encounters are lost.
    const u32 weak = count(10, 0, &roamers);
    EXPECT_EQ(roamers, 0u);
    // Half of the rolled steps choose the roamer and end with nothing, and 0.4 of the other half
    // pass the repel. That gives 0.2 against 0.4, a ratio of one half.
    EXPECT_NEAR(static_cast<double>(weak) / alone, 0.5, 0.15) << weak << " of " << alone;
}

TEST_F(WildEncounterCheckTest, RoamersPastTheRouteTableWithAPartnerOrAfterARadarPatchAreNotMet)
{
    SetTable(Distinct(100));
    RoamerRecord *roamer = RoamerHere(40);
    // Build frees its setup without playing a battle, so the roamer does not move away and needs
    // no placing between seeds.
    const auto roamerBattles = [&] {
        u32 met = 0;
        for (u32 seed = 1; seed <= 100; seed++) {
            test::WildBattleSeen seen;
            if (Build(seed, &seen)) {
                met += seen.battleType == BATTLE_TYPE_ROAMER ? 1 : 0;
            }
        }
        return met;
    };
    // The roamer is first shown to be met. Without this the zeros that follow would prove nothing.
    EXPECT_GT(roamerBattles(), 0u);
    Block()->roamerRoutes[0] = 29; // a hostile save's route
    EXPECT_EQ(roamerBattles(), 0u);
    EXPECT_EQ(WildEncounter_PickRoamer(Block(), kRouteZeroMap), -1);
    // Each obstacle is removed before the next one is tried, so every zero has a single cause.
    Block()->roamerRoutes[0] = 0;
    roamer->species = 0; // a record no creature can be made from
    EXPECT_EQ(roamerBattles(), 0u);
    roamer->species = 145;
    VarsFlags_SetFlag(Vars(), WILD_PARTNER_FLAG);
    EXPECT_EQ(roamerBattles(), 0u);
}

TEST_F(WildEncounterCheckTest, AForcedEncounterMeetsARoamerWithoutClearingTheCounter)
{
    SetTable(Distinct(100));
    RoamerHere(40);
    s32 (*caller)(FieldTask *) = [](FieldTask *) -> s32 { return 0; };
    u32 roamers = 0;
    for (u32 seed = 1; seed <= 40; seed++) {
        RoamerHere(40);
        // The counter is set for every seed because an ordinary battle clears it. With 4 in place,
        // a value that was kept can be told from one that was reset.
        field_.encounterStepCount = 4;
        FieldTask *task = FieldTask_Start(&field_, caller, nullptr);
        Random_SetSeed(seed);
        sSeen.clear();
        ASSERT_EQ(WildEncounter_Force(&field_, task), 1);
        ASSERT_TRUE(RunBattle());
        if (sSeen[0].battleType == BATTLE_TYPE_ROAMER) {
            roamers++;
            EXPECT_EQ(field_.encounterStepCount, 4);
        } else {
            EXPECT_EQ(field_.encounterStepCount, 0);
        }
    }
    // About half of the 40 forced battles should be against the roamer; more than five are asked
    // for, so that the branch which checks the kept counter has really run.
    EXPECT_GT(roamers, 5u);
}

} // namespace
