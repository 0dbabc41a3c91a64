/*
 * Party members that are not eggs roam the watch screen as icons that follow the touch, flee from
 * it, or jump after a double tap, depending on their friendship. Init fills the work data and a
 * display that points into it, and MainTask steps the work through start, run and end. StateRun
 * writes the touch record and MotionTask reads it: first the gesture, then the icons' reactions,
 * then the motion of the bodies, then the sprites. Exit just sets a flag; memory is released once
 * the teardown command has left its slot.
 */
#include "game/watch/creatures/creature_applets.h"

#include "fx/fx.h"
#include "fx/fx_vec.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "game/system/numbers/random.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_icons.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kTiles = 7;
constexpr u32 kIconCells = 5;
constexpr u32 kIconAnims = 6;
constexpr u32 kMarkImages = 35;
constexpr u32 kMarkCells = 36;
constexpr u32 kMarkAnims = 37;
// Byte offset of the mark tiles, just past the icons: 6 icons of 32 tiles at 32 bytes make 6144,
// which CreateIcons turns back into tile 192.
constexpr u32 kMarkChars = 6144;
constexpr u32 kIcons = 6;
constexpr u32 kJumpSound = 1641;
// Frame limit used twice in RunGesture: for how long a press still counts as a tap, and for how
// long a second tap is awaited.
constexpr u32 kLongPress = 7;
// Percent of the base speed, indexed by level. The base is 4096 / 16 = 256, which the 16 time
// units of a motion step turn into one pixel a frame; level 3 gives 512, or two pixels.
constexpr u32 kSpeeds[4] = { 100, 150, 175, 200 };
constexpr u8 kBandLimits[6] = { 1, 35, 70, 150, 200, 255 };

struct Place {
    s16 x;
    s16 y;
};
// Neighbours lie at least 48 pixels apart, beyond the 32 pixel reach of a collision, so no two
// icons start in contact.
constexpr Place kStartPlaces[kIcons] = { { 48, 44 }, { 176, 44 }, { 48, 92 }, { 176, 92 }, { 48, 140 },
    { 176, 140 } };

enum Mood : u8 {
    MOOD_LIKES = 0,
    MOOD_DISLIKES = 1,
    MOOD_NEUTRAL = 2,
};

// The values index kReactions, so enum and table must change together. PlaceSprites also relies on
// the order, comparing against REACTION_REA_HATE.
enum Reaction : u8 {
    REACTION_DEFAULT = 0,
    REACTION_REA_LIKE = 1,
    REACTION_REA_HATE = 2,
    REACTION_TCH_LIKE = 3,
    REACTION_TCH_HATE = 4,
    REACTION_RESET = 5,
};

enum FriendshipCommand : s32 {
    FRIEND_DISPLAY_SETUP = 0,
    FRIEND_DISPLAY_TEARDOWN = 1,
};

// Entries are packed without gaps by ReadParty, so an index here is not a party slot.
struct FriendEntry {
    u32 iconMember;
    u16 species;
    u16 form;
    u8 mood;
    u8 level;
};

struct TouchRecord {
    u16 held;
    u16 newPress;
    s32 x;
    s32 y;
};

// The body is what the motion step moves. jumpOffset shifts just the drawn icon, so a jump leaves
// the body where it was.
struct FriendIcon {
    WatchSprite *icon;
    WatchSprite *mark;
    FriendshipBody body;
    FixedVec3 jumpOffset;
    u8 reaction;
    u8 noMirror;
    u8 jumpPhase;
    u8 jumpAngle;
    // 0 while the mark is shown, 1 once it is hidden again, 2 on landing.
    u8 jumpStage;
};

struct FriendDisplay {
    // Points into FriendWork, as do count and touch, so the work must outlive the display.
    const FriendEntry *entries;
    const u32 *count;
    const TouchRecord *touch;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSpriteRes iconRes;
    WatchSpriteRes markRes;
    u32 iconResLoaded;
    u32 markResLoaded;
    SysTask *motionTask;
    // 0 is idle, 1 pressed, 2 a long press awaiting release, 3 waiting for a second tap, 4 the
    // common jump.
    u32 gesture;
    u32 gestureFrames;
    // Index of the icon under the finger, or the icon count when there is none.
    u32 touched;
    u32 previousTouched;
    u32 touchOnIcon;
    // Remembers where the press began, because touchOnIcon follows the finger and is cleared on
    // release.
    u32 pressedOnIcon;
    u32 jumping;
    FriendIcon icons[kIcons];
    s32 touchX;
    s32 touchY;
};

struct FriendWork {
    // Index into kStates. A state that starts a command does so at step 0 and waits for it at step
    // 1, so step must be 0 on entry.
    u8 state;
    u8 step;
    u8 quit;
    u32 count;
    FriendEntry entries[kIcons];
    TouchRecord touch;
    FriendDisplay *display;
    WatchDevice *device;
};

u32 Count(const FriendDisplay *display)
{
    return *display->count;
}

// The draw sets just the direction; the length is brought to the base speed. A draw of (3, 4)
// becomes about (153, 204), of length 256.
void RandomVelocity(FriendIcon &icon)
{
    const s32 x = static_cast<s32>(RandomMT_Next() & 63) - 32;
    const s32 y = static_cast<s32>(RandomMT_Next() & 63) - 32;
    const FixedVec3 v = { x * FX_ONE, y * FX_ONE, 0 };
    FixedVec3 n;
    FX_VecNormalize(&v, &n);
    icon.body.velocity = { n.x / 16, n.y / 16, 0 };
}

// Animation 7 needs rightward motion and a species that may be mirrored; anything else, standing
// still included, gets 6.
void UpdateFacing(FriendIcon &icon)
{
    if (icon.icon != nullptr) {
        WatchSprite_SetAnim(icon.icon, icon.body.velocity.x > 0 && icon.noMirror == 0 ? 7 : 6);
    }
}

// Levels 1 to 3 pick animations 0 to 2. Level 0 has to return early, or the subtraction would
// wrap.
void ShowMark(FriendIcon &icon, const FriendEntry &entry, WatchSpritePool *pool)
{
    if (icon.mark == nullptr || entry.mood != MOOD_LIKES || entry.level == 0) {
        return;
    }
    WatchSprite_SetAnim(icon.mark, entry.level - 1u);
    WatchSprite_SetPriority(pool, icon.mark, 0);
    WatchSprite_SetHidden(icon.mark, 0);
}

// Reads the old reaction before overwriting it, to hide a mark that the touch had shown. Clearing
// the jump fields makes a later jump begin at its first frame.
void SetState(FriendDisplay *display, u32 i, u8 state)
{
    FriendIcon &icon = display->icons[i];
    if (icon.reaction == REACTION_TCH_LIKE && icon.mark != nullptr) {
        WatchSprite_SetHidden(icon.mark, 1);
    }
    icon.reaction = state;
    // Collisions leave a held body's velocity alone and push the other one away. REACTION_TCH_HATE
    // does not count as held.
    icon.body.held = state == REACTION_TCH_LIKE ? 1 : 0;
    icon.jumpPhase = 0;
    icon.jumpAngle = 0;
    icon.jumpStage = 0;
    icon.jumpOffset = {};
    if (state == REACTION_TCH_LIKE) {
        ShowMark(icon, display->entries[i], display->pool);
    }
}

// The result is in squared pixels with 12 fraction bits: both factors carry 12, their product 24,
// hence the shift. It needs 64 bits, since 200 pixels are 819200 and the square of that exceeds
// 32.
s64 SquaredDistance(const FriendDisplay *display, const FriendIcon &icon)
{
    const s64 dx = static_cast<s64>(display->touchX) * FX_ONE - icon.body.position.x;
    const s64 dy = static_cast<s64>(display->touchY) * FX_ONE - icon.body.position.y;
    return (dx * dx + dy * dy) >> 12;
}

// Compares squares, strictly. For r = 8 the limit is 64 * 4096 = 262144: a touch 5 pixels away
// gives 102400 and is near, one exactly 8 pixels away is not.
bool IsNear(const FriendDisplay *display, const FriendIcon &icon, s32 r)
{
    return SquaredDistance(display, icon) < static_cast<s64>(r) * r * FX_ONE;
}

// The unit vector from -> to, times percent / 100, each component / 16.
FixedVec3 Towards(const FixedVec3 &from, const FixedVec3 &to, u32 percent)
{
    FixedVec3 d;
    FX_VecSub(&to, &from, &d);
    FixedVec3 n;
    FX_VecNormalize(&d, &n);
    const s32 p = static_cast<s32>(percent);
    return { n.x * p / 100 / 16, n.y * p / 100 / 16, 0 };
}

FixedVec3 TouchPoint(const FriendDisplay *display)
{
    return { display->touchX * FX_ONE, display->touchY * FX_ONE, 0 };
}

// Takes 4 percent off a speed above 768, which is 3 pixels a frame, so 1000 becomes 960. Slower
// icons are left alone and keep roaming.
void ApplyFriction(FriendIcon &icon)
{
    const s32 speed = FX_VecMag(&icon.body.velocity);
    if (speed > 768) {
        FixedVec3 n;
        FX_VecNormalize(&icon.body.velocity, &n);
        const s32 s = 96 * speed / 100;
        icon.body.velocity = { FX_Mul(n.x, s), FX_Mul(n.y, s), 0 };
    }
}

void RunReaction(FriendDisplay *display, u32 i);

void ReactDefault(FriendDisplay *display, u32 i)
{
    FriendIcon &icon = display->icons[i];
    const FriendEntry &entry = display->entries[i];
    if (display->touch->held == 0) {
        ApplyFriction(icon);
        return;
    }
    // A finger on an icon concerns that icon alone; the others keep their course. An icon counts
    // as touched within 16 pixels, but the touch reaction waits until the point is within 8.
    if (display->touchOnIcon != 0) {
        if (display->touched == i && IsNear(display, icon, 8)) {
            SetState(display, i, entry.mood == MOOD_DISLIKES ? REACTION_TCH_HATE : REACTION_TCH_LIKE);
        }
        return;
    }
    // Entered at 48 pixels but left at 64 in the handlers, so an icon near the edge does not flip
    // between reactions. Neutral entries go with the liking ones.
    if (IsNear(display, icon, 48)) {
        SetState(display, i, entry.mood == MOOD_DISLIKES ? REACTION_REA_HATE : REACTION_REA_LIKE);
        // Runs the new reaction in the same frame, so its velocity reaches this frame's motion
        // step. Neither handler chosen here calls RunReaction, so the nesting stops there.
        RunReaction(display, i);
    }
}

void ReactReaLike(FriendDisplay *display, u32 i)
{
    FriendIcon &icon = display->icons[i];
    if (display->touch->held != 0 && IsNear(display, icon, 64)) {
        // The finger is on another icon, so this one keeps its velocity and reaction instead of
        // steering there.
        if (display->touchOnIcon != 0 && display->touched != i) {
            return;
        }
        if (IsNear(display, icon, 8)) {
            SetState(display, i, REACTION_TCH_LIKE);
            return;
        }
        icon.body.velocity = Towards(icon.body.position, TouchPoint(display), kSpeeds[display->entries[i].level & 3]);
        return;
    }
    SetState(display, i, REACTION_DEFAULT);
}

void ReactReaHate(FriendDisplay *display, u32 i)
{
    FriendIcon &icon = display->icons[i];
    if (display->touch->held != 0 && IsNear(display, icon, 64)) {
        // Arguments swapped against ReactReaLike: the vector points from the touch to the icon,
        // and a higher level flees faster.
        icon.body.velocity = Towards(TouchPoint(display), icon.body.position, kSpeeds[display->entries[i].level & 3]);
        return;
    }
    SetState(display, i, REACTION_DEFAULT);
}

// If the finger slips out of the 8 pixel circle but stays within 64, the icon goes back to
// following it; farther off, or on release, it returns to the default reaction.
void ReactTchLike(FriendDisplay *display, u32 i)
{
    FriendIcon &icon = display->icons[i];
    if (display->touch->held == 0) {
        SetState(display, i, REACTION_DEFAULT);
        return;
    }
    if (IsNear(display, icon, 8)) {
        FixedVec3 d;
        const FixedVec3 p = TouchPoint(display);
        FX_VecSub(&p, &icon.body.position, &d);
        icon.body.velocity = FX_VecMag(&d) <= 1536 ? FixedVec3 { d.x / 16, d.y / 16, 0 } : FixedVec3 {};
        return;
    }
    SetState(display, i, IsNear(display, icon, 64) ? REACTION_REA_LIKE : REACTION_DEFAULT);
}

void ReactTchHate(FriendDisplay *display, u32 i)
{
    FriendIcon &icon = display->icons[i];
    if (display->touch->held != 0) {
        if (IsNear(display, icon, 8)) {
            icon.body.velocity = {};
        } else {
            SetState(display, i, IsNear(display, icon, 64) ? REACTION_REA_HATE : REACTION_DEFAULT);
        }
        return;
    }
    // The touch set the velocity to zero and the default reaction adds none, so the icon would
    // stay put without a new one. If a collision has set it moving, that velocity is kept.
    if (icon.body.velocity.x == 0 && icon.body.velocity.y == 0) {
        RandomVelocity(icon);
    }
    SetState(display, i, REACTION_DEFAULT);
}

// One frame of a jump along half a sine wave. The angle grows by 8 a frame, so 176 is reached on
// frame 22; frame 23 is cut from 184 to 180, and there the icon lands, gets a new direction and
// returns to the default reaction.
void ReactReset(FriendDisplay *display, u32 i)
{
    FriendIcon &icon = display->icons[i];
    if (icon.jumpPhase == 0) {
        icon.jumpOffset = {};
        if (icon.mark != nullptr) {
            WatchSprite_SetPriority(display->pool, icon.mark, 2);
            WatchSprite_SetAnim(icon.mark, 3);
            WatchSprite_SetHidden(icon.mark, 0);
        }
        WatchDevice_PlaySound(display->device, kJumpSound);
        icon.jumpPhase = 1;
    }
    u32 angle = icon.jumpAngle + 8u;
    // The mark goes before the landing, on frame 18 at angle 144.
    if (icon.jumpStage == 0 && angle > 140) {
        if (icon.mark != nullptr) {
            WatchSprite_SetHidden(icon.mark, 1);
        }
        icon.jumpStage = 1;
    }
    if (angle > 180) {
        angle = 180;
        icon.jumpStage = 2;
    }
    icon.jumpAngle = static_cast<u8>(angle);
    // Negative y is up. The sine is 0 at both ends, so the icon comes down on its body's position.
    icon.jumpOffset = { 0, -20 * Math_SinDegreesInRange(static_cast<u16>(angle)), 0 };
    if (icon.icon != nullptr) {
        WatchSprite_SetPosition(icon.icon, icon.body.position.x, icon.body.position.y + icon.jumpOffset.y);
    }
    if (icon.mark != nullptr) {
        WatchSprite_SetPosition(icon.mark, icon.body.position.x, icon.body.position.y + 8 * FX_ONE);
    }
    if (icon.jumpStage == 2) {
        RandomVelocity(icon);
        SetState(display, i, REACTION_DEFAULT);
        if (display->jumping > 0) {
            display->jumping--;
        }
    }
}

void (*const kReactions[])(FriendDisplay *, u32) = { ReactDefault, ReactReaLike, ReactReaHate, ReactTchLike,
    ReactTchHate, ReactReset };

void RunReaction(FriendDisplay *display, u32 i)
{
    kReactions[display->icons[i].reaction % 6](display, i);
}

void SetGesture(FriendDisplay *display, u32 gesture)
{
    display->gesture = gesture;
    display->gestureFrames = 0;
}

// Finds a double tap beside the icons: press and release there quickly, press there again before
// the wait runs out, and the icons jump together. If either press lands on an icon, no jump
// follows from that pair.
void RunGesture(FriendDisplay *display)
{
    const TouchRecord *touch = display->touch;
    switch (display->gesture) {
    case 0:
        if (touch->newPress != 0) {
            display->pressedOnIcon = display->touchOnIcon;
            SetGesture(display, 1);
        }
        break;
    case 1:
        if (touch->held != 0) {
            if (++display->gestureFrames >= kLongPress) {
                SetGesture(display, 2);
            }
        } else {
            SetGesture(display, display->pressedOnIcon != 0 ? 0 : 3);
        }
        break;
    case 2:
        if (touch->held == 0) {
            SetGesture(display, 0);
        }
        break;
    case 3:
        // A second press on an icon is treated as a fresh first press.
        if (touch->newPress != 0 && display->touchOnIcon != 0) {
            display->pressedOnIcon = 1;
            SetGesture(display, 1);
        } else if (touch->newPress != 0) {
            SetGesture(display, 4);
        } else if (++display->gestureFrames >= kLongPress) {
            SetGesture(display, 0);
        }
        break;
    default:
        // Here gestureFrames is a flag: 0 starts the jumps once, 1 waits for the landings. With no
        // icons, jumping is 0 at once and the next frame returns to idle.
        if (display->gestureFrames == 0) {
            for (u32 i = 0; i < Count(display); ++i) {
                SetState(display, i, REACTION_RESET);
                // A paused icon would skip its reaction in MotionTask and jump later than the
                // rest.
                display->icons[i].body.pause = 0;
            }
            display->jumping = Count(display);
            display->gestureFrames = 1;
        } else if (display->jumping == 0) {
            SetGesture(display, 0);
        }
        break;
    }
}

// Measures in whole pixels with a radius of 16. Where icons overlap the lower index wins, and a
// result equal to the count means none.
u32 FindTouchedIcon(const FriendDisplay *display)
{
    for (u32 i = 0; i < Count(display); ++i) {
        const s32 dx = display->touchX - (display->icons[i].body.position.x >> 12);
        const s32 dy = display->touchY - (display->icons[i].body.position.y >> 12);
        if (dx * dx + dy * dy < 256) {
            return i;
        }
    }
    return Count(display);
}

void PlaceSprites(FriendDisplay *display)
{
    for (u32 i = 0; i < Count(display); ++i) {
        FriendIcon &icon = display->icons[i];
        // Icons under the finger or in a jump keep the way they face.
        if (icon.reaction <= REACTION_REA_HATE) {
            UpdateFacing(icon);
        }
        if (icon.icon != nullptr) {
            WatchSprite_SetPosition(icon.icon, icon.body.position.x + icon.jumpOffset.x,
                icon.body.position.y + icon.jumpOffset.y);
        }
        if (icon.mark != nullptr) {
            // Without the jump offset, so the mark stays down while the icon rises.
            WatchSprite_SetPosition(icon.mark, icon.body.position.x, icon.body.position.y + 8 * FX_ONE);
        }
    }
}

// The order matters: the gesture and the reactions need this frame's touchOnIcon, the motion step
// needs the velocities the reactions chose, and the sprites need the final positions.
void MotionTask(SysTask *, void *data)
{
    auto *display = static_cast<FriendDisplay *>(data);
    const TouchRecord *touch = display->touch;
    const u32 count = Count(display);
    if (touch->held != 0) {
        display->touchX = touch->x;
        // Hit tests and reactions work with a point 8 pixels above the finger.
        display->touchY = touch->y - 8;
        display->touched = FindTouchedIcon(display);
        display->touchOnIcon = display->touched < count ? 1 : 0;
        // The cry sounds when the finger arrives on an icon, not while it stays. Release sets
        // previousTouched to the count, so tapping the same icon again repeats it.
        if (display->touched < count && display->touched != display->previousTouched) {
            const FriendEntry &entry = display->entries[display->touched];
            if (WatchIcon_IsSpecies(entry.species)) {
                WatchDevice_PlayCry(display->device, entry.species, entry.form);
            }
        }
        display->previousTouched = display->touched;
    } else {
        display->touchOnIcon = 0;
        display->previousTouched = count;
    }
    RunGesture(display);
    for (u32 i = 0; i < count; ++i) {
        FriendIcon &icon = display->icons[i];
        // A collision sets the pause. Skipping the reaction for that time keeps it from
        // overwriting the rebound velocity in the next frame.
        if (icon.body.pause > 0) {
            icon.body.pause--;
        } else {
            RunReaction(display, i);
        }
    }
    // Bodies stand still during the common jump, so the icons land where they took off.
    if (display->gesture != 4) {
        // The motion step takes one array of bodies, while here they sit inside the icons, so they
        // are copied out and back, with pause and pushed included.
        FriendshipBody bodies[kIcons];
        for (u32 i = 0; i < count; ++i) {
            bodies[i] = display->icons[i].body;
        }
        FriendshipMotion_Step(bodies, count);
        for (u32 i = 0; i < count; ++i) {
            display->icons[i].body = bodies[i];
        }
    }
    PlaceSprites(display);
}

void CreateIcons(FriendDisplay *display)
{
    const u32 count = Count(display);
    u32 members[kIcons] = {};
    for (u32 i = 0; i < count; ++i) {
        members[i] = display->entries[i].iconMember;
    }
    WatchDevice_LoadIconImages(0, members, count, 1);
    for (u32 i = 0; i < count; ++i) {
        FriendIcon &icon = display->icons[i];
        const FriendEntry &entry = display->entries[i];
        icon.body.position = { kStartPlaces[i].x * FX_ONE, kStartPlaces[i].y * FX_ONE, 0 };
        icon.noMirror = Species_GetFormValue(entry.species, entry.form, SPECIES_VALUE_NO_FLIP) != 0 ? 1 : 0;
        const WatchSpriteTemplate t = { icon.body.position.x, icon.body.position.y, 0, 0, 2, 1, 1, { 0, 0 } };
        if (display->iconResLoaded != 0) {
            icon.icon = WatchSpritePool_Add(display->pool, &t, &display->iconRes);
        }
        if (icon.icon != nullptr) {
            // Icon images lie 32 tiles apart, in the order in which members was filled.
            WatchSprite_SetCharOffset(icon.icon, 32 * i);
            // Setup loads the icon palettes from number 1 on, hence the added 1; the mark uses
            // palette 0.
            WatchSprite_SetPaletteOffset(icon.icon, CreatureIcon_GetPaletteIndex(entry.species, entry.form, 0) + 1);
            // A species the icon tables lack stays hidden and silent.
            WatchSprite_SetHidden(icon.icon, WatchIcon_IsSpecies(entry.species) ? 0 : 1);
        }
        const WatchSpriteTemplate m = { icon.body.position.x, icon.body.position.y, 0, 0, 2, 0, 1, { 0, 0 } };
        if (display->markResLoaded != 0) {
            icon.mark = WatchSpritePool_Add(display->pool, &m, &display->markRes);
        }
        if (icon.mark != nullptr) {
            WatchSprite_SetHidden(icon.mark, 1);
            WatchSprite_SetCharOffset(icon.mark, kMarkChars / 32);
            WatchSprite_SetPaletteOffset(icon.mark, 0);
        }
    }
}

// Must follow CreateIcons, whose sprites and noMirror flags decide the facing. The task is created
// last, when its data is complete.
void StartMotion(FriendDisplay *display)
{
    for (u32 i = 0; i < Count(display); ++i) {
        FriendIcon &icon = display->icons[i];
        RandomVelocity(icon);
        UpdateFacing(icon);
        icon.reaction = REACTION_DEFAULT;
        icon.body.pause = 0;
    }
    display->gesture = 0;
    display->gestureFrames = 0;
    display->touched = Count(display);
    display->previousTouched = Count(display);
    display->motionTask = SysTask_Create(MotionTask, display, 1);
}

FriendDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<FriendDisplay *>(WatchDisplayTask_GetWork(task));
}

void Setup(WatchDisplayTask *task)
{
    FriendDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
    }
    Bg_FillTilemapRect(display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 0, 32, 24, 0);
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_LoadIconPalettes(1);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadObjTiles(WATCH_ARCHIVE, kMarkImages, GRAPHICS_OBJ_SUB, kMarkChars, 0, 1, WATCH_APPLET_HEAP);
    }
    CreateIcons(display);
    StartMotion(display);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    WatchDisplayTask_End(&display->slots, task);
}

// Frees just the layer's tilemap. The sprites and MotionTask, which do not use that layer, stay
// until FreeDisplay.
void Teardown(WatchDisplayTask *task)
{
    FriendDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

const WatchDisplayCommand kCommands[] = {
    { FRIEND_DISPLAY_SETUP, Setup, 0 },
    { FRIEND_DISPLAY_TEARDOWN, Teardown, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void StartCommand(FriendWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// Null is accepted for the failure path in Init. Sprites go before the resources they were made
// from, and the task goes before the memory it works on.
void FreeDisplay(FriendDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    for (FriendIcon &icon : display->icons) {
        if (icon.icon != nullptr) {
            WatchSpritePool_Remove(display->pool, icon.icon);
        }
        if (icon.mark != nullptr) {
            WatchSpritePool_Remove(display->pool, icon.mark);
        }
    }
    if (display->iconResLoaded != 0) {
        WatchSpriteRes_Free(&display->iconRes);
    }
    if (display->markResLoaded != 0) {
        WatchSpriteRes_Free(&display->markRes);
    }
    if (display->motionTask != nullptr) {
        SysTask_Remove(display->motionTask);
    }
    Heap_Free(display);
}

FriendDisplay *NewDisplay(FriendWork *work)
{
    auto *display = static_cast<FriendDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(FriendDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // Zero is the starting state: null sprites and a null task tell FreeDisplay what was never
    // made, and without graphics the resource flags stay 0, so CreateIcons adds no sprites.
    std::memset(display, 0, sizeof *display);
    display->entries = work->entries;
    display->count = &work->count;
    display->touch = &work->touch;
    display->device = work->device;
    display->bgConfig = WatchDevice_GetBgConfig(work->device);
    display->pool = WatchDevice_GetSpritePool(work->device);
    WatchTaskSlots_Init(&display->slots, 8);
    if (WatchDevice_HasGraphics()) {
        display->iconResLoaded
            = WatchSpriteRes_Load(&display->iconRes, WATCH_ARCHIVE, kIconCells, kIconAnims, WATCH_APPLET_HEAP);
        display->markResLoaded
            = WatchSpriteRes_Load(&display->markRes, WATCH_ARCHIVE, kMarkCells, kMarkAnims, WATCH_APPLET_HEAP);
    }
    return display;
}

void ReadParty(FriendWork *work)
{
    Party *party = SaveData_GetParty(WatchDevice_GetSaveData(work->device));
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    for (u32 i = 0; i < count && i < kIcons; ++i) {
        CreatureRecord *creature = Party_GetCreature(party, i);
        // Empty slots and eggs are passed over without using up an entry.
        if (creature == nullptr || Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0) {
            continue;
        }
        FriendEntry &entry = work->entries[work->count++];
        entry.species = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
        entry.form = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr));
        entry.iconMember = Creature_GetIconMember(creature);
        const u32 band = FriendshipApplet_GetFriendshipBand(
            Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr));
        // Bands 0 to 2 give dislike at levels 3 to 1, band 3 neutral at 0, bands 4 to 6 like at 1
        // to 3. A friendship of 20 is band 1, dislike at level 2; 180 is band 4, like at level 1.
        entry.mood = band <= 2 ? MOOD_DISLIKES : band == 3 ? MOOD_NEUTRAL : MOOD_LIKES;
        entry.level = static_cast<u8>(band <= 2 ? 3 - band : band == 3 ? 0 : band - 3);
    }
}

bool StateStart(FriendWork *work)
{
    if (work->step == 0) {
        StartCommand(work, FRIEND_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, FRIEND_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        // Exit may have been called during setup; the run state is then skipped, but teardown
        // still takes place.
        work->state = work->quit != 0 ? 2 : 1;
        work->step = 0;
    }
    return false;
}

bool StateRun(FriendWork *work)
{
    if (work->quit != 0) {
        work->state = 2;
        work->step = 0;
        return false;
    }
    u32 x = 0;
    u32 y = 0;
    if (WatchDevice_GetHeldTouch(work->device, &x, &y) != 0) {
        work->touch = { 1, static_cast<u16>(Touch_IsPressed() != 0 ? 1 : 0), static_cast<s32>(x),
            static_cast<s32>(y) };
    } else {
        work->touch = {};
    }
    return false;
}

bool StateEnd(FriendWork *work)
{
    if (work->step == 0) {
        StartCommand(work, FRIEND_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    // MainTask frees the display as soon as this is true, so it has to wait for the command that
    // still uses it.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(FriendWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<FriendWork *>(data);
    if (!kStates[work->state](work)) {
        return;
    }
    // Kept in a local because work is already freed when the device is notified.
    WatchDevice *device = work->device;
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

// On failure everything made so far is released and 0 is returned; the work slot is written on
// success alone.
u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<FriendWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(FriendWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    ReadParty(work);
    work->display = NewDisplay(work);
    if (work->display == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<FriendWork *>(work)->quit = 1;
}

} // namespace

// The first limit above the value wins: 0 gives band 0, 34 band 1, 35 band 2, and 255 or more band
// 6.
u32 FriendshipApplet_GetFriendshipBand(u32 friendship)
{
    for (u32 band = 0; band < 6; ++band) {
        if (friendship < kBandLimits[band]) {
            return band;
        }
    }
    return 6;
}

void FriendshipApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
