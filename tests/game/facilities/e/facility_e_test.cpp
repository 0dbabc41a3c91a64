// Facility E's rules and events: the suspended record, starting and
// resuming, the board's eligible events and panel fills, every event's
// effect, the battle score, awards, saving and the battle's aftermath.
#include "tests/game/facilities/facility_fixture.h"
#include "tests/game/facilities/facility_record_bytes.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/e/facility_e.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/particles/particle_manager.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/field/records/facility_record_ids.h"
#include "game/online/online_match.h"
#include "game/system/numbers/random.h"
#include "support/assert_counter.h"
#include "support/facility_b_data.h"
#include "support/facility_e_board_data.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// Species 8 is of type 8 only, species 9 of types 3 and 4.
const std::map<u32, std::array<u8, 2>> kTypes = { { 8, { 8, 8 } }, { 9, { 3, 4 } }, { 10, { 1, 1 } },
    { 11, { 2, 2 } }, { 12, { 5, 5 } } };

// Reads a numeric field. The null third argument leaves out a destination buffer, so the value
// comes back as the return value alone.
u32 Get(const CreatureRecord *c, u32 field)
{
    return Creature_GetValue(c, field, nullptr);
}

// Creature_SetValue takes its input through a pointer. The by-value parameter gives it an
// addressable u32, which lets callers pass plain literals.
void Set(CreatureRecord *c, u32 field, u32 value)
{
    Creature_SetValue(c, field, &value);
}

// Pins the byte offsets of the suspended record, because a save written with one layout has to be
// read back with the same one. Distinct values such as 0x0102 go into the two-byte fields so that
// a swapped byte order or a shifted entry shows up.
TEST(FacilityESaved, TheRecordIsLaidOutAsTheSaveKeepsIt)
{
    FacilityESavedChallenge s;
    // The 0xEE fill comes before the clear, so a byte that FacilityESaved_Clear missed would still
    // read 0xEE instead of 0, for example at offsets 50 and 71.
    std::memset(&s, 0xEE, sizeof s);
    FacilityESaved_Clear(&s);
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_MODE, 0, 3);
    FacilityESaved_SetSaved(&s, true);
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_RANDOM_CURSOR, 0, 1);
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_BATTLE_INDEX, 0, 6);
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_BOARD_SPEED, 0, 7);
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_SLOTS, 2, 5);
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_HELD_ITEMS, 3, 0x0102);
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_TRAINER_IDS, 13, 0x0304);
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_OPPONENT_SETS, 0, 0x0506);
    u8 bytes[72];
    std::memcpy(bytes, &s, sizeof bytes);
    // Byte 0 packs three values: mode 3 in the low three bits, the saved mark as 8 and the random
    // cursor from bit 4, giving 3 + 8 + 16 = 0x1B. Slots start at byte 3, so slot 2 is byte 5.
    // Held items start at 6, trainer ids at 14 and opponent sets at 42, with the low byte first.
    test::ExpectRecordBytes(bytes, { { 0, 0x1B }, { 1, 6 }, { 2, 7 }, { 5, 5 }, { 12, 0x02 }, { 13, 0x01 },
        { 40, 0x04 }, { 41, 0x03 }, { 42, 0x06 }, { 43, 0x05 }, { 50, 0 }, { 71, 0 } });
    EXPECT_TRUE(FacilityESaved_IsSaved(&s));
    EXPECT_EQ(FacilityESaved_GetValue(&s, FACILITY_E_SAVED_MODE, 0), 3u);
    EXPECT_EQ(FacilityESaved_GetValue(&s, FACILITY_E_SAVED_RANDOM_CURSOR, 0), 1u);
    // Unknown ids and entries past a field read 0 and write nothing.
    FacilityESaved_SetValue(&s, 8, 0, 0xFF);
    // Slot 3 is the first index past the field. An unchecked write would land on byte 3 + 3 = 6,
    // the low byte of held item 0.
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_SLOTS, 3, 0xFF);
    // Trainer id 14 would fall on byte 14 + 28 = 42 and overwrite opponent set 0, which holds
    // 0x0506 here. The comparison below would then fail.
    FacilityESaved_SetValue(&s, FACILITY_E_SAVED_TRAINER_IDS, 14, 0xFFFF);
    u8 after[72];
    std::memcpy(after, &s, sizeof after);
    EXPECT_EQ(std::memcmp(bytes, after, sizeof bytes), 0);
    EXPECT_EQ(FacilityESaved_GetValue(&s, 8, 0), 0u);
    EXPECT_EQ(FacilityESaved_GetValue(&s, FACILITY_E_SAVED_HELD_ITEMS, 4), 0u);
    // Taking the saved mark away must leave the bits sharing its byte alone: 0x1B becomes 0x13,
    // and the mode still reads 3.
    FacilityESaved_SetSaved(&s, false);
    EXPECT_FALSE(FacilityESaved_IsSaved(&s));
    EXPECT_EQ(FacilityESaved_GetValue(&s, FACILITY_E_SAVED_MODE, 0), 3u);
}

// The flags are 32 bits in four bytes, looked at here as raw memory, so the test sees where a bit
// lands and not just that set and get agree with each other.
TEST(FacilityFlags4, OnlyValueIdEightReachesTheBits)
{
    u8 raw[4] = {};
    auto *flags = reinterpret_cast<FacilityFlags *>(raw);
    FacilityFlags4_SetValue(flags, FACILITY_FLAGS4_VALUE_BIT, 3, 1);
    // Id 10 is not the bit value. Were it taken as one, bit 0 would be set as well and byte 0
    // would read 0x09 instead of 0x08.
    FacilityFlags4_SetValue(flags, 10, 0, 1);
    // Index 32 is the first past the four bytes. It has to be dropped, neither written beyond the
    // array nor wrapped round to bit 0.
    FacilityFlags4_SetValue(flags, FACILITY_FLAGS4_VALUE_BIT, 32, 1);
    EXPECT_EQ(raw[0], 0x08);
    EXPECT_EQ(FacilityFlags4_GetValue(flags, FACILITY_FLAGS4_VALUE_BIT, 3), 1u);
    EXPECT_EQ(FacilityFlags4_GetValue(flags, 10, 3), 0u);
    FacilityFlags4_SetValue(flags, FACILITY_FLAGS4_VALUE_BIT, 3, 0);
    EXPECT_EQ(raw[0], 0);
}

// The events' rounds and battles columns, written out: which w (0-6, 6
// meaning 6 or more) and which places (1-7) allow each event.
struct EventRow {
    std::set<int> rounds;
    std::set<int> places;
};
const std::set<int> kAll = { 1, 2, 3, 4, 5, 6, 7 };
// For events that may not appear at place 7, the last battle of a round.
const std::set<int> k16 = { 1, 2, 3, 4, 5, 6 };
// The position in this list is the event id, so a row may not be moved or left out. The rows copy
// kAll and k16 while being built, which is why both sets are defined above them. Event 30 is open
// everywhere; event 31 needs w of 6 or more and an even place.
const std::vector<EventRow> kEventRows = {
    { { 1, 2, 3, 4, 5, 6 }, kAll }, { { 0, 2, 6 }, kAll }, { { 0, 2, 6 }, kAll }, { { 0, 2, 6 }, kAll },
    { { 4, 5, 6 }, kAll }, { { 4, 5, 6 }, kAll }, { { 0, 1, 2, 6 }, kAll }, { { 3, 4, 5, 6 }, kAll },
    { { 1, 2, 3, 4, 5, 6 }, kAll }, { { 1, 2, 3, 4, 5, 6 }, kAll }, { { 0, 2, 6 }, kAll }, { { 0, 2, 6 }, kAll },
    { { 0, 2, 6 }, kAll }, { { 4, 5, 6 }, kAll }, { { 4, 5, 6 }, kAll }, { { 0, 1, 2, 6 }, kAll },
    { { 3, 4, 5, 6 }, kAll }, { { 1, 2, 3, 4, 5, 6 }, kAll }, { { 1, 2, 6 }, kAll }, { { 1, 2, 6 }, kAll },
    { { 1, 2, 6 }, kAll }, { { 1, 2, 6 }, kAll }, { { 3, 5, 6 }, kAll }, { { 3, 5, 6 }, kAll },
    { { 0, 1, 2, 3, 4, 5, 6 }, k16 }, { { 0, 1, 2, 6 }, k16 }, { { 0, 1, 2, 3, 4, 5, 6 }, k16 },
    { { 4, 5, 6 }, k16 }, { { 3, 4, 5, 6 }, { 1, 3, 5 } }, { { 4, 5, 6 }, { 2, 4, 6 } },
    { { 0, 1, 2, 3, 4, 5, 6 }, kAll }, { { 6 }, { 2, 4, 6 } },
};

// Rebuilds the expected list from kEventRows and compares it whole, which also fixes the order as
// ascending event ids. With w 0 at place 7, for example, the rows allow 1, 2, 3, 6, 10, 11, 12, 15
// and 30.
TEST(FacilityEBoard, EligibleListsFollowTheEventTableForEveryRoundAndPlace)
{
    // A fatal check, since the loop below indexes the rows with ids up to FACILITY_E_EVENTS.
    ASSERT_EQ(kEventRows.size(), FACILITY_E_EVENTS);
    // Goes one past 6 to show that w 7 gives the same list as w 6. The expectation gets this from
    // the min below.
    for (int w = 0; w <= 7; ++w) {
        for (int place = 1; place <= 7; ++place) {
            std::vector<u8> expected;
            for (u8 ev = 0; ev < FACILITY_E_EVENTS; ++ev) {
                if (kEventRows[ev].rounds.count(std::min(w, 6)) != 0 && kEventRows[ev].places.count(place) != 0) {
                    expected.push_back(ev);
                }
            }
            // One byte per event, room enough even if the whole table were eligible.
            u8 list[FACILITY_E_EVENTS];
            const u32 n = FacilityEBoard_ListEligible(static_cast<u16>(w), static_cast<u8>(place), list);
            EXPECT_EQ(std::vector<u8>(list, list + n), expected) << "w " << w << " place " << place;
            EXPECT_NE(std::find(list, list + n, 30), list + n) << "event 30 is always listed";
        }
    }
}

// The place is the streak modulo 7 plus 1: 27 leaves 6 and gives 7, and 9,998 leaves 2 and gives
// 3. At 9,999 the same sum would give 4, but the answer is 7, so the top streak is not taken as it
// stands.
TEST(FacilityEBoard, PlaceComesFromTheEffectiveStreak)
{
    const struct {
        u16 streak;
        u8 place;
    } cases[] = { { 0, 1 }, { 6, 7 }, { 7, 1 }, { 27, 7 }, { 9'998, 3 }, { 9'999, 7 } };
    for (const auto &c : cases) {
        EXPECT_EQ(FacilityEBoard_GetPlace(c.streak), c.place) << c.streak;
    }
}

// Both ends of the score bands are tested: 21 and up is row 0, 16 to 20 row 1, 10 to 15 row 2, 5
// to 9 row 3 and the rest row 4. A better last battle therefore picks a lower row.
TEST(FacilityEBoard, OddsRowsByScore)
{
    const struct {
        u8 score;
        u8 row;
    } cases[] = { { 24, 0 }, { 21, 0 }, { 20, 1 }, { 16, 1 }, { 15, 2 }, { 10, 2 }, { 9, 3 }, { 5, 3 }, { 4, 4 },
        { 0, 4 } };
    for (const auto &c : cases) {
        EXPECT_EQ(FacilityEBoard_GetOddsRow(c.score), c.row) << int(c.score);
    }
}

// Checks the drawn shares against percentages written out here. Each row adds up to 100, so the
// four categories cover every draw.
TEST(FacilityEBoard, CategoryDrawsFollowEachOddsRow)
{
    const u8 odds[5][4] = { { 15, 15, 40, 30 }, { 35, 20, 30, 15 }, { 30, 30, 35, 5 }, { 25, 40, 30, 5 },
        { 10, 75, 10, 5 } };
    // A fixed seed makes the counts the same on each run, so the tolerance below cannot fail by
    // chance from one run to the next.
    Random_SetSeed(77);
    constexpr int kDraws = 20'000;
    for (u8 row = 0; row < 5; ++row) {
        int counts[4] = {};
        for (int i = 0; i < kDraws; ++i) {
            const u8 k = FacilityEBoard_DrawCategory(row);
            // Fatal, because the category is used as an index into the four counters on the next
            // line.
            ASSERT_LT(k, 4);
            counts[k]++;
        }
        for (int k = 0; k < 4; ++k) {
            // With 20,000 draws the standard deviation of a share is at most about 0.35 points,
            // reached for the 40 per cent entry. A margin of 1.5 points allows for that and still
            // tells neighbouring odds such as 15 and 20 apart.
            EXPECT_NEAR(counts[k] * 100.0 / kDraws, odds[row][k], 1.5) << "row " << int(row) << " category " << k;
        }
    }
}

// With w 0 at place 7 no event of category 2 is allowed: its panels get
// event 30, the only one of category 3 besides none.
TEST(FacilityEBoard, AnEmptyCategoryHandsItsPanelsOn)
{
    // At place 7 the rows for events 24 to 29 are closed, and neither w 0 nor w 4 opens 18 to 23.
    // Both values therefore leave category 2 with nothing to offer.
    for (const u16 w : { 0, 4 }) {
        u8 list[FACILITY_E_EVENTS];
        const u32 n = FacilityEBoard_ListEligible(w, 7, list);
        u8 counts[4];
        FacilityEBoard_CountCategories(list, n, counts);
        EXPECT_EQ(counts[2], 0) << "w " << w;
        EXPECT_EQ(counts[3], 1) << "w " << w;
        Random_SetSeed(3);
        std::map<u8, int> seen;
        for (int fill = 0; fill < 40; ++fill) {
            u8 panels[FACILITY_E_PANELS];
            // Row 0 draws category 2 for 40 per cent of the panels.
            FacilityEBoard_FillPanels(list, n, 0, panels);
            for (u8 p : panels) {
                // A panel may only show an event from the eligible list, even when its drawn
                // category was empty. Without a fallback the pick from an empty category would
                // have no valid result.
                ASSERT_NE(std::find(list, list + n, p), list + n) << "panel event " << int(p) << " is listed";
                seen[p]++;
            }
        }
        // Category 3 (30) gets its own 30 per cent and category 2's 40.
        EXPECT_GT(seen[30], 40 * 16 * 55 / 100) << "w " << w;
    }
}

// Replays the random sequence beside the fill: the same seed is set twice, and the second pass
// repeats the draws by hand. This fixes both the number and the order of draws for a panel, so an
// added or reordered draw in FacilityEBoard_FillPanels breaks the test.
TEST(FacilityEBoard, SeededFillsKeepEachPanelInItsDrawnCategory)
{
    u8 list[FACILITY_E_EVENTS];
    // With w 6 at place 2 every event but 28 is eligible, so no drawn category is empty and no
    // panel is handed on. That matters because the replay expects the drawn category itself.
    const u32 n = FacilityEBoard_ListEligible(6, 2, list);
    for (u8 row = 0; row < 5; ++row) {
        Random_SetSeed(100 + row);
        u8 panels[FACILITY_E_PANELS];
        FacilityEBoard_FillPanels(list, n, row, panels);
        // Seeds again with the same value so that the first draw below is the one that chose panel
        // 0's category.
        Random_SetSeed(100 + row);
        for (u8 p : panels) {
            const u8 k = FacilityEBoard_DrawCategory(row);
            // The fill uses one more draw to choose within the category. Leaving it out here would
            // put the replay out of step from the second panel on.
            Random_Next(); // the position draw
            EXPECT_EQ(FacilityE_GetTier(p), k) << "row " << int(row);
        }
    }
}

// The item depends on the event, the rounds w and the random number r. The lookup does not ask
// whether the event is eligible: event 6 still answers for w 3, which its row in kEventRows leaves
// out. Event 0 hands out nothing and gives 0.
TEST(FacilityEEvents, ItemsComeFromTheTableOfTheRounds)
{
    const struct {
        u8 event;
        u16 w, r, item;
    } cases[] = { { 15, 7, 13, 201 }, { 6, 0, 8, 149 }, { 6, 3, 19, 157 }, { 16, 2, 10, 281 }, { 7, 5, 13, 214 },
        { 16, 6, 10, 287 }, { 0, 6, 10, 0 } };
    for (const auto &c : cases) {
        EXPECT_EQ(FacilityE_GetEventItem(c.event, c.w, c.r), c.item) << int(c.event) << " w " << c.w;
    }
}

// A score is the sum of hurt points and turn points. An unhurt side gets 14, and 2 turns give 10,
// which makes the top score of 24.
TEST(FacilityEScore, HurtAndTurnPointsAddUp)
{
    EXPECT_EQ(FacilityE_HurtPoints(0, 0) + FacilityE_TurnPoints(2), 24);
    // Twelve turns are past the last paying band, so the 8 comes from the hurt points alone. The
    // battle score test below reaches the same 8 with three fainted creatures.
    EXPECT_EQ(FacilityE_HurtPoints(0, 3) + FacilityE_TurnPoints(12), 8);
    const struct {
        u32 turns;
        // Turn points fall in bands: up to 2 turns give 10, 3 and 4 give 6, 5 and 6 give 4, 7 and
        // 8 give 2, and 9 gives 0.
        u8 points;
    } turns[] = { { 0, 10 }, { 2, 10 }, { 3, 6 }, { 4, 6 }, { 5, 4 }, { 6, 4 }, { 7, 2 }, { 8, 2 }, { 9, 0 } };
    for (const auto &t : turns) {
        EXPECT_EQ(FacilityE_TurnPoints(t.turns), t.points) << t.turns;
    }
    EXPECT_EQ(FacilityE_HurtPoints(9, 9), 0) << "counts past 4 read as 4";
}

// Holds one challenge at a time in e_ and builds it from the save that the base fixture provides.
// A test first fills the save party with AddOwn, then calls Create, and after that works on the
// challenge's own party in e_->party.
class FacilityETest : public test::FacilityFixture {
protected:
    // The base comes first because the later steps build on it. The set data and species types
    // must be written before a test creates a challenge, and the seed makes each test's draws
    // independent of the tests run before it.
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData(kTypes);
        test::UsePlainMapHeaders();
        Random_SetSeed(5);
        OnlineMatch_SetPartnerForTests(3);
    }

    // Resets the partner so that it does not carry over into other tests, and frees the challenge
    // before the base fixture is torn down, since the challenge was created on the base's save.
    // Tests that never call Create pass null here.
    void TearDown() override
    {
        OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER);
        FacilityEChallenge_Free(e_);
        FacilityFixture::TearDown();
    }

    // The order of calls sets the party slot: the first creature is slot 0. These slots are what
    // Create's s1 to s3 refer to.
    void AddOwn(u32 species, u32 level, u32 item = 0)
    {
        CreatureRecord c;
        Creature_Init(&c, species, level, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 0x12345678);
        Set(&c, CREATURE_VALUE_HELD_ITEM, item);
        Party_AddCreature(SaveData_GetParty(save_), &c);
    }

    // Frees the previous challenge first, so pointers taken from the old e_, its parties included,
    // must not be used after this call. With resume set, a sound saved record decides the mode,
    // and the argument counts only when the challenge starts fresh.
    FacilityEChallenge *Create(u8 resume, u8 mode, u8 s1 = 0, u8 s2 = 1, u8 s3 = 2)
    {
        FacilityEChallenge_Free(e_);
        e_ = FacilityEChallenge_New(save_, resume, mode, s1, s2, s3, nullptr);
        return e_;
    }

    FacilityData *Data() { return SaveData_GetFacilityData(save_); }
    // The friend slot is worked out from the record id itself, so reading and writing a record go
    // to the same place as long as both use these helpers.
    u32 Record(u32 id) { return FacilityData_GetRecord(Data(), id, FacilityRecords_GetFriendSlot(id)); }
    void SetRecord(u32 id, u32 v) { FacilityData_SetRecord(Data(), id, FacilityRecords_GetFriendSlot(id), v); }
    FacilityFlags *Flags4() { return SaveData_GetFacilityFlags4(save_); }

    // Owned by the fixture: Create replaces it and TearDown frees it.
    FacilityEChallenge *e_ = nullptr;
};

// The stored streak alone does not continue a challenge. The flag bit numbered like the mode, bit
// 1 for mode 1 here, has to be set too; without it the same record of 20 gives a streak of 0.
TEST_F(FacilityETest, AFreshChallengeContinuesOnlyWithTheFlag)
{
    AddOwn(10, 30);
    AddOwn(11, 30);
    AddOwn(12, 30);
    SetRecord(FacilityRecordId_CurrentStreakE(1), 20);
    ASSERT_NE(Create(0, 1), nullptr);
    EXPECT_EQ(e_->streak, 0);
    EXPECT_EQ(e_->event, FACILITY_E_NO_EVENT);
    EXPECT_EQ(e_->boardSpeed, 3);
    FacilityFlags4_SetValue(Flags4(), FACILITY_FLAGS4_VALUE_BIT, 1, 1);
    ASSERT_NE(Create(0, 1), nullptr);
    EXPECT_EQ(e_->streak, 20);
    // The rounds are derived from the streak: 20 wins hold two full rounds of seven, with six wins
    // over.
    EXPECT_EQ(e_->rounds, 2);
    EXPECT_EQ(FacilityE_GetEffectiveWins(e_), 2);
}

// Level 50 is a ceiling, not a fixed level: 62 and 70 come down to 50, while 30 stays 30. The
// entered slots are 0, 1 and 3, so the level 5 creature in slot 2 stays out and serves as a
// control.
TEST_F(FacilityETest, EnteredCreaturesFightAtFiftyWithoutItems)
{
    AddOwn(10, 62, 40);
    AddOwn(11, 30, 41);
    AddOwn(12, 5, 42);
    AddOwn(8, 70, 43);
    ASSERT_NE(Create(0, 0, 0, 1, 3), nullptr);
    ASSERT_EQ(Party_GetCount(e_->party), 3u);
    const u32 levels[] = { 50, 30, 50 };
    for (u32 i = 0; i < 3; ++i) {
        const CreatureRecord *c = Party_GetCreature(e_->party, i);
        EXPECT_EQ(Get(c, CREATURE_VALUE_LEVEL), levels[i]) << i;
        EXPECT_EQ(Get(c, CREATURE_VALUE_HELD_ITEM), 0u) << i;
    }
    Party *own = SaveData_GetParty(save_);
    // The cap works on the challenge's party only; the creature in the save party is still at
    // level 62.
    EXPECT_EQ(Get(Party_GetCreature(own, 0), CREATURE_VALUE_LEVEL), 62u);
    // The save party keeps its items until sub-operation 18 writes the
    // stored ones back.
    for (u32 slot : { 0u, 1u, 3u }) {
        // Strips the entered slots so that the items found afterwards can only have come from the
        // challenge's stored ones. Slot 2 keeps its 42.
        Set(Party_GetCreature(own, slot), CREATURE_VALUE_HELD_ITEM, 0);
    }
    FacilityEChallenge_GiveBackHeldItems(e_);
    EXPECT_EQ(Get(Party_GetCreature(own, 0), CREATURE_VALUE_HELD_ITEM), 40u);
    EXPECT_EQ(Get(Party_GetCreature(own, 1), CREATURE_VALUE_HELD_ITEM), 41u);
    // Slot 2 was not entered, so giving back must pass it over. Writing the stored items to slots
    // 0 to 2 in a row would put 43 here.
    EXPECT_EQ(Get(Party_GetCreature(own, 2), CREATURE_VALUE_HELD_ITEM), 42u);
    EXPECT_EQ(Get(Party_GetCreature(own, 3), CREATURE_VALUE_HELD_ITEM), 43u);
}

// Checks the status change and noEffect together. The flag is raised only when the event touched
// nobody; one affected creature is enough to keep it down.
TEST_F(FacilityETest, StatusEventsSkipImmuneCreatures)
{
    AddOwn(8, 50);
    AddOwn(8, 50);
    AddOwn(8, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    // Event 10 poisons the player's side: all of type 8, no change.
    FacilityEChallenge_ApplyEvent(e_, 10);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(Get(Party_GetCreature(e_->party, i), CREATURE_VALUE_STATUS), 0u);
    }
    EXPECT_EQ(e_->noEffect, 1);
    // One immune creature among three: the others poisoned, no flag.
    e_->noEffect = 0;
    // Copies the immune creature into slot 1 while slot 0 still holds one. This has to come before
    // slot 0 is replaced below.
    Party_ReplaceCreature(e_->party, 1, Party_GetCreature(e_->party, 0));
    CreatureRecord c;
    Creature_Init(&c, 10, 50, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 1);
    Party_ReplaceCreature(e_->party, 0, &c);
    Party_ReplaceCreature(e_->party, 2, &c);
    FacilityEChallenge_ApplyEvent(e_, 10);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_STATUS), 8u);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 1), CREATURE_VALUE_STATUS), 0u);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 2), CREATURE_VALUE_STATUS), 8u);
    EXPECT_EQ(e_->noEffect, 0);
}

// Immunity depends on the kind of status: type 4 stops paralysis but not burn, and ability 41
// stops burn. Creature 0 therefore goes unharmed by event 11 and is burned by event 12.
TEST_F(FacilityETest, OtherStatusImmunities)
{
    AddOwn(9, 50);  // types 3 and 4
    AddOwn(10, 50);
    AddOwn(10, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    // The ability is set directly on the challenge's copy, so creatures 1 and 2 differ in nothing
    // else that the test relies on.
    Set(Party_GetCreature(e_->party, 2), CREATURE_VALUE_ABILITY, 41);
    FacilityEChallenge_ApplyEvent(e_, 11); // paralysis: type 4 immune
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_STATUS), 0u);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 1), CREATURE_VALUE_STATUS), 64u);
    for (u32 i = 0; i < 3; ++i) {
        // Clears the paralysis from event 11, so that the values read after event 12 come from the
        // burn alone.
        Set(Party_GetCreature(e_->party, i), CREATURE_VALUE_STATUS, 0);
    }
    FacilityEChallenge_ApplyEvent(e_, 12); // burn: ability 41 immune
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_STATUS), 16u);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 2), CREATURE_VALUE_STATUS), 0u);
}

// Sleep and freezing strike a single creature, picked by boardRandom modulo the party count, with
// a search onward from there when the pick is immune. Starting at 2, which ability 15 protects,
// the search wraps and takes creature 0.
TEST_F(FacilityETest, TheSleepSearchWrapsPastAnImmuneCreature)
{
    AddOwn(10, 50);
    AddOwn(10, 50);
    AddOwn(10, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    Set(Party_GetCreature(e_->party, 2), CREATURE_VALUE_ABILITY, 15);
    e_->boardRandom = 5; // 5 mod 3 = 2
    FacilityEChallenge_ApplyEvent(e_, 13);
    const u32 status = Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_STATUS);
    // Sleep is checked as a range from 2 to 5, unlike poison, burn, freezing and paralysis, which
    // are the fixed values 8, 16, 32 and 64.
    EXPECT_GE(status, 2u);
    EXPECT_LE(status, 5u);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 1), CREATURE_VALUE_STATUS), 0u);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 2), CREATURE_VALUE_STATUS), 0u);
    EXPECT_EQ(e_->noEffect, 0);
    // Freezing: the first from r mod count that is not immune.
    e_->boardRandom = 1;
    FacilityEChallenge_ApplyEvent(e_, 14);
    // Here 1 mod 3 is 1, and creature 1 is not immune, so no search is needed.
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 1), CREATURE_VALUE_STATUS), 32u);
}

// Runs several events in a row on one challenge without resetting it, so the order matters: the
// values set for rounds and boardRandom stay in force for the later events.
TEST_F(FacilityETest, HpItemsLevelsWeatherAndBoardEvents)
{
    AddOwn(10, 50);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    // The rounds set the strength of the event as well as the item table, so the expected numbers
    // below hold for 7 rounds.
    e_->rounds = 7;
    for (u32 i = 0; i < 3; ++i) {
        // Gives the creatures a maximum of 57, 101 and 57 HP. Neither number divides by five,
        // which brings out the rounding in the next check.
        Set(Party_GetCreature(e_->party, i), CREATURE_VALUE_MAX_HP, 57 + 44 * (i == 1));
    }
    FacilityEChallenge_ApplyEvent(e_, 9);
    // The results fit a loss of one fifth rounded down: 57 loses 11 and keeps 46, and 101 loses 20
    // and keeps 81. Taking four fifths rounded down would give 45 and 80 instead.
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_HP), 46u);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 1), CREATURE_VALUE_HP), 81u);
    // With 7 rounds and a random number of 13, event 15 gives item 201, the same entry the item
    // table test looks up directly.
    e_->boardRandom = 13;
    FacilityEChallenge_ApplyEvent(e_, 15);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(Get(Party_GetCreature(e_->party, i), CREATURE_VALUE_HELD_ITEM), 201u) << i;
    }
    FacilityEChallenge_ApplyEvent(e_, 17);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_LEVEL), 53u);
    // Listed in the order of events 18 to 23, so the index is the event id less 18.
    const s32 weathers[] = { 1001, 2, 10, 5, 14, 1002 };
    for (u8 ev = 18; ev <= 23; ++ev) {
        FacilityEChallenge_ApplyEvent(e_, ev);
        EXPECT_EQ(e_->weather, weathers[ev - 18]) << int(ev);
    }
    // The board speed stays between 0 and 7. Event 24 raises it by one and event 25 lowers it, and
    // both leave it alone at their end of the range.
    e_->boardSpeed = 7;
    FacilityEChallenge_ApplyEvent(e_, 24);
    EXPECT_EQ(e_->boardSpeed, 7);
    e_->boardSpeed = 0;
    FacilityEChallenge_ApplyEvent(e_, 25);
    EXPECT_EQ(e_->boardSpeed, 0);
    FacilityEChallenge_ApplyEvent(e_, 24);
    EXPECT_EQ(e_->boardSpeed, 1);
    FacilityEChallenge_ApplyEvent(e_, 26);
    EXPECT_EQ(e_->randomCursor, 1);
}

// No event is applied for an id past the table, whatever its source.
TEST_F(FacilityETest, EventIdsPastTheTableChangeNothing)
{
    AddOwn(10, 50);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    // Keeps the bytes of all three creatures, read as one block from the first record. This relies
    // on the party storing its records one after another.
    std::vector<u8> before(reinterpret_cast<u8 *>(Party_GetCreature(e_->party, 0)),
        reinterpret_cast<u8 *>(Party_GetCreature(e_->party, 0)) + 3 * CREATURE_RECORD_SIZE);
    // Id 32 is the first past the table, and 255 is the highest a u8 can hold.
    for (u8 ev : { 32, 33, 200, 255 }) {
        FacilityEChallenge_ApplyEvent(e_, ev);
    }
    EXPECT_EQ(std::memcmp(before.data(), Party_GetCreature(e_->party, 0), before.size()), 0);
    EXPECT_EQ(e_->weather, 0);
    // One log line for each of the four ids, which shows that they were refused and not merely
    // without effect.
    EXPECT_EQ(LogCount("is no event"), 4u);
}

// In mode 0 a streak of 21 or 49 earns 20 whatever the rounds would give. At 22 the same 3 rounds
// earn only 2.
TEST_F(FacilityETest, AwardsAndBossCues)
{
    AddOwn(10, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    e_->streak = 21;
    e_->rounds = 3;
    EXPECT_EQ(FacilityEChallenge_GetRoundAward(e_), 20);
    e_->streak = 49;
    EXPECT_EQ(FacilityEChallenge_GetRoundAward(e_), 20);
    e_->streak = 22;
    EXPECT_EQ(FacilityEChallenge_GetRoundAward(e_), 2);
    e_->mode = 1;
    // A streak of 21 brings no special award outside mode 0: the 6 comes from the mode and the
    // rounds.
    e_->streak = 21;
    e_->rounds = 9;
    EXPECT_EQ(FacilityEChallenge_GetRoundAward(e_), 6);
    e_->mode = 2;
    e_->rounds = 5;
    EXPECT_EQ(FacilityEChallenge_GetRoundAward(e_), 13);
    // The cue is asked for before the battle and the award after it, so the streaks are one lower
    // here: 20 leads up to 21, and 48 to 49. Modes 1 and 3 get no cue at the same streaks.
    const struct {
        u8 mode;
        u16 streak;
        u16 cue;
    } cues[] = { { 0, 20, 1 }, { 0, 48, 2 }, { 0, 21, 0 }, { 1, 20, 0 }, { 3, 48, 0 } };
    for (const auto &c : cues) {
        e_->mode = c.mode;
        e_->streak = c.streak;
        EXPECT_EQ(FacilityE_GetBossCue(e_), c.cue) << int(c.mode) << " " << c.streak;
    }
}

// Saving with kind 2 suspends the challenge: it stores the current streak and the record but
// leaves the best streak and the continue flag as they were. Kind 1 then updates both.
TEST_F(FacilityETest, SavingKindTwoKeepsTheBestStreakAndTheFlag)
{
    AddOwn(10, 50);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    FacilityEChallenge_PrepareNew(e_);
    // Set below the streak of 12, so that a save which raises the best streak can be told from one
    // which leaves it.
    SetRecord(FacilityRecordId_BestStreakE(0), 5);
    e_->streak = 12;
    e_->continueFlag = 1;
    e_->boardSpeed = 6;
    e_->battleIndex = 4;
    FacilityEChallenge_Save(e_, 2);
    EXPECT_EQ(Record(FacilityRecordId_BestStreakE(0)), 5u);
    EXPECT_EQ(Record(FacilityRecordId_CurrentStreakE(0)), 12u);
    // The flag stays 0 although continueFlag is 1, so kind 2 does not pass it on to the save.
    EXPECT_EQ(FacilityFlags4_GetValue(Flags4(), FACILITY_FLAGS4_VALUE_BIT, 0), 0u);
    const FacilityESavedChallenge *s = SaveData_GetFacilityESaved(save_);
    EXPECT_TRUE(FacilityESaved_IsSaved(s));
    EXPECT_EQ(FacilityESaved_GetValue(s, FACILITY_E_SAVED_BATTLE_INDEX, 0), 4u);
    EXPECT_EQ(FacilityESaved_GetValue(s, FACILITY_E_SAVED_BOARD_SPEED, 0), 6u);
    EXPECT_EQ(FacilityESaved_GetValue(s, FACILITY_E_SAVED_TRAINER_IDS, 13), e_->trainerIds[13]);
    FacilityEChallenge_Save(e_, 1);
    EXPECT_EQ(Record(FacilityRecordId_BestStreakE(0)), 12u);
    EXPECT_EQ(FacilityFlags4_GetValue(Flags4(), FACILITY_FLAGS4_VALUE_BIT, 0), 1u);
}

// Clearing a round adds one to the rounds, puts the battle index back to 0 and saves. The second
// call shows that the count stops at 8.
TEST_F(FacilityETest, AClearedRoundSavesAndCountsRoundsUpToEight)
{
    AddOwn(10, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    e_->rounds = 7;
    e_->battleIndex = 6;
    FacilityEChallenge_ClearRound(e_);
    EXPECT_EQ(e_->rounds, 8);
    EXPECT_EQ(e_->battleIndex, 0);
    FacilityEChallenge_ClearRound(e_);
    EXPECT_EQ(e_->rounds, 8);
    // The test itself never saves, so the flag in the save data can only have been set by clearing
    // the round.
    EXPECT_EQ(FacilityFlags4_GetValue(Flags4(), FACILITY_FLAGS4_VALUE_BIT, 0), 1u);
}

// A suspended record resumes; a damaged one starts fresh, logged.
TEST_F(FacilityETest, UnsoundSuspendedRecordsStartFresh)
{
    AddOwn(10, 50, 7);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 1), nullptr);
    FacilityEChallenge_PrepareNew(e_);
    e_->battleIndex = 3;
    FacilityEChallenge_Save(e_, 2);
    FacilityESavedChallenge good;
    // The copy is taken before the first resume, so the cases below start from the record as it
    // was saved, whatever resuming does to it.
    std::memcpy(&good, SaveData_GetFacilityESaved(save_), sizeof good);
    ASSERT_NE(Create(1, 0), nullptr);
    // The challenge was created with 0 as its mode, so the 1 can only come from the saved record.
    EXPECT_EQ(e_->mode, 1);
    EXPECT_EQ(e_->battleIndex, 3);
    const struct {
        const char *what;
        // A plain function pointer is enough, as the lambdas capture nothing. Each spoils one
        // field of an otherwise sound record, so a refusal can be traced to that field.
        void (*damage)(FacilityESavedChallenge *);
    } cases[] = {
        { "mode bits", [](FacilityESavedChallenge *s) { s->modeFlags = static_cast<u8>((s->modeFlags & ~7) | 5); } },
        { "battle index", [](FacilityESavedChallenge *s) { s->battleIndex = 7; } },
        { "slot", [](FacilityESavedChallenge *s) { s->slots[2] = 3; } },
        { "trainer id", [](FacilityESavedChallenge *s) { s->trainerIds[5] = 5'000; } },
        { "set id", [](FacilityESavedChallenge *s) { s->opponentSets[1] = 60'000; } },
    };
    for (const auto &c : cases) {
        FacilityESavedChallenge *s = SaveData_GetFacilityESaved(save_);
        // Restores the whole record for each case. The previous case left it damaged and also
        // without its saved mark.
        std::memcpy(s, &good, sizeof good);
        c.damage(s);
        // The log keeps growing over the cases, so the count is taken anew and compared with
        // exactly one more.
        const size_t logged = LogCount("unsound");
        ASSERT_NE(Create(1, 2), nullptr) << c.what;
        // Mode 2 was asked for and mode 1 was saved, so 2 shows a fresh start and not a resumed
        // challenge.
        EXPECT_EQ(e_->mode, 2) << c.what;
        EXPECT_EQ(e_->battleIndex, 0) << c.what;
        EXPECT_EQ(LogCount("unsound"), logged + 1) << c.what;
        // The refused record loses its saved mark, so it is not offered for resuming again.
        EXPECT_FALSE(FacilityESaved_IsSaved(SaveData_GetFacilityESaved(save_))) << c.what;
    }
}

// The opponents are not stored as creatures. Only their set ids are saved, and
// FacilityEChallenge_PrepareResumed builds the party from those again. The player's held items
// come back from the record as well.
TEST_F(FacilityETest, AResumedChallengeRebuildsItsOpponentsAndItems)
{
    AddOwn(10, 50, 7);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    FacilityEChallenge_PrepareNew(e_);
    FacilityE_BuildOpponentParty(e_);
    Set(Party_GetCreature(e_->party, 1), CREATURE_VALUE_HELD_ITEM, 201);
    u16 sets[4];
    // Copied out before Create frees this challenge, since the ids are needed for comparison with
    // the new one.
    std::memcpy(sets, e_->opponentSets, sizeof sets);
    FacilityEChallenge_Save(e_, 1);
    ASSERT_NE(Create(1, 0), nullptr);
    FacilityEChallenge_PrepareResumed(e_);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 1), CREATURE_VALUE_HELD_ITEM), 201u);
    // Four opponents are built, one for each stored set, although mode 0 places only three
    // creatures a side.
    ASSERT_EQ(Party_GetCount(e_->opponentParty), 4u);
    for (u32 i = 0; i < 3; ++i) {
        const CreatureRecord *c = Party_GetCreature(e_->opponentParty, i);
        EXPECT_EQ(Get(c, CREATURE_VALUE_SPECIES), test::FacilityBSetSpecies(sets[i])) << i;
        EXPECT_EQ(Get(c, CREATURE_VALUE_LEVEL), 50u) << i;
    }
}

class FacilityEBattleTest : public FacilityETest {
protected:
    // A battle's set-up as the battle leaves it: parties 0-3 given.
    BattleSetup *Setup(u32 turns)
    {
        BattleSetup *s = BattleSetup_New(FACILITY_HEAP, 0);
        s->battleStatB = turns;
        return s;
    }
};

// The score is worked out from the set-up's party 0, so no challenge is needed. Three healthy
// creatures and 2 turns give 14 + 10 = 24.
TEST_F(FacilityEBattleTest, BattleScoresCountFaintedAndAfflictedCreatures)
{
    BattleSetup *s = Setup(2);
    for (u32 i = 0; i < 3; ++i) {
        CreatureRecord c;
        Creature_Init(&c, 10, 50, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 1);
        Party_AddCreature(s->parties[0], &c);
    }
    EXPECT_EQ(FacilityEChallenge_BattleScore(0, s), 24);
    s->battleStatB = 12;
    for (u32 i = 0; i < 3; ++i) {
        Set(Party_GetCreature(s->parties[0], i), CREATURE_VALUE_HP, 0);
    }
    // Three fainted creatures take the hurt points from 14 to 8, and 12 turns add nothing.
    EXPECT_EQ(FacilityEChallenge_BattleScore(0, s), 8);
    Set(Party_GetCreature(s->parties[0], 0), CREATURE_VALUE_STATUS, 8);
    // Creature 0 has no HP and a status, and it counts under both headings. The status costs 2
    // more points, taking 8 down to 6.
    EXPECT_EQ(FacilityEChallenge_BattleScore(0, s), 6) << "one afflicted, three fainted, 12 turns";
    BattleSetup_Free(s);
}

// Event 17 raises the level for one battle only. Ending the battle must bring back the level and
// statistics, heal the party and still take over the items as the battle left them.
TEST_F(FacilityEBattleTest, AfterEventSeventeenTheLevelsAndStatisticsComeBack)
{
    AddOwn(10, 50);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    FacilityE_PrepareBoard(e_);
    // Read after FacilityE_PrepareBoard and before the event, so these are the statistics the
    // creature has to return to.
    const u32 attack = Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_ATTACK);
    const u32 maxHp = Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_MAX_HP);
    // Applying the event takes its id as an argument, while ending the battle goes by e_->event,
    // so the field is set as well.
    e_->event = 17;
    FacilityEChallenge_ApplyEvent(e_, 17);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_LEVEL), 53u);
    Set(Party_GetCreature(e_->party, 0), CREATURE_VALUE_HP, 3);
    e_->setup = Setup(4);
    for (u32 i = 0; i < 3; ++i) {
        Party_AddCreature(e_->setup->parties[0], Party_GetCreature(e_->party, i));
    }
    Set(Party_GetCreature(e_->setup->parties[0], 2), CREATURE_VALUE_HELD_ITEM, 0);
    // Item 99 exists only in the battle's copy. Finding it in e_->party afterwards shows that held
    // items are carried back from the set-up.
    Set(Party_GetCreature(e_->setup->parties[0], 1), CREATURE_VALUE_HELD_ITEM, 99);
    FacilityEChallenge_EndBattle(e_);
    EXPECT_EQ(e_->setup, nullptr);
    // Four turns give 6, and nobody fainted or afflicted gives 8 + 6, which makes 20. The 3 HP
    // left on creature 0 cost nothing.
    EXPECT_EQ(e_->battleScore, 6 + 8 + 6);
    const CreatureRecord *c = Party_GetCreature(e_->party, 0);
    EXPECT_EQ(Get(c, CREATURE_VALUE_LEVEL), 50u);
    EXPECT_EQ(Get(c, CREATURE_VALUE_ATTACK), attack);
    EXPECT_EQ(Get(c, CREATURE_VALUE_MAX_HP), maxHp);
    // HP returns to the restored maximum, neither the 3 left over nor the higher level's maximum.
    EXPECT_EQ(Get(c, CREATURE_VALUE_HP), maxHp);
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 1), CREATURE_VALUE_HELD_ITEM), 99u);
}

// Under event 27 the player's creatures fought in parties 1 and 3: their
// held items come back from there.
TEST_F(FacilityEBattleTest, AfterEventTwentySevenItemsComeFromPartiesOneAndThree)
{
    AddOwn(10, 50);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 2), nullptr);
    CreatureRecord extra;
    Creature_Init(&extra, 12, 50, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 1);
    // Mode 2 starts with two creatures of the player, and the two added here make the four that
    // the event spreads over two parties.
    Party_AddCreature(e_->party, &extra);
    Party_AddCreature(e_->party, &extra);
    ASSERT_EQ(Party_GetCount(e_->party), 4u);
    FacilityE_PrepareBoard(e_);
    e_->event = 27;
    e_->setup = Setup(4);
    for (u32 slot : { 0u, 1u, 2u, 3u }) {
        for (u32 i = 0; i < 2; ++i) {
            Party_AddCreature(e_->setup->parties[slot], &extra);
            // The item number encodes its origin: party 1 gets 101 and 102, and party 3 gets 301
            // and 302. Reading the wrong party would show at once as 1, 2, 201 or 202.
            Set(Party_GetCreature(e_->setup->parties[slot], i), CREATURE_VALUE_HELD_ITEM, 100 * slot + i + 1);
        }
    }
    FacilityEChallenge_EndBattle(e_);
    const u32 expected[] = { 101, 102, 301, 302 };
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(Get(Party_GetCreature(e_->party, i), CREATURE_VALUE_HELD_ITEM), expected[i]) << i;
    }
}

// The order inside the builder matters: the damaged creatures are copied into the battle first,
// and only then is the facility's party healed. Healing first would undo the event before the
// battle began.
TEST_F(FacilityEBattleTest, TheBuilderCarriesTheWeatherAndHealsAfterCopying)
{
    AddOwn(10, 50);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    FacilityEChallenge_PrepareNew(e_);
    FacilityE_BuildOpponentParty(e_);
    FacilityEChallenge_ApplyEvent(e_, 20);
    FacilityEChallenge_ApplyEvent(e_, 9);
    // Read before the set-up is built, because afterwards e_->party has full HP again.
    const u32 hurt = Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_HP);
    BattleSetup *s = FacilityE_CreateBattleSetup(e_, &args_);
    ASSERT_NE(s, nullptr);
    // Event 20 set the weather to 10, the value listed for it in the weather test above.
    EXPECT_EQ(s->weather, 10u);
    EXPECT_EQ(Get(Party_GetCreature(s->parties[0], 0), CREATURE_VALUE_HP), hurt) << "the battle gets the event";
    EXPECT_EQ(Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_HP),
        Get(Party_GetCreature(e_->party, 0), CREATURE_VALUE_MAX_HP))
        << "the facility party is healed after copying";
    EXPECT_EQ(Get(Party_GetCreature(s->parties[1], 0), CREATURE_VALUE_SPECIES),
        Get(Party_GetCreature(e_->opponentParty, 0), CREATURE_VALUE_SPECIES));
    FacilityBattle_Free(s);
    // Event 27: the sides change places.
    e_->event = 27;
    // Cleared because event 20's weather would otherwise still be in e_ and be carried into the
    // second battle.
    e_->weather = 0;
    s = FacilityE_CreateBattleSetup(e_, &args_);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->weather, 0u);
    EXPECT_EQ(Get(Party_GetCreature(s->parties[0], 0), CREATURE_VALUE_SPECIES),
        Get(Party_GetCreature(e_->opponentParty, 0), CREATURE_VALUE_SPECIES));
    // Species 10 is the player's first creature, now in party 1, where the opponents stood in the
    // battle before.
    EXPECT_EQ(Get(Party_GetCreature(s->parties[1], 0), CREATURE_VALUE_SPECIES), 10u);
    FacilityBattle_Free(s);
}

// Runs the room operations without a facility system, so it checks only the icon and marker
// records kept in the challenge. Operations 31 and 35 place the icons and markers of one side at a
// time.
TEST_F(FacilityETest, TheRoomPlacesIconsAndMarkersAndExchangesThem)
{
    AddOwn(10, 50);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    FacilityEChallenge_PrepareNew(e_);
    FacilityE_BuildOpponentParty(e_);
    // The item is given before operation 35, since a marker shows only over a creature that holds
    // something.
    Set(Party_GetCreature(e_->party, 1), CREATURE_VALUE_HELD_ITEM, 5);
    FacilityE_RoomOp(nullptr, e_, 29, 0, 0);
    FacilityE_RoomOp(nullptr, e_, 33, 0, 0);
    for (u8 side : { 0, 1 }) {
        FacilityE_RoomOp(nullptr, e_, 31, side, 0);
        FacilityE_RoomOp(nullptr, e_, 35, side, 0);
    }
    EXPECT_EQ(e_->icons[0][2].x, 43);
    EXPECT_EQ(e_->icons[0][2].y, 66);
    EXPECT_EQ(e_->icons[1][1].x, 216);
    // A marker sits 8 to the right of its icon and 4 below it: side 1's first icon at 222, 20 puts
    // its marker at 230, 24.
    EXPECT_EQ(e_->markers[1][0].x, 230);
    EXPECT_EQ(e_->markers[1][0].y, 24);
    EXPECT_FALSE(e_->icons[0][3].exists) << "three creatures a side";
    EXPECT_FALSE(e_->markers[0][0].shown) << "no item, no marker";
    EXPECT_TRUE(e_->markers[0][1].shown);
    // Indexes past a side change nothing.
    FacilityE_RoomOp(nullptr, e_, 41, 0, 3);
    FacilityE_RoomOp(nullptr, e_, 42, 0, 200);
    FacilityE_ShowItemMarker(nullptr, e_, 0, 7, 1);
    EXPECT_FALSE(e_->icons[0][3].exists);
    FacilityE_RoomOp(nullptr, e_, 41, 0, 1);
    EXPECT_FALSE(e_->icons[0][1].shown);
    // Only event 27 exchanges.
    FacilityE_RoomOp(nullptr, e_, 25, 0, 0);
    EXPECT_EQ(e_->icons[0][0].x, 33);
    e_->event = 27;
    // Exchanging swaps places, not entries: icons[0][0] still belongs to the player's first
    // creature and now stands at 222, where side 1 stood.
    FacilityE_RoomOp(nullptr, e_, 25, 0, 0);
    EXPECT_EQ(e_->icons[0][0].x, 222);
    EXPECT_EQ(e_->icons[1][0].x, 33);
    EXPECT_EQ(e_->markers[0][1].x, 224);
    EXPECT_EQ(e_->markers[1][1].x, 47);
}

// In a room the scene's sprites follow the records: icons in the slots
// 0-2 and 3-5, markers only over held items, 41 hiding an icon, 198 a
// marker, 25 under event 27 swapping places, 30 and 34 taking them away
// and the challenge's end leaving the scene with none.
TEST_F(FacilityETest, TheRoomsSpritesFollowItsIconsAndMarkers)
{
    // The board's graphics have to be in place before the room operations load them into the
    // scene.
    test::WriteFacilityEBoardGraphics();
    AddOwn(10, 50);
    AddOwn(11, 50);
    AddOwn(12, 50);
    ASSERT_NE(Create(0, 0), nullptr);
    FacilityEChallenge_PrepareNew(e_);
    FacilityE_BuildOpponentParty(e_);
    Set(Party_GetCreature(e_->party, 1), CREATURE_VALUE_HELD_ITEM, 5);
    args_.sceneId = 15;
    test::FacilityScriptBuilder b;
    // The script is empty but for its end, so the sprites are changed only by the operations that
    // the test calls itself.
    b.Label().Op(test::FacilityOp::End);
    Open(b, {}, false);
    FacilitySystem_CreateScene(&system_);
    FacilityScene *scene = system_.scene;
    ASSERT_NE(scene, nullptr);
    // Operation 29 makes the icon graphics available and 33 those of the markers, so both come
    // before the placing operations 31 and 35.
    for (u8 op : { 29, 33 }) {
        FacilityE_RoomOp(&system_, e_, op, 0, 0);
    }
    for (u8 side : { 0, 1 }) {
        FacilityE_RoomOp(&system_, e_, 31, side, 0);
        FacilityE_RoomOp(&system_, e_, 35, side, 0);
    }
    // A missing sprite counts as not drawn, so where the difference matters the test compares the
    // handle with null instead.
    const auto drawn = [&](SpriteHandle *h) { return h != nullptr && SpriteHandle_GetDrawFlag(h) != 0; };
    // Returns -1, -1 for a missing sprite, so a lost sprite fails the position check without a
    // null handle being read.
    const auto at = [](SpriteHandle *h) {
        s16 x = -1;
        s16 y = -1;
        if (h != nullptr) {
            SpriteHandle_GetPosition(h, &x, &y);
        }
        return std::pair<int, int>(x, y);
    };
    using Place = std::pair<int, int>;
    for (u32 slot = 0; slot < 6; ++slot) {
        EXPECT_TRUE(drawn(FacilityScene_GetCreatureIcon(scene, slot))) << slot;
    }
    EXPECT_EQ(FacilityScene_GetCreatureIcon(scene, 6), nullptr) << "three a side";
    // The slot is three times the side plus the index, so slot 4 is side 1's second creature.
    EXPECT_EQ(at(FacilityScene_GetCreatureIcon(scene, 4)), Place(216, 43));
    EXPECT_FALSE(drawn(FacilityScene_GetItemMarker(scene, 0))) << "no item";
    EXPECT_TRUE(drawn(FacilityScene_GetItemMarker(scene, 1)));
    EXPECT_EQ(at(FacilityScene_GetItemMarker(scene, 1)), Place(47, 47));
    FacilityE_RoomOp(&system_, e_, 41, 0, 2);
    EXPECT_FALSE(drawn(FacilityScene_GetCreatureIcon(scene, 2)));
    FacilityE_ShowItemMarker(&system_, e_, 0, 1, 0);
    EXPECT_FALSE(drawn(FacilityScene_GetItemMarker(scene, 1)));
    FacilityE_ShowItemMarker(&system_, e_, 0, 1, 1);
    // Index 9 lies outside the side and must be ignored, leaving the marker switched on just
    // before as it is.
    FacilityE_ShowItemMarker(&system_, e_, 1, 9, 1);
    EXPECT_TRUE(drawn(FacilityScene_GetItemMarker(scene, 1)));
    e_->event = 27;
    FacilityE_RoomOp(&system_, e_, 25, 0, 0);
    // Each sprite keeps its slot and only moves: slot 0 goes to side 1's place and slot 3 to side
    // 0's.
    EXPECT_EQ(at(FacilityScene_GetCreatureIcon(scene, 0)), Place(222, 20));
    EXPECT_EQ(at(FacilityScene_GetCreatureIcon(scene, 3)), Place(33, 20));
    EXPECT_EQ(at(FacilityScene_GetItemMarker(scene, 1)), Place(224, 47));
    FacilityE_RoomOp(&system_, e_, 34, 0, 0);
    EXPECT_EQ(FacilityScene_GetItemMarker(scene, 1), nullptr) << "the markers' graphics went";
    EXPECT_NE(FacilityScene_GetCreatureIcon(scene, 0), nullptr);
    // A room made again after a battle holds no icon until 29 loads their
    // graphics again; then the icons come back where they stood.
    FacilitySystem_DestroyScene(&system_);
    FacilitySystem_CreateScene(&system_);
    // The old pointer went with the destroyed scene, so it is fetched anew before further use.
    scene = system_.scene;
    ASSERT_NE(scene, nullptr);
    FacilityE_RoomOp(&system_, e_, 41, 1, 0);
    EXPECT_EQ(FacilityScene_GetCreatureIcon(scene, 0), nullptr);
    FacilityE_RoomOp(&system_, e_, 29, 0, 0);
    // The place comes from the challenge's records, which outlive the scene and still hold the
    // exchanged positions. The check reads the position alone, whether or not the icon is drawn.
    EXPECT_EQ(at(FacilityScene_GetCreatureIcon(scene, 3)), Place(33, 20));
    FacilityE_ReleaseRoom(&system_, e_);
    // Goes over all the icon slots, including those that three creatures a side leave empty.
    for (u32 slot = 0; slot < FACILITY_SCENE_ICON_SLOTS; ++slot) {
        EXPECT_EQ(FacilityScene_GetCreatureIcon(scene, slot), nullptr);
    }
    EXPECT_EQ(LogCount("not loaded"), 0u);
}

// Sub-operation 44 darkens the palette line of one actor's sprite by a / 16 and, with a
// of 0, gives every main OBJ palette back as loaded; an unknown actor
// changes nothing.
TEST_F(FacilityETest, AnActorsPaletteIsDarkenedAndGivenBack)
{
    args_.sceneId = 15;
    test::FacilityScriptBuilder b;
    b.Label().Op(test::FacilityOp::End);
    Open(b, {}, false);
    FacilitySystem_CreateScene(&system_);
    FacilityScene *scene = system_.scene;
    ASSERT_NE(scene, nullptr);
    const FacilityActorGraphics look { 3, GRID_CHAR_KIND_WALKING };
    FacilityScene_LoadActorGraphics(scene, &look);
    const FacilityActorDesc desc { 3, 0, 7, 64, 64, 0, 1, 0 };
    ASSERT_NE(FacilityScene_AddActor(scene, &desc, -1), nullptr);
    FacilityActorRecord *record = FacilityScene_FindActorRecord(&system_, 7);
    ASSERT_NE(record, nullptr);
    const u32 line = Sprite_GetExplicitPalette(GridCharSprite_GetMainSprite(GridSprite_GetCharSprite(record->sprite)));
    // Only the first 14 palette lines are filled below, 14 times 16 being 224 colours. A sprite on
    // a later line would make the colour checks meaningless.
    ASSERT_LT(line, 14u);
    PaletteBuffer &obj = FacilityScene_GetPaletteData(scene)->buffers[PALETTE_KIND_MAIN_OBJ];
    // Fills both buffers with white, so that darkening shows clearly in the faded colours and
    // giving back has a known value to return to.
    for (u32 c = 0; c < 224; ++c) {
        obj.unfaded[c] = 0x7FFF;
        obj.faded[c] = 0x7FFF;
    }
    const u32 other = line == 0 ? 1 : 0;
    FacilityE_DimActorPalette(&system_, 8, 7);
    EXPECT_NE(obj.faded[16 * line + 3], 0x7FFF) << "darkened";
    // Looks at the lowest five bits, one colour channel. White has 31 there, and 8 sixteenths
    // towards black leaves about 15, so 20 is a loose upper bound.
    EXPECT_LT(obj.faded[16 * line + 3] & 0x1F, 20) << "about half way to black";
    EXPECT_EQ(obj.faded[16 * other + 3], 0x7FFF) << "another line untouched";
    // The level is held to 16 at most, so 40 gives plain black instead of running past the end of
    // the scale.
    FacilityE_DimActorPalette(&system_, 40, 7);
    EXPECT_EQ(obj.faded[16 * line + 3], 0) << "a level past 16 is all black";
    // With level 0 the actor does not matter, so 0 is passed although the actor added above has id
    // 7.
    FacilityE_DimActorPalette(&system_, 0, 0);
    EXPECT_EQ(obj.faded[16 * line + 3], 0x7FFF) << "given back";
    test::AssertCounter asserts;
    FacilityE_DimActorPalette(&system_, 8, 99);
    EXPECT_EQ(obj.faded[16 * line + 3], 0x7FFF);
    EXPECT_EQ(LogCount("has no sprite"), 1u);
}

// Mirroring negates the axis along x and takes the position from the particle resource, not from
// the emitter. Flags 0 and 2 must leave the emitter untouched, so the flag is compared with 1 and
// not merely tested for being set.
TEST(FacilityEEffects, OnlyTheMirrorFlagOneMirrorsTheEmitter)
{
    ParticleDefinition definition {};
    // Positions are fixed-point numbers with 4,096 as 1.0, so this is 3.0. Less 1.0 it gives the 2
    // * 4,096 expected below.
    definition.offset[0] = 3 * 4'096;
    definition.offset[1] = 5;
    definition.offset[2] = 7;
    ParticleResourceEntry resource {};
    resource.definition = &definition;
    FacilityEChallenge e {};
    for (const u8 flag : { 0, 1, 2 }) {
        // A new emitter for each flag, because mirroring changes it in place and a negated axis
        // would carry over into the next case.
        ParticleEmitter emitter {};
        emitter.resource = &resource;
        emitter.axis = { 100, 200, 300 };
        emitter.position = { 1, 2, 3 };
        e.mirror = flag;
        FacilityE_MirrorEmitter(&emitter, &e);
        if (flag == 1) {
            EXPECT_EQ(emitter.axis.x, -100);
            EXPECT_EQ(emitter.position.x, 2 * 4'096) << "its resource's position less 1.0";
            EXPECT_EQ(emitter.position.y, 5);
            EXPECT_EQ(emitter.position.z, 7);
        } else {
            EXPECT_EQ(emitter.axis.x, 100) << int(flag);
            EXPECT_EQ(emitter.position.x, 1) << int(flag);
        }
        EXPECT_EQ(emitter.axis.y, 200);
    }
}

} // namespace
