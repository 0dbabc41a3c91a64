/*
 * Runs the per-frame state machines that bring a trainer's picture in, let it throw or hand over a
 * ball, move it out or across, and play the flash that opens a battle. Each call of a task does
 * one frame's work on the record passed as data, which holds its state, counters and sprite. The
 * trainer tasks finish through End, which acknowledges the command and frees the record, so
 * nothing may use the record after that. The ball lives on the battler's display record, not the
 * task's, so it can outlast the task and be reached from the partner's.
 */
#include "game/battle/display/trainer_tasks.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battle_platform.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/move_animation/particles/particle_list.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/move_animation/move_anim.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

// Marks a pose without a ball position. Only the x entry is tested against it, so the y beside it
// is never read.
constexpr s16 kNone = 0x7FFF;
// Ball offsets by pose row and trainer animation frame.
constexpr s16 kThrowPoses[BATTLE_TRAINER_POSE_ROWS][BATTLE_TRAINER_POSE_FRAMES][2] = {
    { { 0, 128 }, { -34, 4 }, { -28, -11 }, { 50, -12 }, { kNone, 0 }, { kNone, 0 } },
    { { 0, 128 }, { -34, 4 }, { -28, -11 }, { 50, -12 }, { 50, -12 }, { kNone, 0 } },
    { { 0, 128 }, { -34, 4 }, { -28, -11 }, { 50, -12 }, { kNone, 0 }, { kNone, 0 } },
    { { 0, 128 }, { -33, -6 }, { -28, -18 }, { 50, -36 }, { kNone, 0 }, { 0, 0 } },
    { { 0, 128 }, { -33, -2 }, { -28, -18 }, { 50, -28 }, { kNone, 0 }, { kNone, 0 } },
    { { 0, 128 }, { -34, 4 }, { -28, -11 }, { 50, -12 }, { kNone, 0 }, { kNone, 0 } },
    { { 0, 128 }, { -34, 4 }, { -28, -11 }, { 50, -12 }, { kNone, 0 }, { kNone, 0 } },
    { { 0, 128 }, { -34, 4 }, { -23, -1 }, { 50, -2 }, { kNone, 0 }, { kNone, 0 } },
    { { 0, 128 }, { -34, 4 }, { -28, -11 }, { 50, -12 }, { 50, -12 }, { kNone, 0 } },
    { { 0, 128 }, { -34, 4 }, { -28, -11 }, { 50, -12 }, { 50, -12 }, { kNone, 0 } },
};

// First resource of each terrain's pair: terrain 0 gives 9, and the flash task loads 9 and 10. The
// last entry also serves every terrain id past the table.
constexpr u8 kOpeningParticles[BATTLE_OPENING_FLASH_TERRAINS]
    = { 9, 23, 5, 19, 13, 17, 15, 7, 21, 11, 25, 11, 11, 11, 11, 11, 11, 21, 11, 11, 11, 11, 11, 11, 0 };

constexpr u16 kWhite = 0x7FFF;
constexpr u16 kBlack = 0;

// Frames the longest slide takes (336 to 64, or -80 to 192).
constexpr s32 kSlideFrames = 34;
constexpr s32 kEnterDelay = 28;
// The layer travels 33 * 4 = 132 pixels. Its first step comes one frame after the slide's first,
// so 33 steps finish on the same frame as a slide of 34.
constexpr s32 kScrollSteps = 33;
constexpr s32 kScrollStep = 4;
constexpr u32 kScrolledLayer = 3;

constexpr s16 kWalkStep = 5;
// The gone limits lie off the side a trainer leaves by. At 5 pixels a frame an enemy starting at
// 192 needs 21 steps to pass 295 (it ends at 297), and a player starting at 64 needs 21 to pass
// -39 (it ends at -41).
constexpr s16 kEnemyGoneX = 295;
constexpr s16 kPlayerGoneX = -39;
constexpr s16 kEnemyHandOverX = 160;
constexpr s32 kPartnerDelay = 12;
constexpr s32 kThrowHold = 8;
constexpr u32 kThrowMode = 4;
constexpr u32 kHandOverAtFrame = 3;
constexpr u32 kThrowEndsAtFrame = 4;

constexpr u32 kBallReleased = 1802;
constexpr u32 kFlashSound = 2127;
constexpr u32 kFlashSoundLate = 2128;

// The states run in this order, and ScrollLayer compares them by value, so a new state must keep
// the ones before the slide below ENTER_SLIDE.
enum EnterState : u8 { ENTER_START, ENTER_WAIT, ENTER_SLIDE, ENTER_ANIMATE, ENTER_END };
// Two paths share this enum: style 0 goes through HAND_OVER and, for the player's side, SLIDE_OUT;
// the other styles go through OWN, HOLD and, where the ball is to be freed, WAIT_BALL.
enum ThrowState : u8 {
    THROW_START,
    THROW_HAND_OVER,
    THROW_SLIDE_OUT,
    THROW_OWN,
    THROW_HOLD,
    THROW_WAIT_BALL,
    THROW_END,
};

using Record = TrainerTaskRecord;

// The low bit of the battler type is the side: 1 for the enemy's, 0 for the player's.
u32 Side(const Record *r)
{
    return r->battlerType & 1;
}

// The order matters: the battle system drops its note of the task first, and the acknowledgement
// reads battler and command from the record, so it has to come before the free.
void End(SysTask *task, Record *r)
{
    BattleDisplay_ForgetCreatureTask(r->system, task);
    BattleChannel_SendDone(r->system, r->battler, r->command);
    Heap_Free(r);
    SysTask_Remove(task);
}

// The record holds its own copy of the sprite pointer, so it is cleared along with the display's
// sprite; the null tests elsewhere rely on that.
void RemoveTrainer(Record *r)
{
    BattleDisplay_FreeTrainerSprite(r->system, r->display);
    r->sprite = nullptr;
}

// Has no null test of its own, so callers check the sprite first.
s16 TrainerX(Record *r)
{
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(r->sprite, &x, &y);
    return x;
}

// Changes x alone: the current y is read back and written again. Without a sprite it does nothing,
// which lets the platform slide run without a trainer.
void SetTrainerX(Record *r, s16 x)
{
    if (r->sprite != nullptr) {
        s16 oldX = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(r->sprite, &oldX, &y);
        SpriteHandle_SetPosition(r->sprite, x, y);
    }
}

s16 PlatformX(const Record *r)
{
    return BattlePlatform_SlideX(r->platformSprite, r->platformX);
}

void PlacePlatform(Record *r, s16 x, s16 y)
{
    BattlePlatform_Place(r->platformSprite, &r->platformX, x, y);
}

// The trainer stands on the platform, or beside it where a side has two.
s16 TrainerOnPlatform(const Record *r, s16 platformX)
{
    const u32 battleType = BattleSystem_GetBattleType(r->system);
    // These are exact battle type values, not bit tests, so a type with one more bit set counts as
    // not centred. With the platform at 64, the first player trainer stands at 64 when centred and
    // at 40 otherwise. In type 0x13 only that trainer is centred; the first enemy still gets its
    // 24 pixel shift.
    const bool centred = battleType == 3 || battleType == 0x83 || battleType == 7
        || (battleType == 0x13 && r->battlerType == BATTLER_KIND_PLAYER_1);
    switch (r->battlerType) {
    case BATTLER_KIND_PLAYER_1:
        return centred ? platformX : static_cast<s16>(platformX - 24);
    case BATTLER_KIND_ENEMY_1:
        return centred ? platformX : static_cast<s16>(platformX + 24);
    case BATTLER_KIND_PLAYER_2:
        return static_cast<s16>(platformX + 16);
    case BATTLER_KIND_ENEMY_2:
        return static_cast<s16>(platformX - 16);
    default:
        return platformX;
    }
}

// One frame of the slide; true on arrival. A trainer of types 4 and 5
// rides a platform its partner's task moves: once the longest slide is
// over it arrives whether or not the platform came.
bool SlideWithPlatform(Record *r)
{
    const u32 side = Side(r);
    BattlePlatform_StepSlide(r->platformSprite, &r->platformX, r->battlerType);
    const s16 x = TrainerOnPlatform(r, PlatformX(r));
    SetTrainerX(r, x);
    r->frameCounter++;
    // The enemy side slides right and the player side left, hence the opposite comparisons. The
    // frame counter is 0 when the slide begins, because the wait before it counts down to exactly
    // that.
    const bool arrived = (side == 1 ? x >= r->targetX : x <= r->targetX) || r->frameCounter >= kSlideFrames;
    if (arrived) {
        // Both pieces are set to their exact resting places, so neither an overshoot nor an
        // arrival forced by the frame limit leaves them out of line.
        SetTrainerX(r, r->targetX);
        PlacePlatform(r, BATTLE_PLATFORM_HOME_X[side], BATTLE_PLATFORM_HOME_Y[side]);
    }
    return arrived;
}

void ScrollLayer(Record *r)
{
    const u32 type = r->battlerType;
    // The task calls this before its switch, so it sees the state the previous frame left. Only
    // the two listed player types scroll: the layer is shared, and a second trainer's task would
    // double its speed.
    if (r->state < ENTER_SLIDE || r->scrollCounter >= kScrollSteps
        || (type != BATTLER_KIND_PLAYER && type != BATTLER_KIND_PLAYER_1)) {
        return;
    }
    if (r->system->bgConfig != nullptr) {
        Bg_SetOffset(r->system->bgConfig, kScrolledLayer, BG_OP_ADD_X, kScrollStep);
    }
    // Counts even without a background configuration, so the counter means frames passed rather
    // than pixels moved.
    r->scrollCounter++;
}

// Adds the pose's offset to the trainer's current position, so it has to run after the trainer's
// move in the same frame. With row 0, frame 1 and a trainer at (100, 100), the ball goes to (66,
// 104). False means the ball was not moved, and callers then skip showing or releasing it.
bool PlaceBall(BallThrow *ball, u32 row, SpriteHandle *trainer, u32 frame)
{
    s16 dx = 0;
    s16 dy = 0;
    if (ball == nullptr || trainer == nullptr || !BattleDisplay_GetThrowPose(row, frame, &dx, &dy)) {
        return false;
    }
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(trainer, &x, &y);
    BallThrow_SetPosition(ball, static_cast<s16>(x + dx), static_cast<s16>(y + dy));
    return true;
}

BattlerDisplay *PartnerWithBall(Record *r)
{
    const u32 battleType = BattleSystem_GetBattleType(r->system);
    // A partner's ball is thrown along only in a double battle without four players.
    if ((battleType & BATTLE_BIT_DOUBLE) == 0 || (battleType & BATTLE_BIT_FOUR_PLAYERS) != 0) {
        return nullptr;
    }
    const u32 partner = BattleSystem_GetPartner(r->system, r->battler);
    // The partner has to be a different battler within the count before its display is looked up.
    if (partner >= BattleSystem_GetBattlerCount(r->system) || partner == r->battler) {
        return nullptr;
    }
    BattlerDisplay *display = BattleSystem_GetBattler(r->system, partner);
    return display != nullptr && display->ballThrow != nullptr ? display : nullptr;
}

void Throw(BallThrow *ball)
{
    BallThrow_SetVisible(ball, 1);
    BallThrow_SetMotion(ball, BALL_THROW_MOTION_THROW);
    BallThrow_SetAnimating(ball, 1);
}

// The enemy's ball (and its partner's, 12 frames later) leaves once the
// trainer is past the middle.
void HandOverEnemyBall(Record *r)
{
    BallThrow *ball = r->display->ballThrow;
    // The motion doubles as a "done" mark. StepHandOver calls this on each frame past the middle,
    // and without the test every call would start the throw and the partner's delay again.
    if (ball == nullptr || BallThrow_GetMotion(ball) == BALL_THROW_MOTION_THROW) {
        return;
    }
    BallThrow_SetVisible(ball, 1);
    BallThrow_SetMotion(ball, BALL_THROW_MOTION_THROW);
    if (BattlerDisplay *partner = PartnerWithBall(r)) {
        BallThrow_SetVisible(partner->ballThrow, 1);
        BallThrow_SetMotion(partner->ballThrow, BALL_THROW_MOTION_THROW);
        BallThrow_SetDelay(partner->ballThrow, kPartnerDelay);
    }
}

void HandOverPlayerBall(Record *r)
{
    BallThrow *ball = r->display->ballThrow;
    // The same mark is needed here, since the trainer's animation can stay on the hand-over frame
    // for several calls.
    if (ball == nullptr || BallThrow_GetMotion(ball) == BALL_THROW_MOTION_THROW) {
        return;
    }
    Throw(ball);
    if (BattlerDisplay *partner = PartnerWithBall(r)) {
        // The partner's ball has not followed the hand, so it takes this ball's position before it
        // flies; both then leave from the same point.
        BallThrow_SetPosition(partner->ballThrow, ball->x, ball->y);
        Throw(partner->ballThrow);
    }
}

void StartOwnThrow(Record *r)
{
    u32 kind = 15;
    u32 ball = 5;
    // Besides being the motion set at release, this value decides the ending: with 3 the task ends
    // after the hold and leaves the ball on the display record, with 0 it waits for the ball to
    // finish and frees it.
    r->handOverPhase = 3;
    switch (r->throwKind) {
    case 2:
        kind = 12;
        ball = 273;
        r->handOverPhase = 0;
        break;
    case 3:
        kind = 13;
        ball = 274;
        r->handOverPhase = 0;
        break;
    case 4:
        ball = 272;
        break;
    default:
        break;
    }
    BattlerDisplay *display = r->display;
    // The ball made for the opening gives way to the trainer's own.
    BallThrow_Free(display->ballThrow);
    const BallThrowParams params { static_cast<s32>(kind), BATTLE_HEAP, static_cast<s32>(kThrowMode),
        static_cast<s32>(r->battler), static_cast<s32>(ball), 1, 0, r->system->spriteSystem, r->system->paletteData,
        nullptr };
    display->ballThrow = BallThrow_Start(&params);
    BallThrow_SetPriority(display->ballThrow, 100);
    BallThrow_SetBgPriority(display->ballThrow, 2);
    // The ball stays paused while it follows the hand; StepOwnThrow sets it going at release.
    BallThrow_SetAnimating(display->ballThrow, 0);
    if (r->sprite != nullptr) {
        SpriteHandle_SetAnimation(r->sprite, 1);
        SpriteHandle_SetAnimFrame(r->sprite, 0);
        SpriteHandle_SetAutoAnimate(r->sprite, 1);
    }
}

// Returns the next state. The ball follows the hand through the animation frames, is released on
// frame 3, and frame 4 starts the hold.
u8 StepOwnThrow(Record *r)
{
    BallThrow *ball = r->display->ballThrow;
    // A picture gone or stopped short of the throw's last frame ends it.
    if (r->sprite == nullptr || !SpriteHandle_IsAnimating(r->sprite)) {
        // The release may not have happened yet when the picture stops early, so it is made up for
        // here. Otherwise the ball would stay paused, and a task waiting for it to finish could
        // hang.
        if (ball != nullptr && BallThrow_GetMotion(ball) != static_cast<u32>(r->handOverPhase)) {
            BallThrow_SetMotion(ball, static_cast<u32>(r->handOverPhase));
            BallThrow_SetAnimating(ball, 1);
        }
        r->frameCounter = kThrowHold;
        return THROW_HOLD;
    }
    const u32 frame = SpriteHandle_GetAnimFrame(r->sprite);
    if (frame == kThrowEndsAtFrame) {
        r->frameCounter = kThrowHold;
        return THROW_HOLD;
    }
    // The ball is placed first, so the release starts from the hand's position on this frame: in
    // row 0, 50 pixels right of the trainer and 12 up. The motion test keeps the release to a
    // single time while the animation stays on frame 3.
    if (PlaceBall(ball, r->throwPose, r->sprite, frame) && frame == kHandOverAtFrame
        && BallThrow_GetMotion(ball) != static_cast<u32>(r->handOverPhase)) {
        BallThrow_SetMotion(ball, static_cast<u32>(r->handOverPhase));
        BallThrow_SetBgPriority(ball, 1);
        BallThrow_SetAnimating(ball, 1);
        if (r->handOverPhase != 3) {
            Sound_PlayEffect(kBallReleased);
        }
    }
    return THROW_OWN;
}

// Returns the next state. The player's side only starts its animation here and leaves the walking
// to StepSlideOut; the enemy walks out in this state, one step a call.
u8 StepHandOver(Record *r)
{
    if (Side(r) == 0) {
        if (r->sprite != nullptr) {
            SpriteHandle_SetAnimation(r->sprite, 1);
            SpriteHandle_SetAnimFrame(r->sprite, 0);
            SpriteHandle_SetAutoAnimate(r->sprite, 1);
        }
        return THROW_SLIDE_OUT;
    }
    if (r->sprite == nullptr) {
        HandOverEnemyBall(r);
        return THROW_END;
    }
    SpriteHandle_Move(r->sprite, kWalkStep, 0);
    const s16 x = TrainerX(r);
    // Tested before the removal below, so the ball has been handed over by the time the picture
    // goes. A trainer starting from 192 meets this on its first step, at 197.
    if (x >= kEnemyHandOverX) {
        HandOverEnemyBall(r);
    }
    if (x > kEnemyGoneX) {
        RemoveTrainer(r);
        return THROW_END;
    }
    return THROW_HAND_OVER;
}

u8 StepSlideOut(Record *r)
{
    BallThrow *ball = r->display->ballThrow;
    if (r->sprite == nullptr) {
        HandOverPlayerBall(r);
        return THROW_END;
    }
    // The move comes before PlaceBall, so the ball keeps up with the hand instead of trailing it
    // by 5 pixels.
    SpriteHandle_Move(r->sprite, -kWalkStep, 0);
    const u32 frame = SpriteHandle_GetAnimFrame(r->sprite);
    if (PlaceBall(ball, r->throwPose, r->sprite, frame)) {
        BallThrow_SetVisible(ball, 1);
    }
    if (frame == kHandOverAtFrame) {
        HandOverPlayerBall(r);
    }
    if (TrainerX(r) < kPlayerGoneX) {
        RemoveTrainer(r);
        return THROW_END;
    }
    return THROW_SLIDE_OUT;
}

// Fades from one strength to another, 0 for the plain colours and 16 for the full flash colour.
// The main background mask leaves out bits 10 and 11; StepFlashFrame fades exactly those two in
// when the flash is over.
void FadeToFlash(PaletteData *palettes, u8 from, u8 to, u16 colour, bool subScreen)
{
    PaletteData_StartFade(palettes, 1u << PALETTE_KIND_MAIN_BG, 0xF3FF, 0, from, to, colour);
    PaletteData_StartFade(palettes, 1u << PALETTE_KIND_MAIN_OBJ, 0x3FFF, 0, from, to, colour);
    if (subScreen) {
        PaletteData_StartFade(palettes, (1u << PALETTE_KIND_SUB_BG) | (1u << PALETTE_KIND_SUB_OBJ), 0xFFFF, 0, from,
            to, colour);
    }
}

// The lower screen's background greys toward white as the flash rises.
void GreySubScreen(PaletteData *palettes, u8 step)
{
    // Writes the faded buffer directly, so the unfaded colours survive for the fade back.
    u16 *colours = PaletteData_GetFadedBuffer(palettes, PALETTE_KIND_SUB_BG);
    if (colours == nullptr) {
        return;
    }
    // Scales step 0 to 16 onto a channel's 0 to 31: step 8 gives 15 and the colour 0x3DEF, step 16
    // gives 31 and 0x7FFF. The three channels are equal, so the result is a pure grey.
    const u16 g = static_cast<u16>((step * 31) >> 4);
    const u16 grey = static_cast<u16>(g | (g << 5) | (g << 10));
    const u32 count = palettes->buffers[PALETTE_KIND_SUB_BG].size / sizeof(u16);
    for (u32 i = 0; i < count; i++) {
        colours[i] = grey;
    }
}

void RestoreSavedPalettes(BattleSystem *system, PaletteData *palettes)
{
    const u32 type = BattleSystem_GetBattleType(system);
    u32 objBytes = 128;
    // A whole-value match, tested before the single bits so that they can't claim this type first.
    if (type == 0x4A) {
        objBytes = 160;
    } else if ((type & BATTLE_BIT_DOUBLE) != 0) {
        objBytes = 224;
    } else if ((type & BATTLE_BIT_TRAINER) != 0) {
        objBytes = 160;
    }
    const struct {
        u32 kind;
        const u16 *saved;
        u32 bytes;
    } copies[] = {
        { PALETTE_KIND_MAIN_BG, system->bgPaletteBackup, sizeof system->bgPaletteBackup },
        { PALETTE_KIND_MAIN_OBJ, system->subPaletteBackup, objBytes },
    };
    for (const auto &copy : copies) {
        u16 *unfaded = PaletteData_GetUnfadedBuffer(palettes, copy.kind);
        const u32 room = palettes->buffers[copy.kind].size;
        if (unfaded != nullptr) {
            // The copy is cut to the buffer's own size, so a smaller palette buffer is not
            // overrun.
            std::memcpy(unfaded, copy.saved, copy.bytes < room ? copy.bytes : room);
        }
    }
}

void StepFlashFrame(OpeningFlashRecord *r)
{
    BattleSystem *system = r->system;
    PaletteData *palettes = system->paletteData;
    const u16 colour = BattleDisplay_GetOpeningFlashColour(BattleSystem_GetBackground(system));
    // Counted first, so the opening call is frame 1 and each number below is the count of calls
    // made. Sounds and particles keep to it even without palette data.
    r->frame++;
    if (palettes != nullptr && r->frame == 10) {
        FadeToFlash(palettes, 0, 16, colour, false);
    }
    // Starting from 0, brightness climbs by one a frame from frame 10 and reaches 16 at frame 25,
    // three frames before the fade back begins.
    if (r->frame >= 10 && r->brightness < 16) {
        r->brightness++;
        if (palettes != nullptr) {
            GreySubScreen(palettes, r->brightness);
        }
    }
    if (r->frame == 20) {
        ParticleListEntry_Start(r->effects[1]);
    }
    if (r->frame == 23) {
        Sound_PlayEffect(kFlashSoundLate);
    }
    if (palettes != nullptr && r->frame == 28) {
        // The saved colours go in while the flash still covers the screen, and before the fade is
        // started, so that it comes down onto them. The fade also takes in the sub screen, which
        // the rise left to GreySubScreen.
        RestoreSavedPalettes(system, palettes);
        FadeToFlash(palettes, 16, 0, colour, true);
    }
    if (r->frame > 49) {
        if (palettes != nullptr) {
            PaletteData_StartFade(palettes, 1u << PALETTE_KIND_MAIN_BG, 0x0C00, 0, 16, 0, kBlack);
        }
        r->state = 2;
    }
}

} // namespace

bool BattleDisplay_GetThrowPose(u32 row, u32 frame, s16 *dx, s16 *dy)
{
    if (frame >= BATTLE_TRAINER_POSE_FRAMES) {
        return false;
    }
    // An unknown row falls back to row 0, while an unknown frame fails above. The outputs are
    // written only on success, so a caller's values stay as they were on false.
    const s16 *pose = kThrowPoses[row < BATTLE_TRAINER_POSE_ROWS ? row : 0][frame];
    if (pose[0] == kNone) {
        return false;
    }
    *dx = pose[0];
    *dy = pose[1];
    return true;
}

u32 BattleDisplay_GetOpeningParticleResource(u32 terrain)
{
    return kOpeningParticles[terrain < BATTLE_OPENING_FLASH_TERRAINS ? terrain : BATTLE_OPENING_FLASH_TERRAINS - 1];
}

u16 BattleDisplay_GetOpeningFlashColour(u32 background)
{
    // Every id past the last background (22) flashes white too.
    return background >= 9 && background <= 11 ? kBlack : kWhite;
}

void BattleDisplay_TrainerEnterTask(SysTask *task, void *data)
{
    auto *r = static_cast<Record *>(data);
    ScrollLayer(r);
    switch (r->state) {
    case ENTER_START:
        if (r->sprite != nullptr && SpriteHandle_GetAnimationCount(r->sprite) > 2) {
            SpriteHandle_SetAnimation(r->sprite, 2);
            SpriteHandle_SetAnimFrame(r->sprite, 0);
        }
        // The start state falls through and counts at once, so 28 becomes 27 on the first call and
        // the slide takes its first step on the 28th.
        r->frameCounter = kEnterDelay;
        r->state = ENTER_WAIT;
        [[fallthrough]];
    case ENTER_WAIT:
        if (--r->frameCounter > 0) {
            break;
        }
        r->state = ENTER_SLIDE;
        [[fallthrough]];
    case ENTER_SLIDE:
        if (!SlideWithPlatform(r)) {
            break;
        }
        // Animation 1 exists only from a count of two, just as the start state needs more than two
        // for animation 2. The player's side, or a picture with fewer, goes straight to the end
        // state.
        if (Side(r) == 1 && r->sprite != nullptr && SpriteHandle_GetAnimationCount(r->sprite) >= 2) {
            SpriteHandle_SetAnimation(r->sprite, 1);
            SpriteHandle_SetAnimFrame(r->sprite, 0);
            SpriteHandle_SetAutoAnimate(r->sprite, 1);
            r->flags &= static_cast<u8>(~1u);
            r->state = ENTER_ANIMATE;
        } else {
            r->state = ENTER_END;
        }
        break;
    case ENTER_ANIMATE:
        // The animation is stepped only while the picture exists and is still running; a missing
        // or stopped picture ends the wait, so the command is still acknowledged.
        if (r->sprite != nullptr && SpriteHandle_IsAnimating(r->sprite) && BattleDisplay_StepTrainerAnimation(r) == 0) {
            break;
        }
        r->state = ENTER_END;
        [[fallthrough]];
    default:
        End(task, r);
        break;
    }
}

void BattleDisplay_TrainerThrowTask(SysTask *task, void *data)
{
    auto *r = static_cast<Record *>(data);
    switch (r->state) {
    case THROW_START:
        if (r->throwKind == 0) {
            r->state = THROW_HAND_OVER;
        } else {
            StartOwnThrow(r);
            r->state = THROW_OWN;
        }
        break;
    case THROW_HAND_OVER:
        r->state = StepHandOver(r);
        break;
    case THROW_SLIDE_OUT:
        r->state = StepSlideOut(r);
        break;
    case THROW_OWN:
        r->state = StepOwnThrow(r);
        break;
    case THROW_HOLD:
        // Set to 8, the counter lets go on the eighth call in this state.
        if (--r->frameCounter <= 0) {
            r->state = r->handOverPhase == 3 ? THROW_END : THROW_WAIT_BALL;
        }
        break;
    case THROW_WAIT_BALL:
        if (!BallThrow_IsRunning(r->display->ballThrow)) {
            BallThrow_Free(r->display->ballThrow);
            // The pointer is cleared with the free because PartnerWithBall, run from another
            // battler's task, takes a non-null one for a usable ball.
            r->display->ballThrow = nullptr;
            r->state = THROW_END;
        }
        break;
    default:
        End(task, r);
        break;
    }
}

void BattleDisplay_TrainerExitTask(SysTask *task, void *data)
{
    auto *r = static_cast<Record *>(data);
    if (r->sprite != nullptr) {
        const bool enemy = Side(r) == 1;
        // Enemies leave to the right and players to the left. The task returns until the picture
        // is past its limit, then removes it and acknowledges in the same call.
        SpriteHandle_Move(r->sprite, enemy ? kWalkStep : -kWalkStep, 0);
        const s16 x = TrainerX(r);
        if (enemy ? x <= kEnemyGoneX : x >= kPlayerGoneX) {
            return;
        }
    }
    RemoveTrainer(r);
    End(task, r);
}

void BattleDisplay_TrainerSlideTask(SysTask *task, void *data)
{
    auto *r = static_cast<Record *>(data);
    if (r->state != 0) {
        // Runs one call after arrival, so the picture's final position is set a frame before the
        // command is acknowledged.
        End(task, r);
        return;
    }
    if (r->sprite == nullptr) {
        r->state = 1;
        return;
    }
    const bool enemy = Side(r) == 1;
    SpriteHandle_Move(r->sprite, enemy ? -kWalkStep : kWalkStep, 0);
    const s16 x = TrainerX(r);
    if (enemy ? x <= r->targetX : x >= r->targetX) {
        // Steps of 5 can overshoot: a player at 62 bound for 64 moves to 67 and is put back to 64.
        SetTrainerX(r, r->targetX);
        r->state = 1;
    }
}

void BattleDisplay_OpeningFlashTask(SysTask *task, void *data)
{
    auto *r = static_cast<OpeningFlashRecord *>(data);
    switch (r->state) {
    case 0: {
        const u32 resource = BattleDisplay_GetOpeningParticleResource(BattleSystem_GetTerrain(r->system));
        r->particles = ParticleList_New(BATTLE_HEAP, nullptr);
        const ParticleListSpec first { resource, 1 };
        const ParticleListSpec second { resource + 1, 1 };
        r->effects[0] = ParticleList_Add(r->particles, &first);
        r->effects[1] = ParticleList_Add(r->particles, &second);
        // Only the first effect starts here; the second is loaded now but waits for frame 20.
        ParticleListEntry_Start(r->effects[0]);
        Sound_PlayEffect(kFlashSound);
        r->state = 1;
    }
        [[fallthrough]];
    case 1:
        StepFlashFrame(r);
        break;
    case 2:
        // Both effects have to be finished before their list is freed, since the entries belong to
        // it.
        if (ParticleListEntry_IsActive(r->effects[0]) == 0 && ParticleListEntry_IsActive(r->effects[1]) == 0) {
            ParticleList_Free(r->particles);
            r->particles = nullptr;
            r->effects[0] = r->effects[1] = nullptr;
            r->state = 3;
        }
        break;
    default:
        // Sends no acknowledgement, unlike End: this task only restarts the blink, drops its note
        // on the battle system and frees itself.
        if (r->system->hpBlink != nullptr) {
            PaletteBlink_SetMode(r->system->hpBlink, PALETTE_BLINK_REQUEST_RESTART);
        }
        BattleDisplay_ForgetCreatureTask(r->system, task);
        Heap_Free(r);
        SysTask_Remove(task);
        break;
    }
}
