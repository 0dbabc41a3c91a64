#pragma once
// Null-tolerant sprite calls for the transitions' effect sprites: a sprite whose
// graphics were missing stays null and every call here skips it.
//
// Bounds: null sprites and sets are nothing to do; an animation past the
// sprite's sequences is not set. Main thread only.
#include "game/field_effects/transitions/encounter_sprites.h"
#include "game/graphics/sprites/sprite.h"
#include "zul/types.h"

namespace effect_sprite {

inline constexpr s32 kFx = 4096;
inline constexpr u8 kAffineDouble = 2;
inline constexpr s32 kObjNormal = 0;
inline constexpr s32 kObjTranslucent = 1;

inline void Show(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

// Position in 20.12 pixels.
inline void PlaceFx(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        const FixedVec3 position { x, y, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

inline void Place(Sprite *sprite, s32 x, s32 y)
{
    PlaceFx(sprite, x * kFx, y * kFx);
}

inline void Scale(Sprite *sprite, s32 x, s32 y, s32 z)
{
    if (sprite != nullptr) {
        const FixedVec3 scale { x, y, z };
        Sprite_SetAffineScale(sprite, &scale);
    }
}

inline void Affine(Sprite *sprite, u8 mode)
{
    if (sprite != nullptr) {
        Sprite_SetAffineMode(sprite, mode);
    }
}

inline void Rotate(Sprite *sprite, s32 angle)
{
    if (sprite != nullptr) {
        Sprite_SetRotation(sprite, static_cast<u16>(angle));
    }
}

inline void ObjMode(Sprite *sprite, s32 mode)
{
    if (sprite != nullptr) {
        Sprite_SetObjMode(sprite, mode);
    }
}

inline void OamPriority(Sprite *sprite, u8 priority)
{
    if (sprite != nullptr) {
        Sprite_SetOamPriority(sprite, priority);
    }
}

inline void Animate(Sprite *sprite, u32 sequence)
{
    if (sprite != nullptr && sequence < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimation(sprite, sequence);
    }
}

inline void Remove(Sprite *&sprite)
{
    if (sprite != nullptr) {
        Sprite_Remove(sprite);
        sprite = nullptr;
    }
}

inline void Update(const EffectSprites *set)
{
    if (set->list != nullptr) {
        SpriteList_Update(set->list);
    }
}

} // namespace effect_sprite
