// Objects pinned at heights and released, the marked-tile steps of the
// three tile maps with their sound and the all-tiles conversion, and the
// small commands (yield, nothing, report).
#include "game/field/objects/map_object.h"
#include "game/field/player/player_step.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/engine/script_manager.h"
#include "support/assert_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Collects one bit for each marked tile; the command gets the variable's number, not its value.
constexpr u16 kBits = 0x4000;
// Set by a script behind the commands under test, so its value shows how far the run got.
constexpr u16 kAfter = 0x4001;
std::vector<u32> sSounds;

// The object manager comes with the first Add. Until then the field has none, which lets a test
// run the commands with no objects at all.
class HeightCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        sSounds.clear();
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
    }
    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        if (manager_ != nullptr) {
            // The objects go before their manager, and the field's pointer is cleared before the
            // base class closes down.
            MapObjectManager_DeleteAll(manager_);
            MapObjectManager_Free(manager_);
            field_.mapObjectManager = nullptr;
        }
        test::ScriptFixture::TearDown();
    }
    MapObject *Add(u32 localId, s32 x, s32 z)
    {
        if (manager_ == nullptr) {
            manager_ = MapObjectManager_New(&field_, MAP_OBJECT_COUNT_FIELD, MAP_OBJECT_TASK_PRIORITY_FIELD);
            field_.mapObjectManager = manager_;
        }
        MapObject *object = MapObjectManager_AddObject(manager_, x, z, 1, 1, 0, 0);
        object->localId = localId;
        return object;
    }
    // Writes the command as map script 1 and runs it within this call. Commands that wait for a
    // frame need ScriptManager_Start and Frame instead, as in the last test.
    void RunNow(const std::function<void(ScriptBuilder &)> &command)
    {
        ScriptBuilder b;
        b.Script();
        command(b);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }
    void Step(u16 map, u16 x, u16 z)
    {
        RunNow([=](ScriptBuilder &b) { b.Op(ScriptOp::RecordTileStep).Var(kBits).Value(map).Value(x).Value(z); });
    }

    MapObjectManager *manager_ = nullptr;
};

TEST_F(HeightCommandsTest, TileStepsSetTheirBitsWithASoundAndAllSevenBecome260)
{
    Var(kBits) = 0;
    Step(590, 7, 7);
    EXPECT_EQ(Var(kBits), 1 << 3);
    EXPECT_EQ(sSounds, (std::vector<u32> { 1487 }));
    Step(590, 7, 7);
    EXPECT_EQ(Var(kBits), 1 << 3) << "the same tile again";
    EXPECT_EQ(sSounds.size(), 2u) << "and its sound again";
    Step(590, 8, 7);
    EXPECT_EQ(Var(kBits), 1 << 3) << "an unlisted tile";
    EXPECT_EQ(sSounds.size(), 2u);
    const u16 tiles[][2] = { { 3, 7 }, { 5, 7 }, { 7, 5 }, { 7, 9 }, { 9, 7 } };
    // These five tiles add bits 0, 1, 2, 4 and 5 to bit 3, which makes 127 - 64 = 63. Only bit 6
    // is left, and (11, 7) sets it.
    for (const auto &tile : tiles) {
        Step(590, tile[0], tile[1]);
    }
    EXPECT_EQ(Var(kBits), 127 - (1 << 6));
    Step(590, 11, 7);
    EXPECT_EQ(Var(kBits), 260) << "all seven";
    // Tile (3, 7) is bit 0, which is clear in 260, so the step gives 260 | 1 = 261.
    Step(590, 3, 7);
    EXPECT_EQ(Var(kBits), 261) << "260 is not converted again";
    Var(kBits) = 5;
    sSounds.clear();
    Step(1, 7, 7);
    Step(589, 7, 7);
    EXPECT_EQ(Var(kBits), 5) << "maps without tiles";
    EXPECT_TRUE(sSounds.empty());
    Var(kBits) = 0;
    // Maps 588 and 592 have marked tiles of their own. The two steps together leave just bit 6,
    // which is 64.
    Step(588, 10, 7);
    Step(592, 9, 9);
    EXPECT_EQ(Var(kBits), (1 << 6));
}

TEST_F(HeightCommandsTest, Object15IsPinnedByItsColumnAndReleased)
{
    struct Case {
        s32 x;
        u32 height;
    };
    // The heights are whole tiles. Columns 38, 39 and 40 lie side by side with 5, 4 and 3, so a
    // column read one off would show.
    const Case cases[] = { { 28, 6 }, { 38, 5 }, { 40, 3 }, { 48, 2 }, { 39, 4 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        MapObject *object = Add(15, c.x, 4);
        RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::PinObject15ByColumn); });
        EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
        // Column 28 has height 6, which makes y = 12 in half tiles and position.y = 6 * 65536 =
        // 393216, where 65536 is 16 units of 4096.
        EXPECT_EQ(object->y, static_cast<s32>(2 * c.height));
        EXPECT_EQ(object->position.y, static_cast<s32>(c.height) * 65'536);
        RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::ReleaseObject15); });
        EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
        // Removed so that the next case has a single object 15 for the command to find.
        MapObject_Delete(object);
    }
}

TEST_F(HeightCommandsTest, Objects32And2ArePinnedAtNineAndOthersAreLeftAlone)
{
    // Runs before the first Add, so there is no object manager yet. The variable shows that the
    // five commands all returned.
    RunNow([](ScriptBuilder &b) {
        b.Op(ScriptOp::PinObjects32And2).Op(ScriptOp::ReleaseObjects32And2).Op(ScriptOp::PinObject15ByColumn);
        b.Op(ScriptOp::PinObjectsAtPlayerHeight).Op(ScriptOp::ReleaseObjects).Op(ScriptOp::SetVar).Var(kAfter).U16(1);
    });
    EXPECT_EQ(Var(kAfter), 1) << "no objects at all";
    MapObject *a = Add(32, 1, 1);
    MapObject *b = Add(2, 2, 2);
    MapObject *other = Add(7, 3, 3);
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::PinObjects32And2); });
    for (MapObject *object : { a, b }) {
        EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
        // Nine tiles counted in half tiles: 2 * 9.
        EXPECT_EQ(object->y, 18);
    }
    EXPECT_FALSE(MapObject_HasStatus(other, MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::ReleaseObjects32And2); });
    EXPECT_FALSE(MapObject_HasStatus(a, MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
    EXPECT_FALSE(MapObject_HasStatus(b, MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
    // Takes in object 7 as well, which the command for 32 and 2 passed over.
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::PinObjectsAtPlayerHeight); });
    for (MapObject *object : { a, b, other }) {
        EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
    }
    RunNow([](ScriptBuilder &b) { b.Op(ScriptOp::ReleaseObjects); });
    for (MapObject *object : { a, b, other }) {
        EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
    }
}

TEST_F(HeightCommandsTest, SmallCommandsYieldDoNothingOrReport)
{
    test::AssertCounter asserts;
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::Nop160).Op(ScriptOp::Nop577).Op(ScriptOp::Nop578);
    b.Op(ScriptOp::Disabled575).Op(ScriptOp::Disabled576).Op(ScriptOp::Yield790);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(1).Op(ScriptOp::RecordMetLinkPlayers);
    b.Op(ScriptOp::SetVar).Var(kAfter).U16(2).Op(ScriptOp::End);
    WriteMapScripts(b);
    Var(kAfter) = 0;
    // Started as a task and not with RunNow, because two of the commands give up the frame and the
    // test reads the variable between frames.
    ScriptManager_Start(&field_, 1, nullptr);
    const int before = asserts.count();
    Frame();
    EXPECT_EQ(asserts.count() - before, 2) << "575 and 576 report";
    EXPECT_EQ(Var(kAfter), 0) << "790 yields the frame";
    Frame();
    EXPECT_EQ(Var(kAfter), 1) << "816 yields too";
    RunUntilDone(5);
    EXPECT_EQ(Var(kAfter), 2);
    EXPECT_EQ(LogCount("not built"), 0u);
}

} // namespace
