/*
 * Shows up to six party members with an icon, an HP bar and a mark for a held item. Init reads the
 * party into a table in the work data that the display merely points at, and MainTask steps
 * through start, run and end. A new press on an icon makes it bounce and cry in IconTask; a press
 * beside the icons makes StateRun read the party again and start the refresh command, which
 * removes the sprites and bars and builds them anew. Display commands run in their own tasks, so
 * the states poll the slots before going on.
 */
#include "game/watch/creatures/creature_applets.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/items/item.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_icons.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"
#include "gx/gx_load.h"

#include <cstring>

namespace {

constexpr u32 kSlots = 6;
constexpr u32 kIconCells = 5;
constexpr u32 kIconAnims = 6;
constexpr u32 kTiles = 106;
constexpr u32 kMarkCells = 107;
constexpr u32 kMarkAnims = 108;
constexpr u32 kMarkImages = 109;
constexpr u16 kPlainTile = 5;
// Flip bits of a tilemap entry, combined with the tile number to mirror one tile into several
// parts of the bar frame.
constexpr u16 kFlipH = 0x400;
constexpr u16 kFlipV = 0x800;
constexpr u32 kBarWidth = 64;
constexpr u32 kRefreshSound = 1641;
constexpr u32 kSilhouettePalette = 1;
// Icon images start at tile 8 and lie 16 tiles apart, so slot 5 begins at tile 88.
constexpr u32 kFirstIconChar = 8;

enum PartyStatusCommand : s32 {
    STATUS_DISPLAY_SETUP = 0,
    STATUS_DISPLAY_TEARDOWN = 1,
    STATUS_DISPLAY_REFRESH = 2,
};

struct Place {
    s16 x;
    s16 y;
};
constexpr Place kIconPlaces[kSlots] = { { 64, 36 }, { 160, 36 }, { 64, 84 }, { 160, 84 }, { 64, 132 }, { 160, 132 } };
// In tiles, not pixels. Tile 4 is pixel 32, and a bar 64 wide then spans 32 to 95, centred below
// the icon at x = 64.
constexpr Place kBarTiles[kSlots] = { { 4, 8 }, { 16, 8 }, { 4, 14 }, { 16, 14 }, { 4, 20 }, { 16, 20 } };

// A snapshot taken by ReadParty; the display does not follow later changes until a refresh.
struct StatusEntry {
    u32 iconMember;
    u16 species;
    u16 hp;
    u16 maxHp;
    u16 item;
    // Reduced to 0 or 1 by ReadParty, so the kind of status is not kept.
    u16 status;
    u8 egg;
    u8 form;
};

struct StatusParty {
    u32 count;
    StatusEntry entries[kSlots];
};

struct TouchRecord {
    u16 held;
    u16 newPress;
    u32 x;
    u32 y;
};

// State of the one icon that may bounce at a time. countdown and period count the frames between
// swings, done and wanted the swings, and offset is the next vertical shift in pixels.
struct Bounce {
    u32 active;
    u32 slot;
    u32 countdown;
    u32 period;
    u32 done;
    u32 wanted;
    s32 offset;
};

struct StatusDisplay {
    // Both pointers lead into StatusWork, which must outlive the display.
    const StatusParty *party;
    const TouchRecord *touch;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    // First background tile after the loaded graphics, where the pixels of the bars go.
    u32 windowBase;
    Window bars[kSlots];
    // Number of windows initialised, kept apart from the party count because that can change
    // before the old bars are removed.
    u32 barCount;
    WatchSprite *icons[kSlots];
    WatchSprite *marks[kSlots];
    WatchSpriteRes iconRes;
    WatchSpriteRes markRes;
    u32 iconResLoaded;
    u32 markResLoaded;
    SysTask *iconTask;
    Bounce bounce;
};

struct StatusWork {
    u8 state;
    u8 step;
    u8 quit;
    StatusParty party;
    TouchRecord touch;
    StatusDisplay *display;
    WatchDevice *device;
};

bool IsSpecies(const StatusEntry &entry)
{
    return WatchIcon_IsSpecies(entry.species);
}

// The lowest slot below the count whose box holds the point, else the count.
u32 FindSlotAt(const StatusParty *party, u32 x, u32 y)
{
    for (u32 i = 0; i < party->count; ++i) {
        const s32 px = static_cast<s32>(x);
        const s32 py = static_cast<s32>(y);
        // The box is 32 by 32 pixels and reaches 8 above the icon's place and 24 below. For slot 0
        // it covers x 48 to 79 and y 28 to 59, so the point (0, 0) lies in no box.
        if (px >= kIconPlaces[i].x - 16 && px < kIconPlaces[i].x + 16 && py >= kIconPlaces[i].y - 8
            && py < kIconPlaces[i].y + 24) {
            return i;
        }
    }
    return party->count;
}

// Also runs for a refresh, so the old table is cleared first. Unlike the friendship applet, eggs
// keep their slot.
void ReadParty(StatusWork *work)
{
    Party *party = SaveData_GetParty(WatchDevice_GetSaveData(work->device));
    StatusParty &table = work->party;
    table = {};
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    table.count = count < kSlots ? count : kSlots;
    for (u32 i = 0; i < table.count; ++i) {
        CreatureRecord *creature = Party_GetCreature(party, i);
        StatusEntry &entry = table.entries[i];
        // The values are read between decoding and encoding, and Creature_Encode is handed what
        // Creature_Decode returned, so the two calls must stay paired.
        const u32 decoded = Creature_Decode(creature);
        entry.species = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
        entry.hp = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr));
        entry.maxHp = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_MAX_HP, nullptr));
        entry.item = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr));
        entry.status = Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr) != 0 ? 1 : 0;
        entry.egg = Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0 ? 1 : 0;
        entry.form = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
        Creature_Encode(creature, decoded);
        entry.iconMember = Creature_GetIconMember(creature);
    }
}

StatusDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<StatusDisplay *>(WatchDisplayTask_GetWork(task));
}

// Draws a ring of 10 by 3 tiles round the 8 by 1 bar from three tiles: corner, top edge and side,
// mirrored for the other parts. For a bar at column 4 the ring spans columns 3 to 12.
void DrawBarFrame(BgConfig *config, u8 x, u8 y)
{
    Bg_FillTilemapRect(config, WATCH_APPLET_LAYER, 1, x - 1, y - 1, 1, 1, 0);
    Bg_FillTilemapRect(config, WATCH_APPLET_LAYER, 1 | kFlipH, x + 8, y - 1, 1, 1, 0);
    Bg_FillTilemapRect(config, WATCH_APPLET_LAYER, 1 | kFlipV, x - 1, y + 1, 1, 1, 0);
    Bg_FillTilemapRect(config, WATCH_APPLET_LAYER, 1 | kFlipH | kFlipV, x + 8, y + 1, 1, 1, 0);
    Bg_FillTilemapRect(config, WATCH_APPLET_LAYER, 2, x, y - 1, 8, 1, 0);
    Bg_FillTilemapRect(config, WATCH_APPLET_LAYER, 2 | kFlipV, x, y + 1, 8, 1, 0);
    Bg_FillTilemapRect(config, WATCH_APPLET_LAYER, 6, x - 1, y, 1, 1, 0);
    Bg_FillTilemapRect(config, WATCH_APPLET_LAYER, 6 | kFlipH, x + 8, y, 1, 1, 0);
}

void CreateBars(StatusDisplay *display)
{
    for (u32 i = 0; i < display->party->count; ++i) {
        const StatusEntry &entry = display->party->entries[i];
        Window *bar = &display->bars[i];
        Window_Init(bar);
        const u8 x = static_cast<u8>(kBarTiles[i].x);
        const u8 y = static_cast<u8>(kBarTiles[i].y);
        Window_Add(display->bgConfig, bar, WATCH_APPLET_LAYER, x, y, 8, 1, 0,
            static_cast<u16>(display->windowBase + 8 * i));
        // Counted before the pixel test, as RemoveAll does its own test. If the window has no
        // pixels, the frame is still drawn but stays empty.
        display->barCount = i + 1;
        DrawBarFrame(display->bgConfig, x, y);
        if (bar->pixels == nullptr) {
            continue;
        }
        Window_WriteTilemap(bar);
        // The full width is painted in the background colour first, and the HP part then goes over
        // it from the left.
        Window_FillRectWithColor(bar, 4, 0, 0, kBarWidth, 8);
        const u32 w = PartyStatusApplet_GetBarWidth(entry.hp, entry.maxHp);
        if (w != 0) {
            Window_FillRectWithColor(bar, 15, 0, 0, static_cast<u16>(w), 8);
        }
        Window_LoadPixels(bar);
    }
}

// Sub sprite palette 1 in one colour: the silhouette of a fainted or
// ailing creature.
void LoadSilhouettePalette(StatusDisplay *display)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    u16 theme[16];
    WatchDevice_CopyThemePalette(display->device, theme);
    u16 flat[16];
    for (u16 &c : flat) {
        c = theme[15];
    }
    // A palette is 16 colours of 2 bytes, 32 bytes in all, so this offset is the start of palette
    // 1. With one colour throughout, just the outline of an icon is left.
    GX_LoadSubObjPalette(flat, kSilhouettePalette * 32, sizeof flat);
}

void CreateMarks(StatusDisplay *display)
{
    if (display->markResLoaded == 0) {
        return;
    }
    for (u32 i = 0; i < display->party->count; ++i) {
        const StatusEntry &entry = display->party->entries[i];
        // Item 0 means nothing is held, so the slot gets no mark.
        if (entry.item == 0) {
            continue;
        }
        const WatchSpriteTemplate mark = { (kIconPlaces[i].x + 28) * 4096, (kIconPlaces[i].y + 21) * 4096,
            static_cast<u16>(Item_IsMail(entry.item) ? 1 : 0), 0, 2, 0, 0, { 0, 0 } };
        display->marks[i] = WatchSpritePool_Add(display->pool, &mark, &display->markRes);
    }
}

void CreateIcons(StatusDisplay *display)
{
    u32 members[kSlots] = {};
    // Images are loaded for all entries, including those that get no sprite below, so slot i
    // matches tile offset 16 * i whatever is skipped.
    for (u32 i = 0; i < display->party->count; ++i) {
        members[i] = display->party->entries[i].iconMember;
    }
    WatchDevice_LoadIconImages(kFirstIconChar, members, display->party->count, 0);
    for (u32 i = 0; i < display->party->count && display->iconResLoaded != 0; ++i) {
        const StatusEntry &entry = display->party->entries[i];
        if (!IsSpecies(entry)) {
            continue;
        }
        const WatchSpriteTemplate icon = { kIconPlaces[i].x * 4096, kIconPlaces[i].y * 4096, 4, 0, 2, 1, 1, { 0, 0 } };
        WatchSprite *sprite = WatchSpritePool_Add(display->pool, &icon, &display->iconRes);
        display->icons[i] = sprite;
        if (sprite == nullptr) {
            continue;
        }
        WatchSprite_SetCharOffset(sprite, kFirstIconChar + 16 * i);
        // An icon without HP or with a status takes the flat palette. The others add 2, because
        // Setup loads the icon palettes from number 2 on.
        const bool healthy = entry.hp != 0 && entry.status == 0;
        WatchSprite_SetPaletteOffset(sprite,
            healthy ? CreatureIcon_GetPaletteIndex(entry.species, entry.form, entry.egg) + 2 : kSilhouettePalette);
    }
}

// Serves both Refresh and FreeDisplay. Pointers and the bar count are reset so that nothing is
// removed twice and Build can start afresh.
void RemoveAll(StatusDisplay *display)
{
    // Covers all slots rather than the party count, since ReadParty has already replaced the table
    // before a refresh gets here and the party may have shrunk.
    for (u32 i = 0; i < kSlots; ++i) {
        if (display->icons[i] != nullptr) {
            WatchSpritePool_Remove(display->pool, display->icons[i]);
            display->icons[i] = nullptr;
        }
        if (display->marks[i] != nullptr) {
            WatchSpritePool_Remove(display->pool, display->marks[i]);
            display->marks[i] = nullptr;
        }
    }
    for (u32 i = 0; i < display->barCount; ++i) {
        if (display->bars[i].pixels != nullptr) {
            Window_Remove(&display->bars[i]);
        }
    }
    display->barCount = 0;
    // IconTask uses the sprite of the bouncing slot without a null test, so the bounce has to end
    // when the sprites go.
    display->bounce.active = 0;
}

// Shared by Setup and Refresh. The plain fill wipes old frames and so must come before the bars,
// and the tilemap is copied to VRAM once everything is drawn.
void Build(StatusDisplay *display)
{
    Bg_FillTilemapRect(display->bgConfig, WATCH_APPLET_LAYER, kPlainTile, 0, 0, 32, 24, 0);
    CreateBars(display);
    CreateMarks(display);
    CreateIcons(display);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
}

bool HeldIn(const StatusDisplay *display, u32 slot)
{
    return display->touch->held != 0 && FindSlotAt(display->party, display->touch->x, display->touch->y) == slot;
}

// Runs once a frame and either waits for a press or carries on the current bounce. Presses on
// other icons during a bounce have no effect.
void IconTask(SysTask *, void *data)
{
    auto *display = static_cast<StatusDisplay *>(data);
    Bounce &b = display->bounce;
    const TouchRecord *touch = display->touch;
    if (b.active == 0) {
        if (touch->newPress == 0) {
            return;
        }
        const u32 slot = FindSlotAt(display->party, touch->x, touch->y);
        // The sprite can be null for an unknown species, or when a refresh has enlarged the party
        // but not yet rebuilt the icons.
        if (slot >= display->party->count || display->icons[slot] == nullptr) {
            return;
        }
        const StatusEntry &entry = display->party->entries[slot];
        if (entry.hp == 0 || entry.egg != 0) {
            return;
        }
        // A healthy icon makes 8 swings, one every 2 frames; one with a status makes 4, one every
        // 3 frames. The shift starts at 2 pixels down.
        b = { 1, slot, 0, entry.status != 0 ? 2u : 1u, 0, entry.status != 0 ? 4u : 8u, 2 };
        WatchDevice_PlayCry(display->device, entry.species, entry.form);
        return;
    }
    WatchSprite *icon = display->icons[b.slot];
    // After the wanted swings the icon goes on while the finger stays on its slot, and on release
    // it returns to its exact place. For a healthy icon tapped briefly that is 16 frames after the
    // press.
    if (b.done == b.wanted && !HeldIn(display, b.slot)) {
        WatchSprite_SetPosition(icon, kIconPlaces[b.slot].x * 4096, kIconPlaces[b.slot].y * 4096);
        b.active = 0;
        return;
    }
    if (b.countdown > 0) {
        b.countdown--;
        return;
    }
    WatchSprite_SetPosition(icon, kIconPlaces[b.slot].x * 4096, (kIconPlaces[b.slot].y + b.offset) * 4096);
    // Stops at wanted, so the end test above still matches after a long hold.
    if (b.done < b.wanted) {
        b.done++;
    }
    // Turns +2 into -2 and back, so the icon swings about its place.
    b.offset = -b.offset;
    b.countdown = b.period;
}

void Setup(WatchDisplayTask *task)
{
    StatusDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        // The load returns a size in bytes; divided by 32 bytes a tile it gives the first free
        // tile. Without graphics the base stays 0.
        display->windowBase
            = Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
                  WATCH_APPLET_HEAP)
            / 32;
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    // Must precede Build in effect: icons of fainted or ailing members refer to this palette.
    LoadSilhouettePalette(display);
    WatchDevice_LoadIconPalettes(2);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kMarkImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
    }
    Build(display);
    display->iconTask = SysTask_Create(IconTask, display, 1);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    WatchDisplayTask_End(&display->slots, task);
}

void Teardown(WatchDisplayTask *task)
{
    StatusDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

// The sound follows the rebuild, and the task ends last because StateRun ignores touches until
// then.
void Refresh(WatchDisplayTask *task)
{
    StatusDisplay *display = DisplayOf(task);
    RemoveAll(display);
    Build(display);
    WatchDevice_PlaySound(display->device, kRefreshSound);
    WatchDisplayTask_End(&display->slots, task);
}

const WatchDisplayCommand kCommands[] = {
    { STATUS_DISPLAY_SETUP, Setup, 0 },
    { STATUS_DISPLAY_TEARDOWN, Teardown, 0 },
    { STATUS_DISPLAY_REFRESH, Refresh, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void StartCommand(StatusWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// RemoveAll comes first, as the sprites use the resources freed after it. The task is removed
// before the memory it points to; null is accepted for Init's failure path.
void FreeDisplay(StatusDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    RemoveAll(display);
    if (display->iconResLoaded != 0) {
        WatchSpriteRes_Free(&display->iconRes);
    }
    if (display->markResLoaded != 0) {
        WatchSpriteRes_Free(&display->markRes);
    }
    if (display->iconTask != nullptr) {
        SysTask_Remove(display->iconTask);
    }
    Heap_Free(display);
}

StatusDisplay *NewDisplay(StatusWork *work)
{
    auto *display = static_cast<StatusDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(StatusDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // The zeroes matter to RemoveAll and FreeDisplay, which take null pointers and a bar count of
    // 0 as nothing to release.
    std::memset(display, 0, sizeof *display);
    display->party = &work->party;
    display->touch = &work->touch;
    display->device = work->device;
    display->bgConfig = WatchDevice_GetBgConfig(work->device);
    display->pool = WatchDevice_GetSpritePool(work->device);
    WatchTaskSlots_Init(&display->slots, 8);
    if (WatchDevice_HasGraphics()) {
        display->iconResLoaded
            = WatchSpriteRes_Load(&display->iconRes, WATCH_ARCHIVE, kIconCells, kIconAnims, WATCH_APPLET_HEAP);
        display->markResLoaded
            = WatchSpriteRes_Load(&display->markRes, WATCH_ARCHIVE, kMarkCells, kMarkAnims, WATCH_APPLET_HEAP);
    }
    return display;
}

bool StateStart(StatusWork *work)
{
    if (work->step == 0) {
        StartCommand(work, STATUS_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, STATUS_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        // A quit during setup skips the run state but still goes through teardown.
        work->state = work->quit != 0 ? 2 : 1;
        work->step = 0;
    }
    return false;
}

bool StateRun(StatusWork *work)
{
    if (work->quit != 0) {
        work->state = 2;
        work->step = 0;
        return false;
    }
    TouchRecord &touch = work->touch;
    // While a refresh is under way, the point is moved to (0, 0), outside the slots, and the press
    // is dropped, so IconTask starts no bounce on sprites about to be removed.
    if (WatchTaskSlots_IsDone(&work->display->slots, STATUS_DISPLAY_REFRESH) == 0) {
        touch.x = 0;
        touch.y = 0;
        touch.newPress = 0;
        return false;
    }
    u32 x = 0;
    u32 y = 0;
    if (WatchDevice_GetHeldTouch(work->device, &x, &y) == 0) {
        touch = {};
        return false;
    }
    touch = { 1, static_cast<u16>(Touch_IsPressed() != 0 ? 1 : 0), x, y };
    // A new press outside the occupied slots asks for a refresh. The place of an absent member
    // counts as outside too.
    if (touch.newPress != 0 && FindSlotAt(&work->party, x, y) == work->party.count) {
        // The table must be new before the command starts, because Build draws from it.
        ReadParty(work);
        StartCommand(work, STATUS_DISPLAY_REFRESH);
    }
    return false;
}

bool StateEnd(StatusWork *work)
{
    if (work->step == 0) {
        StartCommand(work, STATUS_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    // The display is freed right after this turns true, so the teardown command must have left its
    // slot.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(StatusWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<StatusWork *>(data);
    if (!kStates[work->state](work)) {
        return;
    }
    // Saved first, since work is freed before the device is told.
    WatchDevice *device = work->device;
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<StatusWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(StatusWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    ReadParty(work);
    work->display = NewDisplay(work);
    if (work->display == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        // NewDisplay may have returned null here, which FreeDisplay accepts; the work slot stays
        // unwritten.
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    // StateStart or StateRun notices the flag in a later frame, and MainTask then releases
    // everything.
    static_cast<StatusWork *>(work)->quit = 1;
}

} // namespace

u32 PartyStatusApplet_GetBarWidth(u32 hp, u32 maxHp)
{
    if (hp == 0 || maxHp == 0) {
        return 0;
    }
    if (hp >= maxHp) {
        return kBarWidth;
    }
    // Works in 32 steps of 2 pixels, rounded down. 50 of 100 HP gives 2048, then 16 steps, so 32
    // pixels; 99 of 100 gives 62, so a full bar means full HP.
    const u32 w = 2 * (((hp * 4096 / maxHp) * 32) >> 12);
    // 1 of 300 HP rounds to 0 steps, but a living member still shows 2 pixels.
    return w < 2 ? 2 : w;
}

void PartyStatusApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
