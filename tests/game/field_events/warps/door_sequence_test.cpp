// Door and transition sequences on home with buildings, headless: walking
// up into a door by keys, the entry and exit traces of the doors, building
// 75, the side door, the zoom steps and the transition tasks.
#include "game/field_events/warps/door_sequence.h"

#include "game/field/map/building_animation.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "support/assert_counter.h"
#include "support/building_builder.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/land_data_builder.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

// Drives the door and transition sequences on a headless field and reads their progress from the
// building animation groups, the player's tile and status bits, the camera angle and the sounds
// played. A test first opens the field; it then either places a sequence on a tile and steps it by
// hand between frames, or starts a field task and runs frames until that ends. The sound list is
// static because the observer is a lambda without captures, so the tests share it and Open clears
// it. TearDown frees the one sequence the fixture holds before it closes the field.
class DoorSequenceTest : public testing::Test {
protected:
    // Called by each test instead of a SetUp, so that a test can pass its own data tree. A failed
    // ASSERT in here leaves only this function, not the calling test.
    void Open(const test::FieldDataTree &tree = test::WalkWithBuildingsTree())
    {
        test::ResetDisplayHardware();
        ASSERT_TRUE(walk_.Start(tree));
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        // The list outlives a test, so sounds from the one before would otherwise shift the
        // indices checked later.
        sSounds.clear();
    }

    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        // Still null in the tests that never call PlaceSequence.
        DoorSequence_Free(sequence_);
        walk_.Close();
    }

    FieldSystem *Field() { return walk_.field; }
    MapObject *Player() { return PlayerAvatar_GetMapObject(walk_.Avatar()); }
    Camera *TheCamera() { return walk_.field->camera; }
    BuildingAnimationGroups *Groups()
    {
        return static_cast<BuildingAnimationGroups *>(walk_.field->buildingAnimationGroups);
    }
    // Returns -1 when the group has no current animation, which keeps that case apart from member
    // 0.
    s32 CurrentMember(u8 key)
    {
        BuildingAnimation *current = BuildingAnimationGroup_GetCurrent(Groups(), key);
        return current != nullptr ? current->member : -1;
    }

    // Overwrites sequence_ without freeing it, so a test that places a second sequence must free
    // the first one itself.
    void PlaceSequence(s32 x, s32 z)
    {
        sequence_ = DoorSequence_New();
        ASSERT_NE(sequence_, nullptr);
        DoorSequence_SetTile(x, z, sequence_);
    }

    // Steps the entry until it ends; the members played, in order.
    std::vector<s32> RunEnter(int limit, int *frames)
    {
        std::vector<s32> members;
        // *frames stays below limit only if the step reported its end; a value equal to limit
        // means the sequence was cut off.
        for (*frames = 0; *frames < limit; ++*frames) {
            const s32 before = CurrentMember(DOOR_GROUP_KEY);
            const s32 done = DoorSequence_EnterStep(Field(), sequence_);
            const s32 after = CurrentMember(DOOR_GROUP_KEY);
            // Comparing the member just before and just after the step records an animation once,
            // at the moment it becomes current. The change to -1 when the group is deleted is left
            // out.
            if (after != before && after >= 0) {
                members.push_back(after);
            }
            if (done) {
                break;
            }
            walk_.Frame();
        }
        return members;
    }

    static inline std::vector<u32> sSounds;
    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
    DoorSequence *sequence_ = nullptr;
};

TEST_F(DoorSequenceTest, WalkingUpIntoTheDoorOpensItWalksInAndClosesIt)
{
    Open();
    MapObject *player = Player();
    ASSERT_EQ(player->x, 4);
    ASSERT_EQ(player->z, 6);
    const u16 fov = Camera_GetFovY(TheCamera());
    int frames = 0;
    // Up is held only until the push starts a task; from there on the frames run without keys, so
    // all further movement comes from the door sequence.
    while (!FieldSystem_HasTask(Field()) && frames < 30) {
        walk_.Frame({ SIM_BUTTON_UP });
        ++frames;
    }
    ASSERT_TRUE(FieldSystem_HasTask(Field())) << "the push into the door starts the door warp";
    bool sawOpen = false;
    bool hiddenAtClose = false;
    s32 zAtClose = 0;
    u16 lowest = fov;
    // Home is map 415, so the loop stops in the first frame in which the location names another
    // map.
    for (frames = 0; frames < 80 && Field()->location->mapId == 415; ++frames) {
        walk_.Frame();
        if (TheCamera() != nullptr) {
            // Keeps the smallest angle seen, since the new map may show a different one by the
            // time the loop ends.
            lowest = std::min(lowest, Camera_GetFovY(TheCamera()));
        }
        const s32 member = CurrentMember(DOOR_GROUP_KEY);
        sawOpen = sawOpen || member == 0;
        // zAtClose doubles as the "not sampled yet" mark. That works because the door's row is 5,
        // never 0, so only the first frame with the closing member 1 is taken.
        if (member == 1 && zAtClose == 0) {
            zAtClose = Player()->z;
            hiddenAtClose = (Player()->status & MAP_OBJECT_HIDDEN) != 0;
        }
    }
    EXPECT_TRUE(sawOpen);
    EXPECT_EQ(zAtClose, 5) << "the player stepped into the door before it closed";
    EXPECT_TRUE(hiddenAtClose);
    EXPECT_EQ(fov - lowest, 9 * 12) << "the camera zoomed in nine steps of 12 (counters 0-8)";
    ASSERT_GE(sSounds.size(), 2u);
    EXPECT_EQ(sSounds[0], 1541u) << "kind 0 opens with 1541";
    EXPECT_EQ(sSounds[1], 1543u) << "and closes with 1543";
    EXPECT_EQ(Field()->location->mapId, static_cast<s32>(test::kWalkSecondMap));
}

TEST_F(DoorSequenceTest, BuildingSeventyFiveOpensAndClosesButLeavesTheCameraAlone)
{
    test::FieldDataTree tree = test::WalkWithBuildingsTree();
    tree.buildingLists[1] = test::BuildBuildingList({ 1, 75 });
    // The tree's vectors are indexed by building number, so number 75 needs 76 entries.
    tree.buildingModels.resize(76);
    tree.buildingModels[75] = test::DoorBuildingModelFile();
    // Only the entries added by the resize get the empty list; buildings already in the tree keep
    // theirs, and entry 75 is replaced just below.
    tree.buildingAnimationLists.resize(76, test::BuildBuildingAnimList(0, 0, 0, {}));
    tree.buildingAnimationLists[75] = test::BuildBuildingAnimList(0, 1, 0, { 0, 1 });
    test::LandDataParts floor;
    floor.model = test::TexturedFloorModelFile("ground");
    floor.heights = test::FlatHeightSection(8 * 4096);
    // The prop stands on tile (4, 5), one above the tile (4, 6) that the sequence is given later:
    // for an entry the sequence takes the tile in front of the door.
    floor.props = test::BuildPropRecords({ { 75, test::HomeTilePosition(4, 5) } });
    tree.landData[10] = test::BuildLandData(floor);
    Open(tree);
    const u16 fov = Camera_GetFovY(TheCamera());
    // The followed position is compared as a pointer, so even a switch to another target with
    // equal coordinates would show.
    const FixedVec3 *followed = TheCamera()->followed;
    PlaceSequence(4, 6);
    int frames = 0;
    EXPECT_EQ(RunEnter(60, &frames), (std::vector<s32> { 0, 1 }));
    EXPECT_LT(frames, 60);
    EXPECT_EQ(Camera_GetFovY(TheCamera()), fov);
    EXPECT_EQ(TheCamera()->followed, followed);
    EXPECT_EQ(sSounds, (std::vector<u32> { 1544u })) << "kind 1: 1544 to open, no closing sound";
    EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(Groups(), DOOR_GROUP_KEY), 0u) << "group 1 deleted";
}

TEST_F(DoorSequenceTest, AFourAnimationDoorUsesTwoAndThreeComingOutAndTheExitWaitsForTheAngle)
{
    Open();
    MapObject *player = Player();
    // The exit starts with the player hidden on the door's own tile (1, 5), the same tile the
    // sequence is given.
    MapObject_SetTilePositionAndDirection(player, 1, 0, 5, 1);
    MapObject_SetHidden(player, 1);
    PlaceSequence(1, 5);
    const u16 fov = Camera_GetFovY(TheCamera());
    // The task is a plain function pointer, so its lambda cannot capture and shares its data
    // through statics. They keep their values if the test is repeated in one process, hence the
    // resets below.
    static DoorSequence *sSequence;
    static std::vector<s32> sMembers;
    static bool sEnded;
    static bool sHeldBack;
    static int sCalls;
    sSequence = sequence_;
    sMembers.clear();
    sEnded = false;
    sHeldBack = false;
    sCalls = 0;
    FieldTask_Start(Field(), [](FieldTask *task) -> s32 {
        FieldSystem *field = FieldTask_GetFieldSystem(task);
        auto *groups = static_cast<BuildingAnimationGroups *>(field->buildingAnimationGroups);
        ++sCalls;
        // Once the door has closed, the angle is held off its saved value for a while.
        if (sSequence->state == 5 && !sHeldBack && BuildingAnimationGroup_IsDone(groups, DOOR_GROUP_KEY)
            && ScreenWipe_IsDone()) {
            sHeldBack = true;
            Camera_SetFovY(static_cast<u16>(Camera_GetFovY(field->camera) - 16), field->camera);
            // The count restarts in the call that lowers the angle, and the angle is restored
            // before the step of call 5. The exit step therefore sees the wrong angle five times:
            // in this call and in calls 1 to 4.
            sCalls = 0;
        }
        if (sHeldBack && sCalls == 5) {
            Camera_SetFovY(static_cast<u16>(Camera_GetFovY(field->camera) + 16), field->camera);
        }
        const s32 done = DoorSequence_ExitStep(field, sSequence);
        BuildingAnimation *current = BuildingAnimationGroup_GetCurrent(groups, DOOR_GROUP_KEY);
        // An animation stays current for many frames, so a member is added only when it differs
        // from the last one recorded.
        if (current != nullptr && (sMembers.empty() || sMembers.back() != current->member)) {
            sMembers.push_back(current->member);
        }
        sEnded = done != 0;
        return done;
    }, nullptr);
    int frames = 0;
    int heldFrames = 0;
    while (FieldSystem_HasTask(Field()) && frames < 120) {
        walk_.Frame();
        ++frames;
        // Counts the frames in which the angle had been disturbed and the task was still alive. An
        // exit that ignored the angle would end too early to reach the 4 asked for below.
        heldFrames += sHeldBack && !sEnded ? 1 : 0;
    }
    EXPECT_TRUE(sEnded);
    EXPECT_EQ(sMembers, (std::vector<s32> { 3, 4 })) << "animations 2 and 3 of building 70";
    EXPECT_GE(heldFrames, 4) << "not ended while the angle was off";
    EXPECT_EQ(Camera_GetFovY(TheCamera()), fov);
    EXPECT_EQ(player->z, 6) << "walked down out of the door";
    EXPECT_EQ(player->status & MAP_OBJECT_HIDDEN, 0u);
    EXPECT_EQ(sSounds, (std::vector<u32> { 1544u })) << "kind 1";
}

TEST_F(DoorSequenceTest, ArrivingThroughASideDoorFacingRightWalksRightTwiceHoldingTheFirstStep)
{
    Open();
    MapObject *player = Player();
    MapObject_SetTilePositionAndDirection(player, 11, 0, 10, 3);
    PlaceSequence(11, 10);
    std::vector<s32> xs;
    std::vector<bool> paused;
    int frames = 0;
    // The arrival is stepped from the test, not from a task: one step, then one frame. Entry i of
    // the lists thus describes the state after step i + 1.
    while (SideDoorSequence_ArriveStep(Field(), sequence_, 3) == 0 && frames < 80) {
        walk_.Frame();
        ++frames;
        xs.push_back(player->x);
        paused.push_back((player->status & MAP_OBJECT_ANIMATION_PAUSED) != 0);
    }
    EXPECT_LT(frames, 80);
    // Two steps to the right from tile 11.
    EXPECT_EQ(player->x, 13);
    ASSERT_FALSE(paused.empty());
    EXPECT_TRUE(paused[1]) << "the animation is held during the first step";
    EXPECT_FALSE(paused.back());
    EXPECT_EQ(sSounds.front(), SIDE_DOOR_SOUND);
    EXPECT_EQ(BuildingAnimationGroup_GetBuildingId(Groups(), SIDE_DOOR_GROUP_KEY), 0u);

    // A door the rectangle lacks ends the entry at once with one message.
    DoorSequence_Free(sequence_);
    PlaceSequence(20, 20);
    test::AssertCounter asserts;
    // The very first step returns 1, so a caller that waits for the end does not hang on a door
    // that is not there.
    EXPECT_EQ(DoorSequence_EnterStep(Field(), sequence_), 1);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(DoorSequenceTest, ZoomStepsAndTheTransitionTasks)
{
    Open();
    Camera *camera = TheCamera();
    const u16 fov = Camera_GetFovY(camera);
    u8 counter = 0;
    // Twelve calls are more than either zoom needs, which shows that the extra ones leave the
    // angle alone once the counter has run out.
    for (int i = 0; i < 12; ++i) {
        FieldCamera_ZoomInStep(camera, &counter);
    }
    EXPECT_EQ(Camera_GetFovY(camera), fov - 9 * 12) << "counters 0-8";
    counter = 0;
    for (int i = 0; i < 12; ++i) {
        FieldCamera_ZoomOutStep(camera, &counter);
    }
    // Zooming out gives back 6 * 16 = 96 of the 108 taken, so the angle ends 12 below its start
    // and has to be set back by hand for the checks that follow.
    EXPECT_EQ(Camera_GetFovY(camera), fov - 9 * 12 + 6 * 16) << "counters 0-5";
    Camera_SetFovY(fov, camera);

    // Arriving facing down: hidden, then shown and one step down, the angle back.
    MapObject *player = Player();
    MapObject_SetTilePositionAndDirection(player, 4, 0, 8, 1);
    // The test keeps no pointer to the work; it is handed over to the task.
    FieldTask_Start(Field(), FieldTask_ArriveZoomOut, DoorSequence_NewTaskWork());
    walk_.Frame();
    EXPECT_NE(player->status & MAP_OBJECT_HIDDEN, 0u);
    EXPECT_EQ(walk_.RunUntilOpen(60) < 60, true);
    EXPECT_EQ(player->z, 9);
    EXPECT_EQ(player->status & MAP_OBJECT_HIDDEN, 0u);
    EXPECT_EQ(Camera_GetFovY(camera), fov);

    // The field wipe's departure zooms in by one step only.
    FieldTask_Start(Field(), FieldTask_LeaveZoomInFieldWipe, DoorSequence_NewTaskWork());
    EXPECT_LT(walk_.RunUntilOpen(60), 60);
    EXPECT_EQ(Camera_GetFovY(camera), fov - 12);
    // The list covers everything since Open, so this also shows that the zoom steps and the
    // arrival played no sound.
    EXPECT_EQ(sSounds, (std::vector<u32> { LEAVE_ZOOM_SOUND }));
}

TEST_F(DoorSequenceTest, TheScriptsDoorWaitEndsInTheFrameTheDoorIsDone)
{
    Open();
    // Key 5 names the group on tile (4, 5); the opening, the wait and the deletion below must use
    // the same key.
    DoorAnimation_Create(Field(), 4, 5, 5);
    DoorAnimation_Open(Field(), 5);
    static int sResumed;
    sResumed = 0;
    FieldTask_Start(Field(), [](FieldTask *task) -> s32 {
        if (*FieldTask_GetState(task) == 0) {
            FieldTask_CallWaitDoorAnimation(task, 5);
            // The state moves on before the return, so when the wait is over this task resumes in
            // the branch below instead of starting a second wait.
            ++*FieldTask_GetState(task);
            return 0;
        }
        ++sResumed;
        return 1;
    }, nullptr);
    int frames = 0;
    while (FieldSystem_HasTask(Field()) && frames < 30) {
        walk_.Frame();
        ++frames;
    }
    EXPECT_EQ(sResumed, 1);
    EXPECT_TRUE(BuildingAnimationGroup_IsDone(Groups(), 5));
    // The window of 7 to 9 frames catches both a wait that returns at once and one that lingers
    // after the door is open.
    EXPECT_GE(frames, 7) << "eight frames of opening";
    EXPECT_LE(frames, 9);
    EXPECT_EQ(sSounds, (std::vector<u32> { 1541u }));
    // TearDown frees only sequence_, so the group made here is deleted here, while the field still
    // exists.
    DoorAnimation_Delete(Field(), 5);
}

} // namespace
