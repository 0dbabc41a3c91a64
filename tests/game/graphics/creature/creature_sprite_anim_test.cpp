/*
 * Runs animation scripts, given as lists of 32-bit words, on a real sprite and checks frame by
 * frame what they leave behind. The table test stores its script as an archive member, starts it
 * in slot 0, then repeats one game frame and records position, motion variable and finished state
 * for the case's own check. The number of failed internal checks is compared too, so a faulty
 * script must raise exactly the expected count. In a frame the task list has to run before the
 * draw, since the draw shows what the script has just set. A second fixture drives the player
 * directly to cover delays, refused starts and stopping.
 */
#include "game/graphics/creature/creature_sprite_anim.h"

#include "game/graphics/creature/creature_sprite.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/creature_picture_fixture.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
// The unmoved position of the sprite; expected coordinates are written as offsets from it.
constexpr s32 kBaseX = 100;
constexpr s32 kBaseY = 90;
constexpr CreaturePictureSpec kBody { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };

// Operand codes written as the scripts use them.
enum : s32 {
    // A number means different things by its place in a script. 20 opens a command in the tables
    // below and is also the operand code VAL, so { 20, 8, VAL, 10, SET } is stored as 20, 8, 20,
    // 10, 22.
    IMM = 18, REG = 19, VAL = 20, VREG = 21, SET = 22, ADD = 23,
    LESS = 15, GREATER = 16, EQUAL = 17,
    COMBINE_SET = 24, COMBINE_START = 25, COMBINE_ADD = 26,
    SINE = 30, COSINE = 31,
    MOTION_X = 35, MOTION_Y = 36, SCALE_Y = 38,
};

// What one frame left behind, sampled after both the script and the draw have run.
struct Observation {
    s32 x, y;
    s32 motionX;  // variable 10
    bool finished;
};

struct ScriptCase {
    const char *name;
    std::vector<s32> script;
    // The number of frames to run, which is also the number of observations the check receives; a
    // check must not index past it.
    u32 frames;
    u8 mirror;
    // Checked after the frames ran (one entry per frame).
    std::function<void(const std::vector<Observation> &, const CreatureSpriteAnimSlot &)> check;
    // The exact number of internal checks that must fail. It comes last, so cases that expect none
    // can leave it out.
    int failedChecks = 0;
};

// Gives each table case its own heaps, task lists and archive. The case's script becomes member 9,
// the id the test body puts in its spec.
class CreatureSpriteAnimScript : public testing::TestWithParam<ScriptCase> {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        const ScriptCase &c = GetParam();
        test::WriteCreaturePictureArchives({ { 0, test::AnimationScript({ 1, 1, 0 }) },
            { 7, test::AnimationScript(std::initializer_list<s32>()) }, { 9, Script(c.script) } });
        manager = CreatureSprite_NewManager(kHeap);
        sprite = CreatureSprite_Add(manager, &kBody, kBaseX, kBaseY, 0, 1, nullptr, nullptr);
        // The player has two slots, and the last argument turns its mirror switch on; without it
        // the mirror field of a spec is ignored.
        player = CreatureSpriteAnim_NewPlayer(kHeap, 2, 1);
    }
    void TearDown() override
    {
        // Called whether or not the script has finished, since a case may end in the middle of
        // one. It comes before the counts that require the script's memory and its task to be
        // gone.
        CreatureSpriteAnim_Stop(player, 0);
        CreatureSpriteAnim_FreePlayer(player);
        CreatureSprite_FreeManager(manager);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u) << "the script is freed";
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u) << "the task is gone";
    }
    static std::vector<u8> Script(const std::vector<s32> &words)
    {
        std::vector<u8> out(words.size() * 4);
        for (size_t i = 0; i < words.size(); ++i) {
            for (int b = 0; b < 4; ++b) {
                // Words are stored lowest byte first. The cast to unsigned comes before the shift,
                // so negative words keep their bits: -3 becomes FD FF FF FF.
                out[4 * i + b] = static_cast<u8>(static_cast<u32>(words[i]) >> (8 * b));
            }
        }
        return out;
    }
    // One game frame: the main task list, then the application's draw.
    void RunFrame()
    {
        SysTask_RunList(SysTask_GetMainList());
        CreatureSprite_DrawAll(manager);
    }

    test::TempDir dir;
    test::AssertCounter asserts;
    CreatureSpriteManager *manager = nullptr;
    CreatureSprite *sprite = nullptr;
    CreatureSpriteAnimPlayer *player = nullptr;
};

TEST_P(CreatureSpriteAnimScript, RunsAsTheTableSays)
{
    const ScriptCase &c = GetParam();
    // The fields are animation id, start delay in frames and mirror flag.
    CreatureSpriteAnimSpec spec { 9, 0, c.mirror };
    CreatureSpriteAnim_Start(player, sprite, &spec, 0);
    std::vector<Observation> seen;
    for (u32 frame = 0; frame < c.frames; ++frame) {
        RunFrame();
        // Script variable 10 is element 2 of the slot's array, because the codes for variables
        // start at 8.
        seen.push_back({ CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X),
            CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y), player->slots[0].variables[2],
            CreatureSpriteAnim_IsFinished(player, 0) });
    }
    c.check(seen, player->slots[0]);
    EXPECT_EQ(asserts.count(), c.failedChecks);
}

std::vector<s32> Xs(const std::vector<Observation> &seen)
{
    std::vector<s32> out;
    for (const Observation &o : seen) {
        out.push_back(o.x);
    }
    return out;
}

// Reads the motion variable and not the sprite's x, because x returns to its base when a script
// ends while the variable keeps its last value.
std::vector<s32> MotionXs(const std::vector<Observation> &seen)
{
    std::vector<s32> out;
    for (const Observation &o : seen) {
        out.push_back(o.motionX);
    }
    return out;
}

// One character per frame, so "011" means that the script was finished from the second frame on.
std::string Finished(const std::vector<Observation> &seen)
{
    std::string out;
    for (const Observation &o : seen) {
        out += o.finished ? '1' : '0';
    }
    return out;
}

using Seen = const std::vector<Observation> &;
using Slot = const CreatureSpriteAnimSlot &;
using V = std::vector<s32>;

// A script whose second frame stops at its first failed check: r0 stays
// 1 and the sprite keeps the offset of the first frame.
ScriptCase Faulty(const char *name, std::vector<s32> body, bool tail = true)
{
    // The first frame sets r0 to 1, sets and applies an x offset of 3, then yields on the final 1.
    // The body under test is therefore the first thing read in the second frame.
    std::vector<s32> script = { 4, 0, 1, 20, 8, VAL, 3, SET, 21, 1 };
    script.insert(script.end(), body.begin(), body.end());
    // ReadingPastTheEnd has to do without the tail: its lone 4 would otherwise take the tail's
    // first two words as its operands.
    if (tail) {
        // If the script ran on after the fault, this would set r0 to 99, and the check for 1 would
        // fail.
        script.insert(script.end(), { 4, 0, 99, 0 });
    }
    return { name, script, 2,
        0, [](Seen seen, Slot slot) {
            EXPECT_EQ(Finished(seen), "01");
            EXPECT_EQ(slot.registers[0], 1);
            EXPECT_EQ(seen[1].x, kBaseX + 3) << "the sprite keeps its attributes";
        },
        1 };
}


INSTANTIATE_TEST_SUITE_P(Table, CreatureSpriteAnimScript,
    testing::Values(
        ScriptCase { "LoopLeavesR0AtEightInTheFirstFrame", { 4, 0, 5, 11, 3, 6, 0, IMM, 0, 1, 12, 0 }, 1, 0,
            [](Seen seen, Slot slot) {
                // 5 plus three passes of adding 1. The loop does not yield, so one frame is
                // enough.
                EXPECT_EQ(slot.registers[0], 8);
                EXPECT_TRUE(seen[0].finished);
            } },
        ScriptCase { "OffsetShownForOneFrameThenReset", { 20, 8, VAL, 10, SET, 21, 1, 0 }, 3, 0,
            [](Seen seen, Slot) {
                // The first frame applies the offset and yields. The second reaches the end of the
                // script, which takes the offset off again.
                EXPECT_EQ(Xs(seen), (V { kBaseX + 10, kBaseX, kBaseX }));
                EXPECT_EQ(Finished(seen), "011");
            } },
        ScriptCase { "MirroredOffsetsGoLeft", { 20, 8, VAL, 10, SET, 21, 1, 0 }, 2, 1,
            [](Seen seen, Slot) { EXPECT_EQ(Xs(seen), (V { kBaseX - 10, kBaseX })); } },
        ScriptCase { "WaitFiveFrames", { 31, 5, 20, 8, VAL, 7, SET, 21, 1, 0 }, 8, 0,
            [](Seen seen, Slot) {
                // Six frames stay at the base, the one that reads the wait and the five waited;
                // the seventh shows the offset.
                EXPECT_EQ(Xs(seen), (V { kBaseX, kBaseX, kBaseX, kBaseX, kBaseX, kBaseX, kBaseX + 7, kBaseX }));
            } },
        ScriptCase { "RampOfKindThree", { 29, COMBINE_SET, 0, MOTION_X, 64, 4, 24, 0 }, 5, 0,
            [](Seen seen, Slot) {
                // 64 over 4 steps is 16 a frame. In the fifth frame the script ends: x is back at
                // its base, but the variable still holds 64.
                EXPECT_EQ(MotionXs(seen), (V { 16, 32, 48, 64, 64 }));
                // Positions apply while waiting, the last one too: a motion
                // that ends is counted as active in that frame.
                EXPECT_EQ(Xs(seen), (V { kBaseX + 16, kBaseX + 32, kBaseX + 48, kBaseX + 64, kBaseX }));
                EXPECT_EQ(Finished(seen), "00001");
            } },
        ScriptCase { "KindFourStopsAtItsLimit", { 30, COMBINE_SET, 0, MOTION_X, 10, -2, 20, 24, 0 }, 4, 0,
            [](Seen seen, Slot) {
                // The step starts at 10 and changes by -2 each frame: 10, then 10 + 8 = 18, then
                // 18 + 6 = 24, cut to the limit 20. The next case starts from 5 and gives 15, then
                // 23 cut to 20.
                EXPECT_EQ(MotionXs(seen), (V { 10, 18, 20, 20 }));
                EXPECT_EQ(Finished(seen), "0001");
            } },
        ScriptCase { "KindFourFromTheStartValue",
            { 20, 10, VAL, 5, SET, 30, COMBINE_START, 0, MOTION_X, 10, -2, 20, 24, 0 }, 3, 0,
            [](Seen seen, Slot) { EXPECT_EQ(MotionXs(seen), (V { 15, 20, 20 })); } },
        ScriptCase { "SineWaveOfKindZero", { 26, COMBINE_SET, 0, SINE, MOTION_X, 4096, 0x4000, 0, 4, 24, 0 }, 4, 0,
            [](Seen seen, Slot) { EXPECT_EQ(MotionXs(seen), (V { 4096, 0, -4096, 0 })); } },
        ScriptCase { "DelayedAddingMotions",
            { 27, COMBINE_ADD, 1, COSINE, MOTION_X, 8, 0x10000, 0, 4, 28, COMBINE_ADD, 0, MOTION_X, 1, 1, 2, 24, 0 },
            5, 0,
            [](Seen seen, Slot) {
                // Kind 2 at once: results 1 and 3, added; kind 1 a frame
                // later, a quarter turn a step: 8 cos gives 0, -8, 0, 8.
                EXPECT_EQ(MotionXs(seen), (V { 1, 1 + 0 + 3, 4 - 8, -4 + 0, -4 + 8 }));
            } },
        ScriptCase { "FadeWaitHoldsTheScript", { 32, 0, 16, 0, 0x7FFF, 33, 20, 8, VAL, 3, SET, 21, 1, 0 }, 20, 0,
            [](Seen seen, Slot) {
                // Fractions 0 to 16 take seventeen draws. The script runs before the draw in a
                // frame, so it can first see the fade over in the eighteenth frame, index 17.
                for (u32 frame = 0; frame < 17; ++frame) {
                    EXPECT_EQ(seen[frame].x, kBaseX) << frame;
                }
                EXPECT_EQ(seen[17].x, kBaseX + 3) << "the frame after the seventeenth blend";
                EXPECT_EQ(Finished(seen).substr(17), "011");
            } },
        ScriptCase { "ConditionalsArithmeticAndTrigonometry",
            { 4, 1, 7, 4, 2, -3, 3, VREG, 1, 2, GREATER, VAL, 3, 50, 3, VAL, 1, 8, GREATER, VAL, 4, 60, 7, 5, REG, 1, 2,
                8, 6, REG, IMM, 1, 100, 9, 7, IMM, REG, 100, 1, 10, 0, IMM, REG, -100, 1, 16, 1, 4, VAL, 4096, VAL,
                -16384, 1, 0 },
            1, 0,
            [](Seen, Slot slot) {
                // r1 is 7 and r2 is -3, so the first condition holds and stores 50.
                EXPECT_EQ(slot.registers[3], 50);
                EXPECT_EQ(slot.registers[4], 0) << "7 is not greater than 8";
                // 7 * -3; the next two results are 7 - 100 and 100 / 7 cut to a whole number.
                EXPECT_EQ(slot.registers[5], -21);
                EXPECT_EQ(slot.registers[6], -93);
                EXPECT_EQ(slot.registers[7], 14);
                // -100 is -14 * 7 - 2.
                EXPECT_EQ(slot.registers[0], -2) << "the remainder keeps the sign of a";
                // -16384 is the same angle as 49152, three quarters of a turn, where the sine is
                // -1 and the amplitude 4096 gives -4096. This command overwrites r1, so it must
                // come after the ones that use 7.
                EXPECT_EQ(slot.registers[1], -4096) << "angle -16384 is taken modulo 65,536";
            } },
        ScriptCase { "DivisorZeroGivesZero",
            { 4, 1, 0, 4, 0, 9, 9, 0, IMM, REG, 100, 1, 4, 2, 9, 10, 2, IMM, REG, 100, 1, 29, COMBINE_SET, 0, MOTION_X, 64,
                0, 24, 0 },
            2, 0,
            [](Seen seen, Slot slot) {
                // Both result registers held 9 before, so a zero shows that the division and the
                // remainder really stored something.
                EXPECT_EQ(slot.registers[0], 0);
                EXPECT_EQ(slot.registers[2], 0);
                EXPECT_EQ(seen[0].motionX, 0) << "a ramp of 0 steps gives 0 and ends";
                EXPECT_EQ(Finished(seen), "01");
            } },
        ScriptCase { "ScaleAndTheYAnchor", { 20, 13, VAL, -64, SET, 25, 27, 22, 1, 0 }, 1, 0,
            [](Seen seen, Slot) { EXPECT_EQ(seen[0].y, kBaseY + 8); } },
        ScriptCase { "TwoHundredFiftySixCommandsInAFrame", { 11, 1000, 12, 0 }, 1, 0,
            [](Seen seen, Slot) { EXPECT_TRUE(seen[0].finished); }, 1 },
        ScriptCase { "FewerCommandsRunToTheEnd", { 11, 250, 12, 0 }, 1, 0,
            [](Seen seen, Slot slot) {
                EXPECT_TRUE(seen[0].finished);
                // One loop start, 250 loop ends and the end command make 252, below the 256 that
                // the case above runs into.
                EXPECT_EQ(slot.loopCounter, 250u);
            } },
        Faulty("ReadingPastTheEnd", { 4 }, false),
        Faulty("RegisterAboveSeven", { 4, 8, 1 }),
        Faulty("UnknownOperandMode", { 6, 0, 17, 0, 1 }),
        Faulty("UnknownVariableCode", { 20, 15, VAL, 1, SET }),
        Faulty("UnknownCondition", { 3, VAL, 0, 1, 18, VAL, 0, 1 }),
        Faulty("OpcodeAboveThirtyThree", { 34 }),
        Faulty("ASecondOpenLoop", { 11, 2, 11, 2 }),
        Faulty("NoFreeMotionRecord",
            { 29, COMBINE_SET, 9, MOTION_Y, 1, 1, 29, COMBINE_SET, 9, MOTION_Y, 1, 1, 29, COMBINE_SET, 9,
                              MOTION_Y, 1, 1, 29, COMBINE_SET, 9, MOTION_Y, 1, 1, 29, COMBINE_SET, 9, MOTION_Y, 1, 1 }),
        Faulty("UnknownMotionTarget", { 29, COMBINE_SET, 0, 34, 1, 1 })),
    [](const testing::TestParamInfo<ScriptCase> &info) { return std::string(info.param.name); });

// Sets up a player with its mirror switch off and two scripts: member 0 counts r0 up to 8 and
// ends, member 1 yields four times. TearDown stops nothing, so a test has to leave its slots
// finished or stopped.
class CreatureSpriteAnimPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::WriteCreaturePictureArchives({ { 0, test::AnimationScript({ 4, 0, 5, 11, 3, 6, 0, IMM, 0, 1, 12, 0 }) },
            { 1, test::AnimationScript({ 1, 1, 1, 1, 0 }) } });
        manager = CreatureSprite_NewManager(kHeap);
        sprite = CreatureSprite_Add(manager, &kBody, kBaseX, kBaseY, 0, 1, nullptr, nullptr);
        player = CreatureSpriteAnim_NewPlayer(kHeap, 2, 0);
    }
    void TearDown() override
    {
        CreatureSpriteAnim_FreePlayer(player);
        CreatureSprite_FreeManager(manager);
        EXPECT_EQ(Heap_GetBlockCount(kHeap), 0u);
    }

    test::TempDir dir;
    test::AssertCounter asserts;
    CreatureSpriteManager *manager = nullptr;
    CreatureSprite *sprite = nullptr;
    CreatureSpriteAnimPlayer *player = nullptr;
};

// An id out of range is replaced by 0, and the start delay of 30 is dropped with it: a single run
// of the task list already finishes the script.
TEST_F(CreatureSpriteAnimPlayerTest, IdAbove142PlaysAnimationZeroAtOnce)
{
    CreatureSpriteAnimSpec spec { 143, 30, 1 };
    CreatureSpriteAnim_Start(player, sprite, &spec, 1);
    EXPECT_EQ(player->slots[1].animationId, 0u);
    EXPECT_EQ(player->slots[1].mirror, 0) << "the player's mirror switch is off";
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_TRUE(CreatureSpriteAnim_IsFinished(player, 1));
    EXPECT_EQ(player->slots[1].registers[0], 8);
    EXPECT_EQ(asserts.count(), 0);
}

// The count of failed checks is not reset here, so it rises from 1 to 2 over the two refused
// starts.
TEST_F(CreatureSpriteAnimPlayerTest, StartDelayBusySlotsAndStop)
{
    CreatureSpriteAnimSpec spec { 1, 2, 0 };
    CreatureSpriteAnim_Start(player, sprite, &spec, 0);
    CreatureSpriteAnim_Start(player, sprite, &spec, 0);
    EXPECT_EQ(asserts.count(), 1) << "a busy slot is refused";
    CreatureSpriteAnim_Start(player, sprite, &spec, 2);
    EXPECT_EQ(asserts.count(), 2) << "a slot out of range is refused";
    // Only the first start made a task; the refused ones added nothing to the list.
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u);
    for (int frame = 0; frame < 3; ++frame) {
        SysTask_RunList(SysTask_GetMainList());
    }
    EXPECT_EQ(player->slots[0].pc, 1u) << "two frames of delay, then one yield";
    // The script stands at its second word, so this stops it half way; its task must leave the
    // list at once, without another run.
    CreatureSpriteAnim_Stop(player, 0);
    EXPECT_TRUE(CreatureSpriteAnim_IsFinished(player, 0));
    EXPECT_EQ(player->slots[0].busy, 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);

    // A script that cannot be read ends at once.
    CreatureSpriteAnimSpec missing { 50, 0, 0 };
    // The archive written in SetUp has members 0 and 1 only. The slot must read as finished
    // straight after the start, before any task has run.
    CreatureSpriteAnim_Start(player, sprite, &missing, 1);
    EXPECT_TRUE(CreatureSpriteAnim_IsFinished(player, 1));
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

} // namespace
