#pragma once
// The wash that lures a wild creature: BG2 fades pink in over the map (or,
// in weather 23, the weather's own BG2 palette is tinted), and when the
// player stands on a tile with encounters the wild battle starts at once;
// else the wash fades out and script 2028 runs. In the blocking weathers
// nothing is drawn and script 2029 runs after 21 frames. Reached from the
// bag (LureEffect_Task on a zeroed environment) or as a field move
// (LureEffect_FieldMoveTask, the creature's cut-in first).
//
// Bounds: a field without a weather manager counts as a blocking weather;
// without map tasks or a BG configuration the wash is skipped and the
// flow goes on as if it had finished; a battle that cannot be started ends
// the task.
//
// Sources: lure_effect.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct FieldSystem;
struct FieldTask;

inline constexpr u32 LURE_BG_LAYER = 2;
inline constexpr u32 LURE_BG_PALETTE = 6;
inline constexpr u16 LURE_COLOUR = 23903;
inline constexpr u16 LURE_WHITE = 32767;
inline constexpr u32 LURE_SOUND = 1608;
inline constexpr u16 LURE_SCRIPT_NOTHING = 2028;
inline constexpr u16 LURE_SCRIPT_BLOCKED = 2029;
inline constexpr u32 LURE_WEATHER_FOG = 8;
inline constexpr u32 LURE_WEATHER_PALETTE = 23;
inline constexpr u32 LURE_PALETTE_ARCHIVE = 65;
inline constexpr u32 LURE_PALETTE_MEMBER = 55;
inline constexpr u32 LURE_MAP_TASK_PRIORITY = 1024;

// The field-move environment (16 bytes from the tail of heap 11, made by
// the field-move use): the chosen creature and a zero word.
struct FieldMovePartyRecord {
    CreatureRecord *creature;
    u32 zero;
};

u32 LureEffect_GetEnvSize();
// Frees its environment; 1 when finished. After a hand-over to the wild
// battle the task is the battle's.
s32 LureEffect_Task(FieldTask *task);
// Its environment is a FieldMovePartyRecord, freed at the end.
s32 LureEffect_FieldMoveTask(FieldTask *task);

bool Lure_IsWeatherAllowed(FieldSystem *fieldSystem);
bool Lure_IsPaletteWeather(FieldSystem *fieldSystem);
bool Lure_IsFogWeather(FieldSystem *fieldSystem);

// For tests: the state (0-9) of a lure task's environment.
u32 LureEffect_GetState(const void *env);
