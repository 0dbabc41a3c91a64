/*
 * Checks small number helpers against boundary values, then runs the shake and blink helpers as
 * child tasks in a small object world. The fixture's parent task calls one helper through a shared
 * function pointer, and a frame loop runs the chain until it is empty, with a probe sampling the
 * object after each run. A test has to set the shared object and the shared call before it starts
 * that loop.
 */
#include "game/field_events/tasks/field_helpers.h"

#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/numbers/math_util.h"
#include "support/object_world.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(FieldHelpers, DigitCounts)
{
    // Counts above eight digits fall back to 1: 99999999 gives 8, but 100000000 gives 1.
    const std::pair<u32, u32> cases[] = { { 0, 1 }, { 9, 1 }, { 10, 2 }, { 99, 2 }, { 100, 3 }, { 9999, 4 },
        { 10000, 5 }, { 999999, 6 }, { 1000000, 7 }, { 99999999, 8 }, { 100000000, 1 }, { 0xFFFFFFFF, 1 } };
    for (const auto &[value, digits] : cases) {
        EXPECT_EQ(Number_CountDigits(value), digits) << value;
    }
}

TEST(FieldHelpers, TechniqueMachinesAre328To427)
{
    EXPECT_FALSE(Item_IsTechniqueMachine(327));
    EXPECT_TRUE(Item_IsTechniqueMachine(328));
    EXPECT_TRUE(Item_IsTechniqueMachine(427));
    EXPECT_FALSE(Item_IsTechniqueMachine(428));
    // 0x10000 + 400 is cut to 400, which lies inside 328 to 427.
    EXPECT_TRUE(Item_IsTechniqueMachine(0x10000 + 400)) << "the low 16 bits";
}

TEST(FieldHelpers, TheTwoRatingTables)
{
    struct Case {
        u32 count, flag, entry;
    };
    // At 210 the flag picks the entry: 5 without it, 4 with it. The count is cut to 16 bits, so
    // 0x10000 + 5 is rated as 5 and gives entry 6.
    const Case regional[] = { { 0, 0, 6 }, { 15, 0, 6 }, { 16, 0, 7 }, { 80, 0, 10 }, { 81, 0, 11 }, { 200, 0, 16 },
        { 201, 0, 17 }, { 209, 0, 17 }, { 210, 0, 5 }, { 210, 1, 4 }, { 0x10000 + 5, 0, 6 } };
    for (const Case &c : regional) {
        EXPECT_EQ(IndexRating_Regional(c.count, c.flag), c.entry) << c.count << " " << c.flag;
    }
    // The flag is cut to 16 bits too: 0x10000 becomes 0, so 493 gives 41, the same entry as 482
    // without a flag.
    const Case national[] = { { 0, 0, 22 }, { 39, 0, 22 }, { 40, 0, 23 }, { 409, 0, 33 }, { 425, 0, 34 },
        { 425, 1, 35 }, { 430, 0, 36 }, { 469, 0, 38 }, { 475, 0, 39 }, { 476, 0, 40 }, { 481, 0, 40 },
        { 482, 0, 41 }, { 482, 1, 42 }, { 493, 0x10000, 41 } };
    for (const Case &c : national) {
        EXPECT_EQ(IndexRating_National(c.count, c.flag), c.entry) << c.count << " " << c.flag;
    }
}

// A field task that calls the helper once and ends when its child has.
class FieldHelperTaskTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.Make());
        object_ = world_.Add({ .x = 4, .z = 4 });
        sCall = nullptr;
    }
    void TearDown() override { world_.Free(); }

    static s32 Parent(FieldTask *task)
    {
        u32 *state = FieldTask_GetState(task);
        // The state word limits the helper to one call. When this runs again the child has ended,
        // so returning 1 empties the chain.
        if (*state == 0) {
            sCall(FieldTask_GetFieldSystem(task));
            ++*state;
            return 0;
        }
        return 1;
    }

    // Frames of the child, with a probe after each.
    int RunChild(const std::function<void()> &probe)
    {
        FieldTask_Start(&world_.field, Parent, nullptr);
        // This run only lets the parent call the helper, so it is not counted. The parent later
        // ends in the same run as the child, which makes the count the child's own length.
        FieldSystem_RunTasks(&world_.field);
        int frames = 0;
        // The limit turns a child that never ends into a wrong count of 100 instead of a hang.
        while (FieldSystem_HasTask(&world_.field) && frames < 100) {
            FieldSystem_RunTasks(&world_.field);
            frames++;
            probe();
        }
        return frames;
    }

    // A plain function pointer accepts only lambdas without captures, so the object reaches them
    // through sObject.
    static inline void (*sCall)(FieldSystem *) = nullptr;
    static inline MapObject *sObject = nullptr;
    test::TempDir dir_;
    test::ObjectWorld world_;
    MapObject *object_ = nullptr;
};

TEST_F(FieldHelperTaskTest, AShakeOfStep90RunsFourFramesAndClearsItsOffset)
{
    sObject = object_;
    sCall = [](FieldSystem *fieldSystem) { FieldTask_CallShakeObject(fieldSystem, sObject, 1, 90, 2, 1); };
    std::vector<s32> xs, zs;
    const int frames = RunChild([&] {
        xs.push_back(object_->spriteOffset.x);
        zs.push_back(object_->spriteOffset.z);
    });
    EXPECT_EQ(frames, 4);
    const s32 one = Math_SinDegreesInRange(90);
    // The samples fit sines of 0, 90 and 180 degrees scaled by 2 for x and by 1 for z, then the
    // cleared frame.
    EXPECT_EQ(xs, (std::vector<s32> { 0, 2 * one, 0, 0 }));
    EXPECT_EQ(zs, (std::vector<s32> { 0, one, 0, 0 })) << "the offset is cleared in the last frame";
}

TEST_F(FieldHelperTaskTest, AShakeOfStepZeroEndsRatherThanRunningForEver)
{
    sObject = object_;
    sCall = [](FieldSystem *fieldSystem) { FieldTask_CallShakeObject(fieldSystem, sObject, 3, 0, 2, 2); };
    EXPECT_EQ(RunChild([] {}), 3);
}

TEST_F(FieldHelperTaskTest, BlinksShowPhasesOfPeriodPlusOneFrames)
{
    sObject = object_;
    sCall = [](FieldSystem *fieldSystem) { FieldTask_CallBlinkObject(fieldSystem, sObject, 0, 0); };
    std::vector<bool> hidden;
    auto probe = [&] { hidden.push_back(MapObject_HasStatus(object_, MAP_OBJECT_HIDDEN)); };
    EXPECT_EQ(RunChild(probe), 1);
    EXPECT_EQ(hidden, (std::vector<bool> { false }));

    hidden.clear();
    sCall = [](FieldSystem *fieldSystem) { FieldTask_CallBlinkObject(fieldSystem, sObject, 1, 2); };
    EXPECT_EQ(RunChild(probe), 6);
    // Period 2 gives phases of 2 + 1 = 3 frames, and two phases make 6: three shown, then three
    // hidden.
    EXPECT_EQ(hidden, (std::vector<bool> { false, false, false, true, true, true }));
    EXPECT_TRUE(MapObject_HasStatus(object_, MAP_OBJECT_HIDDEN)) << "the last phase shown stays";
}

} // namespace
