#pragma once
// The wrist watch on the lower screen while the overworld map runs. The
// device takes the sub screen on heaps 7 and 8 (0x18000 bytes each, inside
// the application heap): it draws the frame and the two side buttons,
// counts steps into the watch save block, runs one registered applet at a
// time and switches to the previous (upper button) or next (lower button)
// registered applet behind a shutter when a side button is tapped. It ends
// on request once its applet has ended and clears the field's slot that
// holds it. Before the watch is owned the same screen shows the empty frame.
//
// The field is opaque here: what the device asks of the running overworld
// (whether a field task runs) comes through the record port/ registers. A
// field task running suppresses the applet's buttons, the switch, touches
// and sounds, but the applet and its display go on.
//
// An applet id outside 0-24 from the save block runs applet 0; an applet
// whose init fails leaves a blank face, and switching and closing go on.
//
// Sources: watch_device.cpp (the core), watch_frame.cpp (the empty frame);
// the device's display commands are watch_display.h's.
#include "zul/types.h"

struct BgConfig;
struct BoxCreatureRecord;
struct DayCareSlot;
struct FieldSystem;
struct OamManager;
struct SaveData;
struct SysTask;
struct WatchButtons;
struct WatchDevice;
struct WatchDisplay;
struct WatchSaveData;
struct WatchSpritePool;

inline constexpr u32 WATCH_DEVICE_HEAP = 7;
inline constexpr u32 WATCH_APPLET_HEAP = 8;
inline constexpr u32 WATCH_HEAP_SIZE = 0x18000;
inline constexpr u32 WATCH_ARCHIVE = 12;
inline constexpr u32 WATCH_APPLET_LAYER = 6;

// An unfound hidden item around the player: its tile in the 15 x 14-tile
// window (column 0 seven tiles left of the player, row 0 seven above) and
// its range class (0-2 as the field keeps them; any other value is the
// field's data, unchecked there).
struct WatchHiddenItem {
    s16 column;
    s16 row;
    u16 range;
};

// What the device needs of the running overworld.
struct WatchFieldAccess {
    bool (*hasTask)(FieldSystem *fieldSystem);
    // The grass radar's chain now and its three best (longest first).
    u32 (*chainCount)(FieldSystem *fieldSystem);
    u32 (*chainSpecies)(FieldSystem *fieldSystem);
    u32 (*bestChainSpecies)(FieldSystem *fieldSystem, u32 i);
    u32 (*bestChainLength)(FieldSystem *fieldSystem, u32 i);
    // The day-care's rules: a slot's level now, how well a pair gets on
    // (0 best - 3 not at all).
    u32 (*dayCareLevel)(const DayCareSlot *slot);
    u32 (*compatibilityLevel)(const BoxCreatureRecord *first, const BoxCreatureRecord *second);
    // The unfound hidden items around the player in the field's order, at
    // most capacity; their count.
    u32 (*nearbyHiddenItems)(FieldSystem *fieldSystem, WatchHiddenItem *items, u32 capacity);
    // The player's world-map block (a location's x and z / 32): the current
    // location's, or the escape location's in a map with its own matrix.
    void (*playerBlock)(FieldSystem *fieldSystem, s32 *blockX, s32 *blockZ);
    // Whether special place i (0-3) is unlocked.
    bool (*isPlaceUnlocked)(FieldSystem *fieldSystem, u32 i);
    // Whether the current map is of type 5 (no wireless search there).
    bool (*isMapType5)(FieldSystem *fieldSystem);
    // The link's beacon scanner: started over the field's save (1) only
    // while no link is active, else nothing (0); scanning; stopped; any
    // link still up; the member counts of the found beacons of a service.
    u32 (*startBeaconScan)(FieldSystem *fieldSystem);
    u32 (*isBeaconScanning)();
    void (*stopBeaconScan)();
    u32 (*isLinkActive)();
    u32 (*sumBeaconCounts)(u32 code);
};
void WatchDevice_RegisterFieldAccess(const WatchFieldAccess *access);

using WatchAppletInitFunc = u32 (*)(void **workSlot, WatchDevice *device, BgConfig *fieldBgConfig, u32 appletId);
using WatchAppletExitFunc = void (*)(void *work);
using WatchAppletEventFunc = void (*)(void *userData, u32 event);
using WatchAppletEntryFunc = void (*)(WatchDevice *device);

enum WatchDeviceState : u8 {
    WATCH_DEVICE_START = 0,
    WATCH_DEVICE_RUN = 1,
    WATCH_DEVICE_START_NEXT = 2,
    WATCH_DEVICE_CLOSE = 3,
    WATCH_DEVICE_ENDED = 4,
};

enum WatchAppletPhase : u8 {
    WATCH_APPLET_NONE = 0,
    WATCH_APPLET_INITIALISING = 1,
    WATCH_APPLET_RUNNING = 2,
    WATCH_APPLET_ENDING = 3,
};

enum WatchDeviceEvent : u32 {
    WATCH_EVENT_NONE = 0,
    WATCH_EVENT_NEW_TILE = 1,
    WATCH_EVENT_BEFORE_SAVE = 4,
    WATCH_EVENT_STEP = 5,
};

inline constexpr u32 WATCH_STEP_LIMIT = 99999;

struct WatchDevice {
    u8 state;
    u8 step;
    u8 appletPhase;
    u8 touchHeld;
    u8 tilePulse;
    u8 stepPulse;
    u8 switching;
    u8 startingNext;
    u32 sideButtonEvent;
    u32 repeatPress;
    u32 counter;
    s32 loadedApplet;
    u32 overlay;
    WatchDisplay *display;
    u32 switchTarget;
    void *appletWork;
    WatchButtons *sideButtons;
    s32 lastPressedImage;
    void **ownerSlot;
    SysTask *pulseTask;
    WatchAppletInitFunc init;
    WatchAppletExitFunc exit;
    WatchAppletEventFunc event;
    void *eventUserData;
    BgConfig *fieldBgConfig;
    OamManager *oamManager;
    SaveData *saveData;
    WatchSaveData *watch;
    FieldSystem *fieldSystem;
    u32 direction;
    SysTask *mainTask;
    WatchAppletEntryFunc unitEntry;
};

// Field side. New stores the device into the slot at once; 0 (slot cleared,
// heaps gone) when the device or its display cannot be made.
SysTask *WatchDevice_New(FieldSystem *fieldSystem, void **ownerSlot, SaveData *saveData, BgConfig *fieldBgConfig,
    OamManager *subOamManager);
void WatchDevice_RequestClose(WatchDevice *device);
// 1 once the device has ended: the field passes its slot's value.
u32 WatchDevice_IsClosed(const WatchDevice *device);
void WatchDevice_Notify(WatchDevice *device, u32 event);
// 0 without a device.
u32 WatchDevice_IsTouchHeld(const WatchDevice *device);
// -1 without a device or applet.
s32 WatchDevice_GetRunningApplet(const WatchDevice *device);

// Ends the running applet and starts the entry's in its place, with the
// current applet's id, for applets no registry id reaches. 0 (nothing
// done) unless the device runs an applet with no switch under way; a side
// button later switches on from the current id as usual.
u32 WatchDevice_StartUnit(WatchDevice *device, WatchAppletEntryFunc entry);

// The empty frame on the field's layer 4 (heap 8).
void WatchDevice_LoadFrame(BgConfig *fieldBgConfig);
void WatchDevice_UnloadFrame(BgConfig *fieldBgConfig);
u32 WatchDevice_IsFrameUnloaded(BgConfig *fieldBgConfig);

// Whether archive 12 is there; without it nothing is loaded and the watch
// runs with empty graphics (logged once).
bool WatchDevice_HasGraphics();
// The sub layers of the mask shown or hidden; without archive 12 the lower
// screen is left as the field had it.
void WatchDevice_ShowSubLayers(u32 mask, u32 on);

// Applet side.
void WatchDevice_SetAppletCallbacks(WatchDevice *device, WatchAppletInitFunc init, WatchAppletExitFunc exit);
// The running applet's notice before the field saves (event 4); cleared by
// the next SetAppletCallbacks.
void WatchDevice_SetEventCallback(WatchDevice *device, WatchAppletEventFunc callback, void *userData);
void WatchDevice_NotifyAppletReady(WatchDevice *device);
void WatchDevice_NotifyAppletEnded(WatchDevice *device);
void WatchDevice_UpdateButtons(WatchDevice *device, WatchButtons *buttons);
u32 WatchDevice_IsFieldBusy(const WatchDevice *device);
// 1 with the held point when the stylus is on the face (x 16-206, y 16-174)
// while no field task runs and no switch is under way.
u32 WatchDevice_GetHeldTouch(const WatchDevice *device, u32 *x, u32 *y);
u32 WatchDevice_GetStepTick(const WatchDevice *device);
// 1 in a frame in which the player reached another tile.
u32 WatchDevice_GetMapTick(const WatchDevice *device);
// 1 with the point when a touch began this frame on the face (x 16-206,
// y 16-174) while no field task runs and no switch is under way.
u32 WatchDevice_GetNewTouch(const WatchDevice *device, u32 *x, u32 *y);
WatchSaveData *WatchDevice_GetWatchSaveData(WatchDevice *device);
SaveData *WatchDevice_GetSaveData(WatchDevice *device);
// The field's services through the registered access; 0 when it lacks them.
u32 WatchDevice_GetChainCount(const WatchDevice *device);
u32 WatchDevice_GetChainSpecies(const WatchDevice *device);
u32 WatchDevice_GetBestChainSpecies(const WatchDevice *device, u32 i);
u32 WatchDevice_GetBestChainLength(const WatchDevice *device, u32 i);
u32 WatchDevice_GetDayCareLevel(const DayCareSlot *slot);
// Without the field's services: no items, block (0, 0), nothing unlocked.
u32 WatchDevice_GetNearbyHiddenItems(const WatchDevice *device, WatchHiddenItem *items, u32 capacity);
void WatchDevice_GetPlayerBlock(const WatchDevice *device, s32 *blockX, s32 *blockZ);
u32 WatchDevice_IsPlaceUnlocked(const WatchDevice *device, u32 i);
// Without the field's services: no type-5 map, no scan starts (0), no link
// is active and nothing is found.
u32 WatchDevice_IsMapType5(const WatchDevice *device);
u32 WatchDevice_StartBeaconScan(const WatchDevice *device);
u32 WatchDevice_IsBeaconScanning();
void WatchDevice_StopBeaconScan();
u32 WatchDevice_IsLinkActive();
u32 WatchDevice_SumBeaconCounts(u32 code);
// 3 (not at all) when the field lacks the rules.
u32 WatchDevice_GetCompatibilityLevel(const BoxCreatureRecord *first, const BoxCreatureRecord *second);
void WatchDevice_PlaySound(const WatchDevice *device, u32 id);
// Silent, as the sounds are, while a field task runs or a switch is under way.
void WatchDevice_PlayCry(const WatchDevice *device, u32 species, u32 form);
WatchSpritePool *WatchDevice_GetSpritePool(WatchDevice *device);
BgConfig *WatchDevice_GetBgConfig(WatchDevice *device);
// The theme (the save block's colour 0-7) at the time of the call.
void WatchDevice_LoadThemePalette(WatchDevice *device, u32 bgSlot, u32 objOffset);
void WatchDevice_LoadThemeAltPalette(WatchDevice *device);
void WatchDevice_CopyThemePalette(WatchDevice *device, u16 *destination);
// Sub layer 6 of the device's BG configuration as most applets draw it:
// 2,048-byte buffer, 16 colours, screen base 14, character base 0,
// priority 2, cleared.
void WatchDevice_InitAppletLayer(WatchDevice *device);
