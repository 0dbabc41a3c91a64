// The egg hatch flow from command 428 and the story cutscene's launch from
// command 763 on the home field: the map closes, the hatching scene plays
// (its nickname question answered by key), the keyboard names the
// creature or is skipped, and the map reopens; the launch task walks its
// six states in order around the cutscene, which plays its three scenes as
// the field's child and gives the top screen back.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/field_events/scenes/egg_hatch_flow.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/scenes/script_scene_apps.h"
#include "game/scenes/egg_hatch/egg_hatch_scene.h"
#include "game/scenes/demos/certificate.h"
#include "game/scenes/scene_apps.h"
#include "game/scenes/story_cutscene/story_cutscene.h"
#include "game/scenes/demos/title_demo.h"
#include "game/system/frame/top_screen.h"
#include "game/scenes/demos/tv_demo.h"
#include "game/system/memory/heap.h"
#include "game/system/input/input.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "support/creature_builder.h"
#include "support/egg_hatch_data.h"
#include "support/game_data_builder.h"
#include "support/naming_typing.h"
#include "support/pxi_channel.h"
#include "support/scene_demo_data.h"
#include "support/scene_field.h"
#include "support/story_cutscene_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using test::HomeScripts;
using test::ScriptBuilder;
using test::ScriptOp;

// The test scripts set this variable to 1 right after the command under test, so reading 1 shows
// that the command's wait ended and the script went on.
constexpr u16 kAfter = 0x4003;
// Ends a name's character codes. Chars() keeps it in its result, so names that are compared must
// carry it too.
constexpr u16 kEnd = 0xFFFF;
// Index of the game record that goes up by one when a hatched creature is given a name, and stays
// as it was when the question or the keyboard yields none.
constexpr u32 kRecordNicknamed = 49;
// The two codes typed on the keyboard, closed with the terminator so that the vector equals what
// Nickname() reads back.
const std::vector<u16> kNewName = { 0x131, 0x132, kEnd };

// Each test opens the field with OpenWith(), which puts one egg in the party, then runs script 100
// frame by frame. RunFlow() suits commands that close the map and open it again; the other tests
// drive their own loop because they expect something else of the map or the child process.
class EggHatchCommandsTest : public test::SceneField {
protected:
    // The kind data a hatching creature is made from.
    void WriteExtraData() override
    {
        // 500 equal records let a test pick a kind up to 499 without writing data of its own; the
        // test of the second sequence depends on that range.
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
        std::array<u32, 101> curve {};
        for (u32 n = 0; n <= 100; ++n) {
            // Experience grows with the square of the level: level 1 needs 10, level 10 needs 1000
            // and level 100 needs 100000.
            curve[n] = 10 * n * n;
        }
        test::WriteGameArchive(3, { test::GrowthCurve(curve) });
        test::WriteGameArchive(33, std::vector<test::Bytes>(500, test::LearnsetMember({})));
        test::WriteGameArchive(9, std::vector<test::Bytes>(470, test::MoveRecord({ .pp = 10 })));
    }

    // The nickname question's texts.
    std::map<u32, std::vector<u8>> ExtraBanks() override { return { { test::kEggHatchBank, test::EggHatchBank() } }; }

    void OpenWith(ScriptOp op, u32 kind = 25)
    {
        ScriptBuilder b;
        HomeScripts(b);
        // The marker comes after the command, so kAfter stays unset for as long as the command
        // holds the script.
        b.Op(op).Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::End);
        Open(b.Build(), { "x" });
        test::StartPxiChannel();
        Input_Init();
        CreatureRecord egg = test::MakeCreature({ .species = kind });
        const u32 one = 1;
        const u32 zero = 0;
        // Flag and friendship together make the egg ready: with friendship 0 the command hatches
        // it, while NoEggReadyStartsNothing raises the value to 5 and nothing starts.
        Creature_SetValue(&egg, CREATURE_VALUE_EGG_FLAG, &one);
        Creature_SetValue(&egg, CREATURE_VALUE_FRIENDSHIP, &zero);
        ASSERT_EQ(Party_AddCreature(SaveData_GetParty(save_), &egg), 1u);
        // The name a hatched creature takes when given none.
        CreatureRecord named = test::MakeCreature({ .species = kind });
        // The default nickname takes no value from the caller, hence the null. Reading it back
        // from a second creature of the same kind gives the expected name without spelling it out
        // here.
        Creature_SetValue(&named, CREATURE_VALUE_DEFAULT_NICKNAME, nullptr);
        u16 chars[11];
        Creature_GetValue(&named, CREATURE_VALUE_NICKNAME_CHARS, chars);
        kindName_ = Chars(chars);
    }

    // Copies a name up to and including its terminator. At most 11 entries are read, the size of
    // the buffers the callers pass, so a name with no terminator gives all 11.
    static std::vector<u16> Chars(const u16 *chars)
    {
        std::vector<u16> out;
        for (u32 i = 0; i < 11; ++i) {
            out.push_back(chars[i]);
            if (chars[i] == kEnd) {
                break;
            }
        }
        return out;
    }

    // Runs script 100 to its end; inspect sees each frame.
    template <typename Inspect>
    void RunFlow(Inspect inspect, int frames = 600)
    {
        // Each run starts with its own counters and map flag, but questionSeen_ is left alone: a
        // test that checks it clears it first.
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        mapClosed_ = false;
        answered_ = 0;
        questionFrames_ = 0;
        // The frame limit turns a flow that hangs into a failed check below rather than an endless
        // loop.
        for (int i = 0; i < frames && FieldSystem_HasTask(fieldSystem_); ++i) {
            // Touches and keys are set before the frame that reads them, so they answer the state
            // the previous frame left behind.
            typer_.BeforeFrame();
            Frame(QuestionKeys());
            // Latched, because the map runs again by the end; one frame without the map process is
            // enough to prove that it closed.
            mapClosed_ = mapClosed_ || !FieldSystem_IsMapProcessRunning(fieldSystem_);
            inspect();
        }
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << "the run ended";
        EXPECT_EQ(Var(kAfter), 1);
        EXPECT_TRUE(mapClosed_) << "the map closed";
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "and opened again";
    }
    void RunFlow()
    {
        RunFlow([] {});
    }

    // Once the hatch scene's question is open, the answer's keys one every
    // other frame.
    std::vector<SimButton> QuestionKeys()
    {
        const Process *child = fieldSystem_->processBlock->childProcess;
        // The main function tells which application is running. This check has to come before the
        // cast below, since data belongs to whichever child is there, such as the naming screen
        // later in the same flow.
        if (child == nullptr || child->steps.main != EggHatchAppTemplate.main || child->data == nullptr) {
            return {};
        }
        const auto *app = static_cast<const EggHatchApp *>(child->data);
        // The counter stands last in the condition, so it moves only while the question is open
        // and keys remain. Its first frame gives 1 and no key, its second gives 2 and the first
        // key, its fourth the second key; the gap lets the button come up between presses.
        if (app->menu == nullptr || answered_ >= answerKeys_.size() || ++questionFrames_ % 2 != 0) {
            return {};
        }
        questionSeen_ = true;
        return { answerKeys_[answered_++] };
    }

    // Slot 0 holds the egg that OpenWith() added, and the creature stays there after hatching, so
    // this serves both before and after the flow.
    CreatureRecord *Hatched() { return Party_GetCreature(SaveData_GetParty(save_), 0); }
    u32 Value(u32 field) { return Creature_GetValue(Hatched(), field, nullptr); }
    std::vector<u16> Nickname()
    {
        u16 chars[11];
        Creature_GetValue(Hatched(), CREATURE_VALUE_NICKNAME_CHARS, chars);
        return Chars(chars);
    }
    u32 NicknameRecord() { return GameRecords_Get(SaveData_GetGameRecords(save_), kRecordNicknamed); }

    test::NamingTyper typer_;
    // Answers no unless a test replaces it, so a test that doesn't care about names gets through
    // the question without the keyboard.
    std::vector<SimButton> answerKeys_ { SIM_BUTTON_B };
    size_t answered_ = 0;
    int questionFrames_ = 0;
    bool questionSeen_ = false;
    std::vector<u16> kindName_;
    bool mapClosed_ = false;
};

// One answer to the nickname question and what must follow. A null typed means that the keyboard
// must not open; a pointer to an empty list means that it opens and is left with nothing entered.
struct HatchCase {
    const char *name;
    SimButton answer; // A yes, B no
    const std::vector<u16> *typed; // null: the keyboard is not expected
    bool named;
};

TEST_F(EggHatchCommandsTest, HatchedNamedOrNot)
{
    const std::vector<u16> nothing;
    const HatchCase cases[] = {
        { "no skips the keyboard", SIM_BUTTON_B, nullptr, false },
        { "yes and a name typed", SIM_BUTTON_A, &kNewName, true },
        { "yes and the keyboard left with nothing", SIM_BUTTON_A, &nothing, false },
    };
    for (const HatchCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a field of its own, so the one before is closed first. The first case
        // has none to close, and the last is left to the fixture's own TearDown.
        if (opened_) {
            SceneField::TearDown();
            opened_ = false;
        }
        OpenWith(ScriptOp::HatchEgg);
        answerKeys_ = { c.answer };
        questionSeen_ = false;
        if (c.typed != nullptr) {
            typer_.Add(test::NamingTouches(*c.typed));
        }
        const u32 before = NicknameRecord();
        bool keyboardRan = false;
        RunFlow([&] {
            const Process *child = fieldSystem_->processBlock->childProcess;
            // Latched while the flow runs, since the naming screen is gone by the time the result
            // is checked.
            keyboardRan = keyboardRan || (child != nullptr && child->steps.main == NamingScreenApp.main);
        });
        EXPECT_TRUE(questionSeen_) << "the question was asked and answered";
        EXPECT_EQ(keyboardRan, c.typed != nullptr);
        EXPECT_TRUE(typer_.Done());
        // Two separate values must be cleared: OpenWith() writes just the flag, yet an egg that
        // has not hatched also reads 1 for this one.
        EXPECT_EQ(Value(CREATURE_VALUE_IS_EGG), 0u);
        EXPECT_EQ(Value(CREATURE_VALUE_EGG_FLAG), 0u);
        EXPECT_EQ(Value(CREATURE_VALUE_MET_LEVEL), 0u);
        EXPECT_EQ(Value(CREATURE_VALUE_OWNER_ID), TrainerInfo_GetId(SaveData_GetTrainerInfo(save_)));
        EXPECT_EQ(EggHatchScene_LastSequence(), 1u);
        // Name, flag and record must agree. A typed name gives kNewName, 1 and before + 1; both
        // ways of giving no name leave the kind's own name, 0 and the record unchanged.
        EXPECT_EQ(Nickname(), c.named ? kNewName : kindName_);
        EXPECT_EQ(Value(CREATURE_VALUE_NICKNAMED), c.named ? 1u : 0u);
        EXPECT_EQ(NicknameRecord(), before + (c.named ? 1 : 0));
    }
}

TEST_F(EggHatchCommandsTest, KindFourNinetyPlaysTheSecondSequence)
{
    OpenWith(ScriptOp::HatchEgg, EGG_HATCH_SECOND_SEQUENCE_KIND);
    RunFlow();
    EXPECT_EQ(EggHatchScene_LastSequence(), 2u);
    EXPECT_EQ(Value(CREATURE_VALUE_SPECIES), EGG_HATCH_SECOND_SEQUENCE_KIND);
    EXPECT_EQ(Value(CREATURE_VALUE_IS_EGG), 0u);
}

// The certificate (both variants), the television clip and the title demo
// from their commands: each runs as the field's child until it ends, the
// script waiting; only the certificate waits for a key.
TEST_F(EggHatchCommandsTest, TheCertificateTheTvClipAndTheTitleDemoRunFromTheirCommands)
{
    // The main function identifies the running child, and key says whether the page has to be seen
    // waiting for a press.
    struct Case {
        const char *name;
        ScriptOp op;
        s32 (*main)(Process *, u32 *);
        bool key;
    };
    // Both certificate commands run the same main function, so these two cases differ only in the
    // command that starts them.
    const Case cases[] = {
        { "certificate 0", ScriptOp::ShowCertificate, Certificate_Main, true },
        { "certificate 1", ScriptOp::ShowCertificate1, Certificate_Main, true },
        { "television", ScriptOp::PlayTvDemo, TvDemo_ProcessTemplate.main, false },
        { "title demo", ScriptOp::RunTitleDemoScene, TitleDemo_ProcessTemplate.main, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (opened_) {
            SceneField::TearDown();
            opened_ = false;
        }
        OpenWith(c.op);
        // The data must be in place before the script starts, as the application is launched from
        // it.
        test::WriteCertificateData(false);
        test::WriteTvClipData();
        test::WriteTitleDemoData();
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        int ran = 0;
        bool waited = false;
        for (int i = 0; i < 900 && FieldSystem_HasTask(fieldSystem_); ++i) {
            const Process *child = fieldSystem_->processBlock->childProcess;
            const bool running = child != nullptr && child->steps.main == c.main;
            ran += running ? 1 : 0;
            // A press once the page has stopped on the lower screen.
            const bool press = running && child->subState == 4 && i % 2 == 0;
            // Sub-state 4 is the page at rest. The press is sent on even frames only, so the
            // button is released in between.
            waited = waited || (running && child->subState == 4);
            Frame(press ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        EXPECT_FALSE(FieldSystem_HasTask(fieldSystem_)) << "the script ended";
        EXPECT_EQ(Var(kAfter), 1);
        // The least number of frames differs by application: more than 60 for the certificate, 120
        // for the title demo and 240 for the television clip. An application that quits early
        // fails here even though its script goes on.
        EXPECT_GT(ran, c.key ? 60 : c.main == TitleDemo_ProcessTemplate.main ? 120 : 240)
            << "the application ran its course";
        if (c.key) {
            EXPECT_TRUE(waited) << "the page waited for the press";
        }
        EXPECT_FALSE(Heap_Exists(CERTIFICATE_HEAP));
        EXPECT_FALSE(Heap_Exists(TV_DEMO_HEAP));
        EXPECT_FALSE(Heap_Exists(TITLE_DEMO_HEAP));
    }
}

TEST_F(EggHatchCommandsTest, NoEggReadyStartsNothing)
{
    OpenWith(ScriptOp::HatchEgg);
    const u32 cycles = 5;
    // The egg is already in the party, so its friendship is changed there; 5 instead of 0 means it
    // is not yet due.
    Creature_SetValue(Hatched(), CREATURE_VALUE_FRIENDSHIP, &cycles);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    for (int i = 0; i < 60 && FieldSystem_HasTask(fieldSystem_); ++i) {
        Frame();
        // The map has to stay open in each frame, the opposite of what RunFlow() demands, so this
        // test runs its own loop.
        EXPECT_TRUE(FieldSystem_IsMapProcessRunning(fieldSystem_));
    }
    EXPECT_EQ(Var(kAfter), 1);
    EXPECT_EQ(Value(CREATURE_VALUE_IS_EGG), 1u);
}

TEST_F(EggHatchCommandsTest, CutsceneLaunchWalksItsStatesInOrder)
{
    test::WriteStoryCutsceneArchives();
    OpenWith(ScriptOp::RunStoryScene);
    // A known starting value, so that the 0 read at the end shows the setting was put back after
    // the cutscene changed it to 1.
    System_SetTopScreen(0);
    std::vector<u32> states;
    bool sawCutscene = false;
    bool cutsceneWasChild = false;
    u8 topScreenInCutscene = 0;
    StoryCutsceneArgs seen {};
    RunFlow(
        [&] {
            FieldTask *task = fieldSystem_->task;
            // The launch task can lie beneath a task it is waiting for, so the whole chain of
            // parents is searched and not just the top one.
            for (; task != nullptr; task = task->parent) {
                if (task->function == CutsceneLaunchTask_Run) {
                    auto *launch = static_cast<CutsceneLaunchTask *>(task->env);
                    // A state is noted when it differs from the last one noted: frames showing 0,
                    // 0, 1, 2, 2 give 0, 1, 2. A return to an earlier state would appear as an
                    // extra entry and fail the comparison.
                    if (states.empty() || states.back() != launch->state) {
                        states.push_back(launch->state);
                    }
                    if (launch->state == 2 && !sawCutscene) {
                        sawCutscene = true;
                        // Copied by value, because the checks on the arguments run after the
                        // launch task has ended.
                        seen = *launch->args;
                    }
                    const Process *child = fieldSystem_->processBlock->childProcess;
                    if (launch->state == 2 && child != nullptr
                        && child->steps.init == StoryCutsceneApp.init) {
                        cutsceneWasChild = true;
                        // Keeps the highest value seen, so a later scene or frame that sets 0
                        // again does not hide that the screens were swapped.
                        topScreenInCutscene = std::max(topScreenInCutscene, System_GetTopScreen());
                    }
                }
            }
        },
        4000);
    EXPECT_EQ(states, (std::vector<u32> { 0, 1, 2, 3, 4, 5 }));
    // Without a copy the fields of seen would still be zero and the checks below would mean
    // nothing, so the test stops here.
    ASSERT_TRUE(sawCutscene);
    TrainerInfo *info = SaveData_GetTrainerInfo(save_);
    EXPECT_EQ(seen.gender, TrainerInfo_GetGender(info));
    EXPECT_EQ(seen.trainerInfo, info);
    EXPECT_EQ(seen.options, SaveData_GetOptions(save_));
    // The cutscene ran as the field's child (the map closed: RunFlow), through
    // all three scenes (the second and third drive the lower screen).
    EXPECT_TRUE(cutsceneWasChild);
    EXPECT_EQ(topScreenInCutscene, 1);
    const StoryCutsceneSoundLog *log = StoryCutscene_GetSoundLog();
    ASSERT_GT(log->count, 0u);
    bool lastMessage = false;
    for (u32 i = 0; i < log->count; ++i) {
        // Searches the whole log, since other sounds may follow or precede this message.
        lastMessage = lastMessage || (log->sounds[i].kind == CUTSCENE_SOUND_MESSAGE && log->sounds[i].id == 26);
    }
    EXPECT_TRUE(lastMessage) << "the third scene's last message";
    EXPECT_EQ(System_GetTopScreen(), 0);
    EXPECT_FALSE(Heap_Exists(STORY_CUTSCENE_HEAP));
}

} // namespace
