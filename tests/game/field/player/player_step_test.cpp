// Step control driven by key traces: the action row and class each frame's
// keys start, the step phase the event checks read, the sounds, and the
// gimmick's say over the terrain.
#include "game/data/records/game_records.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_step.h"
#include "port/port_config.h"
#include "support/assert_counter.h"
#include "support/field_ground.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The direction is also the offset into a row of four actions: row 12 holds the walks, so walking
// right is 12 + 3 = 15, and turning right in row 40 is 43. Rows therefore begin with their up
// action.
constexpr s32 kUp = 0;
constexpr s32 kDown = 1;
constexpr s32 kLeft = 2;
constexpr s32 kRight = 3;
// Key bits for calls that hand keys straight to step control. Tests that go through Frame name
// SIM_BUTTON values instead.
constexpr u16 kB = 0x2;
constexpr u16 kKeyRight = 0x10;
constexpr u16 kKeyLeft = 0x20;
constexpr u16 kKeyUp = 0x40;
constexpr u16 kKeyDown = 0x80;

// Fixture for the step tests. A test places the player, fills the terrain containers by tile
// (behaviors_, blocked_, heights_), drives step control with keys, and then reads back what the
// avatar recorded and what landed in sounds_.
class PlayerStep : public test::FieldGround {
protected:
    // The first action of the row of the last started action.
    u32 LastRow() const
    {
        const u32 action = avatar_->lastAction;
        const s32 direction = MovementAction_GetDirection(action);
        // An action without a direction belongs to no row of four, so it stands for itself.
        if (direction < 0) {
            return action;
        }
        // Searches upward for the row start that maps to the action in its own direction. For
        // action 15, direction 3, the answer is 12, because 12 faces up and its right-hand member
        // is 15. The direction test on the candidate keeps out numbers that are not an up action.
        for (u32 row = 0; row <= action; row++) {
            if (MovementAction_ForDirection(direction, row) == action && MovementAction_GetDirection(row) == 0) {
                return row;
            }
        }
        // With no matching row the raw action comes back, so a failed comparison prints the number
        // that was really started.
        return action;
    }
    u32 LastClass() const
    {
        return avatar_->lastActionClass;
    }
    // One update of step control alone, with the object then run a frame.
    void Update(u16 newKeys, u16 heldKeys)
    {
        // The -1 leaves the direction to the keys; a caller may name a direction there instead, as
        // the matrix edge test does.
        PlayerAvatar_Update(avatar_, nullptr, -1, newKeys, heldKeys, 0);
        // Starting an action does not animate it. This run of the task list gives the object its
        // first frame, so after Update a walk is already one frame in.
        SysTask_RunList(SysTask_GetMainList());
    }
    // Runs the object until it may act again.
    void Settle()
    {
        // Runs tasks without calling step control, so no further action starts from keys here. The
        // limit of 80 frames, five times a 16-frame walk, keeps an action that does not finish
        // from hanging the test.
        for (int i = 0; i < 80 && !MapObject_CanStartMovementAction(player_); i++) {
            SysTask_RunList(SysTask_GetMainList());
        }
    }
    bool Heard(u32 effect) const
    {
        // Looks through everything collected since the last clear. A test that has already made
        // noise must clear sounds_ before the step it asks about.
        return std::find(sounds_.begin(), sounds_.end(), effect) != sounds_.end();
    }
};

TEST_F(PlayerStep, HoldingTheFacingDirectionWalksOneTileInSixteenFrames)
{
    Place(10, 10, kRight);
    // The offsets below hold with the speed fix on, so the test stops here if it is off.
    ASSERT_TRUE(MovementAction_IsSpeedFixOn());
    const s32 startX = player_->position.x;
    Frame({ SIM_BUTTON_RIGHT });
    EXPECT_EQ(avatar_->lastAction, 15u); // walk right, row 12
    EXPECT_EQ(LastClass(), PLAYER_CLASS_WALK);
    EXPECT_EQ(player_->x, 11); // the tile is taken at the step's start
    std::vector<s32> offsets;
    offsets.push_back(player_->position.x - startX);
    // Starts at 1 because the frame with the key has already moved the object once. The key is let
    // go, and the step still runs to its end.
    for (int i = 1; i < 16; i++) {
        Frame({});
        offsets.push_back(player_->position.x - startX);
    }
    for (int i = 0; i < 16; i++) {
        // Each frame adds 0x1000: frame 0 stands at 0x1000 and frame 15 at 0x10000, which is the
        // full width of a tile.
        EXPECT_EQ(offsets[i], (i + 1) * 0x1000) << i;
    }
    EXPECT_TRUE(MapObject_CanStartMovementAction(player_));
    // Sixteen frames of one step count as one step, not sixteen.
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), GAME_RECORD_STEPS), 1u);
}

TEST_F(PlayerStep, AKeyAwayFromTheFacingTurnsOnTheSpotFirst)
{
    Place(10, 10, kDown);
    // The player stands still and faces down, so the right key gives the turn 40 + 3 = 43 and the
    // tile stays the same.
    Update(kKeyRight, kKeyRight);
    EXPECT_EQ(LastRow(), 40u);
    EXPECT_EQ(avatar_->lastAction, 43u);
    EXPECT_EQ(LastClass(), PLAYER_CLASS_STAND);
    EXPECT_EQ(player_->x, 10);
    EXPECT_EQ(PlayerAvatar_GetMoveInput(avatar_), PLAYER_MOVE_TURN);
    Settle();
    // The key is now merely held and agrees with the facing, so the same key that turned the
    // player walks: 12 + 3 = 15.
    Update(0, kKeyRight);
    EXPECT_EQ(avatar_->lastAction, 15u);
    EXPECT_EQ(player_->x, 11);
    Settle();
    Update(0, 0);
    // With no key the action is the standing one of row 0, and 0 + 3 keeps the facing to the
    // right.
    EXPECT_EQ(avatar_->lastAction, 3u); // standing, facing right
    EXPECT_EQ(PlayerAvatar_GetMoveInput(avatar_), PLAYER_MOVE_NONE);
}

TEST_F(PlayerStep, RunningShoesRunAndDeepGroundSlowsWalkAndRunAlike)
{
    struct Case {
        u32 behaviorHere;
        bool shoes;
        u16 held;
        u32 row;
        u32 actionClass;
    };
    // Running takes both the shoes and B; either one alone gives the walk row 12. On 0xA1 and 0xA2
    // the row drops to 12 and 8, yet the class stays RUN, so row and class have to be checked
    // separately.
    const Case cases[] = {
        { 0, false, kKeyRight | kB, 12, PLAYER_CLASS_WALK },
        { 0, true, kKeyRight, 12, PLAYER_CLASS_WALK },
        { 0, true, kKeyRight | kB, 88, PLAYER_CLASS_RUN },
        { 0xA1, true, kKeyRight | kB, 12, PLAYER_CLASS_RUN },
        { 0xA2, true, kKeyRight | kB, 8, PLAYER_CLASS_RUN },
        { 0xA3, false, kKeyRight, 4, PLAYER_CLASS_WALK },
    };
    Place(10, 10, kRight);
    for (const Case &c : cases) {
        PlayerAvatar_TeleportToTile(avatar_, 10, 10, kRight);
        // No frames run between the cases, so the action of the previous case is still on the
        // object and must be dropped before the next can start.
        MapObject_ResetMovementAction(player_);
        behaviors_.clear();
        behaviors_[Key(10, 10)] = c.behaviorHere;
        PlayerSaveState_SetRunningShoes(avatar_->saveState, c.shoes ? 1 : 0);
        // Calls step control directly, because the row and class are recorded as the action starts
        // and need no object frame.
        PlayerAvatar_Update(avatar_, nullptr, -1, 0, c.held, 0);
        EXPECT_EQ(LastRow(), c.row) << c.behaviorHere << " " << c.shoes;
        EXPECT_EQ(LastClass(), c.actionClass) << c.behaviorHere;
        // Running is told by row 88 and not by the class: on 0xA1 the class is RUN while this
        // answers false.
        EXPECT_EQ(PlayerAvatar_IsRunning(avatar_), c.row == 88u);
    }
}

TEST_F(PlayerStep, LedgesJumpAndLongJumpsLeapWithoutAStepRecord)
{
    Place(10, 10, kDown);
    // The behavior sits on the tile ahead, not on the one the player stands on. Pressing down
    // towards 0x3B starts the jump row 56 in place of a walk.
    behaviors_[Key(10, 11)] = 0x3B;
    Update(0, kKeyDown);
    EXPECT_EQ(LastRow(), 56u);
    EXPECT_EQ(LastClass(), PLAYER_CLASS_JUMP);
    Settle();
    PlayerAvatar_TeleportToTile(avatar_, 20, 20, kDown);
    MapObject_ResetMovementAction(player_);
    // 0x5B ahead gives row 117 and the faster class, again from a plain held key.
    behaviors_[Key(20, 21)] = 0x5B;
    Update(0, kKeyDown);
    EXPECT_EQ(LastRow(), 117u);
    EXPECT_EQ(LastClass(), PLAYER_CLASS_FAST_JUMP);
    // Two leaps have started by now, and the step record still stands at 0, whereas a single
    // walked tile raises it to 1.
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), GAME_RECORD_STEPS), 0u);
    // A ledge walked onto from the wrong side is a wall.
    Settle();
    PlayerAvatar_TeleportToTile(avatar_, 30, 30, kUp);
    MapObject_ResetMovementAction(player_);
    behaviors_[Key(30, 29)] = 0x3B;
    // Moving up, the 0x3B behavior starts no jump, and the blocked tile leads to row 28, the bump.
    blocked_.insert(Key(30, 29));
    Update(0, kKeyUp);
    EXPECT_EQ(LastRow(), 28u);
}

TEST_F(PlayerStep, SurfingGoesOverWaterAndBumpsAtTheShoreWall)
{
    Place(10, 10, kRight);
    PlayerAvatar_SetForm(avatar_, PLAYER_FORM_SURFING);
    // Water is given for the next tile alone, which is enough for one surfing step to (11, 10).
    behaviors_[Key(11, 10)] = 0x10;
    Update(0, kKeyRight);
    EXPECT_EQ(LastRow(), 16u);
    EXPECT_EQ(LastClass(), PLAYER_CLASS_RUN);
    EXPECT_EQ(player_->x, 11);
    Settle();
    blocked_.insert(Key(12, 10));
    // Forgets what the first step played, so that the bump heard below belongs to the blocked
    // tile.
    sounds_.clear();
    Update(0, kKeyRight);
    EXPECT_EQ(LastRow(), 28u);
    // A bump counts as standing although an action runs, and the player keeps the tile reached
    // before.
    EXPECT_EQ(LastClass(), PLAYER_CLASS_STAND);
    EXPECT_EQ(player_->x, 11);
    EXPECT_TRUE(Heard(SOUND_BUMP));
}

TEST_F(PlayerStep, GearZeroRidesAtSpeedTwoAndGearOneAccelerates)
{
    Place(10, 10, kRight);
    PlayerAvatar_SetForm(avatar_, PLAYER_FORM_CYCLING);
    PlayerAvatar_SetBikeGear(avatar_, 0);
    Update(0, kKeyRight);
    EXPECT_EQ(LastRow(), 80u);
    EXPECT_EQ(LastClass(), PLAYER_CLASS_RUN);
    EXPECT_EQ(PlayerAvatar_GetSpeed(avatar_), 2u);
    Settle();

    // Gear 1: each free step at the row of the speed it started at.
    PlayerAvatar_ResetSpeed(avatar_);
    PlayerAvatar_SetBikeGear(avatar_, 1);
    std::vector<u32> rows;
    for (int i = 0; i < 5; i++) {
        Update(0, kKeyRight);
        rows.push_back(LastRow());
        Settle();
    }
    // The steps start at speeds 0, 1, 2, 3 and 3, which gives rows 76, 16, 80, 20 and 20. The
    // fourth and fifth agree because the speed stays at 3.
    EXPECT_EQ(rows, (std::vector<u32> { 76, 16, 80, 20, 20 }));
    EXPECT_EQ(PlayerAvatar_GetSpeed(avatar_), 3u);
    EXPECT_TRUE(PlayerAvatar_HasStateBits(avatar_, PLAYER_STATE_COASTING));

    // At speed 3 a perpendicular key does not turn: the bicycle rolls on
    // in its direction and slows by one.
    const s32 z = player_->z;
    // The five steps have moved the player, so the next one is measured from here.
    const s32 x = player_->x;
    Update(0, kKeyUp);
    EXPECT_EQ(PlayerAvatar_GetSpeed(avatar_), 2u);
    // The roll uses row 80, the row of the reduced speed 2, and not row 20 of the speed it had
    // before the key.
    EXPECT_EQ(avatar_->lastAction, MovementAction_ForDirection(kRight, 80));
    EXPECT_EQ(player_->z, z);
    EXPECT_EQ(player_->x, x + 1);
    EXPECT_EQ(player_->facingDirection, kRight);
}

TEST_F(PlayerStep, TheGearFlipsOnBWithItsSoundButNotOnARamp)
{
    Place(10, 10, kRight);
    PlayerAvatar_SetForm(avatar_, PLAYER_FORM_CYCLING);
    PlayerAvatar_SetBikeGear(avatar_, 0);
    // B is given as newly pressed as well as held, since the flip is tied to the press. No frames
    // are needed between two flips.
    PlayerAvatar_Update(avatar_, nullptr, -1, kB, kB, 0);
    EXPECT_EQ(PlayerAvatar_GetBikeGear(avatar_), 1u);
    PlayerAvatar_Update(avatar_, nullptr, -1, kB, kB, 0);
    EXPECT_EQ(PlayerAvatar_GetBikeGear(avatar_), 0u);
    // The flip from gear 0 to 1 plays SOUND_GEAR_LOW and the flip back plays SOUND_GEAR_HIGH, so
    // the sound names do not follow the gear numbers.
    EXPECT_EQ(sounds_, (std::vector<u32> { SOUND_GEAR_LOW, SOUND_GEAR_HIGH }));
    // The tile underfoot is now a ramp. The same press that flipped the gear twice leaves it at 0.
    behaviors_[Key(10, 10)] = 0xD7;
    PlayerAvatar_Update(avatar_, nullptr, -1, kB, kB, 0);
    EXPECT_EQ(PlayerAvatar_GetBikeGear(avatar_), 0u);
}

TEST_F(PlayerStep, RampsCarryTheBicycleByGear)
{
    struct Case {
        u32 behavior;
        u32 gear;
        u32 action;
        u32 actionClass;
        bool sound;
    };
    // Gear 1 gives the fast jump with the ramp sound, gear 0 the plain jump without it. Each
    // pairing of ramp and gear has its own action, so the test compares whole actions instead of
    // rows.
    const Case cases[] = {
        { 0xD7, 1, 95, PLAYER_CLASS_FAST_JUMP, true },
        { 0xD7, 0, 93, PLAYER_CLASS_JUMP, false },
        { 0xD8, 1, 94, PLAYER_CLASS_FAST_JUMP, true },
        { 0xD8, 0, 92, PLAYER_CLASS_JUMP, false },
    };
    Place(10, 10, kRight);
    PlayerAvatar_SetForm(avatar_, PLAYER_FORM_CYCLING);
    for (const Case &c : cases) {
        // Lets the leap of the previous case finish before the player is put back on the ramp.
        Settle();
        PlayerAvatar_TeleportToTile(avatar_, 10, 10, kRight);
        MapObject_ResetMovementAction(player_);
        // Lets a forced move start again, and makes sure the KEEP_SPEED bit checked below was set
        // by this case.
        PlayerAvatar_ClearStateBits(avatar_, PLAYER_STATE_FORCED_MOVE_SUPPRESSED | PLAYER_STATE_KEEP_SPEED);
        behaviors_[Key(10, 10)] = c.behavior;
        PlayerAvatar_SetBikeGear(avatar_, c.gear);
        sounds_.clear();
        // No key is pressed: the ramp underfoot alone starts the leap.
        Update(0, 0);
        EXPECT_EQ(avatar_->lastAction, c.action) << c.behavior << " " << c.gear;
        EXPECT_EQ(LastClass(), c.actionClass);
        EXPECT_EQ(Heard(SOUND_RAMP), c.sound);
        EXPECT_TRUE(PlayerAvatar_HasStateBits(avatar_, PLAYER_STATE_FORCED_MOVE | PLAYER_STATE_KEEP_SPEED));
    }
}

TEST_F(PlayerStep, SlidingGroundCarriesOnAndSlidesBackUphillAtSpeedZero)
{
    Place(10, 10, kRight);
    // A forced move must not be held off here, as the tile is meant to move the player with no
    // key.
    PlayerAvatar_ClearStateBits(avatar_, PLAYER_STATE_FORCED_MOVE_SUPPRESSED);
    behaviors_[Key(10, 10)] = 0x20;
    behaviors_[Key(11, 10)] = 0x20;
    // Level ground: carried on in the movement direction without a key.
    MapObject_SetMovementDirection(player_, kRight);
    Update(0, 0);
    // The slide keeps right as its direction and goes at row 16, with the facing locked and the
    // walking animation paused.
    EXPECT_EQ(LastRow(), 16u);
    EXPECT_EQ(LastClass(), PLAYER_CLASS_RUN);
    EXPECT_TRUE(MapObject_HasStatus(player_, MAP_OBJECT_DIRECTION_LOCKED | MAP_OBJECT_ANIMATION_PAUSED));
    Settle();

    // Uphill at speed 0: back down, the other way, locked.
    PlayerAvatar_TeleportToTile(avatar_, 10, 10, kRight);
    MapObject_ResetMovementAction(player_);
    MapObject_SetMovementDirection(player_, kRight);
    PlayerAvatar_ResetSpeed(avatar_);
    // Raises the next tile by 0x8000, half a tile's width. That makes it a slope to slide back
    // from; the gimmick test uses 0x20000 for a height that is refused outright.
    heights_[Key(11, 10)] = 0x8000;
    Update(0, 0);
    // The object was moving right, so sliding back means left, on row 8 and with class JUMP.
    EXPECT_EQ(avatar_->lastAction, MovementAction_ForDirection(kLeft, 8));
    EXPECT_EQ(LastClass(), PLAYER_CLASS_JUMP);
    EXPECT_TRUE(MapObject_HasStatus(player_, MAP_OBJECT_DIRECTION_LOCKED));
    EXPECT_TRUE(PlayerAvatar_HasStateBits(avatar_, PLAYER_STATE_FORCED_MOVE_SUPPRESSED));
}

TEST_F(PlayerStep, ASteepSlopeSendsTheRiderDownAtSpeedThree)
{
    Place(10, 10, kDown);
    PlayerAvatar_ClearStateBits(avatar_, PLAYER_STATE_FORCED_MOVE_SUPPRESSED);
    PlayerAvatar_SetForm(avatar_, PLAYER_FORM_CYCLING);
    PlayerAvatar_SetBikeGear(avatar_, 1);
    behaviors_[Key(10, 10)] = 0xD9;
    MapObject_SetMovementDirection(player_, kDown);
    Update(0, 0);
    // Row 20 is the row of speed 3 in the gear test. Here one update without keys reaches that
    // speed, where free riding took three steps from speed 0.
    EXPECT_EQ(avatar_->lastAction, MovementAction_ForDirection(kDown, 20));
    EXPECT_EQ(LastClass(), PLAYER_CLASS_DOWNHILL);
    EXPECT_EQ(PlayerAvatar_GetSpeed(avatar_), 3u);
    EXPECT_TRUE(Heard(SOUND_STEEP_SLOPE));
}

TEST_F(PlayerStep, TheNewlyPressedAxisWinsAndHoldingBothKeepsIt)
{
    Place(10, 20, kUp);
    Update(0, kKeyUp);
    EXPECT_EQ(avatar_->lastAction, MovementAction_ForDirection(kUp, 12));
    // Left added while the step up still runs: taken once the step ends.
    EXPECT_EQ(PlayerAvatar_DirectionFromKeys(avatar_, kKeyLeft, kKeyUp | kKeyLeft), kLeft);
    Settle();
    Update(kKeyLeft, kKeyUp | kKeyLeft);
    // Left is not the current facing, yet there is no turn on the spot as there is from a
    // standstill: a player already walking goes straight into row 12.
    EXPECT_EQ(avatar_->lastAction, MovementAction_ForDirection(kLeft, 12));
    Settle();
    // Neither key is new now. The choice made when left was pressed holds, and up does not take
    // over again.
    Update(0, kKeyUp | kKeyLeft);
    EXPECT_EQ(avatar_->lastAction, MovementAction_ForDirection(kLeft, 12));
    // One step up and two to the left: x goes from 10 to 8 and z from 20 to 19.
    EXPECT_EQ(player_->x, 8);
    EXPECT_EQ(player_->z, 19);
    // One axis alone is that axis.
    EXPECT_EQ(PlayerAvatar_DirectionFromKeys(avatar_, 0, kKeyDown), kDown);
    // No direction is -1, the same value Update passes to leave the choice to the keys.
    EXPECT_EQ(PlayerAvatar_DirectionFromKeys(avatar_, 0, 0), -1);
}

TEST_F(PlayerStep, ABumpSoundsUnlessSilentAndAFreeKeyStartsAtOnceWhileBumping)
{
    Place(10, 10, kUp);
    blocked_.insert(Key(10, 9));
    Update(0, kKeyUp);
    EXPECT_EQ(avatar_->lastAction, 28u);
    EXPECT_EQ(LastClass(), PLAYER_CLASS_STAND);
    EXPECT_EQ(player_->z, 10);
    EXPECT_TRUE(Heard(SOUND_BUMP));
    // The two answers differ on purpose: the bump still occupies the object, but the avatar
    // already counts as free and can take another direction.
    EXPECT_FALSE(MapObject_CanStartMovementAction(player_));
    EXPECT_TRUE(PlayerAvatar_IsFree(avatar_));
    // Still bumping: the wall again is refused, a free side is taken now.
    EXPECT_FALSE(PlayerAvatar_CanAct(avatar_, kUp));
    EXPECT_TRUE(PlayerAvatar_CanAct(avatar_, kRight));
    Update(0, kKeyRight);
    // The walk replaces the running bump at once, without a turn first.
    EXPECT_EQ(avatar_->lastAction, MovementAction_ForDirection(kRight, 12));
    EXPECT_EQ(player_->x, 11);

    // On a warp mat facing its wall the bump is silent.
    Settle();
    PlayerAvatar_TeleportToTile(avatar_, 20, 20, kUp);
    MapObject_ResetMovementAction(player_);
    // The mat is the tile stood on. The action is the same bump 28 as before, and the sound alone
    // is left out.
    behaviors_[Key(20, 20)] = 0x64;
    blocked_.insert(Key(20, 19));
    sounds_.clear();
    Update(0, kKeyUp);
    EXPECT_EQ(avatar_->lastAction, 28u);
    EXPECT_FALSE(Heard(SOUND_BUMP));
}

TEST_F(PlayerStep, TheStepPhaseRunsBeganSteppingEndedAndBetweenStepsFollows)
{
    Place(10, 10, kRight);
    std::vector<u32> phases;
    std::vector<bool> between;
    for (int i = 0; i < 18; i++) {
        // The key is down for the first frame only, so the remaining frames show one step running
        // out with nothing following it.
        Frame(i < 1 ? std::vector<SimButton> { SIM_BUTTON_RIGHT } : std::vector<SimButton> {});
        phases.push_back(PlayerAvatar_GetStepPhase(avatar_));
        between.push_back(PlayerAvatar_IsBetweenSteps(avatar_));
    }
    // Phase is taken at the start of each frame, before that frame's keys.
    EXPECT_EQ(phases[0], PLAYER_STEP_IDLE);
    EXPECT_EQ(phases[1], PLAYER_STEP_BEGAN);
    // Frame 15 still reads STEPPING although the walk finishes in it, because the phase was taken
    // before the object moved. IsBetweenSteps looks at the object as it is now and already answers
    // true there.
    for (int i = 2; i < 16; i++) {
        EXPECT_EQ(phases[i], PLAYER_STEP_STEPPING) << i;
    }
    for (int i = 1; i < 15; i++) {
        EXPECT_FALSE(between[i]) << i;
    }
    // The walk's last frame leaves the object free: between steps again.
    EXPECT_TRUE(between[15]);
    // ENDED is seen for a single frame, the one after the walk's last, and the next frame reads
    // IDLE.
    EXPECT_EQ(phases[16], PLAYER_STEP_ENDED);
    EXPECT_TRUE(between[16]);
    EXPECT_EQ(phases[17], PLAYER_STEP_IDLE);
    PlayerAvatar_ClearMoveState(avatar_);
    EXPECT_EQ(PlayerAvatar_GetMoveInput(avatar_), PLAYER_MOVE_NONE);
    EXPECT_TRUE(PlayerAvatar_IsBetweenSteps(avatar_));
}

TEST_F(PlayerStep, StepSoundsFollowTheTileUnderfoot)
{
    struct Case {
        u32 here;
        u32 ahead;
        u32 sound;
    };
    // Behavior 3 makes its sound both when it is left and when it is stepped onto. The other rows
    // put the behavior on the tile being left.
    const Case cases[] = {
        { 0xA1, 0, SOUND_STEP_DEEP },
        { 0xA9, 0, SOUND_STEP_DEEP },
        { 0x16, 0, SOUND_STEP_PUDDLE },
        { 0x17, 0, SOUND_STEP_17 },
        { 0xA4, 0, SOUND_STEP_A4 },
        { 0, 3, SOUND_STEP_LONG_GRASS },
        { 3, 0, SOUND_STEP_LONG_GRASS },
    };
    Place(10, 10, kRight);
    for (const Case &c : cases) {
        Settle();
        PlayerAvatar_TeleportToTile(avatar_, 10, 10, kRight);
        MapObject_ResetMovementAction(player_);
        behaviors_.clear();
        // Chosen as the step starts: "here" is the tile being left.
        behaviors_[Key(10, 10)] = c.here;
        behaviors_[Key(11, 10)] = c.ahead;
        sounds_.clear();
        // The sound is already there when the update returns, so no object frame is run before the
        // check.
        PlayerAvatar_Update(avatar_, nullptr, -1, 0, kKeyRight, 0);
        EXPECT_TRUE(Heard(c.sound)) << c.here << " " << c.ahead;
    }
    // 0xA5 has no sound of its own.
    Settle();
    PlayerAvatar_TeleportToTile(avatar_, 10, 10, kRight);
    MapObject_ResetMovementAction(player_);
    behaviors_.clear();
    behaviors_[Key(10, 10)] = 0xA5;
    sounds_.clear();
    PlayerAvatar_Update(avatar_, nullptr, -1, 0, kKeyRight, 0);
    // Asks for no sound at all, which also rules out falling back to the one for 0xA1.
    EXPECT_TRUE(sounds_.empty());
}

// The hook is a plain function pointer and can carry no state, so the test sets its replies and
// reads its call count through these globals.
int sHookCalls = 0;
// Nonzero means the hook decides the step, and zero leaves the decision to the tile.
int sHookAnswer = 0;
int sHookBlocked = 0;

int TerrainHook(FieldSystem *, s32, s32, s32, int *blocked)
{
    // Blocked is filled in whatever the answer is, so a reply of 0 also shows that the caller then
    // does not use the value.
    sHookCalls++;
    *blocked = sHookBlocked;
    return sHookAnswer;
}

TEST_F(PlayerStep, AGimmickTerrainHookThatAnswersDecidesTheStep)
{
    const MapGimmickHooks hooks = { nullptr, nullptr, TerrainHook };
    MapGimmick_SetHooks(1, &hooks);
    // The same table is registered for kind 2, so the zero calls expected below come from the kind
    // and not from an empty table.
    MapGimmick_SetHooks(2, &hooks); // kind 2 has no terrain hook
    Place(10, 10, kRight);
    blocked_.insert(Key(11, 10));
    struct Case {
        u32 kind;
        int answer;
        int blocked;
        u32 flags;
        int calls;
    };
    const Case cases[] = {
        { 1, 1, 0, 0, 1 },                       // the hook lets it through the wall
        { 1, 0, 0, PLAYER_COLLISION_BLOCKED, 1 }, // no answer: the tile decides
        { 2, 1, 0, PLAYER_COLLISION_BLOCKED, 0 }, // not asked
        { 0, 1, 0, PLAYER_COLLISION_BLOCKED, 0 },
    };
    for (const Case &c : cases) {
        // The wall to the right stays in place for all four cases, so flags of 0 can come only
        // from the hook's answer.
        SetGimmickKind(c.kind);
        sHookCalls = 0;
        sHookAnswer = c.answer;
        sHookBlocked = c.blocked;
        EXPECT_EQ(PlayerAvatar_GetCollisionFlags(avatar_, player_, kRight), c.flags) << c.kind << " " << c.answer;
        EXPECT_EQ(sHookCalls, c.calls);
    }
    // Answering "blocked" on free ground bumps.
    SetGimmickKind(1);
    sHookAnswer = 1;
    sHookBlocked = 1;
    // The player faces right, so the first down key is spent on turning. The second one tries the
    // step and meets the hook's refusal.
    Update(0, kKeyDown);
    Settle();
    Update(0, kKeyDown);
    EXPECT_EQ(LastRow(), 28u);
    // A height step is refused before the hook is asked.
    sHookCalls = 0;
    heights_[Key(10, 11)] = 0x20000;
    // The hook would now let the step through, so BLOCKED together with zero calls shows that the
    // height was judged first.
    sHookBlocked = 0;
    EXPECT_EQ(PlayerAvatar_GetCollisionFlags(avatar_, player_, kDown), PLAYER_COLLISION_BLOCKED);
    EXPECT_EQ(sHookCalls, 0);
    // The registrations are kept outside the fixture, while the table is a local of this test.
    // Both kinds are cleared before it goes out of scope.
    MapGimmick_SetHooks(1, nullptr);
    MapGimmick_SetHooks(2, nullptr);
}

TEST_F(PlayerStep, WalkingThroughWallsClearsTheFlagsButNeverLeavesTheMatrix)
{
    PortConfig_Get()->walkThroughWalls = 1;
    Place(10, 10, kRight);
    blocked_.insert(Key(11, 10));
    behaviors_[Key(11, 10)] = 0x3B;
    // With this object below and the blocked 0x3B tile to the right, both directions queried next
    // have something in the way.
    AddObject(10, 11, 0, 11, 0);
    EXPECT_EQ(PlayerAvatar_GetCollisionFlags(avatar_, player_, kRight), 0u);
    EXPECT_EQ(PlayerAvatar_GetCollisionFlags(avatar_, player_, kDown), 0u);
    Update(0, kKeyRight);
    EXPECT_EQ(player_->x, 11);

    // At the matrix's edges every step outward is refused.
    struct Edge {
        s32 x, z, direction;
    };
    // Tiles run from 0 to 63 on both axes, so each entry is the last tile before leaving the
    // matrix in its direction.
    const Edge edges[] = { { 0, 5, kLeft }, { 63, 5, kRight }, { 5, 0, kUp }, { 5, 63, kDown } };
    for (const Edge &e : edges) {
        Settle();
        PlayerAvatar_TeleportToTile(avatar_, e.x, e.z, e.direction);
        MapObject_ResetMovementAction(player_);
        EXPECT_EQ(PlayerAvatar_GetCollisionFlags(avatar_, player_, e.direction), PLAYER_COLLISION_BLOCKED);
        for (int i = 0; i < 3; i++) {
            // Names the direction outright with no keys. Three settled tries make sure a first
            // refusal is not followed by a step out.
            PlayerAvatar_Update(avatar_, nullptr, e.direction, 0, 0, 0);
            Settle();
        }
        EXPECT_EQ(player_->x, e.x);
        EXPECT_EQ(player_->z, e.z);
    }
}

TEST_F(PlayerStep, AFormOutsideTheThreeStartsNothing)
{
    Place(10, 10, kRight);
    test::AssertCounter asserts;
    // Written straight into the field, so step control itself has to deal with a value it does not
    // know.
    avatar_->form = 4;
    PlayerAvatar_Update(avatar_, nullptr, -1, 0, kKeyRight, 0);
    EXPECT_EQ(asserts.count(), 1);
    // 255 is what lastAction holds before any action has started.
    EXPECT_EQ(avatar_->lastAction, 255u);
    EXPECT_EQ(player_->x, 10);
}

TEST_F(PlayerStep, TurnInPlaceFacesAndStandsWithoutMoving)
{
    Place(10, 10, kDown);
    // Starts a step first, so that there is a phase and a move input for the turn to reset.
    Update(0, kKeyDown);
    EXPECT_EQ(player_->z, 11);
    PlayerAvatar_TurnInPlace(avatar_, kLeft);
    EXPECT_EQ(player_->facingDirection, kLeft);
    // Row 0 plus left: the standing action, not the turn of row 40.
    EXPECT_EQ(avatar_->lastAction, 2u);
    EXPECT_EQ(PlayerAvatar_GetStepPhase(avatar_), PLAYER_STEP_IDLE);
    EXPECT_EQ(PlayerAvatar_GetMoveInput(avatar_), PLAYER_MOVE_NONE);
}

TEST_F(PlayerStep, APredictedActionFollowsTheKeysWithoutStarting)
{
    Place(10, 10, kRight);
    EXPECT_EQ(PlayerAvatar_PredictAction(avatar_, 0, kKeyRight, 2, 0, 0), 15u);
    // The fifth argument goes with B to give the run, 88 + 3 = 91. In the next call the last
    // argument stands in for the collision check, and BLOCKED gives the bump 28 + 3 = 31.
    EXPECT_EQ(PlayerAvatar_PredictAction(avatar_, 0, kKeyRight | kB, 2, 1, 0), 91u);
    EXPECT_EQ(PlayerAvatar_PredictAction(avatar_, 0, kKeyRight, 2, 0, PLAYER_COLLISION_BLOCKED), 31u);
    // Makes the player count as standing again, so that down is answered with the turn 40 + 1 = 41
    // and not with a walk.
    PlayerAvatar_ClearMoveState(avatar_);
    EXPECT_EQ(PlayerAvatar_PredictAction(avatar_, 0, kKeyDown, 2, 0, 0), 41u);
    EXPECT_EQ(PlayerAvatar_PredictAction(avatar_, 0, 0, 2, 0, 0), 3u);
    // After five predictions the last action is still the untouched 255.
    EXPECT_EQ(avatar_->lastAction, 255u);
}

} // namespace
