// The player's state requests, looks and poses as traces: which handlers a
// request word runs and in which order, the running look's switch and the
// poses, and the tile questions asked before surfing and climbing.
#include "game/field/player/player_forms.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/field_actions.h"
#include "support/field_overlay.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

namespace {

// Along x towards larger values: from (10, 10) the neighbour is (11, 10).
constexpr s32 kRight = 3;
// Under this kind walking, running and posing have looks of their own: 210, 274 and 272 in place
// of 0, 196 and 198.
constexpr u32 kGimmickKindTwo = 2;

class PlayerForms : public test::FieldActions {
protected:
    // Counts log entries, so blobs already removed are included. Tests compare the count before
    // and after a step, and use the live count for what still exists.
    u32 BlobsMade() const
    {
        u32 count = 0;
        for (u32 i = 0; i < FieldEffect_GetLogCount(); i++) {
            count += FieldEffect_GetLogEntry(i)->kind == FIELD_EFFECT_SURF_BLOB ? 1 : 0;
        }
        return count;
    }
};

// Each bit of the word asks for one handler, and later handlers overwrite what earlier ones set.
// Word 0x3 walks, then cycles, and ends in form 1 with graphics 21; 0x330 holds bits 4, 5, 8 and
// 9, and the look of bit 9, 256, stays.
TEST_F(PlayerForms, RequestWordsRunTheirHandlersLowBitFirstAndAreCleared)
{
    struct Case {
        const char *name;
        u32 startForm; // 2 starts surfing with a blob of its own
        u32 requests;
        u32 gimmickKind;
        u32 form;
        u32 graphics;
        u32 blobsMade; // after the start
        // Whether the avatar holds a blob at the end, which blobsMade can't tell: a surfer who
        // walks makes none and loses the one it had.
        bool blob;
        bool suppressed;
    };
    const Case cases[] = {
        { "walk", 1, 0x1, 0, 0, 0, 0, false, false },
        { "walk under kind 2", 0, 0x1, kGimmickKindTwo, 0, 210, 0, false, false },
        { "cycle", 0, 0x2, 0, 1, 21, 0, false, false },
        { "walk then cycle", 0, 0x3, 0, 1, 21, 0, false, false },
        { "surf", 0, 0x4, 0, 2, 178, 1, true, false },
        { "walk then surf: a fresh blob", 2, 0x5, 0, 2, 178, 1, true, false },
        { "cycle then surf", 0, 0x6, 0, 2, 178, 1, true, false },
        { "surfing, then walk: the blob goes", 2, 0x1, 0, 0, 0, 0, false, false },
        { "forced moves suppressed only", 0, 0x8, 0, 0, 0, 0, false, true },
        { "running look", 0, 0x40, 0, 0, 196, 0, false, false },
        { "running look under kind 2", 0, 0x40, kGimmickKindTwo, 0, 274, 0, false, false },
        { "pose", 0, 0x80, 0, 0, 198, 0, false, false },
        { "pose under kind 2", 0, 0x80, kGimmickKindTwo, 0, 272, 0, false, false },
        { "looks 17, 19, 22, 23 in order: the last stays", 0, 0x330, 0, 0, 256, 0, false, false },
        { "bits above 9 are dropped", 0, 0xFC00, 0, 0, 0, 0, false, false },
    };
    Place(10, 10, kRight);
    // Taken before any blob exists, as the base for the live counts below.
    const s32 othersLive = effects_.LiveCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one avatar, so each first returns to plain walking with no blob. The
        // kind goes back to 0 before the walk request, which would otherwise pick the look of the
        // previous case's kind.
        SetGimmickKind(0);
        PlayerAvatar_RemoveSurfBlob(avatar_);
        PlayerAvatar_SetRequests(avatar_, 0x1);
        PlayerAvatar_ApplyStateRequests(avatar_);
        if (c.startForm == 2) {
            PlayerAvatar_SetRequests(avatar_, 0x4);
            PlayerAvatar_ApplyStateRequests(avatar_);
        } else if (c.startForm == 1) {
            PlayerAvatar_SetRequests(avatar_, 0x2);
            PlayerAvatar_ApplyStateRequests(avatar_);
        }
        // An earlier case or the start itself may have left this bit set, and only the requests
        // under test should account for it.
        PlayerAvatar_ClearStateBits(avatar_, PLAYER_STATE_FORCED_MOVE_SUPPRESSED);
        // Set only after the start form is reached, so the kind affects just the requests under
        // test.
        SetGimmickKind(c.gimmickKind);
        // The starting surf makes a blob and the starting bicycle a sound, so both are discounted
        // here.
        const u32 blobsBefore = BlobsMade();
        sounds_.clear();

        PlayerAvatar_SetRequests(avatar_, c.requests);
        PlayerAvatar_ApplyStateRequests(avatar_);

        EXPECT_EQ(PlayerAvatar_GetRequests(avatar_), 0u);
        EXPECT_EQ(PlayerAvatar_GetForm(avatar_), c.form);
        EXPECT_EQ(Graphics(), c.graphics);
        EXPECT_EQ(BlobsMade() - blobsBefore, c.blobsMade);
        EXPECT_EQ(PlayerAvatar_GetSurfBlob(avatar_) != nullptr, c.blob);
        // For 0x5 from surfing, the walk removes the starting blob and the surf makes another: one
        // made, one live.
        EXPECT_EQ(effects_.LiveCount(), othersLive + (c.blob ? 1 : 0)) << "one blob at most";
        EXPECT_EQ(PlayerAvatar_HasStateBits(avatar_, PLAYER_STATE_FORCED_MOVE_SUPPRESSED), c.suppressed);
        // The sound belongs to the cycle handler and plays even when a later bit changes the form
        // again, as in 0x6.
        EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), SOUND_CYCLE_ON), (c.requests & 0x2) ? 1 : 0);
        if (c.blob) {
            auto *blob = static_cast<PoolObject *>(PlayerAvatar_GetSurfBlob(avatar_));
            EXPECT_EQ(MountEffect_IsAttached(blob), 1) << "attached under the player";
            // The newest entry is the blob, as surfing is the last handler to run in the cases
            // that keep one.
            const FieldEffect *made = FieldEffect_GetLogEntry(FieldEffect_GetLogCount() - 1);
            EXPECT_EQ(made->kind, FIELD_EFFECT_SURF_BLOB);
            EXPECT_EQ(made->variant, kRight);
        }
    }
}

// The running look needs a drawn player: a new game's field, headless.
class PlayerLooks : public testing::Test {
protected:
    // The opening must finish in fewer than 60 frames; reaching the limit counts as never opened.
    // The avatar is fetched only after that.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        ASSERT_TRUE(walk_.Start());
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        avatar_ = walk_.Avatar();
        player_ = PlayerAvatar_GetMapObject(avatar_);
        ASSERT_TRUE(MapObject_IsDrawReady(player_));
    }
    void TearDown() override
    {
        walk_.Close();
    }
    // Written into the running field's save data, so the next look change reads it without
    // reopening the field.
    void SetGimmickKind(u32 kind)
    {
        MapGimmickState_InitKind(SaveData_GetMapGimmickState(walk_.save), kind);
    }

    // Members are destroyed in reverse order, so the field goes before the overlays and the
    // directory it was started with.
    test::TempDir dir_;
    test::FieldOverlayScope overlays_;
    test::WalkField walk_;
    PlayerAvatar *avatar_ = nullptr;
    MapObject *player_ = nullptr;
};

// A look change merges its own bit with the pending requests, applies them all low bit first, then
// puts the pending ones back for step control.
TEST_F(PlayerLooks, RunningUnderGimmickKindTwoTakesItsLookOnceAndKeepsPendingRequests)
{
    SetGimmickKind(kGimmickKindTwo);
    // Look 17 is bit 4 and running is bit 6, so running comes last and gives 274; the other way
    // round the look would be 180.
    PlayerAvatar_SetRequests(avatar_, 0x10);
    PlayerAvatar_UseRunningGraphics(avatar_);
    EXPECT_EQ(player_->graphicsId, 274u) << "the pending look 17 ran first, then the running look";
    EXPECT_EQ(PlayerAvatar_GetRequests(avatar_), 0x10u) << "and the pending bit is back";

    // Look 22 is bit 8, above the running bit. Were the word applied again, the graphics would
    // change to 200, so a steady 274 shows that an avatar already in the running look skips the
    // whole step.
    PlayerAvatar_SetRequests(avatar_, 0x100);
    // Between steps nothing else applies the requests here.
    for (int i = 0; i < 3; i++) {
        PlayerAvatar_UseRunningGraphics(avatar_);
    }
    EXPECT_EQ(player_->graphicsId, 274u) << "later running steps ask for nothing";
    EXPECT_EQ(PlayerAvatar_GetRequests(avatar_), 0x100u);

    // Walking is bit 0, so 210 is set first and then replaced by the look of bit 8, 200.
    PlayerAvatar_UseWalkingGraphics(avatar_);
    EXPECT_EQ(player_->graphicsId, 200u) << "walking ran with the pending look 22 after it";
    EXPECT_EQ(PlayerAvatar_GetRequests(avatar_), 0x100u);

    // Cleared before the frame, since step control would apply the pending look there.
    PlayerAvatar_SetRequests(avatar_, 0);
    walk_.Frame();
    PlayerAvatar_UseRunningGraphics(avatar_);
    EXPECT_EQ(player_->graphicsId, 274u) << "200 is no running look";
    walk_.Frame();
    PlayerAvatar_UseWalkingGraphics(avatar_);
    EXPECT_EQ(player_->graphicsId, 210u) << "walking under kind 2";
    walk_.Frame();
    // Asking for the walking look again changes nothing.
    PlayerAvatar_UseWalkingGraphics(avatar_);
    EXPECT_EQ(player_->graphicsId, 210u);
}

TEST_F(PlayerLooks, TheUsualRunningLookAndNoneWhileCycling)
{
    PlayerAvatar_UseRunningGraphics(avatar_);
    EXPECT_EQ(player_->graphicsId, 196u);
    walk_.Frame();
    PlayerAvatar_UseWalkingGraphics(avatar_);
    EXPECT_EQ(player_->graphicsId, 0u);
    // SetForm changes the form without touching the look, so the graphics stay 0 and not the
    // bicycle's 21. With this form the running look is refused.
    PlayerAvatar_SetForm(avatar_, PLAYER_FORM_CYCLING);
    walk_.Frame();
    PlayerAvatar_UseRunningGraphics(avatar_);
    EXPECT_EQ(player_->graphicsId, 0u);
    PlayerAvatar_SetForm(avatar_, PLAYER_FORM_WALKING);
}

// The pose is a task: starting it changes the look and returns the task, and ending it restores
// the walking look and removes the task. In another form no task is made, so callers must expect
// null.
TEST_F(PlayerForms, APoseIsTakenOnlyWalkingAndEndsInTheWalkingLook)
{
    Place(10, 10, kRight);
    PlayerAvatar_SetForm(avatar_, PLAYER_FORM_CYCLING);
    EXPECT_EQ(PlayerAvatar_StartPose(&field_, PLAYER_REQUEST_POSE), nullptr);
    PlayerAvatar_SetForm(avatar_, PLAYER_FORM_WALKING);
    // Paused on purpose, so that the check below shows the pose lifting the pause.
    MapObject_PauseMovement(player_);
    const u16 tasksBefore = SysTask_GetUsedCount(SysTask_GetMainList());
    SysTask *pose = PlayerAvatar_StartPose(&field_, PLAYER_REQUEST_POSE);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(Graphics(), 198u);
    EXPECT_FALSE(MapObject_HasStatus(player_, MAP_OBJECT_MOVEMENT_PAUSED));
    EXPECT_EQ(SysTask_GetPriority(pose), 0xFFFFu);
    SysTask_RunList(SysTask_GetMainList());
    // The task count returns to its value from before the pose, so a pose that is never ended
    // leaves a task behind.
    PlayerAvatar_EndPose(pose);
    EXPECT_EQ(Graphics(), 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasksBefore);
    // Null is accepted, so the result of a refused start can be passed on unchecked.
    PlayerAvatar_EndPose(nullptr);

    SysTask *effectPose = PlayerAvatar_StartPose(&field_, PLAYER_REQUEST_POSE_EFFECT);
    ASSERT_NE(effectPose, nullptr);
    EXPECT_EQ(Graphics(), 256u);
    PlayerAvatar_EndPose(effectPose);
}

// Refusal needs both the tile and the object's bridge status: 0x70 without the status allows
// surfing, and so does the status on 0x00 or 0x7E. The tile ahead must be water in either case.
TEST_F(PlayerForms, SurfingIsOfferedOntoWaterExceptFromABridgeTheObjectStandsOn)
{
    struct Case {
        u32 here;
        u32 ahead;
        bool onBridge;
        bool surf;
    };
    const Case cases[] = {
        { 0x00, 0x10, false, true }, { 0x00, 0x00, false, false }, { 0x00, 0x15, true, true },
        { 0x70, 0x10, true, false }, { 0x70, 0x10, false, true }, { 0x71, 0x10, true, false },
        { 0x7D, 0x10, true, false }, { 0x7E, 0x10, true, true }, { 0x71, 0x13, false, true },
    };
    Place(10, 10, kRight);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.here << " " << c.ahead << " " << c.onBridge);
        // The player is shared by all cases, so the status is set or cleared each time and not
        // carried over from the row before.
        if (c.onBridge) {
            MapObject_SetStatus(player_, MAP_OBJECT_ON_BRIDGE);
        } else {
            MapObject_ClearStatus(player_, MAP_OBJECT_ON_BRIDGE);
        }
        EXPECT_EQ(PlayerAvatar_CanSurfOnto(avatar_, c.here, c.ahead), c.surf);
    }
}

// 0x4B is climbed in directions 0 and 1, 0x4C in 2 and 3. Direction -1 matches neither axis, and
// 0x14B counts as 0x4B, so bits above the low byte don't matter.
TEST_F(PlayerForms, ClimbableWallsFaceTheirOwnAxis)
{
    struct Case {
        u32 behavior;
        s32 direction;
        bool climb;
    };
    const Case cases[] = {
        { 0x4B, 0, true }, { 0x4B, 1, true }, { 0x4B, 2, false }, { 0x4B, 3, false }, { 0x4C, 0, false },
        { 0x4C, 1, false }, { 0x4C, 2, true }, { 0x4C, 3, true }, { 0x4D, 0, false }, { 0x4B, -1, false },
        { 0x14B, 0, true },
    };
    for (const Case &c : cases) {
        // A failure prints the behavior in decimal, so 0x4B shows as 75.
        EXPECT_EQ(TileBehavior_IsClimbWallFacing(c.behavior, c.direction), c.climb) << c.behavior << " " << c.direction;
    }
}

// With no direction the lookup doesn't step off the player's tile and finds the player itself, so
// a caller must rule out -1 before treating the result as another object.
TEST_F(PlayerForms, TheObjectInADirectionIsTheOneOnTheNeighbouringTile)
{
    Place(10, 10, kRight);
    MapObject *east = AddObject(11, 10, 0, 1, 0);
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(PlayerAvatar_GetObjectInDirection(avatar_, kRight), east);
    EXPECT_EQ(PlayerAvatar_GetObjectInDirection(avatar_, 2), nullptr);
    EXPECT_EQ(PlayerAvatar_GetObjectInDirection(avatar_, -1), player_) << "no direction: its own tile";
}

} // namespace
