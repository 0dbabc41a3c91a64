#pragma once
// The two ship cut-scenes a ship ride plays once the map has faded out:
// one model of the variant's archive (first 120, second 156) with three or
// four animations run from their first frame to their last, lit as the
// overworld it left, then a fade to black. The scene number picks the row
// of the variant's scene table; a number past the table plays row 0. The
// scene lasts as long as its first animation: one without frames (or a
// model or animation that cannot be read) ends it at once after the fade.
// No input is read. The argument block and its lighting stay the caller's.
//
// Sources: ship_scenes.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

#include <cstddef>

// The overworld's lighting as the field keeps it (the field's render state
// has this layout).
struct FieldLighting {
    s16 lightVectors[4][3];
    u16 lightColors[4];
    u16 diffuse;
    u16 ambient;
    u16 specular;
    u16 emission;
    u32 diffuseIsVertexColor;
    u32 shininessTable;
    u32 lightMask;
    u32 polygonMode;
    u32 cullMode;
    u32 polygonId;
    u32 alpha;
    u32 misc;
};
static_assert(sizeof(FieldLighting) == 72);
static_assert(offsetof(FieldLighting, diffuseIsVertexColor) == 40);

struct ShipCutsceneArgs {
    u8 sceneNumber; // 0-3
    const FieldLighting *lighting; // null: the engine's lights stay as they are
};

inline constexpr u32 SHIP_SCENE_HEAP = 72;
inline constexpr u32 SHIP_SCENE_HEAP_SIZE = 131'072;
inline constexpr u32 SHIP_SCENE_FIRST_ARCHIVE = 120;
inline constexpr u32 SHIP_SCENE_SECOND_ARCHIVE = 156;
inline constexpr u32 SHIP_SCENE_SOUND_START = 1756;
inline constexpr u32 SHIP_SCENE_ROWS = 4;
inline constexpr u32 SHIP_SCENE_MAX_ANIMS = 4;

// Variant A (scene numbers 0 and 3) and variant B (1 and 2).
extern const ProcessTemplate ShipScene_FirstProcessTemplate;
extern const ProcessTemplate ShipScene_SecondProcessTemplate;

