// The hall-of-fame beams and confetti run headless on the task lists as
// the demo's frames run them: the beams' swing, a ninth beam, the end of
// the tasks after a delete, and confetti that is the same every run and
// leaves the global generator where it was.
#include "game/scenes/hall_of_fame/hall_of_fame_lights.h"

#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/geometry_recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the beams and the confetti straight from the task lists, without the demo around them. The
// beams live on the IRQ list and are read back through their angles and list length, while the
// confetti steps on the main list and is judged by the geometry commands it sends. Deleting the
// lights takes effect only at the next V-blank, so a test must run one before the fixture destroys
// the heap. The two tables give the starting place and angle of six beams; angles are degrees
// times 4096, so 0x14000 is 20 degrees.
constexpr s16 kX[] = { -2925, -1757, -586, 586, 1757, 2925 };
constexpr s32 kAngles[] = { 0x14000, 0x3C000, 0x28000, 0x8C000, 0x78000, 0xA0000 };

class HallOfFameLightsTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGeometry();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HALL_OF_FAME_HEAP, 0x30000), 0);
    }
    void TearDown() override { Heap_Destroy(HALL_OF_FAME_HEAP); }

    static void VBlank() { SysTask_RunList(SysTask_GetIrqList()); }

    // Beams past the sixth reuse the tables from the start: the seventh takes entry 0 and the
    // ninth entry 2.
    SysTask *NewLights(u32 beams)
    {
        SysTask *lights = HallOfFameLights_Create(nullptr);
        for (u32 i = 0; i < beams; ++i) {
            HallOfFameLights_AddBeam(lights, kX[i % 6], kAngles[i % 6]);
        }
        return lights;
    }
};

TEST_F(HallOfFameLightsTest, BeamsSwingBetweenTenAndOneHundredSeventyDegrees)
{
    SysTask *lights = NewLights(6);
    ASSERT_NE(lights, nullptr);
    std::vector<bool> turnedDown(6, false);
    std::vector<bool> turnedUp(6, false);
    // Starts from the creation angles, so the very first step already counts as a movement.
    std::vector<s32> last(kAngles, kAngles + 6);
    for (int frame = 0; frame < 1200; ++frame) {
        VBlank();
        for (u32 b = 0; b < 6; ++b) {
            const s32 angle = HallOfFameLights_GetBeamAngle(lights, b);
            // The turn happens on the step past the edge, at most one step out.
            EXPECT_GE(angle, 0xA000 - 3072) << "beam " << b;
            EXPECT_LE(angle, 0xAA000 + 3072) << "beam " << b;
            turnedDown[b] = turnedDown[b] || angle < last[b];
            // A rise counts only once the beam has been seen falling. A beam that starts upwards
            // must therefore reach the top, come down and turn again at the bottom.
            turnedUp[b] = turnedUp[b] || (angle > last[b] && turnedDown[b]);
            last[b] = angle;
        }
    }
    for (u32 b = 0; b < 6; ++b) {
        EXPECT_TRUE(turnedDown[b] && turnedUp[b]) << "beam " << b << " swings both ways";
    }
    EXPECT_GT(HallOfFameLights_GetListLength(lights), 0u);
    HallOfFameLights_Delete(lights);
    // Lets the deleted tasks end while their heap still exists.
    VBlank();
}

TEST_F(HallOfFameLightsTest, ANinthBeamIsIgnoredAndTheTasksEndAfterTheNextVBlank)
{
    struct Case {
        u32 added;
        u32 kept;
    };
    u32 eightLength = 0;
    // The order matters: the eight-beam case stores its list length first, and the nine-beam case
    // must then match it, which shows the ninth beam added nothing to the list.
    for (const Case c : { Case { 8, 8 }, Case { 9, 8 }, Case { 1, 1 } }) {
        SCOPED_TRACE(testing::Message() << c.added << " beams");
        const u32 blocks = Heap_GetBlockCount(HALL_OF_FAME_HEAP);
        SysTask *lights = NewLights(c.added);
        VBlank();
        if (c.kept == 8) {
            if (eightLength == 0) {
                eightLength = HallOfFameLights_GetListLength(lights);
            }
            EXPECT_EQ(HallOfFameLights_GetListLength(lights), eightLength);
        }
        // One task for each kept beam and two more: 10 for eight or nine beams added, 3 for one.
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), c.kept + 2);
        HallOfFameLights_Delete(lights);
        EXPECT_FALSE(HallOfFameLights_AllEnded()) << "until the next V-blank";
        HallOfFameLights_Draw(lights); // ignored once deleted
        VBlank();
        EXPECT_TRUE(HallOfFameLights_AllEnded());
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
        EXPECT_EQ(Heap_GetBlockCount(HALL_OF_FAME_HEAP), blocks);
    }
    EXPECT_LE(eightLength, HALL_OF_FAME_BEAM_LIST_BYTES);
}

TEST_F(HallOfFameLightsTest, TheConfettiIsTheSameEveryRunAndTheGeneratorGoesOnAsBefore)
{
    std::vector<std::vector<u32>> lists;
    for (u32 seed : { 1u, 987'654u }) {
        Random_SetSeed(seed);
        u32 copy = seed;
        // Draws the next number from a copy, so the global generator has not moved when the
        // confetti is created.
        const u16 drawn = Random_NextFromState(&copy);
        test::GeometryRecorder recorder;
        SysTask *confetti = HallOfFameConfetti_Create(nullptr);
        ASSERT_NE(confetti, nullptr);
        EXPECT_EQ(Random_GetSeed(), drawn) << "the generator stands at the number drawn before seeding";
        SysTask_RunList(SysTask_GetMainList());
        HallOfFameConfetti_Draw(confetti);
        EXPECT_TRUE(recorder.OfType(GEOMETRY_COMMAND_LIST).empty()) << "nothing before the start";
        HallOfFameConfetti_Start(confetti);
        for (int frame = 0; frame < 200; ++frame) {
            SysTask_RunList(SysTask_GetMainList());
            // Cleared on each pass, so after the loop the recorder holds only the last frame's
            // list, the one saved for the comparison.
            recorder.Clear();
            HallOfFameConfetti_Draw(confetti);
            HallOfFameConfetti_Draw(confetti); // each list is sent once
            ASSERT_EQ(recorder.OfType(GEOMETRY_COMMAND_LIST).size(), 1u);
        }
        EXPECT_GT(HallOfFameConfetti_GetListLength(confetti), 0u);
        EXPECT_LT(HallOfFameConfetti_GetListLength(confetti), HALL_OF_FAME_CONFETTI_LIST_BYTES);
        lists.push_back(recorder.OfType(GEOMETRY_COMMAND_LIST)[0].list);
        HallOfFameConfetti_Delete(confetti);
        // Deleting nothing must be accepted.
        HallOfFameConfetti_Delete(nullptr);
    }
    // Both seeds must give the same list after 200 frames, word for word.
    EXPECT_EQ(lists[0], lists[1]);
}

} // namespace
