#pragma once
// Shared by the creature picture files only (creature_sprite.cpp,
// creature_sprite_chars.cpp, creature_sprite_draw.cpp and the tile loaders
// in creature_picture_load.cpp): the canvas rectangles, the checked
// picture load, the frame-script step and the two rebuild steps of a draw.
#include "game/graphics/creature/creature_sprite.h"

namespace creature_sprite_detail {

struct TexelRect {
    u8 left, top, right, bottom;  // right and bottom exclusive
};

// Rows 2 x slot + frame, then the shadow rectangles of sizes 0-3.
inline constexpr TexelRect kCanvasRects[12] = {
    { 0, 0, 80, 80 }, { 80, 0, 160, 80 },
    { 0, 80, 80, 160 }, { 80, 80, 160, 160 },
    { 0, 160, 80, 240 }, { 80, 160, 160, 240 },
    { 160, 0, 240, 80 }, { 160, 80, 240, 160 },
    { 160, 160, 224, 176 }, { 160, 160, 224, 176 }, { 160, 176, 224, 192 }, { 160, 192, 224, 208 },
};
inline constexpr u32 kShadowRectRow = 8;

inline u32 ShadowKind(const CreatureSprite *sprite)
{
    return sprite->shadow.flags & CREATURE_SHADOW_KIND_MASK;
}

inline u32 ShadowSize(const CreatureSprite *sprite)
{
    return (sprite->shadow.flags >> CREATURE_SHADOW_SIZE_SHIFT) & 3;
}

// Kinds 1 and 2 have palette slots 4 and 5; kind 3 would be slot 6,
// which the buffers do not have.
inline bool HasShadowSlot(u32 kind)
{
    return kind == 1 || kind == 2;
}

// Advances the frame state one draw; the x offset goes where it points
// (null for the stand-alone player).
void StepFrames(CreatureSpriteFrameState *state, const CreatureSpriteFrame *script, s16 *xOffset);

// A picture member's file with its character data, or null after the
// failed check when it cannot be read or holds fewer than 6,400 bytes.
// Released with FreePictureFile (the record's holder is the caller's).
void *LoadPictureFile(u32 archive, u32 member, u32 heapId, CharacterData **characters);
void FreePictureFile(void *file, CharacterData **characters);

// The manager's creation: the shadow strip into the canvas.
void LoadShadowStrip(CreatureSpriteManager *manager);
void RebuildCharacters(CreatureSpriteManager *manager);
void RebuildPalettes(CreatureSpriteManager *manager);

} // namespace creature_sprite_detail
