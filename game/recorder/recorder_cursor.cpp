// The recorder's cursor ring: twelve sprites that chase a point one behind
// the other and circle it once there (recorder_internal.h).
#include "game/recorder/recorder_internal.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// One pixel inside the distance of 16 at which Step counts a sprite as arrived, so a sprite joins
// the default circle from close by.
constexpr s32 kDefaultRadius = 15;
// The screen number is added to this to make the resource id. The ids therefore belong to a screen
// and not to one ring.
constexpr s32 kIdBase = 22222;
constexpr u32 kChars = 95;
constexpr u32 kCells = 93;
constexpr u32 kAnims = 94;
constexpr u32 kFixedPalette = 96;
constexpr u32 kThemePalettes[RECORDER_THEMES] = { 97, 98, 99, 100, 101, 128, 133 };
constexpr u32 kTaskPriority = 4096;

s32 ToFx(float v)
{
    return static_cast<s32>(v >= 0 ? v * 4096.0f + 0.5f : v * 4096.0f - 0.5f);
}

bool MemberReadable(ArchiveHandle *archive, u32 member)
{
    // The count is tested first, so the size is never asked of a member number beyond the archive.
    return member < Archive_GetMemberCount(archive) && Archive_GetMemberSize(archive, member) >= 8;
}

void Mirror(RecorderCursor *ring, RecorderRingSprite *s)
{
    if (s->sprite == nullptr) {
        return;
    }
    // The offset is applied only to the drawn position. s->y stays in the coordinates of its own
    // screen, which the chase and orbit sums depend on.
    const s32 offset = ring->screen == RECORDER_SCREEN_SUB ? ring->subScreenOffset : 0;
    SpriteHandle_SetPositionFx(s->sprite, s->x, s->y + offset);
}

void Task(SysTask *, void *data)
{
    auto *ring = static_cast<RecorderCursor *>(data);
    // The task stays registered while the ring is inactive and simply does nothing, so SetActive
    // can pause and resume without creating tasks.
    if (ring->active != 0) {
        RecorderCursor_Step(ring);
    }
}

} // namespace

// A non-zero fixed flag wins over the theme and gives member 96. Otherwise theme 5 gives 128, and
// a theme outside the table falls back to the first entry, 97.
u32 RecorderCursor_GetPaletteMember(u32 theme, s32 fixed)
{
    if (fixed != 0) {
        return kFixedPalette;
    }
    return kThemePalettes[theme < RECORDER_THEMES ? theme : 0];
}

// Returns 1 with a movement in dx and dy, or 0 when the point is near enough. On 0 the outputs are
// left untouched. From (0, 0) to (30, 40) the distance is 50, so a step of 4 gives dx 2.4 and dy
// 3.2.
s32 RecorderCursor_StepToward(s32 targetX, s32 targetY, float x, float y, float minimum, float step, float *dx,
    float *dy)
{
    const float d = static_cast<float>(targetX) - x;
    const float e = static_cast<float>(targetY) - y;
    const double squared = static_cast<double>(d) * d + static_cast<double>(e) * e;
    // 20.12 square root as the ring's hardware would take it; far points
    // beyond its range are far enough to count as travelling anyway.
    const double fx = squared * 4096.0 + 0.5;
    // The fixed-point root fits while the squared distance is below 524288, about 724 pixels.
    // Beyond that the cast to s32 would overflow, so the floating-point root takes over.
    const float distance = fx < 2147483647.0 ? static_cast<float>(FX_Sqrt(static_cast<s32>(fx))) / 4096.0f
                                             : static_cast<float>(std::sqrt(squared));
    // This also keeps the divisions below from dividing by zero: with the positive steps and
    // minimum that Step passes, a distance of 0 always returns here.
    if (step > distance || distance < minimum) {
        return 0;
    }
    *dx = d * step / distance;
    *dy = e * step / distance;
    return 1;
}

// Allocates a zeroed ring parked at (128, 96). It has no sprites or task until Load, and it stays
// inactive until SetActive. Returns null when the heap has no room.
RecorderCursor *RecorderCursor_New(SpriteSystem *system, SpriteManager *manager, PaletteData *paletteData,
    const RecorderCursorTemplate *t)
{
    auto *ring = static_cast<RecorderCursor *>(Heap_AllocFromHead(t->heap, sizeof(RecorderCursor)));
    if (ring == nullptr) {
        return nullptr;
    }
    std::memset(ring, 0, sizeof(*ring));
    ring->spriteSystem = system;
    ring->spriteManager = manager;
    ring->paletteData = paletteData;
    // Clamped because count bounds every loop over the fixed sprites array.
    ring->count = t->count > RECORDER_RING_SPRITES ? RECORDER_RING_SPRITES : t->count;
    ring->heap = t->heap;
    ring->screen = t->screen;
    ring->usesFixedPalette = t->usesFixedPalette;
    ring->subScreenOffset = t->subScreenOffset;
    ring->radiusX = kDefaultRadius;
    ring->radiusY = kDefaultRadius;
    // 255 means no sprite has arrived yet. It can't be mistaken for a real index, since the ring
    // holds at most twelve.
    ring->reference = 255;
    for (u32 i = 0; i < ring->count; ++i) {
        ring->sprites[i].x = 128 << 12;
        ring->sprites[i].y = 96 << 12;
        ring->sprites[i].targetX = 128;
        ring->sprites[i].targetY = 96;
    }
    return ring;
}

// Returns 1 for any ring that isn't null, even if the graphics could not be loaded. The sprites
// then stay null, the loops that touch them skip them, and the task still moves the positions.
s32 RecorderCursor_Load(RecorderCursor *ring, u32 theme)
{
    if (ring == nullptr) {
        return 0;
    }
    // Kept open on the ring after loading, because SetTheme reads new palettes from it. Delete
    // closes it.
    ring->archive = Archive_Exists(RECORDER_ARCHIVE) ? Archive_Open(RECORDER_ARCHIVE, ring->heap) : nullptr;
    const s32 id = kIdBase + ring->screen;
    const s32 vram = ring->screen;
    const u32 palette = RecorderCursor_GetPaletteMember(theme, ring->usesFixedPalette);
    const u32 kind = ring->screen == RECORDER_SCREEN_SUB ? PALETTE_KIND_SUB_OBJ : PALETTE_KIND_MAIN_OBJ;
    bool loaded = ring->archive != nullptr && ring->spriteManager != nullptr;
    for (u32 member : { kChars, kCells, kAnims, palette }) {
        // The && stops at the first failure, so MemberReadable is never called with a null
        // archive.
        loaded = loaded && MemberReadable(ring->archive, member);
    }
    loaded = loaded
        && SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(ring->paletteData, kind, ring->spriteSystem,
               ring->spriteManager, ring->archive, palette, 0, 1, vram, id)
            >= 0
        && SpriteSystem_LoadCharsFromOpenArchive(ring->spriteSystem, ring->spriteManager, ring->archive, kChars, 0,
            vram, id)
        && SpriteSystem_LoadCellBankFromOpenArchive(ring->spriteSystem, ring->spriteManager, ring->archive, kCells, 0,
            id)
        && SpriteSystem_LoadCellAnimBankFromOpenArchive(ring->spriteSystem, ring->spriteManager, ring->archive, kAnims,
            0, id);
    for (u32 i = 0; loaded && i < ring->count; ++i) {
        SpriteHandleTemplate t {};
        t.x = 128;
        t.y = 96;
        t.screen = vram;
        for (s32 &r : t.resourceIds) {
            r = id;
        }
        // Must follow the loop that fills every id. These two kinds are not loaded here, and -1
        // marks them as absent.
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        SpriteHandle *handle = SpriteSystem_AddSprite(ring->spriteSystem, ring->spriteManager, &t);
        // A handle without a sprite inside is deleted at once, so the rest of the ring code only
        // has to test the handle for null.
        if (handle != nullptr && handle->sprite == nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
        if (handle != nullptr) {
            SpriteHandle_SetAutoAnimate(handle, 1);
            SpriteHandle_TickAnimation(handle);
        }
        ring->sprites[i].sprite = handle;
        Mirror(ring, &ring->sprites[i]);
    }
    ring->task = SysTask_CreateOnVBlankList(Task, ring, kTaskPriority);
    return 1;
}

void RecorderCursor_SetActive(RecorderCursor *ring, s32 flag)
{
    if (ring != nullptr) {
        ring->active = flag;
    }
}

// Sends the whole ring travelling to a new point from wherever its sprites are now. Only sprite 0
// gets the target; Step hands it down to the others.
s32 RecorderCursor_SetTarget(RecorderCursor *ring, s32 x, s32 y)
{
    if (ring == nullptr) {
        return 0;
    }
    ring->sprites[0].targetX = static_cast<s16>(x);
    ring->sprites[0].targetY = static_cast<s16>(y);
    // Forgets the old orbit. The first sprite to arrive at the new point becomes the reference,
    // and the arrivals are counted from zero again.
    ring->reference = 255;
    ring->orbiting = 0;
    for (u32 i = 0; i < ring->count; ++i) {
        ring->sprites[i].state = 0;
    }
    return 1;
}

s32 RecorderCursor_MoveTarget(RecorderCursor *ring, s32 x, s32 y)
{
    if (ring == nullptr) {
        return 0;
    }
    // An unchanged target returns 0 and leaves the orbit alone, so this can be called repeatedly
    // with the same point. The comparison uses 16 bits, the width SetTarget stores.
    if (static_cast<s16>(x) == ring->sprites[0].targetX
        && static_cast<u16>(y) == static_cast<u16>(ring->sprites[0].targetY)) {
        return 0;
    }
    return RecorderCursor_SetTarget(ring, x, y);
}

// Jumps every sprite to the point without a chase. The states are not reset: a sprite that was
// circling goes on from its current angle around the new centre, and a travelling one arrives on
// the next Step.
s32 RecorderCursor_Place(RecorderCursor *ring, s32 x, s32 y)
{
    if (ring == nullptr) {
        return 0;
    }
    ring->reference = 255;
    ring->orbiting = 0;
    for (u32 i = 0; i < ring->count; ++i) {
        RecorderRingSprite &s = ring->sprites[i];
        s.targetX = static_cast<s16>(x);
        s.targetY = static_cast<s16>(y);
        s.x = x << 12;
        s.y = y << 12;
        Mirror(ring, &s);
    }
    return 1;
}

s32 RecorderCursor_SetVisible(RecorderCursor *ring, s32 flag)
{
    if (ring == nullptr) {
        return 0;
    }
    ring->visible = flag != 0;
    for (u32 i = 0; i < ring->count; ++i) {
        if (ring->sprites[i].sprite != nullptr) {
            SpriteHandle_SetDrawFlag(ring->sprites[i].sprite, flag != 0 ? 1 : 0);
        }
    }
    return 1;
}

void RecorderCursor_SetRadius(RecorderCursor *ring, s32 rx, s32 ry)
{
    if (ring == nullptr) {
        return;
    }
    // The radii go together: if either is 0, both become 15, so (20, 0) gives 15 by 15.
    const bool both = rx != 0 && ry != 0;
    ring->radiusX = both ? rx : kDefaultRadius;
    ring->radiusY = both ? ry : kDefaultRadius;
}

void RecorderCursor_SetAnimation(RecorderCursor *ring, u32 animation)
{
    if (ring == nullptr) {
        return;
    }
    // Remembered even when a sprite lacks that animation; such a sprite keeps the one it has.
    ring->animation = animation;
    for (u32 i = 0; i < ring->count; ++i) {
        SpriteHandle *handle = ring->sprites[i].sprite;
        if (handle != nullptr && animation < SpriteHandle_GetAnimationCount(handle)) {
            SpriteHandle_SetAnimation(handle, animation);
        }
    }
}

// Swaps the palette on both screens, whichever screen this ring is on, because the ids are per
// screen. The new member is checked before anything is unloaded, so an unreadable one leaves the
// current colours in place.
void RecorderCursor_SetTheme(RecorderCursor *ring, u32 theme)
{
    if (ring == nullptr || ring->archive == nullptr || ring->spriteManager == nullptr) {
        return;
    }
    const u32 member = RecorderCursor_GetPaletteMember(theme, ring->usesFixedPalette);
    if (!MemberReadable(ring->archive, member)) {
        return;
    }
    const s32 ids[2] = { kIdBase + RECORDER_SCREEN_MAIN, kIdBase + RECORDER_SCREEN_SUB };
    const u32 kinds[2] = { PALETTE_KIND_MAIN_OBJ, PALETTE_KIND_SUB_OBJ };
    for (u32 k = 0; k < 2; ++k) {
        // The reload uses the id just given up, so sprites that refer to that id need no change. A
        // screen whose unload reports failure gets no new palette.
        if (SpriteSystem_UnloadPalette(ring->spriteManager, ids[k])) {
            SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(ring->paletteData, kinds[k], ring->spriteSystem,
                ring->spriteManager, ring->archive, member, 0, 1, static_cast<s32>(k + 1), ids[k]);
        }
    }
}

// Takes several calls: the first stops the stepping, the second removes the task, the third frees
// the rest. Keep calling while it returns 1. After 0 the ring is gone and the pointer must not be
// used again.
s32 RecorderCursor_Delete(RecorderCursor *ring)
{
    if (ring == nullptr) {
        return 0;
    }
    switch (ring->teardownStep) {
    case 0:
        ring->active = 0;
        ring->teardownStep = 1;
        return 1;
    case 1:
        // The task holds a pointer to the ring, so it has to be removed before the memory is
        // freed.
        if (ring->task != nullptr) {
            SysTask_Remove(ring->task);
            ring->task = nullptr;
        }
        ring->teardownStep = 2;
        return 1;
    default:
        break;
    }
    const s32 id = kIdBase + ring->screen;
    for (u32 i = 0; i < ring->count; ++i) {
        if (ring->sprites[i].sprite != nullptr) {
            SpriteHandle_Delete(ring->sprites[i].sprite);
        }
    }
    if (ring->spriteManager != nullptr) {
        SpriteSystem_UnloadChars(ring->spriteManager, id);
        SpriteSystem_UnloadCellBank(ring->spriteManager, id);
        SpriteSystem_UnloadCellAnimBank(ring->spriteManager, id);
    }
    if (ring->archive != nullptr) {
        Archive_Close(ring->archive);
    }
    Heap_Free(ring);
    return 0;
}

// Moves each sprite by one frame. State 0 travels toward the target and state 1 circles it. The
// order of the loop matters, because later sprites read what earlier ones have just written.
void RecorderCursor_Step(RecorderCursor *ring)
{
    // Counts the sprites in this pass that are no longer travelling, so i - n is the number of
    // travelling sprites ahead.
    s32 n = 0;
    const s32 spacing = ring->count != 0 ? 720 / static_cast<s32>(ring->count) : 0;
    for (u32 i = 0; i < ring->count; ++i) {
        RecorderRingSprite &s = ring->sprites[i];
        if (i > 0) {
            // The previous sprite was updated in this same pass, so a new target reaches the whole
            // ring in one Step. The trail comes from the falling speeds, not from delayed targets.
            s.targetX = ring->sprites[i - 1].targetX;
            s.targetY = ring->sprites[i - 1].targetY;
        }
        // The leader moves 4 pixels a frame and each travelling sprite behind it a quarter pixel
        // less. With twelve under way the last one moves 1.25. Sprites speed up as those ahead
        // arrive.
        const float step = (8.0f - static_cast<float>(static_cast<s32>(i) - n) * 0.5f) / 2.0f;
        const float x = static_cast<float>(s.x) / 4096.0f;
        const float y = static_cast<float>(s.y) / 4096.0f;
        if (s.state == 0) {
            float dx = 0;
            float dy = 0;
            if (RecorderCursor_StepToward(s.targetX, s.targetY, x, y, 16.0f, step, &dx, &dy) != 0) {
                s.x += ToFx(dx);
                s.y += ToFx(dy);
                Mirror(ring, &s);
                continue;
            }
            if (ring->reference == 255) {
                ring->reference = static_cast<s32>(i);
                const s32 wx = s.x >> 12;
                const s32 wy = s.y >> 12;
                s.angle = FX_Atan2Idx((s.targetY - wy) << 12, (s.targetX - wx) << 12);
            } else {
                // Later arrivals are spaced back from the reference. With twelve sprites the
                // spacing is 60, so if the reference is at 100 the second takes 40 and the third
                // -20, which the wrap below turns into 700.
                s.angle = ring->sprites[ring->reference].angle - spacing * ring->orbiting;
            }
            s.angle %= 720;
            if (s.angle < 0) {
                s.angle += 720;
            }
            ++ring->orbiting;
            // The position isn't touched on the frame of arrival; the sprite takes its place on
            // the circle in the next Step.
            s.state = 1;
        } else {
            // Angles run from 0 to 719, which is two turns, and are reduced to 360 only for the
            // position. At 4 per frame one turn takes 90 frames.
            s.angle = (s.angle + 4) % 720;
            const RecorderRingSprite &first = ring->sprites[0];
            // The sine and cosine are 20.12 values, so multiplying by a whole-pixel radius matches
            // the shifted centre. Angle 0 lies straight below the target and 90 to its right.
            s.x = (first.targetX << 12) + ring->radiusX * Math_SinDegrees(s.angle % 360);
            s.y = (first.targetY << 12) + ring->radiusY * Math_CosDegrees(s.angle % 360);
            Mirror(ring, &s);
        }
        ++n;
    }
}
