#pragma once
// Where one image or palette lies in each of the three kinds of video
// memory: 0 the 3D engine's texture memory, 1 the main engine's OBJ memory,
// 2 the sub engine's. The same numbers are the render surface types.
#include "zul/types.h"

enum VramKind : u32 {
    VRAM_KIND_TEXTURE = 0,
    VRAM_KIND_MAIN_OBJ = 1,
    VRAM_KIND_SUB_OBJ = 2,
    VRAM_KIND_COUNT = 3
};

inline constexpr u32 VRAM_LOCATION_NONE = 0xFFFFFFFF;

// Byte offsets into the memory of each kind; VRAM_LOCATION_NONE = not there.
struct VramLocation {
    u32 addresses[VRAM_KIND_COUNT];
};

void VramLocation_Init(VramLocation *location);
// A kind outside 0-2 is ignored by the setter and reads as not loaded.
void VramLocation_Set(VramLocation *location, u32 kind, u32 address);
u32 VramLocation_Get(const VramLocation *location, u32 kind);
bool VramLocation_IsSet(const VramLocation *location, u32 kind);
