#pragma once
// The battle-start transitions' sprite set and its resources, effect
// sprites, the one-graphic sprite group, trainer-picture palettes, the
// four-sprite shine group, BG images from the transition archive, the
// trainer-name string and the window it is printed in.
//
// Bounds: a member that is missing or cannot be unpacked leaves its
// resource null; a resource set with a null member makes no sprite, and
// every call here takes a null set, resource set, sprite or group as
// "nothing to do". BG images write no tile beyond the screen file or the
// 32 x 32 map. Main thread only; heap 4 unless a heap is passed.
//
// Sources: encounter_sprites.cpp, encounter_images.cpp.
#include "game/field_effects/transitions/encounter_ramps.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct EncounterEffect;
struct FieldSystem;
struct Sprite;
struct SpriteList;
struct String;
struct Window;

inline constexpr u32 EFFECT_SPRITE_COLLECTIONS = 4;
// The resource id of the transitions' sprite graphics.
inline constexpr s32 EFFECT_SPRITE_RESOURCE_ID = 600000;
inline constexpr u32 SHINE_SPRITES = 4;
inline constexpr u32 EFFECT_GROUP_SPRITES = 6;
// The portraits' silhouette: the picture's palette blended this many
// sixteenths toward black.
inline constexpr u32 TRAINER_SILHOUETTE_FRACTION = 14;
// The BG layer the portrait transitions print the trainer's name on.
inline constexpr u32 ENCOUNTER_NAME_LAYER = 2;

struct EffectSprites {
    SpriteList *list;
    SpriteRenderer renderer;
    SpriteResourceCollection *collections[EFFECT_SPRITE_COLLECTIONS];  // char, palette, cells, animations
};

struct EffectSpriteResources {
    SpriteResource *resources[EFFECT_SPRITE_COLLECTIONS];
    SpriteResourceHeader header;
};

struct ShineGroup {
    s16 countdown;
    s16 shown;
    Sprite *sprites[SHINE_SPRITES];
    FxRamp scales[SHINE_SPRITES];
};

// The transitions' graphics in archive 112: palette, characters, cells,
// animations.
struct EffectSpriteGraphic {
    u32 palette;
    u32 chars;
    u32 cells;
    u32 anims;
};
inline constexpr EffectSpriteGraphic EFFECT_GRAPHIC_A = { 0, 5, 7, 6 };
inline constexpr EffectSpriteGraphic EFFECT_GRAPHIC_B = { 0, 2, 4, 3 };
inline constexpr EffectSpriteGraphic EFFECT_GRAPHIC_C = { 1, 8, 10, 9 };
inline constexpr EffectSpriteGraphic EFFECT_GRAPHIC_SHINE = { 51, 52, 53, 54 };

// One graphic and up to six sprites of it; a sprite that could not be made
// stays null.
struct EffectSpriteGroup {
    EffectSprites set;
    EffectSpriteResources resources;
    Sprite *sprites[EFFECT_GROUP_SPRITES];
    u32 count;
};

void EffectSprites_Init(EffectSprites *set, s32 maxSprites, u32 capacity);
void EffectSprites_Free(EffectSprites *set);
void EffectSprites_LoadResources(ArchiveHandle *archive, EffectSprites *set, EffectSpriteResources *resources,
                                 u32 paletteMember, s32 paletteCount, u32 charMember, u32 cellMember, u32 animMember,
                                 s32 id);
// The graphic's four members with one palette line.
void EffectSprites_LoadGraphic(ArchiveHandle *archive, EffectSprites *set, EffectSpriteResources *resources,
                               const EffectSpriteGraphic &graphic, s32 id);
void EffectSprites_ReleaseResources(EffectSprites *set, EffectSpriteResources *resources);
// A main-screen sprite at the pixel position; null when the resources are
// incomplete or the list is full.
Sprite *EffectSprites_Add(EffectSprites *set, const EffectSpriteResources *resources, s32 x, s32 y, s32 z,
                          s32 priority);
// The front picture's palette of the class blended toward colour by
// fraction / 16 into the sprite's OBJ palette slot.
void EffectSprites_LoadTrainerPalette(Sprite *sprite, u32 heapId, u32 trainerClass, u32 fraction, u16 colour);
void Sprite_LoadObjPalette(Sprite *sprite, const void *data, u32 size);

// count sprites of the graphic (collections of one entry) at the pixel
// position, hidden, and the main screen's OBJ layer on.
void EffectSpriteGroup_Open(EffectSpriteGroup *group, ArchiveHandle *archive, u32 count,
                            const EffectSpriteGraphic &graphic, s32 x, s32 y);
void EffectSpriteGroup_ShowAll(EffectSpriteGroup *group);
// Removes the sprites and frees the resources and the set.
void EffectSpriteGroup_Close(EffectSpriteGroup *group);

void ShineGroup_Init(ShineGroup *group, EffectSprites *set, const EffectSpriteResources *resources, s32 x, s32 y,
                     u32 heapId);
// 1 when all four are shown and their scale ramps have ended.
u32 ShineGroup_Step(ShineGroup *group);
void ShineGroup_Free(ShineGroup *group);

void EncounterEffect_LoadBgImage(ArchiveHandle *archive, u32 screenMember, u32 charMember, u32 paletteMember,
                                 u32 paletteSlot, u32 paletteCount, BgConfig *bgConfig, u32 layer);
// Entry 0 of bank 359 with the entry of bank 618 in its slot; the caller
// frees the string. Null when the heap has no room.
String *EncounterEffect_MakeTrainerName(u32 entry, u32 heapId);
// That name printed in a new two-tile-high window on the name layer of the
// field's BG configuration at the tile position, the name palette of
// archive 112 in BG palette line 2 and the layer hidden until the caller
// shows it. Null without the configuration, heap room or the window.
Window *EncounterEffect_OpenNameWindow(EncounterEffect *effect, u32 nameEntry, u8 x, u8 y, u8 width);
// Removes and frees the window and nulls the pointer; null does nothing.
void EncounterEffect_CloseNameWindow(Window **window);
// 0 or 1; 0 without save data.
u32 FieldSystem_GetPlayerGender(const FieldSystem *fieldSystem);
