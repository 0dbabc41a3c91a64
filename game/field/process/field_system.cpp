/*
 * Drives the overworld as one process whose data block is the FieldSystem record, and shares each
 * frame between input, the task chain and one of two nested processes. An init function builds
 * heaps and record through FieldSystem_New and starts a flow, the main function repeats
 * FieldSystem_RunFrame until it returns true, and the exit function undoes everything through
 * FieldSystem_Free. The file-level pointers hold what other modules registered; a null one skips
 * its step, so the setters must run before the code that reads them. Functions without a record
 * parameter work on sCurrent, which the init functions set and FieldSystem_Free clears.
 */
#include "game/field/process/field_system.h"

#include "game/data/items/bag.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/map/map_events.h"
#include "game/field/map/map_matrix.h"
#include "game/field/menu/field_apps.h"
#include "game/field/player/field_input.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_watch.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_keys.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr s32 kTitleOverlay = 0;
constexpr u32 kIndexViewStateWords[2] = { 0, 2 };

// Indexed directly by the LocationMode value, so the order of the rows must follow that enum.
// LocationMode_GetRow hands out pointers into this table.
const LocationModeRow kLocationModeRows[LOCATION_MODE_COUNT] = {
    { { 0x01, 0x00, 0x10, 0x00 }, 0x188000 },
    { { 0x12, 0x11, 0x01, 0x10 }, 0x188000 },
    { { 0x03, 0x00, 0x10, 0x00 }, 0x188000 },
    { { 0x14, 0x01, 0x11, 0x01 }, 0x188000 },
    { { 0x11, 0x01, 0x11, 0x01 }, 0x140000 },
};

const ProcessTemplate *sTitle;
// Set by the two init functions, not by FieldSystem_New, so a record built by calling
// FieldSystem_New directly does not become the current one.
FieldSystem *sCurrent;
FieldTaskRunner sTaskRunner;
const FieldEntryFlows *sEntryFlows;
FieldSystemRegistration sRegistration;

void Register(FieldSystem *fieldSystem)
{
    if (sRegistration != nullptr) {
        sRegistration(fieldSystem);
    }
}

// Accepts exactly two words. A failed allocation returns null without a report, because
// FieldSystem_New checks all its members together afterwards.
u32 *NewWords(const u32 (&words)[2])
{
    auto *block = static_cast<u32 *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof words));
    if (block != nullptr) {
        std::memcpy(block, words, sizeof words);
    }
    return block;
}

// The check is needed because FreeMembers also runs on a record that FieldSystem_New could only
// partly fill.
void FreeIfMade(void *block)
{
    if (block != nullptr) {
        Heap_Free(block);
    }
}

// What FieldSystem_New made inside heap 11, in the order it is released.
void FreeMembers(FieldSystem *fieldSystem)
{
    FieldSystem_FreePlayerAndObjects(fieldSystem);
    MapMatrix_Free(fieldSystem->mapMatrix);
    fieldSystem->mapMatrix = nullptr;
    if (fieldSystem->mapEvents != nullptr) {
        MapEvents_Free(fieldSystem);
    }
    FreeIfMade(fieldSystem->bagCursor);
    GrassRadar_Free(static_cast<GrassRadar *>(fieldSystem->grassRadar));
    fieldSystem->grassRadar = nullptr;
    FreeIfMade(fieldSystem->indexViewState);
    FreeIfMade(fieldSystem->battleExtraState);
    FreeIfMade(fieldSystem->processBlock);
    fieldSystem->bagCursor = nullptr;
    fieldSystem->indexViewState = nullptr;
    fieldSystem->battleExtraState = nullptr;
    fieldSystem->processBlock = nullptr;
}

void DestroyHeaps()
{
    Heap_Destroy(HEAP_ID_FIELD_SMALL);
    Heap_Destroy(HEAP_ID_FIELD);
    Heap_Destroy(HEAP_ID_FIELD_TASKS);
}

// Until the map process exists the overworld is a black screen.
void ShowBlack()
{
    VBlank_SetCallback(nullptr, nullptr);
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    ScreenWipe_SetBackdropColor(0);
    ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
    ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
    Display_EnableBothScreens();
}

s32 FieldProcess_InitContinue(Process *process, u32 *subState)
{
    // sCurrent is assigned before the flow starts, so the flow can already use the functions that
    // work on the current field system.
    sCurrent = FieldSystem_New(process);
    ShowBlack();
    auto *args = static_cast<MainArgs *>(Process_GetArgs(process));
    if (sCurrent != nullptr && sEntryFlows != nullptr) {
        // A nonzero resetKind picks startAfterReset, but only if that flow was registered. With
        // resetKind 1 and a null startAfterReset the choice falls back to startContinue, which may
        // itself be null and then starts nothing.
        auto flow = args->resetKind != 0 && sEntryFlows->startAfterReset != nullptr ? sEntryFlows->startAfterReset
                                                                                      : sEntryFlows->startContinue;
        if (flow != nullptr) {
            flow(sCurrent);
        }
    }
    // Cleared once the choice is made, so that the next continue with the same arguments is not
    // taken for a reset again.
    args->resetKind = 0;
    return 1;
}

s32 FieldProcess_InitNewGame(Process *process, u32 *subState)
{
    sCurrent = FieldSystem_New(process);
    ShowBlack();
    if (sCurrent != nullptr && sEntryFlows != nullptr && sEntryFlows->startNewGame != nullptr) {
        sEntryFlows->startNewGame(sCurrent);
    }
    return 1;
}

s32 FieldProcess_Main(Process *process, u32 *subState)
{
    auto *fieldSystem = static_cast<FieldSystem *>(Process_GetData(process));
    // A process without a record ends at once, since there is nothing to run a frame on.
    return fieldSystem == nullptr || FieldSystem_RunFrame(fieldSystem) ? 1 : 0;
}

s32 FieldProcess_Exit(Process *process, u32 *subState)
{
    FieldSystem_Free(process);
    if (sTitle != nullptr) {
        Main_SetNextProcess(kTitleOverlay, sTitle);
    }
    return 1;
}

} // namespace

const ProcessTemplate FieldProcess_ContinueTemplate = {
    FieldProcess_InitContinue,
    FieldProcess_Main,
    FieldProcess_Exit,
    -1,
};

const ProcessTemplate FieldProcess_NewGameTemplate = {
    FieldProcess_InitNewGame,
    FieldProcess_Main,
    FieldProcess_Exit,
    -1,
};

void FieldProcess_SetTitleTemplate(const ProcessTemplate *title)
{
    sTitle = title;
}

void FieldProcess_SetEntryFlows(const FieldEntryFlows *flows)
{
    sEntryFlows = flows;
}

void FieldSystem_SetDebugRegistration(FieldSystemRegistration registration)
{
    sRegistration = registration;
}

FieldSystem *FieldSystem_GetCurrent()
{
    return sCurrent;
}

FieldSystem *FieldSystem_New(Process *process)
{
    // If this first heap fails, nothing exists yet and the plain return has nothing to undo.
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE) == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    if (Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE) == 0
        || Heap_Create(HEAP_ID_SYSTEM, HEAP_ID_FIELD_SMALL, FIELD_SMALL_HEAP_SIZE) == 0) {
        Debug_AssertFailed();
        DestroyHeaps();
        return nullptr;
    }
    auto *fieldSystem = static_cast<FieldSystem *>(Process_AllocData(process, sizeof(FieldSystem), HEAP_ID_FIELD));
    if (fieldSystem == nullptr) {
        Debug_AssertFailed();
        DestroyHeaps();
        return nullptr;
    }
    // Zeroing makes each member null first, which lets FieldSystem_Free tell what was made if a
    // later step fails.
    std::memset(fieldSystem, 0, sizeof *fieldSystem);
    // The callback receives the record while it is still all zeros: it can keep the pointer but
    // finds no members in it yet.
    Register(fieldSystem);
    FieldApp_RegisterItemFieldUses();
    auto *block = static_cast<FieldProcessBlock *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(FieldProcessBlock)));
    if (block != nullptr) {
        *block = {};
    }
    fieldSystem->processBlock = block;
    auto *args = static_cast<MainArgs *>(Process_GetArgs(process));
    fieldSystem->saveData = args->saveData;
    fieldSystem->task = nullptr;
    fieldSystem->location = FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(args->saveData));
    fieldSystem->mapMatrix = MapMatrix_New();
    // Unlike its neighbours this call takes the whole record, and success shows in
    // fieldSystem->mapEvents, which the check below reads.
    MapEvents_New(fieldSystem, HEAP_ID_FIELD);
    fieldSystem->bagCursor = BagCursor_New(HEAP_ID_FIELD);
    fieldSystem->grassRadar = GrassRadar_New(HEAP_ID_FIELD);
    fieldSystem->indexViewState = NewWords(kIndexViewStateWords);
    fieldSystem->battleExtraState = NewWords({ 0, 0 });
    // One check covers all the allocations above. On failure FieldSystem_Free releases the members
    // that were made, the record and the heaps, so the caller gets null and must not touch the
    // process's data block.
    if (block == nullptr || fieldSystem->mapMatrix == nullptr || fieldSystem->mapEvents == nullptr
        || fieldSystem->bagCursor == nullptr || fieldSystem->grassRadar == nullptr
        || fieldSystem->indexViewState == nullptr
        || fieldSystem->battleExtraState == nullptr) {
        Debug_AssertFailed();
        FieldSystem_Free(process);
        return nullptr;
    }
    return fieldSystem;
}

void FieldSystem_Free(Process *process)
{
    auto *fieldSystem = static_cast<FieldSystem *>(Process_GetData(process));
    if (fieldSystem != nullptr) {
        // Processes still in the slots go with the field's heap.
        if (fieldSystem->processBlock != nullptr) {
            // Both slots are emptied before the members go, since the map process was given this
            // record as its argument and both processes were created on heap 11.
            for (Process *slot : { fieldSystem->processBlock->mapProcess, fieldSystem->processBlock->childProcess }) {
                if (slot != nullptr) {
                    Process_Free(slot);
                }
            }
        }
        // The order is fixed: the members are reached through the record, and the record lies in
        // heap 11. So members go first, then the record, then the heaps.
        FreeMembers(fieldSystem);
        Process_FreeData(process);
        DestroyHeaps();
        // The debug layer's map jump must not reach the freed record.
        Register(nullptr);
    }
    // Only the address is compared, as the record is already gone here. Freeing a record that was
    // never the current one leaves sCurrent alone.
    if (sCurrent == fieldSystem) {
        sCurrent = nullptr;
    }
}

SaveData *FieldSystem_GetSaveData(const FieldSystem *fieldSystem)
{
    return fieldSystem->saveData;
}

BgConfig *FieldSystem_GetBgConfig(const FieldSystem *fieldSystem)
{
    return fieldSystem->bgConfig;
}

void FieldSystem_SetTaskRunner(FieldTaskRunner runner)
{
    sTaskRunner = runner;
}

// Takes the address of the slot so that it can empty it. Callers learn that the process ended by
// finding null there afterwards, as FieldSystem_RunFrame does for the map.
void FieldSystem_RunProcessSlot(Process **slot)
{
    if (*slot != nullptr && Process_Run(*slot) != 0) {
        Process_Free(*slot);
        *slot = nullptr;
    }
}

bool FieldSystem_RunFrame(FieldSystem *fieldSystem)
{
    FieldProcessBlock *block = fieldSystem->processBlock;
    // Input comes before the task runner, so whatever it puts on the task chain is seen by the
    // runner in the same frame.
    FieldSystem_HandleInput(fieldSystem);
    // The watch is told only when the runner returns 1 and the map's context exists.
    if (sTaskRunner != nullptr && sTaskRunner(fieldSystem) == 1 && fieldSystem->mapContext != nullptr) {
        FieldSystem_NotifyWatch(fieldSystem, 0, 0);
    }
    if (block->mapProcess != nullptr) {
        // The child is reached only through the else branch. In the frame where the map process
        // finishes, the child still waits; it gets its first run in the next frame.
        FieldSystem_RunProcessSlot(&block->mapProcess);
        if (block->mapProcess == nullptr) {
            // Balances the load in FieldSystem_CreateMapProcess. It waits for the empty slot,
            // because until then the process may still run code from the overlay.
            Overlay_Unload(FIELD_MAP_OVERLAY);
        }
    } else if (block->childProcess != nullptr) {
        FieldSystem_RunProcessSlot(&block->childProcess);
    }
    // Evaluated after the slots have run, so the frame that empties the last slot can also be the
    // one that ends the field. A request made while a task or process is still there simply waits.
    return block->endRequested != 0 && fieldSystem->task == nullptr && block->mapProcess == nullptr
        && block->childProcess == nullptr;
}

void FieldSystem_CreateMapProcess(FieldSystem *fieldSystem)
{
    FieldProcessBlock *block = fieldSystem->processBlock;
    // Both slots must be empty here, which is stricter than FieldSystem_StartChildProcess, where a
    // running map is allowed.
    if (block->mapProcess != nullptr || block->childProcess != nullptr) {
        Debug_AssertFailed();
        return;
    }
    Overlay_Load(FIELD_MAP_OVERLAY, OVERLAY_LOAD_ASYNC);
    // Cleared before the process exists, so FieldSystem_IsMapActive stays false until the map's
    // init is over. The input pause is cleared too, so one left from before does not carry over
    // into the new map.
    fieldSystem->mapActive = 0;
    block->inputPaused = 0;
    block->mapProcess = Process_Create(&FieldMap_ProcessTemplate, fieldSystem, HEAP_ID_FIELD);
}

// Only lowers the flag. FieldSystem_IsMapActive turns false at once, while
// FieldSystem_IsMapProcessRunning stays true until the process has finished and its slot is
// emptied.
void FieldSystem_RequestMapEnd(FieldSystem *fieldSystem)
{
    fieldSystem->mapActive = 0;
}

bool FieldSystem_IsMapProcessRunning(const FieldSystem *fieldSystem)
{
    return fieldSystem->processBlock->mapProcess != nullptr;
}

bool FieldSystem_IsChildProcessRunning(const FieldSystem *fieldSystem)
{
    return fieldSystem->processBlock->childProcess != nullptr;
}

bool FieldSystem_IsMapActive(const FieldSystem *fieldSystem)
{
    return fieldSystem->processBlock->mapProcess != nullptr && fieldSystem->mapActive != 0;
}

bool FieldSystem_IsOnMap493(const FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && fieldSystem->location != nullptr && fieldSystem->location->mapId == 493;
}

void FieldSystem_StartChildProcess(FieldSystem *fieldSystem, const ProcessTemplate *processTemplate, void *args)
{
    FieldProcessBlock *block = fieldSystem->processBlock;
    if (block->childProcess != nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The same signal as FieldSystem_RequestMapEnd: a map that is still running is asked to end,
    // and the new child sits in its slot until the map process is gone.
    fieldSystem->mapActive = 0;
    block->childProcess = Process_Create(processTemplate, args, HEAP_ID_FIELD);
}

void FieldSystem_PauseInput()
{
    if (sCurrent == nullptr) {
        return;
    }
    sCurrent->processBlock->inputPaused = 1;
    Comm_ClearKeyWord();
}

void FieldSystem_ResumeInput()
{
    if (sCurrent == nullptr) {
        return;
    }
    sCurrent->processBlock->inputPaused = 0;
    Comm_EnableKeySend();
}

void *FieldSystem_GetBottomScreenDevice()
{
    if (sCurrent == nullptr || sCurrent->mapContext == nullptr) {
        return nullptr;
    }
    return sCurrent->mapContext->bottomScreenDevice;
}

const LocationModeRow *LocationMode_GetRow(s32 mode)
{
    if (mode < 0 || mode >= LOCATION_MODE_COUNT) {
        Debug_AssertFailed();
        return &kLocationModeRows[LOCATION_MODE_NORMAL];
    }
    return &kLocationModeRows[mode];
}

void FieldSystem_ApplyLocationModeRow(FieldSystem *fieldSystem)
{
    // locationMode must be set before this call. For mode 1 the first byte is 0x12, which gives
    // bottom-screen kind 2 and land-data mode 1; for mode 2 it is 0x03, which gives 3 and 0.
    const LocationModeRow *row = LocationMode_GetRow(fieldSystem->locationMode);
    fieldSystem->locationModeRow = row;
    fieldSystem->bottomScreenKind = row->bytes[0] & 0x0F;
    fieldSystem->landDataMode = row->bytes[0] >> 4;
}

void FieldSystem_ReleaseLocationModeRow(FieldSystem *fieldSystem)
{
    // No row has 5 in its low nibble, so this value cannot be mistaken for a real kind, and
    // FieldSystem_GetWatchDevice returns null from here on. landDataMode keeps its last value.
    fieldSystem->bottomScreenKind = BOTTOM_SCREEN_RELEASED;
    fieldSystem->locationModeRow = nullptr;
}
