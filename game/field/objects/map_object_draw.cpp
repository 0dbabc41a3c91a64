/*
 * Draws and animates map objects: a graphics id is looked up in a table of draw kinds, and the
 * kind decides both the callback set and how the object's raw draw work is laid out. A tick steps
 * the animation from the facing and animation code, compared with the previous tick's values kept
 * in the draw work, then passes position and visibility to the actor. Kinds drawn by field effects
 * keep a pool object there instead and have an empty tick. The kind is derived from graphicsId at
 * each access, so the id must not change while draw work of the old kind is in use. A graphics
 * change therefore tears down first, and a temporary copy of the old picture can bridge the wait
 * for the new one.
 */
#include "game/field/objects/map_object_draw.h"

#include "game/field/objects/berry_patch_object.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_graphics.h"
#include "game/field/process/field_map.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/object_models.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "model_file/model_file.h"

#include <array>
#include <cstring>

namespace {

// Fixed-point 1.0 with twelve fraction bits, used for animation frames and for distances alike;
// kOne / 2 is half a frame or half a unit.
constexpr s32 kOne = 0x1000;
// Lies outside the 0 to 3 that Facing returns, so a work holding it counts as turned on its next
// tick and restarts its range.
constexpr u8 kNoDirection = 255;
constexpr u32 kLastGraphicsId = 275;
constexpr u32 kMaxRanges = 16;
constexpr u32 kRangeEnd = 2;
// The attribute bits through which a material takes its alpha from the model.
constexpr u32 kAlphaOverrideMask = 0x1F0000;

// Both ends belong to the run. Runs may not overlap: the index built from them would take the last
// match, while the linear search takes the first.
struct KindRun {
    u16 first;
    u16 last;
    ObjectDrawKind kind;
};

// Every id from 0 to 275 but 101-117 and 119.
constexpr KindRun kKindRuns[] = {
    { 0, 0, OBJECT_DRAW_RUNNER }, { 1, 20, OBJECT_DRAW_WALKER }, { 21, 21, OBJECT_DRAW_STANCER },
    { 22, 25, OBJECT_DRAW_WALKER }, { 26, 26, OBJECT_DRAW_WALKER_POSE }, { 27, 83, OBJECT_DRAW_WALKER },
    { 84, 87, OBJECT_DRAW_STILL }, { 88, 90, OBJECT_DRAW_WALKER }, { 91, 96, OBJECT_DRAW_EFFECT },
    { 97, 97, OBJECT_DRAW_RUNNER }, { 98, 98, OBJECT_DRAW_STANCER }, { 99, 99, OBJECT_DRAW_WALKER },
    { 100, 100, OBJECT_DRAW_DYNAMIC }, { 118, 118, OBJECT_DRAW_ATTACHED_EFFECT }, { 120, 150, OBJECT_DRAW_WALKER },
    { 151, 153, OBJECT_DRAW_RAISED }, { 154, 155, OBJECT_DRAW_PLAIN }, { 156, 157, OBJECT_DRAW_LOOPING },
    { 158, 158, OBJECT_DRAW_WALKER }, { 159, 161, OBJECT_DRAW_LOOPING }, { 162, 172, OBJECT_DRAW_WALKER },
    { 173, 173, OBJECT_DRAW_TWO_SIDED }, { 174, 174, OBJECT_DRAW_STILL }, { 175, 175, OBJECT_DRAW_WALKER },
    { 176, 177, OBJECT_DRAW_ALWAYS_ANIMATED }, { 178, 179, OBJECT_DRAW_FACING },
    { 180, 181, OBJECT_DRAW_MOVING_OR_IDLE }, { 182, 182, OBJECT_DRAW_STILL }, { 183, 183, OBJECT_DRAW_EFFECT },
    { 184, 184, OBJECT_DRAW_STILL }, { 185, 185, OBJECT_DRAW_WALKER }, { 186, 187, OBJECT_DRAW_RUNNER },
    { 188, 189, OBJECT_DRAW_SWINGER }, { 190, 194, OBJECT_DRAW_WALKER }, { 195, 195, OBJECT_DRAW_FIDGET },
    { 196, 197, OBJECT_DRAW_DIRECTIONAL_LOOP }, { 198, 199, OBJECT_DRAW_ALWAYS_ANIMATED },
    { 200, 201, OBJECT_DRAW_TWO_STATE }, { 202, 203, OBJECT_DRAW_STILL }, { 204, 208, OBJECT_DRAW_WALKER },
    { 209, 209, OBJECT_DRAW_EFFECT }, { 210, 212, OBJECT_DRAW_RUNNER }, { 213, 229, OBJECT_DRAW_WALKER },
    { 230, 230, OBJECT_DRAW_LOOPING }, { 231, 247, OBJECT_DRAW_WALKER }, { 248, 251, OBJECT_DRAW_STILL },
    { 252, 255, OBJECT_DRAW_RUNNER }, { 256, 257, OBJECT_DRAW_ALWAYS_ANIMATED }, { 258, 259, OBJECT_DRAW_FACING },
    { 260, 261, OBJECT_DRAW_ALWAYS_ANIMATED }, { 262, 262, OBJECT_DRAW_EFFECT }, { 263, 263, OBJECT_DRAW_RUNNER },
    { 264, 264, OBJECT_DRAW_FADE_IN }, { 265, 267, OBJECT_DRAW_BOBBING }, { 268, 269, OBJECT_DRAW_ALWAYS_ANIMATED },
    { 270, 271, OBJECT_DRAW_DIRECTIONAL_LOOP }, { 272, 273, OBJECT_DRAW_ALWAYS_ANIMATED },
    { 274, 275, OBJECT_DRAW_DIRECTIONAL_LOOP },
};

// Both ends are inclusive here too. No two runs overlap, so their order in the table does not
// affect the result.
struct InfoRun {
    u16 first;
    u16 last;
    u16 info;
};

// Ids of the kind table not listed here have 0x451.
constexpr InfoRun kInfoRuns[] = {
    { 21, 21, 0x491 }, { 38, 39, 0x491 }, { 98, 98, 0x491 }, { 204, 208, 0x491 },
    { 212, 212, 0x441 }, { 230, 230, 0x441 }, { 248, 249, 0x441 }, { 263, 263, 0x441 }, { 268, 275, 0x441 },
    { 203, 203, 0x411 }, { 250, 251, 0x411 }, { 100, 100, 0x401 }, { 202, 202, 0x001 }, { 258, 261, 0x001 },
    { 91, 96, 0x002 }, { 183, 183, 0x002 }, { 209, 209, 0x002 }, { 262, 262, 0x002 }, { 118, 118, 0x012 },
};
constexpr u32 kInfoDefault = 0x451;

// Spreads the runs into one byte per id, so a kind must fit in a u8. As this is evaluated at
// compile time, a run reaching past kLastGraphicsId fails to build instead of writing out of
// bounds. Ids in no run keep 0, so the index agrees with ObjectDraw_FindKindLinear only while
// OBJECT_DRAW_NONE is 0.
constexpr std::array<u8, kLastGraphicsId + 1> BuildKindIndex()
{
    std::array<u8, kLastGraphicsId + 1> index {};
    for (const KindRun &run : kKindRuns) {
        for (u32 id = run.first; id <= run.last; id++) {
            index[id] = run.kind;
        }
    }
    return index;
}

constexpr std::array<u8, kLastGraphicsId + 1> kKindIndex = BuildKindIndex();

// Walker-like layout: the first three kinds' bytes, then the actor.
struct WalkerWork {
    u8 patternStep;
    u8 lastDirection;
    u8 lastCode;
    Actor3D *actor;
    MapObjectSavedActor saved;
    // Meaningful for the fade-in kind only; the other kinds on this layout leave it alone.
    u32 fadeCounter;
};
static_assert(sizeof(WalkerWork) <= MAP_OBJECT_DRAW_WORK_SIZE);

// Shares its fields with WalkerWork but has the first two bytes the other way round, so reading
// one layout as the other mixes up direction and pattern step.
struct RunnerWork {
    u8 lastDirection;
    u8 patternStep;
    u8 lastCode;
    // Bit 0 is kPending. The bits above it hold the swing phase, which SwingerStep stores shifted
    // left by one.
    u8 flags;
    Actor3D *actor;
    MapObjectSavedActor saved;
};
static_assert(sizeof(RunnerWork) <= MAP_OBJECT_DRAW_WORK_SIZE);

struct FidgetWork {
    u8 lastDirection;
    u8 frameCount;
    u8 pauseCountdown;
    u8 lastCode;
    Actor3D *actor;
    MapObjectSavedActor saved;
};
static_assert(sizeof(FidgetWork) <= MAP_OBJECT_DRAW_WORK_SIZE);

struct PlainWork {
    Actor3D *actor;
    MapObjectSavedActor saved;
};

struct BobWork {
    u32 step;
    // The height last written to the object, kept to notice when something else has changed it
    // since.
    s32 lastHeight;
    Actor3D *actor;
    MapObjectSavedActor saved;
};
static_assert(sizeof(BobWork) <= MAP_OBJECT_DRAW_WORK_SIZE);

// Set when an object has just stopped and its old picture is held for one more tick; the next tick
// sees it and changes the range.
constexpr u8 kPending = 0x1;

template <typename Work> Work *WorkOf(MapObject *object)
{
    // The bytes carry no type of their own, so Work must be the layout that ActorSlot uses for the
    // object's current kind.
    return reinterpret_cast<Work *>(object->drawWork);
}

u32 RangeCount(const Actor3D *actor)
{
    // A figure without ranges counts as having none, so Select and SelectAt refuse every index for
    // it.
    if (actor->ranges == nullptr) {
        return 0;
    }
    u32 n = 0;
    // The list ends at an entry whose hold is kRangeEnd. The cap of 16 stops the walk on a list
    // without that entry.
    while (n < kMaxRanges && actor->ranges[n].hold != kRangeEnd) {
        n++;
    }
    return n;
}

// Keeps the relative frame; an index past the figure's ranges is refused.
void Select(Actor3D *actor, u16 anim)
{
    if (anim >= RangeCount(actor)) {
        Debug_AssertFailed();
        return;
    }
    // Read before the range changes, because the relative frame is measured within the current
    // range. At frame 8 of a walk to the left range, the figure goes on at frame 8 of the new one.
    const u32 relative = Actor3D_GetAnimRelativeFrame(actor);
    Actor3D_SetAnim(actor, anim);
    Actor3D_SetAnimRelativeFrame(actor, relative);
}

void SelectAt(Actor3D *actor, u16 anim, u32 relative)
{
    if (anim >= RangeCount(actor)) {
        Debug_AssertFailed();
        return;
    }
    Actor3D_SetAnim(actor, anim);
    Actor3D_SetAnimRelativeFrame(actor, relative);
}

void Reset(Actor3D *actor, u16 anim)
{
    SelectAt(actor, anim, 0);
}

void Advance(Actor3D *actor, s32 amount)
{
    Actor3D_AdvanceAnim(actor, amount);
}

void Snap(Actor3D *actor, u32 multiple)
{
    // Drops the fraction and rounds down to a multiple: with 8, frame 13.5 becomes 13 and then 8,
    // while frame 7 becomes 0.
    u32 frames = Actor3D_GetAnimRelativeFrame(actor) / kOne;
    frames -= frames % multiple;
    Actor3D_SetAnimRelativeFrame(actor, frames * kOne);
    Advance(actor, 0);
}

u16 Facing(const MapObject *object)
{
    // The mask keeps the result within 0 to 3 whatever the field holds, so it can be added to a
    // base range index.
    return static_cast<u16>(object->facingDirection & 3);
}

// Codes past a kind's table play code 0.
u32 CodeWithin(const MapObject *object, u32 last)
{
    if (object->animationCode > last) {
        Debug_AssertFailed();
        return 0;
    }
    return object->animationCode;
}

// Frames per tick, indexed by animation codes 0 to 5. Eight frames take 16 ticks at codes 1 and 2,
// 8 at code 3, 4 at code 4 and 2 at code 5.
constexpr s32 kWalkAmounts[6] = { 0, kOne / 2, kOne / 2, kOne, 2 * kOne, 4 * kOne };
// The steps of each of the three patterns add up to 8 frames, spread over 6, 3 and 7 ticks. Keep
// that sum when editing, as standing figures are snapped to multiples of 8.
constexpr s32 kPattern6[] = { kOne, kOne, 2 * kOne, kOne, kOne, 2 * kOne };
constexpr s32 kPattern7[] = { 3 * kOne, 2 * kOne, 3 * kOne };
constexpr s32 kPattern8[] = { 2 * kOne, kOne, kOne, kOne, kOne, kOne, kOne };

struct Pattern {
    const s32 *steps;
    u8 count;
};
constexpr Pattern kPatterns[3] = { { kPattern6, 6 }, { kPattern7, 3 }, { kPattern8, 7 } };

void PatternStep(MapObject *object, Actor3D *actor, u32 code, bool changed, u8 lastCode, u8 *step)
{
    // Valid for codes 6 to 8 only; callers sort out the other codes before they get here.
    const Pattern &pattern = kPatterns[code - 6];
    if (changed) {
        Reset(actor, Facing(object));
        *step = 0;
    }
    // The step index is shared by patterns of different length. Index 5 is valid for code 6 but
    // past the end of code 7's three steps, so a change of code starts over.
    if (lastCode != code || *step >= pattern.count) {
        *step = 0;
    }
    // The step index stands still together with the frame, so a frozen pattern resumes where it
    // stopped.
    if (!MapObject_IsAnimationFrozen(object)) {
        Advance(actor, pattern.steps[*step]);
        *step = static_cast<u8>(*step + 1 >= pattern.count ? 0 : *step + 1);
    }
}

void WalkStep(MapObject *object, Actor3D *actor, u32 code, bool changed)
{
    // A turn restarts the range even while frozen; only the advance is held back.
    if (changed) {
        Reset(actor, Facing(object));
    }
    if (!MapObject_IsAnimationFrozen(object)) {
        Advance(actor, kWalkAmounts[code]);
    }
}

void WalkerStep(MapObject *object, Actor3D *actor, WalkerWork *work, u32 code, bool pose)
{
    const bool changed = Facing(object) != work->lastDirection;
    if (code == 0) {
        // The pose plays range 4, which is not a facing range, so standing after it needs a reset
        // to the facing's own range even without a turn.
        if (changed || (pose && work->lastCode == 9)) {
            Reset(actor, Facing(object));
        } else {
            // Standing keeps the current half of the walk cycle: a figure stopped at frame 11
            // rests on frame 8, one stopped at frame 5 on frame 0.
            Snap(actor, 8);
        }
        Advance(actor, 0);
    } else if (code <= 5) {
        WalkStep(object, actor, code, changed);
    } else if (code <= 8) {
        PatternStep(object, actor, code, changed, work->lastCode, &work->patternStep);
    } else {
        // Code 9 gets this far only for the pose kind, as CodeWithin limits plain walkers to 8.
        // The range starts once on entry and then runs one frame per tick, even when the animation
        // is frozen.
        if (work->lastCode != 9) {
            Reset(actor, 4);
        }
        Advance(actor, kOne);
    }
}

void SwitchToWalking(MapObject *object, Actor3D *actor)
{
    // Snapping comes first because Select carries the frame over: running frame 13 becomes frame 8
    // of the walking range.
    Snap(actor, 8);
    Select(actor, Facing(object));
}

// Ranges 0 to 3 are the four walking facings and 4 to 7 the running ones, used by code 9. A turn
// restarts the range at once. Without a turn, stopping or slowing from a run holds the running
// picture for a tick through kPending. Going from 9 to 0, the first tick sets the flag, the second
// switches to the walking range and clears it, and later ticks only snap.
void RunnerStep(MapObject *object, Actor3D *actor, RunnerWork *work, u32 code)
{
    const u16 d = Facing(object);
    const bool changed = d != work->lastDirection;
    const bool afterRun = work->lastCode == 9;
    const bool frozen = MapObject_IsAnimationFrozen(object);
    switch (code) {
    case 0:
        if (changed) {
            Reset(actor, d);
            work->flags &= ~kPending;
        } else if (afterRun) {
            work->flags |= kPending;
        } else if ((work->flags & kPending) != 0) {
            SwitchToWalking(object, actor);
            work->flags &= ~kPending;
        } else {
            Snap(actor, 8);
        }
        return;
    case 1:
    case 2:
        if (changed) {
            Reset(actor, d);
        } else if (afterRun) {
            work->flags |= kPending;
            // Returning without an advance keeps the running picture for this tick; by the next
            // one lastCode is no longer 9, so the pending branch is taken.
            return;
        } else if ((work->flags & kPending) != 0) {
            SwitchToWalking(object, actor);
            work->flags &= ~kPending;
        }
        if (!frozen) {
            Advance(actor, kOne / 2);
        }
        return;
    case 3:
    case 4:
    case 5:
        if (changed) {
            Reset(actor, d);
        } else if (afterRun) {
            // The faster walks and the patterns do not wait a tick: they leave the running range
            // on their first tick.
            SwitchToWalking(object, actor);
        }
        if (!frozen) {
            Advance(actor, kWalkAmounts[code]);
        }
        return;
    case 6:
    case 7:
    case 8:
        // On a turn, PatternStep resets the range itself, so the switch is needed only when the
        // facing stays the same.
        if (!changed && afterRun) {
            SwitchToWalking(object, actor);
        }
        PatternStep(object, actor, code, changed, work->lastCode, &work->patternStep);
        return;
    default:
        if (changed) {
            Reset(actor, static_cast<u16>(4 + d));
        } else if (work->lastCode != 9) {
            // Entering the run aligns to a multiple of 4, so walking frame 6 goes on as running
            // frame 4.
            Snap(actor, 4);
            Select(actor, static_cast<u16>(4 + d));
        }
        if (!frozen) {
            Advance(actor, kOne);
        }
        return;
    }
}

// Standing has animated ranges of its own, 6 to 9 by facing. Codes 1 to 8 are handed to
// RunnerStep, and codes 9 and 10 play range 4 or 5.
void StancerStep(MapObject *object, Actor3D *actor, RunnerWork *work, u32 code)
{
    if (work->lastCode == 0 && code != 0 && (work->flags & kPending) == 0) {
        // Forgetting the direction makes RunnerStep see a turn and reset to the walking range;
        // otherwise it would go on advancing inside the standing range. With kPending still set,
        // the standing range has not been entered yet, so no restart is needed.
        work->lastDirection = kNoDirection;
    }
    const u16 d = Facing(object);
    const bool changed = d != work->lastDirection;
    if (code == 0) {
        if (!changed) {
            if (work->lastCode != 0) {
                // The first standing tick keeps the moving picture. The next finds lastCode 0 with
                // the flag set, falls through to the reset, and from then on the standing range
                // advances a frame per tick.
                work->flags |= kPending;
                return;
            }
            if ((work->flags & kPending) == 0) {
                Advance(actor, kOne);
                return;
            }
        }
        Reset(actor, static_cast<u16>(6 + d));
        work->flags &= ~kPending;
        return;
    }
    if (code <= 8) {
        RunnerStep(object, actor, work, code);
        return;
    }
    // The four facings share two ranges: 0 and 2 use range 4, 1 and 3 use range 5. Code 9 plays
    // them at half the speed of code 10.
    const u16 b = d == 0 || d == 2 ? 4 : 5;
    if (changed || work->lastCode != code || Actor3D_GetAnim(actor) != b) {
        Reset(actor, b);
    }
    if (!MapObject_IsAnimationFrozen(object)) {
        Advance(actor, code == 9 ? kOne / 2 : kOne);
    }
}

void SwingerStep(MapObject *object, Actor3D *actor, RunnerWork *work, u32 code)
{
    const u16 d = Facing(object);
    const bool restart = d != work->lastDirection || work->lastCode != code;
    s32 frame = static_cast<s32>(Actor3D_GetAnimRelativeFrame(actor));
    // Unpacks the phase from above the kPending bit; it is packed again below, so each branch may
    // change it freely.
    u8 phase = static_cast<u8>(work->flags >> 1);
    if (code == 1) {
        if (restart) {
            Reset(actor, d);
        }
        // Code 1 plays the range forwards. Code 2 swings back and forth near its end, and the
        // remaining codes run it backwards to frame 0 and stay there.
        Advance(actor, kOne);
    } else if (code == 2) {
        if (restart) {
            // Starts at frame 15 and steps in the same tick, so the first frame shown is 14. Phase
            // 0 goes down to 10, phase 1 climbs back to 15, phase 2 rests for 30 ticks, and then
            // it repeats.
            SelectAt(actor, d, 15 * kOne);
            frame = 15 * kOne;
            phase = 0;
        }
        if (phase == 0) {
            frame -= kOne;
            if (frame <= 10 * kOne) {
                phase = 1;
            }
        } else if (phase == 1) {
            frame += kOne;
            // The limit lies 5/4096 below frame 15, so reaching 15 ends the climb even if the
            // frame comes out a few fractions short.
            if (frame > 14 * kOne + 4091) {
                phase = 2;
                work->patternStep = 0;
            }
        } else if (++work->patternStep > 29) {
            work->patternStep = 0;
            phase = 0;
        }
        Actor3D_SetAnimRelativeFrame(actor, static_cast<u32>(frame));
        Advance(actor, 0);
    } else {
        if (restart) {
            SelectAt(actor, d, 15 * kOne);
            frame = 15 * kOne;
        }
        // Stops at 0 instead of going negative, since the frame is cast to unsigned below.
        frame = frame > kOne ? frame - kOne : 0;
        Actor3D_SetAnimRelativeFrame(actor, static_cast<u32>(frame));
        Advance(actor, 0);
    }
    work->flags = static_cast<u8>((work->flags & kPending) | (phase << 1));
    // This is the frame within the whole animation, not within the range, so the limits 23, 39 and
    // 55 below depend on where each facing's range lies.
    const s32 f = static_cast<s32>(Actor3D_GetAnimFrame(actor) / kOne);
    FixedVec3 offset {};
    if (d == 1) {
        offset.z = f > 23 ? 6 * kOne : 0;
    } else if (d == 2) {
        offset.x = f <= 39 ? kOne : -5 * kOne;
    } else if (d == 3) {
        offset.x = f <= 55 ? -kOne : 5 * kOne;
    }
    // Replaced on each tick, so an offset set elsewhere does not last for this kind. Facing 0 gets
    // a zero offset, and ActorDelete clears the last one.
    object->movementOffset = offset;
}

constexpr s32 kBobHeights[16] = { 0, kOne / 2, kOne, 2 * kOne, 4 * kOne, 5 * kOne + kOne / 2, 7 * kOne, 8 * kOne,
    7 * kOne + kOne / 2, 6 * kOne + kOne / 2, 5 * kOne, 3 * kOne, 2 * kOne, kOne, kOne / 2, 0 };

void FinishTick(MapObject *object, Actor3D *actor)
{
    MapObject_UpdateActorPosition(object, actor);
    MapObject_UpdateActorVisibility(object, actor);
}

ObjectDrawKind KindOf(const MapObject *object)
{
    return ObjectDraw_GetKind(object->graphicsId);
}

// Must name exactly the kinds whose steps use RunnerWork. ActorSlot, SavedSlot, ActorInit and
// ActorDelete all rely on it, and a kind left out would have its bytes read as WalkerWork.
bool UsesRunnerLayout(ObjectDrawKind kind)
{
    switch (kind) {
    case OBJECT_DRAW_RUNNER:
    case OBJECT_DRAW_STANCER:
    case OBJECT_DRAW_SWINGER:
    case OBJECT_DRAW_FACING:
    case OBJECT_DRAW_ALWAYS_ANIMATED:
    case OBJECT_DRAW_MOVING_OR_IDLE:
    case OBJECT_DRAW_DIRECTIONAL_LOOP:
    case OBJECT_DRAW_TWO_STATE:
        return true;
    default:
        return false;
    }
}

// Where each layout keeps its actor and saved state.
Actor3D **ActorSlot(MapObject *object)
{
    switch (KindOf(object)) {
    case OBJECT_DRAW_FIDGET:
        return &WorkOf<FidgetWork>(object)->actor;
    case OBJECT_DRAW_RAISED:
    case OBJECT_DRAW_PLAIN:
        return &WorkOf<PlainWork>(object)->actor;
    case OBJECT_DRAW_BOBBING:
        return &WorkOf<BobWork>(object)->actor;
    case OBJECT_DRAW_EFFECT:
    case OBJECT_DRAW_ATTACHED_EFFECT:
    case OBJECT_DRAW_DYNAMIC:
    case OBJECT_DRAW_NONE:
        // These kinds have no actor in their draw work, so callers that can meet them must check
        // for null.
        return nullptr;
    default:
        return UsesRunnerLayout(KindOf(object)) ? &WorkOf<RunnerWork>(object)->actor : &WorkOf<WalkerWork>(object)->actor;
    }
}

// Has to pick the same layout as ActorSlot for each actor kind. It has no null answer, so it may
// be used only for kinds served by the actor callbacks.
MapObjectSavedActor *SavedSlot(MapObject *object)
{
    switch (KindOf(object)) {
    case OBJECT_DRAW_FIDGET:
        return &WorkOf<FidgetWork>(object)->saved;
    case OBJECT_DRAW_RAISED:
    case OBJECT_DRAW_PLAIN:
        return &WorkOf<PlainWork>(object)->saved;
    case OBJECT_DRAW_BOBBING:
        return &WorkOf<BobWork>(object)->saved;
    default:
        return UsesRunnerLayout(KindOf(object)) ? &WorkOf<RunnerWork>(object)->saved : &WorkOf<WalkerWork>(object)->saved;
    }
}

// Advances one tick according to the kind. The stored direction and code are updated after the
// step, because the step compares them with the current ones to find changes.
void AnimationStep(MapObject *object, Actor3D *actor)
{
    const ObjectDrawKind kind = KindOf(object);
    const bool frozen = MapObject_IsAnimationFrozen(object);
    const u16 d = Facing(object);
    switch (kind) {
    case OBJECT_DRAW_WALKER:
    case OBJECT_DRAW_WALKER_POSE: {
        auto *work = WorkOf<WalkerWork>(object);
        const bool pose = kind == OBJECT_DRAW_WALKER_POSE;
        const u32 code = CodeWithin(object, pose ? 9 : 8);
        WalkerStep(object, actor, work, code, pose);
        work->lastDirection = static_cast<u8>(d);
        work->lastCode = static_cast<u8>(code);
        return;
    }
    case OBJECT_DRAW_STILL:
        return;
    case OBJECT_DRAW_LOOPING:
        if (!frozen) {
            Advance(actor, kOne);
        }
        return;
    case OBJECT_DRAW_TWO_SIDED: {
        auto *work = WorkOf<WalkerWork>(object);
        // Facings 0 and 1 share range 0, facings 2 and 3 share range 1.
        const u16 a = d <= 1 ? 0 : 1;
        if (object->animationCode != 0) {
            if (Actor3D_GetAnim(actor) != a) {
                Reset(actor, a);
            }
            Advance(actor, kOne);
        } else {
            // After movement, lastCode is still 1 for the first idle tick, so the moving picture
            // is kept for it. From the second idle tick on, the range is held at its first frame.
            if (Actor3D_GetAnim(actor) != a || work->lastCode == 0) {
                Reset(actor, a);
                Advance(actor, 0);
            }
            Advance(actor, 0);
        }
        work->lastDirection = static_cast<u8>(d);
        work->lastCode = object->animationCode != 0 ? 1 : 0;
        return;
    }
    case OBJECT_DRAW_FIDGET: {
        auto *work = WorkOf<FidgetWork>(object);
        if (work->pauseCountdown > 0) {
            work->pauseCountdown--;
            Advance(actor, 0);
        } else {
            Advance(actor, kOne);
            // Plays for 32 ticks, then pauses for a random 0 to 15 ticks; a draw of 0 goes
            // straight on.
            if (++work->frameCount >= 32) {
                work->frameCount = 0;
                work->pauseCountdown = static_cast<u8>(Random_Next() & 15);
            }
        }
        return;
    }
    case OBJECT_DRAW_RUNNER:
    case OBJECT_DRAW_STANCER:
    case OBJECT_DRAW_SWINGER: {
        auto *work = WorkOf<RunnerWork>(object);
        if (kind == OBJECT_DRAW_RUNNER) {
            const u32 code = CodeWithin(object, 9);
            RunnerStep(object, actor, work, code);
            work->lastCode = static_cast<u8>(code);
        } else if (kind == OBJECT_DRAW_STANCER) {
            const u32 code = CodeWithin(object, 10);
            StancerStep(object, actor, work, code);
            work->lastCode = static_cast<u8>(code);
        } else {
            const u32 code = CodeWithin(object, 3);
            SwingerStep(object, actor, work, code);
            work->lastCode = static_cast<u8>(code);
        }
        work->lastDirection = static_cast<u8>(d);
        return;
    }
    case OBJECT_DRAW_FACING:
        // Shows the first frame of the facing's range and does not animate.
        Reset(actor, d);
        Advance(actor, 0);
        return;
    case OBJECT_DRAW_ALWAYS_ANIMATED:
        if (Actor3D_GetAnim(actor) != 0) {
            Reset(actor, 0);
        }
        Advance(actor, kOne);
        return;
    case OBJECT_DRAW_MOVING_OR_IDLE: {
        // Range 0 is for moving and 1 for idle, the opposite of the two-state kind, where code 0
        // plays range 0. The range restarts only when it changes.
        const u16 a = object->animationCode != 0 ? 0 : 1;
        if (Actor3D_GetAnim(actor) != a) {
            Reset(actor, a);
        }
        Advance(actor, kOne);
        return;
    }
    case OBJECT_DRAW_DIRECTIONAL_LOOP: {
        auto *work = WorkOf<RunnerWork>(object);
        if (d != work->lastDirection) {
            Reset(actor, d);
        }
        Advance(actor, kOne);
        work->lastDirection = static_cast<u8>(d);
        return;
    }
    case OBJECT_DRAW_TWO_STATE: {
        auto *work = WorkOf<RunnerWork>(object);
        const u8 code = object->animationCode != 0 ? 1 : 0;
        if (code != work->lastCode) {
            Reset(actor, code);
        }
        Advance(actor, kOne);
        work->lastCode = code;
        return;
    }
    case OBJECT_DRAW_RAISED:
    case OBJECT_DRAW_PLAIN:
        Advance(actor, kOne);
        return;
    case OBJECT_DRAW_FADE_IN: {
        auto *work = WorkOf<WalkerWork>(object);
        // Counts up by one per tick and stops at 31, the largest value that the five bits of
        // kAlphaOverrideMask can hold. It goes on counting while the animation is frozen.
        if (work->fadeCounter <= 30) {
            work->fadeCounter++;
        }
        if (!frozen) {
            Advance(actor, kOne);
        }
        return;
    }
    case OBJECT_DRAW_BOBBING: {
        auto *work = WorkOf<BobWork>(object);
        if (!frozen) {
            Advance(actor, kOne);
        }
        // Bobbing writes only if the height is still the one it last set, so a height set by other
        // code is kept and the bobbing waits until the two match again.
        if (object->movementOffset.y == work->lastHeight) {
            // Each height lasts two ticks: steps 8 and 9 both give entry 4, which is 4 units. The
            // 32 steps make one full bob.
            object->movementOffset.y = kBobHeights[(work->step / 2) % 16];
            work->step = (work->step + 1) % 32;
            work->lastHeight = object->movementOffset.y;
        }
        return;
    }
    default:
        return;
    }
}

void ActorTick(MapObject *object)
{
    Actor3D **slot = ActorSlot(object);
    // The slot may stay empty after init until an actor is available, and while graphics are
    // pending the actor is left untouched.
    if (slot == nullptr || *slot == nullptr || MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING)) {
        return;
    }
    // The step runs before the position update, as some kinds change movementOffset in it and the
    // actor should follow in the same tick.
    AnimationStep(object, *slot);
    FinishTick(object, *slot);
}

// Before each draw: the fade counter overrides every material's alpha.
void FadeInBeforeDraw(Actor3D *actor, void *user)
{
    if (Model *model = Actor3D_GetModel(actor)) {
        Model_SetPolyAttrMask(model, 1, kAlphaOverrideMask);
        // The counter is read at draw time through the object passed as user, so the object and
        // its draw work must outlive the actor.
        Model_SetAllMaterialsAlpha(model, WorkOf<WalkerWork>(static_cast<MapObject *>(user))->fadeCounter);
    }
}

void InstallFadeIn(MapObject *object, Actor3D *actor)
{
    if (KindOf(object) == OBJECT_DRAW_FADE_IN) {
        // The callback belongs to the actor, not the object, so ActorResume has to install it
        // again after a suspend.
        Actor3D_SetCallback(actor, FadeInBeforeDraw, object);
    }
}

// Prepares the layout before requesting the actor, since the first tick, run here when the actor
// is ready at once, already reads the stored direction.
void ActorInit(MapObject *object)
{
    MapObject_RequestDrawWork(object, MAP_OBJECT_DRAW_WORK_SIZE);
    const ObjectDrawKind kind = KindOf(object);
    if (kind == OBJECT_DRAW_FIDGET) {
        WorkOf<FidgetWork>(object)->lastDirection = kNoDirection;
        WorkOf<FidgetWork>(object)->pauseCountdown = static_cast<u8>(Random_Next() & 15);
    } else if (UsesRunnerLayout(kind)) {
        WorkOf<RunnerWork>(object)->lastDirection = kNoDirection;
    } else if (kind == OBJECT_DRAW_RAISED) {
        object->spriteOffset = { 0, 24 * kOne, 0 };
    } else if (kind == OBJECT_DRAW_PLAIN) {
        object->spriteOffset = {};
    } else if (kind != OBJECT_DRAW_BOBBING) {
        // The bobbing layout begins with a 32-bit step, and this write to its second byte would
        // corrupt it. The plain and raised layouts begin with the actor pointer and are kept out
        // by the branches above.
        WorkOf<WalkerWork>(object)->lastDirection = kNoDirection;
    }
    Actor3D **slot = ActorSlot(object);
    MapObject_RequestActor(object, slot, object->graphicsId);
    if (*slot != nullptr) {
        InstallFadeIn(object, *slot);
        ActorTick(object);
    }
}

void ActorDelete(MapObject *object)
{
    MapObject_ReleaseActor(object, ActorSlot(object));
    if (UsesRunnerLayout(KindOf(object))) {
        object->movementOffset = {};
    }
}

void ActorSuspend(MapObject *object)
{
    Actor3D **slot = ActorSlot(object);
    // The state must be taken before the release below. An object still without an actor has
    // nothing to save.
    if (*slot != nullptr) {
        MapObjectActor_SaveState(*slot, SavedSlot(object));
    }
    MapObject_ReleaseActor(object, slot);
    MapObject_SetStatus(object, MAP_OBJECT_DRAW_SUSPENDED);
}

void ActorResume(MapObject *object)
{
    // Every early return leaves MAP_OBJECT_DRAW_SUSPENDED set, so the resume can be tried again;
    // it is cleared only once an actor has been restored.
    if (MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING)) {
        return;
    }
    Actor3D **slot = ActorSlot(object);
    if (*slot == nullptr) {
        MapObject_RequestActor(object, slot, object->graphicsId);
        if (*slot == nullptr) {
            return;
        }
    }
    MapObjectActor_RestoreState(*slot, SavedSlot(object));
    InstallFadeIn(object, *slot);
    MapObject_UpdateActorPosition(object, *slot);
    MapObject_ClearStatus(object, MAP_OBJECT_DRAW_SUSPENDED);
}

void DoNothing(MapObject *)
{
}

constexpr ObjectDrawCallbacks kActorCallbacks = { ActorInit, ActorTick, ActorDelete, ActorSuspend, ActorResume };
// Objects drawn by field effects keep their effect in the draw work: the
// model of their graphics id (kind 29) or the model that plays once when
// the object is finished (graphics 118, kind 13).
struct EffectWork {
    PoolObject *effect;
};

// Returns a reference into the draw work, so assigning to it updates the slot itself.
PoolObject *&EffectOf(MapObject *object)
{
    return WorkOf<EffectWork>(object)->effect;
}

// With the map's effects gone the effect went with them.
bool Live(MapObject *object, PoolObject *effect)
{
    // The manager is checked before the pool object, because the effect must not be touched once
    // the effects that held it are gone.
    return effect != nullptr && FieldEffectManager_FromMapObject(object) != nullptr && ObjectPool_IsObjectActive(effect);
}

void AddEffect(MapObject *object)
{
    PoolObject *&effect = EffectOf(object);
    // Serves both init and resume; an effect still running is kept, so a second call does not add
    // another.
    if (Live(object, effect)) {
        return;
    }
    const FixedVec3 none {};
    effect = KindOf(object) == OBJECT_DRAW_ATTACHED_EFFECT ? FieldEffect_AddObjectAnim(object)
                                                           : FieldEffect_AddObjectModel(object, &none);
}

void DropEffect(MapObject *object)
{
    PoolObject *&effect = EffectOf(object);
    if (Live(object, effect)) {
        ObjectPool_RemoveObject(effect);
    }
    effect = nullptr;
}

void EffectDelete(MapObject *object)
{
    PoolObject *&effect = EffectOf(object);
    if (KindOf(object) == OBJECT_DRAW_ATTACHED_EFFECT && Live(object, effect)) {
        // Plays its animation once, where the object stood.
        FieldEffect_FinishObjectAnim(effect);
        // The effect is left to finish by itself, so only the slot is emptied and nothing is
        // removed from the pool.
        effect = nullptr;
        return;
    }
    DropEffect(object);
}

void EffectInit(MapObject *object)
{
    MapObject_RequestDrawWork(object, sizeof(EffectWork));
    AddEffect(object);
}

// Suspend drops the effect and resume adds a new one, so no state is saved between them.
constexpr ObjectDrawCallbacks kEffectCallbacks = { EffectInit, DoNothing, EffectDelete, DropEffect, AddEffect };

} // namespace

ObjectDrawKind ObjectDraw_GetKind(u32 graphicsId)
{
    // Ids above 275 are caught before the index is read.
    return graphicsId <= kLastGraphicsId ? static_cast<ObjectDrawKind>(kKindIndex[graphicsId]) : OBJECT_DRAW_NONE;
}

ObjectDrawKind ObjectDraw_FindKindLinear(u32 graphicsId)
{
    for (const KindRun &run : kKindRuns) {
        if (graphicsId >= run.first && graphicsId <= run.last) {
            return run.kind;
        }
    }
    return OBJECT_DRAW_NONE;
}

const ObjectDrawCallbacks *ObjectDraw_GetCallbacks(u32 graphicsId)
{
    switch (ObjectDraw_GetKind(graphicsId)) {
    case OBJECT_DRAW_NONE:
        return nullptr;
    case OBJECT_DRAW_EFFECT:
    case OBJECT_DRAW_ATTACHED_EFFECT:
        return &kEffectCallbacks;
    case OBJECT_DRAW_DYNAMIC:
        return BerryPatch_GetDrawCallbacks();
    default:
        return &kActorCallbacks;
    }
}

u32 ObjectGraphicsInfo_Get(u32 graphicsId)
{
    if (graphicsId == MAP_OBJECT_GRAPHICS_INVISIBLE) {
        return 0;
    }
    if (ObjectDraw_GetKind(graphicsId) == OBJECT_DRAW_NONE) {
        return 0;
    }
    // For example, id 5 is in no run and gets 0x451, id 21 gets 0x491 and id 118 gets 0x012; an id
    // above 275 has already returned 0.
    for (const InfoRun &run : kInfoRuns) {
        if (graphicsId >= run.first && graphicsId <= run.last) {
            return run.info;
        }
    }
    return kInfoDefault;
}

u32 MapObject_GetGraphicsInfo(const MapObject *object)
{
    return ObjectGraphicsInfo_Get(object->graphicsId);
}

Actor3D *MapObject_GetDrawActor(MapObject *object)
{
    // The low four bits are 1 for ids drawn by an actor, 2 for those drawn by a field effect and 0
    // for no graphics. Dynamic graphics are excluded by id, as the entry for the dynamic kind,
    // 0x401, also ends in 1.
    if (object->graphicsId == MAP_OBJECT_GRAPHICS_DYNAMIC || (MapObject_GetGraphicsInfo(object) & 0xF) != 1) {
        return nullptr;
    }
    Actor3D **slot = ActorSlot(object);
    return slot != nullptr ? *slot : nullptr;
}

void MapObject_UpdateActorPosition(const MapObject *object, Actor3D *actor)
{
    FixedVec3 position;
    MapObject_GetDrawPosition(object, &position);
    // Shifts the picture 6 units along z. The position is fetched anew on each call, so the shift
    // does not add up.
    position.z += 6 * kOne;
    Actor3D_SetPosition(actor, &position);
}

void MapObject_UpdateActorVisibility(const MapObject *object, Actor3D *actor)
{
    // The hidden status wins over everything. An unknown height hides the object too, unless it is
    // marked to be shown without one.
    const bool hidden = MapObject_HasStatus(object, MAP_OBJECT_HIDDEN)
        || (MapObject_HasStatus(object, MAP_OBJECT_HEIGHT_UNKNOWN)
            && !MapObject_HasStatus(object, MAP_OBJECT_SHOW_WITHOUT_HEIGHT));
    Actor3D_SetDrawFlag(actor, hidden ? 0 : 1);
}

bool MapObject_IsAnimationFrozen(const MapObject *object)
{
    // A movement pause does not freeze an object whose action is active, but an animation pause
    // freezes it in either case.
    return (MapObject_HasStatus(object, MAP_OBJECT_MOVEMENT_PAUSED)
               && !MapObject_HasStatus(object, MAP_OBJECT_ACTION_ACTIVE))
        || MapObject_HasStatus(object, MAP_OBJECT_ANIMATION_PAUSED);
}

void MapObject_FaceAndRedraw(MapObject *object, s32 direction)
{
    MapObject_SetDirection(object, direction);
    if (MapObject_HasStatus(object, MAP_OBJECT_DRAW_READY)) {
        // Ticks at once so that the new facing reaches the picture now. The extra tick also
        // advances the animation of kinds that move on each one.
        object->draw.tick(object);
    }
}

namespace {

// Owns its file data, resource record and actor. The actor's template points at the record inside
// this struct, so the copy must stay at its address while the actor exists.
struct ObjectDrawCopy {
    u32 graphicsId;
    MapObject *object;
    void *members[3]; // model, animation, texture set
    Actor3DResource record;
    Actor3D *actor;
    ObjectDrawCopyCallback callback;
    void *user;
    u32 state;
};

void FreeCopy(ObjectDrawCopy *copy)
{
    // The actor goes first because it uses the members and the record. Null checks let this also
    // clean up a copy that was only partly built.
    if (copy->actor != nullptr) {
        Actor3D_Remove(copy->actor);
    }
    for (void *member : copy->members) {
        if (member != nullptr) {
            Heap_Free(member);
        }
    }
    Heap_Free(copy);
}

void CopyTask(SysTask *task, void *data)
{
    auto *copy = static_cast<ObjectDrawCopy *>(data);
    MapObject *object = copy->object;
    const bool pending = MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING);
    // State 0 waits while the object is active and its graphics are pending. If the object has
    // meanwhile been given yet another id, state 1 goes on waiting for the pending status alone.
    // Otherwise the copy ends on this tick.
    if (copy->state == 0 && MapObject_HasStatus(object, MAP_OBJECT_ACTIVE) && pending) {
        if (object->graphicsId != copy->graphicsId) {
            copy->state = 1;
        }
        return;
    }
    if (copy->state == 1 && pending) {
        return;
    }
    if (copy->callback != nullptr) {
        // Must come before FreeCopy, as it hands over the actor for the last time; the callback
        // may not keep the pointer.
        copy->callback(copy->user, copy->actor);
    }
    SysTask_Remove(task);
    FreeCopy(copy);
}

// The old picture as an actor of its own, or null.
ObjectDrawCopy *BuildCopy(MapObject *object, Actor3D *old)
{
    MapObjectManager *manager = object->manager;
    const u32 oldId = object->graphicsId;
    const u32 members[3] = { ObjectGraphics_GetModelMember(ObjectGraphics_GetModelId(oldId)),
        ObjectGraphics_GetAnimationMember(ObjectGraphics_GetAnimationId(oldId)),
        ObjectGraphics_GetTextureMember(oldId) };
    auto *copy = static_cast<ObjectDrawCopy *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, sizeof(ObjectDrawCopy)));
    if (copy == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    *copy = ObjectDrawCopy {};
    u32 sizes[3] = {};
    // Private copies of the data keep the old picture independent of the object's graphics, which
    // ChangeAtOnce releases.
    for (u32 n = 0; n < 3; n++) {
        copy->members[n] = MapObjectDrawState_ReadMemberCopy(manager, members[n], &sizes[n]);
    }
    // All three reads are tried before the check, so one FreeCopy returns whatever was obtained.
    if (copy->members[0] == nullptr || copy->members[1] == nullptr || copy->members[2] == nullptr
        || TexAnimTable_Check(copy->members[1], sizes[1]) == 0) {
        Debug_AssertFailed();
        FreeCopy(copy);
        return nullptr;
    }
    TexAnimTable table;
    TexAnimTable_Init(copy->members[1], &table);
    Actor3D_InitResourceOwnVram(&copy->record, copy->members[0], copy->members[2], ObjectGraphics_GetFrameRanges(oldId),
        &table);
    Actor3DTemplate t {};
    t.manager = MapObjectDrawState_GetActorManager(manager);
    t.resource = &copy->record;
    t.position = *Actor3D_GetPosition(old);
    t.scale = { kOne, kOne, kOne };
    copy->actor = Actor3D_Add(&t);
    if (copy->actor == nullptr) {
        Debug_AssertFailed();
        FreeCopy(copy);
        return nullptr;
    }
    MapObjectActor_SetFog(copy->actor, oldId);
    Actor3D_SetRotation(copy->actor, Actor3D_GetRotation(old));
    Actor3D_SetAnim(copy->actor, Actor3D_GetAnim(old));
    // Carries over the frame and range of the old actor, so the copy takes its place in the same
    // pose.
    Actor3D_SetAnimFrame(copy->actor, Actor3D_GetAnimFrame(old));
    Advance(copy->actor, 0);
    Actor3D_SetDrawFlag(copy->actor, 1);
    return copy;
}

void ChangeAtOnce(MapObject *object, u32 graphicsId)
{
    const u32 oldId = object->graphicsId;
    // The callbacks are cleared while graphicsId is still the old one, since the kind and the draw
    // work layout are read from it. The release likewise names the old id.
    MapObject_ClearDrawCallbacks(object);
    MapObjectDrawState_ReleaseForGraphics(object->manager, oldId, object);
    MapObject_SetGraphicsAndInitDraw(object, graphicsId);
}

} // namespace

// Returns an actor only while a copy bridges the wait; a null result does not mean the change
// failed. The actor belongs to the copy and is gone once the callback returns. The callback runs
// only if a copy was built and either the graphics were ready or its task could be created.
Actor3D *MapObject_ChangeGraphics(MapObject *object, u32 graphicsId, ObjectDrawCopyCallback callback, void *user)
{
    Actor3D *old = MapObject_GetDrawActor(object);
    if (MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING) || old == nullptr) {
        ChangeAtOnce(object, graphicsId);
        return nullptr;
    }
    // Has to come before ChangeAtOnce, as it reads the old id and the pose of the old actor. If it
    // fails, the graphics still change, just without a bridge.
    ObjectDrawCopy *copy = BuildCopy(object, old);
    ChangeAtOnce(object, graphicsId);
    if (copy == nullptr) {
        return nullptr;
    }
    copy->graphicsId = graphicsId;
    copy->object = object;
    copy->callback = callback;
    copy->user = user;
    // New graphics already loaded: the copy has nothing to bridge, and its
    // actor must not be handed out once freed.
    if (!MapObject_HasStatus(object, MAP_OBJECT_GRAPHICS_PENDING)) {
        if (callback != nullptr) {
            callback(user, copy->actor);
        }
        FreeCopy(copy);
        return nullptr;
    }
    SysTask *task = SysTask_CreateOnVBlankList(CopyTask, copy, 255);
    if (task == nullptr) {
        Debug_AssertFailed();
        FreeCopy(copy);
        return nullptr;
    }
    Actor3D *actor = copy->actor;
    CopyTask(task, copy);
    return actor;
}

u32 MapObject_GetFadeAlpha(MapObject *object)
{
    // The kind check matters because other layouts hold unrelated data at this offset. A result of
    // 0 can mean either another kind or a fade that has not begun.
    return KindOf(object) == OBJECT_DRAW_FADE_IN ? WorkOf<WalkerWork>(object)->fadeCounter : 0;
}

void MapObjectActor_SaveState(const Actor3D *actor, MapObjectSavedActor *out)
{
    out->drawFlag = Actor3D_GetDrawFlag(actor);
    out->anim = Actor3D_GetAnim(actor);
    // Stores the frame within the whole animation, so restoring does not depend on where the range
    // starts.
    out->frame = static_cast<s32>(Actor3D_GetAnimFrame(actor));
}

void MapObjectActor_RestoreState(Actor3D *actor, const MapObjectSavedActor *saved)
{
    Actor3D_SetDrawFlag(actor, static_cast<u8>(saved->drawFlag));
    // The actor may have fewer ranges than when its state was saved; an index past them leaves the
    // current range in place.
    if (saved->anim < RangeCount(actor)) {
        Actor3D_SetAnim(actor, saved->anim);
    }
    Actor3D_SetAnimFrame(actor, static_cast<u32>(saved->frame));
}
