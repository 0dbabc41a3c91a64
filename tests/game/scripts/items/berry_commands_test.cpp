// A berry patch's script commands on the patch that started the run: the
// questions, planting (with its game record), mulch, the watering steps
// and picking (into the bag); on an object that is no patch, or whose plot
// index is out of range, every command answers 0 and changes nothing.
#include "game/data/items/bag.h"
#include "game/data/records/game_records.h"
#include "game/field/objects/map_object.h"
#include "game/field_events/berries/berry_patches.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/scripts/engine/script_manager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// SetUp puts this index in patch_.data[0] and the tests write the same plot directly, so both
// sides must use this constant. It has to stay below BERRY_PLOT_COUNT, which the last test uses as
// an index out of range.
constexpr u32 kPlot = 12;

class BerryCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        // The plot functions take neither field nor save, so a plant left by one test could show
        // in the next one's first answers; hence the clearing both here and in TearDown.
        BerryPatches_Clear();
        patch_.graphicsId = BERRY_PATCH_GRAPHICS_ID;
        patch_.data[0] = kPlot;
    }
    void TearDown() override
    {
        test::ScriptFixture::TearDown();
        BerryPatches_Clear();
    }
    // The five questions into 0x4000-0x4004, then the command, then the
    // questions again into 0x4005-0x4009; run as the object's script.
    void Run(MapObject *object, const std::function<void(ScriptBuilder &)> &command)
    {
        ScriptBuilder b;
        b.Script();
        Ask(b, 0x4000);
        command(b);
        Ask(b, 0x4005);
        b.Op(ScriptOp::End);
        WriteMapScripts(b);
        // The filler differs from every expected answer. Without it, a question that wrote nothing
        // could pass as an answer of 0.
        for (u16 var = 0x4000; var < 0x400A; ++var) {
            Var(var) = 0xEEEE;
        }
        ScriptManager_Start(&field_, 1, object);
        RunUntilDone(10);
    }
    // Writes five variables from first on, in the order stage, berry, mulch, moisture, yield. The
    // before and after lists of PatchCase rely on that order, and Run's second call starts at
    // 0x4005 so as not to overwrite the first answers.
    static void Ask(ScriptBuilder &b, u16 first)
    {
        b.Op(ScriptOp::GetBerryPatchStage).Var(first).Op(ScriptOp::GetBerryPatchBerry).Var(first + 1);
        b.Op(ScriptOp::GetBerryPatchMulch).Var(first + 2).Op(ScriptOp::GetBerryPatchMoisture).Var(first + 3);
        b.Op(ScriptOp::GetBerryPatchYield).Var(first + 4);
    }
    std::vector<u16> Answers(u16 first)
    {
        std::vector<u16> answers;
        for (u16 var = first; var < first + 5; ++var) {
            answers.push_back(Var(var));
        }
        return answers;
    }
    u32 Planted() { return GameRecords_Get(SaveData_GetGameRecords(save_), 4); }

    MapObject patch_ {};
};

using Answers5 = std::vector<u16>;

// The numbers are raw plot values, while before and after hold what the script questions answer.
// Kind 3 is answered as item 151 and mulch 2 as item 96; moisture becomes a step: 0 stays 0, 40
// gives 1, 51 gives 2.
struct PatchCase {
    const char *name;
    u32 kind, stage, mulch, moisture, yield;
    std::function<void(ScriptBuilder &)> command;
    Answers5 before;
    Answers5 after;
};

TEST_F(BerryCommandsTest, EachCommandActsOnThePatchThatStartedTheRun)
{
    const auto none = [](ScriptBuilder &) {};
    // The refused inputs sit beside accepted ones: item 50 is no berry and leaves the soil empty,
    // and 99 is one past mulch 98. Harvesting clears mulch and moisture along with the plant, so
    // all five answers fall to 0.
    const PatchCase cases[] = {
        { "empty", 0, 0, 0, 0, 0, none, { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { "ripe, damp, mulched", 3, 5, 2, 40, 6, none, { 5, 151, 96, 1, 6 }, { 5, 151, 96, 1, 6 } },
        { "wet above 50", 3, 2, 0, 51, 0, none, { 2, 151, 0, 2, 0 }, { 2, 151, 0, 2, 0 } },
        { "plant", 0, 0, 0, 0, 0, [](ScriptBuilder &b) { b.Op(ScriptOp::PlantBerry).Value(149 + 9); },
            { 0, 0, 0, 0, 0 }, { 1, 158, 0, 2, 0 } }, // planted soil is wet
        { "plant no berry", 0, 0, 0, 0, 0, [](ScriptBuilder &b) { b.Op(ScriptOp::PlantBerry).Value(50); },
            { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { "mulch", 0, 0, 0, 0, 0, [](ScriptBuilder &b) { b.Op(ScriptOp::SetBerryPatchMulch).Value(98); },
            { 0, 0, 0, 0, 0 }, { 0, 0, 98, 0, 0 } },
        { "mulch no mulch", 0, 0, 0, 0, 0, [](ScriptBuilder &b) { b.Op(ScriptOp::SetBerryPatchMulch).Value(99); },
            { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { "harvest", 3, 5, 1, 80, 4, [](ScriptBuilder &b) { b.Op(ScriptOp::HarvestBerryPatch); },
            { 5, 151, 95, 2, 4 }, { 0, 0, 0, 0, 0 } },
        { "water start and end", 3, 2, 0, 0, 0,
            [](ScriptBuilder &b) { b.Op(ScriptOp::WaterBerryPatches).U16(0).Op(ScriptOp::WaterBerryPatches).U16(1); },
            { 2, 151, 0, 0, 0 }, { 2, 151, 0, 0, 0 } },
    };
    for (const PatchCase &c : cases) {
        SCOPED_TRACE(c.name);
        BerryPatches_Clear();
        // Kind 0 stands for bare soil, so the plot stays as BerryPatches_Clear left it; only its
        // care values are written.
        if (c.kind != 0) {
            BerryPatches_SetPlot(kPlot, c.kind, c.stage);
        }
        BerryPatches_SetPlotCare(kPlot, c.mulch, c.moisture, c.yield);
        Run(&patch_, c.command);
        EXPECT_EQ(Answers(0x4000), c.before);
        EXPECT_EQ(Answers(0x4005), c.after);
    }
}

TEST_F(BerryCommandsTest, PlantingCountsAndPickingFillsTheBag)
{
    Bag *bag = SaveData_GetBag(save_);
    Run(&patch_, [](ScriptBuilder &b) { b.Op(ScriptOp::PlantBerry).Value(150); });
    EXPECT_EQ(Planted(), 1u);
    // Replaces the fresh plant with a ripe one instead of letting it grow. Kind 2 is item 150 and
    // the yield is 3, so picking must put exactly three of item 150 in the bag.
    BerryPatches_SetPlot(kPlot, 2, 5);
    BerryPatches_SetPlotCare(kPlot, 0, 0, 3);
    Run(&patch_, [](ScriptBuilder &b) { b.Op(ScriptOp::HarvestBerryPatch); });
    EXPECT_EQ(Bag_GetItemQuantity(bag, 150, HEAP_ID_FIELD), 3u);
}

TEST_F(BerryCommandsTest, AnObjectThatIsNoPatchOrAPlotOutOfRangeChangesNothing)
{
    MapObject person {};
    person.graphicsId = 3;
    // The plot index is valid here, so only the graphics id can make the commands refuse this
    // object.
    person.data[0] = kPlot;
    MapObject farPatch {};
    farPatch.graphicsId = BERRY_PATCH_GRAPHICS_ID;
    farPatch.data[0] = BERRY_PLOT_COUNT;
    MapObject negativePatch = farPatch;
    // Covers the lower bound; the copy keeps the patch graphics, so the index alone is wrong.
    negativePatch.data[0] = -1;
    Bag *bag = SaveData_GetBag(save_);
    // The cast gives all four entries one type, without which the list's element type could not be
    // deduced. The null entry is a run started by no object.
    for (MapObject *object : { &person, &farPatch, &negativePatch, static_cast<MapObject *>(nullptr) }) {
        // The real plot is made ripe again for each object. A command that wrongly reached it
        // would then show up as a lost yield, a changed mulch or berries in the bag.
        BerryPatches_SetPlot(kPlot, 3, 5);
        BerryPatches_SetPlotCare(kPlot, 2, 60, 5);
        Run(object, [](ScriptBuilder &b) {
            b.Op(ScriptOp::PlantBerry).Value(150).Op(ScriptOp::SetBerryPatchMulch).Value(95);
            b.Op(ScriptOp::HarvestBerryPatch);
        });
        EXPECT_EQ(Answers(0x4000), (Answers5 { 0, 0, 0, 0, 0 }));
        EXPECT_EQ(Answers(0x4005), (Answers5 { 0, 0, 0, 0, 0 }));
        EXPECT_EQ(Planted(), 0u);
        EXPECT_EQ(Bag_GetItemQuantity(bag, 151, HEAP_ID_FIELD), 0u);
        EXPECT_EQ(BerryPatch_GetYield(nullptr, &patch_), 5u) << "the real patch is untouched";
        EXPECT_EQ(BerryPatch_GetMulchItem(nullptr, &patch_), 96u);
    }
}

} // namespace
