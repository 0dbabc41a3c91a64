#pragma once
// The decoration mode's cursor model: a map task that reads the model file
// by path, stands on the centre of a base tile and draws while shown. The
// tile is taken in the base's own block (the own base is the strip's first
// block, at the map's origin, like the mode's props). A missing or damaged
// file leaves the task without a model: it is told once and draws nothing.
// A handle whose map has closed since (its task deleted with the map's
// task list) is ignored.
//
// Sources: base_cursor.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;
struct FieldMapTask;

inline constexpr char BASE_CURSOR_MODEL_PATH[] = "data/ug_base_cur.nsbmd";

// Hidden, at tile (0, 0); null without the map's task list or a free slot.
FieldMapTask *BaseCursor_Add(FieldSystem *fieldSystem);
// The centre of the tile (x and z modulo 32), 1.0 above the ground.
void BaseCursor_Place(FieldMapTask *cursor, u32 tileX, u32 tileZ, u32 visible);
void BaseCursor_Remove(FieldMapTask *cursor);

// What the live cursor holds; false for any other handle.
bool BaseCursor_HasModel(const FieldMapTask *cursor);
bool BaseCursor_IsShown(const FieldMapTask *cursor);
bool BaseCursor_GetPosition(const FieldMapTask *cursor, FixedVec3 *position);
