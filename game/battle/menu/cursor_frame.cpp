/*
 * Loads sets of four sprite resources, builds sub-screen sprites from them and drives two displays
 * with them, a frame of corner sprites and a hand that bobs and taps. The graphics have to be
 * loaded under the same ids before a record is created, since its sprites are made at once from
 * those ids. Calls from outside only place sprites and set flags in the record; a task per record
 * reads those flags, ticks the animations and, for the hand, steps the movement. Deleting a record
 * removes its task first, then its sprites, then the memory.
 */
#include "game/battle/menu/cursor_frame.h"

#include "fx/fx.h"
#include "game/battle/engine/battle_script.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"

#include <cstring>

namespace {

constexpr s32 kSubVram = 2;
constexpr int kCompressed = 1;
constexpr int kPlain = 0;
constexpr u32 kFramePalette = 80, kFrameTiles = 250, kFrameCells = 251, kFrameAnims = 252;
constexpr u32 kHandPalette = 11, kHandTiles = 10, kHandCells = 12, kHandAnims = 13;
constexpr u32 kFrameTaskPriority = 40000;
constexpr u32 kHandTaskPriority = 999;
constexpr s32 kBobStep = 1000;
constexpr s32 kBobTurn = 18000;
constexpr s32 kBobHeight = 14;
constexpr s32 kTapWait = 4;
constexpr s32 kTapHold = 3;
constexpr s32 kTapDown = 8;
constexpr s32 kTapUp = 2;

// Each load stands to the left of its "&& loaded", so a failure does not stop the later ones and
// one log line covers the whole set. The members are taken in the order palette, tiles, cells,
// animations, which differs from the field order of SubSpriteIds.
bool LoadSet(SpriteSystem *system, SpriteManager *manager, PaletteData *palettes, u32 archive,
    const u32 members[4], int tilesCompressed, const SubSpriteIds *ids)
{
    // Registered with the palette data, when there is one, so fades take it.
    bool loaded = (palettes != nullptr ? SpriteSystem_LoadPaletteWithPaletteData(palettes, PALETTE_KIND_SUB_OBJ, system,
                                             manager, archive, members[0], kPlain, 1, kSubVram, ids->palette)
                                       : SpriteSystem_LoadPalette(system, manager, archive, members[0], kPlain, 1,
                                             kSubVram, ids->palette))
        >= 0;
    // The palette counts as loaded only when the manager can also hand out a proxy for its id.
    loaded = SpriteSystem_GetPaletteProxy(manager, ids->palette) != nullptr && loaded;
    loaded = SpriteSystem_LoadChars(system, manager, archive, members[1], tilesCompressed, kSubVram, ids->tiles)
        && loaded;
    loaded = SpriteSystem_LoadCellBank(system, manager, archive, members[2], kPlain, ids->cells) && loaded;
    loaded = SpriteSystem_LoadCellAnimBank(system, manager, archive, members[3], kPlain, ids->animations)
        && loaded;
    if (!loaded) {
        BattleScript_Log("battle menu: archive %u lacks a member of its cursor sprites", archive);
    }
    return loaded;
}

// Releases by id alone and does not ask what was loaded, so it also serves a set of which only
// some members came in.
void UnloadSet(SpriteManager *manager, const SubSpriteIds *ids)
{
    SpriteSystem_UnloadChars(manager, ids->tiles);
    SpriteSystem_UnloadPalette(manager, ids->palette);
    SpriteSystem_UnloadCellBank(manager, ids->cells);
    SpriteSystem_UnloadCellAnimBank(manager, ids->animations);
}

// A hidden sprite at 0, 0 on the sub screen, or null when its resources
// are missing.
SpriteHandle *AddHidden(SpriteSystem *system, SpriteManager *manager, const SubSpriteIds *ids, u32 priority,
    u32 transfer)
{
    return SubSprite_AddHidden(system, manager, *ids, priority, transfer);
}

// The offset comes in whole pixels and is turned into 20.12 here: 192 becomes 192 * 4096 = 786432.
// The coordinates are cut to 16 bits.
void Place(SpriteHandle *sprite, s32 x, s32 y, s32 subOffset)
{
    if (sprite != nullptr) {
        SpriteSystem_SetSpritePositionWithSubOffset(sprite->sprite, static_cast<s16>(x), static_cast<s16>(y),
            subOffset * FX_ONE);
    }
}

void Draw(SpriteHandle *sprite, u8 on)
{
    if (sprite != nullptr) {
        SpriteHandle_SetDrawFlag(sprite, on);
    }
}

// Leaves delay, tapRequested and tapped alone, so a tap that is still due outlives a hide or a new
// place.
void ResetTap(PointingHand *hand)
{
    hand->angle = 0;
    hand->tapping = 0;
    hand->phase = 0;
    hand->frames = 0;
}

// Adds dy to the resting place without changing it, so offsets do not pile up from frame to frame.
// A negative dy lifts the hand, a positive one lowers it.
void PlaceHand(PointingHand *hand, s32 dy)
{
    if (hand->sprite != nullptr) {
        SpriteSystem_SetSpritePositionWithSubOffset(hand->sprite->sprite, static_cast<s16>(hand->x),
            static_cast<s16>(hand->y + dy), hand->offset);
    }
}

// Bobs until the turn wraps; a tap waiting by then starts at the wrap.
void Bob(PointingHand *hand)
{
    // A turn takes 18 steps of 10 degrees: 17000 + 1000 reaches 18000 and wraps to 0. Taps start
    // only here, when the hand is near its resting height.
    hand->angle += kBobStep;
    if (hand->angle > kBobTurn - 1) {
        hand->angle -= kBobTurn;
        if (hand->tapRequested != 0) {
            hand->tapping = 1;
            hand->tapRequested = 0;
        }
    }
    // Half a sine wave, so the hand only rises: at angle 9000 the sine is 1 and dy is -14, at 1000
    // it is about 0.17 and dy is -2. When a tap has just begun the hand keeps its last place.
    if (hand->tapping == 0) {
        const s32 sine = Math_SinDegreesInRange(static_cast<u16>(hand->angle / 100));
        PlaceHand(hand, -(FX_MulTrunc(sine, kBobHeight * FX_ONE) >> 12));
    }
}

// Counted in calls from the start of the tap: four calls of waiting, the press 8 pixels down on
// the fifth, back up to 2 pixels below rest on the eighth, hidden on the eleventh. Phase 1 takes a
// single call, which is why the press is reported once per tap.
void Tap(PointingHand *hand)
{
    switch (hand->phase) {
    case 0:
        if (++hand->frames >= kTapWait) {
            hand->frames = 0;
            hand->phase = 1;
        }
        break;
    case 1:
        PlaceHand(hand, kTapDown);
        hand->tapped = 1;
        hand->phase = 2;
        break;
    case 2:
        if (++hand->frames >= kTapHold) {
            PlaceHand(hand, kTapUp);
            hand->frames = 0;
            hand->phase = 3;
        }
        break;
    default:
        if (++hand->frames >= kTapHold) {
            // Hiding also clears tapping and phase, so a hand shown again starts with the bob.
            PointingHand_Hide(hand);
        }
        break;
    }
}

} // namespace

SpriteHandle *SubSprite_Add(SpriteSystem *system, SpriteManager *manager, const SubSpriteIds &ids, s16 x, s16 y,
    u32 priority, u32 transfer)
{
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.priority = static_cast<s32>(priority);
    t.screen = SPRITE_SCREEN_SUB;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = ids.tiles;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = ids.palette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = ids.cells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = ids.animations;
    // The template starts zeroed, and 0 would read as a resource id, so the types this sprite does
    // not use are marked as none.
    for (u32 type = SPRITE_RESOURCE_CELL_ANIM_BANK + 1; type < SPRITE_RESOURCE_TYPE_COUNT; type++) {
        t.resourceIds[type] = SPRITE_RESOURCE_NONE;
    }
    t.vramTransfer = static_cast<s32>(transfer);
    SpriteHandle *sprite = SpriteSystem_AddSprite(system, manager, &t);
    // A handle without a sprite inside is dropped here, so callers need to test only the handle
    // before they use its sprite.
    if (sprite != nullptr && sprite->sprite == nullptr) {
        SpriteHandle_Delete(sprite);
        sprite = nullptr;
    }
    return sprite;
}

SpriteHandle *SubSprite_AddHidden(SpriteSystem *system, SpriteManager *manager, const SubSpriteIds &ids,
    u32 priority, u32 transfer)
{
    SpriteHandle *sprite = SubSprite_Add(system, manager, ids, 0, 0, priority, transfer);
    if (sprite != nullptr) {
        SpriteHandle_SetDrawFlag(sprite, 0);
    }
    return sprite;
}

bool CursorFrame_LoadGraphics(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData, u32,
    s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId)
{
    // The order must be the one LoadSet reads: palette, tiles, cells, animations.
    const u32 members[4] = { kFramePalette, kFrameTiles, kFrameCells, kFrameAnims };
    const SubSpriteIds ids = { tilesId, paletteId, cellsId, animationsId };
    return LoadSet(system, manager, paletteData, CURSOR_FRAME_ARCHIVE, members, kCompressed, &ids);
}

void CursorFrame_UnloadGraphics(SpriteManager *manager, s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId)
{
    const SubSpriteIds ids = { tilesId, paletteId, cellsId, animationsId };
    UnloadSet(manager, &ids);
}

CursorFrame *CursorFrame_New(SpriteSystem *system, SpriteManager *manager, u32 heapId, s32 tilesId, s32 paletteId,
    s32 cellsId, s32 animationsId, u32 priority, u32 transfer)
{
    const SubSpriteIds ids = { tilesId, paletteId, cellsId, animationsId };
    auto *frame = static_cast<CursorFrame *>(Heap_AllocFromHead(heapId, sizeof(CursorFrame)));
    if (frame == nullptr) {
        return nullptr;
    }
    std::memset(frame, 0, sizeof *frame);
    // A sprite that could not be made stays null and the frame is still returned; null means only
    // that the heap had no room for the record.
    for (SpriteHandle *&sprite : frame->sprites) {
        sprite = AddHidden(system, manager, &ids, priority, transfer);
    }
    // Created last, when the record is filled in. With shown still 0 the task ticks nothing until
    // a corner is placed.
    frame->task = SysTask_Create(CursorFrame_AnimateTask, frame, kFrameTaskPriority);
    return frame;
}

void CursorFrame_Delete(CursorFrame *frame)
{
    if (frame == nullptr) {
        return;
    }
    // The task uses the record without a null check, so it has to go before the sprites and the
    // memory do.
    if (frame->task != nullptr) {
        SysTask_Remove(frame->task);
    }
    for (SpriteHandle *sprite : frame->sprites) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
        }
    }
    Heap_Free(frame);
}

void CursorFrame_SetCorners(CursorFrame *frame, const CursorFramePoint points[4], s32 subOffset)
{
    if (frame == nullptr) {
        return;
    }
    for (u32 corner = 0; corner < 4; corner++) {
        SpriteHandle *sprite = frame->sprites[corner];
        Place(sprite, points[corner].x, points[corner].y, subOffset);
        if (sprite != nullptr) {
            SpriteHandle_SetAnimation(sprite, corner);
        }
        Draw(sprite, 1);
        // After the loop the low four bits are set (0x0F); bit 4 of the extra corner keeps its
        // value, so a caller changing from an L shape to a rectangle has to hide that corner
        // itself.
        frame->shown |= 1u << corner;
    }
}

void CursorFrame_SetCornersAt192(CursorFrame *frame, const CursorFramePoint points[4])
{
    CursorFrame_SetCorners(frame, points, CURSOR_FRAME_SUB_OFFSET);
}

void CursorFrame_SetRectWithOffset(CursorFrame *frame, s32 left, s32 right, s32 top, s32 bottom, s32 offset)
{
    const auto x0 = static_cast<s16>(left), x1 = static_cast<s16>(right);
    const auto y0 = static_cast<s16>(top), y1 = static_cast<s16>(bottom);
    // The points follow the order of CursorFrameCorner. Left 10, right 90, top 20, bottom 60 give
    // (10, 20), (90, 20), (10, 60), (90, 60). Note that right comes before top in the parameters.
    const CursorFramePoint points[4] = { { x0, y0 }, { x1, y0 }, { x0, y1 }, { x1, y1 } };
    CursorFrame_SetCorners(frame, points, offset);
}

void CursorFrame_SetRect(CursorFrame *frame, s32 left, s32 right, s32 top, s32 bottom)
{
    CursorFrame_SetRectWithOffset(frame, left, right, top, bottom, CURSOR_FRAME_SUB_OFFSET);
}

void CursorFrame_ShowExtraCorner(CursorFrame *frame, s32 x, s32 y, u32 animation, s32 subOffset)
{
    if (frame == nullptr) {
        return;
    }
    SpriteHandle *sprite = frame->sprites[CURSOR_CORNER_EXTRA];
    Place(sprite, x, y, subOffset);
    if (sprite != nullptr) {
        // The caller picks the animation because this one sprite can stand for different corners
        // of the frame.
        SpriteHandle_SetAnimation(sprite, animation);
    }
    Draw(sprite, 1);
    frame->shown |= 1u << CURSOR_CORNER_EXTRA;
}

void CursorFrame_HideExtraCorner(CursorFrame *frame)
{
    if (frame != nullptr) {
        Draw(frame->sprites[CURSOR_CORNER_EXTRA], 0);
        frame->shown &= ~(1u << CURSOR_CORNER_EXTRA);
    }
}

void CursorFrame_Hide(CursorFrame *frame)
{
    if (frame == nullptr) {
        return;
    }
    for (SpriteHandle *sprite : frame->sprites) {
        Draw(sprite, 0);
    }
    frame->shown = 0;
}

bool CursorFrame_IsCornerShown(const CursorFrame *frame, u32 corner)
{
    // The range test comes before the shift, so a large corner number answers false and is never
    // used as a shift count.
    return frame != nullptr && corner < CURSOR_FRAME_SPRITES && (frame->shown & 1u << corner) != 0;
}

void CursorFrame_AnimateTask(SysTask *, void *data)
{
    auto *frame = static_cast<CursorFrame *>(data);
    // The top left bit speaks for all four corners, since they are set together and cleared
    // together. The extra corner comes and goes alone and is tested by its own bit. Hidden sprites
    // are not ticked.
    if ((frame->shown & 1u << CURSOR_CORNER_TOP_LEFT) != 0) {
        for (u32 corner = 0; corner < 4; corner++) {
            if (frame->sprites[corner] != nullptr) {
                SpriteHandle_TickAnimation(frame->sprites[corner]);
            }
        }
    }
    if ((frame->shown & 1u << CURSOR_CORNER_EXTRA) != 0 && frame->sprites[CURSOR_CORNER_EXTRA] != nullptr) {
        SpriteHandle_TickAnimation(frame->sprites[CURSOR_CORNER_EXTRA]);
    }
}

void PointingHand_LoadGraphics(SpriteSystem *system, SpriteManager *manager, u32, PaletteData *paletteData,
    s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId)
{
    const u32 members[4] = { kHandPalette, kHandTiles, kHandCells, kHandAnims };
    const SubSpriteIds ids = { tilesId, paletteId, cellsId, animationsId };
    LoadSet(system, manager, paletteData, POINTING_HAND_ARCHIVE, members, kPlain, &ids);
}

void PointingHand_UnloadGraphics(SpriteManager *manager, s32 tilesId, s32 paletteId, s32 cellsId, s32 animationsId)
{
    const SubSpriteIds ids = { tilesId, paletteId, cellsId, animationsId };
    UnloadSet(manager, &ids);
}

PointingHand *PointingHand_New(SpriteSystem *system, SpriteManager *manager, u32 heapId, s32 tilesId, s32 paletteId,
    s32 cellsId, s32 animationsId, u32 priority, u32 transfer)
{
    const SubSpriteIds ids = { tilesId, paletteId, cellsId, animationsId };
    auto *hand = static_cast<PointingHand *>(Heap_AllocFromHead(heapId, sizeof(PointingHand)));
    if (hand == nullptr) {
        return nullptr;
    }
    std::memset(hand, 0, sizeof *hand);
    hand->sprite = AddHidden(system, manager, &ids, priority, transfer);
    // Kept in 20.12 already, as PlaceHand passes it on unchanged; the frame's functions take
    // pixels and convert on each call.
    hand->offset = CURSOR_FRAME_SUB_OFFSET * FX_ONE;
    hand->task = SysTask_Create(PointingHand_Task, hand, kHandTaskPriority);
    return hand;
}

void PointingHand_Delete(PointingHand *hand)
{
    if (hand == nullptr) {
        return;
    }
    if (hand->task != nullptr) {
        SysTask_Remove(hand->task);
    }
    if (hand->sprite != nullptr) {
        SpriteHandle_Delete(hand->sprite);
    }
    Heap_Free(hand);
}

void PointingHand_ShowAtWithOffset(PointingHand *hand, s32 x, s32 y, s32 offset)
{
    if (hand == nullptr) {
        return;
    }
    // Breaks off a tap in progress and restarts the bob from rest. A running delay or a waiting
    // request stays in force for the new place.
    ResetTap(hand);
    hand->x = x;
    hand->y = y;
    hand->offset = offset * FX_ONE;
    PlaceHand(hand, 0);
    Draw(hand->sprite, 1);
    hand->shown = 1;
}

void PointingHand_ShowAt(PointingHand *hand, s32 x, s32 y)
{
    PointingHand_ShowAtWithOffset(hand, x, y, CURSOR_FRAME_SUB_OFFSET);
}

void PointingHand_SetTapDelay(PointingHand *hand, s16 frames)
{
    // Replaces a countdown in progress. Zero or less stops it, but does not take back a request
    // already made.
    if (hand != nullptr) {
        hand->delay = frames;
    }
}

u32 PointingHand_WasTapped(const PointingHand *hand)
{
    // The flag lasts from one run of the task to the next, so a caller has to look once between
    // runs or it misses the press.
    return hand != nullptr ? hand->tapped : 0;
}

void PointingHand_Hide(PointingHand *hand)
{
    if (hand == nullptr) {
        return;
    }
    Draw(hand->sprite, 0);
    hand->shown = 0;
    ResetTap(hand);
}

bool PointingHand_IsShown(const PointingHand *hand)
{
    return hand != nullptr && hand->shown != 0;
}

void PointingHand_Task(SysTask *, void *data)
{
    auto *hand = static_cast<PointingHand *>(data);
    // Cleared before anything else, even for a hidden hand, which limits a press to one run.
    hand->tapped = 0;
    // Counts down while the hand is hidden too. A hand shown with delay 1 gets its request in run
    // 1, starts the tap at the wrap in run 18, reports the press in run 22 and hides in run 28.
    if (hand->delay > 0 && --hand->delay == 0) {
        hand->tapRequested = 1;
    }
    if (hand->shown == 0) {
        return;
    }
    if (hand->tapping == 0) {
        Bob(hand);
    }
    // A second test rather than an else: Bob may have just started the tap, and its first waiting
    // step belongs to the same run.
    if (hand->tapping != 0) {
        Tap(hand);
    }
    if (hand->sprite != nullptr) {
        SpriteHandle_TickAnimation(hand->sprite);
    }
}
