/*
 * Slides a bar and a row of balls in from the side of the screen, and later fades them out.
 * PartyLineup_New makes the sprites and gives each piece its own task, which moves it and then
 * clears its task slot; empty slots are how the rest of the code knows that a movement has ended.
 * The balls hold pointers to the lineup's arrival count and to the bar's alpha, so the lineup must
 * stay in place while tasks run. Graphics should be loaded before a lineup is made, as it
 * otherwise runs with the same timing but without sprites. PartyLineup_StartExit replaces the
 * tasks with exit tasks, and PartyLineup_Delete ends whatever is left.
 */
#include "game/battle/display/party_lineup.h"

#include "game/battle/battle_context.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_window_regs.h"
#include "sim/sim_assert.h"

#include <cstring>

namespace {

constexpr int kCompressed = 1;
constexpr int kPlain = 0;
constexpr s32 kMainScreenVram = 1;
constexpr u32 kBarTaskPriority = 500;
constexpr u32 kBallTaskPriority = 501;
constexpr s32 kBarDrawPriority = 10;
constexpr s32 kBallDrawPriority = 8;
// Horizontal positions and steps are kept in 1/256 pixel; heights and the tables below are in
// whole pixels, so table values are multiplied by this before use.
constexpr s32 kPixel = 256;
constexpr s32 kInStep = 18 * kPixel;
constexpr s32 kSettleStep = 6 * kPixel;
constexpr s32 kBarOutStep = 4 * kPixel;
constexpr s32 kBallOutStep = 12 * kPixel;
constexpr s16 kAlphaStep = 256;
constexpr u32 kExitWait = 4;
constexpr u32 kSemiTransparent = 1;
constexpr u32 kAllLayers = 63;
constexpr s32 kLeftEdge = -16;
constexpr s32 kRightEdge = 272;

// The tables are indexed by side, the heights then by row 0-2. Both bars travel 128 pixels, which
// at 18 a frame takes eight steps, the last one cut short.
constexpr s32 kBarStartX[2] = { 352, -96 };
constexpr s32 kBarStopX[2] = { 224, 32 };
constexpr u32 kBarAnimation[2] = { 8, 7 };
constexpr s16 kBarY[2][3] = { { 84, 120, 120 }, { 20, 56, 56 } };
// Each height is 6 pixels above the bar's for the same side and row (78 against 84), so a change
// to one table needs the same change in the other.
constexpr s16 kBallY[2][3] = { { 78, 114, 114 }, { 14, 50, 50 } };
constexpr s32 kBallStartX[2] = { 276, -20 };

// The player's side moves leftward, the opponent's rightward, coming in
// and going out alike.
s32 Onward(s32 side)
{
    return side == 0 ? -1 : 1;
}

// Takes x in 1/256 pixel but y in whole pixels. A null sprite is accepted here and in Hide, so
// that a lineup without graphics still runs through all its steps.
void Place(SpriteHandle *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        SpriteHandle_SetPosition(sprite, static_cast<s16>(x / kPixel), static_cast<s16>(y));
    }
}

void Hide(SpriteHandle *sprite)
{
    if (sprite != nullptr) {
        SpriteHandle_SetDrawFlag(sprite, 0);
    }
}

// One step of `step` toward `target` (1/256 pixel); true once there.
bool StepToward(s32 *x, s32 target, s32 step)
{
    // The last step is cut to land exactly on the target: from 226 pixels toward 224 at 18 a step
    // gives 224, not 208. Without that the equality test below could be missed and the piece would
    // swing back and forth.
    if (*x < target) {
        *x = *x + step >= target ? target : *x + step;
    } else if (*x > target) {
        *x = *x - step <= target ? target : *x - step;
    }
    return *x == target;
}

// Clearing the slot marks the movement as finished for PartyLineup_IsShown and makes a second call
// harmless. A task also uses this to remove itself.
void EndTask(SysTask **slot)
{
    if (*slot != nullptr) {
        SysTask_Remove(*slot);
        *slot = nullptr;
    }
}

bool ResourcesLoaded(SpriteManager *manager)
{
    if (manager == nullptr) {
        return false;
    }
    // The position in this list is also the index of the resource collection searched, so the
    // order has to follow the resource types. One missing resource makes the whole set count as
    // not loaded.
    const s32 ids[4] = { PARTY_LINEUP_CHARS_ID, PARTY_LINEUP_PALETTE_ID, PARTY_LINEUP_CELLS_ID, PARTY_LINEUP_ANIMS_ID };
    for (u32 type = 0; type < 4; type++) {
        if (manager->collections[type] == nullptr || SpriteResource_FindById(manager->collections[type], ids[type]) == nullptr) {
            return false;
        }
    }
    return true;
}

SpriteHandle *AddSprite(SpriteSystem *system, SpriteManager *manager, s32 x, s32 y, u32 animation, s32 priority)
{
    SpriteHandleTemplate t {};
    t.x = static_cast<s16>(x);
    t.y = static_cast<s16>(y);
    t.sequence = static_cast<u16>(animation);
    t.priority = priority;
    t.palette = 0;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = PARTY_LINEUP_CHARS_ID;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = PARTY_LINEUP_PALETTE_ID;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = PARTY_LINEUP_CELLS_ID;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = PARTY_LINEUP_ANIMS_ID;
    for (u32 type = SPRITE_RESOURCE_CELL_ANIM_BANK + 1; type < SPRITE_RESOURCE_TYPE_COUNT; type++) {
        t.resourceIds[type] = SPRITE_RESOURCE_NONE;
    }
    SpriteHandle *sprite = SpriteSystem_AddSprite(system, manager, &t);
    // A handle without an inner sprite counts as a failure. It is deleted, and callers see null,
    // the same as for a lineup that is not drawn.
    if (sprite != nullptr && sprite->sprite == nullptr) {
        SpriteHandle_Delete(sprite);
        sprite = nullptr;
    }
    if (sprite != nullptr) {
        SpriteHandle_SetAutoAnimate(sprite, 1);
    }
    return sprite;
}

void BarInTask(SysTask *, void *data)
{
    auto *bar = static_cast<PartyLineupBar *>(data);
    const bool there = StepToward(&bar->x, kBarStopX[bar->side] * kPixel, kInStep);
    Place(bar->sprite, bar->x, kBarY[bar->side][bar->row]);
    if (there) {
        EndTask(&bar->task);
    }
}

// Each ball goes through four steps: wait its turn, fly to the landing place, wait for the others,
// then settle back to its resting place. Only the two moving steps reach the placement at the end.
void BallInTask(SysTask *, void *data)
{
    auto *ball = static_cast<PartyLineupBall *>(data);
    switch (ball->step) {
    case 0:
        // The wait staggers the balls: ball 2 waits 5 + 3 * 2 = 11 frames and makes its first move
        // on the twelfth.
        if (ball->delay < ball->wait) {
            ball->delay++;
            return;
        }
        ball->step = 1;
        [[fallthrough]];
    case 1:
        if (StepToward(&ball->x, ball->landX * kPixel, kInStep)) {
            // The opponent's balls land silently.
            if (ball->side == 0) {
                Sound_PlayEffect(ball->sound);
            }
            (*ball->arrivals)++;
            // Moving on to the next step ensures that each ball is counted once. The count is
            // shared by the whole lineup, so no ball starts to settle before the last one has
            // landed.
            ball->step = 2;
        }
        break;
    case 2:
        if (*ball->arrivals >= static_cast<s32>(PARTY_LINEUP_BALLS)) {
            if (ball->sprite != nullptr) {
                SpriteHandle_SetAnimation(ball->sprite, ball->restingAnimation);
            }
            ball->step = 3;
        }
        return;
    case 3:
        if (StepToward(&ball->x, ball->restX * kPixel, kSettleStep)) {
            if (ball->sprite != nullptr) {
                SpriteHandle_SetAnimFrame(ball->sprite, 0);
            }
            Place(ball->sprite, ball->x, kBallY[ball->side][ball->row]);
            EndTask(&ball->task);
            return;
        }
        break;
    }
    Place(ball->sprite, ball->x, kBallY[ball->side][ball->row]);
}

// Goes straight to the resting place with no wait, landing, sound or arrival count. All balls
// start together, and the animation stays the one they were made with.
void BallQuickInTask(SysTask *, void *data)
{
    auto *ball = static_cast<PartyLineupBall *>(data);
    if (ball->step == 0) {
        if (ball->sprite != nullptr) {
            SpriteHandle_SetAnimFrame(ball->sprite, 0);
        }
        ball->step = 1;
    }
    const bool there = StepToward(&ball->x, ball->restX * kPixel, kInStep);
    Place(ball->sprite, ball->x, kBallY[ball->side][ball->row]);
    if (there) {
        EndTask(&ball->task);
    }
}

void BarOutTask(SysTask *, void *data)
{
    auto *bar = static_cast<PartyLineupBar *>(data);
    switch (bar->step) {
    case 0:
        if (bar->sprite != nullptr) {
            // The sprite is made semi-transparent and blending starts at 16 to 0, so the bar looks
            // unchanged until the alpha begins to fall.
            SpriteHandle_SetObjMode(bar->sprite, kSemiTransparent);
        }
        bar->alpha = PARTY_LINEUP_VISIBLE;
        GX_SetMainBlendAlpha(0, kAllLayers, 16, 0);
        bar->step = 1;
        [[fallthrough]];
    case 1:
        // A quick exit skips both this wait and the slide below, leaving only the fade in place.
        if (bar->quick == 0 && bar->delay < kExitWait) {
            bar->delay++;
            return;
        }
        bar->step = 2;
        [[fallthrough]];
    case 2: {
        if (bar->quick == 0) {
            bar->x += Onward(bar->side) * kBarOutStep;
            Place(bar->sprite, bar->x, kBarY[bar->side][bar->row]);
        }
        // The alpha stops at exactly 0, which the balls test for. Each 256 of it is one blend
        // level, so 2048 gives 8 against 8; the level must not exceed 16, or the unsigned 16 -
        // level would wrap.
        bar->alpha = static_cast<s16>(bar->alpha > kAlphaStep ? bar->alpha - kAlphaStep : 0);
        const u32 level = static_cast<u32>(bar->alpha / kAlphaStep);
        GX_ChangeBlendAlpha(level, 16 - level);
        if (bar->alpha == 0) {
            Hide(bar->sprite);
            bar->step = 3;
        }
        return;
    }
    default:
        // Blending is switched off one call after the alpha reached 0. That gives the ball tasks a
        // turn to see the 0 and hide their sprites, which would otherwise show solid again.
        GX_BlendNone();
        EndTask(&bar->task);
        return;
    }
}

// The bar's fade ends every ball's exit, whatever its form.
bool EndWithFade(PartyLineupBall *ball)
{
    // PartyLineup_StartExit has to set the alpha back to visible before the ball tasks run, or
    // they would all end on their first call.
    if (*ball->barAlpha != 0) {
        return false;
    }
    Hide(ball->sprite);
    EndTask(&ball->task);
    return true;
}

void BallOutTask(SysTask *, void *data)
{
    auto *ball = static_cast<PartyLineupBall *>(data);
    if (EndWithFade(ball)) {
        return;
    }
    if (ball->step == 0) {
        if (ball->sprite != nullptr) {
            SpriteHandle_SetObjMode(ball->sprite, kSemiTransparent);
        }
        ball->step = 1;
    }
    if (ball->delay < ball->wait) {
        ball->delay++;
        return;
    }
    ball->x += Onward(ball->side) * kBallOutStep;
    Place(ball->sprite, ball->x, kBallY[ball->side][ball->row]);
    // A ball that slides off either edge ends before the fade does. From a resting place of 194,
    // ball 2 on side 0 would pass -16 on its eighteenth step of 12 pixels.
    if (ball->x < kLeftEdge * kPixel || ball->x > kRightEdge * kPixel) {
        Hide(ball->sprite);
        EndTask(&ball->task);
    }
}

void BallQuickOutTask(SysTask *, void *data)
{
    auto *ball = static_cast<PartyLineupBall *>(data);
    if (EndWithFade(ball)) {
        return;
    }
    // The ball stays where it is and fades with the bar; the step only makes sure that the mode is
    // set once.
    if (ball->step == 0 && ball->sprite != nullptr) {
        SpriteHandle_SetObjMode(ball->sprite, kSemiTransparent);
    }
    ball->step = 1;
}

} // namespace

// The numbers of the two sides are 3 apart for the same status, which
// PartyLineup_GetRestingAnimation relies on. A status outside 1-3 gives the empty animation.
u32 PartyLineup_GetBallAnimation(u32 status, u32 side)
{
    const u32 player = side == 0 ? 1 : 0;
    switch (status) {
    case 1:
        return player != 0 ? 3 : 0;
    case 2:
        return player != 0 ? 5 : 2;
    case 3:
        return player != 0 ? 4 : 1;
    default:
        return PARTY_LINEUP_EMPTY_ANIMATION;
    }
}

u32 PartyLineup_GetRestingAnimation(u32 animation)
{
    // Exchanges 0-2 with 3-5, so a ball that came in with 5 rests with 2. Any higher number, the
    // empty one included, rests as empty.
    if (animation < 3) {
        return animation + 3;
    }
    if (animation < 6) {
        return animation - 3;
    }
    return PARTY_LINEUP_EMPTY_ANIMATION;
}

bool PartyLineup_LoadGraphics(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData)
{
    if (system == nullptr || manager == nullptr) {
        return false;
    }
    // Repeated calls are cheap and load nothing twice, which matters because both sides use the
    // same resource ids.
    if (ResourcesLoaded(manager)) {
        return true;
    }
    if (!Archive_Exists(PARTY_LINEUP_ARCHIVE)) {
        SIM_DebugLog("party lineup: archive %u missing, the lineups go undrawn\n", PARTY_LINEUP_ARCHIVE);
        return false;
    }
    ArchiveHandle *archive = Archive_Open(PARTY_LINEUP_ARCHIVE, BATTLE_HEAP);
    if (archive == nullptr) {
        return false;
    }
    SpriteSystem_LoadCharsFromOpenArchive(system, manager, archive, PARTY_LINEUP_CHARS_MEMBER, kCompressed,
        kMainScreenVram, PARTY_LINEUP_CHARS_ID);
    if (paletteData != nullptr) {
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(paletteData, PALETTE_KIND_MAIN_OBJ, system, manager,
            archive, PARTY_LINEUP_PALETTE_MEMBER, kPlain, 1, kMainScreenVram, PARTY_LINEUP_PALETTE_ID);
    } else {
        SpriteSystem_LoadPaletteFromOpenArchive(system, manager, archive, PARTY_LINEUP_PALETTE_MEMBER, kPlain, 1,
            kMainScreenVram, PARTY_LINEUP_PALETTE_ID);
    }
    SpriteSystem_LoadCellBankFromOpenArchive(system, manager, archive, PARTY_LINEUP_CELLS_MEMBER, kPlain,
        PARTY_LINEUP_CELLS_ID);
    SpriteSystem_LoadCellAnimBankFromOpenArchive(system, manager, archive, PARTY_LINEUP_ANIMS_MEMBER, kPlain,
        PARTY_LINEUP_ANIMS_ID);
    Archive_Close(archive);
    // The loaders' own results are not used. Looking all four resources up again is what decides,
    // so a partial load reports false.
    const bool loaded = ResourcesLoaded(manager);
    if (!loaded) {
        SIM_DebugLog("party lineup: archive %u's members %u-%u and %u do not load, the lineups go undrawn\n",
            PARTY_LINEUP_ARCHIVE, PARTY_LINEUP_CHARS_MEMBER, PARTY_LINEUP_ANIMS_MEMBER, PARTY_LINEUP_PALETTE_MEMBER);
    }
    return loaded;
}

// The ids are shared by both sides, so call this only once no lineup's sprites need them any
// longer.
void PartyLineup_UnloadGraphics(SpriteManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    SpriteSystem_UnloadChars(manager, PARTY_LINEUP_CHARS_ID);
    SpriteSystem_UnloadPalette(manager, PARTY_LINEUP_PALETTE_ID);
    SpriteSystem_UnloadCellBank(manager, PARTY_LINEUP_CELLS_ID);
    SpriteSystem_UnloadCellAnimBank(manager, PARTY_LINEUP_ANIMS_ID);
}

PartyLineup *PartyLineup_New(const u8 *status, u32 side, u32 quick, u32 row, SpriteSystem *system,
    SpriteManager *manager)
{
    auto *lineup = static_cast<PartyLineup *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(PartyLineup)));
    if (lineup == nullptr) {
        return nullptr;
    }
    std::memset(lineup, 0, sizeof *lineup);
    // Side and row index the position tables, so they are brought into range first: side 3 becomes
    // 1, and a row above 2 becomes 1.
    side &= 1;
    row = row <= 2 ? row : 1;
    const bool drawn = system != nullptr && ResourcesLoaded(manager);
    PartyLineupBar *bar = &lineup->bar;
    bar->quick = quick != 0 ? 1 : 0;
    bar->side = static_cast<s32>(side);
    bar->row = static_cast<s32>(row);
    bar->x = kBarStartX[side] * kPixel;
    bar->alpha = PARTY_LINEUP_VISIBLE;
    if (drawn) {
        bar->sprite = AddSprite(system, manager, kBarStartX[side], kBarY[side][row], kBarAnimation[side], kBarDrawPriority);
    }
    Sound_PlayEffect(PARTY_LINEUP_BAR_SOUND);
    bar->task = SysTask_Create(BarInTask, bar, kBarTaskPriority);
    for (u32 i = 0; i < PARTY_LINEUP_BALLS; i++) {
        PartyLineupBall *ball = &lineup->balls[i];
        // Without a status array every ball is empty; otherwise the array must hold one byte for
        // each ball.
        const u32 animation = PartyLineup_GetBallAnimation(status != nullptr ? status[i] : 0, side);
        const s32 n = static_cast<s32>(i);
        ball->side = static_cast<s32>(side);
        ball->row = static_cast<s32>(row);
        ball->slot = n;
        ball->arrivals = &lineup->arrivals;
        ball->x = kBallStartX[side] * kPixel;
        // The landing place lies a little beyond the resting one in the direction of travel. Ball
        // 2 on side 0 flies left to 186 and settles back to 194; on side 1 it flies right to 70
        // and settles back to 62.
        ball->restX = side == 0 ? 162 + 16 * n : 94 - 16 * n;
        ball->landX = side == 0 ? 156 + 15 * n : 100 - 15 * n;
        ball->sound = animation == PARTY_LINEUP_EMPTY_ANIMATION ? PARTY_LINEUP_EMPTY_SOUND : PARTY_LINEUP_BALL_SOUND;
        ball->wait = static_cast<u8>(5 + 3 * i);
        ball->restingAnimation = static_cast<u8>(PartyLineup_GetRestingAnimation(animation));
        ball->barAlpha = &bar->alpha;
        if (drawn) {
            ball->sprite = AddSprite(system, manager, kBallStartX[side], kBallY[side][row], animation, kBallDrawPriority);
        }
        ball->task = SysTask_Create(quick != 0 ? BallQuickInTask : BallInTask, ball, kBallTaskPriority);
    }
    return lineup;
}

u32 PartyLineup_IsShown(const PartyLineup *lineup)
{
    // A null lineup counts as shown, so a caller that waits for one that could not be allocated
    // does not wait forever.
    if (lineup == nullptr || lineup->bar.task != nullptr) {
        return lineup == nullptr ? 1 : 0;
    }
    for (const PartyLineupBall &ball : lineup->balls) {
        if (ball.task != nullptr) {
            return 0;
        }
    }
    return 1;
}

// Both questions come down to whether any task is left. A lineup at rest also answers 1, so this
// tells of an exit only after PartyLineup_StartExit.
u32 PartyLineup_IsGone(const PartyLineup *lineup)
{
    return PartyLineup_IsShown(lineup);
}

void PartyLineup_StartExit(PartyLineup *lineup, u32 quickBar, u32 quickBalls)
{
    if (lineup == nullptr) {
        return;
    }
    // A lineup still coming in stops where it is.
    PartyLineupBar *bar = &lineup->bar;
    // Ending the old task first keeps two tasks from moving the same piece. The position is not
    // reset, but step and delay are, since the entry tasks used the same fields.
    EndTask(&bar->task);
    bar->quick = quickBar != 0 ? 1 : 0;
    bar->step = 0;
    bar->delay = 0;
    bar->alpha = PARTY_LINEUP_VISIBLE;
    bar->task = SysTask_Create(BarOutTask, bar, kBarTaskPriority);
    for (u32 i = 0; i < PARTY_LINEUP_BALLS; i++) {
        PartyLineupBall *ball = &lineup->balls[i];
        EndTask(&ball->task);
        ball->step = 0;
        ball->delay = 0;
        // The exit is staggered as well: ball 2 waits 4 + 3 * 2 = 10 frames, unless the fade ends
        // it first or the quick form, which ignores the wait, is chosen.
        ball->wait = static_cast<u8>(kExitWait + 3 * i);
        ball->task = SysTask_Create(quickBalls != 0 ? BallQuickOutTask : BallOutTask, ball, kBallTaskPriority);
    }
}

void PartyLineup_Delete(PartyLineup *lineup)
{
    if (lineup == nullptr) {
        return;
    }
    // Deleting while the bar still moves raises the assertion, yet the cleanup below goes on and
    // ends the task.
    if (lineup->bar.task != nullptr) {
        Debug_AssertFailed();
    }
    EndTask(&lineup->bar.task);
    if (lineup->bar.sprite != nullptr) {
        SpriteHandle_Delete(lineup->bar.sprite);
    }
    for (PartyLineupBall &ball : lineup->balls) {
        // Each task is removed before its sprite and before the lineup is freed, because it holds
        // a pointer into the lineup and would go on moving the sprite.
        EndTask(&ball.task);
        if (ball.sprite != nullptr) {
            SpriteHandle_Delete(ball.sprite);
        }
    }
    Heap_Free(lineup);
}

s32 PartyLineup_GetBallX(const PartyLineup *lineup, u32 slot)
{
    // Gives whole pixels, rounded toward zero. A missing lineup or a slot out of range gives 0,
    // which is also a valid position.
    return lineup != nullptr && slot < PARTY_LINEUP_BALLS ? lineup->balls[slot].x / kPixel : 0;
}

s32 PartyLineup_GetBarX(const PartyLineup *lineup)
{
    return lineup != nullptr ? lineup->bar.x / kPixel : 0;
}
