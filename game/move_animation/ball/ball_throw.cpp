/*
 * Moves one ball sprite through its motions: a thrown arc with its opening, a wobble, the capture
 * states, an opening with a burst, or standing still. BallThrow_Start fills the record, loads the
 * sprite and creates a task, which then runs one step of the current motion each frame until the
 * motion returns 0 and running is cleared. Callers poll BallThrow_IsRunning and
 * BallThrow_HasOpened, may start another motion with BallThrow_SetMotion, and end with
 * BallThrow_Free. The record keeps position, rotation and frame itself, so the motions work
 * without a sprite or palette too. The ball id tables here also serve the seal effect.
 */
#include "game/move_animation/ball/ball_throw.h"

#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/ball/ball_throw_internal.h"
#include "game/move_animation/effects/battler_sprite_copies.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr u32 kBallRows = 20;
constexpr u32 kStandardBallRow = 3;
constexpr s32 kSoundPan = 117;
constexpr u32 kSoundOpenSpecial = 2024;
// Despite its name this is a ball id, compared with params.ballId; the sound played for it is
// kSoundOpenSpecial.
constexpr s32 kSpecialBallSound = 273;
constexpr u32 kPaletteKindObj = 2;
constexpr u32 kFlashPriority = 1002;
constexpr u16 kEighthTurn = 8192;
// The opening lasts at least 16 frames. The flash and the opened mark come when its counter reads
// 5.
constexpr u32 kOpenFrames = 16;
constexpr u32 kFlashAtOpenFrame = 5;

// Archive 27 members of each row: characters, palette, cells, cell animations.
constexpr u16 kBallSpriteResources[kBallRows][4] = {
    { 288, 92, 287, 286 }, { 291, 93, 290, 289 }, { 294, 94, 293, 292 }, { 285, 91, 284, 283 },
    { 297, 95, 296, 295 }, { 300, 96, 299, 298 }, { 303, 97, 302, 301 }, { 306, 98, 305, 304 },
    { 309, 99, 308, 307 }, { 312, 100, 311, 310 }, { 315, 101, 314, 313 }, { 318, 102, 317, 316 },
    { 324, 104, 323, 322 }, { 327, 105, 326, 325 }, { 321, 103, 320, 319 }, { 330, 106, 329, 328 },
    { 333, 107, 332, 331 }, { 339, 109, 338, 337 }, { 336, 108, 335, 334 }, { 336, 108, 335, 334 },
};

// Archive 99 member of the opening burst, the capture emitter (255 none),
// the emitter count.
constexpr u8 kBallBursts[kBallRows][3] = {
    { 19, 0, 5 }, { 20, 2, 5 }, { 21, 1, 5 }, { 22, 3, 5 }, { 23, 1, 5 }, { 24, 1, 6 }, { 25, 1, 5 },
    { 26, 1, 5 }, { 27, 2, 5 }, { 28, 3, 7 }, { 29, 1, 6 }, { 30, 0, 5 }, { 31, 1, 5 }, { 32, 0, 5 },
    { 33, 1, 6 }, { 34, 1, 6 }, { 35, 3, 5 }, { 19, 0, 5 }, { 19, 0, 5 }, { 36, 255, 2 },
};

// Archive 99 member and emitter count of a ball's own particle effect.
constexpr u8 kBallParticles[kBallRows][2] = {
    { 1, 5 }, { 2, 4 }, { 3, 3 }, { 4, 3 }, { 5, 3 }, { 6, 4 }, { 7, 3 }, { 8, 4 }, { 9, 3 }, { 10, 5 },
    { 11, 4 }, { 12, 3 }, { 13, 3 }, { 14, 3 }, { 15, 4 }, { 16, 4 }, { 17, 3 }, { 1, 5 }, { 1, 5 }, { 36, 2 },
};

// A place is a battler's home (row, type) plus an offset, or a fixed point
// when the row is kFixed.
constexpr u8 kFixed = 255;
// As an end row this means the ball stays where it starts. InitFlight checks for it, and Resolve
// must not be given it, since it would be taken for a battler row.
constexpr u8 kSameAsStart = 254;

struct Place {
    u8 row;
    u8 type;
    s16 x;
    s16 y;
};

// One throw mode: where the ball starts and lands, its arc, and which extras its flight has.
struct ModeRow {
    Place start;
    Place end;
    u8 arcHeight;
    u8 frames;
    u8 spins;
    u8 flashInFlight;
    u8 apexHold;
    u8 animatingAtStart;
};

// Indexed by params.mode, and IsSpecialThrow and IsCaptureThrow name rows 12, 13 and 15 to 17 by
// number, so the order is fixed. Mode 6 flies from the fixed point (10, 100) to 32 below battler
// home (0, 0), 48 high in 20 frames, with spin, flash and a hold past the middle.
constexpr ModeRow kModes[BALL_THROW_MODES] = {
    { { 0, 0, 0, 40 }, { kSameAsStart, 0, 0, 0 }, 0, 12, 0, 0, 0, 1 },
    { { 0, 1, 0, 38 }, { kSameAsStart, 0, 0, 0 }, 0, 12, 0, 0, 0, 0 },
    { { 1, 2, 0, 40 }, { kSameAsStart, 0, 0, 0 }, 0, 12, 0, 0, 0, 1 },
    { { 1, 3, 0, 38 }, { kSameAsStart, 0, 0, 0 }, 0, 12, 0, 0, 0, 0 },
    { { 1, 4, 0, 40 }, { kSameAsStart, 0, 0, 0 }, 0, 12, 0, 0, 0, 1 },
    { { 1, 5, 0, 38 }, { kSameAsStart, 0, 0, 0 }, 0, 12, 0, 0, 0, 0 },
    { { kFixed, 0, 10, 100 }, { 0, 0, 0, 32 }, 48, 20, 1, 1, 1, 1 },
    { { kFixed, 0, 10, 100 }, { 1, 4, 0, 32 }, 48, 20, 1, 1, 1, 1 },
    { { kFixed, 0, 10, 100 }, { 1, 2, 0, 32 }, 48, 20, 1, 1, 1, 1 },
    { { 0, 0, 0, 0 }, { 0, 1, 0, 32 }, 48, 20, 1, 1, 0, 1 },
    { { 0, 0, 0, 0 }, { 1, 3, 0, 32 }, 48, 20, 1, 1, 0, 1 },
    { { 0, 0, 0, 0 }, { 1, 5, 0, 32 }, 48, 20, 1, 1, 0, 1 },
    { { 0, 0, 0, 0 }, { 0, 1, 0, 16 }, 16, 12, 1, 0, 0, 1 },
    { { 0, 0, 0, 0 }, { 0, 1, -20, 38 }, 32, 16, 1, 0, 0, 1 },
    { { kFixed, 0, 230, 32 }, { kFixed, 0, 128, 96 }, 32, 20, 0, 0, 0, 1 },
    { { kFixed, 0, -30, 160 }, { 0, 1, 0, 8 }, 64, 16, 1, 0, 0, 1 },
    { { kFixed, 0, -30, 160 }, { 1, 3, 0, 8 }, 64, 16, 1, 0, 0, 1 },
    { { kFixed, 0, -30, 160 }, { 1, 5, 0, 8 }, 64, 16, 1, 0, 0, 1 },
};

BallThrowFaultLog sFaultLog;
BallThrowUsage sUsage;

// Indexes without a check; BallThrow_Start has already replaced a mode outside the table by 0.
const ModeRow &ModeOf(const BallThrow *ball)
{
    return kModes[static_cast<u32>(ball->params.mode)];
}

bool IsSpecialThrow(const BallThrow *ball)
{
    return ball->params.mode == 12 || ball->params.mode == 13;
}

bool IsCaptureThrow(const BallThrow *ball)
{
    return ball->params.mode >= 15 && ball->params.mode <= 17;
}

void Resolve(const Place &place, s16 *x, s16 *y)
{
    if (place.row == kFixed) {
        *x = place.x;
        *y = place.y;
        return;
    }
    BattlerHomePos_Get(place.row, place.type, x, y);
    *x = static_cast<s16>(*x + place.x);
    *y = static_cast<s16>(*y + place.y);
}

// The same id serves the characters, palette, cells and animations, which are kept apart by
// resource type.
s32 ResourceId(const BallThrow *ball)
{
    return ball->params.resourceIdBase + static_cast<s32>(BALL_THROW_RESOURCE_ID_OFFSET);
}

// Returns true only when all four resources are loaded. On false the manager stays in the record
// for BallThrow_Free to release.
bool LoadResources(BallThrow *ball)
{
    SpriteSystem *system = ball->params.spriteSystem;
    SpriteManager *manager = ball->spriteManager;
    SpriteSystem_InitSpriteList(system, manager, 10);
    if (ball->params.keepSubSurface == 0) {
        SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system), 0, 272 * 4096);
    }
    const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 10, 10, 10, 10, 0, 0 };
    if (!SpriteSystem_InitResources(system, manager, capacities) || !Archive_Exists(BALL_SPRITE_ARCHIVE)) {
        return false;
    }
    ArchiveHandle *archive = Archive_Open(BALL_SPRITE_ARCHIVE, static_cast<u32>(ball->params.heapId));
    if (archive == nullptr) {
        return false;
    }
    const s32 id = ResourceId(ball);
    const s32 ballId = ball->params.ballId;
    bool loaded = SpriteSystem_LoadCharsFromOpenArchive(system, manager, archive,
        BallSprite_GetResourceMember(ballId, 0), 1, 1, id);
    if (loaded) {
        const u32 member = BallSprite_GetResourceMember(ballId, 1);
        // With palette data given, the palette is loaded through it, which the flash and the fades
        // need since they work on that data.
        ball->paletteIndex = ball->params.paletteData != nullptr
            ? SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(ball->params.paletteData, kPaletteKindObj, system,
                  manager, archive, member, 0, 1, 1, id)
            : SpriteSystem_LoadPaletteFromOpenArchive(system, manager, archive, member, 0, 1, 1, id);
    }
    loaded = loaded && ball->paletteIndex >= 0
        && SpriteSystem_LoadCellBankFromOpenArchive(system, manager, archive,
            BallSprite_GetResourceMember(ballId, 2), 1, id)
        && SpriteSystem_LoadCellAnimBankFromOpenArchive(system, manager, archive,
            BallSprite_GetResourceMember(ballId, 3), 1, id);
    Archive_Close(archive);
    if (!loaded) {
        // A palette index may have been set before a later resource failed. -1 keeps StartFlash
        // and the fades away from it.
        ball->paletteIndex = -1;
    }
    return loaded;
}

void AddSprite(BallThrow *ball)
{
    SpriteHandleTemplate sprite {};
    sprite.x = ball->x;
    sprite.y = ball->y;
    sprite.screen = SPRITE_SCREEN_MAIN;
    for (s32 &id : sprite.resourceIds) {
        id = ResourceId(ball);
    }
    sprite.vramTransfer = ball->params.spriteTransfer;
    SpriteHandle *handle = SpriteSystem_AddSprite(ball->params.spriteSystem, ball->spriteManager, &sprite);
    // A handle without a sprite inside is treated as no sprite, so the rest of the code needs to
    // test only ball->sprite.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        handle = nullptr;
    }
    ball->sprite = handle;
    ball->visible = 1;
    if (handle != nullptr) {
        SpriteHandle_SetDrawFlag(handle, 1);
        SpriteHandle_SetAffineMode(handle, 2);
        SpriteHandle_SetAnimFrame(handle, 0);
        SpriteHandle_SetAnimation(handle, 0);
        SpriteHandle_TickAnimation(handle);
        ball->animFrame = SpriteHandle_GetAnimFrame(handle);
    }
    MoveAnim_ResetBlend();
}

// Needs the start position already in x and y. The end is worked out once here;
// BallThrow_SetMotion renews only the flight's start.
void InitFlight(BallThrow *ball)
{
    const ModeRow &mode = ModeOf(ball);
    ball->flightStartX = ball->x;
    ball->flightStartY = ball->y;
    if (mode.end.row == kSameAsStart) {
        ball->flightEndX = ball->x;
        ball->flightEndY = ball->y;
    } else {
        Resolve(mode.end, &ball->flightEndX, &ball->flightEndY);
    }
    ball->arcHeight = mode.arcHeight;
    ball->flightFrames = mode.frames;
}

void StartFlash(BallThrow *ball)
{
    // A flash already running is kept, since a second one would overwrite the only pointer to it.
    if (ball->paletteIndex < 0 || ball->params.paletteData == nullptr || ball->flash != nullptr) {
        return;
    }
    // The range starts at the palette's first colour and covers 16 entries: palette index 3 gives
    // entries 48 to 63.
    ball->flash = PaletteBlendTask_Start(ball->params.paletteData, static_cast<u32>(ball->params.heapId),
        kPaletteKindObj, static_cast<u16>(ball->paletteIndex * 16), 16, static_cast<u8>(-2), 2, 0, 14, 0xFFFF,
        kFlashPriority);
}

// True once no flash runs; a finished flash is freed.
bool FlashDone(BallThrow *ball)
{
    // Also true when no flash was ever started, so a ball without a palette does not wait for one.
    if (ball->flash != nullptr && PaletteBlendTask_IsRunning(ball->flash) != 0) {
        return false;
    }
    PaletteBlendTask_Free(ball->flash);
    ball->flash = nullptr;
    return true;
}

// Motions 0 and 1 share the flight and differ in the opening.
s32 RunThrow(BallThrow *ball, bool quickOpen)
{
    // The steps are 0 set up, 1 fly, 2 decide how to end, 3 open, 4 wait out the opening. Modes
    // with the flash in flight and the capture modes stop at step 2, and the capture states then
    // do their own opening.
    const ModeRow &mode = ModeOf(ball);
    const s32 half = ball->flightFrames / 2;
    switch (ball->step) {
    case 0: {
        AnimMover_InitArc(&ball->flightLine, &ball->flightArc, ball->flightStartX, ball->flightEndX,
            ball->flightStartY, ball->flightEndY, static_cast<u16>(ball->flightFrames), ball->arcHeight << 12);
        ball->flightCounter = 0;
        if (mode.spins != 0) {
            // Adds 10 to 29 eighths of a turn, but the 16-bit angle keeps only the remainder of 8.
            // Drawing 13 gives 13 * 8192 = 106496, which wraps to 40960, five eighths, so the ball
            // starts in one of eight positions.
            BallThrow_AddRotation(ball, static_cast<s32>((Random_Next() % 20 + 10) * kEighthTurn));
        }
        ball->step = 1;
        return 1;
    }
    case 1:
        if (mode.spins != 0) {
            BallThrow_AddRotation(ball, kEighthTurn);
            // The spin doubles late in the flight. With 20 frames, half is 10 and the extra turn
            // begins once the counter is above 20.
            if (ball->flightCounter > half + 10) {
                BallThrow_AddRotation(ball, kEighthTurn);
            }
        }
        if (mode.flashInFlight != 0 && ball->flightCounter == half + 10) {
            StartFlash(ball);
        }
        ball->flightCounter++;
        // The arc stands still for the four frames in which the counter reads half + 1 to half +
        // 4, 11 to 14 for a 20-frame flight. The spin above goes on, and the flight takes four
        // frames longer than its frame count.
        if (mode.apexHold != 0 && ball->flightCounter > half && ball->flightCounter <= half + 4) {
            return 1;
        }
        if (AnimMover_UpdateArc(&ball->flightLine, &ball->flightArc) != 0) {
            BallThrow_SetPosition(ball, ball->flightLine.x, ball->flightLine.y);
            return 1;
        }
        BallThrow_SetPosition(ball, ball->flightLine.x, ball->flightLine.y);
        BallThrow_SetRotation(ball, 0);
        ball->step = 2;
        return 1;
    case 2:
        // These modes end without the opening animation, but only once the flash has finished and
        // been freed.
        if (mode.flashInFlight != 0) {
            if (!FlashDone(ball)) {
                return 1;
            }
            ball->opened = 1;
            return 0;
        }
        if (IsCaptureThrow(ball)) {
            ball->opened = 1;
            return 0;
        }
        if (!quickOpen && ball->params.ballId == kSpecialBallSound) {
            BallThrow_PlaySound(kSoundOpenSpecial);
        }
        ball->step = 3;
        return 1;
    case 3:
        BallThrow_SetAnimation(ball, 1);
        // A quick open does not play the animation; step 4 jumps straight to frame 2 instead.
        ball->animating = quickOpen ? 0 : 1;
        ball->flightCounter = 0;
        ball->step = 4;
        return 1;
    case 4:
        if (ball->flightCounter == static_cast<s32>(kFlashAtOpenFrame)) {
            if (quickOpen) {
                BallThrow_SetAnimFrame(ball, 2);
            }
            if (quickOpen || !IsSpecialThrow(ball)) {
                StartFlash(ball);
            }
            // Set while the opening is still running, so callers can act on BallThrow_HasOpened
            // before BallThrow_IsRunning turns false.
            ball->opened = 1;
        }
        // The counter stops at 16 while the flash is awaited, so it cannot pass 5 again and start
        // another one.
        if (ball->flightCounter < static_cast<s32>(kOpenFrames)) {
            ball->flightCounter++;
        }
        if (ball->flightCounter < static_cast<s32>(kOpenFrames)) {
            return 1;
        }
        // Modes 12 and 13 start no flash in a normal throw, so they end as soon as the frames are
        // up.
        if (!quickOpen && IsSpecialThrow(ball)) {
            return 0;
        }
        return FlashDone(ball) ? 0 : 1;
    default:
        return 0;
    }
}

// Makes two swings of about an eighth of a turn to either side, 10 frames each. swingToggle
// reverses the second so that it begins where the first one stopped.
s32 RunWobble(BallThrow *ball)
{
    switch (ball->step) {
    case 0:
        if (ball->swingToggle == 0) {
            AnimValue_Init(&ball->wobble, -8191, 8191, 10);
        } else {
            AnimValue_Init(&ball->wobble, 8191, -8191, 10);
        }
        ball->swingToggle ^= 1;
        ball->step = 1;
        return 1;
    case 1:
        // Negative angles wrap into the 16-bit turn: -8191 becomes 57345.
        BallThrow_SetRotation(ball, static_cast<u16>(ball->wobble.value));
        if (AnimValue_Update(&ball->wobble) != 0) {
            return 1;
        }
        // The counter is 0 after the first swing, which sends the motion back for one more; after
        // the second it is 1 and the motion ends.
        if (ball->counter <= 0) {
            ball->counter++;
            ball->step = 0;
        } else {
            ball->step = 2;
        }
        return 1;
    default:
        ball->flightCounter = 0;
        return 0;
    }
}

// Never ends by itself. It keeps the flight's start on the ball while callers move it, so a later
// flight leaves from the current place.
s32 RunFollow(BallThrow *ball)
{
    ball->flightStartX = ball->x;
    ball->flightStartY = ball->y;
    return 1;
}

// Counts up to k frames of motion 5; true on the frame it gets there.
bool After(BallThrow *ball, s32 frames)
{
    ball->flightCounter++;
    if (ball->flightCounter < frames) {
        return false;
    }
    // Reset here so that the next step can count its own frames from 0.
    ball->flightCounter = 0;
    return true;
}

// Opens the ball frame by frame, starts the burst and closes the ball again while the burst plays.
// Ends when the burst does.
s32 RunOpenWithBurst(BallThrow *ball)
{
    switch (ball->step) {
    case 0:
        ball->animating = 0;
        BallThrow_SetAnimation(ball, 1);
        ball->flightCounter = 0;
        ball->step = 1;
        return 1;
    case 1:
    case 2:
        if (After(ball, 2)) {
            // Step 1 shows frame 0 and step 2 shows frame 2, each after two frames.
            BallThrow_SetAnimFrame(ball, ball->step == 1 ? 0 : 2);
            ball->step++;
        }
        return 1;
    case 3:
        ball->burst = BallThrow_CreateBurst(ball, BALL_BURST_ALL_EMITTERS, 1);
        ball->step = 4;
        return 1;
    case 4:
        BallBurst_Start(ball->burst);
        ball->step = 5;
        return 1;
    case 5:
    case 6:
    case 7:
        if (After(ball, 6)) {
            // Steps 5, 6 and 7 show frames 2, 1 and 0, six frames apart, which closes the ball.
            BallThrow_SetAnimFrame(ball, static_cast<u16>(7 - ball->step));
            ball->step++;
        }
        return 1;
    case 8:
        if (BallBurst_Update(ball->burst)) {
            return 1;
        }
        BallThrow_FreeBurst(ball);
        ball->step = 9;
        return 1;
    default:
        return 0;
    }
}

s32 RunMotion(BallThrow *ball)
{
    switch (ball->params.motion) {
    case BALL_THROW_MOTION_THROW: return RunThrow(ball, false);
    case BALL_THROW_MOTION_QUICK_OPEN: return RunThrow(ball, true);
    case BALL_THROW_MOTION_WOBBLE: return RunWobble(ball);
    case BALL_THROW_MOTION_CAPTURE: return BallCapture_RunState(ball);
    case BALL_THROW_MOTION_OPEN_BURST: return RunOpenWithBurst(ball);
    default: return RunFollow(ball);
    }
}

void Tick(BallThrow *ball)
{
    if (ball->sprite != nullptr) {
        SpriteHandle_TickAnimation(ball->sprite);
        ball->animFrame = SpriteHandle_GetAnimFrame(ball->sprite);
    } else {
        // Without a sprite the frame number still counts up, so a wait on BallThrow_GetAnimFrame
        // comes to an end.
        ball->animFrame++;
    }
}

void UpdateSprites(BallThrow *ball)
{
    if (ball->spriteManager != nullptr && ball->spriteManager->spriteList != nullptr) {
        SpriteSystem_UpdateSprites(ball->spriteManager);
    }
}

void RunTask(SysTask *, void *data)
{
    auto *ball = static_cast<BallThrow *>(data);
    // A finished ball no longer updates its sprites here either; BallThrow_SetMotion has to set
    // running again first.
    if (ball->running == 0) {
        return;
    }
    // While the delay runs the motion stands still, but the sprites are still updated so the ball
    // stays on screen.
    if (ball->delay > 0) {
        ball->delay--;
        UpdateSprites(ball);
        return;
    }
    if (RunMotion(ball) == 0) {
        ball->running = 0;
    }
    // Comes after the motion, so a step that clears animating stops the animation on that same
    // frame.
    if (ball->animating == 1) {
        Tick(ball);
    }
    UpdateSprites(ball);
}

u32 Row(s32 ballId)
{
    return Ball_GetRow(ballId);
}

} // namespace

// Two id ranges share the 20 rows: 1 to 20 and 256 to 275. Id 4 gives row 3 and id 273 gives row
// 17; 0, negative ids and anything else give the standard ball's row 3.
u32 Ball_GetRow(s32 ballId)
{
    // Ids 21-255 would read past the 20 rows: they count as the standard ball.
    if (ballId >= 1 && ballId <= 20) {
        return static_cast<u32>(ballId - 1);
    }
    if (ballId >= 256 && ballId <= 275) {
        return static_cast<u32>(ballId - 256);
    }
    return kStandardBallRow;
}

u32 BallSprite_GetResourceMember(s32 ballId, u32 index)
{
    // Index 0 to 3 selects characters, palette, cells or cell animations; a larger index falls
    // back to the characters.
    return kBallSpriteResources[Row(ballId)][index < 4 ? index : 0];
}

u32 BallBurst_GetMember(s32 ballId)
{
    return kBallBursts[Row(ballId)][0];
}

u32 BallBurst_GetCaptureEmitter(s32 ballId)
{
    return kBallBursts[Row(ballId)][1];
}

u32 BallBurst_GetEmitterCount(s32 ballId)
{
    return kBallBursts[Row(ballId)][2];
}

u32 BallParticle_GetMember(s32 ballId)
{
    return kBallParticles[Row(ballId)][0];
}

u32 BallParticle_GetEmitterCount(s32 ballId)
{
    return kBallParticles[Row(ballId)][1];
}

// Returns null for missing params, a full heap or a task that cannot be made. A sprite that fails
// to load does not stop the throw: the ball runs its motion unseen so that waiting callers still
// finish.
BallThrow *BallThrow_Start(const BallThrowParams *params)
{
    if (params == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *ball = static_cast<BallThrow *>(Heap_AllocFromHead(static_cast<u32>(params->heapId), sizeof(BallThrow)));
    if (ball == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(ball, 0, sizeof *ball);
    ball->params = *params;
    // Has to come before the first use of ModeOf. The fault log keeps the value that was asked
    // for.
    if (params->mode < 0 || params->mode >= static_cast<s32>(BALL_THROW_MODES)) {
        BallThrow_LogFault(BALL_THROW_FAULT_BAD_MODE, params->mode);
        ball->params.mode = 0;
    }
    if (params->motion < 0 || params->motion > static_cast<s32>(BALL_THROW_MOTION_OPEN_BURST)) {
        BallThrow_LogFault(BALL_THROW_FAULT_BAD_MOTION, params->motion);
        ball->params.motion = BALL_THROW_MOTION_FOLLOW;
    }
    ball->paletteIndex = -1;
    ball->animating = ModeOf(ball).animatingAtStart;
    // Starting weights for the capture's fade out, which moves them one step per frame.
    ball->firstWeight = 16;
    ball->secondWeight = 0;
    MoveAnim_ResetBlend();
    // AddSprite and InitFlight both read x and y, so the start is resolved before either.
    Resolve(ModeOf(ball).start, &ball->x, &ball->y);
    if (params->spriteSystem != nullptr) {
        ball->spriteManager = SpriteSystem_NewManager(params->spriteSystem);
    }
    if (ball->spriteManager != nullptr && LoadResources(ball)) {
        AddSprite(ball);
    } else {
        ball->visible = 1;
        MoveAnim_ResetBlend();
    }
    InitFlight(ball);
    ball->running = 1;
    ball->task = SysTask_Create(RunTask, ball, BALL_THROW_TASK_PRIORITY);
    sUsage.started++;
    // Counted before the task is checked, because BallThrow_Free lowers live on that failure path
    // too.
    sUsage.live++;
    if (ball->task == nullptr) {
        // A ball that never steps would keep its callers waiting.
        Debug_AssertFailed();
        BallThrow_Free(ball);
        return nullptr;
    }
    return ball;
}

bool BallThrow_IsRunning(const BallThrow *ball)
{
    if (ball == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return ball->running != 0;
}

bool BallThrow_HasOpened(const BallThrow *ball)
{
    if (ball == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return ball->opened != 0;
}

// Can be called at any point of a motion. The sprite goes before the manager it was added to, and
// the record last, since the steps before still read from it.
void BallThrow_Free(BallThrow *ball)
{
    if (ball == nullptr) {
        return;
    }
    // A flash or burst left running would step palette data and particles
    // after the ball is gone.
    PaletteBlendTask_Free(ball->flash);
    BallThrow_FreeBurst(ball);
    BallThrow_FreeSpriteCopies(ball);
    SpriteHandle_Delete(ball->sprite);
    if (ball->spriteManager != nullptr) {
        SpriteSystem_FreeManager(ball->params.spriteSystem, ball->spriteManager);
    }
    if (ball->task != nullptr) {
        SysTask_Remove(ball->task);
    }
    Heap_Free(ball);
    sUsage.live--;
}

// Starts a motion from its first step, also on a ball that has finished. opened, captureState and
// the flight's end are kept, so a new throw motion flies from the current place to the same
// target.
void BallThrow_SetMotion(BallThrow *ball, u32 motion)
{
    if (ball == nullptr) {
        return;
    }
    if (motion > BALL_THROW_MOTION_OPEN_BURST) {
        BallThrow_LogFault(BALL_THROW_FAULT_BAD_MOTION, static_cast<s32>(motion));
        motion = BALL_THROW_MOTION_FOLLOW;
    }
    ball->params.motion = static_cast<s32>(motion);
    ball->step = 0;
    ball->counter = 0;
    ball->swingToggle = 0;
    ball->running = 1;
    ball->flightStartX = ball->x;
    ball->flightStartY = ball->y;
}

u32 BallThrow_GetMotion(const BallThrow *ball)
{
    if (ball == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return static_cast<u32>(ball->params.motion);
}

void BallThrow_SetVisible(BallThrow *ball, u32 visible)
{
    if (ball == nullptr) {
        return;
    }
    ball->visible = visible != 0 ? 1 : 0;
    if (ball->sprite != nullptr) {
        SpriteHandle_SetDrawFlag(ball->sprite, ball->visible);
    }
}

void BallThrow_SetPosition(BallThrow *ball, s16 x, s16 y)
{
    if (ball == nullptr) {
        return;
    }
    ball->x = x;
    ball->y = y;
    if (ball->sprite != nullptr) {
        SpriteHandle_SetPosition(ball->sprite, x, y);
    }
}

void BallThrow_GetPosition(const BallThrow *ball, s16 *x, s16 *y)
{
    *x = ball != nullptr ? ball->x : 0;
    *y = ball != nullptr ? ball->y : 0;
}

// A full turn is 65536, so angles wrap by themselves in 16 bits.
void BallThrow_SetRotation(BallThrow *ball, u16 angle)
{
    if (ball == nullptr) {
        return;
    }
    ball->rotation = angle;
    if (ball->sprite != nullptr) {
        SpriteHandle_SetRotation(ball->sprite, angle);
    }
}

void BallThrow_SetPriority(BallThrow *ball, u32 priority)
{
    if (ball != nullptr) {
        ball->priority = static_cast<u16>(priority);
    }
    if (ball != nullptr && ball->sprite != nullptr) {
        SpriteHandle_SetPriority(ball->sprite, static_cast<u16>(priority));
    }
}

void BallThrow_SetBgPriority(BallThrow *ball, u32 priority)
{
    if (ball != nullptr) {
        ball->bgPriority = static_cast<u8>(priority);
    }
    if (ball != nullptr && ball->sprite != nullptr) {
        SpriteHandle_SetOamPriority(ball->sprite, static_cast<u8>(priority));
    }
}

void BallThrow_SetAnimating(BallThrow *ball, u32 animating)
{
    if (ball != nullptr) {
        ball->animating = static_cast<s32>(animating);
    }
}

void BallThrow_SetDelay(BallThrow *ball, u32 frames)
{
    if (ball != nullptr) {
        ball->delay = static_cast<s32>(frames);
    }
}

// Unlike the setters above, this and the helpers that work on a ball below it do not check for
// null; their callers pass a live ball.
void BallThrow_MoveBy(BallThrow *ball, s16 dx, s16 dy)
{
    BallThrow_SetPosition(ball, static_cast<s16>(ball->x + dx), static_cast<s16>(ball->y + dy));
}

void BallThrow_AddRotation(BallThrow *ball, s32 angle)
{
    // The cast wraps the sum: 57344 plus an eighth turn of 8192 is 65536, which becomes 0.
    BallThrow_SetRotation(ball, static_cast<u16>(ball->rotation + angle));
}

void BallThrow_SetAnimation(BallThrow *ball, u16 animation)
{
    ball->animation = animation;
    // The record's own frame restarts with the animation, which matters for a ball without a
    // sprite.
    ball->animFrame = 0;
    if (ball->sprite != nullptr) {
        SpriteHandle_SetAnimation(ball->sprite, animation);
    }
}

void BallThrow_SetAnimFrame(BallThrow *ball, u16 frame)
{
    ball->animFrame = frame;
    if (ball->sprite != nullptr) {
        SpriteHandle_SetAnimFrame(ball->sprite, frame);
    }
}

u16 BallThrow_GetAnimFrame(const BallThrow *ball)
{
    return ball->sprite != nullptr ? SpriteHandle_GetAnimFrame(ball->sprite) : ball->animFrame;
}

void BallThrow_SetObjMode(BallThrow *ball, s32 mode)
{
    if (ball->sprite != nullptr) {
        SpriteHandle_SetObjMode(ball->sprite, mode);
    }
}

void BallThrow_PlaySound(u32 effect)
{
    const MoveAnimSoundCalls *sound = MoveAnim_GetSoundCalls();
    sound->playEffect(effect);
    sound->setEffectPan(effect, kSoundPan);
}

// Lets the capture states reuse the throw's flight. In modes 15 to 17 it returns 0 after landing,
// before any opening steps.
s32 BallThrow_RunFlight(BallThrow *ball)
{
    return RunThrow(ball, false);
}

bool BallThrow_StartPaletteFade(BallThrow *ball, s8 delay, u8 from, u8 to, u16 color)
{
    if (ball->paletteIndex < 0 || ball->params.paletteData == nullptr) {
        return false;
    }
    // Both selectors are bit masks: kind 2 becomes 4, and palette index 3 becomes 8.
    PaletteData_StartFade(ball->params.paletteData, 1u << kPaletteKindObj,
        static_cast<u16>(1u << static_cast<u32>(ball->paletteIndex)), delay, from, to, color);
    return true;
}

// Looks at the fades of the whole palette data, not only the ball's palette. A ball without a
// palette is never fading, so waits on this pass at once.
bool BallThrow_IsPaletteFading(const BallThrow *ball)
{
    return ball->paletteIndex >= 0 && ball->params.paletteData != nullptr
        && PaletteData_GetFadingKinds(ball->params.paletteData) != 0;
}

BallBurst *BallThrow_CreateBurst(BallThrow *ball, s32 emitter, s32 sendOut)
{
    // Takes the ball's position at the moment of the call. The caller stores the result in
    // ball->burst, from where BallThrow_FreeBurst releases it.
    BallBurstParams request { ball->x, ball->y, ball->params.ballId, ball->params.heapId, emitter, sendOut };
    return BallBurst_Create(&request);
}

void BallThrow_FreeBurst(BallThrow *ball)
{
    if (ball->burst == nullptr) {
        return;
    }
    // The particle system is released separately and first, because the pointer to it lives in the
    // burst record.
    if (ball->burst->particles != nullptr) {
        MoveAnimParticle_Free(ball->burst->particles);
    }
    BallBurst_Free(ball->burst);
    ball->burst = nullptr;
}

void BallThrow_FreeSpriteCopies(BallThrow *ball)
{
    if (ball->spriteCopies != nullptr) {
        BattlerSpriteCopies_Free(ball->spriteCopies);
        ball->spriteCopies = nullptr;
    }
}

const BallThrowUsage *BallThrow_GetUsage()
{
    return &sUsage;
}

const BallThrowFaultLog *BallThrow_GetFaultLog()
{
    return &sFaultLog;
}

void BallThrow_ResetFaultLog()
{
    // Clears only the faults; the counts behind BallThrow_GetUsage keep running.
    sFaultLog = {};
}

void BallThrow_LogFault(BallThrowFault fault, s32 value)
{
    // A kind outside the table is not counted, but its value is still stored as the last one.
    if (fault < BALL_THROW_FAULT_KINDS) {
        sFaultLog.counts[fault]++;
    }
    sFaultLog.lastValue = value;
}
