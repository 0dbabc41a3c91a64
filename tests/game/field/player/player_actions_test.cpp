// The player's field actions as frame traces: getting onto and off the
// water, pushing a boulder, a chain of spin tiles, deep ground, the
// waterfall ride and the spin warp, with the refusals that start nothing.
#include "game/field/player/player_actions.h"

#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field_events/scenes/hidden_move_effects.h"
#include "game/field_events/tasks/field_music.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/field_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// These direction numbers go to Place, to the field action calls and to
// MovementAction_ForDirection. Up and down change z, left and right change x, and up is toward
// smaller z.
constexpr s32 kUp = 0;
constexpr s32 kDown = 1;
constexpr s32 kLeft = 2;
constexpr s32 kRight = 3;
constexpr u32 kWater = 0x10;

// The helpers read state that the base fixture gathers, namely avatar_, save_ and sounds_. Sounds
// pile up over a whole test, so a test that repeats an action has to clear them itself.
class PlayerActions : public test::FieldActions {
protected:
    // Puts the player on the water without the jump: the request is set and applied in the same
    // call, so the surf blob exists before any Step.
    void Surf()
    {
        PlayerAvatar_SetRequests(avatar_, PLAYER_REQUEST_SURF);
        PlayerAvatar_ApplyStateRequests(avatar_);
    }
    u32 Record(u32 id) const
    {
        return GameRecords_Get(SaveData_GetGameRecords(save_), id);
    }
    bool Heard(u32 effect) const
    {
        return std::find(sounds_.begin(), sounds_.end(), effect) != sounds_.end();
    }
    // The loop runs to the end of the log and overwrites its find, so the newest entry of the kind
    // wins. It returns null when the kind was never logged, so callers assert on it before reading
    // fields.
    const FieldEffect *LastLogged(u32 kind) const
    {
        const FieldEffect *found = nullptr;
        for (u32 i = 0; i < FieldEffect_GetLogCount(); i++) {
            if (FieldEffect_GetLogEntry(i)->kind == kind) {
                found = FieldEffect_GetLogEntry(i);
            }
        }
        return found;
    }
};

TEST_F(PlayerActions, SurfingOnJumpsOntoAFreeBlobThatThenCarriesThePlayer)
{
    Place(10, 10, kRight);
    behaviors_[Key(11, 10)] = kWater;
    CallAsChild([](FieldTask *task) { FieldTask_CallSurfStart(task, kRight, 0); });
    Step(); // the parent calls
    Step(); // the child's first step
    // The music is checked before the rest of the chain runs, which pins the change to the child's
    // first step and not to the landing.
    EXPECT_EQ(test::RequestedMusic(), MUSIC_SURF);
    EXPECT_EQ(*FieldSaveState_GetMusicOverride(SaveData_GetFieldSaveState(save_)), 0);
    // 120 is the frame limit. A result below it shows that the chain ended by itself.
    const int frames = RunChain(120);
    EXPECT_LT(frames, 120);
    const FieldEffect *made = LastLogged(FIELD_EFFECT_SURF_BLOB);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->argument, 0) << "made floating free";
    EXPECT_EQ(made->x, 11);
    EXPECT_EQ(made->z, 10);
    auto *blob = static_cast<PoolObject *>(PlayerAvatar_GetSurfBlob(avatar_));
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(MountEffect_IsAttached(blob), 1) << "riding";
    EXPECT_EQ(PlayerAvatar_GetForm(avatar_), PLAYER_FORM_SURFING);
    EXPECT_EQ(player_->graphicsId, 178u);
    EXPECT_EQ(player_->x, 11) << "one jump onto the water";
    // The surf start was given slot 0, but this test adds nothing to the party, so the slot is
    // empty and the cut-in is left out while the jump still happens.
    EXPECT_EQ(FieldCutIn_GetStartCount(), 0u) << "no creature in the party";
}

TEST_F(PlayerActions, TheCutInShowsThePartyCreatureOfTheSlotOnly)
{
    Party *party = SaveData_GetParty(save_);
    const CreatureRecord creature = test::MakeCreature({ 25 });
    test::WriteCutInPicture(creature);
    ASSERT_NE(Party_AddCreature(party, &creature), 0u);
    struct Case {
        u32 slot;
        u32 cutIns;
    };
    // The party holds one creature, so only slot 0 can show a cut-in. Slots 1, 6 and 0xFFFF hold
    // none, and the climb must still run to its end for them.
    for (const Case c : { Case { 0, 1 }, Case { 1, 0 }, Case { 6, 0 }, Case { 0xFFFF, 0 } }) {
        SCOPED_TRACE(c.slot);
        FieldCutIn_ResetAll();
        // The player is made on the first pass only. Later passes reuse it, and the teleport below
        // brings it back to the same tile and facing.
        if (avatar_ == nullptr) {
            Place(10, 10, kRight);
        }
        PlayerAvatar_TeleportToTile(avatar_, 10, 10, kRight);
        // CallAsChild gets a lambda without captures, which can name a static but not the loop
        // variable. The assignment stands apart from the declaration because a static initializer
        // would run only on the first pass.
        static u32 sSlot;
        sSlot = c.slot;
        CallAsChild([](FieldTask *task) { FieldTask_CallWallClimb(task, kRight, sSlot); });
        EXPECT_LT(RunChain(200), 200);
        EXPECT_EQ(FieldCutIn_GetStartCount(), c.cutIns);
        EXPECT_EQ(FieldCutIn_CountLive(), 0u);
        EXPECT_EQ(FieldActionEffects_CountLive(), 0u);
    }
}

TEST_F(PlayerActions, SurfingOffJumpsAshoreDropsTheBlobAndTheMapMusicReturns)
{
    Place(10, 10, kRight);
    behaviors_[Key(10, 10)] = kWater;
    behaviors_[Key(9, 10)] = kWater;
    // Counted before Surf, so the mount is not in the number. Equality at the end then means that
    // the mount's effect was released.
    const s32 othersLive = effects_.LiveCount();
    Surf();
    ASSERT_NE(PlayerAvatar_GetSurfBlob(avatar_), nullptr);
    // The player faces right, so left is refused even though the tile there is water. Right leads
    // to (11, 10), which has no water behavior, and starts the way ashore.
    EXPECT_EQ(PlayerAvatar_TryFieldAction(&field_, avatar_, kLeft, 0), 0) << "a turn toward the water";
    EXPECT_EQ(PlayerAvatar_TryFieldAction(&field_, avatar_, kRight, 0), 1);
    Step();
    // The look changes on the first frame, but the form stays surfing until the chain has ended.
    // Code that runs during the jump sees the two disagree.
    EXPECT_EQ(player_->graphicsId, 0u) << "the walking look as the jump starts";
    EXPECT_EQ(PlayerAvatar_GetForm(avatar_), PLAYER_FORM_SURFING);
    EXPECT_LT(RunChain(120), 120);
    EXPECT_EQ(PlayerAvatar_GetForm(avatar_), PLAYER_FORM_WALKING);
    EXPECT_EQ(PlayerAvatar_GetSurfBlob(avatar_), nullptr);
    EXPECT_EQ(effects_.LiveCount(), othersLive) << "the mount is gone";
    EXPECT_EQ(player_->x, 11);
    EXPECT_EQ(test::RequestedMusic(), FieldMusic_GetMapDefault(&field_, kMapId));
}

TEST_F(PlayerActions, PushingMovesTheBoulderOneTileWhileThePlayerWalksInPlace)
{
    struct Case {
        const char *name;
        u32 flags;
        s32 facing;
        bool blockedBeyond;
        bool objectBeyond;
        s32 range; // -1 unlimited
        bool pushed;
    };
    // Each row after the first changes one condition of the first row, so a different result can
    // be put down to that condition alone. The boulder's own movement range is the one that does
    // not stop a push.
    const Case cases[] = {
        { "free tile beyond", PLAYER_ACTION_PUSH, kRight, false, false, -1, true },
        { "beyond the boulder's range still moves", PLAYER_ACTION_PUSH, kRight, false, false, 0, true },
        { "a wall beyond", PLAYER_ACTION_PUSH, kRight, true, false, -1, false },
        { "another object beyond", PLAYER_ACTION_PUSH, kRight, false, true, -1, false },
        { "pushing not allowed", 0, kRight, false, false, -1, false },
        { "facing away: a turn", PLAYER_ACTION_PUSH, kUp, false, false, -1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Walls, player and objects from the previous row are removed first, otherwise an old
        // boulder or wall would decide the next result.
        blocked_.clear();
        if (field_.playerAvatar != nullptr) {
            FieldSystem_FreePlayerAndObjects(&field_);
        }
        Place(10, 10, c.facing);
        MapObject *boulder = AddObject(11, 10, kDown, PLAYER_GRAPHICS_BOULDER, 0);
        ASSERT_NE(boulder, nullptr);
        boulder->rangeX = boulder->rangeZ = c.range;
        if (c.blockedBeyond) {
            blocked_.insert(Key(12, 10));
        }
        if (c.objectBeyond) {
            AddObject(12, 10, kDown, 1, 0);
        }
        SysTask_RunList(SysTask_GetMainList());
        // A push in an earlier row has left its sound in the list, and the Heard check below would
        // pass on that one.
        sounds_.clear();
        const u32 pushes = Record(GAME_RECORD_PUSHES);
        ASSERT_TRUE(PlayerAvatar_IsFree(avatar_));
        // The direction asked for is right in every row and only the facing varies. With the
        // player facing up, the same call is a turn and starts no task.
        EXPECT_EQ(PlayerAvatar_TryFieldAction(&field_, avatar_, kRight, c.flags), c.pushed ? 1 : 0);
        EXPECT_EQ(FieldSystem_HasTask(&field_), c.pushed);
        if (!c.pushed) {
            continue;
        }
        // The record goes up as soon as the push is accepted, before the first Step of its task.
        EXPECT_EQ(Record(GAME_RECORD_PUSHES), pushes + 1);
        Step();
        EXPECT_TRUE(Heard(SOUND_PUSH));
        // Both movements start in the same frame but from different action bases, 32 for the
        // player and 8 for the boulder. Only the boulder's changes its tile: it ends on x 12 while
        // the player stays on x 10.
        EXPECT_EQ(player_->movementAction, MovementAction_ForDirection(kRight, 32));
        EXPECT_EQ(boulder->movementAction, MovementAction_ForDirection(kRight, 8));
        EXPECT_LT(RunChain(120), 120);
        EXPECT_EQ(boulder->x, 12);
        EXPECT_EQ(player_->x, 10);
        EXPECT_FALSE(MapObject_HasStatus(boulder, MAP_OBJECT_ACTION_ACTIVE)) << "both actions ended";
        EXPECT_FALSE(MapObject_HasStatus(player_, MAP_OBJECT_ACTION_ACTIVE));
    }
}

TEST_F(PlayerActions, TheEventCheckPushesOnceFlag2402AllowsIt)
{
    Place(10, 10, kRight);
    MapObject *boulder = AddObject(11, 10, kDown, PLAYER_GRAPHICS_BOULDER, 0);
    ASSERT_NE(boulder, nullptr);
    // Without the flag this loop runs out its 20 frames. The same loop after the flag is set stops
    // at the first frame that has a task, so one push is recorded.
    for (int i = 0; i < 20 && !FieldSystem_HasTask(&field_); i++) {
        Frame({ SIM_BUTTON_RIGHT });
    }
    EXPECT_FALSE(FieldSystem_HasTask(&field_)) << "pushing is not allowed yet";
    EXPECT_EQ(boulder->x, 11);
    VarsFlags_SetFlag(SaveData_GetVarsFlags(save_), FLAG_FIELD_ACTION_1);
    for (int i = 0; i < 20 && !FieldSystem_HasTask(&field_); i++) {
        Frame({ SIM_BUTTON_RIGHT });
    }
    ASSERT_TRUE(FieldSystem_HasTask(&field_));
    EXPECT_EQ(Record(GAME_RECORD_PUSHES), 1u);
    EXPECT_LT(RunChain(120), 120);
    EXPECT_EQ(boulder->x, 12);
}

TEST_F(PlayerActions, AWallClimbGoesOnWhileTheWallContinues)
{
    Place(10, 10, kUp);
    // Rows 9, 8 and 7 are wall and row 6 is left plain, which is where the climb has to end.
    behaviors_[Key(10, 9)] = 0x4B;
    behaviors_[Key(10, 8)] = 0x4B;
    behaviors_[Key(10, 7)] = 0x4B;
    const s32 othersLive = effects_.LiveCount();
    CallAsChild([](FieldTask *task) { FieldTask_CallWallClimb(task, kUp, 0); });
    std::vector<u32> rows;
    std::vector<s32> path;
    // Remembers whether an action was running on the previous frame, so that a row is added only
    // when one starts. The two climb steps have the same action number, and comparing numbers
    // would merge them into one.
    bool running = false;
    int frames = 0;
    while (FieldSystem_HasTask(&field_) && frames < 300) {
        Step();
        const bool now = MapObject_HasStatus(player_, MAP_OBJECT_ACTION_ACTIVE)
            && !MapObject_HasStatus(player_, MAP_OBJECT_ACTION_DONE);
        if (now && !running) {
            rows.push_back(player_->movementAction);
        }
        running = now;
        if (path.empty() || path.back() != player_->z) {
            path.push_back(player_->z);
        }
        // The counter goes up at the end of the loop, so 1 means the second Step: the first one
        // runs the parent, the second is the child's first.
        if (frames == 1) {
            EXPECT_TRUE(Heard(SOUND_PUSH));
            EXPECT_EQ(FieldActionEffects_CountLive(), 1u);
            const FieldEffect *climb = LastLogged(FIELD_EFFECT_CLIMB);
            ASSERT_NE(climb, nullptr);
            EXPECT_EQ(climb->x, 10);
            EXPECT_EQ(climb->z, 9);
            EXPECT_EQ(climb->argument, 0) << "standing on the wall's tile first";
            EXPECT_EQ(effects_.LiveCount(), othersLive + 1);
        }
        frames++;
    }
    ASSERT_LT(frames, 300);
    // The jump on, a climb for each further wall tile, the jump off.
    const u32 jump = MovementAction_ForDirection(kUp, 52);
    const u32 climbStep = MovementAction_ForDirection(kUp, 16);
    // Four actions cover four tiles: the jump takes the player from row 10 to 9, the climbs to 8
    // and 7, and the last jump to 6.
    EXPECT_EQ(rows, (std::vector<u32> { jump, climbStep, climbStep, jump }));
    EXPECT_EQ(path, (std::vector<s32> { 10, 9, 8, 7, 6 }));
    EXPECT_EQ(FieldActionEffects_CountLive(), 0u);
    EXPECT_EQ(effects_.LiveCount(), othersLive) << "the climb effect is gone";
}

TEST_F(PlayerActions, AChainOfSpinTilesSlidesOnUntilTheWayIsBlocked)
{
    Place(10, 10, kUp);
    // The route is (10, 10) right to (11, 10), down to (11, 11), then right again toward (12, 11),
    // which is blocked and ends the slide.
    behaviors_[Key(10, 10)] = 0x40; // right
    behaviors_[Key(11, 10)] = 0x43; // down
    behaviors_[Key(11, 11)] = 0x40; // right, into the wall
    blocked_.insert(Key(12, 11));
    EXPECT_EQ(PlayerAvatar_TrySpinTile(&field_), 1);
    EXPECT_TRUE(Heard(SOUND_SPIN_TILE));
    std::vector<std::pair<s32, s32>> path;
    std::vector<s32> facings;
    int frames = 0;
    while (FieldSystem_HasTask(&field_) && frames < 300) {
        Step();
        // Adds a tile only when it differs from the last one. The first Step has already moved the
        // player's tile to (11, 10), so the starting tile is not in the expected path.
        if (path.empty() || path.back() != Key(player_->x, player_->z)) {
            path.push_back(Key(player_->x, player_->z));
        }
        if (facings.empty() || facings.back() != player_->facingDirection) {
            facings.push_back(player_->facingDirection);
        }
        frames++;
    }
    ASSERT_LT(frames, 300);
    const std::vector<std::pair<s32, s32>> expected = { Key(11, 10), Key(11, 11) };
    EXPECT_EQ(path, expected);
    EXPECT_EQ(player_->facingDirection, kRight) << "the blocked direction";
    // Following the arrows alone would need only a few facings, so more than four changes can come
    // only from turning while sliding.
    EXPECT_GT(facings.size(), 4u) << "the player spins on the way";
    EXPECT_FALSE(MapObject_HasStatus(player_, MAP_OBJECT_DIRECTION_LOCKED | MAP_OBJECT_ANIMATION_PAUSED));

    behaviors_[Key(11, 11)] = 0;
    EXPECT_EQ(PlayerAvatar_TrySpinTile(&field_), 0) << "no arrow underfoot";
}

TEST_F(PlayerActions, DeepGroundLetsGoAfterFiveChangesOfTheHeldDirection)
{
    Place(10, 10, kDown);
    behaviors_[Key(10, 10)] = 0xA5;
    Step();
    EXPECT_EQ(PlayerAvatar_TryFieldAction(&field_, avatar_, -1, 0), 0) << "sinking is suspended at the start";
    // Cleared by hand so that the check can accept the tile without the player having to take a
    // step first. The -1 passed to it stands for no direction.
    PlayerAvatar_ClearStateBits(avatar_, PLAYER_STATE_SINK_SUSPENDED);
    EXPECT_EQ(PlayerAvatar_TryFieldAction(&field_, avatar_, -1, 0), 1);
    EXPECT_EQ(Record(GAME_RECORD_DEEP_GROUND), 1u);

    std::vector<u32> rows;
    // Adds an action only when lastAction differs after a Step, so frames that keep the same
    // action add nothing. It stops early once the task has ended, which lets the last hold ask for
    // more frames than it needs.
    auto hold = [&](SimButton button, int frames) {
        for (int i = 0; i < frames && FieldSystem_HasTask(&field_); i++) {
            const u32 before = avatar_->lastAction;
            Step({ button });
            if (avatar_->lastAction != before) {
                rows.push_back(avatar_->lastAction);
            }
        }
    };
    // The player starts facing down, so this first left is change one. Down, left and down make
    // four, and the player is still held; the next left is the fifth and frees it.
    hold(SIM_BUTTON_LEFT, 40);
    EXPECT_EQ(rows.size(), 1u) << "holding one direction counts once";
    hold(SIM_BUTTON_DOWN, 20);
    hold(SIM_BUTTON_LEFT, 20);
    hold(SIM_BUTTON_DOWN, 20);
    EXPECT_TRUE(FieldSystem_HasTask(&field_));
    EXPECT_FALSE(Heard(SOUND_DEEP_GROUND_FREE));
    hold(SIM_BUTTON_LEFT, 40);
    // The first four changes use action base 40. The fifth uses base 48 instead, the action that
    // goes with getting free.
    const std::vector<u32> expected = {
        MovementAction_ForDirection(kLeft, 40),
        MovementAction_ForDirection(kDown, 40),
        MovementAction_ForDirection(kLeft, 40),
        MovementAction_ForDirection(kDown, 40),
        MovementAction_ForDirection(kLeft, 48),
    };
    EXPECT_EQ(rows, expected);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
    EXPECT_TRUE(Heard(SOUND_DEEP_GROUND));
    EXPECT_TRUE(Heard(SOUND_DEEP_GROUND_FREE));
    EXPECT_TRUE(PlayerAvatar_HasStateBits(avatar_, PLAYER_STATE_SINK_SUSPENDED));
    EXPECT_TRUE(MapObject_HasStatus(player_, MAP_OBJECT_NO_SINK_OFFSET));
    // The tile underfoot still has the deep ground behavior. The suspended bit, set again on
    // getting free, is what keeps the check from catching the player at once.
    EXPECT_EQ(PlayerAvatar_TryFieldAction(&field_, avatar_, -1, 0), 0) << "free until the next step";
}

TEST_F(PlayerActions, TheWaterfallRidesUpThirtyTwoFramesOfHeightThenSixtyFourOfClimb)
{
    Place(10, 10, kUp);
    Surf();
    const s32 top = 0x30000;
    heights_[Key(10, 8)] = top;
    // Taken after Surf, so any change that mounting makes to the position is not mistaken for the
    // ride.
    const FixedVec3 start = player_->position;
    CallAsChild([](FieldTask *task) { FieldTask_CallWaterfall(task, kUp, 9); });
    std::vector<FixedVec3> trace;
    int frames = 0;
    while (FieldSystem_HasTask(&field_) && frames < 200) {
        Step();
        trace.push_back(player_->position);
        frames++;
    }
    ASSERT_LT(frames, 200);
    // The first frame aims; then 32 frames of height alone, 64 of both.
    ASSERT_GE(trace.size(), 97u);
    // The ride is located by the first change of height, so the frames before it need not be
    // counted exactly.
    const auto ride = std::find_if(trace.begin(), trace.end(), [&](const FixedVec3 &p) { return p.y != start.y; });
    ASSERT_NE(ride, trace.end());
    const size_t first = static_cast<size_t>(ride - trace.begin());
    for (size_t i = first; i < first + WATERFALL_RISE_FRAMES; i++) {
        EXPECT_EQ(trace[i].z, start.z) << i;
        // Each frame adds 0x30000 / 64 = 3072, so the 32 frames of the rise gain 98304, half of
        // top. The other half is gained during the climb.
        EXPECT_EQ(trace[i].y, start.y + static_cast<s32>(i - first + 1) * (top / 64)) << i;
    }
    EXPECT_LT(trace[first + WATERFALL_RISE_FRAMES].z, start.z) << "then the climb begins";
    // The task ends in the same Step as the last climb frame, so the trace has no idle frame after
    // it.
    EXPECT_EQ(trace.size(), first + WATERFALL_RISE_FRAMES + WATERFALL_CLIMB_FRAMES);
    EXPECT_EQ(player_->position.y, top);
    // The position is the middle of tile 8, half a tile past its edge.
    EXPECT_EQ(player_->position.z, 8 * kTile + kTile / 2);
    EXPECT_EQ(player_->z, 8);
    EXPECT_EQ(player_->previousZ, 8);
    // The tile height is in coarser units than the position: 0x30000 >> 3 is 24576, and divided by
    // 4096 that gives 6.
    EXPECT_EQ(player_->y, (top >> 3) / 4096);
    EXPECT_EQ(FieldActionEffects_CountLive(), 0u);
}

TEST_F(PlayerActions, TheWaterfallDescentStartsFromTheActionCheckOnlyWhenAllowed)
{
    Place(10, 10, kDown);
    behaviors_[Key(10, 11)] = 0x13;
    heights_[Key(10, 12)] = -0x30000;
    // The refusals are tried before the accepted call, because that call starts a task. Each lacks
    // one condition: first the surfing form, then the flag.
    EXPECT_EQ(PlayerAvatar_TryFieldAction(&field_, avatar_, kDown, PLAYER_ACTION_WATERFALL_DOWN), 0) << "walking";
    Surf();
    EXPECT_EQ(PlayerAvatar_TryFieldAction(&field_, avatar_, kDown, 0), 0) << "not allowed";
    EXPECT_EQ(PlayerAvatar_TryFieldAction(&field_, avatar_, kDown, PLAYER_ACTION_WATERFALL_DOWN), 1);
    int frames = 0;
    s32 zOnly = 0;
    s32 lastZ = player_->position.z;
    s32 lastY = player_->position.y;
    while (FieldSystem_HasTask(&field_) && frames < 200) {
        Step();
        // Counts frames in which z changes and the height does not. Frames where both move, or
        // neither, add nothing, so the 32 is the level part of the ride alone.
        zOnly += player_->position.z != lastZ && player_->position.y == lastY ? 1 : 0;
        lastZ = player_->position.z;
        lastY = player_->position.y;
        frames++;
    }
    EXPECT_EQ(zOnly, 32);
    EXPECT_EQ(player_->z, 12);
    EXPECT_EQ(player_->position.y, -0x30000);
    EXPECT_EQ(FieldCutIn_GetStartCount(), 0u) << "no cut-in from the check";
}

TEST_F(PlayerActions, TheSpinWarpRisesBySquaresAndReportsWhenItsWipeIsDone)
{
    Place(10, 10, kDown);
    EXPECT_EQ(SpinWarp_GetHeight(0), 0);
    // The growth is faster than linear: twenty times the first step would be 221180, while the
    // height at 20 is 999424.
    EXPECT_EQ(SpinWarp_GetHeight(1), 11059);
    EXPECT_EQ(SpinWarp_GetHeight(20), 999424);
    u32 done = 0;
    SpinWarp_StartTask(&field_, 1, &done);
    EXPECT_TRUE(Heard(SOUND_SPIN_WARP));
    std::vector<s32> heights;
    int frames = 0;
    while (done == 0 && frames < 200) {
        Step();
        // Keeps each new height once, however many frames it lasts. The rise gives the 20 heights
        // for 0 to 19, and done is set before the height for 20 is seen here.
        if (heights.empty() || heights.back() != player_->spriteOffset.y) {
            heights.push_back(player_->spriteOffset.y);
        }
        frames++;
    }
    EXPECT_EQ(done, 1u);
    ASSERT_EQ(heights.size(), 20u);
    for (s32 k = 0; k < 20; k++) {
        EXPECT_EQ(heights[k], SpinWarp_GetHeight(k)) << k;
    }

    // The word has to be zeroed again, or the loop below would end before its first Step.
    done = 0;
    SpinWarp_StartTask(&field_, 0, &done);
    // With 0 as the second argument the spin comes down. The player is put at the full height
    // inside the call itself, before any Step.
    EXPECT_EQ(player_->spriteOffset.y, SpinWarp_GetHeight(20));
    frames = 0;
    while (done == 0 && frames < 200) {
        Step();
        frames++;
    }
    EXPECT_EQ(done, 1u);
    // The descent reports done at the height for 1, which is 11059 and not 0, so a caller must not
    // take done to mean that the offset is back at zero.
    EXPECT_EQ(player_->spriteOffset.y, SpinWarp_GetHeight(1));
    EXPECT_EQ(player_->facingDirection, kDown);
}

// The warps wait on the done word: a spin without a player to turn ends at
// once rather than hold them forever.
TEST_F(PlayerActions, ASpinWithoutAPlayerIsDoneAtOnce)
{
    // Value initialization leaves the pointers null, so there is no player avatar. No Step follows
    // the calls, so done has to be written inside SpinWarp_StartTask.
    FieldSystem empty {};
    for (u32 rise : { 0u, 1u }) {
        u32 done = 0;
        SpinWarp_StartTask(&empty, rise, &done);
        EXPECT_EQ(done, 1u) << rise;
    }
    // Without a player and without a done word there is nothing to turn and nowhere to report, and
    // the call still has to return.
    SpinWarp_StartTask(&empty, 1, nullptr);
}

} // namespace
