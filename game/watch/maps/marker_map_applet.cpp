/*
 * Runs a watch face showing a map with the player, special places, roamers and markers that the
 * stylus can drag. MainTask steps through start, idle, drag and end states and writes MapData;
 * DisplayTask reads the same MapData through a const pointer and moves the sprites to match.
 * ReadSave must fill that data before NewDisplay, because creating the sprites already reads it.
 * Marker places come from the watch save at the start and go back to it at the end or on a save
 * notice. Exit just raises a quit flag, which leads the states to teardown, and MainTask then
 * frees the memory.
 */
#include "game/watch/maps/map_applets.h"

#include "game/data/blocks/block_access.h"
#include "game/data/world/encounter_block.h"
#include "game/data/world/watch_save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_map.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr u32 kTilemap = 115;
constexpr u32 kTiles = 117;
constexpr u32 kCells = 118;
constexpr u32 kAnims = 119;
constexpr u32 kImages = 120;
constexpr u32 kMarkers = WATCH_MARKER_COUNT;
constexpr u32 kSpecialPlaces = 4;
constexpr u32 kRoamers = ROAMER_SLOT_COUNT;
// The save keeps places relative to the face's corner at (16, 16).
constexpr s32 kCorner = 16;
// Reach of the pick square on each side of a marker, limit included. A marker at (56, 56) is
// caught by a touch at (64, 50), which is 8 and 6 away, but missed by one at (65, 50), which is 9
// away.
constexpr s32 kPickDistance = 8;
// Map-tick frames before the roamers are read again.
constexpr u32 kRoamerDelay = 4;

enum MapCommand : s32 {
    MAP_DISPLAY_SETUP = 0,
    MAP_DISPLAY_TEARDOWN = 1,
};

// Places are in screen pixels, not save units: ReadSave adds kCorner and StoreMarkers takes it
// off, so a stored 40 is 56 here and goes back as 40.
struct MapMarker {
    s32 x;
    s32 y;
    // Mirrors MapWork::order: markers[order[d]].depth equals d, and 0 is the marker tested first
    // for a touch.
    u8 depth;
    u8 held;
};

struct MapData {
    s32 blockX;
    s32 blockZ;
    // Overwritten by each idle or drag run, so it holds the result of the latest Refresh and not a
    // running total.
    u32 changed;
    MapMarker markers[kMarkers];
    u32 dragMarker;
    // Stays 1 through the drag and past the release, until the next idle run clears it. That lets
    // DisplayTask draw the marker once more after held has gone back to 0.
    u32 dragging;
    u32 specials[kSpecialPlaces];
    u32 roamerActive[kRoamers];
    u32 roamerMap[kRoamers];
};

struct MapDisplay {
    const MapData *data;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *player;
    WatchSprite *markers[kMarkers];
    WatchSprite *specials[kSpecialPlaces];
    WatchSprite *roamers[kRoamers];
    WatchSpriteRes res;
    // While this is 0 no sprite is created and the zeroed sprite pointers stay null, which is why
    // the drawing and freeing code tests them.
    u32 resLoaded;
    SysTask *task;
};

struct MapWork {
    u8 state;
    u8 step;
    u8 quit;
    MapData data;
    MapDisplay *display;
    WatchDevice *device;
    WatchSaveData *watch;
    RoamerRecord *roamers[kRoamers];
    // Marker numbers from front to back. It must stay a permutation of 0 to kMarkers - 1, since
    // RaiseMarker searches it for a marker and the touch search walks it.
    u8 order[kMarkers];
    u8 mapTicks;
};

MapDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<MapDisplay *>(WatchDisplayTask_GetWork(task));
}

// Sprite positions carry 12 fraction bits, so pixel 56 is passed on as 229376.
void SetPixelPosition(WatchSprite *sprite, u32 x, u32 y)
{
    WatchSprite_SetPosition(sprite, static_cast<s32>(x) * 4096, static_cast<s32>(y) * 4096);
}

void PlacePlayer(MapDisplay *display)
{
    u32 x = 0;
    u32 y = 0;
    WatchMap_GetBlockPos(static_cast<u32>(display->data->blockX), static_cast<u32>(display->data->blockZ), &x, &y);
    SetPixelPosition(display->player, x, y);
}

void PlaceRoamers(MapDisplay *display)
{
    for (u32 i = 0; i < kRoamers; ++i) {
        if (display->roamers[i] == nullptr) {
            continue;
        }
        u32 x = 0;
        u32 y = 0;
        // An unlisted map (any id from the save) keeps the mark hidden.
        const bool listed = WatchMap_GetMapPos(display->data->roamerMap[i], &x, &y) != 0;
        if (listed) {
            SetPixelPosition(display->roamers[i], x, y);
        }
        // The argument is inverted: 0 shows the mark and 1 hides it. Both a listed map and an
        // active roamer are needed to show it.
        WatchSprite_SetHidden(display->roamers[i], listed && display->data->roamerActive[i] != 0 ? 0 : 1);
    }
}

// Marker 2 uses sequence 3 at rest and 10 while held. A held marker takes list priority 0 and a
// resting one its depth + 2, while CreateSprites gives 1 to the player, 8 to the roamers and 9 to
// the special places, so these numbers have to be changed together.
void DrawMarker(MapDisplay *display, u32 m)
{
    WatchSprite *sprite = display->markers[m];
    if (sprite == nullptr) {
        return;
    }
    const MapMarker &marker = display->data->markers[m];
    WatchSprite_SetAnim(sprite, marker.held != 0 ? m + 8 : m + 1);
    WatchSprite_SetPriority(display->pool, sprite, marker.held != 0 ? 0 : marker.depth + 2u);
    WatchSprite_SetPosition(sprite, marker.x * 4096, marker.y * 4096);
}

// Redraws the dragged marker alone, and places the player and roamers when Refresh found a change.
// The player is tested for null here because PlacePlayer doesn't do so, while PlaceRoamers and
// DrawMarker skip missing sprites themselves.
void DisplayTask(SysTask *, void *data)
{
    auto *display = static_cast<MapDisplay *>(data);
    if (display->data->dragging != 0 && display->data->dragMarker < kMarkers) {
        DrawMarker(display, display->data->dragMarker);
    }
    if (display->data->changed != 0) {
        if (display->player != nullptr) {
            PlacePlayer(display);
        }
        PlaceRoamers(display);
    }
}

WatchSprite *AddSprite(MapDisplay *display, u32 sequence, u32 listPriority, u32 affine)
{
    const WatchSpriteTemplate one = { 0, 0, static_cast<u16>(sequence), 0, 2, static_cast<u8>(listPriority),
        static_cast<u8>(affine), { 0, 0 } };
    return WatchSpritePool_Add(display->pool, &one, &display->res);
}

// Special places are positioned and shown or hidden here and nowhere else, so one unlocked while
// the applet runs appears at its next start. A sprite that couldn't be added stays null and is
// passed over.
void CreateSprites(MapDisplay *display)
{
    display->player = AddSprite(display, 0, 1, 0);
    if (display->player != nullptr) {
        PlacePlayer(display);
    }
    for (u32 m = 0; m < kMarkers; ++m) {
        const MapMarker &marker = display->data->markers[m];
        display->markers[m] = AddSprite(display, m + 1, marker.depth + 2u, 1);
        if (display->markers[m] != nullptr) {
            WatchSprite_SetPosition(display->markers[m], marker.x * 4096, marker.y * 4096);
        }
    }
    for (u32 i = 0; i < kSpecialPlaces; ++i) {
        display->specials[i] = AddSprite(display, 14 + i, 9, 1);
        if (display->specials[i] != nullptr) {
            u32 x = 0;
            u32 y = 0;
            WatchMap_GetSpecialPos(i, &x, &y);
            SetPixelPosition(display->specials[i], x, y);
            WatchSprite_SetHidden(display->specials[i], display->data->specials[i] != 0 ? 0 : 1);
        }
    }
    for (WatchSprite *&roamer : display->roamers) {
        roamer = AddSprite(display, 18, 8, 1);
    }
    PlaceRoamers(display);
}

void Setup(WatchDisplayTask *task)
{
    MapDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    // Each command ends its own task through the slots that StateStart and StateEnd poll before
    // they go on.
    WatchDisplayTask_End(&display->slots, task);
}

void Teardown(WatchDisplayTask *task)
{
    MapDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

const WatchDisplayCommand kCommands[] = {
    { MAP_DISPLAY_SETUP, Setup, 0 },
    { MAP_DISPLAY_TEARDOWN, Teardown, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void StartCommand(MapWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// Moves marker m to the front and keeps the others in their order. With the order 0 1 2 3 4 5 and
// m = 3, the first three entries shift back by one to give 3 0 1 2 4 5; marker 3 then has depth 0,
// markers 0 to 2 have depths 1 to 3, and the last two keep theirs.
void RaiseMarker(MapWork *work, u32 m)
{
    u32 at = 0;
    while (at < kMarkers && work->order[at] != m) {
        ++at;
    }
    // Already in front, or not found: there is nothing to shift.
    if (at == 0 || at == kMarkers) {
        return;
    }
    for (; at > 0; --at) {
        work->order[at] = work->order[at - 1];
    }
    work->order[0] = static_cast<u8>(m);
    for (u32 d = 0; d < kMarkers; ++d) {
        work->data.markers[work->order[d]].depth = static_cast<u8>(d);
    }
}

// The active flag is read while it is still 0; once set it stays set for this run, and just the
// map is read again. For an active roamer the result is 1 even if its map is the same, so its mark
// is placed again after each read.
u32 ReadRoamer(MapWork *work, u32 i)
{
    const RoamerRecord *record = work->roamers[i];
    if (record == nullptr) {
        return 0;
    }
    u32 changed = 0;
    if (work->data.roamerActive[i] == 0) {
        work->data.roamerActive[i] = Roamer_GetValue(record, ROAMER_FIELD_ACTIVE) != 0 ? 1 : 0;
        changed = work->data.roamerActive[i];
    }
    if (work->data.roamerActive[i] != 0) {
        work->data.roamerMap[i] = Roamer_GetValue(record, ROAMER_FIELD_MAP);
        changed = 1;
    }
    return changed;
}

// Returns 1 when the player or a roamer has to be placed again. Frames without a map tick do
// nothing and don't count towards kRoamerDelay.
u32 Refresh(MapWork *work)
{
    if (WatchDevice_GetMapTick(work->device) == 0) {
        return 0;
    }
    u32 changed = 0;
    s32 x = 0;
    s32 z = 0;
    WatchDevice_GetPlayerBlock(work->device, &x, &z);
    if (x != work->data.blockX || z != work->data.blockZ) {
        work->data.blockX = x;
        work->data.blockZ = z;
        changed = 1;
    }
    // The counter starts at 0, so the first four ticks report the player's move alone and the
    // fifth is the first to read the roamers again. Until then they show what ReadSave found.
    if (++work->mapTicks <= kRoamerDelay) {
        return changed;
    }
    for (u32 i = 0; i < kRoamers; ++i) {
        changed |= ReadRoamer(work, i);
    }
    return changed;
}

// A raised quit flag overrides the state asked for. StateStart doesn't look at quit itself, so
// this is how a quit during setup reaches state 3, and not before the setup command is done. The
// step goes back to 0 because StateEnd starts its command at that step.
void SetState(MapWork *work, u8 state)
{
    work->state = work->quit != 0 ? 3 : state;
    work->step = 0;
}

bool StateStart(MapWork *work)
{
    if (work->step == 0) {
        StartCommand(work, MAP_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, MAP_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, 1);
    }
    return false;
}

bool StateIdle(MapWork *work)
{
    if (work->quit != 0) {
        SetState(work, 3);
        return false;
    }
    work->data.changed = Refresh(work);
    work->data.dragging = 0;
    u32 tx = 0;
    u32 ty = 0;
    if (WatchDevice_GetNewTouch(work->device, &tx, &ty) == 0) {
        return false;
    }
    // Goes from front to back, so of two overlapping markers the front one is picked.
    for (u32 d = 0; d < kMarkers; ++d) {
        const u32 m = work->order[d];
        MapMarker &marker = work->data.markers[m];
        if (std::abs(marker.x - static_cast<s32>(tx)) <= kPickDistance
            && std::abs(marker.y - static_cast<s32>(ty)) <= kPickDistance) {
            // The order is rewritten here, but m is a copy and marker refers to the markers array,
            // so both stay right. The loop has to stop afterwards, as it would go on over the
            // changed order.
            RaiseMarker(work, m);
            marker.x = static_cast<s32>(tx);
            marker.y = static_cast<s32>(ty);
            marker.held = 1;
            work->data.dragMarker = m;
            work->data.dragging = 1;
            SetState(work, 2);
            break;
        }
    }
    return false;
}

bool StateDrag(MapWork *work)
{
    if (work->quit != 0) {
        SetState(work, 3);
        return false;
    }
    work->data.changed = Refresh(work);
    MapMarker &marker = work->data.markers[work->data.dragMarker];
    u32 x = 0;
    u32 y = 0;
    // The first run without a held touch drops the marker at the last place the stylus gave it.
    if (WatchDevice_GetHeldTouch(work->device, &x, &y) != 0) {
        marker.x = static_cast<s32>(x);
        marker.y = static_cast<s32>(y);
    } else {
        marker.held = 0;
        SetState(work, 1);
    }
    return false;
}

// Returns true, the sign for MainTask to free the work, once no display command is left in the
// slots. Freeing earlier would take the display away from a command still using it.
bool StateEnd(MapWork *work)
{
    if (work->step == 0) {
        StartCommand(work, MAP_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

// Indexed by MapWork::state, so the order must match the numbers given to SetState: 0 start, 1
// idle, 2 drag, 3 end.
bool (*const kStates[])(MapWork *) = { StateStart, StateIdle, StateDrag, StateEnd };

// Takes a null or partly built display too, since Init and NewDisplay call it on failure. The task
// goes first so that DisplayTask can't run on removed sprites, then the sprites, then the resource
// they were created from, and last the memory holding the pointers.
void FreeDisplay(MapDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    if (display->task != nullptr) {
        SysTask_Remove(display->task);
    }
    WatchSprite **singles[] = { &display->player };
    for (WatchSprite **sprite : singles) {
        if (*sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, *sprite);
        }
    }
    for (WatchSprite *sprite : display->markers) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
        }
    }
    for (WatchSprite *sprite : display->specials) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
        }
    }
    for (WatchSprite *sprite : display->roamers) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
        }
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
    }
    Heap_Free(display);
}

MapDisplay *NewDisplay(MapWork *work)
{
    auto *display = static_cast<MapDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(MapDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->data = &work->data;
    display->device = work->device;
    display->bgConfig = WatchDevice_GetBgConfig(work->device);
    display->pool = WatchDevice_GetSpritePool(work->device);
    WatchTaskSlots_Init(&display->slots, 4);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
        display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCells, kAnims, WATCH_APPLET_HEAP);
    }
    if (display->resLoaded != 0) {
        CreateSprites(display);
    }
    display->task = SysTask_Create(DisplayTask, display, 3);
    if (display->task == nullptr) {
        FreeDisplay(display);
        return nullptr;
    }
    return display;
}

// Every run stores the six places, moved or not.
void StoreMarkers(MapWork *work)
{
    for (u32 m = 0; m < kMarkers; ++m) {
        WatchSaveData_SetMapMarker(work->watch, m, static_cast<u32>(work->data.markers[m].x - kCorner),
            static_cast<u32>(work->data.markers[m].y - kCorner));
    }
}

// A save while the map is shown writes the places as they are drawn, or a
// drag before it would be lost.
void OnSaveNotice(void *userData, u32)
{
    StoreMarkers(static_cast<MapWork *>(userData));
}

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<MapWork *>(data);
    if (!kStates[work->state](work)) {
        return;
    }
    // Copied out because work is freed before the last call needs the device.
    WatchDevice *device = work->device;
    // The markers are stored while work still holds them, so a quit in the middle of a drag keeps
    // the last place of the stylus. The display goes before work because its data pointer leads
    // into work.
    StoreMarkers(work);
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void ReadSave(MapWork *work)
{
    work->watch = WatchDevice_GetWatchSaveData(work->device);
    for (u32 m = 0; m < kMarkers; ++m) {
        u32 x = 0;
        u32 y = 0;
        WatchSaveData_GetMapMarker(work->watch, m, &x, &y);
        work->data.markers[m] = { static_cast<s32>(x) + kCorner, static_cast<s32>(y) + kCorner, static_cast<u8>(m), 0 };
        // Marker 0 starts in front whatever the stack was in an earlier run, because StoreMarkers
        // writes places and no order.
        work->order[m] = static_cast<u8>(m);
    }
    for (u32 i = 0; i < kSpecialPlaces; ++i) {
        work->data.specials[i] = WatchDevice_IsPlaceUnlocked(work->device, i);
    }
    SaveData *save = WatchDevice_GetSaveData(work->device);
    // Without save data the roamer records stay null: ReadRoamer returns 0 for them, and the
    // zeroed active flag keeps their marks hidden.
    SpecialEncounters *encounters = save != nullptr ? SaveData_GetSpecialEncounters(save) : nullptr;
    for (u32 i = 0; i < kRoamers; ++i) {
        work->roamers[i] = encounters != nullptr ? SpecialEncounters_GetRoamer(encounters, i) : nullptr;
        if (work->roamers[i] != nullptr) {
            work->data.roamerActive[i] = Roamer_GetValue(work->roamers[i], ROAMER_FIELD_ACTIVE) != 0 ? 1 : 0;
            if (work->data.roamerActive[i] != 0) {
                work->data.roamerMap[i] = Roamer_GetValue(work->roamers[i], ROAMER_FIELD_MAP);
            }
        }
    }
    WatchDevice_GetPlayerBlock(work->device, &work->data.blockX, &work->data.blockZ);
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<MapWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(MapWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    ReadSave(work);
    work->display = NewDisplay(work);
    // The main task is created only if the display exists. Either failure undoes what was built
    // and returns 0 with workSlot untouched.
    if (work->display == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    // Registered after the last step that can fail, so a failed Init leaves no callback holding
    // freed work.
    WatchDevice_SetEventCallback(device, OnSaveNotice, work);
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<MapWork *>(work)->quit = 1;
}

} // namespace

void MarkerMapApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
