#pragma once
// The underground's lower screen: the radar (a map of the main area with a
// marker for each linked player and up to 17 object markers) and under it
// the news ticker, one line at a time. A system task with its own record;
// the field system holds the record while the player is below and waits
// for the task to clear it. An end request counts only while the radar
// runs (state 5) and lets the line being printed finish.
//
// Graphics come from archive 28; without it (or without the field's
// layers) the radar still runs its states, places its markers and feeds
// its ticker, and draws nothing.
//
// Sources: underground_radar.cpp.
#include "game/underground/news_log.h"
#include "zul/types.h"

struct BgConfig;
struct FieldSystem;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct Window;

inline constexpr u32 UNDERGROUND_RADAR_ARCHIVE = 28;
inline constexpr u32 UNDERGROUND_RADAR_PLAYERS = 8;
inline constexpr u32 UNDERGROUND_RADAR_OBJECTS = 17;
inline constexpr u32 UNDERGROUND_RADAR_RUNNING = 5;
inline constexpr s32 UNDERGROUND_RADAR_SEEN_FRAMES = 60;
inline constexpr u32 UNDERGROUND_RADAR_TASK_PRIORITY = 4;

struct UndergroundRadarMarker {
    s32 x;
    s32 z;
    s32 countdown;
};

struct UndergroundRadarObject {
    s32 x;
    s32 z;
    s32 animation;
    s32 previous;
};

struct UndergroundRadar {
    u32 state;
    s32 positionX[UNDERGROUND_RADAR_PLAYERS];
    s32 positionZ[UNDERGROUND_RADAR_PLAYERS];
    UndergroundRadarMarker players[UNDERGROUND_RADAR_PLAYERS];
    UndergroundRadarObject objects[UNDERGROUND_RADAR_OBJECTS];
    FieldSystem *fieldSystem;
    BgConfig *bgConfig;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *sprites[UNDERGROUND_RADAR_PLAYERS + UNDERGROUND_RADAR_OBJECTS];
    Window *window;
    u32 printerId;
    u32 tickerState;
    u32 scrollStep;
    u32 heapId;
    u8 layersMade;
    u8 logMade;
    NewsLog log;
};

// Null without room for the task. The caller keeps the record in the
// field system.
UndergroundRadar *UndergroundRadar_New(FieldSystem *fieldSystem);
void UndergroundRadar_RequestEnd(UndergroundRadar *radar);
// A marker's pixel position on the lower screen (its top at y 0).
void UndergroundRadar_MarkerPixel(s32 mx, s32 mz, s32 *px, s32 *py);
// The map tile under a point of the radar's map picture; false outside it.
bool UndergroundRadar_TouchToTile(u16 touchX, u16 touchY, u16 *x, u16 *z);
