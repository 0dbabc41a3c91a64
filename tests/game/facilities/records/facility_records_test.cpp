// Facility trainer and creature records from synthetic archives: sets to
// creatures (friendship, EVs, abilities, natures, personalities), creatures
// to full records (level codes, PP), trainers (names of 8 characters,
// phrases, clamped set counts) and hostile members.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/text/message_loader.h"
#include "support/creature_data_tree.h"
#include "support/game_heaps.h"
#include "support/message_bank_builder.h"
#include "support/numbered.h"
#include "support/temp_dir.h"
#include "support/tower_archive_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test::TowerSetFields;
using test::TowerTrainerFields;

constexpr u32 kHeap = HEAP_ID_SYSTEM;

// The sink is a plain function pointer with no context argument, so the captured lines need static
// storage. They outlive a single test, which is why SetUp clears them.
std::vector<std::string> &LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void Capture(const char *line)
{
    LogLines().emplace_back(line);
}

// Each test starts from freshly written default archives, a fixed random seed and an empty log
// list, then overwrites just the archive it cares about. The member dir_ is constructed before
// SetUp and destroyed after TearDown, so it exists for as long as the archives are in use.
class FacilityRecordsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        test::WriteCreatureKindArchives({});
        test::WriteFacilityNamesAndSpecies(1);
        test::WriteDefaultTowerArchives();
        LogLines().clear();
        GameLog_SetSink(GAME_LOG_SCRIPT, Capture);
        // Personalities and owner ids are drawn from this generator; a fixed seed makes a run
        // repeatable.
        Random_SetSeed(1234);
    }

    void TearDown() override { GameLog_SetSink(GAME_LOG_SCRIPT, nullptr); }

    // A set's position in the list is the index later passed to the record calls, together with
    // the same archive number 179.
    static void Sets(const std::vector<TowerSetFields> &sets) { test::WriteFacilitySetArchive(179, sets); }

    test::TempDir dir_;
};

// The effort rows fit 510 points shared evenly among the stats whose mask bit is set, capped at
// 255: one stat gives 255, three give 170 each, six give 85 each. Mask 0x12 has bits 1 and 4, so
// just those two stats are filled. 0x00 and 0xC0 name none of the six stats and must leave all at
// zero. Friendship is 255 except in the row whose moves include 218.
TEST_F(FacilityRecordsTest, SetsBecomeCreaturesByTheirMovesFlagsAndSpecies)
{
    // Odd species carry a second ability (100 + id % 50); every first
    // ability is 10 + id % 50.
    const struct {
        TowerSetFields set;
        u32 personality;
        u8 friendship;
        std::array<u8, 6> effort;
        u8 ability;
    } cases[] = {
        { { .species = 11, .moves = { 218, 1, 2, 3 }, .effortMask = 0x01 }, 25, 0, { 255 }, 111 },
        { { .species = 11, .moves = { 1, 2, 3, 4 }, .effortMask = 0x03 }, 50, 255, { 255, 255 }, 21 },
        { { .species = 12, .effortMask = 0x07 }, 75, 255, { 170, 170, 170 }, 22 },
        { { .species = 12, .effortMask = 0x3F }, 76, 255, { 85, 85, 85, 85, 85, 85 }, 22 },
        { { .species = 13, .effortMask = 0x12 }, 3, 255, { 0, 255, 0, 0, 255, 0 }, 113 },
        { { .species = 13, .effortMask = 0x00 }, 4, 255, {}, 23 },
        { { .species = 13, .effortMask = 0xC0 }, 4, 255, {}, 23 },
        { { .species = 14 | 0xF800, .effortMask = 0x01, .form = 0x25 }, 4, 255, { 255 }, 24 },
    };
    std::vector<TowerSetFields> sets;
    for (const auto &c : cases) {
        sets.push_back(c.set);
    }
    Sets(sets);
    for (u16 i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        FacilityCreature creature;
        // A personality other than zero is used as given and returned unchanged, whatever the
        // set's nature.
        EXPECT_EQ(FacilityCreature_FromSet(&creature, i, 77, c.personality, 21, kHeap, 179), c.personality);
        EXPECT_EQ(creature.friendship, c.friendship) << i;
        for (u32 s = 0; s < 6; ++s) {
            EXPECT_EQ(creature.effort[s], c.effort[s]) << "case " << i << " stat " << s;
        }
        EXPECT_EQ(creature.ability, c.ability) << i;
        EXPECT_EQ(creature.speciesForm & 0x7FF, c.set.species & 0x7FFu) << i;
        EXPECT_EQ(creature.speciesForm >> 11, c.set.form & 0x1Fu) << i;
        // The sum has a one at the bottom of each of six 5-bit fields, so multiplying by 21 puts
        // 21 in every field without a carry. The highest field ends at bit 29, so equality also
        // requires bits 30 and 31 to be clear.
        EXPECT_EQ(creature.ivs, 21u * (1 + 32 + 1024 + 32768 + (1u << 20) + (1u << 25))) << i;
        EXPECT_EQ(creature.language, 2u);
        EXPECT_EQ(creature.ownerId, 77u);
        EXPECT_EQ(creature.nickname[0], test::GameText(test::Numbered("S", c.set.species & 0x7FF))[0]);
    }
}

// Passing personality 0 asks for a draw. Set 1 states nature 24 + 25 * 5 = 149, which lies outside
// 0 to 24 but still leaves remainder 24.
TEST_F(FacilityRecordsTest, DrawnPersonalitiesHaveTheNatureAndAreNeverShinyWhileAGivenShinyOneStays)
{
    Sets({ { .species = 5, .nature = 17 }, { .species = 6, .nature = 24 + 25 * 5 } });
    // The owners cover equal halves (both 0, both 1), opposite halves and mixed ones, since
    // shininess depends on the owner as well as the personality.
    for (u32 owner : { 0u, 0x00010001u, 0xFFFF0000u, 0x12345678u }) {
        for (int i = 0; i < 20; ++i) {
            FacilityCreature creature;
            const u32 p = FacilityCreature_FromSet(&creature, 0, owner, 0, 31, kHeap, 179);
            EXPECT_EQ(p % 25, 17u);
            EXPECT_FALSE(Personality_IsShiny(owner, p));
            EXPECT_EQ(creature.personality, p);
        }
    }
    // Owner 0 and personality 1: both halves 0 and 1 give shiny.
    FacilityCreature creature;
    // This must hold first, or the next check would not show that a given shiny personality is
    // kept rather than redrawn.
    ASSERT_TRUE(Personality_IsShiny(0, 1));
    EXPECT_EQ(FacilityCreature_FromSet(&creature, 0, 0, 1, 31, kHeap, 179), 1u);
    // Nature 149 is out of range: taken modulo 25, logged, and the draw ends.
    LogLines().clear();
    const u32 p = FacilityCreature_FromSet(&creature, 1, 9, 0, 31, kHeap, 179);
    EXPECT_EQ(p % 25, 24u);
    EXPECT_FALSE(LogLines().empty());
}

TEST_F(FacilityRecordsTest, RandomIdAndManySetsDrawOwnerLowHalfFirst)
{
    Sets({ { .species = 5, .nature = 1 }, { .species = 6, .nature = 2 } });
    // The two expected values are drawn first and the generator is then rewound to the same seed.
    // The call must therefore take the owner id from its first two draws, low half before high;
    // drawing anything else earlier would shift the result.
    Random_SetSeed(99);
    const u32 low = Random_Next();
    const u32 high = Random_Next();
    Random_SetSeed(99);
    FacilityCreature creature;
    FacilityCreature_FromSetRandomId(&creature, 0, 3, 1000, kHeap, 179);
    EXPECT_EQ(creature.ownerId, low | high << 16);
    FacilityCreature many[2];
    const u16 indexes[2] = { 0, 1 };
    const u8 ivs[2] = { 4, 5 };
    // Zero requests a draw and any other value is kept: entry 0 gets set 0's nature 1, while 555
    // stays although 555 % 25 is 5 and set 1 has nature 2. The personalities actually used come
    // back through the used array.
    const u32 given[2] = { 0, 555 };
    u32 used[2] {};
    FacilityCreature_FromSets(many, indexes, ivs, given, used, 2, kHeap, 179);
    EXPECT_EQ(used[0] % 25, 1u);
    EXPECT_EQ(used[1], 555u);
    EXPECT_EQ(many[1].ivs & 0x1F, 5u);
    EXPECT_NE(many[0].ownerId, many[1].ownerId);
    // The three lists are optional. Without them the IVs are 0, each personality is drawn from its
    // set's nature, and nothing is reported back.
    FacilityCreature_FromSets(many, indexes, nullptr, nullptr, nullptr, 2, kHeap, 179);
    EXPECT_EQ(many[0].ivs, 0u);
    EXPECT_EQ(many[1].personality % 25, 2u);
}

TEST_F(FacilityRecordsTest, MissingOrShortSetsGiveZeroRecordsAndAreLogged)
{
    // Set 0 is whole and set 1 is cut to 10 bytes. The loop asks for the short one, the first
    // index past the end, and two far beyond it.
    std::vector<TowerSetFields> sets(2, TowerSetFields { .species = 8 });
    sets[1].length = 10;
    Sets(sets);
    for (u16 index : { 1, 2, 400, 0xFFFF }) {
        FacilityCreature creature;
        // The fill pattern makes sure that the zeros checked below were written by the call and
        // not left over from before.
        std::memset(&creature, 0xAB, sizeof creature);
        LogLines().clear();
        EXPECT_EQ(FacilityCreature_FromSet(&creature, index, 1, 0, 31, kHeap, 179), 0u) << index;
        EXPECT_EQ(creature.speciesForm, 0u);
        EXPECT_EQ(creature.nickname[0], 0u);
        EXPECT_FALSE(LogLines().empty()) << index;
    }
    // The intact set still reads as species 8, so the zeros for its neighbours come from their own
    // state and not from an unreadable archive.
    EXPECT_EQ(FacilitySet_GetSpecies(179, 0), 8u);
    EXPECT_EQ(FacilitySet_GetSpecies(179, 1), 0u);
    EXPECT_EQ(FacilitySet_GetSpecies(777, 0), 0u) << "no such archive";
}

TEST_F(FacilityRecordsTest, ToCreatureResolvesLevelCodesAndFillsPpAfterPpUps)
{
    // Every move of the tree has 10 PP.
    Sets({ { .species = 11, .moves = { 1, 2, 3, 4 }, .effortMask = 0x09, .nature = 6, .item = 40 } });
    FacilityCreature record;
    FacilityCreature_FromSet(&record, 0, 0x01020304, 0, 12, kHeap, 179);
    // Two bits per move, the first move lowest: move m gets m PP-ups, packed as 4 + 32 + 192 =
    // 228.
    record.ppUps = 0 | 1 << 2 | 2 << 4 | 3 << 6;
    // The form sits above the 11 species bits, so the built creature must still report species 11
    // and not the combined value.
    record.speciesForm = static_cast<u16>(record.speciesForm | 2 << 11);
    const struct {
        u8 code;
        u32 level;
    } levels[] = { { FACILITY_LEVEL_50, 50 }, { FACILITY_LEVEL_100, 100 }, { 50, 50 }, { 100, 100 }, { 7, 7 } };
    for (const auto &l : levels) {
        CreatureRecord creature;
        FacilityCreature_ToCreature(&record, &creature, l.code);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_LEVEL, nullptr), l.level) << int(l.code);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_SPECIES, nullptr), 11u);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_PERSONALITY, nullptr), record.personality);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_OWNER_ID, nullptr), 0x01020304u);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_HELD_ITEM, nullptr), 40u);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_IV_WORD, nullptr), record.ivs);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_EFFORT_HP, nullptr), 255u);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_EFFORT_HP + 3, nullptr), 255u);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_ABILITY, nullptr), record.ability);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_FRIENDSHIP, nullptr), 255u);
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_LANGUAGE, nullptr), 2u);
        // Adding m to the first id relies on the four ids of each PP value being consecutive.
        // Maximums are 10, 12, 14 and 16, and current PP must equal them, so PP has to be filled
        // after the PP-ups are in place; filled earlier, the last move would hold 10 of 16.
        for (u32 m = 0; m < 4; ++m) {
            EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_PP_UPS_1 + m, nullptr), m);
            const u32 max = Creature_GetValue(&creature, CREATURE_VALUE_MAX_PP_1 + m, nullptr);
            EXPECT_EQ(max, 10u + 2 * m) << "PP-ups add a fifth of the base each";
            EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_PP_1 + m, nullptr), max);
        }
    }
}

TEST_F(FacilityRecordsTest, ToCreatureTakesTheStoredNicknameOrTheSpeciesNameByBitThirty)
{
    Sets({ { .species = 12 } });
    FacilityCreature record;
    FacilityCreature_FromSet(&record, 0, 1, 100, 0, kHeap, 179);
    const test::Codes stored = test::GameText("ABCDE");
    // Filling the whole field with the terminator first ends the name right after the copied
    // letters.
    std::fill(std::begin(record.nickname), std::end(record.nickname), 0xFFFF);
    std::copy(stored.begin(), stored.end(), record.nickname);
    for (bool speciesName : { false, true }) {
        // One record is used for both rounds and only the flag changes, so the differing name can
        // come from nothing else.
        record.ivs = speciesName ? record.ivs | FACILITY_IV_SPECIES_NAME : record.ivs & ~FACILITY_IV_SPECIES_NAME;
        CreatureRecord creature;
        FacilityCreature_ToCreature(&record, &creature, FACILITY_LEVEL_50);
        u16 name[11] {};
        Creature_GetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, name);
        const test::Codes expected = speciesName ? test::GameText("S12") : stored;
        EXPECT_EQ(name[0], expected[0]) << speciesName;
        EXPECT_EQ(name[1], expected[1]) << speciesName;
        // The flag steers the conversion but is not carried over. The record was made with IVs of
        // 0, so the creature's word must be 0 in both rounds.
        EXPECT_EQ(Creature_GetValue(&creature, CREATURE_VALUE_IV_WORD, nullptr), record.ivs & 0x3FFFFFFFu);
    }
}

TEST_F(FacilityRecordsTest, TrainersTakeClassPhraseAndANameOfAtMostEightCharacters)
{
    // Three, eight and twelve letters: shorter than the name field, exactly filling it, and cut to
    // fit.
    std::vector<test::Codes> names { test::GameText("ABC"), test::GameText("ABCDEFGH"),
        test::GameText("ABCDEFGHIJKL") };
    test::WriteMessageArchive(Archive_GetPath(26), { { 21, test::BuildMessageBank(names, 0x2222) } });
    test::WriteTowerArchives({ { .trainerClass = 49, .setIds = { 3, 4 } }, { .trainerClass = 50, .setIds = { 5 } },
                                 { .trainerClass = 7, .setIds = { 1, 2 }, .statedCount = 900 } },
        std::vector<TowerSetFields>(8));
    const struct {
        u16 id;
        u32 length;
        bool terminated;
    } cases[] = { { 0, 3, true }, { 1, 8, false }, { 2, 8, false } };
    for (const auto &c : cases) {
        FacilityTrainer trainer;
        // Fields that the load leaves unwritten would keep this pattern, so the zero checks on
        // extra, win and lose show that it clears them.
        std::memset(&trainer, 0xCD, sizeof trainer);
        FacilityTrainerData *data = FacilityTrainer_Load(&trainer, c.id, kHeap, 178);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(trainer.trainerId, c.id);
        EXPECT_EQ(trainer.extra, 0u);
        EXPECT_EQ(trainer.intro.kind, 0xFFFFu);
        EXPECT_EQ(trainer.intro.values[0], c.id * 3u);
        EXPECT_EQ(trainer.win.kind, 0u);
        EXPECT_EQ(trainer.lose.values[2], 0u);
        EXPECT_EQ(trainer.trainerClass, data->trainerClass);
        for (u32 i = 0; i < c.length; ++i) {
            EXPECT_EQ(trainer.name[i], test::GameText("ABCDEFGH")[i]) << c.id;
        }
        // A name of eight letters fills the field and leaves no room for a terminator, so readers
        // must stop by count. The copy buffer has nine entries because CopyName adds the
        // terminator after at most eight letters.
        if (c.terminated) {
            EXPECT_EQ(trainer.name[c.length], 0xFFFFu);
        }
        u16 copy[9];
        FacilityTrainer_CopyName(&trainer, copy, 8);
        EXPECT_EQ(copy[c.length], 0xFFFFu) << "a read stops at 8";
        // A successful load returns a heap block that the caller owns and must free.
        Heap_Free(data);
    }
    FacilityTrainer trainer;
    FacilityTrainerData *clamped = FacilityTrainer_Load(&trainer, 2, kHeap, 178);
    EXPECT_EQ(clamped->setCount, 2u) << "the stated 900 is cut to the ids held";
    Heap_Free(clamped);
    LogLines().clear();
    // Id 3 is one past the last trainer. The struct still holds class 7 from the load above, so
    // the zero shows that a failed load clears it.
    EXPECT_EQ(FacilityTrainer_Load(&trainer, 3, kHeap, 178), nullptr);
    EXPECT_EQ(trainer.trainerClass, 0u);
    EXPECT_FALSE(LogLines().empty());
    EXPECT_EQ(FacilityTrainer_Load(&trainer, 0, kHeap, 555), nullptr) << "no such archive";
}

TEST_F(FacilityRecordsTest, ShortTrainerMembersAreAbsent)
{
    // Three bytes are too short to accept. Five are accepted as four header bytes plus half of a
    // two-byte id, and (5 - 4) / 2 gives no ids whatever count is stated.
    test::WriteGameArchive(178, { test::Bytes {}, test::Bytes { 1, 0, 5 }, test::Bytes { 1, 0, 5, 0, 9 } });
    FacilityTrainer trainer;
    EXPECT_EQ(FacilityTrainer_Load(&trainer, 0, kHeap, 178), nullptr);
    EXPECT_EQ(FacilityTrainer_Load(&trainer, 1, kHeap, 178), nullptr);
    FacilityTrainerData *odd = FacilityTrainer_Load(&trainer, 2, kHeap, 178);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->setCount, 0u) << "a half id is no id";
    Heap_Free(odd);
    // Init on the member that Load has just refused must still record the id it was asked for.
    FacilityTrainer_Init(&trainer, 1, kHeap, 178);
    EXPECT_EQ(trainer.trainerId, 1u);
}

TEST_F(FacilityRecordsTest, ClassGraphicsAndIvsByTrainerId)
{
    const struct {
        u8 trainerClass;
        u16 graphics;
    } classes[] = { { 49, 70 }, { 50, 70 }, { 90, 141 }, { 22, 71 }, { 2, 4 }, { 1, 3 }, { 255, 3 }, { 0, 3 } };
    for (const auto &c : classes) {
        EXPECT_EQ(FacilityTrainer_GetActorGraphics(c.trainerClass), c.graphics) << int(c.trainerClass);
    }
    // The ids sit at the edges of the bands: 3 up to 99, 6 up to 119, then 3 more for every 20 ids
    // until 21 at 219. From 220 on the value is 31, up to the largest u16.
    const struct {
        u16 id;
        u8 iv;
    } ivs[] = { { 0, 3 }, { 99, 3 }, { 100, 6 }, { 119, 6 }, { 139, 9 }, { 159, 12 }, { 179, 15 }, { 199, 18 },
        { 219, 21 }, { 220, 31 }, { 10'000, 31 }, { 0xFFFF, 31 } };
    for (const auto &c : ivs) {
        EXPECT_EQ(Facility_GetIvsForTrainer(c.id), c.iv) << c.id;
    }
}

} // namespace
