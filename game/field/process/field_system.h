#pragma once
// The field process: the top-level application of the overworld, whose data
// block is the field system. Its init makes heaps 11 and 32 (inside heap 3)
// and 91 (inside heap 0), the record, its process block, the map matrix and
// the map events, registers the record with the debug layer and starts the
// registered entry flow (new game, continue, or continue after a reset).
// Each frame it handles input, runs the field task chain (through the
// registered runner), then the map process or else the child application;
// never both in one frame. It ends only when asked and nothing runs; its
// exit frees all it made (the debug registration too) and queues the
// application registered as the title screen.
//
// Sources: field_system.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct AreaData;
struct AreaLighting;
struct BagCursor;
struct BgConfig;
struct Camera;
struct FieldMapContext;
struct FieldTask;
struct LandDataLoader;
struct Location;
struct MapEvents;
struct MapMatrix;
struct SaveData;

inline constexpr u32 HEAP_ID_FIELD = 11;
inline constexpr u32 FIELD_HEAP_SIZE = 0x38000;
inline constexpr u32 HEAP_ID_FIELD_TASKS = 32;
inline constexpr u32 FIELD_TASKS_HEAP_SIZE = 0x8000;
inline constexpr u32 HEAP_ID_FIELD_SMALL = 91;
inline constexpr u32 FIELD_SMALL_HEAP_SIZE = 768;
inline constexpr s32 FIELD_MAP_OVERLAY = 0;

enum LocationMode : s32 {
    LOCATION_MODE_NORMAL = 0,
    LOCATION_MODE_UNDERGROUND = 1,
    LOCATION_MODE_UNION_ROOM = 2,
    LOCATION_MODE_LINK_ROOM = 3,
    LOCATION_MODE_ALTERNATE_WORLD = 4,
    LOCATION_MODE_COUNT = 5,
};

inline constexpr u32 BOTTOM_SCREEN_RELEASED = 5;

// Byte 0: bottom-screen kind (low nibble), land-data mode (high); byte 1:
// terrain-attribute operations (low), screen swap (high); byte 2 low
// nibble: attributes of the whole mode at once (byte 3 blocks), byte 2
// above 15: overlay 0 first; then the size of the map's heap 4.
struct LocationModeRow {
    u8 bytes[4];
    u32 mapHeapSize;
};
static_assert(sizeof(LocationModeRow) == 8);

struct FieldProcessBlock {
    Process *mapProcess;
    Process *childProcess;
    u32 inputPaused;
    u32 endRequested; // nothing sets it
};

// Members of later subsystems stay null until those exist.
struct FieldSystem {
    FieldProcessBlock *processBlock;
    FieldMapContext *mapContext;
    BgConfig *bgConfig;
    SaveData *saveData;
    FieldTask *task; // innermost task of the chain, or null
    MapEvents *mapEvents;
    u32 bottomScreenKind;
    Location *location; // inside the field save state
    u32 customCameraActive;
    Camera *camera;
    LandDataLoader *landDataLoader;
    MapMatrix *mapMatrix;
    AreaData *areaData;
    void *moveModelList;
    void *mapObjectManager;
    void *playerAvatar;
    void *fieldEffects;
    void *renderState;
    void *fog;
    AreaLighting *areaLighting;
    void *buildingAnimations;
    void *buildingAnimationGroups;
    void *terrainAttributes;
    const void *terrainAttributeOps;
    u32 landDataMode;
    void *signboard;
    u32 mapActive; // 1 once the map process has finished its init
    void *undergroundState;
    s32 locationMode;
    const LocationModeRow *locationModeRow;
    u16 encounterStepCount;
    u16 wildWinCount;
    void *unionRoomState;
    void *unionRoomPlayers;
    void *unionRoomPanel;
    void *touchPicker;
    s32 startMenuCursor;
    void *grassRadar;
    BagCursor *bagCursor;
    void *journalPage;
    void *heightAreas;
    void *mapProps;
    void *specialEncounterSlots;
    void *facilityCommandData;
    void *entryRules;
    void *berryPatches; // the map's BerryPatchManager
    u32 *indexViewState; // two words: 0, 2
    u32 skipMapChangeReset;
    u32 sceneFlag; // 1: the map-entry records are not kept
    u32 *battleExtraState; // two words, zero
    u32 drawFlags;
    // Clock seconds when the player last entered the plaza: the lobby's
    // entry screen writes it, link receptions of kinds 3 and 4 clear it.
    s64 plazaLeftSeconds;
};

// {FieldProcess_InitContinue, FieldProcess_Main, FieldProcess_Exit}, no overlay.
extern const ProcessTemplate FieldProcess_ContinueTemplate;
// {FieldProcess_InitNewGame, FieldProcess_Main, FieldProcess_Exit}, no overlay.
extern const ProcessTemplate FieldProcess_NewGameTemplate;

// The field sits beside the title screen, so the program hands it the
// title's template (null: the exit queues nothing).
void FieldProcess_SetTitleTemplate(const ProcessTemplate *title);

// The entry flows live with the field tasks, which hand them over; a null
// flow (or none registered) starts nothing.
struct FieldEntryFlows {
    void (*startNewGame)(FieldSystem *fieldSystem);
    void (*startContinue)(FieldSystem *fieldSystem);
    void (*startAfterReset)(FieldSystem *fieldSystem);
};
void FieldProcess_SetEntryFlows(const FieldEntryFlows *flows);

// The debug layer's map jump keeps the running field system: the program
// hands over its registration call, made with the record at creation and
// with null when it is freed.
using FieldSystemRegistration = void (*)(FieldSystem *fieldSystem);
void FieldSystem_SetDebugRegistration(FieldSystemRegistration registration);

// The field system of the running field process, or null.
FieldSystem *FieldSystem_GetCurrent();
// Made and freed by the field process's init and exit; tests call them to
// build a field system on their own process.
FieldSystem *FieldSystem_New(Process *process);
void FieldSystem_Free(Process *process);

SaveData *FieldSystem_GetSaveData(const FieldSystem *fieldSystem);
BgConfig *FieldSystem_GetBgConfig(const FieldSystem *fieldSystem);
bool FieldSystem_RunFrame(FieldSystem *fieldSystem);

// Runs the task chain for one frame; 1 when its last task finished. The
// field tasks' module hands it over (null: no chain runs).
using FieldTaskRunner = s32 (*)(FieldSystem *fieldSystem);
void FieldSystem_SetTaskRunner(FieldTaskRunner runner);

// The map process and the one child application, exclusive in time. A
// process already in the slot is reported through Debug_AssertFailed and
// nothing new is made.
void FieldSystem_CreateMapProcess(FieldSystem *fieldSystem);
void FieldSystem_RequestMapEnd(FieldSystem *fieldSystem);
bool FieldSystem_IsMapProcessRunning(const FieldSystem *fieldSystem);
bool FieldSystem_IsChildProcessRunning(const FieldSystem *fieldSystem);
bool FieldSystem_IsMapActive(const FieldSystem *fieldSystem);
// The one map whose start menu hides most entries; false without a location.
bool FieldSystem_IsOnMap493(const FieldSystem *fieldSystem);
void FieldSystem_StartChildProcess(FieldSystem *fieldSystem, const ProcessTemplate *processTemplate, void *args);
// Runs the slot's process one frame; frees it and empties the slot when done.
void FieldSystem_RunProcessSlot(Process **slot);

// On the current field system (nothing without one): input off and the
// link's local movement word cleared, or input on and its bit 15 set.
void FieldSystem_PauseInput();
void FieldSystem_ResumeInput();
// The current field system's bottom-screen device; null without a map.
void *FieldSystem_GetBottomScreenDevice();

// The row of a mode; a mode outside 0-4 is reported and row 0 is used.
const LocationModeRow *LocationMode_GetRow(s32 mode);
// The map-entry flows' use of the row of the current mode, and its release.
void FieldSystem_ApplyLocationModeRow(FieldSystem *fieldSystem);
void FieldSystem_ReleaseLocationModeRow(FieldSystem *fieldSystem);
