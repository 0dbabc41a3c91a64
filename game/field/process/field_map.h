#pragma once
// The map process: the application that shows the current map while the
// overworld is on screen. Its init makes heap 4 inside heap 3 at the size
// of the location mode's row and builds the map's world over four frames:
// screens and layers (then the map's level script 4), area, terrain,
// objects, camera, lighting and map tasks (the step-tile animations), then
// the weather, the field music and level script 3, then the bottom screen.
// Each frame it follows the player's tile: a new tile records the town
// map's trail on world-matrix maps and tells the watch; a tile in another
// map's matrix cell crosses the border (new events and objects, the
// bookkeeping of a crossing with level script 2, the grass radar reset,
// the map's music, weather and place-name banner). While no field task
// runs the game clock advances. Its exit tears the world down again and
// destroys heap 4. Its argument is the field system.
//
// Sources: field_map.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

inline constexpr u32 HEAP_ID_FIELD_MAP = 4;

// The per-map record the map process makes on heap 4.
struct FieldMapContext {
    void *gimmickData;
    void *mapTasks;
    void *areaNameWindow;
    void *weather;
    void *textureAnimation;
    void *bottomScreenDevice;
    void *berryPlots;
    void *hblank;
    void *poisonWobble;
};

struct FieldSystem;

// {FieldMap_Init, FieldMap_Main, FieldMap_Exit}, no overlay.
extern const ProcessTemplate FieldMap_ProcessTemplate;

// The field's BG1-BG3 text layers (and BG modes), made again or freed; a
// field without a BG configuration changes nothing.
void FieldSystem_InitBgLayers(FieldSystem *fieldSystem);
void FieldSystem_FreeBgLayers(FieldSystem *fieldSystem);
// Whether the map step draws the 3D map and animates the map's textures.
void FieldSystem_SetMapDrawEnabled(FieldSystem *fieldSystem, u32 on);
void FieldSystem_SetTextureAnimEnabled(FieldSystem *fieldSystem, u32 on);

// Makes the map current without a warp (the alternate world's layers): the
// location's map id, the map's events and level scripts, the objects of the
// old and the new map, the bookkeeping of a map change, the music and the
// area light follow; the matrix and the terrain stay.
void FieldSystem_ChangeMapInPlace(FieldSystem *fieldSystem, u32 mapId);
