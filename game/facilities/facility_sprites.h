#pragma once
// Sprite sets of the facilities' own screens (the boards and grids that
// run as the application's child), over the sprite resource collections:
// one resource of an open archive under an id, and a sprite made from a
// set's ids. A member that is missing or shorter than a resource header
// is not loaded and is logged under the owner's name; a sprite whose
// resources are missing is not made (null). Members are read plain or
// packed as a whole (a packed one starts with 0x10).
//
// Sources: facility_sprites.cpp.
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "zul/types.h"

struct ArchiveHandle;

inline constexpr s32 FACILITY_SPRITES_MAIN = 1;
inline constexpr s32 FACILITY_SPRITES_SUB = 2;

struct FacilitySpriteLoad {
    SpriteResourceCollection *const *collections; // characters, palettes, cells, animations
    ArchiveHandle *archive;
    u32 archiveId; // for the log
    s32 vramType;
    u32 paletteLines;
    u32 heapId;
    const char *owner; // the log's prefix
};

bool FacilitySprites_HasMember(ArchiveHandle *archive, u32 member, u32 least);
// 1 when the member is packed.
int FacilitySprites_Compression(ArchiveHandle *archive, u32 member);
// Null (logged) when the member is missing, short or unreadable.
SpriteResource *FacilitySprites_LoadResource(const FacilitySpriteLoad *load, s32 id, u32 kind, u32 member);

struct FacilitySpriteTemplate {
    SpriteList *list;
    SpriteResourceCollection *const *collections;
    s32 charId;
    s32 setId; // the palette's, cells' and animations' id
    s16 x;
    s16 y;
    u32 listPriority;
    u32 bgPriority;
    s32 vramType;
    u32 heapId;
};

// Hidden, animating at speed 1; null when a resource is missing or the
// list is full.
Sprite *FacilitySprites_Add(const FacilitySpriteTemplate *t);
