/*
 * Keeps a sprite's position, animation, scale and visibility in a mark, in fixed point with 12
 * fraction bits. Setters store the value first and pass it on only if a sprite is attached, so a
 * mark works without one.
 */
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/graphics/sprites/sprite.h"
#include <cstring>

namespace {

constexpr s32 kOne = 1 << 12;

// The upper screen's sprites stand on the renderer's sub surface.
constexpr s32 kSubSurfaceY = 192 << 12;

void PlaceSprite(const BalloonPopMark *mark)
{
    if (mark->sprite != nullptr) {
        // The shift is applied to the sprite alone and the mark keeps its own screen's y: a mark
        // at 16 on the upper screen puts its sprite at 208.
        const s32 y = mark->y + (Sprite_GetVramType(mark->sprite) == 2 ? kSubSurfaceY : 0);
        const FixedVec3 position = { mark->x, y, 0 };
        Sprite_SetPosition(mark->sprite, &position);
    }
}

} // namespace

void BalloonPopMark_Make(BalloonPopMark *mark, s32 x, s32 y, u32 animation, u32 palette)
{
    // Only clears the sprite pointer; BalloonPopMark_Delete is what removes a sprite. The mark
    // starts hidden.
    std::memset(mark, 0, sizeof *mark);
    mark->x = x * kOne;
    mark->y = y * kOne;
    mark->animation = static_cast<u16>(animation);
    mark->palette = static_cast<u8>(palette);
    mark->scale = kOne;
    mark->made = 1;
}

void BalloonPopMark_Place(BalloonPopMark *mark, s32 x, s32 y)
{
    BalloonPopMark_PlaceFx(mark, x * kOne, y * kOne);
}

void BalloonPopMark_PlaceFx(BalloonPopMark *mark, s32 x, s32 y)
{
    mark->x = x;
    mark->y = y;
    PlaceSprite(mark);
}

void BalloonPopMark_Show(BalloonPopMark *mark, bool shown)
{
    mark->shown = shown ? 1 : 0;
    if (mark->sprite != nullptr) {
        Sprite_SetDrawFlag(mark->sprite, mark->shown);
    }
}

void BalloonPopMark_SetAnimation(BalloonPopMark *mark, u32 animation)
{
    mark->animation = static_cast<u16>(animation);
    // A new animation starts counting from its beginning.
    mark->frame = 0;
    if (mark->sprite != nullptr) {
        Sprite_SetAnimation(mark->sprite, animation);
    }
}

void BalloonPopMark_Advance(BalloonPopMark *mark, s32 frames)
{
    mark->frame += frames;
    if (mark->sprite != nullptr) {
        Sprite_UpdateAnimation(mark->sprite, frames);
    }
}

void BalloonPopMark_SetScale(BalloonPopMark *mark, s32 scale)
{
    mark->scale = scale;
    if (mark->sprite != nullptr) {
        const FixedVec3 both = { scale, scale, kOne };
        Sprite_SetAffineScale(mark->sprite, &both);
    }
}

void BalloonPopMark_Delete(BalloonPopMark *mark)
{
    if (mark->sprite != nullptr) {
        Sprite_Remove(mark->sprite);
    }
    std::memset(mark, 0, sizeof *mark);
}

// The shift rounds down, not towards zero: half a pixel left of the edge, -2048, gives -1.
s32 BalloonPopMark_X(const BalloonPopMark *mark)
{
    return mark->x >> 12;
}

s32 BalloonPopMark_Y(const BalloonPopMark *mark)
{
    return mark->y >> 12;
}
