// The trainer memo: its kind from the creature's history, each kind's
// lines and rows, the characteristic from the best individual value, the
// taste from the nature and the hatch line of an egg; texts from bank 455
// with the met level filled in.
#include "game/party_screens/summary/trainer_memo.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_friendship.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "support/creature_builder.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Builds creatures with a chosen past and checks which memo they get. Make turns a History into a
// creature; the first test asks Creature_GetMemoKind for its kind, and most of the others create a
// TrainerMemo through Lines. Lines flattens that memo into ten numbers, row and entry for each
// line, and frees it. The last test reads the texts themselves, so it frees the memo only after
// its last comparison.
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// The defaults describe a creature met at location 10 at level 5, which is kind 0 when own is 1. A
// case names only the fields that differ, and has to name them in the order declared here.
struct History {
    bool egg = false;
    bool fateful = false;
    u32 eggLocation = 0;
    u32 metLocation = 10;
    u32 personality = 0;
    std::array<u32, 6> ivs {};
    u32 friendship = 0;
    u32 metLevel = 5;
};

CreatureRecord Make(const History &h)
{
    CreatureRecord creature = test::MakeCreature({ .species = 25, .personality = h.personality });
    auto set = [&](u32 field, u32 value) { Creature_SetValue(&creature, field, &value); };
    set(CREATURE_VALUE_EGG_FLAG, h.egg ? 1 : 0);
    set(CREATURE_VALUE_EVENT, h.fateful ? 1 : 0);
    set(CREATURE_VALUE_EGG_LOCATION, h.eggLocation);
    set(CREATURE_VALUE_MET_LOCATION, h.metLocation);
    set(CREATURE_VALUE_FRIENDSHIP, h.friendship);
    set(CREATURE_VALUE_MET_LEVEL, h.metLevel);
    for (u32 i = 0; i < 6; ++i) {
        set(CREATURE_VALUE_IV_HP + i, h.ivs[i]);
    }
    return creature;
}

class TrainerMemoTest : public testing::Test {
protected:
    test::TempDir dir_;

    void SetUp() override { test::ResetTextSystems(); }

    // Rows and entries of the five lines, 0 for an absent one.
    std::array<u32, 10> Lines(const History &h, s32 own)
    {
        CreatureRecord creature = Make(h);
        TrainerMemo *memo = TrainerMemo_New(&creature, own, kHeap);
        EXPECT_NE(memo, nullptr);
        std::array<u32, 10> out {};
        for (u32 i = 0; i < TRAINER_MEMO_LINE_COUNT && memo != nullptr; ++i) {
            out[2 * i] = memo->lines[i].row;
            // Row 0 means the line is absent, and its entry is then forced to 0 so that the
            // field's content does not matter to the comparison.
            out[2 * i + 1] = memo->lines[i].row != 0 ? memo->lines[i].entry : 0;
        }
        TrainerMemo_Free(memo);
        return out;
    }
};

TEST_F(TrainerMemoTest, KindsFollowTheHistoryInTheirOrder)
{
    struct Case {
        const char *name;
        History history;
        u32 own;
        u32 other;
    };
    // Where several facts hold, one can take precedence: location 55 gives kind 15 although the
    // fateful flag is set. A nonzero egg location marks a hatched creature, and with the fateful
    // flag kinds 3 and 4 become 9 and 10.
    const Case cases[] = {
        { "met", {}, 0, 1 },
        { "met at 2001", { .metLocation = 2001 }, 2, 2 },
        { "fateful", { .fateful = true }, 7, 8 },
        { "met at 55 even when fateful", { .fateful = true, .metLocation = 55 }, 15, 15 },
        { "hatched", { .eggLocation = 3 }, 3, 4 },
        { "hatched at 2010", { .eggLocation = 2010 }, 5, 6 },
        { "hatched at 2011", { .eggLocation = 2011 }, 5, 6 },
        { "hatched, fateful", { .fateful = true, .eggLocation = 3 }, 9, 10 },
        { "hatched, fateful at 3001", { .fateful = true, .eggLocation = 3001 }, 11, 12 },
        { "hatched, fateful at 2002", { .fateful = true, .eggLocation = 2002 }, 13, 14 },
        { "egg", { .egg = true }, 16, 17 },
        { "egg, fateful", { .egg = true, .fateful = true }, 18, 19 },
        { "egg, fateful at 3001", { .egg = true, .fateful = true, .eggLocation = 3001 }, 20, 19 },
    };
    for (const Case &c : cases) {
        const CreatureRecord creature = Make(c.history);
        EXPECT_EQ(Creature_GetMemoKind(&creature, 1), c.own) << c.name;
        EXPECT_EQ(Creature_GetMemoKind(&creature, 0), c.other) << c.name;
    }
}

TEST_F(TrainerMemoTest, EachKindsLinesAndRows)
{
    using LineSet = std::array<u32, 10>;
    struct Case {
        const char *name;
        History history;
        s32 own;
        // For creatures that are not eggs the memo entry is 49 plus the kind, so kind 14 gives 63;
        // the egg cases use 101 to 104. Counters 40 and 41 lie on either side of a limit of the
        // hatch line and give 107 and 108.
        LineSet lines; // nature, memo, characteristic, taste, hatch: row and entry each
    };
    // Personality 150: nature 0 (neutral), the walk starting on HP.
    const Case cases[] = {
        { "kind 0", { .personality = 25 * 6 }, 1, { 1, 24, 2, 49, 6, 71, 7, 70, 0, 0 } },
        { "kind 4", { .eggLocation = 3, .personality = 25 * 6 }, 0, { 1, 24, 2, 53, 8, 71, 9, 70, 0, 0 } },
        { "kind 7", { .fateful = true, .personality = 25 * 6 }, 1, { 1, 24, 2, 56, 7, 71, 8, 70, 0, 0 } },
        { "kind 14 has no taste line", { .fateful = true, .eggLocation = 2002, .personality = 25 * 6 }, 0,
            { 1, 24, 2, 63, 9, 71, 0, 0, 0, 0 } },
        { "kind 15", { .metLocation = 55, .personality = 25 * 6 }, 0, { 1, 24, 2, 64, 6, 71, 7, 70, 0, 0 } },
        { "egg of kind 16, counter 40", { .egg = true, .friendship = 40 }, 1, { 0, 0, 1, 101, 0, 0, 0, 0, 6, 107 } },
        { "egg of kind 17, counter 41", { .egg = true, .friendship = 41 }, 0, { 0, 0, 1, 102, 0, 0, 0, 0, 6, 108 } },
        { "egg of kind 19, counter 5", { .egg = true, .fateful = true, .friendship = 5 }, 0,
            { 0, 0, 1, 103, 0, 0, 0, 0, 6, 105 } },
        { "egg of kind 20, counter 10", { .egg = true, .fateful = true, .eggLocation = 3001, .friendship = 10 }, 1,
            { 0, 0, 1, 104, 0, 0, 0, 0, 6, 106 } },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Lines(c.history, c.own), c.lines) << c.name;
    }
}

TEST_F(TrainerMemoTest, TheCharacteristicWalksTheStatsFromThePersonality)
{
    // The entry is 71 + 5 * stat + value % 5, and the walk starts at stat personality % 6. For
    // personality 4 with 12 in stats 0 and 4 it starts on 4, keeps it in the tie and gives 71 + 20
    // + 2 = 93; from 5 it wraps round to stat 0 first and gives 73.
    struct Case {
        u32 personality;
        std::array<u32, 6> ivs;
        u32 entry;
    };
    const Case cases[] = {
        { 3, { 31, 31, 31, 31, 31, 31 }, 71 + 15 + 1 }, // all equal: the start stat, speed
        { 0, { 31, 31, 31, 31, 31, 31 }, 71 + 0 + 1 },
        { 5, { 31, 31, 31, 31, 31, 31 }, 71 + 25 + 1 },
        { 3, { 10, 30, 0, 0, 0, 0 }, 71 + 5 + 0 },      // attack holds the most
        { 4, { 12, 0, 0, 0, 12, 0 }, 71 + 20 + 2 },     // a tie: the first reached from stat 4
        { 5, { 12, 0, 0, 0, 12, 0 }, 71 + 0 + 2 },      // from stat 5 the walk reaches HP first
    };
    for (const Case &c : cases) {
        History h;
        h.personality = c.personality;
        h.ivs = c.ivs;
        EXPECT_EQ(Lines(h, 1)[5], c.entry) << c.personality;
    }
}

TEST_F(TrainerMemoTest, TheNatureGivesItsLineAndTheLastLikedFlavour)
{
    for (u32 neutral : { 0u, 6u, 12u, 18u, 24u }) {
        History h;
        // Below 25 the personality is the nature itself, and its line is entry 24 plus the nature,
        // so 24 to 48.
        h.personality = neutral;
        const auto lines = Lines(h, 1);
        EXPECT_EQ(lines[1], 24 + neutral);
        EXPECT_EQ(lines[7], 70u) << "nature " << neutral << " likes nothing";
    }
    for (u32 nature = 0; nature < 25; ++nature) {
        History h;
        h.personality = nature;
        const CreatureRecord creature = Make(h);
        u32 expected = 70;
        for (u32 f = 0; f < 5; ++f) {
            // There is no break, so a later liked flavour replaces an earlier one. Entries 65 to
            // 69 stand for the five flavours and 70 for none.
            if (Creature_GetFlavorPreference(&creature, f) == 1) {
                expected = 65 + f;
            }
        }
        EXPECT_EQ(Lines(h, 1)[7], expected) << nature;
    }
}

TEST_F(TrainerMemoTest, TextsComeFromBank455WithTheMetLevelFilledIn)
{
    std::vector<test::Codes> entries;
    for (u32 i = 0; i < 110; ++i) {
        // Each entry names its own number, so a text shows which entry it came from. 110 entries
        // reach past 108, the highest one expected in these tests.
        entries.push_back(test::GameText("E" + std::to_string(i)));
    }
    test::Codes met = test::GameChars("LV ");
    const test::Codes slot = test::Placeholder(3);
    met.insert(met.end(), slot.begin(), slot.end());
    // GameChars gives bare codes, so the end code is added after the placeholder. The result
    // replaces entry 49, the memo line of kind 0, which is the kind this creature has.
    met.push_back(0xFFFF);
    entries[49] = met;
    // Has to be written before TrainerMemo_New, which takes its texts from this archive.
    test::WriteMessageArchive(Archive_GetPath(26), { { TRAINER_MEMO_BANK, test::BuildMessageBank(entries, 0x77) } });
    History h;
    h.metLevel = 42;
    h.personality = 25 * 6;
    CreatureRecord creature = Make(h);
    TrainerMemo *memo = TrainerMemo_New(&creature, 1, kHeap);
    ASSERT_NE(memo, nullptr);
    auto text = [&](u32 line) {
        // String_GetLength leaves out the end code, so 0xFFFF is added below to match what
        // GameText returns.
        std::vector<u16> codes(String_GetChars(memo->lines[line].text),
            String_GetChars(memo->lines[line].text) + String_GetLength(memo->lines[line].text));
        codes.push_back(0xFFFF);
        return codes;
    };
    EXPECT_EQ(text(TRAINER_MEMO_NATURE), test::GameText("E24"));
    EXPECT_EQ(text(TRAINER_MEMO_MEMO), test::GameText("LV 42"));
    EXPECT_EQ(text(TRAINER_MEMO_TASTE), test::GameText("E70"));
    TrainerMemo_Free(memo);
}

} // namespace
