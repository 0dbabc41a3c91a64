// Records and progress from scripts: game records read and changed in
// every mode (record numbers past the block read 0 and change nothing),
// the creature index questions, free box places, the trainer groups, the
// trainer card's stars, the saved-variable shortcuts and the eight event
// codes shared with the unlock and check tests.
#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/regional_index.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/box_storage.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/event_codes.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Runs record and progress commands from short lambdas and compares script variables, save blocks
// and the game's own query functions with the expected state. RunNow and RunTask wrap a lambda in
// Script and End, so a test states just the commands it is about. Most tests prepare a block
// directly, run one script and read the results from kOut and kOut2. Tests with random results
// seed the generator, take the numbers themselves, then seed it again so that the script gets the
// same sequence. State carries over between runs inside one test, and several checks depend on
// that.
constexpr u16 kOut = 0x4000;
constexpr u16 kOut2 = 0x4001;

class RecordsCommandsTest : public test::ScriptFixture {
protected:
    // Finishes in a single call, with no frames in between, so it suits commands that do not
    // yield.
    void RunNow(const std::function<void(ScriptBuilder &)> &command)
    {
        ScriptBuilder b;
        b.Script();
        command(b);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }
    // As a field task to its end, for commands that yield.
    void RunTask(const std::function<void(ScriptBuilder &)> &command)
    {
        ScriptBuilder b;
        b.Script();
        command(b);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        // Starts the script as a task and gives it up to 10 frames.
        ScriptManager_Start(&field_, 1, nullptr);
        RunUntilDone(10);
    }
    // These accessors look the block up on each call instead of keeping a pointer from SetUp.
    GameRecords *Records() { return SaveData_GetGameRecords(save_); }
    IndexProgress *Index() { return SaveData_GetIndexProgress(save_); }
    TrainerGroups *Groups() { return SaveData_GetTrainerGroups(save_); }
    BoxStorage *Boxes() { return static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_)); }
    // The seen bit alone, as the index keeps it.
    void See(u32 species) { Index()->seen[(species - 1) / 8] |= static_cast<u8>(1 << ((species - 1) % 8)); }
};

// One row of the record table: the record is set to before, the command runs, and the record must
// then equal after.
struct RecordCase {
    const char *name;
    u32 record;
    u32 before;
    std::function<void(ScriptBuilder &)> command;
    u32 after;
};

TEST_F(RecordsCommandsTest, GameRecordsChangeInEveryModeWithinTheirCaps)
{
    // Two records with different caps: 3 takes values above 100,000, while 71 stops at 0xFFFF.
    constexpr u32 kWide = 3;
    constexpr u32 kNarrow = 71;
    const u32 narrowMax = GameRecords_GetMax(kNarrow);
    // The capped cases rely on this limit, so the test stops if record 71 has another one.
    ASSERT_EQ(narrowMax, 0xFFFFu);
    // ChangeGameRecord takes the number as two halves, high half first, and then the mode. Halves
    // 1 and 5 make 65,541, which added to 10 gives 65,551. In mode 2 the number is capped before
    // it is compared: halves 2 and 0 make 131,072, cut to 65,535, which still beats 100.
    const RecordCase cases[] = {
        { "increment", kWide, 5, [](ScriptBuilder &b) { b.Op(ScriptOp::IncrementGameRecord).U16(kWide); }, 6 },
        { "increment at the cap", kNarrow, 0xFFFF,
            [](ScriptBuilder &b) { b.Op(ScriptOp::IncrementGameRecord).U16(kNarrow); }, 0xFFFF },
        { "mode 0 adds", kWide, 10,
            [](ScriptBuilder &b) { b.Op(ScriptOp::ChangeGameRecord).U16(kWide).U16(1).U16(5).U8(0); }, 65'551 },
        { "mode 1 sets", kWide, 10,
            [](ScriptBuilder &b) { b.Op(ScriptOp::ChangeGameRecord).U16(kWide).U16(0).U16(3).U8(1); }, 3 },
        { "mode 1 sets capped", kNarrow, 10,
            [](ScriptBuilder &b) { b.Op(ScriptOp::ChangeGameRecord).U16(kNarrow).U16(2).U16(0).U8(1); }, 0xFFFF },
        { "mode 1 caps the score", GAME_RECORD_TRAINER_SCORE, 0,
            [](ScriptBuilder &b) {
                // Both halves at 0xFFFF give the largest 32-bit number, which must come out as the
                // score's own cap.
                b.Op(ScriptOp::ChangeGameRecord).U16(GAME_RECORD_TRAINER_SCORE).U16(0xFFFF).U16(0xFFFF).U8(1);
            },
            GAME_RECORD_SCORE_MAX },
        { "mode 2 raises", kWide, 15,
            [](ScriptBuilder &b) { b.Op(ScriptOp::ChangeGameRecord).U16(kWide).U16(0).U16(20).U8(2); }, 20 },
        { "mode 2 never lowers", kWide, 15,
            [](ScriptBuilder &b) { b.Op(ScriptOp::ChangeGameRecord).U16(kWide).U16(0).U16(10).U8(2); }, 15 },
        { "mode 2 caps first", kNarrow, 100,
            [](ScriptBuilder &b) { b.Op(ScriptOp::ChangeGameRecord).U16(kNarrow).U16(2).U16(0).U8(2); }, 0xFFFF },
        { "mode 3 does nothing", kWide, 15,
            [](ScriptBuilder &b) { b.Op(ScriptOp::ChangeGameRecord).U16(kWide).U16(0).U16(99).U8(3); }, 15 },
        { "add a value", kWide, 15, [](ScriptBuilder &b) { b.Op(ScriptOp::AddGameRecord).U16(kWide).Value(100); },
            115 },
        { "add a long", kWide, 15,
            [](ScriptBuilder &b) { b.Op(ScriptOp::AddGameRecordLong).U16(kWide).U32(100'000); }, 100'015 },
    };
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew per case, since most rows share record 3 and would otherwise start from the
        // previous result.
        GameRecords_Set(Records(), c.record, c.before);
        RunNow(c.command);
        EXPECT_EQ(GameRecords_Get(Records(), c.record), c.after);
    }
}

TEST_F(RecordsCommandsTest, AGameRecordIsReadInHalvesAndOnePastTheBlockReadsZero)
{
    // 70,000 is 1 * 65,536 + 4,464. The first variable gets the high half, the second the low
    // half.
    GameRecords_Set(Records(), 2, 70'000);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetGameRecord).U16(2).Var(kOut).Var(kOut2); });
    EXPECT_EQ(Var(kOut), 1);
    EXPECT_EQ(Var(kOut2), 4464);
    const GameRecords before = *Records();
    // 7 in both variables shows that reading past the block writes 0 to each and does not leave
    // them alone.
    Var(kOut) = 7;
    Var(kOut2) = 7;
    RunNow([](ScriptBuilder &b) {
        // GAME_RECORD_COUNT is the first number past the end; the other commands use it or still
        // higher ones.
        b.Op(ScriptOp::GetGameRecord).U16(GAME_RECORD_COUNT).Var(kOut).Var(kOut2);
        b.Op(ScriptOp::IncrementGameRecord).U16(GAME_RECORD_COUNT);
        b.Op(ScriptOp::ChangeGameRecord).U16(0xFFFF).U16(1).U16(1).U8(1);
        b.Op(ScriptOp::AddGameRecord).U16(500).Value(1).Op(ScriptOp::AddGameRecordLong).U16(148).U32(1);
        // The score commands get numbers they have no entry for and must leave the score record
        // alone too.
        b.Op(ScriptOp::AddScore).U16(51).Op(ScriptOp::AddScore778).U16(0xFFFF);
    });
    EXPECT_EQ(Var(kOut), 0);
    EXPECT_EQ(Var(kOut2), 0);
    EXPECT_EQ(std::memcmp(&before, Records(), sizeof before), 0);
    // The commands must have run and refused the number, not been skipped with a "not built" log
    // entry.
    EXPECT_EQ(LogCount("not built"), 0u);
}

// The draw picks from the seen species that have a regional number, sorted by species and not by
// regional number. The test marks three such species and one without a number.
TEST_F(RecordsCommandsTest, ASeenRegionalSpeciesIsDrawnInSpeciesOrder)
{
    // Runs before anything is marked as seen, where the answer is the fixed species 25.
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::PickSeenRegionalSpecies).Var(kOut); });
    EXPECT_EQ(Var(kOut), 25) << "nothing seen";
    std::vector<u16> regional(100, 0); // entry i is number i + 1
    regional[0] = 7;
    regional[4] = 300;
    regional[99] = 44;
    test::WriteGameArchive(145, { test::RegionalIndexMember(regional) });
    const u32 a = Species_FromRegionalIndex(5);
    // Numbers 1, 5 and 100 stand for species 7, 300 and 44. Their regional order, 7, 300, 44,
    // differs from their species order, so a draw in the wrong order shows.
    const u32 b = Species_FromRegionalIndex(1);
    const u32 c = Species_FromRegionalIndex(100);
    ASSERT_EQ(a, 300u);
    See(a);
    See(b);
    See(c);
    u32 none = 0;
    // Finds the lowest species that the regional list written above leaves out.
    for (u32 species = 1; species <= INDEX_SPECIES_COUNT; ++species) {
        if (Species_GetRegionalNumber(species) == 0) {
            none = species;
            break;
        }
    }
    ASSERT_NE(none, 0u);
    See(none); // seen, but with no regional number: never drawn
    std::vector<u32> order { a, b, c };
    // Gives 7, 44, 300. A random number with remainder 1 by 3 must therefore draw 44.
    std::sort(order.begin(), order.end());
    for (u32 seed : { 1u, 2u, 3u, 77u }) {
        Random_SetSeed(seed);
        const u16 r = Random_Next();
        // The number was taken to predict the draw; seeding again lets the command take that same
        // number.
        Random_SetSeed(seed);
        RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::PickSeenRegionalSpecies).Var(kOut); });
        // The divisor is 3, not 4: if the species without a regional number were counted, the
        // draws would shift.
        EXPECT_EQ(Var(kOut), order[r % 3]) << seed;
    }
}

// Mode 1 turns the national index on, mode 2 asks whether it is on, and mode 3 answers 0 and
// changes nothing. The unknown mode is tried first, while a wrongly set flag would still show.
TEST_F(RecordsCommandsTest, TheNationalIndexTurnsOnAsksAndRefusesOtherModes)
{
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save_);
    Var(kOut) = 9;
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::NationalIndex).U8(3).Var(kOut); });
    EXPECT_EQ(Var(kOut), 0);
    EXPECT_EQ(IndexProgress_IsNationalEnabled(Index()), 0u);
    EXPECT_EQ(TrainerInfo_HasNationalIndexFlag(trainer), 0u);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::NationalIndex).U8(2).Var(kOut); });
    EXPECT_EQ(Var(kOut), 0);
    RunNow([](ScriptBuilder &b) {
        // Turning it on answers 0 as well, so the change is seen through mode 2 in the second
        // variable.
        b.Op(ScriptOp::NationalIndex).U8(1).Var(kOut).Op(ScriptOp::NationalIndex).U8(2).Var(kOut2);
    });
    EXPECT_EQ(Var(kOut), 0);
    EXPECT_EQ(Var(kOut2), 1);
    EXPECT_NE(IndexProgress_IsNationalEnabled(Index()), 0u);
    // The setting is held twice, in the index and in the trainer block, and mode 1 must set both.
    EXPECT_NE(TrainerInfo_HasNationalIndexFlag(trainer), 0u);
    RunNow([](ScriptBuilder &b) {
        // The index is switched on but nothing has been caught, so neither completion check may
        // answer yes.
        b.Op(ScriptOp::CheckRegionalIndexComplete).Var(kOut).Op(ScriptOp::CheckNationalIndexComplete).Var(kOut2);
        b.Op(ScriptOp::EnableIndexForms).Op(ScriptOp::EnableIndexFlag524).Op(ScriptOp::GetIndexCount).Var(0x4002);
    });
    EXPECT_EQ(Var(kOut), 0);
    EXPECT_EQ(Var(kOut2), 0);
    EXPECT_NE(IndexProgress_GetFlagA(Index()), 0u);
    EXPECT_NE(IndexProgress_GetFlagB(Index()), 0u);
    EXPECT_EQ(Var(0x4002), 0);
    Index()->forms201[0] = 3;
    Index()->forms201[1] = 0;
    Index()->forms201[2] = 9;
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetIndexCount).Var(kOut); });
    EXPECT_EQ(Var(kOut), 3);
}

TEST_F(RecordsCommandsTest, FreeBoxPlacesCountDownToZero)
{
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetFreeBoxSlots).Var(kOut); });
    // An empty storage has 540 free places, which is BOX_STORAGE_BOX_COUNT times
    // BOX_STORAGE_SLOT_COUNT.
    EXPECT_EQ(Var(kOut), 540);
    CreatureRecord creature = test::MakeCreature({ .species = 25 });
    BoxStorage_SetCreature(Boxes(), 0, 0, Creature_GetBoxForm(&creature));
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetFreeBoxSlots).Var(kOut); });
    EXPECT_EQ(Var(kOut), 539);
    // Fills all places with copies of one creature. Box 0 slot 0 is taken already and is simply
    // written over.
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; ++box) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; ++slot) {
            BoxStorage_SetCreature(Boxes(), static_cast<s32>(box), slot, Creature_GetBoxForm(&creature));
        }
    }
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetFreeBoxSlots).Var(kOut); });
    EXPECT_EQ(Var(kOut), 0);
}

// The codes come in two groups of EVENT_CODE_GROUP_SIZE, unlock and check. Scripts and the
// SystemVars functions must agree on them, so each step compares the command's effect with the
// matching function.
TEST_F(RecordsCommandsTest, TheEightEventCodesAreStoredAndComparedAsTheUnlockAndCheckTestsSee)
{
    VarsFlags *vars = SaveData_GetVarsFlags(save_);
    for (u32 n = 0; n < EVENT_CODE_GROUP_SIZE; ++n) {
        SCOPED_TRACE(n);
        const EventCode *unlock = EventCode_Unlock(n);
        // Starts from a number unrelated to the code, so both the store with 1 and the clearing
        // with 0 are visible.
        Var(unlock->variable) = 1234;
        RunNow([n](ScriptBuilder &b) { b.Op(ScriptOp::SetCodeVar).Value(static_cast<u16>(n)).U8(1); });
        EXPECT_EQ(Var(unlock->variable), unlock->code);
        EXPECT_TRUE(SystemVars_IsUnlockSet(vars, n));
        RunNow([n](ScriptBuilder &b) { b.Op(ScriptOp::SetCodeVar).Value(static_cast<u16>(n)).U8(0); });
        EXPECT_EQ(Var(unlock->variable), 0);
        EXPECT_FALSE(SystemVars_IsUnlockSet(vars, n));

        const EventCode *check = EventCode_Check(n);
        // Tries the exact code, the next number and 0. Only an exact match may pass, so a test for
        // nonzero or for at least the code would fail here.
        for (const u16 held : { check->code, static_cast<u16>(check->code + 1), u16(0) }) {
            Var(check->variable) = held;
            Var(kOut) = 9;
            RunNow([n](ScriptBuilder &b) { b.Op(ScriptOp::CheckCodeVar).U8(static_cast<u8>(n)).Var(kOut); });
            EXPECT_EQ(Var(kOut), held == check->code ? 1 : 0);
            // The function must give the same verdict as the script command for the same variable.
            EXPECT_EQ(SystemVars_IsAtExpectedValue(vars, n), held == check->code);
        }
    }
    // The eight codes are distinct, each pair of variables its own.
    for (u32 i = 0; i < 8; ++i) {
        for (u32 j = i + 1; j < 8; ++j) {
            // Were two codes to share a variable, storing or clearing one would change the answer
            // for the other.
            EXPECT_NE(EVENT_CODES[i].variable, EVENT_CODES[j].variable);
        }
    }
    // n past 3 stores nothing and checks as 0.
    for (u16 var = 0x4030; var < 0x4050; ++var) {
        Var(var) = 0;
    }
    Var(kOut) = 9;
    RunNow([](ScriptBuilder &b) {
        // 4 is the first number past a group. The check must still take its variable and write 0
        // there, replacing the 9.
        b.Op(ScriptOp::SetCodeVar).Value(4).U8(1).Op(ScriptOp::CheckCodeVar).U8(4).Var(kOut);
    });
    EXPECT_EQ(Var(kOut), 0);
    // Scans 0x4030 to 0x404F, all zeroed beforehand, for a stray store.
    for (u16 var = 0x4030; var < 0x4050; ++var) {
        EXPECT_EQ(Var(var), 0) << var;
    }
}

TEST_F(RecordsCommandsTest, TrainerGroupsAreAskedJoinedAndFounded)
{
    TrainerGroups *groups = Groups();
    // A reference into the save block, not a copy, so later comparisons see what the commands did
    // to slot 3.
    TrainerGroup &slot3 = groups->groups[3];
    const u16 name[] = { 0x0121, 0x0122, 0xFFFF };
    // The names are filled with 0xFF bytes before the short name goes in, so the characters behind
    // its 0xFFFF end mark are 0xFFFF too.
    std::memset(slot3.groupName, 0xFF, sizeof slot3.groupName);
    std::memset(slot3.founderName, 0xFF, sizeof slot3.founderName);
    std::memcpy(slot3.groupName, name, sizeof name);
    std::memcpy(slot3.founderName, name, sizeof name);
    slot3.id = 77;
    // Sub-command 0 asks whether a slot holds a group: 3 does, 4 is empty and 9 does not exist.
    // Sub-command 1 asks whether the player belongs to it, which is not yet so for slot 3.
    RunNow([](ScriptBuilder &b) {
        b.Op(ScriptOp::TrainerGroup).U16(0).Value(3).Var(kOut);
        b.Op(ScriptOp::TrainerGroup).U16(0).Value(4).Var(kOut2);
        b.Op(ScriptOp::TrainerGroup).U16(0).Value(9).Var(0x4002);
        b.Op(ScriptOp::TrainerGroup).U16(1).Value(3).Var(0x4003);
    });
    EXPECT_EQ(Var(kOut), 1);
    EXPECT_EQ(Var(kOut2), 0);
    EXPECT_EQ(Var(0x4002), 0) << "slot 9 is none";
    EXPECT_EQ(Var(0x4003), 0);
    RunNow([](ScriptBuilder &b) {
        // Joining copies the group from slot 3 to slot 1. Hence sub-command 1 now answers 1 for
        // slot 3, and slot 1 counts as filled.
        b.Op(ScriptOp::TrainerGroup).U16(5).Value(3);
        b.Op(ScriptOp::TrainerGroup).U16(1).Value(3).Var(kOut);
        b.Op(ScriptOp::TrainerGroup).U16(0).Value(1).Var(kOut2);
    });
    EXPECT_EQ(Var(kOut), 1);
    EXPECT_EQ(Var(kOut2), 1);
    EXPECT_EQ(std::memcmp(&groups->groups[1], &slot3, sizeof slot3), 0);

    const TrainerGroups before = *groups;
    RunNow([](ScriptBuilder &b) {
        // Sub-command 7 is followed by no operands, so the next command has to start right after
        // it.
        b.Op(ScriptOp::TrainerGroup).U16(7);
        b.Op(ScriptOp::TrainerGroup).U16(5).Value(6);
        b.Op(ScriptOp::TrainerGroup).U16(1).Value(6).Var(kOut);
        b.Op(ScriptOp::TrainerGroup).U16(2).Value(6).Value(0);
    });
    // kOut still held 1 from the run before, so a 0 shows that the script went on correctly after
    // sub-command 7 and that slot 6 was answered.
    EXPECT_EQ(Var(kOut), 0);
    EXPECT_EQ(std::memcmp(&before, groups, sizeof before), 0) << "sub-command 7 and slot 6 change nothing";

    // Sub-command 6 founds a group from what slot 0 holds: the player's name and gender go in as
    // the founder's, the state becomes 2, and slot 1 ends up with the same contents.
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::TrainerGroup).U16(6); });
    const TrainerInfo *trainer = SaveData_GetTrainerInfo(save_);
    EXPECT_EQ(groups->groups[0].state, 2);
    EXPECT_EQ(groups->groups[0].founderGender, TrainerInfo_GetGender(trainer));
    EXPECT_EQ(groups->groups[0].founderName[0], TrainerInfo_GetNameChars(trainer)[0]);
    EXPECT_EQ(std::memcmp(&groups->groups[0], &groups->groups[1], sizeof(TrainerGroup)), 0);
}

// Conditions are added step by step in one save, so the expected count rises from 0 to 4 and
// earlier stars must stay.
TEST_F(RecordsCommandsTest, TrainerCardStarsCountEachAchievementOnce)
{
    VarsFlags *vars = SaveData_GetVarsFlags(save_);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetTrainerCardStars).Var(kOut); });
    EXPECT_EQ(Var(kOut), 0);
    VarsFlags_SetFlag(vars, SYSFLAG_GAME_CLEARED);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetTrainerCardStars).Var(kOut); });
    EXPECT_EQ(Var(kOut), 1);
    VarsFlags_SetFlag(vars, 2410);
    VarsFlags_SetFlag(vars, 2412);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetTrainerCardStars).Var(kOut); });
    EXPECT_EQ(Var(kOut), 2) << "two contest flags are one star";
    // A facility record (0, 2, 4, 6 or 8) of 100 or more; 99 or record 1 is none.
    FacilityData *facility = SaveData_GetFacilityData(save_);
    // Two near misses: record 6 is one short of 100, and record 1 is high enough but not one of
    // those that count.
    FacilityData_SetRecord(facility, 6, FACILITY_OWN_SLOT, 99);
    FacilityData_SetRecord(facility, 1, FACILITY_OWN_SLOT, 500);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetTrainerCardStars).Var(kOut); });
    EXPECT_EQ(Var(kOut), 2);
    // Records 6 and 8 both reach 100 now, yet together they add a single star.
    FacilityData_SetRecord(facility, 6, FACILITY_OWN_SLOT, 100);
    FacilityData_SetRecord(facility, 8, FACILITY_OWN_SLOT, 100);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetTrainerCardStars).Var(kOut); });
    EXPECT_EQ(Var(kOut), 3);
    // The underground's top rank is 50 flags or more: its 20-bit counter 14.
    UndergroundRecords *underground = SaveData_GetUndergroundRecords(save_);
    // The counter is the low 20 bits of the word. Here they hold 49, one short, while the 12 bits
    // above are all set; reading the whole word would give a huge number and a false star.
    underground->words[14] = 0xFFF00000u | 49;
    underground->words[0] = 50; // the first counter counts no flags
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetTrainerCardStars).Var(kOut); });
    EXPECT_EQ(Var(kOut), 3);
    underground->words[14] = 50;
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::GetTrainerCardStars).Var(kOut); });
    EXPECT_EQ(Var(kOut), 4);
}

TEST_F(RecordsCommandsTest, SavedVariableShortcutsReadAndWriteTheirVariables)
{
    VarsFlags *vars = SaveData_GetVarsFlags(save_);
    // The starting values differ from one another, so a shortcut that read a neighbouring variable
    // would return the wrong number.
    Var(0x403E) = 11;
    Var(0x4040) = 10;
    // One below the limit of 5, so the purchase check must answer 0; 0x4040 sits exactly on its
    // limit of 10 and passes.
    Var(0x4042) = 4;
    Var(0x4047) = 47;
    Var(0x4048) = 48;
    Var(0x4049) = 49;
    Var(0x4054) = 54;
    RunNow([](ScriptBuilder &b) {
        // 0x403E is read before it is cleared, so the script should report 11 while the variable
        // itself ends at 0.
        b.Op(ScriptOp::ResetSizeRecord).Op(ScriptOp::GetVar403E).Var(0x4000).Op(ScriptOp::ClearVar403E);
        b.Op(ScriptOp::SetVar403B).Value(123).Op(ScriptOp::GetVar403B).Var(0x4001);
        b.Op(ScriptOp::CheckVar4040AtLeast10).Var(0x4002).Op(ScriptOp::CheckPurchasesAtLeast5).Var(0x4003);
        b.Op(ScriptOp::GetVar4047).Var(0x4004).Op(ScriptOp::GetVar4048).Var(0x4005);
        b.Op(ScriptOp::GetVar4049).Var(0x4006).Op(ScriptOp::GetVar4054).Var(0x4007);
        b.Op(ScriptOp::SetFlag2428);
    });
    // Resetting the size record stores a fixed starting value, not 0.
    EXPECT_EQ(Var(0x4035), 0x8200);
    EXPECT_EQ(Var(0x4000), 11);
    EXPECT_EQ(Var(0x403E), 0);
    EXPECT_EQ(Var(0x403B), 123);
    EXPECT_EQ(Var(0x4001), 123);
    EXPECT_EQ(Var(0x4002), 1);
    EXPECT_EQ(Var(0x4003), 0);
    EXPECT_EQ(Var(0x4004), 47);
    EXPECT_EQ(Var(0x4005), 48);
    EXPECT_EQ(Var(0x4006), 49);
    EXPECT_EQ(Var(0x4007), 54);
    EXPECT_TRUE(VarsFlags_CheckFlag(vars, 2428));
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::ClearFlag2428); });
    EXPECT_FALSE(VarsFlags_CheckFlag(vars, 2428));

    Random_SetSeed(5);
    // Three numbers in the order the script uses them: two for the halves of the lottery number,
    // then one for variable 0x4041.
    const u16 low = Random_Next();
    const u16 high = Random_Next();
    const u16 draw = Random_Next();
    Random_SetSeed(5);
    RunNow([](ScriptBuilder &b) {
        // The lottery commands must come first: NewLotteryNumber uses up two numbers and leaves
        // the third for DrawVar4041.
        b.Op(ScriptOp::NewLotteryNumber).Op(ScriptOp::GetLotteryNumber).Var(kOut);
        b.Op(ScriptOp::DrawVar4041).Op(ScriptOp::GetVar4041).Var(kOut2);
    });
    EXPECT_EQ(Var(0x403C), low);
    EXPECT_EQ(Var(0x403D), high);
    // The script command reports just the low half, although both halves are stored.
    EXPECT_EQ(Var(kOut), low);
    // The result lies between 2 and 99: a remainder of 0 gives 2 and one of 97 gives 99.
    EXPECT_EQ(Var(kOut2), draw % 98 + 2);
}

TEST_F(RecordsCommandsTest, HallOfFameWallpaperAndGiftMenu)
{
    Var(kOut) = 9;
    // Reading the hall of fame yields, so this goes through RunTask; the two commands after it
    // finish in one call.
    RunTask([](ScriptBuilder &b) { b.Op(ScriptOp::GetHallOfFameCount).Var(kOut); });
    EXPECT_EQ(Var(kOut), 0) << "no hall of fame stored";
    RunNow([](ScriptBuilder &b) {
        // The result variable comes first, then the four words. These words match no wallpaper,
        // which is answered with 255 and unlocks nothing.
        b.Op(ScriptOp::CheckWallpaperPassphrase).Var(kOut).Value(1).Value(2).Value(3).Value(4);
        b.Op(ScriptOp::EnableGiftMenu);
    });
    EXPECT_EQ(Var(kOut), 255);
    EXPECT_EQ(BoxStorage_CountUnlockedWallpapers(Boxes()), 0u);
    EXPECT_NE(SystemData_IsGiftMenuEnabled(SaveData_GetSystemData(save_)), 0u);
}

} // namespace
