// Fishing on the encounter ground by injected keys: the cast, the random
// wait, the bite's window per rod, the four outcomes with their messages,
// records and TV notes, the hooked creature reaching the wild battle, and
// rods above 2 fishing as rod 0.
#include "game/field_events/encounters/fishing.h"

#include "game/data/records/game_records.h"
#include "game/field/objects/object_pose_stand_ins.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/process/field_map.h"
#include "game/field/tv/tv_topics_stand_in.h"
#include "game/field_effects/kinds/emote_effects.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "support/encounter_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These numbers have to match the ones Fishing_GetSequenceState returns. Their order matters too:
// one test accepts any state from kMessageState upward as having printed its message.
constexpr u32 kCastState = 2;
constexpr u32 kWaitState = 4;
constexpr u32 kBiteState = 5;
constexpr u32 kTooLateState = 11;
constexpr u32 kMessageState = 14;
constexpr u32 kNoBiteState = 13;
constexpr u32 kHookedMessageState = 8;

// The observer lambda captures nothing, so it can reach the notes only through a variable at file
// scope. Each note is copied, and tests that run several cases clear the list between them.
std::vector<TvTopicNote> sNotes;

// Drives the real fishing task one frame at a time with injected buttons, and offers the
// sequence's state, the game records and the TV notes for checking.
class FishingTest : public test::EncounterField {
protected:
    void SetUp() override
    {
        test::EncounterField::SetUp();
        // Start allocates the fishing environment from this heap, so it has to exist before a
        // cast.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
        sNotes.clear();
        TvTopic_SetObserver([](const TvTopicNote *note) { sNotes.push_back(*note); });
        FieldEffect_ResetAll();
    }

    void TearDown() override
    {
        // The observer is global, so it is taken off before the base fixture is torn down.
        TvTopic_SetObserver(nullptr);
        test::EncounterField::TearDown();
    }

    // Every rod bites (or none does) with distinct creatures per rod.
    void SetRodRate(u32 rate)
    {
        test::EncounterTableParts parts = Distinct(0);
        for (u32 rod = 0; rod < 3; rod++) {
            parts.rodRate[rod] = static_cast<u8>(rate);
            for (u32 i = 0; i < 5; i++) {
                // The species tells which rod's table was used: 60, 61 or 62 for rods 0, 1 and 2.
                parts.rods[rod][i] = { 10, 10, 60 + rod };
            }
        }
        SetTable(parts);
    }

    u32 Record(u32 id) { return GameRecords_Get(SaveData_GetGameRecords(save_), id); }

    // The environment passes to the task, which frees it when fishing ends; callers must not free
    // it themselves.
    void Start(u32 rod)
    {
        void *env = Fishing_NewEnv(&field_, HEAP_ID_FIELD_MAP, rod);
        ASSERT_NE(env, nullptr);
        ASSERT_NE(FieldTask_Start(&field_, Fishing_Task, env), nullptr);
    }

    SysTask *Sequence() { return Fishing_GetTaskSequence(field_.task); }
    // Needs a sequence to exist, which is why RunTo tests Sequence() first.
    u32 State() { return Fishing_GetSequenceState(Sequence()); }

    // One frame. The buttons are sampled before the tasks run, so a press counts in the same
    // frame, and the field task runs ahead of the main list that holds the sequence.
    void Step(bool a = false)
    {
        test::HoldButtons(a ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        Input_Update();
        FieldSystem_RunTasks(&field_);
        SysTask_RunList(SysTask_GetMainList());
    }

    // Frames (with no key) until the sequence is in the state; -1 past the limit.
    int RunTo(u32 state, int limit = 400)
    {
        // The state is tested before stepping, so the result is 0 when the sequence is already
        // there, and the frame that reached the state is the last one run.
        for (int i = 0; i < limit; i++) {
            if (Sequence() != nullptr && State() == state) {
                return i;
            }
            Step();
        }
        return -1;
    }

    // A released, then A pressed, until the fishing task has ended.
    int Acknowledge(int limit = 60)
    {
        int frames = 0;
        // The loop also ends when another task takes the fishing task's place, as the battle does
        // after a catch. A result equal to the limit means that fishing never finished.
        while (FieldSystem_HasTask(&field_) && field_.task->function == Fishing_Task && frames < limit) {
            Step(frames % 2 == 1);
            frames++;
        }
        return frames;
    }

    bool PlayerPaused() { return MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED); }
};

TEST_F(FishingTest, TheRodsGiveTheirItemsAndTheirWindows)
{
    struct Case {
        u32 rod;
        u16 item;
        int lastInTime; // frames after the bite's frame
    };
    // Rod 5 fishes as rod 0.
    const Case cases[] = { { 0, 445, 44 }, { 1, 446, 29 }, { 2, 447, 14 }, { 5, 445, 44 } };
    // Rod 5 tells a fallback to rod 0 from a wrap-around: 5 % 3 would be rod 2 with item 447, but
    // item 445 is expected.
    SetRodRate(100);
    for (const Case &c : cases) {
        for (int late = 0; late < 2; late++) {
            SCOPED_TRACE(testing::Message() << "rod " << c.rod << (late ? " late" : " in time"));
            // A fixed seed makes the random wait the same in each run of the test.
            Random_SetSeed(11);
            sNotes.clear();
            sSeen.clear();
            // The records carry over from one case to the next, so the checks compare growth, not
            // totals.
            const u32 misses = Record(FISHING_RECORD_MISSES);
            const u32 catches = Record(FISHING_RECORD_CATCHES);
            Start(c.rod);
            ASSERT_GE(RunTo(kBiteState), 0);
            ASSERT_EQ(State(), kBiteState);
            EXPECT_EQ(MapObject_GetPoseValue(player_), 2u) << "the bite pose";
            // For rod 0 in time this makes 43 steps without a key, and the press below falls on
            // frame 44, the last that counts. The late run makes 44 such steps and finds the
            // window closed.
            for (int i = 1; i < c.lastInTime + late; i++) {
                Step();
            }
            if (late == 1) {
                ASSERT_EQ(State(), kTooLateState) << "the window has closed";
                Step();
                ASSERT_EQ(State(), kMessageState);
                EXPECT_EQ(Fishing_GetSequenceMessage(Sequence()), FISHING_MESSAGE_TOO_LATE);
                EXPECT_EQ(Record(FISHING_RECORD_MISSES), misses + 1);
                ASSERT_EQ(sNotes.size(), 1u);
                EXPECT_EQ(sNotes[0].topic, TV_TOPIC_FISHING);
                // A late press is noted as no catch: 0, the rod's item and no species. A catch is
                // noted as 1, the item and the hooked species.
                EXPECT_EQ(sNotes[0].values[0], 0u);
                EXPECT_EQ(sNotes[0].values[1], c.item);
                EXPECT_EQ(sNotes[0].values[2], 0u);
                EXPECT_LT(Acknowledge(), 60);
                EXPECT_FALSE(FieldSystem_HasTask(&field_));
                EXPECT_TRUE(sSeen.empty());
                continue;
            }
            ASSERT_EQ(State(), kBiteState);
            Step(true);
            ASSERT_LT(RunTo(kHookedMessageState, 30), 30);
            EXPECT_EQ(Fishing_GetSequenceMessage(Sequence()), FISHING_MESSAGE_HOOKED);
            EXPECT_EQ(MapObject_GetPoseValue(player_), 3u) << "the pull";
            EXPECT_LT(Acknowledge(), 60);
            EXPECT_EQ(Record(FISHING_RECORD_CATCHES), catches + 1);
            ASSERT_EQ(sNotes.size(), 1u);
            EXPECT_EQ(sNotes[0].values[0], 1u);
            EXPECT_EQ(sNotes[0].values[1], c.item);
            // Rod 5 fishes from rod 0's table and so hooks species 60.
            const u32 species = 60 + (c.rod < 3 ? c.rod : 0);
            EXPECT_EQ(sNotes[0].values[2], species);
            ASSERT_TRUE(RunBattle());
            // The battle is checked for its opponent as well, since the species noted for TV and
            // the creature handed to the battle could differ.
            ASSERT_EQ(sSeen.size(), 1u);
            ASSERT_EQ(sSeen[0].party1.size(), 1u);
            EXPECT_EQ(sSeen[0].party1[0].species, species) << "the hooked creature battles";
        }
    }
}

TEST_F(FishingTest, EarlyPressesAndNoBiteEndWithTheirMessages)
{
    struct Case {
        const char *name;
        u32 rate;
        u32 pressIn; // the state A is pressed in (0: never)
        u32 message;
    };
    const Case cases[] = {
        { "early, with a bite", 100, kWaitState, FISHING_MESSAGE_TOO_EARLY },
        { "early, no bite", 0, kNoBiteState, FISHING_MESSAGE_TOO_EARLY },
        { "nothing bites", 0, 0, FISHING_MESSAGE_NO_BITE },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetRodRate(c.rate);
        Random_SetSeed(5);
        sNotes.clear();
        // Both heaps are measured before the environment is made, so equal sizes at the end cover
        // everything allocated from them by the whole attempt.
        const u32 heap4 = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
        const u32 heap11 = Heap_GetFreeSize(HEAP_ID_FIELD);
        Start(1);
        Step();
        EXPECT_EQ(MapObject_GetPoseValue(player_), 1u) << "the cast";
        ASSERT_EQ(State(), kCastState);
        if (c.pressIn != 0) {
            ASSERT_GE(RunTo(c.pressIn), 0);
            Step(true);
        } else {
            // 34 frames of the cast, then 120 of waiting.
            const int frames = RunTo(kMessageState);
            // The sum is 34 + 120 = 154 frames, with one frame allowed either way.
            EXPECT_GE(frames, 34 + 119);
            EXPECT_LE(frames, 34 + 121);
        }
        // The press that failed may also close a message already printed.
        ASSERT_GE(State(), kMessageState);
        EXPECT_EQ(Fishing_GetSequenceMessage(Sequence()), c.message);
        EXPECT_EQ(MapObject_GetPoseValue(player_), 0u);
        EXPECT_LT(Acknowledge(), 60);
        EXPECT_FALSE(FieldSystem_HasTask(&field_)) << "no battle";
        EXPECT_TRUE(sNotes.empty()) << "only a late press is a TV topic";
        EXPECT_FALSE(PlayerPaused());
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), heap4) << "the sequence, strings and setup are freed";
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), heap11);
    }
}

// Index 3 is the first past the table and 0xFFFFFFFF the largest possible; both have to be caught
// by a range check before any lookup.
TEST_F(FishingTest, RodsAboveTwoAreRodZero)
{
    EXPECT_EQ(Fishing_GetRodItem(0), 445);
    EXPECT_EQ(Fishing_GetRodItem(2), 447);
    EXPECT_EQ(Fishing_GetRodItem(3), 445);
    EXPECT_EQ(Fishing_GetRodItem(0xFFFFFFFF), 445);
}

TEST_F(FishingTest, AFieldWithoutAPlayerEndsTheSequenceUnhooked)
{
    SetRodRate(100);
    // The sequence is started without a fishing task around it, so the test has to run the main
    // list and free the sequence itself.
    SysTask *task = Fishing_StartSequence(&field_, 7, 1);
    ASSERT_NE(task, nullptr);
    void *avatar = field_.playerAvatar;
    field_.playerAvatar = nullptr;
    SysTask_RunList(SysTask_GetMainList());
    // The player goes back before any check, because the fixture still needs it during teardown.
    // The one pass made without it has to be enough to finish the sequence.
    field_.playerAvatar = avatar;
    EXPECT_TRUE(Fishing_IsSequenceDone(task));
    EXPECT_FALSE(Fishing_GetSequenceResult(task));
    Fishing_FreeSequence(task);
}

} // namespace
