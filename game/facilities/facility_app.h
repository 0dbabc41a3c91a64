#pragma once
// The battle facility complex's application: the overworld starts it as the
// field's child with a room (scene 0-16); it runs that room's scripts
// (archive 149, message bank of the room) with up to eight threads a frame,
// talks through one message window and one menu, runs at most one child
// application (the naming keyboard, a battle) while its scene is torn
// down, moves to other rooms and ends when a script asks or, with no thread
// left, on B. A scene id above 16 opens no room: the application ends at
// once, logged.
//
// What it needs of the overworld goes through FacilityFieldCalls, which
// port/ registers at start-up; with none registered those services do
// nothing (saved variables read 0). Main thread only.
//
// Sources: engine/facility_app.cpp, engine/facility_script_engine.cpp,
// engine/facility_commands_core.cpp, engine/facility_commands_service.cpp,
// scene/facility_scene.cpp, scene/facility_message.cpp,
// scene/facility_menu.cpp, rules/facility_recording_kind.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BattleSetup;
struct FieldSystem;
struct Options;
struct SaveData;

inline constexpr u32 FACILITY_SCENE_COUNT = 17;
inline constexpr u32 FACILITY_SCENE_CLUB = 14;
inline constexpr u32 FACILITY_HEAP = 11;

// The argument block (allocated and freed by the starter).
struct FacilityAppArgs {
    void *facilityState;   // the challenge now played (the tower's state in scenes 5 and 6)
    Options *options;
    SaveData *save;
    void *journalPage;
    void *bagCursor;
    u32 words[2];
    u32 mapId;
    void *battleExtraState;
    u8 sceneId;
    FieldSystem *fieldSystem; // null when an overworld script started it
};

extern const ProcessTemplate FacilityApp_ProcessTemplate;

// What the complex asks of the overworld.
struct FacilityFieldCalls {
    // The saved script variable 0x4000-0x411F; null for any other id.
    u16 *(*getSavedVar)(SaveData *save, u16 id);
    // Fills options, save, journal page, bag cursor, map id and battle block
    // from the field; starts a child process of the field.
    void (*fillArgs)(FieldSystem *fieldSystem, FacilityAppArgs *args);
    void (*startChild)(FieldSystem *fieldSystem, const ProcessTemplate *processTemplate, void *args);
    void (*endLinkSession)();
    void (*addTvFacilityPoints)(SaveData *save, u32 points);
    void (*setTvLinkPartner)(SaveData *save, u32 value, u32 partnerNetId);
    // A battle set-up (heap, battle type flags) lent a new bag cursor and
    // the save's game records; null without room.
    BattleSetup *(*newBattleSetup)(SaveData *save, u32 heapId, u32 battleType);
    // Frees a set-up of newBattleSetup with its bag cursor.
    void (*freeBattleSetup)(BattleSetup *setup);
    // 1 when the summary screen shows its contest pages to this save.
    u32 (*contestPagesUnlocked)(SaveData *save);
};
// Null: none.
void FacilityApp_RegisterFieldCalls(const FacilityFieldCalls *calls);
const FacilityFieldCalls *FacilityApp_GetFieldCalls();

// The online club's start: a block from the tail of heap 11 filled from the
// field (scene 14, the field itself) and the application started as the
// field's child. The caller frees the block once no process runs; null
// (nothing started) when there is no room or no field calls.
FacilityAppArgs *FacilityApp_Start(FieldSystem *fieldSystem, void *facilityState);
