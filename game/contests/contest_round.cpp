/*
 * Draws and times the pieces a contest round puts on the main screen: text labels made into
 * sprites, a row of six turning stage sprites, the 3D state and a timed series of flashes. A label
 * is printed into a temporary window, turned into a sprite and then owns that sprite and its
 * character space until it is deleted. The stage sprites and the flashes each run from a system
 * task that holds a pointer to their state, so that state must stay in place while the task lives.
 * Stage resources are loaded before the sprites are created from the same ids, and a failed
 * creation gives back what it had made.
 */
#include "game/contests/contest_round.h"

#include "game/graphics/bg/window.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "game/system/text/text_sprite.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kTextureSlots = 2;
constexpr u32 kPaletteUnits = 2; // 16 KiB
constexpr u32 kFlashPlanes = 0x3F;

constexpr u32 kStageArchive = 46;

// Each row holds x, y, the rotation step per task run and the animation. Rows 0 and 5, 1 and 4, 2
// and 3 mirror each other around x 128 with opposite steps: 13 and 243 turn by -384 and 384.
constexpr ContestStageSpriteRow kStageTable[CONTEST_STAGE_SPRITES] = {
    { 13, 172, -384, 1 },
    { 37, 164, 768, 1 },
    { 64, 176, -128, 0 },
    { 192, 176, 128, 0 },
    { 219, 164, -768, 1 },
    { 243, 172, 384, 1 },
};

} // namespace

// Only a value of exactly 1 centres. The half width rounds down, so a label 51 wide centred on 128
// starts at 128 - 25 = 103.
s32 ContestLabel_Left(s32 x, u32 width, u32 centred)
{
    return centred == 1 ? x - static_cast<s32>(width / 2) : x;
}

// On false the label is left empty, so ContestLabel_Delete and ContestLabel_SetPosition can still
// be called on it and do nothing.
bool ContestLabel_Create(const ContestLabelTemplate *t, ContestLabel *label, const String *string)
{
    *label = {};
    if (t == nullptr || string == nullptr || t->bg == nullptr || t->spriteManager == nullptr
        || t->textSprites == nullptr) {
        return false;
    }
    const u32 width = Font_GetStringWidthNoSpacing(t->font, string);
    // Rounds up to whole tiles: 50 pixels need 7. An empty width gives 0 and anything over 256
    // pixels gives more than 32; both are refused.
    const u32 tiles = (width + 7) / 8;
    if (tiles == 0 || tiles > 32) {
        return false;
    }
    Window window;
    Window_Init(&window);
    Window_AddOffscreen(t->bg, &window, static_cast<u8>(tiles), 2, 0, 0);
    if (window.pixels == nullptr) {
        return false;
    }
    // Printed at once, because the sprite is built from the window's pixels below and the window
    // is gone when the function returns.
    TextPrinter_AddWithColors(&window, t->font, string, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, t->colours, nullptr);
    // Any screen other than SPRITE_SCREEN_SUB becomes the main one, and the same value then serves
    // the size, the allocation and the sprite.
    const s32 screen = t->screen == SPRITE_SCREEN_SUB ? SPRITE_SCREEN_SUB : SPRITE_SCREEN_MAIN;
    const u32 size = TextSprite_GetCharSize(&window, screen, t->heapId);
    bool made = false;
    if (CharTransfer_AllocSpace(static_cast<s32>(size), true, screen, &label->chars) != 0) {
        TextSpriteTemplate s {};
        s.manager = t->textSprites;
        s.window = &window;
        s.list = SpriteSystem_GetSpriteList(t->spriteManager);
        s.paletteProxy = SpriteSystem_GetPaletteProxy(t->spriteManager, t->paletteId);
        s.charOffset = static_cast<u32>(label->chars.offset);
        s.x = ContestLabel_Left(t->x, width, t->centred);
        // The window is two tiles, 16 pixels, high, so taking off 8 makes y the middle of the
        // text. ContestLabel_SetPosition does the same, which keeps both in one coordinate system.
        s.y = t->y - 8;
        s.listPriority = t->spritePriority;
        s.bgPriority = t->bgPriority;
        s.screen = screen;
        s.heapId = t->heapId;
        label->sprite = s.paletteProxy != nullptr ? TextSprite_New(&s) : nullptr;
        if (label->sprite != nullptr) {
            if (t->paletteOffset != 0) {
                TextSprite_SetPaletteOffsetFromBase(label->sprite, t->paletteOffset);
            }
            label->width = static_cast<u16>(width);
            made = true;
        } else {
            // Without a sprite nobody else would return the space, as ContestLabel_Delete stops at
            // a null sprite.
            CharTransfer_FreeSpace(&label->chars);
            label->chars = {};
        }
    }
    Window_Remove(&window);
    return made;
}

// The sprite goes before the character space it draws from. The label is emptied afterwards, so a
// second call does nothing.
void ContestLabel_Delete(ContestLabel *label)
{
    if (label == nullptr || label->sprite == nullptr) {
        return;
    }
    TextSprite_Delete(label->sprite);
    CharTransfer_FreeSpace(&label->chars);
    *label = {};
}

// Uses the pixel width saved at creation, so a centred label stays centred on the new x.
void ContestLabel_SetPosition(ContestLabel *label, s32 x, s32 y, u32 centred)
{
    if (label != nullptr && label->sprite != nullptr) {
        TextSprite_SetPosition(label->sprite, ContestLabel_Left(x, label->width, centred), y - 8);
    }
}

const ContestStageSpriteRow *ContestStageSprites_GetTable()
{
    return kStageTable;
}

// An id of -1 skips that resource. False can come after some of the others have loaded, and
// nothing is unloaded here; that is left to ContestStageSprites_UnloadResources with the same ids.
bool ContestStageSprites_LoadResources(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData,
    s32 charId, s32 paletteId, s32 cellId, s32 animId)
{
    if (system == nullptr || manager == nullptr) {
        return false;
    }
    bool loaded = true;
    if (charId != -1) {
        // The call stands before "&& loaded" here and below, so an earlier failure does not
        // short-circuit the later loads.
        loaded = SpriteSystem_LoadChars(system, manager, kStageArchive, CONTEST_STAGE_CHARS, 1, SPRITE_SCREEN_MAIN,
                     charId)
            && loaded;
    }
    if (paletteId != -1) {
        // With palette data the palette is loaded through it for the main sprites; without it,
        // straight through the sprite system. Either way a negative index is the failure.
        const s8 index = paletteData != nullptr
            ? SpriteSystem_LoadPaletteWithPaletteData(paletteData, PALETTE_KIND_MAIN_OBJ, system, manager,
                  kStageArchive, CONTEST_STAGE_PALETTE, 0, 1, SPRITE_SCREEN_MAIN, paletteId)
            : SpriteSystem_LoadPalette(system, manager, kStageArchive, CONTEST_STAGE_PALETTE, 0, 1,
                  SPRITE_SCREEN_MAIN, paletteId);
        loaded = index >= 0 && loaded;
    }
    if (cellId != -1) {
        loaded = SpriteSystem_LoadCellBank(system, manager, kStageArchive, CONTEST_STAGE_CELLS, 0, cellId) && loaded;
    }
    if (animId != -1) {
        loaded = SpriteSystem_LoadCellAnimBank(system, manager, kStageArchive, CONTEST_STAGE_ANIMS, 0, animId)
            && loaded;
    }
    return loaded;
}

void ContestStageSprites_UnloadResources(SpriteManager *manager, s32 charId, s32 paletteId, s32 cellId, s32 animId)
{
    if (manager == nullptr) {
        return;
    }
    if (charId != -1) {
        SpriteSystem_UnloadChars(manager, charId);
    }
    if (paletteId != -1) {
        SpriteSystem_UnloadPalette(manager, paletteId);
    }
    if (cellId != -1) {
        SpriteSystem_UnloadCellBank(manager, cellId);
    }
    if (animId != -1) {
        SpriteSystem_UnloadCellAnimBank(manager, animId);
    }
}

// The resources under the four ids must already be loaded. The task keeps the stage pointer, so
// the structure may not move or be freed before ContestStageSprites_Delete.
bool ContestStageSprites_Create(ContestStageSprites *stage, SpriteSystem *system, SpriteManager *manager,
    s32 charId, s32 paletteId, s32 cellId, s32 animId, u32 palette, u32 priority, u32 bgPriority,
    u32 taskPriority)
{
    *stage = {};
    if (system == nullptr || manager == nullptr) {
        return false;
    }
    for (u32 i = 0; i < CONTEST_STAGE_SPRITES; ++i) {
        SpriteHandleTemplate t {};
        t.x = kStageTable[i].x;
        t.y = kStageTable[i].y;
        t.priority = static_cast<s32>(priority);
        t.palette = static_cast<s32>(palette);
        t.screen = SPRITE_SCREEN_MAIN;
        t.resourceIds[SPRITE_RESOURCE_CHARS] = charId;
        t.resourceIds[SPRITE_RESOURCE_PALETTE] = paletteId;
        t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cellId;
        t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = animId;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        t.bgPriority = static_cast<s32>(bgPriority);
        SpriteHandle *handle = SpriteSystem_AddSprite(system, manager, &t);
        // A handle without a sprite counts as a failure and is deleted here, since it has not yet
        // reached the stage's list and the cleanup below would miss it.
        if (handle != nullptr && handle->sprite == nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
        if (handle == nullptr) {
            // The stage was zeroed at the start, so this removes the sprites made so far and skips
            // the null rest.
            ContestStageSprites_Delete(stage);
            return false;
        }
        // The affine mode is what lets the hardware draw the sprite rotated, as the task needs.
        SpriteHandle_SetAffineMode(handle, 1);
        SpriteHandle_SetAnimation(handle, kStageTable[i].animation);
        SpriteHandle_UpdateAnimation(handle, 1);
        stage->sprites[i] = handle;
    }
    stage->task = SysTask_Create(ContestStageSprites_Task, stage, taskPriority);
    if (stage->task == nullptr) {
        ContestStageSprites_Delete(stage);
        return false;
    }
    return true;
}

// Works on a partly built stage and may be called again, since each pointer is cleared once
// released. It does not unload the resources.
void ContestStageSprites_Delete(ContestStageSprites *stage)
{
    if (stage == nullptr) {
        return;
    }
    for (SpriteHandle *&handle : stage->sprites) {
        if (handle != nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
    }
    if (stage->task != nullptr) {
        SysTask_Remove(stage->task);
        stage->task = nullptr;
    }
}

// Adds the row's step to the current rotation on each run, so the angle builds up: after 4 runs
// the first sprite has turned by -1536.
void ContestStageSprites_Task(SysTask *, void *data)
{
    auto *stage = static_cast<ContestStageSprites *>(data);
    for (u32 i = 0; i < CONTEST_STAGE_SPRITES; ++i) {
        if (stage->sprites[i] != nullptr) {
            SpriteHandle_AddRotation(stage->sprites[i], kStageTable[i].step);
        }
    }
}

void ContestRound_Setup3D()
{
    Render3D_ApplySetup({ .shading = 1 });
}

// ContestRound_Setup3D is passed along as the callback that applies the 3D setup.
Render3DState *ContestRound_Create3D(u32 heapId)
{
    return Render3D_New(heapId, 0, kTextureSlots, 0, kPaletteUnits, ContestRound_Setup3D);
}

void ContestRound_Free3D(Render3DState *state)
{
    if (state != nullptr) {
        Render3D_Free(state);
    }
}

bool ContestFlashes_IsFadeDone()
{
    return BlendFade_IsDone(BLEND_FADE_MAIN);
}

// Waits out each delay, then starts a fade with its sound. Time counts only while no main-screen
// fade runs, so a delay is measured from the end of the previous fade.
void ContestFlashes_Task(SysTask *, void *data)
{
    auto *flashes = static_cast<ContestFlashes *>(data);
    if (!ContestFlashes_IsFadeDone()) {
        return;
    }
    flashes->counter++;
    // The comparison is strict: a delay of 0 flashes on the first counted run, a delay of 10 on
    // the eleventh.
    if (flashes->counter > flashes->delays[flashes->position]) {
        BlendFade_Start(6, 0, 4, kFlashPlanes, BLEND_FADE_MAIN);
        Sound_PlayEffect(CONTEST_FLASH_SOUND);
        flashes->counter = 0;
        flashes->position++;
    }
    if (flashes->position >= flashes->count) {
        if (flashes->repeatsLeft == 0) {
            // This frees the structure the task is working on, so the return must follow at once.
            // From here the pointer given out by ContestFlashes_Start is dead too.
            ContestFlashes_Delete(flashes);
            return;
        }
        // The endless value is never counted down. Otherwise repeats are extra passes: 2 plays the
        // list three times.
        if (flashes->repeatsLeft != CONTEST_FLASH_ENDLESS) {
            flashes->repeatsLeft--;
        }
        flashes->position = 0;
    }
}

// The delays are not copied, so the array must last as long as the flashes. Null is returned for a
// missing or empty list, for more than 255 entries, which the byte-sized count could not hold, and
// when the memory or the task cannot be had.
ContestFlashes *ContestFlashes_Start(u32 heapId, void *context, const u16 *delays, u32 count, u32 repeats,
    u32 taskPriority)
{
    if (delays == nullptr || count == 0 || count > 255) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *flashes = static_cast<ContestFlashes *>(Heap_AllocFromHead(heapId, sizeof(ContestFlashes)));
    if (flashes == nullptr) {
        return nullptr;
    }
    std::memset(flashes, 0, sizeof *flashes);
    flashes->context = context;
    flashes->delays = delays;
    flashes->count = static_cast<u8>(count);
    flashes->repeatsLeft = static_cast<u8>(repeats > 255 ? 255 : repeats);
    flashes->task = SysTask_Create(ContestFlashes_Task, flashes, taskPriority);
    if (flashes->task == nullptr) {
        Heap_Free(flashes);
        return nullptr;
    }
    return flashes;
}

// Removes the task before freeing the memory it reads. Call it only while the flashes still run,
// as a series that has played its last pass has already deleted itself.
void ContestFlashes_Delete(ContestFlashes *flashes)
{
    if (flashes == nullptr) {
        return;
    }
    if (flashes->task == nullptr) {
        Debug_AssertFailed();
    } else {
        SysTask_Remove(flashes->task);
    }
    Heap_Free(flashes);
}
