// The TV interviews and records, the party choice of 656/657, the scenes,
// gimmicks, roamers, trades and lottery read-backs from scripts, on a
// field whose child process slot the test runs itself.
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/data/world/map_gimmick_state.h"
#include "game/data/world/tv_data.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/process/bottom_screen.h"
#include "game/field/process/field_map.h"
#include "game/system/text/string_template.h"
#include "game/watch/watch_device.h"
#include "game/field/tv/tv_topics_stand_in.h"
#include "game/field_events/scenes/script_scene_tasks.h"
#include "game/field_events/tv/tv_programmes.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/input_registers.h"
#include "support/input_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Drives TV, party choice, roamer, trade, gimmick and scene commands from scripts and checks the
// variables, save data and log entries they leave. Most tests give their commands to Run, which
// appends a final marker, starts the script and steps field frames until its task ends. Answers
// land in these four variables, which are preset to an unlikely value so that an untouched one
// shows. Score events and TV topic notes arrive through two observers into lists shared by the
// whole test. Tests that need to look at a running script or press buttons step the frames
// themselves.
constexpr u16 kA = 0x4000;
constexpr u16 kB = 0x4001;
constexpr u16 kC = 0x4002;
constexpr u16 kD = 0x4003;
constexpr u16 kAfter = 0x4007;
constexpr u16 kUnset = 0xBEEF;

// File-level lists, because the observers are plain functions without a context argument. SetUp
// clears them once per test, so they add up over several Run calls.
std::vector<u32> sScores;
std::vector<TvTopicNote> sNotes;

void NoteScore(u32 event)
{
    sScores.push_back(event);
}

void NoteTopic(const TvTopicNote *note)
{
    // Copies the note, so the list does not depend on how long the sender keeps it.
    sNotes.push_back(*note);
}

class TvSceneCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        test::WriteCreatureDataTree({});
        // The field needs a process block to launch child processes such as the party menu. This
        // one belongs to the fixture, so the test can see the child and run it.
        field_.processBlock = &processes_;
        tv_ = static_cast<u8 *>(SaveData_GetTvData(save_));
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        sScores.clear();
        sNotes.clear();
        // Installed after the lists are cleared and removed in TearDown, so events from other
        // tests do not end up in these lists.
        GameRecords_SetScoreObserver(NoteScore);
        TvTopic_SetObserver(NoteTopic);
        Reset();
    }

    void TearDown() override
    {
        GameRecords_SetScoreObserver(nullptr);
        TvTopic_SetObserver(nullptr);
        ScriptFixture::TearDown();
    }

    void Reset()
    {
        // The marker variable is left out, since Run clears that one itself.
        for (u16 var : { kA, kB, kC, kD }) {
            Var(var) = kUnset;
        }
    }

    // The script's frame comes first, then the child process it may have opened. Without the
    // second call a command that waits for a child would never finish, as this test is what runs
    // the slot.
    void FieldFrame()
    {
        Frame();
        FieldSystem_RunProcessSlot(&processes_.childProcess);
    }

    void Run(const std::function<void(ScriptBuilder &)> &commands)
    {
        ScriptBuilder b;
        b.Script();
        commands(b);
        // Reached only if each command before it let the script go on, so 0x77 afterwards proves
        // that none of them ended or blocked it.
        b.Op(ScriptOp::SetVar).Var(kAfter).U16(0x77).Op(ScriptOp::End);
        WriteMapScripts(b);
        Var(kAfter) = 0;
        ScriptManager_Start(&field_, 1, nullptr);
        // The limit turns a command that hangs into a failed assertion. That assertion leaves Run
        // only, so the expectations in the calling test are still evaluated.
        for (int i = 0; i < 30 && FieldSystem_HasTask(&field_); ++i) {
            FieldFrame();
        }
        ASSERT_FALSE(FieldSystem_HasTask(&field_));
        EXPECT_EQ(Var(kAfter), 0x77);
    }

    void AddCreature(u32 species)
    {
        // The personality is fixed, so creatures of one species are alike in each run. The first
        // creature added takes slot 0.
        CreatureRecord creature = test::MakeCreature({ .species = species, .personality = 0x4321 });
        Party_AddCreature(party_, &creature);
    }

    FieldProcessBlock processes_ {};
    u8 *tv_ = nullptr;
    Party *party_ = nullptr;
};

TEST_F(TvSceneCommandsTest, InterviewAvailabilityByTopic)
{
    struct Case {
        const char *name;
        u16 topic;
        std::function<void(u8 *)> prepare;
        u16 expected;
    };
    const Case cases[] = {
        { "topic 1 has no test", 1, [](u8 *) {}, 1 },
        { "topic 2 without its record", 2, [](u8 *) {}, 0 },
        { "topic 2 with its record", 2, [](u8 *tv) { tv[TV_RECORD_2940] = 1; }, 1 },
        { "topic 13 with its record", 13, [](u8 *tv) { tv[TV_RECORD_2902] = 1; }, 1 },
        { "topic 19 without its record", 19, [](u8 *) {}, 0 },
        { "topic 0", 0, [](u8 *) {}, 0 },
        { "topic 20", 20, [](u8 *) {}, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears 216 bytes of the TV block, so that a record marked present by one case cannot
        // make a later one pass.
        std::fill(tv_ + 2800, tv_ + 3016, 0);
        c.prepare(tv_);
        Reset();
        Run([&](ScriptBuilder &b) { b.Op(ScriptOp::CheckTvInterviewAvailable).Value(c.topic).Var(kA); });
        EXPECT_EQ(Var(kA), c.expected);
    }
}

TEST_F(TvSceneCommandsTest, RecordingAnInterviewAlwaysScoresEventThree)
{
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::TvInterview).U16(1).Value(3).Value(44).Value(0); });
    // Sub-command 1 records an interview. The score is given even for topic 3, which has nothing
    // to record and therefore sends no note, whereas topic 4 does both.
    EXPECT_EQ(sScores, std::vector<u32> { 3 }) << "topic 3 has no record operation, but scores";
    EXPECT_TRUE(sNotes.empty());
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::TvInterview).U16(1).Value(4).Value(44).Value(0); });
    EXPECT_EQ(sScores, (std::vector<u32> { 3, 3 }));
    ASSERT_EQ(sNotes.size(), 1u);
    EXPECT_EQ(sNotes[0].topic, 4u);
    EXPECT_EQ(sNotes[0].values[0], 44u);
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::TvInterview).U16(1).Value(20).Value(44).Value(0);
        b.Op(ScriptOp::TvInterview).U16(9).Value(4).Value(44).Value(0);
    });
    // Still two, from the earlier runs. An unknown topic is dropped before the score is given, and
    // so is an unknown sub-command.
    EXPECT_EQ(sScores.size(), 2u) << "topic 20 and sub 9 do nothing";
}

TEST_F(TvSceneCommandsTest, AnInterviewsMessageIsItsTopicPlusTwo)
{
    // Sub-command 0 answers with a message bank and a message number. Topic 7 gives bank 621 and
    // message 7 + 2 = 9.
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::TvInterview).U16(0).Value(7).Var(kA).Var(kB); });
    EXPECT_EQ(Var(kA), 621);
    EXPECT_EQ(Var(kB), 9);
    Reset();
    Run([](ScriptBuilder &b) { b.Op(ScriptOp::TvInterview).U16(0).Value(25).Var(kA).Var(kB); });
    // For an unknown topic only the second variable is written, with 0, so a script cannot rely on
    // the bank there.
    EXPECT_EQ(Var(kA), kUnset);
    EXPECT_EQ(Var(kB), 0) << "no topic 25";
}

// Topic 6's words name the watch's running applet (bank 457); without a
// device the saved one, and a saved id beyond the registry names applet 0.
TEST_F(TvSceneCommandsTest, TheWatchTopicsWordNamesTheRunningApplet)
{
    test::WriteScriptBanks();
    std::map<u32, std::vector<u8>> banks;
    std::vector<test::Codes> names;
    for (u32 applet = 0; applet < WATCH_APPLET_COUNT; ++applet) {
        // Each applet's name carries its number, so the word found in the template tells which
        // applet was looked up.
        names.push_back(test::GameText("A" + std::to_string(applet)));
    }
    banks[457] = test::BuildMessageBank(names, 0x2222);
    banks[621] = test::BuildMessageBank({ test::GameText("hello") }, 0x1234);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_SCRIPT_MESSAGES), banks);
    WatchSaveData *watch = SaveData_GetWatchSaveData(save_);
    WatchSaveData_SetObtained(watch);
    // Differs from the 11 loaded in the device, so the result shows which of the two sources was
    // used.
    watch->shownApplet = 3;
    WatchDevice device {};
    device.loadedApplet = 11;
    FieldMapContext map {};
    map.bottomScreenDevice = &device;
    // Runs the topic with or without a watch device and returns the characters placed in the first
    // word slot. The text stays empty if there is no template or word, which makes the comparison
    // fail cleanly.
    auto word = [&](bool withDevice) {
        field_.mapContext = withDevice ? &map : nullptr;
        field_.bottomScreenKind = withDevice ? BOTTOM_SCREEN_WATCH : 0u;
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::TvInterview).U16(0).Value(6).Var(kA).Var(kB);
        // Keeps the script alive after the interview command, because the string template is read
        // from the running script's task.
        b.Op(ScriptOp::WaitFrames).U16(30).Var(kC).Op(ScriptOp::End);
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        FieldFrame();
        const auto **words = static_cast<const StringTemplate **>(
            ScriptManager_GetField(&field_, SCRIPT_FIELD_STRING_TEMPLATE));
        test::Codes text;
        if (words != nullptr && *words != nullptr && (*words)->slots[0].string != nullptr) {
            const String *s = (*words)->slots[0].string;
            // The characters are copied out now, before the remaining frames let the script end.
            text.assign(String_GetChars(s), String_GetChars(s) + String_GetLength(s));
        }
        for (int i = 0; i < 40 && FieldSystem_HasTask(&field_); ++i) {
            FieldFrame();
        }
        // The map context and device are locals of this test, so the field must not keep pointing
        // at them.
        field_.mapContext = nullptr;
        field_.bottomScreenKind = 0;
        return text;
    };
    EXPECT_EQ(word(true), test::GameChars("A11")) << "the device's applet, not the saved one";
    EXPECT_EQ(Var(kB), 8);
    EXPECT_EQ(word(false), test::GameChars("A3"));
    watch->shownApplet = 200;
    EXPECT_EQ(word(false), test::GameChars("A0"));
}

TEST_F(TvSceneCommandsTest, Record2982KindPicksItsRow)
{
    struct Case {
        u8 kind;
        std::vector<u16> values;
    };
    // Kinds 2 and 3 share a row, and so do 0 and 1. Kinds 7 and 255 have no row of their own and
    // fall back to the one of kind 0, giving 47, 21, 0 and 14.
    const Case cases[] = {
        { 0, { 47, 21, 0, 14 } }, { 1, { 47, 21, 0, 14 } }, { 2, { 72, 36, 0, 14 } }, { 3, { 72, 36, 0, 14 } },
        { 4, { 37, 61, 1, 15 } }, { 5, { 25, 36, 0, 14 } }, { 6, { 59, 61, 1, 15 } }, { 7, { 47, 21, 0, 14 } },
        { 255, { 47, 21, 0, 14 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The kind is the second byte of the record, after the byte at its start.
        tv_[TV_RECORD_2982 + 1] = c.kind;
        Reset();
        Run([](ScriptBuilder &b) { b.Op(ScriptOp::GetTvRecord2982Values).Var(kA).Var(kB).Var(kC).Var(kD); });
        EXPECT_EQ((std::vector<u16> { Var(kA), Var(kB), Var(kC), Var(kD) }), c.values);
    }
}

TEST_F(TvSceneCommandsTest, Record2944AndTheCreatureRecord)
{
    AddCreature(133);
    // The command is expected to return the byte at offset 7 of this record, so 42 has to come
    // back unchanged.
    tv_[TV_RECORD_2944 + 7] = 42;
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::GetTvRecord2944Value).Var(kA);
        b.Op(ScriptOp::SetTvRecord2902).U16(0).Value(0);
        b.Op(ScriptOp::CheckTvInterviewAvailable).Value(13).Var(kB);
        // The party has one creature, in slot 0. Slot 3 must leave the record as the earlier call
        // wrote it, with species 133 at offset 2.
        b.Op(ScriptOp::SetTvRecord2902).U16(0).Value(3);
        b.Op(ScriptOp::RecordTvTopic10).Value(1);
    });
    EXPECT_EQ(Var(kA), 42);
    EXPECT_EQ(Var(kB), 1);
    EXPECT_EQ(TvData_GetU16(tv_, TV_RECORD_2902 + 2), 133) << "slot 3 is past the party and changed nothing";
    EXPECT_TRUE(sNotes.empty()) << "slot 1 is past the party";
}

// Command 656 runs the party menu of mode 18 for real: B cancels, A on the
// creature and the remove command ends on its slot (it has no capsule),
// the summary command ends with the second result.
TEST_F(TvSceneCommandsTest, ACancelledPartyChoiceReads255)
{
    AddCreature(25);
    struct Case {
        const char *name;
        std::vector<SimButton> keys;
        u16 first;
        u16 second;
    };
    // Both variables start out as unset, so the zeros here are written answers. Slot 255 means
    // cancelled, and 0 is the only creature's slot; pressing down before the second A picks the
    // next command and gives the second result.
    const Case cases[] = {
        { "cancelled", { SIM_BUTTON_B }, 255, 0 },
        { "chosen", { SIM_BUTTON_A, SIM_BUTTON_A }, 0, 0 },
        { "chosen with the second result", { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A }, 0, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ScriptBuilder b;
        b.Script();
        b.Op(ScriptOp::ChoosePartyCreature).Value(2);
        b.Op(ScriptOp::GetChosenPartyCreature).Var(kA).Var(kB);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        ScriptManager_Start(&field_, 1, nullptr);
        size_t key = 0;
        for (int i = 0; i < 300 && FieldSystem_HasTask(&field_); ++i) {
            const Process *child = processes_.childProcess;
            // Keys count only while the menu is in its input or command state. A press sent while
            // it opens or changes state would be lost and leave the script waiting.
            const bool waits = child != nullptr && child->data != nullptr
                && (child->subState == PARTY_MENU_STATE_INPUT || child->subState == PARTY_MENU_STATE_COMMANDS);
            // Presses on every fourth frame at most, with the keys released in between, so that
            // two presses of A in a row arrive as separate presses.
            if (waits && key < c.keys.size() && i % 4 == 0) {
                test::InputScript {}.Press(c.keys[key++]).Apply(0);
            } else {
                test::ReleaseAllInput();
            }
            // Input is read before the process runs, and the task lists and the wipe are advanced
            // after it. The test does the main loop's work here, which the menu needs to open and
            // close.
            Input_Update();
            FieldFrame();
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
        }
        test::ReleaseAllInput();
        ASSERT_FALSE(FieldSystem_HasTask(&field_));
        EXPECT_EQ(Var(kA), c.first);
        EXPECT_EQ(Var(kB), c.second);
    }
}

TEST_F(TvSceneCommandsTest, HiddenMoveEffectModeThreeStartsNothing)
{
    Var(kB) = kUnset;
    Run([](ScriptBuilder &b) {
        // Mode 3 leaves its variable alone and does not stop the script, so the mode 1 command
        // after it still runs and writes 1.
        b.Op(ScriptOp::StartHiddenMoveEffect).Value(3).Var(kA);
        b.Op(ScriptOp::StartHiddenMoveEffect).Value(1).Var(kB);
    });
    EXPECT_EQ(Var(kA), kUnset);
    EXPECT_EQ(Var(kB), 1) << "mode 1 plays and sets done";
}

TEST_F(TvSceneCommandsTest, RoamersByNumberAndNoneAboveFive)
{
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::StartRoamer).U8(2);
        b.Op(ScriptOp::StartRoamer).U8(6);
    });
    const RoamerRecord *roamer = Roamer_Get(save_, 2);
    ASSERT_NE(roamer, nullptr);
    EXPECT_EQ(roamer->species, 491);
    EXPECT_EQ(roamer->level, 40);
    EXPECT_EQ(roamer->active, 1);
    // Number 6 must be refused. If it were cut down to the highest number instead, roamer 5 would
    // now be active.
    EXPECT_EQ(Roamer_Get(save_, 5)->active, 0);
    EXPECT_EQ(LogCount("roamer 6 is none"), 1u);
}

TEST_F(TvSceneCommandsTest, TradesLoadReadAndFree)
{
    std::vector<test::Bytes> trades;
    for (u32 t = 0; t < 4; t++) {
        // Each of the four trades differs in the two bytes the test reads. The offered species is
        // a little-endian 16-bit value, so trade 2 has 102 and 0x01, giving 0x100 + 102 = 358; the
        // wanted species at offset 76 is 202.
        test::Bytes member(88);
        member[0] = static_cast<u8>(100 + t);
        member[1] = 0x01;
        member[2] = 0x77; // the word's high half is not the species
        member[76] = static_cast<u8>(200 + t);
        trades.push_back(member);
    }
    test::WriteGameArchive(115, trades);
    AddCreature(25);
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::LoadInGameTrade).U8(2);
        b.Op(ScriptOp::GetTradeOfferedSpecies).Var(kA);
        b.Op(ScriptOp::GetTradeWantedSpecies).Var(kB);
        // A slot past the party starts no trade (the trade itself is the
        // field events' test).
        b.Op(ScriptOp::RunInGameTrade).Value(3);
        b.Op(ScriptOp::FreeInGameTrade);
        // Asked after the trade was freed, so the command has no data to read and must leave the
        // variable unset.
        b.Op(ScriptOp::GetTradeOfferedSpecies).Var(kC);
    });
    EXPECT_EQ(Var(kA), 0x100 + 102);
    EXPECT_EQ(Var(kB), 202);
    EXPECT_EQ(Var(kC), kUnset) << "freed";
    Reset();
    Run([](ScriptBuilder &b) {
        // Trades are numbered 0 to 3 here, so 4 loads nothing. The read, run and free that follow
        // must all cope with no loaded trade and let the script reach its end.
        b.Op(ScriptOp::LoadInGameTrade).U8(4);
        b.Op(ScriptOp::GetTradeOfferedSpecies).Var(kA);
        b.Op(ScriptOp::RunInGameTrade).Value(0);
        b.Op(ScriptOp::FreeInGameTrade);
    });
    EXPECT_EQ(Var(kA), kUnset);
    EXPECT_EQ(LogCount("in-game trade 4 is none"), 1u);
}

TEST_F(TvSceneCommandsTest, GimmickKindSixMatchesItsWord)
{
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::InitGimmickKind6);
        // The answer is 5 when the operand matches the stored word and 6 when it does not, so 2
        // gives 5 and 3 gives 6.
        b.Op(ScriptOp::CheckGimmickKind6).U16(2).Var(kA);
        b.Op(ScriptOp::CheckGimmickKind6).U16(3).Var(kB);
        b.Op(ScriptOp::InitGimmickKind7);
        b.Op(ScriptOp::CheckGimmickKind7).Var(kC);
        // Repeats the check that matched before. The save holds one gimmick state at a time, and
        // starting kind 7 replaced kind 6, so the same operand now gives 6.
        b.Op(ScriptOp::CheckGimmickKind6).U16(2).Var(kD);
    });
    EXPECT_EQ(Var(kA), 5);
    EXPECT_EQ(Var(kB), 6);
    EXPECT_EQ(Var(kC), 1) << "a map without a lift keeps only the entry flag";
    EXPECT_EQ(Var(kD), 6) << "the state is kind 7 now";
    EXPECT_EQ(MapGimmickState_GetKind(SaveData_GetMapGimmickState(save_)), 7u);
}

TEST_F(TvSceneCommandsTest, BroadcastStateAndSlotDone)
{
    // Programme 1 all week, of type 2 with no topics.
    test::Bytes programmes(TV_PROGRAMME_SIZE * TV_PROGRAMME_COUNT);
    // The schedule's programme numbers count from 1, so programme 1 is the first record, and its
    // first byte is the type.
    programmes[0] = 2;
    test::WriteGameArchive(TV_ARCHIVE, { test::Bytes(TV_SCHEDULE_ROWS * TV_SCHEDULE_DAYS, 1), programmes });
    Run([](ScriptBuilder &b) {
        // Sub-command 0 is asked before and after sub-command 2, so the change from 2 to 0 can
        // only come from that step in between.
        b.Op(ScriptOp::TvControl).U16(0).Var(kA);
        b.Op(ScriptOp::TvControl).U16(2);
        b.Op(ScriptOp::TvControl).U16(0).Var(kB);
        b.Op(ScriptOp::TvControl).U16(4).Var(kC).Var(kD);
        b.Op(ScriptOp::TvControl).U16(6).Var(0x4005);
    });
    EXPECT_EQ(Var(kA), 2) << "nothing shown yet";
    EXPECT_EQ(Var(kB), 0) << "the slot is done";
    EXPECT_EQ(Var(kC), 623);
    // Which interlude is chosen may vary, so only the range 0 to 4 is checked. It also excludes
    // the preset value, which shows that the variable was written.
    EXPECT_LT(Var(kD), 5) << "an interlude that is always available";
    EXPECT_EQ(Var(0x4005), 0) << "the programme offers no topic";
}

TEST_F(TvSceneCommandsTest, SceneControlEndStepsReportDone)
{
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::SceneControl).U8(0).Var(kA);
        b.Op(ScriptOp::SceneControl).U8(1).Var(kB);
        b.Op(ScriptOp::SceneControl).U8(6).Var(kC);
        b.Op(ScriptOp::SceneControl).U8(10).Var(kD);
    });
    // Steps 0 and 10 answer 0 and steps 1 and 6 answer 1. Since the variables were preset, the
    // zeros are real answers as well.
    EXPECT_EQ(Var(kA), 0);
    EXPECT_EQ(Var(kB), 1);
    EXPECT_EQ(Var(kC), 1);
    EXPECT_EQ(Var(kD), 0);
}

} // namespace

namespace {

TEST_F(TvSceneCommandsTest, TopicCommandsStoreTheirTopicsInTheTvBlock)
{
    // Starts from an empty block, so a record found below must have been stored by this script.
    std::memset(tv_, 0, TV_DATA_SIZE);
    AddCreature(133);
    Run([](ScriptBuilder &b) {
        b.Op(ScriptOp::RecordTvTopic25);
        b.Op(ScriptOp::RecordTvTopic26).Value(6);
        b.Op(ScriptOp::TvInterview).U16(1).Value(15).Value(0x321).Value(0);
    });
    // The records are found by two numbers. Topics 25 and 26 are kept under 2 as entries 1 and 2,
    // so storing the second does not overwrite the first, while the interview goes under 1.
    const TvTopicRecord *event = TvData_GetOwnRecord(tv_, 2, 1);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->topicId, 25);
    EXPECT_EQ(event->payload[0], 1);
    const TvTopicRecord *value = TvData_GetOwnRecord(tv_, 2, 2);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->topicId, 26);
    EXPECT_EQ(value->payload[0], 6);
    const TvTopicRecord *interview = TvData_GetOwnRecord(tv_, 1, 1);
    ASSERT_NE(interview, nullptr);
    EXPECT_EQ(interview->topicId, 15);
    // The value 0x321 is stored low byte first, giving 0x21 and then 0x03.
    EXPECT_EQ(interview->payload[0], 0x21);
    EXPECT_EQ(interview->payload[1], 0x03);
}

} // namespace
