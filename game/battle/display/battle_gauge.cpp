/*
 * Loads a gauge's graphics from the archive, makes its sprite, and moves or tints it with tasks
 * that run over several frames. The gauge's kind picks a row of a constant table, which gives the
 * home position and the ids for loading, showing and unloading. Creation loads first and adds the
 * sprite after; deletion ends the tasks before the sprite and its resources go. Slide, bob and
 * flash keep their task pointers in the gauge, and a task that ends by itself clears its pointer.
 * The palettes are shared, so they are unloaded only once no battler's gauge has a sprite left.
 */
#include "game/battle/display/battle_gauge.h"

#include "fx/fx.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/presentation_log.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kBattleTypeCount = 0x20;
constexpr u32 kBattleTypeCountAlt = 0x200;
constexpr int kCompressed = 1;
constexpr int kPlain = 0;
constexpr s32 kMainScreenVram = 1;
constexpr u32 kPaletteMember = 71;
constexpr u32 kCountPaletteMember = 81;
// Pixels from home to the start of a slide in, on either side, and to the end of the player's
// slide out.
constexpr s16 kSlideDistance = 160;
constexpr s16 kSlideStep = 24;
// Degrees a frame: 360 / 20 makes one bob last 18 frames.
constexpr u16 kBobStep = 20;
constexpr u16 kFlashColour = 0x73A5;

// x and y are the home position that offsets and slides are measured from. chars, cells and anims
// serve both as archive member and as resource id, so loading and unloading need no second table.
struct GaugeTemplate {
    s16 x;
    s16 y;
    u16 priority;
    u16 chars;
    u16 cells;
    u16 anims;
    s32 palette;
};

// Indexed by kind, so the rows must keep the order of BattleGaugeKind. The last two kinds stand at
// the home of kind 0 but have their own members and palette.
constexpr GaugeTemplate kTemplates[BATTLE_GAUGE_KINDS] = {
    { 192, 116, 23, 191, 190, 189, BATTLE_GAUGE_PALETTE_ID },
    { 58, 36, 24, 188, 187, 186, BATTLE_GAUGE_PALETTE_ID },
    { 192, 103, 28, 200, 199, 198, BATTLE_GAUGE_PALETTE_ID },
    { 64, 16, 25, 194, 193, 192, BATTLE_GAUGE_PALETTE_ID },
    { 198, 132, 26, 203, 202, 201, BATTLE_GAUGE_PALETTE_ID },
    { 58, 45, 27, 197, 196, 195, BATTLE_GAUGE_PALETTE_ID },
    { 192, 116, 23, 253, 254, 255, BATTLE_GAUGE_COUNT_PALETTE_ID },
    { 192, 116, 23, 253, 254, 255, BATTLE_GAUGE_COUNT_PALETTE_ID },
};

// State of one running flash, allocated for its task. It is freed either by the task's last run or
// by EndFlash, never by both, because the last run clears the gauge's flashTask.
struct LevelUpFlash {
    BattleGauge *gauge;
    // Belongs to the waiter and must stay valid until the flash ends or is cut short.
    u8 *done;
    u8 step;
    u8 palette;
    // Blend strength, 0 to 10, in steps of 2.
    s8 level;
};

const GaugeTemplate &TemplateOf(const BattleGauge *gauge)
{
    if (gauge->kind >= BATTLE_GAUGE_KINDS) {
        Debug_AssertFailed();
        return kTemplates[0];
    }
    return kTemplates[gauge->kind];
}

SpriteManager *ManagerOf(const BattleGauge *gauge)
{
    return gauge->battleSystem != nullptr ? gauge->battleSystem->spriteManager : nullptr;
}

// Releases only what belongs to the kind; the palettes are left to BattleGauge_Delete. Without a
// battle system or manager there is nothing to release.
void Unload(BattleGauge *gauge)
{
    SpriteManager *manager = ManagerOf(gauge);
    if (manager == nullptr) {
        return;
    }
    const GaugeTemplate &t = TemplateOf(gauge);
    SpriteSystem_UnloadChars(manager, t.chars);
    SpriteSystem_UnloadCellBank(manager, t.cells);
    SpriteSystem_UnloadCellAnimBank(manager, t.anims);
}

// A load whose id is there already keeps the first: all gauges share them.
bool LoadPalette(BattleGauge *gauge, ArchiveHandle *archive, u32 member, s32 id)
{
    BattleSystem *system = gauge->battleSystem;
    SpriteManager *manager = system->spriteManager;
    // Also keeps a second gauge from loading the same id again.
    if (SpriteSystem_GetPaletteProxy(manager, id) != nullptr) {
        return true;
    }
    if (system->paletteData != nullptr) {
        SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(system->paletteData, PALETTE_KIND_MAIN_OBJ,
            system->spriteSystem, manager, archive, member, kPlain, 1, kMainScreenVram, id);
    } else {
        SpriteSystem_LoadPaletteFromOpenArchive(system->spriteSystem, manager, archive, member, kPlain, 1,
            kMainScreenVram, id);
    }
    return SpriteSystem_GetPaletteProxy(manager, id) != nullptr;
}

void EndSlide(BattleGauge *gauge)
{
    if (gauge->slideTask != nullptr) {
        SysTask_Remove(gauge->slideTask);
        gauge->slideTask = nullptr;
    }
}

// Moves the sprite 24 pixels a run from wherever it stands, so the start position must be set
// before the task is made.
void SlideTask(SysTask *task, void *data)
{
    auto *gauge = static_cast<BattleGauge *>(data);
    const GaugeTemplate &t = TemplateOf(gauge);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(gauge->sprite, &x, &y);
    const bool out = (gauge->flags & BATTLE_GAUGE_SLIDE_OUT) != 0;
    const bool player = BattleGauge_IsPlayerSide(gauge->kind);
    // The enemy's gauge leaves by one step past its home, under the field.
    const s16 end = out ? static_cast<s16>(player ? t.x + kSlideDistance : t.x - kSlideStep) : t.x;
    // The player's gauge leaves to the right and the enemy's to the left; coming in reverses both.
    const bool rising = player == out;
    bool finished = false;
    x = static_cast<s16>(rising ? x + kSlideStep : x - kSlideStep);
    // The test is strict, so reaching the end exactly takes one more run. Kind 0 sliding in goes
    // from 352 to 208 in six runs; the seventh gives 184, which is set back to 192 and ends the
    // slide. An enemy at 58 leaving reaches its end, 34, in one run and finishes in the second.
    if ((rising && x > end) || (!rising && x < end)) {
        x = end;
        finished = true;
    }
    SpriteHandle_SetPosition(gauge->sprite, x, y);
    if (finished) {
        gauge->flags |= BATTLE_GAUGE_SLIDE_FINISHED;
        // Cleared before the removal so that a later EndSlide does not remove the same task again.
        gauge->slideTask = nullptr;
        SysTask_Remove(task);
    }
}

// Writes the home x as well as the new y, so a bob running beside a slide would put the gauge back
// home.
void BobTask(SysTask *, void *data)
{
    auto *gauge = static_cast<BattleGauge *>(data);
    gauge->bobAngle = static_cast<u16>(gauge->bobAngle + kBobStep);
    if (gauge->bobAngle >= 360) {
        gauge->bobAngle = static_cast<u16>(gauge->bobAngle - 360);
    }
    // 6144 is 1.5 with 4096 as one, and the division drops the fraction. The gauge therefore moves
    // one pixel at most: sin 40 gives 0.96 and stays at 0, sin 60 gives 1.3 and becomes 1.
    const s32 product = FX_Mul(Math_SinDegreesInRange(gauge->bobAngle), 6144);
    BattleGauge_SetOffset(gauge, 0, product / 4096);
}

void SetPaletteOf(BattleGauge *gauge, s32 id)
{
    const s32 number = SpriteSystem_GetPaletteIndex(ManagerOf(gauge), id, kMainScreenVram);
    // A negative number means the palette has no place on the main screen; the sprite then keeps
    // the one it has.
    if (number >= 0) {
        SpriteHandle_SetExplicitPalette(gauge->sprite, static_cast<u32>(number));
    }
}

// The task's data is fetched and freed while the task still exists, since the gauge has no other
// pointer to it.
void EndFlash(BattleGauge *gauge)
{
    if (gauge->flashTask == nullptr) {
        return;
    }
    // The waiter's done byte may be gone with it: only the flash ends.
    Heap_Free(SysTask_GetData(gauge->flashTask));
    SysTask_Remove(gauge->flashTask);
    gauge->flashTask = nullptr;
}

// Runs eleven times: the level climbs 2, 4, 6, 8, 10, falls 8, 6, 4, 2, 0, and the last run
// restores the normal palette and reports the end.
void FlashTask(SysTask *task, void *data)
{
    auto *flash = static_cast<LevelUpFlash *>(data);
    BattleGauge *gauge = flash->gauge;
    if (flash->step == 3) {
        SetPaletteOf(gauge, BATTLE_GAUGE_PALETTE_ID);
        *flash->done = 1;
        gauge->flashTask = nullptr;
        Heap_Free(flash);
        SysTask_Remove(task);
        return;
    }
    // The sprite changes to the flash palette, a second load of the normal one's member, so the
    // blend does not tint gauges on the normal palette. The step then falls through, so the first
    // blend happens in the same run.
    if (flash->step == 0) {
        const s32 number = SpriteSystem_GetPaletteIndex(ManagerOf(gauge), BATTLE_GAUGE_FLASH_PALETTE_ID,
            kMainScreenVram);
        flash->palette = static_cast<u8>(number >= 0 ? number : 0);
        SpriteHandle_SetExplicitPalette(gauge->sprite, flash->palette);
        flash->step = 1;
    }
    if (flash->step == 1) {
        flash->level = static_cast<s8>(flash->level + 2);
        if (flash->level > 9) {
            flash->level = 10;
            flash->step = 2;
        }
    } else {
        flash->level = static_cast<s8>(flash->level - 2);
        if (flash->level <= 0) {
            flash->level = 0;
            flash->step = 3;
        }
    }
    PaletteData *palettes = gauge->battleSystem->paletteData;
    // Without palette data nothing is tinted, but the steps still run and the waiter gets its done
    // byte. A palette has 16 colours, so palette 3 starts at colour 48.
    if (palettes != nullptr) {
        PaletteData_Blend(palettes, PALETTE_KIND_MAIN_OBJ, flash->palette * 16u, 16, static_cast<u32>(flash->level),
            kFlashColour);
    }
}

} // namespace

u32 BattleGauge_GetKind(u32 battlerType, u32 battleType)
{
    if (battlerType == 0) {
        // Tested first, so a battle type with both bits, 0x220, gives kind 7.
        if ((battleType & kBattleTypeCountAlt) != 0) {
            return BATTLE_GAUGE_PLAYER_COUNT_ALT;
        }
        return (battleType & kBattleTypeCount) != 0 ? BATTLE_GAUGE_PLAYER_COUNT : BATTLE_GAUGE_PLAYER_SINGLE;
    }
    if (battlerType <= BATTLE_GAUGE_ENEMY_SECOND) {
        return battlerType;
    }
    Debug_AssertFailed();
    return BATTLE_GAUGE_PLAYER_SINGLE;
}

bool BattleGauge_IsPlayerSide(u32 kind)
{
    // Player kinds are even, except 7, which has to be named.
    return kind % 2 == 0 || kind == BATTLE_GAUGE_PLAYER_COUNT_ALT;
}

s32 BattleGauge_GetCharsId(const BattleGauge *gauge)
{
    return TemplateOf(gauge).chars;
}

void BattleGauge_Create(BattleGauge *gauge)
{
    if (gauge == nullptr) {
        return;
    }
    if (gauge->kind >= BATTLE_GAUGE_KINDS) {
        Debug_AssertFailed();
        gauge->kind = 0;
    }
    // Set before loading, so that a failed load leaves null and the clean-up below runs.
    gauge->sprite = nullptr;
    if (BattleGauge_LoadResources(gauge)) {
        BattleGauge_AddSprite(gauge);
    }
    if (gauge->sprite == nullptr) {
        Unload(gauge);
        BattlePresentation_Log("BattleGauge_Create: no sprite");
    }
}

bool BattleGauge_LoadResources(BattleGauge *gauge)
{
    BattleSystem *system = gauge->battleSystem;
    if (system == nullptr || system->spriteSystem == nullptr || system->spriteManager == nullptr
        || !Archive_Exists(BATTLE_GAUGE_ARCHIVE)) {
        return false;
    }
    ArchiveHandle *archive = Archive_Open(BATTLE_GAUGE_ARCHIVE, BATTLE_HEAP);
    if (archive == nullptr) {
        return false;
    }
    const GaugeTemplate &t = TemplateOf(gauge);
    SpriteSystem *sprites = system->spriteSystem;
    SpriteManager *manager = system->spriteManager;
    bool loaded
        = SpriteSystem_LoadCharsFromOpenArchive(sprites, manager, archive, t.chars, kCompressed, kMainScreenVram, t.chars);
    // The call stands before "&& loaded" so that every load is tried even after one has failed;
    // the other way round, the first failure would skip the rest.
    loaded = LoadPalette(gauge, archive, kPaletteMember, BATTLE_GAUGE_PALETTE_ID) && loaded;
    loaded = LoadPalette(gauge, archive, kPaletteMember, BATTLE_GAUGE_FLASH_PALETTE_ID) && loaded;
    if (t.palette == BATTLE_GAUGE_COUNT_PALETTE_ID) {
        loaded = LoadPalette(gauge, archive, kCountPaletteMember, BATTLE_GAUGE_COUNT_PALETTE_ID) && loaded;
    }
    loaded = SpriteSystem_LoadCellBankFromOpenArchive(sprites, manager, archive, t.cells, kCompressed, t.cells) && loaded;
    loaded = SpriteSystem_LoadCellAnimBankFromOpenArchive(sprites, manager, archive, t.anims, kCompressed, t.anims)
        && loaded;
    Archive_Close(archive);
    return loaded;
}

void BattleGauge_AddSprite(BattleGauge *gauge)
{
    BattleSystem *system = gauge->battleSystem;
    const GaugeTemplate &gt = TemplateOf(gauge);
    SpriteHandleTemplate t {};
    t.x = gt.x;
    t.y = gt.y;
    t.priority = gt.priority;
    t.palette = 0;
    t.screen = SPRITE_SCREEN_MAIN;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = gt.chars;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = gt.palette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = gt.cells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = gt.anims;
    for (u32 type = SPRITE_RESOURCE_CELL_ANIM_BANK + 1; type < SPRITE_RESOURCE_TYPE_COUNT; type++) {
        t.resourceIds[type] = SPRITE_RESOURCE_NONE;
    }
    t.bgPriority = 0;
    t.vramTransfer = 0;
    SpriteHandle *sprite = SpriteSystem_AddSprite(system->spriteSystem, system->spriteManager, &t);
    // A handle without a sprite inside counts as a failure; it is deleted here so that a non-null
    // gauge->sprite can be drawn.
    if (sprite != nullptr && sprite->sprite == nullptr) {
        SpriteHandle_Delete(sprite);
        sprite = nullptr;
    }
    gauge->sprite = sprite;
    if (sprite != nullptr) {
        SpriteHandle_TickAnimation(sprite);
    }
}

void BattleGauge_Delete(BattleGauge *gauge)
{
    if (gauge == nullptr || gauge->battleSystem == nullptr) {
        return;
    }
    // The tasks hold the gauge and move or recolour its sprite, so they must end before it is
    // deleted.
    BattleGauge_StopBob(gauge);
    EndSlide(gauge);
    EndFlash(gauge);
    if (gauge->sprite != nullptr) {
        SpriteHandle_Delete(gauge->sprite);
        gauge->sprite = nullptr;
    }
    Unload(gauge);
    // The shared palettes stay while another gauge uses them; the last one
    // gives them back.
    BattleSystem *system = gauge->battleSystem;
    // This gauge's own sprite is null by now, so it does not count itself as a user.
    for (u32 i = 0; i < system->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
        const BattlerDisplay *display = system->battlers[i];
        if (display != nullptr && display->gauge.sprite != nullptr) {
            return;
        }
    }
    if (system->spriteManager != nullptr) {
        for (s32 id : { BATTLE_GAUGE_PALETTE_ID, BATTLE_GAUGE_FLASH_PALETTE_ID, BATTLE_GAUGE_COUNT_PALETTE_ID }) {
            // The count palette is loaded only for kinds 6 and 7, so an id may be absent.
            if (SpriteSystem_GetPaletteProxy(system->spriteManager, id) != nullptr) {
                SpriteSystem_UnloadPalette(system->spriteManager, id);
            }
        }
    }
}

void BattleGauge_SetVisible(BattleGauge *gauge, u32 on)
{
    if (gauge != nullptr && gauge->sprite != nullptr) {
        SpriteHandle_SetDrawFlag(gauge->sprite, on != 0 ? 1 : 0);
    }
}

void BattleGauge_SetBgPriority(BattleGauge *gauge, u32 priority)
{
    if (gauge != nullptr && gauge->sprite != nullptr) {
        // The hardware has two priority bits, so 5 becomes 1.
        SpriteHandle_SetOamPriority(gauge->sprite, static_cast<u8>(priority & 3));
    }
}

// The offset counts from home, not from the current position: calls do not add up, and 0, 0 puts
// the gauge back.
void BattleGauge_SetOffset(BattleGauge *gauge, s32 dx, s32 dy)
{
    if (gauge == nullptr || gauge->sprite == nullptr) {
        Debug_AssertFailed();
        return;
    }
    const GaugeTemplate &t = TemplateOf(gauge);
    SpriteHandle_SetPosition(gauge->sprite, static_cast<s16>(t.x + dx), static_cast<s16>(t.y + dy));
}

void BattleGauge_StartSlide(BattleGauge *gauge, u32 direction)
{
    if (gauge == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // BATTLE_GAUGE_SLIDE_OUT is bit 0, the same bit as direction, so it is stored directly for
    // SlideTask to read. The old finished bit is cleared, or a waiter would take the last slide's
    // end for this one's.
    gauge->flags = static_cast<u8>((gauge->flags & ~(BATTLE_GAUGE_SLIDE_OUT | BATTLE_GAUGE_SLIDE_FINISHED))
        | (direction & BATTLE_GAUGE_SLIDE_OUT));
    EndSlide(gauge);
    if (gauge->sprite == nullptr) {
        // Nothing to move: the task waiting for the end goes on at once.
        Debug_AssertFailed();
        gauge->flags |= BATTLE_GAUGE_SLIDE_FINISHED;
        BattlePresentation_Log("BattleGauge_StartSlide: no sprite");
        return;
    }
    s32 offset = 0;
    if ((direction & 1) == 0) {
        offset = BattleGauge_IsPlayerSide(gauge->kind) ? kSlideDistance : -kSlideDistance;
    }
    BattleGauge_SetOffset(gauge, offset, 0);
    gauge->slideTask = SysTask_Create(SlideTask, gauge, BATTLE_GAUGE_SLIDE_PRIORITY);
    // Without a task, a gauge coming in is put at home at once, and the finished bit keeps the
    // waiter from waiting forever.
    if (gauge->slideTask == nullptr) {
        BattleGauge_SetOffset(gauge, (direction & 1) == 0 ? 0 : offset, 0);
        gauge->flags |= BATTLE_GAUGE_SLIDE_FINISHED;
    }
}

void BattleGauge_StartBob(BattleGauge *gauge)
{
    // A bob already running keeps its angle instead of starting again.
    if (gauge == nullptr || gauge->battleSystem == nullptr
        || (gauge->battleSystem->battleType & (kBattleTypeCount | kBattleTypeCountAlt)) != 0
        || gauge->bobTask != nullptr || gauge->sprite == nullptr) {
        return;
    }
    gauge->bobAngle = 0;
    gauge->bobTask = SysTask_Create(BobTask, gauge, BATTLE_GAUGE_BOB_PRIORITY);
}

// Puts the sprite back home even if no bob was running, which also undoes any slide offset.
void BattleGauge_StopBob(BattleGauge *gauge)
{
    if (gauge == nullptr) {
        return;
    }
    if (gauge->bobTask != nullptr) {
        SysTask_Remove(gauge->bobTask);
        gauge->bobTask = nullptr;
    }
    gauge->bobAngle = 0;
    if (gauge->sprite != nullptr) {
        BattleGauge_SetOffset(gauge, 0, 0);
    }
}

// Each path that cannot start a flash sets the done byte to 1, so the waiter goes on; a null done
// starts nothing.
void BattleGauge_StartLevelUpFlash(BattleGauge *gauge, u8 *done)
{
    if (done == nullptr) {
        return;
    }
    *done = 0;
    if (gauge == nullptr || gauge->sprite == nullptr) {
        *done = 1;
        BattlePresentation_Log("BattleGauge_StartLevelUpFlash: no sprite");
        return;
    }
    // Ends an earlier flash first, or its task and record would lose their only pointer.
    EndFlash(gauge);
    auto *flash = static_cast<LevelUpFlash *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(LevelUpFlash)));
    if (flash == nullptr) {
        *done = 1;
        return;
    }
    *flash = { gauge, done, 0, 0, 0 };
    gauge->flashTask = SysTask_Create(FlashTask, flash, BATTLE_GAUGE_TASK_PRIORITY);
    if (gauge->flashTask == nullptr) {
        Heap_Free(flash);
        *done = 1;
    }
}
