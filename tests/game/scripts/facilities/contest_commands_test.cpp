// The contest hall's commands on the record 250 makes from a party creature
// and archive 90: the draws of entrants, judges and theme by mode, the
// field task's course with its rounds (through a recording field door),
// the words and queries, the camera flashes, what 251 stores, and the
// hostile contest data.
#include "game/contests/contest.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/accessory_case.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/records/link_contest_records.h"
#include "game/data/storage/party.h"
#include "game/field/tv/tv_topic_ribbon.h"
#include "game/field/tv/tv_topics_stand_in.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/field/process/field_map.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "port/port_game.h"
#include "support/contest_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/fork_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// The tests use kA to kD for what the queries store. SetUp puts kUnset in them, so a command that
// stores nothing can be told from one that stores 0.
constexpr u16 kA = 0x4000;
constexpr u16 kB = 0x4001;
constexpr u16 kC = 0x4002;
constexpr u16 kD = 0x4003;
// Scripts set this to 0x77 behind the commands under test. A value other than 0x77 after a run
// means the script stopped or is still waiting before that point.
constexpr u16 kAfter = 0x4007;
// A filler outside the results these tests expect. Tests without a contest record check that it is
// still in the variable.
constexpr u16 kUnset = 0xBEEF;
constexpr u16 kSpecies = 25;

// The observers are plain functions with no user pointer, so what they hear is kept at file level
// and cleared in SetUp.
std::vector<TvTopicNote> sNotes;
std::vector<TvRibbonTopic> sRibbonTopics;
std::vector<std::string> sCourse; // what the recording field door was asked
std::vector<std::string> sContestLog;
// The record the last round or results process was given. It belongs to the running script and is
// no longer valid once that run has ended.
ContestManager *sSeen;
// A test sets this to give scores or look at the record when a round would run. Its lambdas may
// capture locals by reference, so SetUp empties it before the next test.
std::function<void(ContestManager *, u32)> sSeam;

// Copies the note, so the tests can read it after the contest and its record are gone.
void Note(const TvTopicNote *note)
{
    sNotes.push_back(*note);
}

void NoteRibbon(const TvRibbonTopic *topic)
{
    sRibbonTopics.push_back(*topic);
}

void CaptureContestLog(const char *line)
{
    sContestLog.emplace_back(line);
}

// The same function is registered with the rounds and called by RunChild. The check is needed
// because most tests set no seam and calling an empty std::function throws.
void RoundSeam(ContestManager *manager, u32 kind)
{
    if (sSeam) {
        sSeam(manager, kind);
    }
}

// The field door of a field without processes: map changes are noted and
// each child application runs to its end at once.
bool CallTask(FieldTask *task, s32 (*step)(FieldTask *), void *env)
{
    // FieldTask_Call answers with a pointer, while the door's type wants a bool; null becomes
    // false.
    return FieldTask_Call(task, step, env) != nullptr;
}

// Just the order of calls is recorded. There is no map in this fixture to close.
void CloseMap(FieldTask *)
{
    sCourse.emplace_back("close");
}

void OpenMap(FieldTask *)
{
    sCourse.emplace_back("open");
}

// Tells the child by the address of its template and takes one of three ways. The dressing is
// noted and skipped, a round is replaced by the seam, and what remains, the results, is run for
// real until it ends. All of this happens inside the call, so the field task finds its child
// already finished.
void RunChild(FieldTask *, const ProcessTemplate *processTemplate, void *args)
{
    if (processTemplate == &ContestDressUp_ProcessTemplate) {
        const auto *dress = static_cast<ContestDressUpArgs *>(args);
        // The number is the magic of the photo handed to the dressing, so the expected course also
        // checks that a live photo arrived there.
        sCourse.emplace_back("dress " + std::to_string(dress->photo->magic));
        return;
    }
    // A template not named here is written as "?", which no expected course holds, so a new child
    // shows up as a failed comparison.
    const char *name = processTemplate == &ContestVisualRound ? "visual"
        : processTemplate == &ContestDanceRound                 ? "dance"
        : processTemplate == &ContestActingRound                ? "acting"
        : processTemplate == &ContestResults                    ? "results"
                                                                : "?";
    sCourse.emplace_back(name);
    if (processTemplate == &ContestVisualRound || processTemplate == &ContestDanceRound
        || processTemplate == &ContestActingRound) {
        // The round's own run is the contest tests' (tests/game/contests); here
        // the seam gives the scores it would.
        sSeen = static_cast<ContestManager *>(args);
        // The kind is passed on so that one seam can act in one round and leave the others alone,
        // as the tests of the weighted bars and the master win do.
        RoundSeam(sSeen,
            processTemplate == &ContestVisualRound      ? CONTEST_ROUND_VISUAL
                : processTemplate == &ContestDanceRound ? CONTEST_ROUND_DANCE
                                                        : CONTEST_ROUND_ACTING);
        return;
    }
    // The results come here and run as a real process, so placings in modes 0 to 2 are worked out
    // by the game's code and not set by the test.
    Process *process = Process_Create(processTemplate, args, HEAP_ID_FIELD);
    // A fatal assertion leaves just this function. The test itself goes on and fails on its later
    // checks.
    ASSERT_NE(process, nullptr);
    sSeen = static_cast<ContestManager *>(args);
    // The results screen runs its tasks and fades for some 1,100 frames.
    for (int i = 0; i < 4000 && Process_Run(process) == 0; i++) {
        // roundWork must be set while Process_Run still answers 0. The check after the loop relies
        // on this.
        EXPECT_NE(sSeen->roundWork, nullptr) << name << " marks itself running";
        // The rest of a frame's work: the main and vertical blank tasks, the fade, the wipe and
        // the sound. Nothing else drives them here, so a process that waits for one of them would
        // otherwise stay until the limit of 4000 passes.
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetVBlankList());
        BlendFade_Update();
        ScreenWipe_Update();
        Sound_Update();
    }
    // A process that used up the 4000 passes would still have roundWork set, so this check also
    // catches a results screen that never ends.
    EXPECT_EQ(sSeen->roundWork, nullptr);
    Process_Free(process);
}

// The fields go by position: call, environment, close, open, child. The environment getter is the
// engine's own function; the other four are the recorders above.
const ContestFieldCalls kRecordingCalls = { CallTask, FieldTask_GetEnv, CloseMap, OpenMap, RunChild };

// The overworld's record door with the new-ribbon topic noted.
std::vector<u32> sRibbonFields;
void NoteRibbonField(SaveData *save, const CreatureRecord *creature, u32 field)
{
    // Notes the field number first and then passes the call on, so tests can check which ribbon
    // was asked for while the overworld's own function still runs.
    sRibbonFields.push_back(field);
    ScriptCommands_ContestRecordCalls.addRibbonTopic(save, creature, field);
}
// The flag check, the flag setter and the TV topic go straight to the overworld's functions. The
// ribbon topic is the one call that is wrapped.
const ContestRecordCalls kNotingRecordCalls = { ScriptCommands_ContestRecordCalls.checkFlag,
    ScriptCommands_ContestRecordCalls.setFlag, ScriptCommands_ContestRecordCalls.recordTvTopic, NoteRibbonField };

// The arguments of command 250 in the order the script passes them. Members left out of a braced
// list are 0, so an empty list means rank 0, type 0, mode 0 and party slot 0.
struct Settings {
    u16 rank = 0;
    u16 type = 0;
    u16 mode = 0;
    u16 slot = 0;
};

class ContestCommandsTest : public test::ScriptFixture {
protected:
    // The base class goes first, since the save, the field and the script variables used below are
    // its own.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        test::WriteCreatureKindArchives({});
        WriteData(test::DefaultContestData(kSpecies));
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        CreatureRecord creature = test::MakeCreature({ .species = kSpecies, .personality = 0x1234 });
        // The party holds this one creature in slot 0. Party slot 1 is therefore already past the
        // count, which a later test relies on.
        Party_AddCreature(party_, &creature);
        sNotes.clear();
        sRibbonTopics.clear();
        sCourse.clear();
        sContestLog.clear();
        sSeam = {};
        TvTopic_SetObserver(Note);
        TvTopic_SetRibbonObserver(NoteRibbon);
        Contest_SetLogSink(CaptureContestLog);
        Contest_RegisterFieldCalls(&kRecordingCalls);
        // Registered afresh for each test, so a test may take the door away with a null pointer
        // without harm to the next one.
        Contest_RegisterRecordCalls(&kNotingRecordCalls);
        sRibbonFields.clear();
        ContestRounds_SetSeam(RoundSeam);
        // kAfter is left out here. Run and the scripts that need it clear it themselves just
        // before they start.
        for (u16 var : { kA, kB, kC, kD }) {
            Var(var) = kUnset;
        }
    }

    // The hooks into this file come off before the fixture is torn down. The heap check stands
    // last, after any script run has been ended, so each test in the class also checks that its
    // contest record was freed.
    void TearDown() override
    {
        TvTopic_SetObserver(nullptr);
        TvTopic_SetRibbonObserver(nullptr);
        Contest_SetLogSink(nullptr);
        ContestRounds_SetSeam(nullptr);
        ScriptFixture::TearDown();
        Port_OpenDoors();
        EXPECT_FALSE(Heap_Exists(HEAP_ID_CONTEST)) << "heap 20 goes with the record";
    }

    // Replaces the archive SetUp wrote. It must be called before the contest is created, since the
    // rows are read when the record is made.
    static void WriteData(const test::ContestData &data)
    {
        test::WriteContestArchive(data);
        WriteBanks();
    }

    // Joins the contest's message banks with a species name bank in one archive. Each species has
    // the same name, PIKA, so the tests do not depend on which entry is read.
    static void WriteBanks()
    {
        std::map<u32, std::vector<u8>> banks = test::ContestMessageBanks();
        banks[MESSAGE_BANK_SPECIES_NAMES]
            = test::BuildMessageBank(std::vector<test::Codes>(test::kCreatureDataSpecies, test::GameText("PIKA")), 1);
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }

    // 250, then between() on the held record, then the rest; the run's end
    // frees the record.
    void Run(const Settings &s, const std::function<void(ScriptBuilder &)> &rest,
        const std::function<void(ContestManager *)> &between = {})
    {
        // The script stops at YieldFrame after creating the record. The first Frame() gets that
        // far, the test changes the record through between(), and the remaining frames run the
        // commands under test on the changed record.
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::CreateContest).Value(s.rank).Value(s.type).Value(s.mode).Value(s.slot);
        b.Op(ScriptOp::YieldFrame);
        rest(b);
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
        WriteMapScripts(b);
        // Cleared before the start, because a 0x77 left by an earlier Run in the same test would
        // look like success.
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        Frame();
        ContestManager *manager = Held();
        // With no contest created, between() is skipped but the script still goes on to the rest.
        // The tests of refused contests depend on that.
        if (between && manager != nullptr) {
            between(manager);
        }
        // Gives up after 40 frames. A rest that ends with WaitButton is still waiting then, with
        // its record and words held; kAfter stays 0 and the test has to call Release itself.
        RunUntilDone(40);
    }

    // A record held between frames, for checks on it: the script waits for A.
    ContestManager *Hold(const Settings &s)
    {
        // One frame is enough for 250, and the script then stands at WaitButton. The result is
        // null if the contest was refused. A test that gets a record must call Release before it
        // starts another script.
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::CreateContest).Value(s.rank).Value(s.type).Value(s.mode).Value(s.slot);
        b.Op(ScriptOp::WaitButton).Op(ScriptOp::End);
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        Frame();
        return Held();
    }

    void Release()
    {
        // Ends the waiting script and gives it one more frame. Pointers taken from Hold or Held
        // must not be used after this, as the record goes with the run.
        FieldSystem_EndScriptRun(&field_);
        Frame();
    }

    ContestManager *Held()
    {
        // The script manager gives the address of its handle, not the handle, hence the second
        // step. The address is null when no script runs, and the handle is null when no contest
        // was made.
        void **handle = static_cast<void **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_EFFECT_HANDLE));
        return handle != nullptr ? static_cast<ContestManager *>(*handle) : nullptr;
    }

    // Writes the placings by entrant slot, with 0 for first place, in place of a results screen.
    // The list may have at most four values; slot 0 is the player.
    static void Place(ContestManager *manager, std::initializer_list<u8> placings)
    {
        u32 i = 0;
        for (u8 placing : placings) {
            manager->scores[i++].placing = placing;
        }
    }

    // In the tests below, record 90 counts entries and 92 wins against computer entrants, 91 and
    // 93 the same for linked contests, and 94 ribbons newly gained.
    u32 Record(u32 id) { return GameRecords_Get(SaveData_GetGameRecords(save_), id); }

    // Counts lines, not hits: a line that holds the text twice still adds one.
    size_t ContestLogCount(const std::string &part) const
    {
        size_t n = 0;
        for (const std::string &line : sContestLog) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    // Reads a word the script has set. It is empty both for an unset word and when no script runs,
    // so tests that expect a text keep the script waiting with WaitButton.
    std::string Word(u32 slot)
    {
        auto **words = static_cast<StringTemplate **>(ScriptManager_GetField(&field_, SCRIPT_FIELD_STRING_TEMPLATE));
        const String *string = words != nullptr ? (*words)->slots[slot].string : nullptr;
        return string != nullptr ? test::ContestText(string) : std::string();
    }

    Party *party_ = nullptr;
};

// The objects of the slots and the stage order, for each mode.
TEST_F(ContestCommandsTest, EachModeDrawsItsPoolAndOrder)
{
    struct Case {
        u16 mode;
        // Slot 0 belongs to the player. Modes 3, 5 and 7 give it object 0; the others give it 186.
        u16 ownObject;
        u16 firstObject; // the pool's lowest object at rank 1
        // True where the stage order runs 3, 2, 1, 0 in place of 0, 1, 2, 3.
        bool reversed;
    };
    const Case cases[] = {
        { 0, 186, 110, false },
        { 1, 186, 110, false },
        { 2, 186, 110, false },
        { 3, 0, 150, true },
        { 4, 186, 170, false },
        { 5, 0, 150, true },
        { 6, 186, 170, false },
        { 7, 0, 150, true },
        { 8, 186, 170, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ContestManager *manager = Hold({ .rank = 1, .type = 2, .mode = c.mode });
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->trainerObject[0], c.ownObject);
        // Starts at 1, as slot 0 is not drawn from the pool.
        for (u32 slot = 1; slot < 4; slot++) {
            EXPECT_GE(manager->trainerObject[slot], c.firstObject);
            // A pool has four rows with consecutive objects. In mode 0 at rank 1 these are 110 to
            // 113, and three of them fill slots 1 to 3.
            EXPECT_LT(manager->trainerObject[slot], c.firstObject + 4);
        }
        // Three comparisons cover each pair of the drawn slots, so one row cannot stand on the
        // stage twice.
        EXPECT_NE(manager->trainerObject[1], manager->trainerObject[2]) << "no row twice";
        EXPECT_NE(manager->trainerObject[2], manager->trainerObject[3]);
        EXPECT_NE(manager->trainerObject[1], manager->trainerObject[3]);
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(manager->order[i], c.reversed ? 3 - i : i);
        }
        Release();
    }
}

TEST_F(ContestCommandsTest, RehearsalTakesTheFirstFourRowsAndSlotZeroKeepsItsOwn)
{
    // Done twice, because a random draw could give the rows in order once by chance.
    for (int run = 0; run < 2; run++) {
        ContestManager *manager = Hold({ .rank = 2, .mode = 6 });
        ASSERT_NE(manager, nullptr);
        for (u32 slot = 0; slot < 4; slot++) {
            const u8 *row = manager->entrants[slot].bytes;
            // Bytes 8 and 9 of an entrant row hold its trainer object, low byte first. At rank 2
            // the rows in slots 0 to 3 have 180, 181, 182 and 183.
            EXPECT_EQ(row[8] | row[9] << 8, 180 + slot) << "slot " << slot;
        }
        // Row 180 is copied into slot 0 as well, but its object does not replace the player's.
        EXPECT_EQ(manager->trainerObject[0], 186) << "slot 0's own object stays";
        EXPECT_EQ(manager->trainerObject[1], 181);
        EXPECT_EQ(test::ContestText(manager->names[1]), test::ContestEntrantName(9));
        Release();
    }
}

TEST_F(ContestCommandsTest, ASpecialRowLandsOnlyInSlotsOneToThree)
{
    test::ContestData data = test::DefaultContestData(kSpecies);
    test::ContestEntrantRow special;
    special.species = kSpecies;
    // Marks the row as special. It joins the draw when the national index is on and flag 2404 is
    // set.
    special.availability = 3;
    // No other row of the test data is expected to have 999, so this object finds the special row
    // on the stage.
    special.trainerObject = 999;
    data.entrants.push_back(special);
    WriteData(data);
    u32 landed[4] = {};
    for (u32 seed = 0; seed < 12; seed++) {
        SaveData_GetIndexProgress(save_)->nationalEnabled = 1;
        VarsFlags_SetFlag(vars_, 2404);
        ContestManager *manager = Hold({});
        ASSERT_NE(manager, nullptr);
        for (u32 slot = 0; slot < 4; slot++) {
            landed[slot] += manager->trainerObject[slot] == 999 ? 1 : 0;
        }
        Release();
    }
    // Over twelve contests the row must turn up once in each, always in slot 1, 2 or 3, which
    // makes a sum of 12 with nothing in slot 0.
    EXPECT_EQ(landed[0], 0u);
    EXPECT_EQ(landed[1] + landed[2] + landed[3], 12u) << "unlocked, the one special row is always in";

    // Not unlocked (national index off) it never comes.
    SaveData_GetIndexProgress(save_)->nationalEnabled = 0;
    // Flag 2404 is still set from the loop, so it is the index alone that keeps the row away here.
    ContestManager *manager = Hold({});
    ASSERT_NE(manager, nullptr);
    for (u32 slot = 0; slot < 4; slot++) {
        EXPECT_NE(manager->trainerObject[slot], 999);
    }
    Release();
}

TEST_F(ContestCommandsTest, JudgesSitRegularHeadRegularAndNameThemselves)
{
    // Takes the names by judge slot and stores each in the word of the same number. WaitButton
    // keeps the words alive for the checks.
    Run({ .rank = 2, .type = 4 }, [](ScriptBuilder &b) {
        for (u16 slot = 0; slot < 3; slot++) {
            b.Op(ScriptOp::SetWordContestJudgeName).Value(slot).Value(slot);
        }
        // There are three judges, in slots 0 to 2. Slot 3 is the first one past them and must be
        // logged and leave its word alone.
        b.Op(ScriptOp::SetWordContestJudgeName).Value(3).Value(3);
        b.Op(ScriptOp::WaitButton);
    });
    EXPECT_EQ(Word(0), test::ContestJudgeName(8));
    // The names show the seating: the head judge, number 11, stands between the regular judges 8
    // and 9.
    EXPECT_EQ(Word(1), test::ContestJudgeName(11)) << "the head judge in slot 1";
    EXPECT_EQ(Word(2), test::ContestJudgeName(9));
    EXPECT_EQ(Word(3), "") << "judge slot 3 sets nothing";
    EXPECT_EQ(ContestLogCount("judge slot 3"), 1u);
    Release();
}

TEST_F(ContestCommandsTest, ThemesFollowTheRankAndTheGeneratorIsPutBack)
{
    // The themes allowed at ranks 0, 1 and 2. The empty list for rank 3 means no limit beyond the
    // common one, below 12.
    const std::vector<u32> allowed[4] = { { 2, 3, 4 }, { 0, 1, 2, 3, 4, 5 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, {} };
    for (u16 rank = 0; rank < 4; rank++) {
        for (u32 seed : { 1u, 77u, 0xBEEFu, 123456u }) {
            // The seed is set before the contest is created and compared after it is deleted, so
            // draws made in between must not move the game's own random sequence.
            Random_SetSeed(seed);
            ContestManager *manager = Hold({ .rank = rank });
            ASSERT_NE(manager, nullptr);
            const u32 theme = manager->theme;
            EXPECT_LT(theme, 12u);
            if (!allowed[rank].empty()) {
                EXPECT_NE(std::find(allowed[rank].begin(), allowed[rank].end(), theme), allowed[rank].end())
                    << "rank " << rank << " theme " << theme;
            }
            Release();
            EXPECT_EQ(Random_GetSeed(), seed) << "deletion restores the generator";
        }
    }
}

TEST_F(ContestCommandsTest, RibbonLevelCountsFromRankZeroWithoutAGap)
{
    struct Case {
        std::vector<u32> ranksHeld;
        u16 level;
    };
    // The level is 1 plus the ranks held in a row from rank 0. Ranks 0, 1 and 3 give 3, because
    // the missing rank 2 stops the count; rank 1 alone gives 1, because rank 0 is missing; all
    // four give 5.
    const Case cases[] = { { {}, 1 }, { { 1 }, 1 }, { { 0 }, 2 }, { { 0, 1, 3 }, 3 }, { { 0, 1, 2, 3 }, 5 } };
    for (const Case &c : cases) {
        CreatureRecord *creature = Party_GetCreature(party_, 0);
        for (u32 rank = 0; rank < 4; rank++) {
            const u32 held = std::find(c.ranksHeld.begin(), c.ranksHeld.end(), rank) != c.ranksHeld.end() ? 1 : 0;
            // Ribbon fields start at 123, with four ranks to a type, so type 3 uses 135 to 138.
            // Zeros are written too, since the cases share one creature and would otherwise
            // inherit ribbons.
            Creature_SetValue(creature, 123 + 4 * 3 + rank, &held);
        }
        Var(kA) = kUnset;
        Run({ .type = 3 }, [](ScriptBuilder &b) {
            // Script indexes run against the slots: index 3 is slot 0, the player, and index 2 is
            // slot 1, a computer entrant.
            b.Op(ScriptOp::GetContestRibbonLevel).Value(3).Var(kA);
            b.Op(ScriptOp::GetContestRibbonLevel).Value(2).Var(kB);
        });
        EXPECT_EQ(Var(kA), c.level) << "267 gives the level, not a condition";
        EXPECT_EQ(Var(kB), 1u) << "rank 0's entrants have level 1";
    }
}

// The course of the field task by mode, through the recording door.
TEST_F(ContestCommandsTest, TheFieldTaskRunsEachModesRounds)
{
    // Modes 0 to 2 are whole contests and end with the results. Modes 3 to 8 have one round and no
    // results, and modes 5 to 8 also leave out the dressing. The map is closed first and opened
    // last in all nine.
    const std::vector<std::string> course[9] = {
        { "close", "dress 4660", "visual", "acting", "results", "open" },
        { "close", "dress 4660", "visual", "dance", "results", "open" },
        { "close", "dress 4660", "visual", "dance", "acting", "results", "open" },
        { "close", "dress 4660", "visual", "open" },
        { "close", "dress 4660", "visual", "open" },
        { "close", "dance", "open" },
        { "close", "dance", "open" },
        { "close", "acting", "open" },
        { "close", "acting", "open" },
    };
    for (u16 mode = 0; mode < 9; mode++) {
        SCOPED_TRACE(mode);
        sCourse.clear();
        std::vector<u32> photoMagic;
        std::vector<u32> clipMasks;
        // Runs once in each round of the mode, so a contest with three rounds adds twelve clip
        // masks, four at a time. The first four are those of the first round, in slot order.
        sSeam = [&](ContestManager *manager, u32) {
            // Only slot 0 has hearts (8 at rank 1), so the results cannot tie it.
            manager->scores[0].condition = 230;
            photoMagic.push_back(manager->photos[0]->magic);
            for (u32 slot = 0; slot < 4; slot++) {
                // One bit for each accessory on the photo; 0 is a bare creature.
                clipMasks.push_back(ContestPhoto_GetClipMask(manager->photos[slot]));
            }
            EXPECT_EQ(manager->dressUpArgs, nullptr) << "the dressing's arguments are gone";
        };
        Run({ .rank = 1, .mode = mode }, [](ScriptBuilder &b) {
            b.Op(ScriptOp::RunContest);
            b.Op(ScriptOp::GetContestOwnPlacing).Var(kA);
        });
        // Compares the whole list, so a missing, extra or misplaced step fails as well as a wrong
        // one.
        EXPECT_EQ(sCourse, course[mode]);
        EXPECT_EQ(Var(kAfter), 0x77) << "the script goes on after the task";
        EXPECT_EQ(Var(kA), 0u) << "the player is placed first";
        if (mode == 5 || mode == 6) {
            for (u32 mask : clipMasks) {
                EXPECT_EQ(mask, 0u) << "the dance sees photos without accessories";
            }
        }
        if (mode == 8) {
            // The value 3 is bits 0 and 1, two accessories.
            EXPECT_EQ(clipMasks[0], 3u) << "slot 0 wears its rehearsal dress-up";
        }
        if (mode == 7) {
            EXPECT_EQ(clipMasks[0], 0u);
            EXPECT_EQ(clipMasks[1], 3u) << "computer entrants are dressed at creation";
        }
    }
}

TEST_F(ContestCommandsTest, PracticePlacingCountsOnlyStrictlyBetterScores)
{
    struct Case {
        u16 mode;
        s16 scores[4];
        u16 placing;
    };
    // The placing is the number of entrants with a higher score than slot 0. With 30, 31, 10, 40
    // the scores 31 and 40 are higher, which gives 2. With four equal scores none is higher, which
    // gives 0.
    const Case cases[] = {
        { 5, { 30, 30, 30, 30 }, 0 },
        { 5, { 30, 31, 10, 40 }, 2 },
        { 7, { 5, 1, 2, 3 }, 0 },
        { 8, { 0, 9, 9, 9 }, 3 },
    };
    for (const Case &c : cases) {
        // Sets both the dance and the acting score, so the same cases serve modes 5, 7 and 8. The
        // reference to c is good for this pass of the loop, and the next pass sets a new seam
        // before it runs.
        sSeam = [&](ContestManager *manager, u32) {
            for (u32 slot = 0; slot < 4; slot++) {
                manager->scores[slot].danceScore = c.scores[slot];
                manager->scores[slot].actingScore = c.scores[slot];
            }
        };
        Run({ .mode = c.mode }, [](ScriptBuilder &b) {
            b.Op(ScriptOp::RunContest);
            b.Op(ScriptOp::GetContestOwnPlacing).Var(kA);
            b.Op(ScriptOp::GetContestWinnerIndex).Var(kB);
        });
        EXPECT_EQ(Var(kA), c.placing) << c.mode;
        // A practice writes slot 0's placing alone. With 0 there, slot 0 is the first with placing
        // 0 and its script index is 3; otherwise slot 1 is found, whose index is 2.
        EXPECT_EQ(Var(kB), c.placing == 0 ? 3u : 2u) << "the other slots still hold placing 0";
    }
}

// Conditions of 30, 80, 50, 10 give 3, 8, 5, 1 hearts: visual bars 43, 115,
// 72, 14; slot 2's acting bar (77) puts it ahead of slot 1, whose condition
// is the best.
TEST_F(ContestCommandsTest, TheResultsPlaceByTheRoundsWeightedBarsNotByCondition)
{
    sSeam = [](ContestManager *manager, u32 kind) {
        // Conditions are set in the visual round and the acting score in the acting round, so the
        // results see each value arrive where a real round would leave it.
        if (kind == CONTEST_ROUND_VISUAL) {
            const s16 condition[4] = { 30, 80, 50, 10 };
            for (u32 slot = 0; slot < 4; slot++) {
                manager->scores[slot].condition = condition[slot];
            }
        } else if (kind == CONTEST_ROUND_ACTING) {
            manager->scores[2].actingScore = 100;
        }
    };
    Run({ .mode = 0 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::RunContest);
        b.Op(ScriptOp::GetContestOwnPlacing).Var(kA);
        b.Op(ScriptOp::GetContestWinnerIndex).Var(kB);
        b.Op(ScriptOp::GetContestResultFlags).Var(kC);
    });
    // Slot 2 has 72 + 77 = 149, slot 1 has 115, slot 0 has 43 and slot 3 has 14. Two entrants are
    // ahead of the player, so the placing is 2.
    EXPECT_EQ(Var(kA), 2u);
    // Script index 3 - 2 = 1.
    EXPECT_EQ(Var(kB), 1u) << "slot 2 won";
    EXPECT_EQ(Var(kC), 1u) << "a computer entrant won";
}

TEST_F(ContestCommandsTest, QueriesAndWordsByScriptIndex)
{
    const test::Codes name = test::GameText("ANN");
    std::vector<u16> chars(name.begin(), name.end());
    TrainerInfo_SetNameChars(SaveData_GetTrainerInfo(save_), chars.data());
    Run({ .rank = 1, .type = 3, .mode = 0, .slot = 0 }, [](ScriptBuilder &b) {
        // The first value is the script index of the entrant, the second the word to fill.
        b.Op(ScriptOp::SetWordContestTrainerName).Value(3).Value(0);
        // Index 4 is one past the last entrant. The command logs it and leaves word 1 empty.
        b.Op(ScriptOp::SetWordContestTrainerName).Value(4).Value(1);
        b.Op(ScriptOp::SetWordContestRankName).Value(2);
        b.Op(ScriptOp::SetWordContestTypeName).Value(3);
        b.Op(ScriptOp::SetWordContestRibbonName).Value(4);
        b.Op(ScriptOp::GetContestTrainerObject).Value(3).Var(kA);
        // A query with an index out of range still writes its variable: it gets 0 and a log line,
        // and the script goes on.
        b.Op(ScriptOp::GetContestTrainerObject).Value(9).Var(kB);
        b.Op(ScriptOp::GetContestOwnIndex).Var(kC);
        b.Op(ScriptOp::GetContestKind).Var(kD);
        b.Op(ScriptOp::WaitButton);
    });
    EXPECT_EQ(Word(0), "ANN") << "script index 3 is slot 0";
    EXPECT_EQ(Word(1), "");
    EXPECT_EQ(Word(2), "GREAT RANK");
    EXPECT_EQ(Word(3), "SMART");
    // A search with rfind from position 0 can match at the start alone, so this asks whether the
    // word begins with RIBBON.
    EXPECT_EQ(Word(4).rfind("RIBBON ", 0), 0u);
    EXPECT_EQ(Var(kA), 186u);
    EXPECT_EQ(Var(kB), 0u);
    EXPECT_EQ(Var(kC), 3u);
    EXPECT_EQ(Var(kD), 0u);
    EXPECT_EQ(ContestLogCount("script index 4"), 1u);
    EXPECT_EQ(ContestLogCount("script index 9"), 1u);
    Release();
}

TEST_F(ContestCommandsTest, BankEntriesOfRankAndType)
{
    // Rank 2 is given here and on the next line, but neither result depends on the rank alone: a
    // set third argument gives 51, and mode 7 gives 50.
    EXPECT_EQ(Contest_GetRankNameEntry(2, 0, 1), 51u);
    EXPECT_EQ(Contest_GetRankNameEntry(2, 7, 0), 50u);
    // Mode 4 does not take the rank's place as mode 7 does; rank 0 keeps its own entry, 46.
    EXPECT_EQ(Contest_GetRankNameEntry(0, 4, 0), 46u);
    // A rank past the valid 0 to 3 still gives an entry, 49, and no number beyond the rank names.
    EXPECT_EQ(Contest_GetRankNameEntry(9, 0, 0), 49u);
    // In mode 5 the entry is 52 and not one of the type names, which mode 0 uses for type 4 with
    // 45.
    EXPECT_EQ(Contest_GetTypeNameEntry(1, 5), 52u);
    EXPECT_EQ(Contest_GetTypeNameEntry(4, 0), 45u);
}

TEST_F(ContestCommandsTest, ThePrizeNeedsAWinAndRoomInTheCase)
{
    struct Case {
        const char *name;
        Settings settings;
        bool win;
        bool owned;
        u16 prize;
    };
    // 0xFFFF is the answer for no prize. It comes for a lost contest and also for a won one whose
    // prize the player already has.
    const Case cases[] = {
        { "win", { .rank = 2, .type = 3 }, true, false, 86 },
        { "loss", { .rank = 2, .type = 3 }, false, false, 0xFFFF },
        { "backdrop owned", { .rank = 0, .type = 0 }, true, true, 0xFFFF },
        { "type 4 rank 3", { .rank = 3, .type = 4 }, true, false, 90 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccessoryCase *accessories = DressUpData_GetAccessoryCase(SaveData_GetDressUpData(save_));
        // The cases share one save, so the accessory case is emptied before each; an accessory
        // from an earlier case could otherwise refuse the prize.
        AccessoryCase_Init(accessories);
        if (c.owned) {
            AccessoryCase_Add(accessories, 73, 1);
        }
        Var(kA) = kUnset;
        // A win places the slots 0, 2, 3, 1. A loss swaps the outer two to 1, 2, 3, 0, so slot 3
        // is first and the placings still have no repeat.
        Run(c.settings, [](ScriptBuilder &b) { b.Op(ScriptOp::GetContestPrize).Var(kA); },
            [&](ContestManager *m) { Place(m, { static_cast<u8>(c.win ? 0 : 1), 2, 3, static_cast<u8>(c.win ? 1 : 0) }); });
        EXPECT_EQ(Var(kA), c.prize);
    }
}

// 273 and 274 at rank 0 for an entrant of AI level 1 (script index 1 is slot 2).
TEST_F(ContestCommandsTest, CameraFlashesComeAfterTheirDelaysEachOnceTheFadeEnded)
{
    // The flashes' record comes from the map's heap 4.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x1000), 0);
    // Written out here and not through Run, because the test has to run the task list and read the
    // brightness in every frame.
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::CreateContest).Value(0).Value(0).Value(0).Value(0);
    b.Op(ScriptOp::YieldFrame);
    b.Op(ScriptOp::StartContestFlashes).Value(1);
    // Comes while the first sequence is still running, so it must be refused and logged, and must
    // not restart or double the flashes.
    b.Op(ScriptOp::StartContestFlashes).Value(4);
    b.Op(ScriptOp::WaitContestFlashes);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    WriteMapScripts(b);
    Var(kAfter) = 0;
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    ContestManager *manager = Held();
    ASSERT_NE(manager, nullptr);
    // Set while the script is stopped at YieldFrame, before 273 reads the level in the next frame.
    manager->aiLevel[2] = 1;
    std::vector<int> flashFrames;
    s32 last = 0;
    int doneFrame = -1;
    // Frame 0 runs 273; the sequence's task runs once a frame from then on.
    for (int frame = 0; frame < 100 && Var(kAfter) != 0x77; frame++) {
        Frame();
        // The sequence is a system task, and this call moves it on by one step after the script's
        // part of the frame.
        SysTask_RunList(SysTask_GetMainList());
        // Keeps the first frame in which the sequence reports its end; later frames must not
        // overwrite it.
        if (doneFrame < 0 && Contest_AreFlashesDone(manager)) {
            doneFrame = frame;
        }
        const s32 level = GX_DecodeMasterBrightness(&DisplayRegisters.main.master_bright);
        // Counts the step up to 4, not the level itself, so a flash whose brightness stays at 4
        // for more than one frame is counted once.
        if (level == 4 && last != 4) {
            flashFrames.push_back(frame);
        }
        last = level;
    }
    ASSERT_EQ(flashFrames.size(), 2u);
    // The counter starts again when the fade of 6 frames is over and needs 26 steps to pass 25.
    // The flashes are 32 frames apart, in frames 15 and 47.
    EXPECT_EQ(flashFrames[1] - flashFrames[0], 6 + 26) << "after the 6-frame fade, the counter passes 25";
    EXPECT_EQ(flashFrames[0], 15) << "the counter passes 15 in the task's 16th frame";
    EXPECT_EQ(ContestLogCount("camera flashes for index 4 refused"), 1u) << "one sequence at a time";
    EXPECT_EQ(Var(kAfter), 0x77) << "274 waits until the sequence has ended";
    // With the second flash in frame 47 the sequence ends in frame 47 + 6 + 1 = 54, well inside
    // the limit of 100.
    EXPECT_EQ(doneFrame, flashFrames[1] + 6 + 1) << "it ends one fade after the last flash";
    EXPECT_EQ(GX_DecodeMasterBrightness(&DisplayRegisters.main.master_bright), 0);
    // Checked before Release, so it is the sequence itself that has to free its record and not the
    // end of the script.
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), 0u) << "the record is freed";
    Release();
    // This test made the map heap, so it also destroys it, after the script that used it has
    // ended.
    Heap_Destroy(HEAP_ID_FIELD_MAP);
}

TEST_F(ContestCommandsTest, ThePracticeAndRehearsalStoreNothingAndAskForNoResults)
{
    for (u16 mode = 3; mode <= 8; mode++) {
        SCOPED_TRACE(mode);
        Var(kA) = kUnset;
        Run({ .rank = 3, .type = 0, .mode = mode }, [](ScriptBuilder &b) {
            // The player is placed first in the record, yet the flags are 1, the value a computer
            // entrant's win gives elsewhere.
            b.Op(ScriptOp::GetContestResultFlags).Var(kA);
            b.Op(ScriptOp::FinishContest).Value(0);
        }, [](ContestManager *m) { Place(m, { 0, 1, 2, 3 }); });
        EXPECT_EQ(Var(kA), 1);
    }
    // Checked once after all six modes, so a single stored entry from any of them would show.
    EXPECT_EQ(Record(90), 0u);
    EXPECT_EQ(Record(91), 0u);
    // Field 126 is 123 + 3, the rank 3 ribbon of type 0, which this placing would earn in a whole
    // contest.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), 126, nullptr), 0u);
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 0), 0u);
    EXPECT_FALSE(Flag(2408));
    EXPECT_TRUE(sNotes.empty());
}

TEST_F(ContestCommandsTest, TheMasterFlagOnlyInModeTwoAtRankThreeOnce)
{
    struct Case {
        u16 mode;
        u16 rank;
        bool flag;
    };
    // The case that sets the flag has to be last. Flags stay in the save between the runs, and an
    // earlier true would spoil the cases that expect false.
    for (const Case &c : { Case { 0, 3, false }, Case { 1, 3, false }, Case { 2, 2, false }, Case { 2, 3, true } }) {
        Run({ .rank = c.rank, .type = 1, .mode = c.mode }, [](ScriptBuilder &b) { b.Op(ScriptOp::FinishContest).Value(0); },
            [](ContestManager *m) { Place(m, { 0, 1, 2, 3 }); });
        // The flags go by type from 2408, so type 1 has 2409.
        EXPECT_EQ(Flag(2409), c.flag) << c.mode << "/" << c.rank;
    }
    // A second win of the same kind must leave the flag set and must not reach the flag of type 0.
    Run({ .rank = 3, .type = 1, .mode = 2 }, [](ScriptBuilder &b) { b.Op(ScriptOp::FinishContest).Value(0); },
        [](ContestManager *m) { Place(m, { 0, 1, 2, 3 }); });
    EXPECT_TRUE(Flag(2409));
    EXPECT_FALSE(Flag(2408));
}

TEST_F(ContestCommandsTest, AHeldRibbonAddsNoNewRibbonRecordYetTheTopicAndPhoto)
{
    const u32 one = 1;
    // Type 2 at rank 1 is field 123 + 8 + 1 = 132. The creature has the ribbon before the contest
    // starts.
    Creature_SetValue(Party_GetCreature(party_, 0), 123 + 4 * 2 + 1, &one);
    Run({ .rank = 1, .type = 2 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::CheckContestRibbonOwned).Var(kA);
        b.Op(ScriptOp::FinishContest).Value(0);
    }, [](ContestManager *m) { Place(m, { 0, 1, 2, 3 }); });
    EXPECT_EQ(Var(kA), 1u);
    EXPECT_EQ(Record(90), 1u);
    EXPECT_EQ(Record(92), 1u);
    EXPECT_EQ(Record(94), 0u) << "not a new ribbon";
    EXPECT_EQ(sRibbonFields, std::vector<u32> { 123 + 8 + 1 }) << "the topic is still asked for";
    // Photos are kept by contest type, here 2, and the held ribbon does not stop a new one from
    // being stored.
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 2), 1u);
    ASSERT_EQ(sNotes.size(), 1u);
    EXPECT_EQ(sNotes[0].values[2], 1u) << "placing + 1";
}

TEST_F(ContestCommandsTest, ALinkedContestCountsBlock33AndTheJournalOnly)
{
    JournalPage page {};
    // Points into this test's stack, so it is taken back at the end, before the page goes out of
    // scope and TearDown uses the field.
    field_.journalPage = &page;
    Run({ .rank = 1, .type = 4, .mode = 1 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::GetContestKind).Var(kA);
        b.Op(ScriptOp::FinishContest).Value(0);
    }, [](ContestManager *m) {
        // Command 250 makes an unlinked record here. The mark is set before the rest of the script
        // runs, so the kind query and 251 both see a linked contest.
        m->linked = 1;
        Place(m, { 2, 0, 1, 3 });
    });
    EXPECT_EQ(Var(kA), 1u);
    // The linked counts go by type and placing: type 4, placing 2.
    EXPECT_EQ(LinkContestRecords_Get(save_, 4, 2), 1u);
    EXPECT_EQ(Record(91), 1u);
    EXPECT_EQ(Record(93), 0u);
    EXPECT_EQ(Record(90), 0u);
    EXPECT_EQ(page.interactions[0][0], JOURNAL_INTERACTION_LINK_CONTEST);
    EXPECT_EQ(page.interactions[0][1], 3u) << "placing + 1";
    EXPECT_TRUE(sNotes.empty()) << "no TV record";
    EXPECT_TRUE(sRibbonFields.empty());
    EXPECT_EQ(IndexProgress_CountSeen(SaveData_GetIndexProgress(save_)), 0u) << "no index";

    // The same contest again with the player first, to tell what a win adds: record 93 and the
    // photo, but no ribbon.
    Run({ .rank = 1, .type = 4, .mode = 1 }, [](ScriptBuilder &b) { b.Op(ScriptOp::FinishContest).Value(0); },
        [](ContestManager *m) {
            m->linked = 1;
            Place(m, { 0, 2, 1, 3 });
        });
    EXPECT_EQ(Record(93), 1u);
    // Field 140, the rank 1 ribbon of type 4.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), 123 + 16 + 1, nullptr), 0u) << "no ribbon";
    EXPECT_FALSE(Flag(2412));
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 4), 1u) << "a win keeps the photo";
    field_.journalPage = nullptr;
}

// The demonstration's save: mode 2 at rank 3 of type 2, the player first,
// read back from save.bin by a fresh start.
TEST_F(ContestCommandsTest, AMasterWinIsInSaveBinAfterAReload)
{
    const u32 friendship = 70;
    Creature_SetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_FRIENDSHIP, &friendship);
    sSeam = [](ContestManager *manager, u32 kind) {
        if (kind == CONTEST_ROUND_VISUAL) {
            // The other slots get no condition, so the real results screen has to place the player
            // first. The placing is not written by hand here.
            manager->scores[0].condition = 600; // all 8 hearts at rank 3
            ContestPhoto *photo = manager->photos[0];
            // Cleared first, so that the creature, the clip and the rank set below are the whole
            // content of the photo. The check after the reload looks for accessory 7 in clip 0 and
            // for rank 3.
            ContestPhoto_Clear(photo);
            ContestPhoto_SetCreature(photo, manager->creatures[0], 120, 80, 0);
            ContestPhoto_SetClip(photo, 0, 7, 100, 60, 1);
            ContestPhoto_SetRank(photo, manager->rank);
            ContestPhoto_MarkTaken(photo);
        }
    };
    Run({ .rank = 3, .type = 2, .mode = 2 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::RunContest);
        b.Op(ScriptOp::FinishContest).Value(0);
    });
    ASSERT_EQ(Var(kAfter), 0x77);
    // The save comes after the script has ended, when 251 has already put everything in the save
    // data.
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    // The child opens the save file anew and prints what it finds. Checks made in the child would
    // not count in the parent, so the parent compares the printed line.
    const test::ChildResult child = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        if (save == nullptr) {
            return 99;
        }
        CreatureRecord *creature = Party_GetCreature(SaveData_GetParty(save), 0);
        const GameRecords *records = SaveData_GetGameRecords(save);
        const ContestPhoto *photo = DressUpData_GetContestPhoto(SaveData_GetDressUpData(save), 2);
        PhotoClip clip {};
        ContestPhoto_GetClip(photo, 0, &clip);
        std::printf("reloaded flag %d ribbon %u records %u %u %u photo %u %u rank %u friendship %u\n",
            VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), 2410) ? 1 : 0, Creature_GetValue(creature, 134, nullptr),
            GameRecords_Get(records, 90), GameRecords_Get(records, 92), GameRecords_Get(records, 94), photo->magic,
            clip.accessory, ContestPhoto_GetRank(photo), Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr));
        // Flushed by hand, so the line reaches the parent even if the child ends without closing
        // its streams.
        std::fflush(stdout);
        return 0;
    });
    // False when the child did not end by itself, for example after a crash; its output is then
    // the one hint at the cause.
    ASSERT_TRUE(child.exited) << child.output;
    // The friendship event's amounts are not known yet (0): what it left is what was saved.
    const u32 raised = Creature_GetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_FRIENDSHIP, nullptr);
    EXPECT_NE(child.output.find("reloaded flag 1 ribbon 1 records 1 1 1 photo 9029 7 rank 3 friendship "
                  + std::to_string(raised) + "\n"),
        std::string::npos)
        << child.output;
}

TEST_F(ContestCommandsTest, SyncAndLinkSetupGoOnAtOnceUnlinked)
{
    // Written without Run, whose YieldFrame would hide a wait. All commands up to the 0x77 have to
    // finish in the first frame.
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::CreateContest).Value(0).Value(0).Value(0).Value(0);
    b.Op(ScriptOp::StartContestSync).Value(5);
    b.Op(ScriptOp::WaitContestSync).Value(5);
    b.Op(ScriptOp::StartLinkContest);
    b.Op(ScriptOp::GetContestKind).Var(kA);
    b.Op(ScriptOp::GetContestConstantOne).Var(kB);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::WaitButton).Op(ScriptOp::End);
    WriteMapScripts(b);
    ScriptManager_Start(&field_, 1, nullptr);
    Frame();
    // Both sync commands and the link setup were passed already, though no partner ever answered.
    EXPECT_EQ(Var(kAfter), 0x77) << "no wait in the first frame";
    EXPECT_EQ(Var(kA), 0) << "not linked";
    EXPECT_EQ(Var(kB), 1);
    ASSERT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->linked, 0);
    Release();
}

TEST_F(ContestCommandsTest, NoWinnerGivesIndexZero)
{
    Run({}, [](ScriptBuilder &b) {
        b.Op(ScriptOp::GetContestWinnerIndex).Var(kA);
        b.Op(ScriptOp::SetWordContestWinnerName).Value(0);
        // None of the placings 1, 2, 3, 1 is 0, so the search for a winner finds nobody.
        b.Op(ScriptOp::WaitButton);
    }, [](ContestManager *m) { Place(m, { 1, 2, 3, 1 }); });
    // The same 0 is also the script index of slot 3, so the index alone does not say that there is
    // no winner; the empty name does.
    EXPECT_EQ(Var(kA), 0);
    EXPECT_EQ(Word(0), "") << "no winner, no name";
    Release();
}

TEST_F(ContestCommandsTest, SettingsReadBack)
{
    Run({ .rank = 2, .type = 4, .mode = 5 }, [](ScriptBuilder &b) {
        // The four answers come in the order of 250's arguments: rank, type, mode and party slot.
        b.Op(ScriptOp::GetContestSettings).Var(kA).Var(kB).Var(kC).Var(kD);
        // A fifth variable, because kA to kD are taken by the settings.
        b.Op(ScriptOp::GetContestKind).Var(0x4005);
    });
    EXPECT_EQ(Var(kA), 2);
    EXPECT_EQ(Var(kB), 4);
    EXPECT_EQ(Var(kC), 5);
    EXPECT_EQ(Var(kD), 0);
    EXPECT_EQ(Var(0x4005), 2) << "mode 5 is a practice";
}

TEST_F(ContestCommandsTest, PartySlotsPastTheCountOrSettingsOutOfRangeMakeNoContest)
{
    // Each value is the first one out of range: party slot 1 with one creature, rank 4, type 5 and
    // mode 9.
    const Settings cases[] = { { .slot = 1 }, { .rank = 4 }, { .type = 5 }, { .mode = 9 } };
    for (const Settings &s : cases) {
        Var(kA) = kUnset;
        // The query still runs after the refusal. It must log that no contest is held and leave
        // the variable as it was.
        Run(s, [](ScriptBuilder &b) { b.Op(ScriptOp::GetContestKind).Var(kA); });
        EXPECT_EQ(Var(kA), kUnset);
    }
    EXPECT_EQ(LogCount("not created"), 4u);
    EXPECT_EQ(LogCount("no contest is held"), 4u);
}

TEST_F(ContestCommandsTest, AComputerWinRecordsRibbonTopicPhotoRecordsAndTheIndex)
{
    const u32 entered = Record(90);
    Run({ .rank = 3, .type = 1, .mode = 2 }, [](ScriptBuilder &b) {
        b.Op(ScriptOp::CheckContestRibbonOwned).Var(kA);
        b.Op(ScriptOp::FinishContest).Value(0);
    }, [](ContestManager *m) { Place(m, { 0, 1, 2, 3 }); });
    CreatureRecord *creature = Party_GetCreature(party_, 0);
    // Asked before 251 in the script, so it must still be 0; the ribbon is given afterwards.
    EXPECT_EQ(Var(kA), 0);
    EXPECT_TRUE(Flag(2409));
    // Field 130 is also 123 + 4 + 3, type 1 at rank 3, and it is the number the ribbon topic has
    // to name.
    EXPECT_EQ(Creature_GetValue(creature, 127 + 3, nullptr), 1u);
    EXPECT_EQ(Record(90), entered + 1);
    EXPECT_EQ(Record(92), 1u);
    EXPECT_EQ(Record(94), 1u) << "a new ribbon";
    EXPECT_EQ(sRibbonFields, std::vector<u32> { 130 });
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 1), 1u);
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 0), 0u);
    ASSERT_EQ(sNotes.size(), 1u);
    EXPECT_EQ(sNotes[0].topic, TV_TOPIC_CONTEST);
    EXPECT_EQ(sNotes[0].values[2], 1u) << "placing + 1";
    EXPECT_EQ(IndexProgress_IsSeen(SaveData_GetIndexProgress(save_), kSpecies), 1u) << "the entrants were seen";
    EXPECT_EQ(LinkContestRecords_Get(save_, 1, 0), 0u) << "no linked count";
    // The field heap has to be empty after the run, so a block left behind by any part of the
    // contest fails here.
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), 0u) << "record and heap 20 freed";
}

// Without the overworld's door the flag and the TV topics are left out; the
// contest's own records are still written.
TEST_F(ContestCommandsTest, AWinWithoutTheOverworldsDoorSetsNoFlagAndNoTopic)
{
    // SetUp of the next test registers the door again, so nothing has to be put back here.
    Contest_RegisterRecordCalls(nullptr);
    Run({ .rank = 3, .type = 1, .mode = 2 }, [](ScriptBuilder &b) { b.Op(ScriptOp::FinishContest).Value(0); },
        [](ContestManager *m) { Place(m, { 0, 1, 2, 3 }); });
    EXPECT_FALSE(Flag(2409));
    EXPECT_TRUE(sNotes.empty());
    EXPECT_TRUE(sRibbonFields.empty());
    EXPECT_EQ(Record(92), 1u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), 127 + 3, nullptr), 1u);
}

TEST_F(ContestCommandsTest, AComputerLossRecordsOnlyTheEntry)
{
    Run({ .rank = 0, .type = 0, .mode = 0 }, [](ScriptBuilder &b) { b.Op(ScriptOp::FinishContest).Value(0); },
        [](ContestManager *m) { Place(m, { 2, 1, 0, 3 }); });
    // The entry counts even though the player came third.
    EXPECT_EQ(Record(90), 1u);
    EXPECT_EQ(Record(92), 0u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party_, 0), 123, nullptr), 0u);
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 0), 0u);
    EXPECT_TRUE(sRibbonFields.empty());
    ASSERT_EQ(sNotes.size(), 1u);
    // A TV note is made after a loss too; placing 2 is told as 3.
    EXPECT_EQ(sNotes[0].values[2], 3u);
}

TEST_F(ContestCommandsTest, CommandsWithoutARecordChangeNothing)
{
    ScriptBuilder b;
    b.Script();
    // No 250 in this script. Commands that would write, wait or start a task must all pass at
    // once.
    b.Op(ScriptOp::GetContestPrize).Var(kA);
    b.Op(ScriptOp::WaitContestSync).Value(1);
    b.Op(ScriptOp::RunContest);
    b.Op(ScriptOp::StartContestFlashes).Value(0);
    b.Op(ScriptOp::WaitContestFlashes);
    b.Op(ScriptOp::FinishContest).Value(0);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
    WriteMapScripts(b);
    Var(kAfter) = 0;
    ScriptManager_Start(&field_, 1, nullptr);
    // Four frames are enough because neither wait may hold the script when there is no record to
    // wait on.
    RunUntilDone(4);
    EXPECT_EQ(Var(kA), kUnset);
    EXPECT_EQ(Var(kAfter), 0x77);
}

// Hostile contest data: the record is not made (logged, heap 20 gone) and
// every later command answers as without one.
TEST_F(ContestCommandsTest, ContestDataThatCannotFillTheStageMakesNoRecord)
{
    const test::ContestData good = test::DefaultContestData(kSpecies);
    // Turns the rows into raw members, with entrants in 0, judges in 1 and dress-ups in 2. The
    // other twelve stay empty. The cases edit these bytes, which gives archives the normal writer
    // would not make.
    auto members = [&](const test::ContestData &data) {
        std::vector<std::vector<u8>> m(15);
        for (const auto &row : data.entrants) {
            const auto bytes = test::ContestEntrantBytes(row);
            m[0].insert(m[0].end(), bytes.begin(), bytes.end());
        }
        for (const auto &row : data.judges) {
            const auto bytes = test::ContestJudgeBytes(row);
            m[1].insert(m[1].end(), bytes.begin(), bytes.end());
        }
        for (const auto &row : data.dressUps) {
            const auto bytes = test::ContestDressUpBytes(row);
            m[2].insert(m[2].end(), bytes.begin(), bytes.end());
        }
        return m;
    };
    struct Case {
        const char *name;
        std::function<void(std::vector<std::vector<u8>> &)> edit;
        const char *log;
    };
    test::ContestData twoEntrants = good;
    // Leaves two of the four rank 0 rows, one too few for slots 1 to 3. The rows of the other
    // ranks remain and must not be used to fill up.
    twoEntrants.entrants.erase(twoEntrants.entrants.begin() + 2, twoEntrants.entrants.begin() + 4);
    test::ContestData onlySpecial = good;
    for (auto &row : onlySpecial.entrants) {
        // The special rows are not unlocked in this save, so a full member still offers nobody.
        row.availability = 3;
    }
    test::ContestData oneRegular = good;
    // Leaves one regular judge and the head at rank 0, where two regular judges are needed.
    oneRegular.judges.erase(oneRegular.judges.begin() + 1, oneRegular.judges.begin() + 3);
    test::ContestData noHead = good;
    // Index 3 is the head judge of rank 0; the regular ones stay.
    noHead.judges.erase(noHead.judges.begin() + 3);
    const std::vector<std::vector<u8>> twoM = members(twoEntrants), specialM = members(onlySpecial),
                                       regularM = members(oneRegular), headM = members(noHead);
    const Case cases[] = {
        { "no archive", [](auto &m) { m.clear(); }, "member 1 missing" },
        { "no entrants", [](auto &m) { m[0].clear(); }, "member 0 missing" },
        { "short entrant member", [](auto &m) { m[0].resize(47); }, "member 0 missing or short" },
        { "no judges", [](auto &m) { m[1].clear(); }, "member 1 missing" },
        { "two entrants", [&](auto &m) { m = twoM; }, "too few entrants" },
        { "only special rows", [&](auto &m) { m = specialM; }, "too few entrants" },
        { "one regular judge", [&](auto &m) { m = regularM; }, "too few judges" },
        { "no head judge", [&](auto &m) { m = headM; }, "too few judges" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<u8>> m = members(good);
        c.edit(m);
        // An empty list stands for an archive file that does not exist, which is not the same as a
        // file with empty members.
        if (m.empty()) {
            std::remove(Archive_GetPath(90));
        } else {
            test::WriteContestArchiveMembers(m);
        }
        // Both logs are cleared for each case, so a message from an earlier case cannot satisfy
        // the checks.
        sContestLog.clear();
        test::ScriptLogLines().clear();
        Var(kA) = kUnset;
        // The script goes on after the refusal, and the query, the contest and 251 must all pass
        // without a record.
        Run({}, [](ScriptBuilder &b) {
            b.Op(ScriptOp::GetContestKind).Var(kA);
            b.Op(ScriptOp::RunContest);
            b.Op(ScriptOp::FinishContest).Value(0);
        });
        EXPECT_EQ(Var(kA), kUnset);
        EXPECT_EQ(Var(kAfter), 0x77);
        EXPECT_GE(ContestLogCount(c.log), 1u) << (sContestLog.empty() ? "" : sContestLog[0]);
        EXPECT_GE(LogCount("not created"), 1u);
        EXPECT_FALSE(Heap_Exists(HEAP_ID_CONTEST));
        // Nothing may be counted as an entry when no contest was made.
        EXPECT_EQ(Record(90), 0u);
    }
}

TEST_F(ContestCommandsTest, RowsPastAMembersEndAreReadWhole)
{
    // The entrant member one byte past its rows, the judges five.
    std::vector<std::vector<u8>> m(15);
    const test::ContestData good = test::DefaultContestData(kSpecies);
    for (const auto &row : good.entrants) {
        const auto bytes = test::ContestEntrantBytes(row);
        m[0].insert(m[0].end(), bytes.begin(), bytes.end());
    }
    // One byte that makes no whole row. It must be left unread and logged, not taken as the start
    // of a further entrant.
    m[0].push_back(0xFF);
    for (const auto &row : good.judges) {
        const auto bytes = test::ContestJudgeBytes(row);
        m[1].insert(m[1].end(), bytes.begin(), bytes.end());
    }
    m[1].insert(m[1].end(), 5, 0xFF);
    // Dress-up: a row count of 30, an id of 100 and rows the entrants name past the member.
    test::ContestDressUpRow wide;
    for (u8 n = 0; n < 20; n++) {
        // Twenty accessories with ids from 1 to 20, except that the fifth has 100, which cannot be
        // stored.
        wide.accessories.push_back({ static_cast<u8>(n == 4 ? 100 : n + 1), 10, 10, 0 });
    }
    // The count claims ten rows more than the 20 that a dress-up holds, so the reader has to stop
    // at 20.
    wide.count = 30;
    m[2] = test::ContestDressUpBytes(wide);
    test::WriteContestArchiveMembers(m);
    ContestManager *manager = Hold({ .rank = 3 });
    ASSERT_NE(manager, nullptr) << ::testing::PrintToString(sContestLog);
    for (u32 slot = 1; slot < 4; slot++) {
        // 0xFFFFF has the lowest 20 bits set, one for each place. Bit 4 is the refused id 100,
        // which leaves 0xFFFEF; the places after it do not move up.
        EXPECT_EQ(ContestPhoto_GetClipMask(manager->photos[slot]), 0xFFFFFu & ~(1u << 4)) << "20 kept, id 100 not";
    }
    EXPECT_GE(ContestLogCount("no whole number"), 2u);
    EXPECT_GE(ContestLogCount("accessory 100 not stored"), 1u);
    Release();

    // Entrants whose dress-up row lies past member 2 stay bare.
    test::ContestData far = good;
    for (auto &row : far.entrants) {
        for (u8 &dress : row.dressUp) {
            // Row 9 is past the end of the dress-up member. The contest must still be made, and
            // the entrants it names go on stage without accessories.
            dress = 9;
        }
    }
    WriteData(far);
    manager = Hold({});
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(ContestPhoto_GetClipMask(manager->photos[1]), 0u);
    EXPECT_EQ(manager->photos[1]->magic, DRESS_UP_PHOTO_FREE);
    // One message for each of the three computer entrants.
    EXPECT_GE(ContestLogCount("past the member"), 3u);
    Release();
}

TEST_F(ContestCommandsTest, AHeapThatCannotHoldTheRecordGivesNoneAndFreesAll)
{
    // Heap 11 nearly full: heap 20 cannot be carved.
    const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD);
    // Leaves 0x3000 bytes in the field heap, enough for the script to run but not for the
    // contest's heap.
    void *filler = Heap_AllocFromHead(HEAP_ID_FIELD, free > 0x3000 ? free - 0x3000 : 16);
    ASSERT_NE(filler, nullptr);
    Run({}, [](ScriptBuilder &b) { b.Op(ScriptOp::GetContestKind).Var(kA); });
    EXPECT_EQ(Var(kA), kUnset);
    EXPECT_GE(ContestLogCount("heap 20"), 1u);
    // Freed after the run and not before, so the shortage lasts through all of the script.
    Heap_Free(filler);
    EXPECT_FALSE(Heap_Exists(HEAP_ID_CONTEST));
}

TEST_F(ContestCommandsTest, ADamagedOwnPhotoIsNotSaved)
{
    Run({ .rank = 0, .type = 1 }, [](ScriptBuilder &b) { b.Op(ScriptOp::FinishContest).Value(0); },
        [](ContestManager *m) {
            Place(m, { 0, 1, 2, 3 });
            // Damaged after creation and before 251, which has to look at the magic again before
            // it copies the photo to the save.
            m->photos[0]->magic = 1234;
        });
    EXPECT_EQ(DressUpData_HasContestPhoto(SaveData_GetDressUpData(save_), 1), 0u);
    // The place for type 1 must still be marked free and not half written.
    EXPECT_EQ(DressUpData_GetContestPhoto(SaveData_GetDressUpData(save_), 1)->magic, DRESS_UP_PHOTO_FREE);
    EXPECT_EQ(Record(92), 1u) << "the rest is stored";
    EXPECT_GE(ContestLogCount("magic 1234"), 1u);
}

TEST_F(ContestCommandsTest, HeapTwentyKeepsRoomOnThisHost)
{
    ContestManager *manager = Hold({ .rank = 3, .mode = 2 });
    ASSERT_NE(manager, nullptr);
    // The dressing's arguments share the contest's heap, so the free space is measured with them
    // in place, the tighter case.
    ASSERT_NE(ContestManager_MakeDressUpArgs(manager), nullptr);
    const u32 left = Heap_GetFreeSize(HEAP_ID_CONTEST);
    std::printf("heap 20: %u of %u bytes free with the dressing's arguments\n", left, CONTEST_HEAP_SIZE);
    // The sizes depend on the host's pointers and alignment. The margin of 512 bytes gives a
    // warning here before an allocation fails in play.
    EXPECT_GT(left, 512u);
    // The test made these arguments itself, outside the field task, so it frees them before the
    // record goes.
    ContestManager_FreeDressUpArgs(manager);
    Release();
}

} // namespace
