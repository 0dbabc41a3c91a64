/*
 * Shows the creatures left at the day-care with level, gender and a waiting egg, and reads them
 * again on a tap while a mosaic hides the change. ReadDayCare fills a ViewInfo inside the work,
 * and the display reads that same record through a pointer, so new data reaches the screen only
 * when ShowInfo runs. Sprites are made once in NewDisplay and afterwards only hidden, shown or
 * given another animation. MainTask steps through start, run and end, while display commands do
 * the layer work and the refresh. A separate V-blank task writes the mosaic register.
 */
#include "game/watch/creatures/creature_applets.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/day_care.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_icons.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kTilemap = 80;
constexpr u32 kTiles = 81;
constexpr u32 kNumberCells = 82;
constexpr u32 kNumberAnims = 83;
constexpr u32 kNumberImages = 84;
constexpr u32 kIconCells = 5;
constexpr u32 kIconAnims = 6;
constexpr u32 kSprites = 11;
constexpr u32 kIcons = 3;
constexpr u32 kRefreshSound = 1656;
constexpr u32 kMosaicStart = 10;
constexpr u32 kLevelLimit = 100;

enum DayCareViewCommand : s32 {
    VIEW_DISPLAY_SETUP = 0,
    VIEW_DISPLAY_TEARDOWN = 1,
    VIEW_DISPLAY_REFRESH = 2,
};

// These are indexes into both kSpriteRows and the display's sprites. A level takes three sprites
// in a row, hundreds, tens and ones, which is why the second level starts at 6.
enum Sprite : u32 {
    SPRITE_ICON_1 = 0,
    SPRITE_ICON_2 = 1,
    SPRITE_EGG = 2,
    SPRITE_LEVEL_1 = 3,
    SPRITE_LEVEL_2 = 6,
    SPRITE_GENDER_1 = 9,
    SPRITE_GENDER_2 = 10,
};

struct SpriteRow {
    s16 x;
    s16 y;
    u8 sequence;
    u8 icon;
};
// Rows follow the order of Sprite, positions in screen pixels. The three icon rows must stay first
// and in the order LoadIcons lists its members, since NewDisplay works out an icon's tiles from
// its row number.
const SpriteRow kSpriteRows[kSprites] = {
    { 56, 128, 7, 1 }, { 168, 128, 6, 1 }, { 112, 136, 4, 1 },
    { 48, 40, 0, 0 }, { 64, 40, 0, 0 }, { 80, 40, 0, 0 },
    { 152, 40, 0, 0 }, { 168, 40, 0, 0 }, { 184, 40, 0, 0 },
    { 96, 40, 10, 0 }, { 200, 40, 10, 0 },
};

struct ViewCreature {
    u32 iconMember;
    u32 level;
    u32 gender;
    u16 species;
    u16 form;
};

struct ViewInfo {
    u8 count;
    u8 egg;
    ViewCreature creatures[2];
};

// The counter, cancel and mosaic fields belong to the refresh. Teardown sets cancel to cut a
// running refresh short, and dirty tells the V-blank task that the level has changed.
struct ViewDisplay {
    const ViewInfo *info;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *sprites[kSprites];
    WatchSpriteRes numberRes;
    WatchSpriteRes iconRes;
    u32 numberResLoaded;
    u32 iconResLoaded;
    u32 firstIconTile;
    u32 mosaicLevel;
    u32 counter;
    u32 cancel;
    u32 dirty;
    SysTask *mosaicTask;
};

// Mode is 1 while a refresh runs, and no new tap is taken during that time.
struct ViewWork {
    u8 state;
    u8 step;
    u8 quit;
    u8 mode;
    ViewInfo info;
    ViewDisplay *display;
    WatchDevice *device;
    DayCare *dayCare;
};

// The filled slots in order; a slot without a species is skipped.
void ReadDayCare(ViewWork *work)
{
    ViewInfo &info = work->info;
    // Starts from an empty record, so a creature or egg taken away since the last read does not
    // linger.
    info = {};
    if (work->dayCare == nullptr) {
        return;
    }
    for (u32 s = 0; s < 2; ++s) {
        DayCareSlot *slot = DayCare_GetSlot(work->dayCare, s);
        BoxCreatureRecord *creature = DayCareSlot_GetCreature(slot);
        // The record is decoded only for the two reads below. The result of the decode is handed
        // back to the encode, and this happens before the empty slot is skipped so that the pair
        // is always completed.
        const u32 decoded = BoxCreature_Decode(creature);
        const u32 species = BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
        const u32 form = BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
        BoxCreature_Encode(creature, decoded);
        if (species == 0) {
            continue;
        }
        // Entries are packed: with the first slot empty and the second filled, the creature lands
        // in entry 0 and is drawn in the left place.
        ViewCreature &entry = info.creatures[info.count++];
        entry.species = static_cast<u16>(species);
        entry.form = static_cast<u16>(form);
        entry.iconMember = BoxCreature_GetIconMember(creature);
        entry.level = WatchDevice_GetDayCareLevel(slot);
        entry.gender = BoxCreature_GetGender(creature) & 0xFF;
    }
    info.egg = DayCare_HasEgg(work->dayCare) != 0 ? 1 : 0;
}

ViewDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<ViewDisplay *>(WatchDisplayTask_GetWork(task));
}

void SetHidden(ViewDisplay *display, u32 sprite, bool hidden)
{
    if (display->sprites[sprite] != nullptr) {
        WatchSprite_SetHidden(display->sprites[sprite], hidden ? 1 : 0);
    }
}

void SetAnim(ViewDisplay *display, u32 sprite, u32 sequence)
{
    if (display->sprites[sprite] != nullptr) {
        WatchSprite_SetAnim(display->sprites[sprite], sequence);
    }
}

// Loads three images in the order of the icon sprites. A place without a creature gets the egg's
// image to keep the list full; ShowCreature hides that icon, so it is not seen.
void LoadIcons(ViewDisplay *display)
{
    const ViewInfo *info = display->info;
    // The egg flag is the second argument here but the third in CreatureIcon_GetPaletteIndex,
    // where the form comes second.
    const u32 egg = CreatureIcon_GetMemberIndex(1, 1, 0);
    const u32 members[kIcons] = { info->count > 0 ? info->creatures[0].iconMember : egg,
        info->count > 1 ? info->creatures[1].iconMember : egg, egg };
    WatchDevice_LoadIconImages(display->firstIconTile, members, kIcons, 1);
}

// Splits the level into digit animations and hides leading zeros, leaving the ones in a fixed
// place. Level 7 shows only the last sprite, 42 shows the 4 and the 2, and 100 shows 1, 0, 0.
// Anything above 100 is shown as 100, so the first digit is never more than 1.
void ShowLevel(ViewDisplay *display, u32 first, u32 level)
{
    const u32 v = level < kLevelLimit ? level : kLevelLimit;
    SetAnim(display, first, v / 100);
    SetAnim(display, first + 1, v / 10 % 10);
    SetAnim(display, first + 2, v % 10);
    SetHidden(display, first, v < 100);
    SetHidden(display, first + 1, v < 10);
    SetHidden(display, first + 2, false);
}

void ShowCreature(ViewDisplay *display, u32 i, bool shown)
{
    const u32 levels = i == 0 ? SPRITE_LEVEL_1 : SPRITE_LEVEL_2;
    const u32 gender = i == 0 ? SPRITE_GENDER_1 : SPRITE_GENDER_2;
    const u32 icon = i == 0 ? SPRITE_ICON_1 : SPRITE_ICON_2;
    // All five sprites are switched together first. For a shown creature the icon and the leading
    // digits may then be hidden again below, so this loop has to come before those calls.
    for (u32 s : { icon, levels, levels + 1, levels + 2, gender }) {
        SetHidden(display, s, !shown);
    }
    if (!shown) {
        return;
    }
    const ViewCreature &c = display->info->creatures[i];
    // A species the icon tables lack keeps its icon hidden.
    SetHidden(display, icon, !WatchIcon_IsSpecies(c.species));
    if (display->sprites[icon] != nullptr) {
        // The added 1 matches the palettes having been loaded from slot 1 in NewDisplay, where the
        // log applet loads from 0 and adds nothing.
        WatchSprite_SetPaletteOffset(display->sprites[icon], CreatureIcon_GetPaletteIndex(c.species, c.form, 0) + 1);
    }
    ShowLevel(display, levels, c.level);
    // The number images share one set of animations: 0 to 9 are the digits used by ShowLevel, and
    // 10 to 12 stand for the gender values 0, 1 and anything else.
    SetAnim(display, gender, c.gender == 0 ? 10 : c.gender == 1 ? 11 : 12);
}

void ShowInfo(ViewDisplay *display)
{
    const ViewInfo *info = display->info;
    if (info->count >= 1) {
        const ViewCreature &c = info->creatures[0];
        // The first icon uses sequence 7 unless the species' no-flip value is set, when it gets 6,
        // the one the second icon keeps from its row. It is chosen again on each call because a
        // refresh may bring another creature into this place.
        SetAnim(display, SPRITE_ICON_1, Species_GetFormValue(c.species, c.form, SPECIES_VALUE_NO_FLIP) == 0 ? 7 : 6);
    }
    ShowCreature(display, 0, info->count >= 1);
    ShowCreature(display, 1, info->count >= 2);
    SetHidden(display, SPRITE_EGG, info->egg == 0);
    if (display->sprites[SPRITE_EGG] != nullptr) {
        WatchSprite_SetPaletteOffset(display->sprites[SPRITE_EGG], CreatureIcon_GetPaletteIndex(1, 0, 1) + 1);
    }
}

// Only records the level; the register itself is written by MosaicTask in the next V-blank, so the
// picture does not change in the middle of a frame.
void SetMosaic(ViewDisplay *display, u32 level)
{
    display->mosaicLevel = level;
    display->dirty = 1;
}

// On the V-blank list: the level as both sizes of the sub screen's BG and
// sprite mosaic.
void MosaicTask(SysTask *, void *data)
{
    auto *display = static_cast<ViewDisplay *>(data);
    if (display->dirty == 0) {
        return;
    }
    // The level goes into all four nibbles: 10 gives 0xAA for one byte and 0xAAAA for the
    // register. The low byte is the backgrounds' mosaic, the high byte the sprites'.
    const u32 size = (display->mosaicLevel & 0xF) | (display->mosaicLevel & 0xF) << 4;
    DisplayRegisters.sub.mosaic = static_cast<u16>(size | size << 8);
    display->dirty = 0;
}

void Setup(WatchDisplayTask *task)
{
    ViewDisplay *display = DisplayOf(task);
    const BgTemplate layer = { 0, 0, 2048, 0, BG_SCREEN_SIZE_32x32, 0, 14, 0, 0, 2, 0, 1 };
    Bg_InitLayer(display->bgConfig, WATCH_APPLET_LAYER, &layer, BG_TYPE_TEXT);
    Bg_ClearTilemap(display->bgConfig, WATCH_APPLET_LAYER);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    // Starts with no mosaic, so the first picture appears plain; only a refresh raises it.
    DisplayRegisters.sub.mosaic = 0;
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    WatchDisplayTask_End(&display->slots, task);
}

void Teardown(WatchDisplayTask *task)
{
    ViewDisplay *display = DisplayOf(task);
    // A refresh may still be running when the applet is closed. This makes its last step drop the
    // mosaic to 0 and finish, which StateEnd needs before the slots can empty.
    display->cancel = 1;
    DisplayRegisters.sub.mosaic = 0;
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

// Runs one step per call: raise the mosaic, swap the pictures, then fade the mosaic out and end.
// Splitting the first two gives the V-blank task a chance to cover the old picture before the new
// one is loaded.
void Refresh(WatchDisplayTask *task)
{
    ViewDisplay *display = DisplayOf(task);
    switch (WatchDisplayTask_GetStep(task)) {
    case 0:
        display->cancel = 0;
        display->counter = 0;
        SetMosaic(display, kMosaicStart);
        WatchDevice_PlaySound(display->device, kRefreshSound);
        WatchDisplayTask_NextStep(task);
        break;
    case 1:
        LoadIcons(display);
        ShowInfo(display);
        WatchDisplayTask_NextStep(task);
        break;
    case 2:
        if (display->cancel != 0) {
            SetMosaic(display, 0);
        } else if (++display->counter > 3) {
            display->counter = 0;
            SetMosaic(display, display->mosaicLevel - 1);
        }
        if (display->mosaicLevel == 0) {
            WatchDisplayTask_NextStep(task);
        }
        break;
    default:
        WatchDisplayTask_End(&display->slots, task);
        break;
    }
}

const WatchDisplayCommand kCommands[] = {
    { VIEW_DISPLAY_SETUP, Setup, 0 },
    { VIEW_DISPLAY_TEARDOWN, Teardown, 0 },
    { VIEW_DISPLAY_REFRESH, Refresh, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void StartCommand(ViewWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// Takes null, which Init relies on when the display could not be made. Sprites go before their
// resources, and the V-blank task goes before the memory it reads from.
void FreeDisplay(ViewDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    for (WatchSprite *sprite : display->sprites) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
        }
    }
    if (display->numberResLoaded != 0) {
        WatchSpriteRes_Free(&display->numberRes);
    }
    if (display->iconResLoaded != 0) {
        WatchSpriteRes_Free(&display->iconRes);
    }
    if (display->mosaicTask != nullptr) {
        SysTask_Remove(display->mosaicTask);
    }
    DisplayRegisters.sub.mosaic = 0;
    Heap_Free(display);
}

// Call this after ReadDayCare, since the icons and levels are taken from the work's info right
// here. The sprites are made now, ahead of the setup command that switches the layers on.
ViewDisplay *NewDisplay(ViewWork *work)
{
    auto *display = static_cast<ViewDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(ViewDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->info = &work->info;
    display->device = work->device;
    display->bgConfig = WatchDevice_GetBgConfig(work->device);
    display->pool = WatchDevice_GetSpritePool(work->device);
    WatchTaskSlots_Init(&display->slots, 4);
    WatchDevice_LoadIconPalettes(1);
    if (WatchDevice_HasGraphics()) {
        // The icons follow the number images at byte size / 20: an icon
        // that would pass the end of sub OBJ memory is not loaded.
        display->firstIconTile
            = Graphics_LoadObjTiles(WATCH_ARCHIVE, kNumberImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP) / 20;
        display->numberResLoaded = WatchSpriteRes_Load(&display->numberRes, WATCH_ARCHIVE, kNumberCells,
            kNumberAnims, WATCH_APPLET_HEAP);
        display->iconResLoaded
            = WatchSpriteRes_Load(&display->iconRes, WATCH_ARCHIVE, kIconCells, kIconAnims, WATCH_APPLET_HEAP);
    }
    // Needs firstIconTile, so it comes after the number images are loaded.
    LoadIcons(display);
    for (u32 i = 0; i < kSprites; ++i) {
        const SpriteRow &row = kSpriteRows[i];
        const WatchSpriteRes *res = row.icon != 0 ? &display->iconRes : &display->numberRes;
        // A resource that did not load leaves its sprites null, and the show functions pass over
        // those.
        if ((row.icon != 0 ? display->iconResLoaded : display->numberResLoaded) == 0) {
            continue;
        }
        const WatchSpriteTemplate t = { row.x * 4096, row.y * 4096, row.sequence, 0, 2, 0, row.icon, { 0, 0 } };
        WatchSprite *sprite = WatchSpritePool_Add(display->pool, &t, res);
        display->sprites[i] = sprite;
        if (sprite == nullptr) {
            continue;
        }
        sprite->mosaic = 1;
        if (row.icon != 0) {
            // Icon rows are 0 to 2, so the third icon starts 64 tile numbers after the first.
            WatchSprite_SetCharOffset(sprite, display->firstIconTile + 32 * i);
        }
    }
    // Puts the first data on the sprites directly, without the sound and mosaic of a refresh.
    ShowInfo(display);
    display->mosaicTask = SysTask_CreateOnVBlankList(MosaicTask, display, 0);
    return display;
}

bool StateStart(ViewWork *work)
{
    if (work->step == 0) {
        StartCommand(work, VIEW_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, VIEW_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        // An Exit during the setup goes straight to the end state, but the device is still told
        // first that the applet is ready.
        work->state = work->quit != 0 ? 2 : 1;
        work->step = 0;
    }
    return false;
}

bool StateRun(ViewWork *work)
{
    // Looked at before the mode, so closing does not have to wait for a refresh to fade out.
    if (work->quit != 0) {
        work->state = 2;
        work->step = 0;
        return false;
    }
    if (work->mode == 1) {
        if (WatchTaskSlots_IsDone(&work->display->slots, VIEW_DISPLAY_REFRESH) != 0) {
            work->mode = 0;
        }
        return false;
    }
    u32 x = 0;
    u32 y = 0;
    // The coordinates are not used: a new touch counts wherever the device reports one.
    if (Touch_IsPressed() != 0 && WatchDevice_GetHeldTouch(work->device, &x, &y) != 0) {
        // The data changes at once, but the old picture stays up until the refresh reaches its
        // second step, by which time the mosaic has been raised.
        ReadDayCare(work);
        StartCommand(work, VIEW_DISPLAY_REFRESH);
        work->mode = 1;
    }
    return false;
}

bool StateEnd(ViewWork *work)
{
    if (work->step == 0) {
        StartCommand(work, VIEW_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    // Covers the teardown and a refresh that was still running; both use the display that is freed
    // once this is true.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(ViewWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<ViewWork *>(data);
    if (!kStates[work->state](work)) {
        return;
    }
    WatchDevice *device = work->device;
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<ViewWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(ViewWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->dayCare = SaveData_GetDayCare(WatchDevice_GetSaveData(device));
    // Fills the info before NewDisplay draws from it.
    ReadDayCare(work);
    work->display = NewDisplay(work);
    if (work->display == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// Leaves the freeing to MainTask, as display commands may still be using the work.
void Exit(void *work)
{
    static_cast<ViewWork *>(work)->quit = 1;
}

} // namespace

void DayCareViewApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
