#pragma once
// The plaza floor: a grid map of 35 x 42 cells read from member 0 of the
// plaza map archive (174). A cell value holds the collision bit (bit 0),
// an attribute (bits 1-15) saying what stepping on or checking the cell
// does, and a marker (bits 16-31) placing people and objects. Outside the
// map a cell is blocked with attribute and marker 0. Without the archive
// (or with a short member) the missing cells stay free floor.
//
// Main thread. Sources: plaza_map.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct GridMap;
struct PlazaMap;

inline constexpr u16 PLAZA_MAP_WIDTH = 35;
inline constexpr u16 PLAZA_MAP_HEIGHT = 42;
inline constexpr u32 PLAZA_MAP_ARCHIVE = 174;

enum PlazaMarker : u32 {
    PLAZA_MARKER_PLAYER_START = 3,
    PLAZA_MARKER_SLOT_HOME = 4, // + slot 0-19
    PLAZA_MARKER_FIXED_LEFT = 64,
    PLAZA_MARKER_FIXED_DOWN = 65,
    PLAZA_MARKER_FIXED_OTHER = 66,
    PLAZA_MARKER_GUIDE = 97,
};

PlazaMap *PlazaMap_Create(u32 heapId);
void PlazaMap_Delete(PlazaMap *map);
GridMap *PlazaMap_GetGridMap(PlazaMap *map);
u32 PlazaMap_GetWidth(const PlazaMap *map);
u32 PlazaMap_IsBlocked(const PlazaMap *map, s32 column, s32 row);
u32 PlazaMap_GetAttribute(const PlazaMap *map, s32 column, s32 row);
u32 PlazaMap_GetMarker(const PlazaMap *map, s32 column, s32 row);
// 1 with the n-th (from 0) cell of the marker in row-major order, else 0.
u32 PlazaMap_FindMarker(const PlazaMap *map, u32 marker, u16 *column, u16 *row, u32 n);

u32 PlazaMap_IsStepEventAttribute(u32 attribute);
u32 PlazaMap_IsObjectAttribute(u32 attribute);
u32 PlazaMap_IsUpCheckAttribute(u32 attribute);
u32 PlazaMap_IsCheckAttribute(u32 attribute);
// Floor a person may be moved onto (0 and 42).
u32 PlazaMap_IsFreeFloorAttribute(u32 attribute);

// One grid unit (a sixteenth of a cell) is one 3D unit.
void PlazaMap_GridPosToVec(u32 position, FixedVec3 *vector);
void PlazaMap_VecToGridPos(const FixedVec3 *vector, u32 *position);
