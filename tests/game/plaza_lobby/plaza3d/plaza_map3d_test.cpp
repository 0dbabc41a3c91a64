// The plaza's 3D map over synthetic scene data: the animation slot modes,
// the objects the marker codes place, the rides and their seats, the touch
// reaction, the reaction lists and their fade, the attraction counters,
// the gates, and scenes built from short or damaged data.
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"

#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza3d/plaza_scene3d.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "model_file/anim_file.h"
#include "support/game_heaps.h"
#include "support/plaza3d_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

// The same heap serves the 2D map and both heap arguments of PlazaMap3D_Create.
constexpr u32 kHeap = HEAP_ID_APPLICATION;
// Frames, speeds, scales and positions are all compared in this fixed-point unit, so 9 * kOne is
// frame 9.0 and kOne / 2 is half speed.
constexpr s32 kOne = FX_ONE;

// The cells of the default floor.
constexpr u32 kTouchColumn = 10;
// The marked object stands here, while the tests press kTouchRow + 1, because a touch reaches
// objects in the row above the pressed cell.
constexpr u32 kTouchRow = 10;

// Builds a 3D map from archives written for the test, then lets the test step it frame by frame. A
// test marks a grid, calls Open, looks objects up by kind and advances them with Frames. Object
// pointers belong to the opened map, so they must be fetched again after each Open.
class PlazaMap3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        Sound_ResetEffectLog();
        // A fixed seed makes the random pauses repeat from run to run; a test that needs other
        // pauses seeds again itself.
        RandomMT_Init(7);
    }
    void TearDown() override { Close(); }
    // Deletes the 3D map before the 2D map it was created with. Both pointers are cleared, so
    // Close can run again from TearDown or from the next Open; both delete functions are therefore
    // also called with null.
    void Close()
    {
        PlazaMap3D_Delete(map3d);
        map3d = nullptr;
        PlazaMap_Delete(map);
        map = nullptr;
    }
    // Writes the data and makes the map of that layout and variant.
    void Open(const test::PlazaGrid &grid, u32 layout = 0, u32 variant = 0,
        std::vector<u32> list = test::PlazaResourceList(),
        std::map<u32, std::vector<u8>> members = test::PlazaSceneMembers())
    {
        // Lets a table-driven test call Open once per case without leaving the previous maps
        // behind.
        Close();
        // The list is written as the one member this layout and variant select: five variants per
        // layout, counted from 1. Layout 2 with variant 3 gives 2 * 5 + 3 + 1 = 14.
        test::WritePlazaMapArchive(grid, { { layout * 5 + variant + 1, list } });
        test::WritePlazaSceneArchive(members);
        map = PlazaMap_Create(kHeap);
        // A fatal assertion returns only from Open, not from the calling test, which would go on
        // with whatever pointers are set by then.
        ASSERT_NE(map, nullptr);
        map3d = PlazaMap3D_Create(layout, variant, map, kHeap, kHeap);
        ASSERT_NE(map3d, nullptr);
        // Borrowed from map3d: Close does not delete it, and it is valid only while that map is
        // open.
        scene = PlazaMap3D_GetScene(map3d);
    }
    // The first placed object of the kind.
    PlazaObject3D *First(u32 kind, u32 skip = 0)
    {
        for (u32 i = 0; i < PlazaMap3D_GetObjectCount(map3d); ++i) {
            PlazaObject3D *object = PlazaMap3D_GetObject(map3d, i);
            // The kind is tested first, so skip drops only on a match: skip 1 passes over the
            // first object of the kind and returns the second.
            if (PlazaObject3D_GetKind(object) == kind && skip-- == 0) {
                return object;
            }
        }
        // Reached when the map holds no more than skip objects of the kind.
        return nullptr;
    }
    u32 Count(u32 kind)
    {
        u32 n = 0;
        for (u32 i = 0; i < PlazaMap3D_GetObjectCount(map3d); ++i) {
            n += PlazaObject3D_GetKind(PlazaMap3D_GetObject(map3d, i)) == kind ? 1 : 0;
        }
        return n;
    }
    // One update is one frame. A count of 0 does nothing, which the pause test relies on when the
    // random wait is 0.
    void Frames(u32 n)
    {
        for (u32 i = 0; i < n; ++i) {
            PlazaMap3D_Update(map3d);
        }
    }
    // A floor with one cell of each marker the table knows.
    static test::PlazaGrid AllMarkers()
    {
        test::PlazaGrid grid;
        grid.Mark(kTouchColumn, kTouchRow, 25);
        grid.Mark(12, 10, 26);
        grid.Mark(14, 10, 27);
        grid.Mark(16, 10, 28);
        grid.Mark(4, 4, 24);
        grid.Mark(5, 4, 33);
        // Code 70 is a booth of attraction 0 and code 73 places a counter; the tests that open
        // this floor expect a booth and a counter for each of three attractions.
        grid.Mark(6, 6, 70);
        grid.Mark(8, 6, 71);
        grid.Mark(10, 6, 72);
        grid.Mark(6, 7, 73);
        grid.Mark(8, 7, 74);
        grid.Mark(10, 7, 75);
        grid.Mark(12, 6, 76);
        grid.Mark(17, 20, 77);
        grid.Mark(18, 20, 78);
        grid.Mark(20, 20, 92);
        grid.Mark(22, 20, 93);
        grid.Mark(24, 24, 98);
        return grid;
    }

    // Declared first, so it is constructed before the other members and destroyed after them;
    // TearDown has already closed the maps by then.
    test::TempDir dir;
    PlazaMap *map = nullptr;
    PlazaMap3D *map3d = nullptr;
    PlazaScene3D *scene = nullptr;
};

// What the last finish callback saw. The defaults are values a real call would not record: frame
// -1, and 9 where attached is 0 or 1, so a missing call cannot pass for a finished animation.
struct Finished {
    u32 calls = 0;
    s32 appliedFrame = -1;
    u32 attachedAtCall = 9;
};
// The callback receives only the map and the object, so its findings have to travel through a
// global. The test resets it before each case.
Finished sFinished;

// Reads the frame from the animation itself, not from the slot's own counter: by the time of the
// call the slot has stopped and its counter reads 0, while the animation still holds the last
// frame applied. Only slot 0 is looked at.
void RecordFinish(PlazaMap3D *, PlazaObject3D *object)
{
    sFinished.calls++;
    sFinished.appliedFrame = Model3D_GetAnimFrame(&object->anims[0]);
    sFinished.attachedAtCall = PlazaObject3D_GetAnimAttached(object, 0);
}

TEST_F(PlazaMap3DTest, SlotModesStepByTheObjectsSpeedAndOneShotsStopBeforeTheirCallback)
{
    test::PlazaGrid grid;
    grid.Mark(kTouchColumn, kTouchRow, 25);
    Open(grid);
    PlazaObject3D *object = First(1);
    ASSERT_NE(object, nullptr);
    // At speed 1.0 a forward slot stands at frame n after n updates. Looping, 12 updates give 12 -
    // 10 = 2. Backward modes start from the count of 10, so 9 updates leave 1, and 13 updates
    // reach -3, which wraps to 7. A forward one-shot would reach 10 on its tenth update and
    // applies 9.5 instead, half a frame short of the end.
    struct Case {
        const char *what;
        u32 mode;
        u32 updates;
        s32 frame;     // the slot's frame after them (0 once stopped)
        u32 attached;
        u32 calls;
        s32 applied;   // the frame the callback saw applied, -1: no call
    };
    // The spin animation has 10 frames.
    const Case cases[] = {
        { "once, ninth update", PLAZA_SLOT_ONCE, 9, 9 * kOne, 1, 0, -1 },
        { "once, tenth update ends at 9.5", PLAZA_SLOT_ONCE, 10, 0, 0, 1, 9 * kOne + kOne / 2 },
        { "loop wraps", PLAZA_SLOT_LOOP, 12, 2 * kOne, 1, 0, -1 },
        { "hold stays", PLAZA_SLOT_HOLD, 5, 0, 1, 0, -1 },
        { "loop backward wraps", PLAZA_SLOT_LOOP_BACKWARD, 13, 7 * kOne, 1, 0, -1 },
        { "once backward from the count", PLAZA_SLOT_ONCE_BACKWARD, 9, kOne, 1, 0, -1 },
        { "once backward ends at 0", PLAZA_SLOT_ONCE_BACKWARD, 10, 0, 0, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sFinished = {};
        PlazaObject3D_StartAnim(scene, object, 0, c.mode, RecordFinish);
        Frames(c.updates);
        EXPECT_EQ(PlazaObject3D_GetAnimFrame(object, 0), c.frame);
        EXPECT_EQ(PlazaObject3D_GetAnimAttached(object, 0), c.attached);
        EXPECT_EQ(sFinished.calls, c.calls);
        EXPECT_EQ(sFinished.appliedFrame, c.applied);
        if (c.calls != 0) {
            EXPECT_EQ(sFinished.attachedAtCall, 0u) << "stopped before the callback";
        }
        // Looping, held and unfinished slots would otherwise run on into the next case. For the
        // one-shots that ended, this stops a slot that is already stopped.
        PlazaObject3D_StopAnim(scene, object, 0);
    }
}

TEST_F(PlazaMap3DTest, PausingModesWaitBelowTheRandomRangeAndLoopAtHalfSpeed)
{
    test::PlazaGrid grid;
    grid.Mark(kTouchColumn, kTouchRow, 25);
    Open(grid);
    PlazaObject3D *object = First(1);
    ASSERT_NE(object, nullptr);
    // One seed would try only one pause length per mode; forty seeds spread the check over the
    // range below 20.
    for (u32 seed = 1; seed <= 40; ++seed) {
        RandomMT_Init(seed);
        PlazaObject3D_StartAnim(scene, object, 0, PLAZA_SLOT_PAUSE_THEN_LOOP, nullptr);
        // Copied before any update, because it sets how many updates must leave the frame at 0.
        // With a wait of 3, updates 1 to 3 keep frame 0 and the fourth gives 1.0.
        const u32 wait = object->wait[0];
        ASSERT_LT(wait, 20u);
        Frames(wait);
        EXPECT_EQ(PlazaObject3D_GetAnimFrame(object, 0), 0) << "still paused, seed " << seed;
        Frames(1);
        EXPECT_EQ(PlazaObject3D_GetAnimFrame(object, 0), kOne) << "looping, seed " << seed;

        PlazaObject3D_StartAnim(scene, object, 1, PLAZA_SLOT_ONCE_THEN_PAUSE, nullptr);
        // The argument is evaluated before the first update, so the count is the wait drawn at the
        // start plus ten updates. After them the slot is back at frame 0, its wait is again below
        // 20, and it stays attached.
        Frames(object->wait[1] + 10);
        EXPECT_EQ(PlazaObject3D_GetAnimFrame(object, 1), 0) << "a pass done";
        EXPECT_LT(object->wait[1], 20u);
        EXPECT_EQ(PlazaObject3D_GetAnimAttached(object, 1), 1u) << "mode 5 never finishes";
        PlazaObject3D_StopAllAnims(scene, object);
    }
}

// Kind 17 has no animation for any of the three slots, so a start must leave nothing attached.
// Both queries are checked, the one that goes through the scene and the one that reads the object
// alone, and updating such an object must leave its frame at 0.
TEST_F(PlazaMap3DTest, AKindWithoutAnimationsNeverAttachesASlot)
{
    test::PlazaGrid grid;
    grid.Mark(3, 3, 98);
    Open(grid);
    PlazaObject3D *object = First(17);
    ASSERT_NE(object, nullptr);
    for (u32 slot = 0; slot < 3; ++slot) {
        PlazaObject3D_StartAnim(scene, object, slot, PLAZA_SLOT_LOOP, RecordFinish);
        EXPECT_EQ(PlazaObject3D_IsAnimAttached(scene, object, slot), 0u);
        EXPECT_EQ(PlazaObject3D_GetAnimAttached(object, slot), 0u);
    }
    Frames(3);
    EXPECT_EQ(PlazaObject3D_GetAnimFrame(object, 0), 0);
}

TEST_F(PlazaMap3DTest, MarkerCodesPlaceOneObjectPerEntryOnTheirCell)
{
    struct Case {
        const char *what;
        u32 code;
        std::vector<u32> kinds; // counts of kinds 0-17
    };
    // The position in the list is the kind. Code 27 places two objects each of kinds 3, 15 and 16
    // from a single cell; code 77 places one each of kinds 11, 13 and 14.
    const Case cases[] = {
        { "code 25", 25, { 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0 } },
        { "code 27", 27, { 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0 } },
        { "code 77", 77, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0 } },
        { "code 93", 93, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0 } },
        { "code 73", 73, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 } },
        { "no table code", 40, std::vector<u32>(18, 0) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::PlazaGrid grid;
        grid.Mark(6, 9, c.code);
        Open(grid);
        for (u32 kind = 0; kind < 18; ++kind) {
            EXPECT_EQ(Count(kind), c.kinds[kind]) << "kind " << kind;
        }
        // Every object stands on its cell; kind 16 half a cell right and
        // 1.25 cells down, kinds 13 and 14 of code 93 up and right.
        for (u32 i = 0; i < PlazaMap3D_GetObjectCount(map3d); ++i) {
            PlazaObject3D *object = PlazaMap3D_GetObject(map3d, i);
            FixedVec3 at {};
            PlazaObject3D_GetPosition(object, &at);
            s32 dx = 0;
            s32 dz = 0;
            const u32 kind = PlazaObject3D_GetKind(object);
            if (kind == 16) {
                // A cell is 16 units wide, so half a cell is 8 and 1.25 cells are 20. On cell (6,
                // 9) a kind 16 object stands at x = 96 + 8 = 104 and z = 144 + 20 = 164.
                dx = 8;
                dz = 20;
            } else if (c.code == 93 && (kind == 13 || kind == 14)) {
                // Negative z is up the map: for code 93 these two stand at x = 96 + 12 = 108 and z
                // = 144 - 10 = 134.
                dx = 12;
                dz = -10;
            }
            EXPECT_EQ(at.x, (6 * 16 + dx) * kOne) << "kind " << kind;
            EXPECT_EQ(at.y, 0);
            EXPECT_EQ(at.z, (9 * 16 + dz) * kOne) << "kind " << kind;
            // Kinds 13 to 16 start hidden, because they appear only when a reaction or the show
            // switches them on.
            const bool listed = kind >= 13 && kind <= 16;
            EXPECT_EQ(Model3D_GetObjectVisible(&object->object), listed ? 0 : 1) << "kind " << kind;
        }
    }
}

TEST_F(PlazaMap3DTest, TheLastBoothsAndCountersAreTheAttractionsAndNineRidesStandHidden)
{
    test::PlazaGrid grid = AllMarkers();
    // AllMarkers already has a code 70 at cell (6, 6). When two booths claim the same attraction,
    // the one placed later replaces the earlier one.
    grid.Mark(30, 30, 70); // a later booth of attraction 0
    Open(grid);
    // The grid position packs two 16-bit halves in units, not cells: cell 30 is 30 * 16 = 480 in
    // each half.
    EXPECT_EQ(PlazaObject3D_GetGridPos(PlazaMap3D_GetBooth(map3d, 0)), 30u * 16 | (30u * 16) << 16);
    for (u32 n = 0; n < 3; ++n) {
        PlazaObject3D *booth = PlazaMap3D_GetBooth(map3d, n);
        PlazaObject3D *counter = PlazaMap3D_GetCounter(map3d, n);
        ASSERT_NE(booth, nullptr);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(PlazaObject3D_GetKind(booth), 6 + n);
        EXPECT_EQ(PlazaObject3D_GetKind(counter), 10u);
        EXPECT_EQ(PlazaObject3D_GetAnimAttached(booth, 0), 1u) << "the booth loops";
        // The counter's frame is chosen by the attraction update, so its slot is held and must not
        // advance by itself.
        EXPECT_EQ(counter->mode[0], PLAZA_SLOT_HOLD);
    }
    ASSERT_EQ(PlazaMap3D_GetRideCount(map3d), 9u);
    // The rides form three groups of three. Each group shares one texture variant, and its third
    // ride uses model 1: ride 5 has model 1 and variant 5 / 3 = 1.
    const u8 models[9] = { 0, 0, 1, 0, 0, 1, 0, 0, 1 };
    for (u32 i = 0; i < 9; ++i) {
        const PlazaRide3D &ride = scene->rides[i];
        EXPECT_EQ(ride.model, models[i]);
        EXPECT_EQ(ride.textureVariant, i / 3);
        EXPECT_EQ(Model3D_GetObjectVisible(&ride.object), 0);
        EXPECT_EQ(ride.object.position.z, 40 * kOne);
    }
    // There are three attractions, 0 to 2; an index past them yields null.
    EXPECT_EQ(PlazaMap3D_GetBooth(map3d, 3), nullptr);
}

TEST_F(PlazaMap3DTest, ASeatStandsAtItsOffsetFromTheRideAndAlwaysAtHeightForty)
{
    Open(test::PlazaGrid {});
    // Seat x is base + offset.x + the seat's own shift of -2, 14 or 30; z is 40 + offset.z + 10.
    // Ride 8 with base 10, offset (1, 30, -5) and seat 2 gives x = 10 + 1 + 30 = 41 and z = 40 - 5
    // + 10 = 45. The offset's y is ignored, so heights of 30 and -7 both still give 40.
    struct Case {
        u32 ride;
        s32 base;
        FixedVec3 offset;
        u32 seat;
        s32 x;
        s32 z;
    };
    const Case cases[] = {
        { 0, 0, { 0, 0, 0 }, 0, -2 * kOne, 50 * kOne },
        { 4, 100 * kOne, { 0, 0, 0 }, 1, 114 * kOne, 50 * kOne },
        { 8, 10 * kOne, { kOne, 30 * kOne, -5 * kOne }, 2, 41 * kOne, 45 * kOne },
        { 2, -60 * kOne, { 0, -7 * kOne, 0 }, 0, -62 * kOne, 50 * kOne },
    };
    for (const Case &c : cases) {
        PlazaMap3D_SetRideBase(map3d, c.ride, c.base);
        PlazaMap3D_SetRideOffset(map3d, c.ride, &c.offset);
        FixedVec3 seat {};
        PlazaMap3D_GetRideSeatPos(map3d, c.ride, c.seat, &seat);
        EXPECT_EQ(seat.x, c.x) << "ride " << c.ride;
        EXPECT_EQ(seat.y, 40 * kOne) << "ride " << c.ride;
        EXPECT_EQ(seat.z, c.z) << "ride " << c.ride;
    }
    // Starts out nonzero, so a zero read back shows that the call for a missing ride or seat wrote
    // the output.
    FixedVec3 none { 1, 1, 1 };
    PlazaMap3D_GetRideSeatPos(map3d, 9, 0, &none);
    EXPECT_EQ(none.x, 0) << "no ride 9";
    PlazaMap3D_GetRideSeatPos(map3d, 0, 3, &none);
    EXPECT_EQ(none.y, 0) << "no seat 3";
}

TEST_F(PlazaMap3DTest, RideOneShotsRunOnceAndEachDrivesOneMaterial)
{
    Open(test::PlazaGrid {});
    EXPECT_EQ(PlazaMap3D_StartRideAnimA(map3d, 1), 1u);
    EXPECT_EQ(PlazaMap3D_StartRideAnimA(map3d, 1), 0u) << "already running";
    EXPECT_EQ(PlazaMap3D_StartRideAnimB(map3d, 1), 1u);
    // Eleven of the twelve frames: the one-shots are at their last step but still count as
    // playing, and the next update ends both.
    Frames(11);
    EXPECT_EQ(PlazaMap3D_IsRideAnimAPlaying(map3d, 1), 1u);
    Frames(1);
    EXPECT_EQ(PlazaMap3D_IsRideAnimAPlaying(map3d, 1), 0u) << "12 frames";
    EXPECT_EQ(PlazaMap3D_IsRideAnimBPlaying(map3d, 1), 0u);
    // A finished one-shot goes back to frame 0, so it can be started from the beginning again.
    EXPECT_EQ(scene->rides[1].animFrame[1], 0);
    EXPECT_EQ(scene->rides[1].animRunning[0], 1u) << "the loops go on";
    // Animation 1 of ride model 0 keeps material 0, animation 2's list
    // word names material 1, animation 3 of model 1 material 0.
    const struct {
        u32 model;
        u32 anim;
        u32 kept;
    } kept[] = { { 0, 1, 0 }, { 0, 3, 1 }, { 1, 1, 1 }, { 1, 3, 0 } };
    for (const auto &k : kept) {
        // The animation objects belong to the ride model, not to a single ride, so they are looked
        // up by model and animation index.
        AnimObject *object = scene->rideAnims[k.model][k.anim].object;
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(AnimObject_Applies(object, k.kept)) << k.model << "/" << k.anim;
        // With materials 0 and 1, 1 - kept is the other one. Checking both shows that the
        // animation was narrowed to one material and not merely that it applies.
        EXPECT_FALSE(AnimObject_Applies(object, 1 - k.kept)) << k.model << "/" << k.anim;
    }
    // The tilt goes unscaled into rotation component 0 of the ride's object.
    PlazaMap3D_SetRideTilt(map3d, 1, 0x1000);
    EXPECT_EQ(Model3D_GetObjectRotation(&scene->rides[1].object, 0), 0x1000);
}

TEST_F(PlazaMap3DTest, TouchSpinsTheObjectsAboveTheCellAndRestartsByVariant)
{
    // A press on an object that is already spinning is ignored or restarts the spin, depending on
    // the variant. Variant 4 waits for the whole ten-frame spin, so five updates are too early and
    // ten are enough. Variant 0 restarts from frame 3.0 on: two updates are too early, three are
    // enough. The variant also chooses the sound.
    struct Case {
        const char *what;
        u32 variant;
        u32 afterUpdates; // between the two presses
        bool restarted;
        u32 sound;
    };
    const Case cases[] = {
        { "variant 4, still spinning", 4, 5, false, 1449 },
        { "variant 4, spin over", 4, 10, true, 1449 },
        { "variant 0, frame 2.0", 0, 2, false, 1445 },
        { "variant 0, frame 3.0", 0, 3, true, 1445 },
        { "variant 3, spin over", 3, 12, true, 1445 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::PlazaGrid grid;
        grid.Mark(kTouchColumn, kTouchRow, 25);      // above-left of the checked cell
        grid.Mark(kTouchColumn + 1, kTouchRow, 26);  // above it
        grid.Mark(kTouchColumn + 2, kTouchRow, 27);  // above-right: not touched
        Open(grid, 1, c.variant);
        // Cleared after Open, so the counts below cover only the presses of this case.
        Sound_ResetEffectLog();
        PlazaMap3D_TouchObjectsAt(map3d, kTouchColumn + 1, kTouchRow + 1);
        EXPECT_EQ(PlazaObject3D_GetAnimAttached(First(1), 0), 1u);
        EXPECT_EQ(PlazaObject3D_GetAnimAttached(First(2), 0), 1u);
        EXPECT_EQ(PlazaObject3D_GetAnimAttached(First(3), 0), 0u);
        EXPECT_EQ(PlazaObject3D_GetAnimAttached(First(15), 0), 0u) << "show objects do not react";
        // One sound per object that starts, and two objects react. An ignored second press leaves
        // the count at 2; a restart of both raises it to 4.
        EXPECT_EQ(Sound_CountLoggedEffect(c.sound), 2u);
        Frames(c.afterUpdates);
        const s32 before = PlazaObject3D_GetAnimFrame(First(1), 0);
        PlazaMap3D_TouchObjectsAt(map3d, kTouchColumn + 1, kTouchRow + 1);
        const s32 after = PlazaObject3D_GetAnimFrame(First(1), 0);
        // Frame 0 alone would not prove a restart, since a finished slot also reads 0; it must be
        // attached as well. An ignored press leaves a running spin at its nonzero frame.
        EXPECT_EQ(after == 0 && PlazaObject3D_GetAnimAttached(First(1), 0) == 1, c.restarted)
            << before << " -> " << after;
        EXPECT_EQ(Sound_CountLoggedEffect(c.sound), c.restarted ? 4u : 2u);
    }
}

// The states checked here are 0 idle, 1 waiting to start, 2 running, 3 asked to stop and 4 fading.
// Calls only file a request, and the next update carries it out: 1 becomes 2 and 3 becomes 4. The
// exception is a stop in state 1, which returns to 0 at once.
TEST_F(PlazaMap3DTest, AKind13StopWhilePendingCancelsAndARunningOneFadesOverTenFrames)
{
    test::PlazaGrid grid;
    grid.Mark(20, 20, 92);
    grid.Mark(22, 20, 77);
    Open(grid);
    ASSERT_EQ(PlazaMap3D_GetListCount(map3d, 13), 2u);
    EXPECT_EQ(PlazaMap3D_StartKind13(map3d, 2, 1, kOne), 0u) << "beyond the list";

    EXPECT_EQ(PlazaMap3D_StartKind13(map3d, 0, 1, kOne), 1u);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 13, 0), 1u);
    EXPECT_EQ(PlazaMap3D_StartKind13(map3d, 0, 0, kOne), 1u);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 13, 0), 0u) << "cancelled";
    // Updates after the cancel must not revive the request: the object stays hidden with nothing
    // attached.
    Frames(3);
    PlazaObject3D *object = First(13);
    EXPECT_EQ(Model3D_GetObjectVisible(&object->object), 0);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(object, 0), 0u);

    // Starts both entries, but only entry 0 is stopped below, so entry 1 can show at the end that
    // the fade touched one object alone.
    PlazaMap3D_StartKind13All(map3d, 1, kOne * 2);
    Frames(1);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 13, 0), 2u);
    EXPECT_EQ(Model3D_GetObjectVisible(&object->object), 1);
    EXPECT_EQ(object->speed, 2 * kOne);
    PlazaMap3D_StartKind13(map3d, 0, 0, 0);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 13, 0), 3u);
    // This update only turns the stop request into a fade; the first change of alpha comes with
    // the following one.
    Frames(1);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 13, 0), 4u);
    // Alpha after step n is 31 - 31 * n / 10 with whole-number division: step 1 gives 31 - 3 = 28,
    // step 5 gives 31 - 15 = 16 and step 10 gives 0.
    const u8 alphas[10] = { 28, 25, 22, 19, 16, 13, 10, 7, 4, 0 };
    for (u32 n = 1; n <= 10; ++n) {
        Frames(1);
        ASSERT_EQ(PlazaMap3D_GetReactionState(map3d, 13, 0), 4u) << n;
        // During the fade the override is on and the falling value sits in alphaBefore, while
        // alphaAfter stays at the full 31.
        EXPECT_EQ(object->alphaOverride, 1u);
        EXPECT_EQ(object->alphaBefore, alphas[n - 1]) << n;
        EXPECT_EQ(object->alphaAfter, 31u);
        // Rounded fixed-point division.
        EXPECT_NEAR(object->speed, 2 * kOne + 2 * kOne * static_cast<s32>(n) / 10, 1) << n;
        // The object grows as it fades, by 737 fixed-point units in all: step 5 adds 737 * 5 / 10
        // = 368. The tolerance of 1 absorbs the rounding.
        EXPECT_NEAR(object->object.scale.x, kOne + 737 * static_cast<s32>(n) / 10, 1) << n;
    }
    // Step 10 has reached alpha 0 but is still state 4. One more update hides the object and
    // restores scale and alpha, so a later start does not inherit the faded look.
    Frames(1);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 13, 0), 0u) << "ends on the eleventh";
    EXPECT_EQ(Model3D_GetObjectVisible(&object->object), 0);
    EXPECT_EQ(object->alphaOverride, 0u);
    EXPECT_EQ(object->object.scale.x, kOne);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(object, 0), 0u);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 13, 1), 2u) << "the other entry runs on";
}

// These kinds get no stop call: the end of their single pass leads into the fade on its own.
TEST_F(PlazaMap3DTest, Kinds14And16PlayOnceThenFadeAndHide)
{
    test::PlazaGrid grid;
    grid.Mark(20, 20, 77);
    grid.Mark(8, 8, 25);
    Open(grid);
    PlazaMap3D_StartKind14All(map3d, kOne);
    PlazaMap3D_StartKind16All(map3d, kOne);
    // The starts are only requests until an update runs; this one makes the objects visible and
    // attaches their slots.
    Frames(1);
    PlazaObject3D *k14 = First(14);
    PlazaObject3D *k16 = First(16);
    EXPECT_EQ(Model3D_GetObjectVisible(&k14->object), 1);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(k14, 1), 1u);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(k14, 2), 0u) << "kind 14 plays slots 0 and 1";
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(k16, 2), 1u);
    PlazaMap3D_StartKind14All(map3d, 3 * kOne);
    EXPECT_EQ(k14->speed, kOne) << "a start while running does nothing";
    // Ten frames of the pass, one to notice its end, one to start the fade.
    Frames(10);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 14, 0), 3u);
    // One update turns state 3 into 4 and ten carry out the fade, so the object is fully faded but
    // not yet released. The update after that hides it and returns to state 0.
    Frames(11);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 14, 0), 4u);
    Frames(1);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 14, 0), 0u);
    EXPECT_EQ(PlazaMap3D_GetReactionState(map3d, 16, 0), 0u);
    EXPECT_EQ(Model3D_GetObjectVisible(&k14->object), 0);
    EXPECT_EQ(Model3D_GetObjectVisible(&k16->object), 0);
    EXPECT_EQ(k16->alphaOverride, 0u);
}

TEST_F(PlazaMap3DTest, ACounterBlinksEvery28FramesAndStopsForGoodWithEvent15)
{
    Open(AllMarkers());
    PlazaObject3D *counter = PlazaMap3D_GetCounter(map3d, 1);
    PlazaObject3D *booth = PlazaMap3D_GetBooth(map3d, 1);
    std::vector<s32> frames;
    // 56 calls are two full blink cycles. PlazaMap3D_Update is not called here, so the blink is
    // counted by the attraction update itself.
    for (u32 f = 0; f < 56; ++f) {
        // After the attraction index come the number to show, then the flags for recruiting,
        // closed and event 15. The number 2 selects frame 2 * 4 = 8 while the counter is lit and
        // frame 0 while it is dark.
        PlazaMap3D_UpdateAttraction(map3d, 1, 2, 1, 0, 0);
        frames.push_back(PlazaObject3D_GetAnimFrame(counter, 0));
    }
    for (u32 f = 0; f < 56; ++f) {
        // The counter runs 1-13 shown, 14-27 dark, then 0-13 shown.
        const u32 counterValue = (f + 1) % 28;
        EXPECT_EQ(frames[f], counterValue <= 13 ? 8 * kOne : 0) << f;
    }
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(booth, 1), 1u) << "the booth's recruiting loop";
    PlazaMap3D_UpdateAttraction(map3d, 1, 3, 0, 1, 0);
    EXPECT_EQ(PlazaObject3D_GetAnimFrame(counter, 0), 28 * kOne) << "closed: (3 + 4) x 4";
    PlazaMap3D_UpdateAttraction(map3d, 1, 3, 0, 0, 0);
    EXPECT_EQ(PlazaObject3D_GetAnimFrame(counter, 0), 0);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(booth, 1), 0u) << "no recruit: the loop stops";

    // The event flag detaches the booth's and the counter's animations together.
    PlazaMap3D_UpdateAttraction(map3d, 1, 0, 0, 0, 1);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(booth, 0), 0u);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(counter, 0), 0u);
    // The event flag is clear again, yet only the booth comes back. If the counter still reacted,
    // number 4 while closed would select (4 + 4) * 4 = 32, not 0.
    PlazaMap3D_UpdateAttraction(map3d, 1, 4, 1, 1, 0);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(booth, 1), 1u) << "a later recruit restarts the booth";
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(counter, 0), 0u);
    EXPECT_EQ(PlazaObject3D_GetAnimFrame(counter, 0), 0) << "the counter no longer changes";
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(PlazaMap3D_GetBooth(map3d, 0), 0), 1u) << "other booths untouched";
}

// Opening plays slot 0 once, and its end callback detaches that slot and starts the loop in slot
// 1. Shutting plays slot 0 backward, and its end callback leaves it held with no loop. Both passes
// take ten updates, so the cases look at the ninth and the tenth. The reported state changes with
// the call, before the animation has finished.
TEST_F(PlazaMap3DTest, GateModesDriveTheOpeningAndLoopAndTheirEndCallbacks)
{
    struct Case {
        const char *what;
        u32 before; // mode set first (4: none)
        u32 mode;
        u32 state;
        u32 updates;
        u32 slot0Mode; // 9: detached
        u32 slot1;     // attached
    };
    const Case cases[] = {
        { "close", 3, PLAZA_GATE_CLOSE, 0, 3, PLAZA_SLOT_HOLD, 1 },
        { "open, while opening", 4, PLAZA_GATE_OPEN, 1, 9, PLAZA_SLOT_ONCE, 0 },
        { "open, then the loop", 4, PLAZA_GATE_OPEN, 1, 10, 9, 1 },
        { "shut, while shutting", 1, PLAZA_GATE_SHUT, 0, 9, PLAZA_SLOT_ONCE_BACKWARD, 0 },
        { "shut, then held", 1, PLAZA_GATE_SHUT, 0, 10, PLAZA_SLOT_HOLD, 0 },
        { "opened at once", 4, PLAZA_GATE_OPENED, 1, 1, 9, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::PlazaGrid grid;
        grid.Mark(17, 20, 77);
        grid.Mark(18, 20, 78);
        Open(grid);
        // 4 stands for no earlier mode. Otherwise twelve updates outlast the ten-frame pass, so
        // the mode under test starts from a settled gate.
        if (c.before != 4) {
            PlazaMap3D_SetGateState(map3d, c.before);
            Frames(12);
        }
        PlazaMap3D_SetGateState(map3d, c.mode);
        EXPECT_EQ(PlazaMap3D_GetGateState(map3d), c.state);
        Frames(c.updates);
        for (u32 kind : { 11u, 12u }) {
            PlazaObject3D *gate = First(kind);
            ASSERT_NE(gate, nullptr);
            if (c.slot0Mode == 9) {
                EXPECT_EQ(PlazaObject3D_GetAnimAttached(gate, 0), 0u) << kind;
            } else {
                EXPECT_EQ(PlazaObject3D_GetAnimAttached(gate, 0), 1u) << kind;
                EXPECT_EQ(gate->mode[0], c.slot0Mode) << kind;
            }
            EXPECT_EQ(PlazaObject3D_GetAnimAttached(gate, 1), c.slot1) << kind;
        }
    }
    // The last case left the gate open, so a state of 1 here means the unknown mode was ignored.
    PlazaMap3D_SetGateState(map3d, 4);
    EXPECT_EQ(PlazaMap3D_GetGateState(map3d), 1u) << "an unknown mode changes nothing";
}

TEST_F(PlazaMap3DTest, ShowObjectsLoopAfterAPauseWhileActiveAndTheExtraMapAnimationOnlyByTheFinale)
{
    test::PlazaGrid grid;
    grid.Mark(8, 8, 27);
    Open(grid);
    // Takes effect inside the call: the checks below run without any update. Code 27 placed two
    // kind 15 objects, and both must react.
    PlazaMap3D_SetKind15Active(map3d, 1);
    for (u32 skip = 0; skip < 2; ++skip) {
        PlazaObject3D *show = First(15, skip);
        EXPECT_EQ(Model3D_GetObjectVisible(&show->object), 1);
        EXPECT_EQ(show->speed, kOne / 2);
        EXPECT_EQ(show->mode[2], PLAZA_SLOT_PAUSE_THEN_LOOP);
        EXPECT_LT(show->wait[0], 20u);
    }
    PlazaMap3D_SetKind15Active(map3d, 0);
    EXPECT_EQ(Model3D_GetObjectVisible(&First(15)->object), 0);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(First(15), 0), 0u);

    // Map animations 0 and 3 run from the start; 4 only with the finale.
    EXPECT_EQ(scene->mapAnimAttached[0], 1u);
    EXPECT_EQ(scene->mapAnimAttached[1], 0u) << "none in the list";
    EXPECT_EQ(scene->mapAnimAttached[3], 1u);
    EXPECT_EQ(scene->mapAnimAttached[4], 0u);
    PlazaMap3D_StartFinaleAnim(map3d);
    // The second start must not disturb the first, and the second stop below must likewise be
    // harmless.
    PlazaMap3D_StartFinaleAnim(map3d);
    EXPECT_EQ(scene->mapAnimAttached[4], 1u);
    Frames(3);
    EXPECT_EQ(scene->mapAnimFrame[4], 3 * kOne);
    EXPECT_EQ(scene->mapAnimFrame[0], 3 * kOne);
    PlazaMap3D_StopFinaleAnim(map3d);
    PlazaMap3D_StopFinaleAnim(map3d);
    EXPECT_EQ(scene->mapAnimAttached[4], 0u);
    // Updating once more separates a detached animation from one that merely was not stepped.
    Frames(1);
    EXPECT_EQ(scene->mapAnimFrame[4], 3 * kOne) << "detached: it stays";
}

TEST_F(PlazaMap3DTest, FullPoolsAndListsPlaceNoSurplusObjects)
{
    struct Case {
        const char *what;
        std::function<void(test::PlazaGrid &)> mark;
        u32 objects;
        u32 kind;
        u32 ofKind;
    };
    // The pool holds 128 objects and each reaction list 24. On the full floor all 128 are kind 3,
    // although code 27 also lists kinds 15 and 16, so placement goes through all cells for one
    // table entry before it takes the next; going cell by cell would mix the kinds. The 30 cells
    // of code 77 give 30 gates plus 24 and 24 listed objects, 78 in all.
    const Case cases[] = {
        { "200 marked cells", [](test::PlazaGrid &g) {
             for (u32 i = 0; i < 200; ++i) {
                 g.Mark(i % 35, i / 35, 24);
             }
         },
            128, 0, 128 },
        { "markers on every cell", [](test::PlazaGrid &g) {
             // Covers the whole floor, 35 columns by 42 rows, far more cells than the pool can
             // take.
             for (u32 i = 0; i < 35 * 42; ++i) {
                 g.Mark(i % 35, i / 35, 27);
             }
         },
            128, 3, 128 },
        // Each code-77 cell lists a kind-13 and a kind-14 object: the 25th
        // cell gets its gate but neither of them.
        { "30 cells of code 77", [](test::PlazaGrid &g) {
             for (u32 i = 0; i < 30; ++i) {
                 g.Mark(i, 5, 77);
             }
         },
            30 + 24 + 24, 13, 24 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::PlazaGrid grid;
        c.mark(grid);
        Open(grid);
        EXPECT_EQ(PlazaMap3D_GetObjectCount(map3d), c.objects);
        EXPECT_EQ(Count(c.kind), c.ofKind);
        EXPECT_LE(PlazaMap3D_GetListCount(map3d, 13), 24u);
        EXPECT_LE(PlazaMap3D_GetListCount(map3d, 14), 24u);
        EXPECT_EQ(PlazaMap3D_GetRideCount(map3d), 9u) << "the rides have their own pool";
        // Runs reactions and gates with the pool and lists filled to their limits; 30 updates go
        // past the ten-frame passes and their follow-up.
        PlazaMap3D_StartKind13All(map3d, 1, kOne);
        PlazaMap3D_StartKind14All(map3d, kOne);
        PlazaMap3D_SetGateState(map3d, PLAZA_GATE_OPEN);
        Frames(30);
    }
}

TEST_F(PlazaMap3DTest, ShortOrDamagedResourceListsLoadWhatTheyName)
{
    struct Case {
        const char *what;
        std::function<void(std::vector<u32> &, std::map<u32, std::vector<u8>> &)> change;
        bool floor;
        bool rideModel;
        bool touchModel;
        bool touchAnim;
    };
    // In the resource list word 1 is the model of kind 1, word 18 + 3 = 21 its spin animation,
    // word 73 the model of rideModels[1] and word 96 the floor. A list of 50 words therefore loses
    // ride and floor, and one of 19 words loses the spin too but keeps the touch model.
    const Case cases[] = {
        { "whole", [](auto &, auto &) {}, true, true, true, true },
        { "50 words", [](auto &w, auto &) { w.resize(50); }, false, false, true, true },
        { "19 words", [](auto &w, auto &) { w.resize(19); }, false, false, true, false },
        { "no words", [](auto &w, auto &) { w.clear(); }, false, false, false, false },
        { "members beyond the archive", [](auto &w, auto &) {
             w[1] = 500;
             w[18 + 3] = 0xFFFFFFF0;
             w[96] = 60;
             w[73] = 1u << 31;
         },
            false, false, false, false },
        { "a model where an animation belongs", [](auto &w, auto &) { w[18 + 3] = 0; }, true, true, true, false },
        { "cut-short members", [](auto &, auto &m) {
             m[1].resize(m[1].size() / 2);
             m[test::kPlazaFloorModel].resize(40);
             m[test::kPlazaSpinAnim].resize(20);
         },
            false, true, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::PlazaGrid grid;
        grid.Mark(kTouchColumn, kTouchRow, 25);
        std::vector<u32> words = test::PlazaResourceList();
        std::map<u32, std::vector<u8>> members = test::PlazaSceneMembers();
        c.change(words, members);
        Open(grid, 2, 3, words, members);
        EXPECT_EQ(scene->mapModels[0].model != nullptr, c.floor);
        EXPECT_EQ(scene->rideModels[1].model != nullptr, c.rideModel);
        EXPECT_EQ(scene->kindModels[1].model != nullptr, c.touchModel);
        PlazaMap3D_TouchObjectsAt(map3d, kTouchColumn + 1, kTouchRow + 1);
        // The object is placed even when its model did not load, so First(1) finds it in every
        // case. The spin attaches only if both the model and its animation loaded.
        EXPECT_EQ(PlazaObject3D_GetAnimAttached(First(1), 0), c.touchAnim ? 1u : 0u);
        // Rides whose model is missing must also survive being shown, animated and updated; there
        // is no further value to check.
        PlazaMap3D_SetRideVisible(map3d, 0, 1);
        PlazaMap3D_StartRideAnimA(map3d, 0);
        Frames(15);
    }
}

TEST_F(PlazaMap3DTest, ArgumentsOutOfRangeChangeNothing)
{
    Open(AllMarkers());
    PlazaObject3D *object = First(1);
    // Slots run from 0 to 2, so 3 is the first invalid one; the next line pairs a valid slot with
    // an unknown mode.
    PlazaObject3D_StartAnim(scene, object, 3, PLAZA_SLOT_LOOP, nullptr);
    PlazaObject3D_StartAnim(scene, object, 0, 7, nullptr);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(object, 0), 0u);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(object, 3), 0u);
    EXPECT_EQ(PlazaScene3D_AddObject(scene, 18, 0, 0), nullptr);
    const FixedVec3 base {};
    EXPECT_EQ(PlazaScene3D_AddRide(scene, 2, 0, &base), nullptr);
    EXPECT_EQ(PlazaScene3D_AddRide(scene, 0, 3, &base), nullptr);
    // These arguments are valid on their own. The nine rides made with the map already fill the
    // pool, so the result is still null.
    EXPECT_EQ(PlazaScene3D_AddRide(scene, 0, 0, &base), nullptr) << "the pool is full";
    EXPECT_EQ(PlazaMap3D_StartRideAnimA(map3d, 9), 0u);
    PlazaMap3D_UpdateAttraction(map3d, 3, 1, 1, 0, 0);
    PlazaMap3D_SetRideBase(map3d, 200, kOne);
    PlazaMap3D_Update(nullptr);
    PlazaMap3D_TouchObjectsAt(nullptr, 1, 1);
    // Cells at the map's edge wrap as bytes and match nothing.
    PlazaMap3D_TouchObjectsAt(map3d, 0, 0);
    EXPECT_EQ(PlazaObject3D_GetAnimAttached(object, 0), 0u);
}

TEST_F(PlazaMap3DTest, LayoutAndVariantPickTheirResourceList)
{
    test::PlazaGrid grid;
    grid.Mark(kTouchColumn, kTouchRow, 25);
    // Only member 14 (layout 2, variant 3) names the floor.
    std::vector<u32> bare = test::PlazaResourceList();
    // Makes the floor word name no member, so a loaded floor shows that the one complete list was
    // picked.
    bare[96] = 0xFFFF;
    std::map<u32, std::vector<u32>> lists;
    for (u32 member = 1; member <= 25; ++member) {
        lists[member] = member == 14 ? test::PlazaResourceList() : bare;
    }
    // Written directly because Open stores a single list, while this test needs all 25 members,
    // five layouts of five variants, side by side.
    test::WritePlazaMapArchive(grid, lists);
    test::WritePlazaSceneArchive();
    map = PlazaMap_Create(kHeap);
    struct Case {
        u32 layout;
        u32 variant;
        bool floor;
    };
    // Layout 3 with variant 2 selects 3 * 5 + 2 + 1 = 18, so swapping the two arguments would be
    // noticed. Layout 7 with variant 3 selects member 39, past the 25 written, and must still give
    // a map, only without a floor.
    for (const Case &c : { Case { 2, 3, true }, Case { 3, 2, false }, Case { 0, 0, false }, Case { 7, 3, false } }) {
        map3d = PlazaMap3D_Create(c.layout, c.variant, map, kHeap, kHeap);
        ASSERT_NE(map3d, nullptr);
        EXPECT_EQ(PlazaMap3D_GetScene(map3d)->mapModels[0].model != nullptr, c.floor) << c.layout << "/" << c.variant;
        PlazaMap3D_Delete(map3d);
        // Cleared so that Close in TearDown does not delete it a second time; the 2D map is kept
        // for all cases and is freed there.
        map3d = nullptr;
    }
}

} // namespace
