// The scenes of map 582 played on a walk field in kind 9: the figure that
// waits for its model, descends over 176 frames while the tint climbs to
// 12, comes up from black over 91 and keeps its palette loading 30 frames
// more; and the three pieces shown or hidden one at a time.
#include "game/field_events/torn_world/torn_world_events.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_graphics.h"
#include "game/field/process/field_system.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/map_object_archive.h"
#include "support/temp_dir.h"
#include "support/torn_world_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

constexpr s32 kOne = 4096;

class TornWorldRevealTest : public testing::Test {
protected:
    test::TempDir dir;
    test::TornLayerField walk;
    TornWorldSystem *system = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(walk.Open());
        system = walk.system;
        // The figure is placed once the story has come this far.
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(walk.save), 0x4055) = 13;
    }
    void TearDown() override { walk.Close(); }

    MapObjectManager *Objects() { return static_cast<MapObjectManager *>(walk.field->mapObjectManager); }

    // The harness runs no V-blank callback: the queue is emptied here.
    u32 QueuedByTransfer()
    {
        VramTransfer_RunAll();
        const u32 before = VramTransfer_GetUsedCount();
        TornWorld_TransferRevealPalette(walk.field);
        return VramTransfer_GetUsedCount() - before;
    }
};

// Frame s is the first with the figure's model: from it the descent takes
// 176 frames (the tint reaching 12 on the 136th), the colours 91 more, the
// palette goes on loading 30 frames after that.
TEST_F(TornWorldRevealTest, TheFigureDescendsWhileTheTintClimbsThenComesUpFromBlack)
{
    test::TornCommand command { kTornWorldRevealFigureSteps };
    MapObject *figure = nullptr;
    std::map<u16, int> entered;
    std::map<int, s32> offsetY;
    std::map<int, s16> level;
    std::map<int, u16> white, transfer;
    std::map<int, u32> queued;
    u16 last = 0;
    command.afterFrame = [&] {
        const int n = command.frames;
        if (figure == nullptr) {
            figure = MapObjectManager_FindByLocalIdAndMap(Objects(), 128, 582);
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->spriteOffset.y, 160 * kOne);
        }
        if (command.step != last) {
            entered[command.step] = n;
            last = command.step;
        }
        offsetY[n] = figure->spriteOffset.y;
        level[n] = system->tintLevel;
        white[n] = system->revealColors[15];
        transfer[n] = system->revealTransfer;
        queued[n] = QueuedByTransfer();
        if (command.step == 2 && entered[2] == n) {
            EXPECT_EQ(system->tintLocked, 1);
            EXPECT_EQ(system->spriteVariant, 2);
            for (u16 colour : system->revealColors) {
                EXPECT_EQ(colour, 0);
            }
        }
    };
    walk.Play(command, 600);
    ASSERT_TRUE(command.done);
    ASSERT_EQ(entered.at(1), 1);
    const int s = entered.at(2);
    EXPECT_EQ(transfer[s - 1], 0);
    EXPECT_EQ(queued[s - 1], 0u);
    EXPECT_EQ(entered.at(3), s + 175);
    EXPECT_EQ(entered.at(4), s + 266);
    EXPECT_EQ(command.frames, s + 296);

    EXPECT_EQ(offsetY[s], 159 * kOne);
    EXPECT_EQ(offsetY[s + 143], 16 * kOne);
    EXPECT_EQ(offsetY[s + 144], 15 * kOne);
    EXPECT_EQ(offsetY[s + 145], 15 * kOne - kOne / 2);
    EXPECT_EQ(offsetY[s + 173], kOne / 2);
    EXPECT_EQ(offsetY[s + 174], 0);
    EXPECT_EQ(offsetY[s + 296], 0);
    // 364/4096 a frame: level 1 from the 12th frame, 12 from the 136th.
    EXPECT_EQ(level[s + 10], 0);
    EXPECT_EQ(level[s + 11], 1);
    EXPECT_EQ(level[s + 134], 11);
    EXPECT_EQ(level[s + 135], 12);
    EXPECT_EQ(level[s + 296], 12);
    EXPECT_EQ(system->tintLocked, 1);
    // Darkness 16.0 less 728/4096 a frame, in whole steps: white is 1 in each
    // channel after one frame, 15 at step 8 (the 40th frame), itself at the end.
    EXPECT_EQ(white[s + 175], 0);
    EXPECT_EQ(white[s + 176], 1 | 1 << 5 | 1 << 10);
    EXPECT_EQ(white[s + 215], 15 | 15 << 5 | 15 << 10);
    EXPECT_EQ(white[s + 266], 32767);
    EXPECT_EQ(system->revealColors[0], 13001);
    EXPECT_EQ(system->revealColors[14], 0);
    for (int n = s; n < s + 296; ++n) {
        EXPECT_EQ(transfer[n], 1) << n;
        EXPECT_EQ(queued[n], 1u) << n;
    }
    EXPECT_EQ(transfer[s + 296], 0);
    EXPECT_EQ(queued[s + 296], 0u);
}

// The map process's draw step queues the palette each frame while the flag
// is set, and not otherwise.
TEST_F(TornWorldRevealTest, TheMapsDrawStepQueuesThePaletteOnlyWhileTheFlagIsSet)
{
    test::TornCommand command { kTornWorldRevealFigureSteps };
    command.Start(walk.field, system);
    for (int i = 0; i < 20 && command.step < 2 && !command.done; ++i) {
        walk.Frame();
    }
    ASSERT_EQ(system->revealTransfer, 1);
    auto queuedInAFrame = [&] {
        VramTransfer_RunAll();
        walk.Frame();
        return VramTransfer_GetUsedCount();
    };
    const u32 on = queuedInAFrame();
    system->revealTransfer = 0;
    const u32 off = queuedInAFrame();
    system->revealTransfer = 1;
    EXPECT_EQ(on, off + 1);
    EXPECT_EQ(queuedInAFrame(), on);
    walk.Play(command, 600);
    EXPECT_TRUE(command.done);
}

// A figure whose model never loads keeps the reveal waiting, with nothing
// changed; once the figure is gone the reveal ends.
TEST(TornWorldRevealWait, TheRevealWaitsForTheFiguresModelAndEndsWhenTheFigureIsGone)
{
    test::TempDir dir;
    test::TornLayerField walk;
    ASSERT_TRUE(walk.Open({}, [] { test::WriteMapObjectArchive({ ObjectGraphics_GetTextureMember(230) }); }));
    TornWorldSystem *system = walk.system;
    *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(walk.save), 0x4055) = 13;
    test::TornCommand command { kTornWorldRevealFigureSteps };
    command.Start(walk.field, system);
    for (int i = 0; i < 30; ++i) {
        walk.Frame();
    }
    EXPECT_EQ(command.step, 1);
    EXPECT_EQ(system->revealTransfer, 0);
    EXPECT_EQ(system->tintLocked, 0);
    EXPECT_EQ(system->spriteVariant, 0);
    MapObject *figure = MapObjectManager_FindByLocalIdAndMap(
        static_cast<MapObjectManager *>(walk.field->mapObjectManager), 128, 582);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(MapObject_GetDrawActor(figure), nullptr);
    MapObject_Delete(figure);
    walk.Play(command, 40);
    EXPECT_TRUE(command.done);
    EXPECT_EQ(command.frames, 31);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    walk.Close();
}

TEST(TornWorldRevealPalette, DarknessOutsideItsRangeIsClampedAndBlackIsBlack)
{
    TornWorldSystem system {};
    struct Case {
        s32 darkness;
        u16 first, last;
    };
    const Case cases[] = {
        { 16 * kOne, 0, 0 },
        { 40 * kOne, 0, 0 },
        { 0, 13001, 32767 },
        { -5 * kOne, 13001, 32767 },
        { 8 * kOne + kOne - 1, TornWorld_BlendColor(13001, 0, 8), 15 | 15 << 5 | 15 << 10 },
    };
    for (const Case &c : cases) {
        TornWorld_ComputeRevealPalette(&system, c.darkness);
        EXPECT_EQ(system.revealColors[0], c.first) << c.darkness;
        EXPECT_EQ(system.revealColors[15], c.last) << c.darkness;
    }
}

// A figure that cannot be placed (every map object slot in use): the reveal
// ends at once, with no transfer and no tint lock.
TEST_F(TornWorldRevealTest, ARevealWithoutItsFigureEndsAtOnce)
{
    while (MapObjectManager_AddObject(Objects(), 2, 2, 0, 0, 0, test::kTornHome) != nullptr) {
    }
    test::AssertCounter asserts;
    test::TornCommand command { kTornWorldRevealFigureSteps };
    EXPECT_EQ(command.Frame(system), TORN_WORLD_STEP_DONE);
    EXPECT_EQ(system->revealTransfer, 0);
    EXPECT_EQ(system->tintLocked, 0);
    EXPECT_EQ(QueuedByTransfer(), 0u);
}

// The flag word frame by frame: the command's frames at which each bit
// changed, and the saved word following it.
std::map<int, u32> PlayPieces(test::TornLayerField &walk, const TornWorldEventSteps &steps, u32 start, int *frames)
{
    TornWorldSystem *system = walk.system;
    system->objectLists[0].flags = start;
    TornWorld_SaveCurrentObjectFlags(system);
    std::map<int, u32> changes;
    test::TornCommand command { steps };
    u32 last = start;
    while (!command.done && command.frames < 400) {
        command.Frame(system);
        if (system->objectLists[0].flags != last) {
            changes[command.frames] = system->objectLists[0].flags;
            last = system->objectLists[0].flags;
            EXPECT_EQ(TornWorld_GetSavedLayerObjectFlags(system), last);
        }
        walk.Frame();
    }
    *frames = command.frames;
    return changes;
}

TEST_F(TornWorldRevealTest, ThePiecesAppearOneAtATimeAfterTheCamerasCue)
{
    test::TornCommand first { kTornWorldShowLayerObjectsSteps };
    first.Frame(system);
    EXPECT_EQ(system->camera.moving, 1u);
    EXPECT_EQ(system->camera.targets[0], 16 * 256);
    EXPECT_EQ(system->camera.targets[1], 0);
    EXPECT_EQ(system->camera.framesLeft, 20);
    for (int i = 0; i < 30; ++i) {
        walk.Frame();
    }
    EXPECT_EQ(system->camera.moving, 0u);

    int frames = 0;
    const std::map<int, u32> changes = PlayPieces(walk, kTornWorldShowLayerObjectsSteps, 0xE | 0x100, &frames);
    EXPECT_EQ(changes, (std::map<int, u32> { { 36, 0xC | 0x100 }, { 84, 0x8 | 0x100 }, { 132, 0x100 } }));
    EXPECT_EQ(frames, 132);
}

TEST_F(TornWorldRevealTest, ThePiecesVanishLastFirstAndTheCommandEndsEightFramesAfterAFurtherInterval)
{
    int frames = 0;
    const std::map<int, u32> changes = PlayPieces(walk, kTornWorldHideLayerObjectsSteps, 0x1, &frames);
    EXPECT_EQ(changes, (std::map<int, u32> { { 16, 0x9 }, { 64, 0xD }, { 112, 0xF } }));
    EXPECT_EQ(frames, 112 + 48 + 8);
    EXPECT_EQ(system->camera.moving, 0u);
}

// Through the mode's runner: the pieces change on the same frames, and the
// reveal keeps its frames (the model is there on the second).
TEST_F(TornWorldRevealTest, TheScenesPlayThroughTheRunner)
{
    system->objectLists[0].flags = 0xE;
    const TornWorldEventCommand show[] = { { TORN_WORLD_CMD_SHOW_LAYER_OBJECTS, nullptr },
        { TORN_WORLD_CMD_END, nullptr } };
    std::map<int, u32> changes;
    u32 last = 0xE;
    EXPECT_EQ(walk.RunList(show, 400, [&](int n) {
        if (system->objectLists[0].flags != last) {
            last = system->objectLists[0].flags;
            changes[n] = last;
        }
    }), 132);
    EXPECT_EQ(changes, (std::map<int, u32> { { 36, 0xC }, { 84, 0x8 }, { 132, 0 } }));

    const TornWorldEventCommand reveal[] = { { TORN_WORLD_CMD_REVEAL_FIGURE, nullptr },
        { TORN_WORLD_CMD_END, nullptr } };
    EXPECT_EQ(walk.RunList(reveal, 600), 2 + 296);
    EXPECT_EQ(system->revealTransfer, 0);
    EXPECT_EQ(system->tintLevel, 12);
    EXPECT_EQ(system->eventRunner.active, 0u);
}

} // namespace
