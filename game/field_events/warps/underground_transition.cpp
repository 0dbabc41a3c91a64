/*
 * Plays one of four short sprite sequences as a state machine that a system task advances one step
 * per run. Starting a transition fills the task's data and loads the sprite resources; each run
 * then updates the sprite list and calls the variant's step function. That function starts effects
 * in up to two slots, steps them, and moves on once they or a screen wipe have ended. An effect is
 * a set of init, step and free functions over a zeroed work block, and its step result also tells
 * the variant when to start a wipe. Teardown goes effects first, then the shared sprite block,
 * then the task that holds the rest.
 */
#include "game/field_events/warps/underground_transition.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

namespace {

constexpr u32 kHeap = UNDERGROUND_TRANSITION_HEAP;
constexpr u32 kCollections = 4;
constexpr s32 kSprites = 2;
constexpr s32 kPixel = FX_ONE;
// Angles count 0x10000 to a full turn, so here the sine is back at 0 and a hop is back at its base
// height. Steps run past this value, to 34816 in StepHop, to tell that the hop is over.
constexpr s32 kHalfTurn = 0x8000;
constexpr s32 kMainScreen = 1;
constexpr u32 kWipeSteps = 6;
constexpr u32 kWipeFrames = 1;

// Members of archive 177: the resource tables by kind, the header list.
constexpr u32 kCellTable = 0;
constexpr u32 kCellAnimTable = 1;
constexpr u32 kCharTable[2] = { 2, 3 };
constexpr u32 kHeaderList = 4;
constexpr u32 kPaletteTable[2] = { 5, 6 };

constexpr u32 kSoundLandStart = 1583;
constexpr u32 kSoundLandEnd = 1585;
constexpr u32 kSoundLeaveStart = 1584;
constexpr u32 kSoundSurface = 1586;

// The two arrays are indexed by resource kind. The sprite list is created with the address of the
// renderer, so the block must not move while the list exists.
struct SpriteBlock {
    SpriteRenderer renderer;
    SpriteList *list;
    SpriteResourceCollection *collections[kCollections];
    SpriteResourceList *lists[kCollections];
    SpriteResourceHeaderList *headers;
};

// Lives in the system task's data block and goes away with it. Nothing sets the state, counter,
// flags or sprite pointers before first use, so that block has to arrive zeroed.
struct Transition {
    FieldSystem *fieldSystem;
    SpriteBlock sprites;
    UndergroundTransitionEffect effects[UNDERGROUND_TRANSITION_EFFECT_SLOTS];
    // Set by the variants for the debug view alone; stepping and freeing do not read it.
    u32 effectCount;
    u32 variant;
    u32 state;
    // A delay whose range depends on the variant: landing climbs from -255 to 1, leaving sinks
    // from 0 to -256, and surfacing counts from 6 down to -1.
    s32 counter;
    u8 *done;
    SysTask *task;
    // Keeps a variant from waiting on a wipe it did not start. If slot 0 got no work block, its
    // effect never returns the mark, no wipe begins, and the waiting state passes at once.
    bool wipeStarted;
    bool effectEnded[UNDERGROUND_TRANSITION_EFFECT_SLOTS];
};

// Set by the latest start and cleared only when that same transition finishes, so an older one
// ending leaves it alone.
Transition *sNewest;

// The block whose sprites the effects' init functions add to.
SpriteBlock *sAdding;

// Builds the collection and list of one resource kind and fills them from an archive member. A
// missing member or a table of the wrong kind still yields an empty collection and list, so the
// header list can be built and the transition goes on without sprites.
void LoadTable(SpriteBlock *block, u32 kind, u32 member, s32 vramType)
{
    SpriteResourceTable table {};
    void *file = Archive_LoadMemberById(UNDERGROUND_TRANSITION_ARCHIVE, member, kHeap);
    if (file == nullptr) {
        Debug_AssertFailed();
    } else {
        SpriteResourceTable_Load(file, Heap_GetBlockSize(file), &table, kHeap);
        Heap_Free(file);
    }
    if (table.count > 0 && table.type != kind) {
        Debug_AssertFailed();
        SpriteResourceTable_Free(&table);
        // Resetting the freed table makes its count 0, which leads to the early return below and
        // avoids a second free.
        table = {};
    }
    // An empty table still asks for room for one entry rather than none.
    const u32 capacity = table.count > 0 ? static_cast<u32>(table.count) : 1;
    block->collections[kind] = SpriteResource_NewCollection(capacity, kind, kHeap);
    block->lists[kind] = SpriteResource_NewList(capacity, kHeap);
    if (table.count == 0) {
        return;
    }
    // A negative type leaves the rows as the table has them; the cell and animation tables are
    // loaded that way.
    if (vramType >= 0) {
        for (s32 n = 0; n < table.count; n++) {
            table.rows[n].vramType = vramType;
        }
    }
    if (block->collections[kind] != nullptr && block->lists[kind] != nullptr) {
        SpriteResource_LoadFromTable(block->collections[kind], &table, block->lists[kind], kHeap);
    }
    SpriteResourceTable_Free(&table);
}

// Order matters: the four collections are filled first, then characters and palettes are
// transferred, and the headers that tie the collections together come last. If the header member
// is missing, the header list stays null and AddSprite returns null from then on.
void SetUpSprites(SpriteBlock *block, u32 gender, s32 vramType)
{
    block->list = SpriteRenderer_NewSpriteList(kSprites, &block->renderer, kHeap);
    // Folds any nonzero value to 1, which keeps the index inside the two-entry member tables.
    const u32 g = gender != 0 ? 1 : 0;
    LoadTable(block, SPRITE_RESOURCE_CHARS, kCharTable[g], vramType);
    LoadTable(block, SPRITE_RESOURCE_PALETTE, kPaletteTable[g], vramType);
    LoadTable(block, SPRITE_RESOURCE_CELL_BANK, kCellTable, -1);
    LoadTable(block, SPRITE_RESOURCE_CELL_ANIM_BANK, kCellAnimTable, -1);
    if (block->lists[SPRITE_RESOURCE_CHARS] != nullptr) {
        SpriteResource_TransferCharListFreeable(block->lists[SPRITE_RESOURCE_CHARS]);
    }
    if (block->lists[SPRITE_RESOURCE_PALETTE] != nullptr) {
        SpriteResource_TransferPaletteList(block->lists[SPRITE_RESOURCE_PALETTE]);
    }
    void *rows = Archive_LoadMemberById(UNDERGROUND_TRANSITION_ARCHIVE, kHeaderList, kHeap);
    if (rows == nullptr) {
        Debug_AssertFailed();
    } else {
        block->headers = SpriteResource_MakeHeaderList(rows, Heap_GetBlockSize(rows), kHeap,
            block->collections[0], block->collections[1], block->collections[2], block->collections[3], nullptr,
            nullptr);
        Heap_Free(rows);
    }
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
}

// The sprite list goes first because its sprites use the resources. VRAM is released through the
// resource lists, so that has to happen before the loop frees them. Clearing the block at the end
// leaves only null pointers behind, which a repeated call would skip.
void FreeSprites(SpriteBlock *block)
{
    if (block->list != nullptr) {
        SpriteList_Delete(block->list);
    }
    if (block->headers != nullptr) {
        SpriteResource_FreeHeaderList(block->headers);
    }
    if (block->lists[SPRITE_RESOURCE_CHARS] != nullptr) {
        SpriteResource_ReleaseCharVramOfList(block->lists[SPRITE_RESOURCE_CHARS]);
    }
    if (block->lists[SPRITE_RESOURCE_PALETTE] != nullptr) {
        SpriteResource_ReleasePaletteVramOfList(block->lists[SPRITE_RESOURCE_PALETTE]);
    }
    for (u32 kind = 0; kind < kCollections; kind++) {
        if (block->lists[kind] != nullptr) {
            SpriteResource_FreeList(block->lists[kind]);
        }
        if (block->collections[kind] != nullptr) {
            SpriteResource_FreeCollection(block->collections[kind]);
        }
    }
    *block = {};
}

// A sprite from header `header` at the work's position; null without one.
Sprite *AddSprite(const FixedVec3 &position, u32 header, s32 priority, u32 sequence)
{
    SpriteBlock *block = sAdding;
    if (block == nullptr || block->list == nullptr || block->headers == nullptr || header >= block->headers->count
        || block->headers->headers[header].cellBank == nullptr) {
        return nullptr;
    }
    SpriteTemplate t { block->list, &block->headers->headers[header], position, { kPixel, kPixel, kPixel }, 0,
        priority, kMainScreen, kHeap };
    Sprite *sprite = Sprite_Add(&t);
    // A sequence the cell animation does not have is ignored, and the sprite keeps the animation
    // it was created with.
    if (sprite != nullptr && sequence < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimation(sprite, sequence);
    }
    return sprite;
}

// Without a sprite only the drawing is skipped. The work's position still advances, so an effect
// lasts equally long either way.
void Place(UndergroundTransitionEffectWork *w)
{
    if (w->sprite != nullptr) {
        Sprite_SetPosition(w->sprite, &w->position);
    }
}

void Animate(UndergroundTransitionEffectWork *w, s32 amount)
{
    if (w->sprite != nullptr) {
        Sprite_UpdateAnimation(w->sprite, amount);
    }
}

// Takes whole pixels and stores them as 20.12 fixed point. The header number doubles as the sprite
// priority: the figure uses 0, the dust and landing sprites use 1.
void StartAt(UndergroundTransitionEffectWork *w, s32 x, s32 y, u32 header, u32 sequence)
{
    w->position = { x * kPixel, y * kPixel, 0 };
    w->sprite = AddSprite(w->position, header, static_cast<s32>(header), sequence);
}

void FreeEffectWork(UndergroundTransitionEffectWork *w)
{
    if (w->sprite != nullptr) {
        Sprite_Remove(w->sprite);
    }
    Heap_Free(w);
}

// A hop over a half turn: y = base - height x sine.
void HopTo(UndergroundTransitionEffectWork *w, s32 height, s32 angle)
{
    // With height 16 and angle 0x4000 the sine is 1, giving y = 69 - 16 = 53, the top of the hop.
    // At 0 and at 0x8000 the sine is 0 and y is 69.
    w->position.y = 69 * kPixel - FX_Mul(height * kPixel, FX_SinAngle(static_cast<u16>(angle)));
    Place(w);
}

void InitHop(UndergroundTransitionEffectWork *w)
{
    StartAt(w, 112, 69, 0, 0);
}

// The angle starts at 0 in the zeroed work and grows by 2048, so the 16th call reaches exactly
// 32768 and returns the mark with the figure back at 69. The 17th call goes past it and returns
// done, as do later calls.
s32 StepHop(UndergroundTransitionEffectWork *w)
{
    if (w->word > kHalfTurn) {
        return UNDERGROUND_EFFECT_DONE;
    }
    w->word += 2048;
    if (w->word > kHalfTurn) {
        return UNDERGROUND_EFFECT_DONE;
    }
    HopTo(w, 16, w->word);
    Animate(w, FX_ONE);
    return w->word == kHalfTurn ? UNDERGROUND_EFFECT_MARK : UNDERGROUND_EFFECT_GOING;
}

// Frames of animation, then done; `word` holds how many.
s32 StepFrames(UndergroundTransitionEffectWork *w)
{
    // With `word` at 7, seven calls animate and the eighth returns done. Further calls change
    // nothing, which matters because StepSurfaceDown keeps stepping this effect while the longer
    // hop finishes.
    if (w->phase >= w->word) {
        return UNDERGROUND_EFFECT_DONE;
    }
    Animate(w, FX_ONE);
    w->phase++;
    return UNDERGROUND_EFFECT_GOING;
}

void InitDust(UndergroundTransitionEffectWork *w)
{
    StartAt(w, 112, 96, 1, 0);
    w->word = 7;
}

void InitFall(UndergroundTransitionEffectWork *w)
{
    StartAt(w, 112, 192, 0, 0);
}

// Falls past the bottom once, comes in from the top and lands at 69.
s32 StepFall(UndergroundTransitionEffectWork *w)
{
    if (w->phase == 2) {
        return UNDERGROUND_EFFECT_DONE;
    }
    w->position.y += 8 * kPixel;
    Animate(w, FX_ONE);
    s32 result = UNDERGROUND_EFFECT_GOING;
    // From 192 at 8 pixels a call, the 24th call reaches 384 and the figure jumps to -32, above
    // the screen. Thirteen calls later it would be at 72, so it is set to 69 exactly, where the
    // player stands. The landing takes 37 calls in all.
    if (w->phase == 0 && w->position.y > 383 * kPixel) {
        w->position.y = -32 * kPixel;
        w->phase = 1;
    } else if (w->phase == 1 && w->position.y > 68 * kPixel) {
        w->position.y = 69 * kPixel;
        w->phase = 2;
        result = UNDERGROUND_EFFECT_DONE;
    }
    Place(w);
    return result;
}

void InitRise(UndergroundTransitionEffectWork *w)
{
    StartAt(w, 112, 69, 0, 1);
}

// Phases: 0 spinning up, 1 rising, 2 rising again from below, 3 past the
// mark, 4 done.
s32 StepRise(UndergroundTransitionEffectWork *w)
{
    if (w->phase == 4) {
        return UNDERGROUND_EFFECT_DONE;
    }
    if (w->phase == 0) {
        // The speed grows by 819 a call: ten calls give 8190, still within the limit, so an
        // eleventh brings it to 9009. The figure spins in place until then and keeps that speed
        // for the whole rise.
        if (w->word <= 8191) {
            w->word += 819;
            Animate(w, w->word);
            return UNDERGROUND_EFFECT_GOING;
        }
        w->phase = 1;
    }
    Animate(w, w->word);
    w->position.y -= 8 * kPixel;
    s32 result = UNDERGROUND_EFFECT_GOING;
    // From 69 the 13th upward call gives -35, and the figure moves to 384, below the screen.
    // Eleven calls later it is at 296, the first value under 300, and the mark is returned.
    // Thirteen more calls bring it to 192 and the end.
    if (w->phase == 1 && w->position.y <= -32 * kPixel) {
        w->position.y = 384 * kPixel;
        w->phase = 2;
    } else if (w->phase == 2 && w->position.y < 300 * kPixel) {
        w->phase = 3;
        result = UNDERGROUND_EFFECT_MARK;
    }
    if (w->phase == 3 && w->position.y <= 192 * kPixel) {
        w->phase = 4;
        // If the mark and the end fell in one call, the mark would win so that the wipe still
        // starts; phase 4 then returns done on the next call.
        result = result == UNDERGROUND_EFFECT_MARK ? result : UNDERGROUND_EFFECT_DONE;
    }
    Place(w);
    return result;
}

// Starts the angle at an eighth of a turn, so the first hop position is already about 23 pixels
// above the base. The sprite stays hidden until the first step, which StepSurfaceUp delays until
// the wipe has ended.
void InitJump(UndergroundTransitionEffectWork *w)
{
    StartAt(w, 112, 69, 0, 1);
    w->word = 8192;
    if (w->sprite != nullptr) {
        Sprite_SetDrawFlag(w->sprite, 0);
        Sprite_SetAnimSpeed(w->sprite, w->word);
    }
}

// Phases: 0 hidden, 1 hop, 2 slowing down, 3 done.
s32 StepJump(UndergroundTransitionEffectWork *w)
{
    switch (w->phase) {
    case 0:
        if (w->sprite != nullptr) {
            Sprite_SetDrawFlag(w->sprite, 1);
        }
        w->phase = 1;
        return UNDERGROUND_EFFECT_GOING;
    case 1:
        // The angle runs from 8192 to 32768 in steps of 4096, which makes seven calls, and leaves
        // this phase at 36864.
        if (w->word <= kHalfTurn) {
            HopTo(w, 32, w->word);
            Animate(w, FX_ONE);
            w->word += 4096;
            return UNDERGROUND_EFFECT_GOING;
        }
        w->phase = 2;
        [[fallthrough]];
    case 2:
        // From here `word` is an animation speed instead of an angle. It starts from the leftover
        // 36864 and loses 1638 a call, so 22 calls animate ever more slowly and the 23rd drops
        // below zero and ends the effect.
        w->word -= 1638;
        if (w->word <= 0) {
            w->phase = 3;
            return UNDERGROUND_EFFECT_DONE;
        }
        Animate(w, w->word);
        return UNDERGROUND_EFFECT_GOING;
    default:
        return UNDERGROUND_EFFECT_DONE;
    }
}

void InitLanding(UndergroundTransitionEffectWork *w)
{
    StartAt(w, 112, 96, 1, 1);
    w->word = 8;
}

// Variants pick rows by index: 0 and 1 for going down, 2 for landing, 3 for leaving, 4 and 5 for
// surfacing. The rows hold no work block; StartEffect adds one to its copy.
const UndergroundTransitionEffect kEffects[6] = {
    { nullptr, InitHop, FreeEffectWork, StepHop },
    { nullptr, InitDust, FreeEffectWork, StepFrames },
    { nullptr, InitFall, FreeEffectWork, StepFall },
    { nullptr, InitRise, FreeEffectWork, StepRise },
    { nullptr, InitJump, FreeEffectWork, StepJump },
    { nullptr, InitLanding, FreeEffectWork, StepFrames },
};

// The slot must be empty, since its old contents are overwritten without being freed. The work is
// zeroed before init because the steps count phases and angles up from 0.
void StartEffect(Transition *t, u32 slot, u32 effect)
{
    UndergroundTransitionEffect *e = &t->effects[slot];
    *e = kEffects[effect];
    t->effectEnded[slot] = false;
    e->work = static_cast<UndergroundTransitionEffectWork *>(
        Heap_AllocFromHead(kHeap, sizeof(UndergroundTransitionEffectWork)));
    if (e->work == nullptr) {
        // Without its work the effect counts as finished.
        *e = {};
        t->effectEnded[slot] = true;
        return;
    }
    std::memset(e->work, 0, sizeof(*e->work));
    // Init functions receive only their work, so the target sprite block is passed through this
    // global. It is set just for the call, and AddSprite returns null at other times.
    sAdding = &t->sprites;
    e->init(e->work);
    sAdding = nullptr;
}

// The effect's step result; a freed or missing effect is done.
s32 StepEffect(Transition *t, u32 slot)
{
    UndergroundTransitionEffect *e = &t->effects[slot];
    // Checking the work first also protects the call below, because an empty slot has a null step
    // pointer.
    if (e->work == nullptr) {
        t->effectEnded[slot] = true;
        return UNDERGROUND_EFFECT_DONE;
    }
    s32 result = e->step(e->work);
    if (result == UNDERGROUND_EFFECT_DONE) {
        t->effectEnded[slot] = true;
    }
    return result;
}

// May be called again on an empty slot. The variants rely on this: they free their effects in a
// state of their own, and Finish goes over both slots once more.
void FreeEffect(Transition *t, u32 slot)
{
    UndergroundTransitionEffect *e = &t->effects[slot];
    if (e->work != nullptr) {
        e->free(e->work);
    }
    *e = {};
}

MapObject *PlayerObject(const Transition *t)
{
    const auto *avatar = static_cast<const PlayerAvatar *>(t->fieldSystem->playerAvatar);
    return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
}

void SetPlayerHidden(const Transition *t, u32 hidden)
{
    if (MapObject *object = PlayerObject(t)) {
        MapObject_SetHidden(object, hidden);
    }
}

void StartWipe(u32 type, u16 colour)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, colour, kWipeSteps, kWipeFrames, kHeap);
}

// Effects are freed before the sprite block because each removes its own sprite from that block's
// list. Removing the task comes last, since it frees the data `t` points to; callers must not
// touch `t` afterwards.
void Finish(Transition *t)
{
    for (u32 slot = 0; slot < UNDERGROUND_TRANSITION_EFFECT_SLOTS; slot++) {
        FreeEffect(t, slot);
    }
    if (t->done != nullptr) {
        *t->done = 1;
    }
    FreeSprites(&t->sprites);
    if (sNewest == t) {
        sNewest = nullptr;
    }
    SysTask_RemoveWithData(t->task);
}

void StepSurfaceDown(Transition *t)
{
    switch (t->state) {
    case 0:
        if (MapObject *object = PlayerObject(t)) {
            MapObject_UnpauseMovement(object);
            MapObject_SetHidden(object, 1);
        }
        t->state++;
        break;
    case 1:
        StartEffect(t, 0, 0);
        StartEffect(t, 1, 1);
        t->effectCount = 2;
        t->state++;
        break;
    case 2:
        for (u32 slot = 0; slot < 2; slot++) {
            // The hop gives its mark on the step that lands the figure, so the fade to black
            // begins then, one tick before the hop counts as ended.
            if (StepEffect(t, slot) == UNDERGROUND_EFFECT_MARK && slot == 0) {
                StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK);
                t->wipeStarted = true;
            }
        }
        if (t->effectEnded[0] && t->effectEnded[1]) {
            t->state++;
        }
        break;
    case 3:
        if (!t->wipeStarted || ScreenWipe_IsDone()) {
            t->state++;
        }
        break;
    case 4:
        FreeEffect(t, 0);
        FreeEffect(t, 1);
        t->state++;
        break;
    default:
        Finish(t);
        break;
    }
}

// Takes over from the black screen left by StepSurfaceDown: the fade in and the fall start
// together, and the player's own object replaces the sprite only after both have ended and a short
// pause has passed.
void StepLanding(Transition *t)
{
    switch (t->state) {
    case 0:
        SetPlayerHidden(t, 1);
        t->state++;
        break;
    case 1:
        if (u16 *palette = PaletteRam_GetSubBg()) {
            palette[0] = 0;
        }
        Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 0);
        StartEffect(t, 0, 2);
        t->effectCount = 1;
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK);
        FieldSound_PlayEffect(kSoundLandStart);
        t->state++;
        break;
    case 2:
        if (!t->effectEnded[0]) {
            StepEffect(t, 0);
        }
        if (t->effectEnded[0] && ScreenWipe_IsDone()) {
            FieldSound_PlayEffect(kSoundLandEnd);
            t->counter = -255;
            t->state++;
        }
        break;
    case 3:
        // Sixteen ticks take the counter from -255 to 1. The player then reappears, and the sprite
        // is removed one tick later, so there is no tick without a figure.
        t->counter += 16;
        if (t->counter >= 1) {
            SetPlayerHidden(t, 0);
            t->state++;
        }
        break;
    case 4:
        FreeEffect(t, 0);
        t->state++;
        break;
    default:
        Finish(t);
        break;
    }
}

// Ends on white, the colour StepSurfaceUp fades in from; going down and landing use black in the
// same way.
void StepLeaving(Transition *t)
{
    switch (t->state) {
    case 0:
        SetPlayerHidden(t, 1);
        t->state++;
        break;
    case 1:
        StartEffect(t, 0, 3);
        t->effectCount = 1;
        FieldSound_PlayEffect(kSoundLeaveStart);
        t->state++;
        break;
    case 2:
        // Eight ticks take the counter from 0 to -256, the first value below -255. The figure does
        // not start spinning before that.
        t->counter -= 32;
        if (t->counter < -255) {
            Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 0);
            t->state++;
        }
        break;
    case 3: {
        const s32 result = StepEffect(t, 0);
        // The mark comes when the figure re-enters from below at y 296, so the fade to white runs
        // while it is still rising, and the next state waits for whatever is left of it.
        if (result == UNDERGROUND_EFFECT_MARK) {
            StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_WHITE);
            t->wipeStarted = true;
        }
        if (t->effectEnded[0]) {
            t->state++;
        }
        break;
    }
    case 4:
        if (!t->wipeStarted || ScreenWipe_IsDone()) {
            t->state++;
        }
        break;
    case 5:
        FreeEffect(t, 0);
        t->state++;
        break;
    default:
        Display_ToggleSubLayers(DISPLAY_LAYER_BG1, 0);
        Finish(t);
        break;
    }
}

void StepSurfaceUp(Transition *t)
{
    switch (t->state) {
    case 0:
        SetPlayerHidden(t, 1);
        StartEffect(t, 0, 4);
        StartEffect(t, 1, 5);
        t->effectCount = 2;
        t->state++;
        break;
    case 1:
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_WHITE);
        t->state++;
        break;
    case 2:
        if (ScreenWipe_IsDone()) {
            FieldSound_PlayEffect(kSoundSurface);
            t->state++;
        }
        break;
    case 3:
        // The player's object is shown as soon as the jump ends, while the sprite stays in its
        // slot a little longer.
        if (StepEffect(t, 0) == UNDERGROUND_EFFECT_DONE) {
            SetPlayerHidden(t, 0);
            t->counter = 6;
            t->state++;
        }
        break;
    case 4:
        StepEffect(t, 1);
        // Six ticks count down to 0 and the seventh frees the figure's sprite; going on to -1
        // keeps that from repeating. The landing effect animates for eight ticks and ends on the
        // ninth. If it ends sooner for lack of a work block, Finish frees slot 0 instead.
        if (t->counter > 0) {
            t->counter--;
        } else if (t->counter == 0) {
            FreeEffect(t, 0);
            t->counter--;
        }
        if (t->effectEnded[1]) {
            t->state++;
        }
        break;
    case 5:
        FreeEffect(t, 1);
        t->state++;
        break;
    default:
        Finish(t);
        break;
    }
}

using StepFunc = void (*)(Transition *t);
constexpr StepFunc kVariants[UNDERGROUND_TRANSITION_VARIANTS] = {
    StepSurfaceDown,
    StepLanding,
    StepLeaving,
    StepSurfaceUp,
};
// The state in which a variant ends without its sprites.
constexpr u32 kLastState[UNDERGROUND_TRANSITION_VARIANTS] = { 5, 5, 6, 6 };

// The list is updated before the variant steps because the step may finish the transition and free
// both the list and `t`. Variants 1 to 3 skip the update on their final tick, while variant 0
// still gets one.
void RunTransition(SysTask *, void *data)
{
    auto *t = static_cast<Transition *>(data);
    const bool last = t->variant != 0 && t->state >= kLastState[t->variant];
    if (!last && t->sprites.list != nullptr) {
        SpriteList_Update(t->sprites.list);
    }
    kVariants[t->variant](t);
}

} // namespace

// The done byte is not cleared here, so the caller must set it to 0 beforehand and keep it valid
// until the end; null is accepted when nobody waits. If the task cannot be created, the byte is
// set at once so that a waiting caller is not stuck.
void UndergroundTransition_Start(FieldSystem *fieldSystem, u32 variant, u8 *done)
{
    if (variant >= UNDERGROUND_TRANSITION_VARIANTS || fieldSystem == nullptr) {
        Debug_AssertFailed();
        if (done != nullptr) {
            *done = 1;
        }
        return;
    }
    SysTask *task = SysTask_CreateWithData(RunTransition, sizeof(Transition), UNDERGROUND_TRANSITION_PRIORITY, kHeap);
    if (task == nullptr) {
        if (done != nullptr) {
            *done = 1;
        }
        return;
    }
    auto *t = static_cast<Transition *>(SysTask_GetData(task));
    t->fieldSystem = fieldSystem;
    t->variant = variant;
    t->done = done;
    t->task = task;
    const TrainerInfo *info = SaveData_GetTrainerInfo(FieldSystem_GetSaveData(fieldSystem));
    const u32 gender = info != nullptr ? TrainerInfo_GetGender(info) : 0;
    // The surface variants 0 and 3 use VRAM type 1 and the underground ones 3, replacing the type
    // in the character and palette rows.
    SetUpSprites(&t->sprites, gender, variant == 0 || variant == 3 ? 1 : 3);
    sNewest = t;
}

// Returns false and leaves the view untouched when nothing is running. Otherwise the view is
// cleared first, so a slot without a work block reads as not live, with zero position and no
// sprite.
bool UndergroundTransition_GetView(UndergroundTransitionView *view)
{
    if (view == nullptr || sNewest == nullptr) {
        return false;
    }
    *view = {};
    view->variant = sNewest->variant;
    view->state = sNewest->state;
    view->counter = sNewest->counter;
    view->effectCount = sNewest->effectCount;
    for (u32 slot = 0; slot < UNDERGROUND_TRANSITION_EFFECT_SLOTS; slot++) {
        const UndergroundTransitionEffectWork *w = sNewest->effects[slot].work;
        view->live[slot] = w != nullptr;
        if (w != nullptr) {
            view->position[slot] = w->position;
            view->hasSprite[slot] = w->sprite != nullptr;
            view->drawn[slot] = w->sprite != nullptr && Sprite_GetDrawFlag(w->sprite) != 0;
        }
    }
    return true;
}
