/*
 * Plays the effect of an item used by a person in the plaza, with one slot per person. An item
 * number splits into a family (item / 3), which picks a start and a step function, and a level
 * (item % 3), which sets things such as the number of pieces. PlazaItemEffects_Start fills the
 * slot and calls the family's start, Update steps each busy slot once and clears it when the step
 * returns 1, and Draw sends the shown pieces to the graphics. A slot is free exactly when its
 * person is null. The room functions at the end keep one effects record in a file-wide pointer and
 * pass the own player's item use on to the lobby.
 */
#include "game/plaza_lobby/plaza/plaza_item_effects.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/plaza/plaza_camera.h"
#include "game/plaza_lobby/plaza/plaza_item_effect_graphics.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr s32 kOne = 4096;
constexpr u32 kGroups = 4;
constexpr u32 kGroupPieces = 4;
// The four groups of four take pieces 0 to 15, so the two extra ones follow at 16 and 17.
constexpr u32 kExtraPieceA = 16;
constexpr u32 kExtraPieceB = 17;
constexpr u16 kExtraShowFrames = 13;
constexpr u32 kPolygonIdBase = 40;
constexpr u32 kGridParamStatus = 5;

// A straight move. Path_Step works out current from start at each step, so rounding errors do not
// add up.
struct PlazaPath {
    u16 duration;
    FixedVec3 current;
    FixedVec3 distance;
    FixedVec3 start;
};

// A sine swing. The angle is a 16-bit turn, 0x10000 being a full circle, and value is its sine
// times amplitude.
struct PlazaWave {
    u16 angle;
    u16 step;
    s32 amplitude;
    s32 value;
};

struct Piece {
    s8 part; // -1 none
    u8 shown;
    FixedVec3 position;
    s32 frames[2];
    u16 age; // frames since shown
    u16 angle; // about the Y axis
    u8 alpha; // 0-31
    u8 fade; // a shot's fade counter
    u8 played; // a shot's animation has ended
};

// Up to four pieces that move together. frame counts from the start of the group or, in mode 2, of
// the current leg; leg is used by mode 2 alone.
struct PieceGroup {
    u16 frame;
    u16 mode;
    u16 count;
    u8 active;
    u8 leg;
    PlazaPath paths[kGroupPieces];
    PlazaWave waves[kGroupPieces];
};

// Starts groups at the frames named in cues; the run is over once endFrame is reached and no group
// is active.
struct GroupRunner {
    PieceGroup groups[kGroups];
    const u32 *cues;
    u32 cueCount;
    u16 endFrame;
};

} // namespace

// State of one running effect. The families share the fields, so a counter's meaning depends on
// the item: subCounter times the release in family 7 but holds the index of the shown piece in
// family 5.
struct PlazaItemEffect {
    u8 item;
    u8 phase;
    u16 frame;
    u32 polygonId;
    // Null marks the slot as free.
    PlazaPerson *person;
    Piece pieces[PLAZA_ITEM_EFFECT_PIECES];
    GroupRunner runner; // its paths also carry family 7's pieces
    u16 extraFrames;
    u16 subCounter;
    // Counts rings let out, pops started or shots launched, by family.
    u16 released;
    u16 piecesOut;
    // The balloon lift.
    u8 balloons;
    u8 lowLift;
    u8 state;
    u8 own;
    u16 counter;
    // 0 to 2 while the balloon is held, 3 in flight, 4 when gone. Pose p uses animation frames 2p
    // and 2p + 1.
    u8 poses[3];
    u8 poseWaits[3];
    // Height at touchdown, from which the bounce is measured.
    s32 keptHeight;
    PlazaCamera *camera;
    const PlazaEffectGraphics *graphics;
};

struct PlazaItemEffects {
    PlazaPeople *people;
    PlazaCamera *camera;
    PlazaEffectGraphics *graphics;
    // Indexed by the person's id.
    PlazaItemEffect slots[PLAZA_ITEM_EFFECT_SLOTS];
};

namespace {

PlazaItemEffects *sRoomEffects = nullptr;
// Only ever goes up; closing the room's effects does not reset it.
u32 sStarted = 0;

// Whole units to fixed point: 8 becomes 32768.
s32 Units(s32 n)
{
    return n * kOne;
}

FixedVec3 Add(const FixedVec3 &a, s32 x, s32 y, s32 z)
{
    return { a.x + Units(x), a.y + Units(y), a.z + Units(z) };
}

void Path_Init(PlazaPath *path, const FixedVec3 &from, const FixedVec3 &to, u16 duration)
{
    path->duration = duration;
    path->current = from;
    path->start = from;
    path->distance = { to.x - from.x, to.y - from.y, to.z - from.z };
}

// start + t x distance / duration. A move of 16 units in 18 frames is at 8 units in frame 9.
// Multiplying first keeps the fraction, and the test for duration 0 avoids a division by zero.
s32 PathAxis(s32 start, s32 distance, u32 t, u16 duration)
{
    if (distance == 0 || duration == 0) {
        return start;
    }
    return start + FX_Div(FX_Mul(static_cast<s32>(t) << 12, distance), static_cast<s32>(duration) << 12);
}

// Stays at the end point once there, but reports the end only when t has passed duration: a
// 14-frame path is at its target at t 14 and returns 1 at t 15.
u32 Path_Step(PlazaPath *path, u32 t)
{
    const u32 at = t < path->duration ? t : path->duration;
    path->current.x = PathAxis(path->start.x, path->distance.x, at, path->duration);
    path->current.y = PathAxis(path->start.y, path->distance.y, at, path->duration);
    path->current.z = PathAxis(path->start.z, path->distance.z, at, path->duration);
    return t > path->duration ? 1 : 0;
}

void Wave_Init(PlazaWave *wave, u16 angle, u16 step, s32 amplitude)
{
    wave->angle = angle;
    wave->step = step;
    wave->amplitude = amplitude;
    wave->value = FX_Mul(FX_SinAngle(angle), amplitude);
}

void Wave_Step(PlazaWave *wave)
{
    // The cast wraps the angle round after a full turn.
    wave->angle = static_cast<u16>(wave->angle + wave->step);
    wave->value = FX_Mul(FX_SinAngle(wave->angle), wave->amplitude);
}

FixedVec3 PersonPos(const PlazaItemEffect &e)
{
    FixedVec3 at {};
    PlazaPerson_GetModelPos(e.person, &at);
    return at;
}

// Group g owns pieces 4g to 4g + 3: piece 1 of group 2 is pieces[9].
Piece &GroupPiece(PlazaItemEffect *e, u32 group, u32 i)
{
    return e->pieces[group * kGroupPieces + i];
}

// --- the three group modes ---

struct Offset {
    s8 x, y, z;
};

// The pieces spread from one point and rise 16 units in 18 frames while swaying sideways. Pieces 1
// and 2 start half a turn after 0 and 3, so the two pairs sway in opposite directions.
void Mode0_Start(PlazaItemEffect *e, u32 g)
{
    constexpr Offset kTargets[kGroupPieces] = { { -12, 16, 0 }, { 12, 16, 0 }, { -8, 16, -6 }, { 8, 16, -6 } };
    PieceGroup &group = e->runner.groups[g];
    const FixedVec3 base = Add(PersonPos(*e), 8, 16, -8);
    for (u32 i = 0; i < group.count; i++) {
        Path_Init(&group.paths[i], base, Add(base, kTargets[i].x, kTargets[i].y, kTargets[i].z), 18);
        Wave_Init(&group.waves[i], i == 0 || i == 3 ? 0 : 0x7FFF, 3'276, Units(6));
        GroupPiece(e, g, i).position = base;
    }
}

u32 Mode0_Step(PlazaItemEffect *e, u32 g)
{
    PieceGroup &group = e->runner.groups[g];
    u32 result = 0;
    for (u32 i = 0; i < group.count; i++) {
        Wave_Step(&group.waves[i]);
        // Keeping only the last piece's result is enough, because the group's paths share one
        // duration and one frame.
        result = Path_Step(&group.paths[i], group.frame);
        FixedVec3 at = group.paths[i].current;
        // The sway goes into the piece's position only; path.current stays on the straight line.
        at.x += group.waves[i].value;
        GroupPiece(e, g, i).position = at;
    }
    return result;
}

// The path carries a piece outwards and the wave gives its height. Mode1_Start already steps once,
// so the first wave goes from 30 degrees to 180 by frame 13, where the height is back at 0. Frame
// 14 then starts a second arc, 12 units high instead of 32 and twice as fast.
u32 Mode1_Step(PlazaItemEffect *e, u32 g)
{
    PieceGroup &group = e->runner.groups[g];
    for (u32 i = 0; i < group.count; i++) {
        if (group.frame == 14) {
            Wave_Init(&group.waves[i], 0, 3'640, Units(12));
        } else {
            Wave_Step(&group.waves[i]);
        }
        Path_Step(&group.paths[i], group.frame);
        FixedVec3 at = group.paths[i].current;
        at.y += group.waves[i].value;
        GroupPiece(e, g, i).position = at;
    }
    return group.frame > 21 ? 1 : 0;
}

void Mode1_Start(PlazaItemEffect *e, u32 g)
{
    PieceGroup &group = e->runner.groups[g];
    // With three pieces the third goes straight back; with four, the last two take the two back
    // corners.
    const Offset third = group.count == 3 ? Offset { 0, 0, -32 } : Offset { -16, 0, -16 };
    const Offset targets[kGroupPieces] = { { -16, 0, 16 }, { 16, 0, 16 }, third, { 16, 0, -16 } };
    const FixedVec3 base = Add(PersonPos(*e), 8, 8, -8);
    for (u32 i = 0; i < group.count; i++) {
        Path_Init(&group.paths[i], base, Add(base, targets[i].x, targets[i].y, targets[i].z), 19);
        Wave_Init(&group.waves[i], 5'461, 1'820, Units(32));
        GroupPiece(e, g, i).position = base;
    }
    // This extra step gives the pieces their height at once, and the wave's timing up to frame 14
    // counts on it.
    Mode1_Step(e, g);
}

// One stretch of mode 2: pieces 0 and 1 move a units apart to either side and b up, pieces 2 and 3
// do the same with c and d.
struct Leg {
    s8 a, b, c, d;
    u8 frames;
};

// The negative a and c of the second leg pull the pieces back towards the middle before the third
// spreads them again.
constexpr Leg kLegs[] = { { 13, 5, 7, 14, 8 }, { -3, 4, -3, 3, 3 }, { 10, 5, 6, 10, 4 } };

void Mode2_SetLeg(PlazaItemEffect *e, u32 g)
{
    PieceGroup &group = e->runner.groups[g];
    const Leg &leg = kLegs[group.leg];
    const Offset targets[kGroupPieces] = { { static_cast<s8>(-leg.a), leg.b, 0 }, { leg.a, leg.b, 0 },
        { static_cast<s8>(-leg.c), leg.d, 0 }, { leg.c, leg.d, 0 } };
    for (u32 i = 0; i < group.count; i++) {
        // A leg starts from where the pieces are now, so the legs join without a jump.
        const FixedVec3 from = GroupPiece(e, g, i).position;
        Path_Init(&group.paths[i], from, Add(from, targets[i].x, targets[i].y, 0), leg.frames);
    }
}

void Mode2_Start(PlazaItemEffect *e, u32 g)
{
    PieceGroup &group = e->runner.groups[g];
    const FixedVec3 base = Add(PersonPos(*e), 8, 20, -8);
    for (u32 i = 0; i < group.count; i++) {
        // Must come before Mode2_SetLeg, which takes these positions as its starting points.
        GroupPiece(e, g, i).position = base;
    }
    group.leg = 0;
    Mode2_SetLeg(e, g);
}

// 2: the next leg began and the group frame restarts.
u32 Mode2_Step(PlazaItemEffect *e, u32 g)
{
    PieceGroup &group = e->runner.groups[g];
    u32 ended = 0;
    for (u32 i = 0; i < group.count; i++) {
        ended = Path_Step(&group.paths[i], group.frame);
        GroupPiece(e, g, i).position = group.paths[i].current;
    }
    if (ended == 0) {
        return 0;
    }
    // True when the leg that has just ended was the last one.
    if (group.leg + 1u >= sizeof kLegs / sizeof kLegs[0]) {
        return 1;
    }
    group.leg++;
    Mode2_SetLeg(e, g);
    return 2;
}

using ModeStart = void (*)(PlazaItemEffect *, u32);
using ModeStep = u32 (*)(PlazaItemEffect *, u32);
// Indexed by group.mode, which StartGroups sets to the family, so only families 0 to 2 can use the
// runner.
constexpr ModeStart kModeStarts[] = { Mode0_Start, Mode1_Start, Mode2_Start };
constexpr ModeStep kModeSteps[] = { Mode0_Step, Mode1_Step, Mode2_Step };

// --- the group runner ---

void ShowGroup(PlazaItemEffect *e, u32 g, u32 count, u8 shown)
{
    for (u32 i = 0; i < count && i < kGroupPieces; i++) {
        GroupPiece(e, g, i).shown = shown;
    }
}

// count and frame are set before the mode's start function, which reads count and, in mode 1, also
// takes a step at once.
void StartGroup(PlazaItemEffect *e, u32 g, u32 count)
{
    PieceGroup &group = e->runner.groups[g];
    group.count = static_cast<u16>(count);
    ShowGroup(e, g, count, 1);
    group.frame = 0;
    group.active = 1;
    kModeStarts[group.mode](e, g);
}

void StepGroup(PlazaItemEffect *e, u32 g)
{
    PieceGroup &group = e->runner.groups[g];
    if (group.active == 0) {
        return;
    }
    const u32 result = kModeSteps[group.mode](e, g);
    // A new leg returns before the increment, so its path is first evaluated at frame 0.
    if (result == 2) {
        group.frame = 0;
        return;
    }
    group.frame++;
    // The group is done: its pieces are hidden, and it stays inactive until another cue names it.
    if (result == 1) {
        ShowGroup(e, g, group.count, 0);
        group.active = 0;
    }
}

// Returns 1 in a frame where a cue started a group, 2 when the run is over and 0 otherwise. Cues
// are handled before the groups are stepped, so a new group takes its first step in the same
// frame.
u32 StepRunner(PlazaItemEffect *e)
{
    const u32 a = e->frame++;
    GroupRunner &runner = e->runner;
    u32 started = 0;
    for (u32 i = 0; i < runner.cueCount; i++) {
        const u32 cue = runner.cues[i];
        const u32 group = (cue >> 16) & 0xFF;
        const u32 count = cue >> 24;
        // Cue lists are this file's own: a wrong one starts nothing.
        if ((cue & 0xFFFF) != a || group >= kGroups || count == 0 || count > kGroupPieces) {
            continue;
        }
        StartGroup(e, group, count);
        started = 1;
    }
    bool idle = true;
    for (u32 g = 0; g < kGroups; g++) {
        StepGroup(e, g);
        idle = idle && runner.groups[g].active == 0;
    }
    // Both tests are needed. In item 0 the first group is done at frame 19 and the next cue comes
    // at 24, so idle alone would end the effect in the gap; the frame alone would cut off a group
    // that is still moving.
    if (a >= runner.endFrame && idle) {
        return 2;
    }
    return started;
}

// Packs count, group and frame into one word: Cue(24, 2, 3) is 0x03020018.
constexpr u32 Cue(u32 frame, u32 group, u32 count)
{
    return count << 24 | group << 16 | frame;
}

struct CueList {
    u32 cues[3];
    u8 count;
    u8 endFrame;
};

// By item 0-8.
constexpr CueList kCueLists[] = {
    { { Cue(0, 0, 2), Cue(24, 2, 2) }, 2, 33 },
    { { Cue(0, 0, 3), Cue(24, 2, 3) }, 2, 33 },
    { { Cue(0, 0, 4), Cue(16, 2, 4), Cue(32, 0, 4) }, 3, 33 },
    { { Cue(0, 0, 2), Cue(24, 2, 2) }, 2, 33 },
    { { Cue(0, 0, 3), Cue(16, 2, 3), Cue(40, 0, 3) }, 3, 41 },
    { { Cue(0, 0, 4), Cue(16, 2, 4), Cue(35, 0, 4) }, 3, 33 },
    { { Cue(0, 0, 2), Cue(24, 1, 2) }, 2, 33 },
    { { Cue(0, 0, 2), Cue(24, 2, 2) }, 2, 33 },
    { { Cue(0, 0, 4), Cue(20, 2, 4) }, 2, 33 },
};

// Rows by level, columns by piece, so group 2 takes columns 8 to 11.
constexpr u8 kPartRows[3][16] = {
    { 19, 20, 19, 20, 19, 20, 19, 20, 19, 20, 19, 20, 19, 20, 19, 20 },
    { 19, 20, 21, 19, 28, 29, 27, 25, 25, 29, 20, 19, 29, 27, 23, 19 },
    { 19, 20, 31, 35, 32, 34, 27, 30, 36, 29, 24, 33, 30, 21, 34, 31 },
};

// --- families ---

void StartGroups(PlazaItemEffect *e)
{
    // Item 7, for example, is family 2 at level 1: the groups run in mode 2 with the second row of
    // parts and the eighth cue list.
    const u32 family = e->item / 3;
    const u32 level = e->item % 3;
    for (u32 i = 0; i < 16; i++) {
        e->pieces[i].part = static_cast<s8>(kPartRows[level][i]);
        e->pieces[i].shown = 0;
    }
    const CueList &list = kCueLists[e->item];
    e->runner.cues = list.cues;
    e->runner.cueCount = list.count;
    e->runner.endFrame = list.endFrame;
    for (PieceGroup &group : e->runner.groups) {
        group.mode = static_cast<u16>(family);
    }
    if (family == 2) {
        const FixedVec3 at = PersonPos(*e);
        // The two extra pieces stay where the person stood at the start; StepGroups only switches
        // them on and off.
        e->pieces[kExtraPieceA] = { 37, 0, Add(at, -4, 16, -10), {}, 0, 0, 31, 0, 0 };
        e->pieces[kExtraPieceB] = { 38, 0, Add(at, 20, 16, -10), {}, 0, 0, 31, 0, 0 };
    }
}

// In family 2 each cue shows the extra pieces for 13 frames. extraFrames is counted down after
// shown is set, so the frame of the cue is the first of them.
u32 StepGroups(PlazaItemEffect *e)
{
    const u32 result = StepRunner(e);
    if (e->item / 3 == 2) {
        if (result == 1) {
            e->extraFrames = kExtraShowFrames;
        }
        const u8 shown = e->extraFrames > 0 ? 1 : 0;
        e->pieces[kExtraPieceA].shown = shown;
        e->pieces[kExtraPieceB].shown = shown;
        if (e->extraFrames > 0) {
            e->extraFrames--;
        }
    }
    return result == 2 ? 1 : 0;
}

// Family 4: one of three pieces flashes by a pattern of twelve entries,
// each held for four frames.
constexpr u32 kFlashFrames = 48;

struct FlashEntry {
    u8 piece;
    u8 frame; // 0 hidden
};

// Rows by level, columns by time. An entry with frame 0 keeps its piece hidden for those four
// frames.
constexpr FlashEntry kFlashRows[3][12] = {
    { { 0, 1 }, { 0, 0 }, { 0, 2 }, { 0, 0 }, { 0, 1 }, { 0, 0 }, { 0, 2 }, { 0, 0 }, { 0, 1 }, { 0, 0 }, { 0, 2 },
        { 0, 0 } },
    { { 1, 1 }, { 1, 0 }, { 0, 2 }, { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 2 }, { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 2 },
        { 0, 0 } },
    { { 0, 1 }, { 0, 0 }, { 1, 2 }, { 1, 0 }, { 2, 1 }, { 2, 0 }, { 0, 2 }, { 1, 1 }, { 2, 2 }, { 0, 1 }, { 1, 2 },
        { 2, 1 } },
};

// Resets the whole piece: hidden, alpha 31, frames and counters 0. A caller that needs an angle, a
// fade or a shown piece sets it afterwards.
void SetUpPiece(PlazaItemEffect *e, u32 i, s8 part, const FixedVec3 &at)
{
    e->pieces[i] = { part, 0, at, {}, 0, 0, 31, 0, 0 };
}

void StartFlash(PlazaItemEffect *e)
{
    const FixedVec3 at = Add(PersonPos(*e), 0, 8, 0);
    for (u32 i = 0; i < 3; i++) {
        SetUpPiece(e, i, static_cast<s8>(3 + i), at);
    }
}

// Changes something only at every fourth frame: at frame 8 the piece of entry 1 is hidden and that
// of entry 2 takes over.
u32 StepFlash(PlazaItemEffect *e)
{
    const u32 counter = e->frame;
    if (counter < kFlashFrames && counter % 4 == 0) {
        const FlashEntry *row = kFlashRows[e->item % 3];
        const u32 index = counter / 4;
        if (index > 0) {
            // Hidden before the new entry is applied, because two entries in a row may name the
            // same piece.
            e->pieces[row[index - 1].piece].shown = 0;
        }
        Piece &piece = e->pieces[row[index].piece];
        // Parts 3 to 5 have two animations, and both are set to the same frame.
        piece.frames[0] = piece.frames[1] = Units(row[index].frame);
        piece.shown = row[index].frame != 0 ? 1 : 0;
    }
    e->frame++;
    return e->frame >= kFlashFrames ? 1 : 0;
}

// Family 7: rings of four pieces spread out from the person one after
// another, each piece along a 14-frame path.
constexpr u16 kRingFrames = 14;
constexpr u8 kRingCounts[3] = { 1, 2, 4 };

void StartRings(PlazaItemEffect *e)
{
    constexpr Offset kStarts[kGroupPieces] = { { 8, 16, 2 }, { 18, 16, -8 }, { 8, 16, -18 }, { -2, 16, -8 } };
    constexpr Offset kMoves[kGroupPieces] = { { 0, -8, 8 }, { 8, -8, 0 }, { 0, -8, -8 }, { -8, -8, 0 } };
    const FixedVec3 at = PersonPos(*e);
    const u32 rings = kRingCounts[e->item % 3];
    for (u32 k = 0; k < rings; k++) {
        for (u32 j = 0; j < kGroupPieces; j++) {
            const FixedVec3 from = Add(at, kStarts[j].x, kStarts[j].y, kStarts[j].z);
            // Parts 13 and 14 serve the first two rings, and part 15 serves the third and fourth.
            SetUpPiece(e, 4 * k + j, static_cast<s8>(13 + (k < 2 ? k : 2)), from);
            // Ring k borrows the paths of group k; the group runner does not run in this family.
            Path_Init(&e->runner.groups[k].paths[j], from, Add(from, kMoves[j].x, kMoves[j].y, kMoves[j].z),
                kRingFrames);
        }
    }
}

u32 StepRings(PlazaItemEffect *e)
{
    const u32 rings = kRingCounts[e->item % 3];
    if (e->released < rings) {
        // One more piece comes out at every second step: with released 1 and subCounter 4, out is
        // 6, so pieces 4 and 5 of the second ring are out.
        const u32 out = e->subCounter / 2u + e->released * 4u;
        for (; e->piecesOut < out && e->piecesOut < rings * 4u; e->piecesOut++) {
            e->pieces[e->piecesOut].shown = 1;
        }
        if (++e->subCounter > 7) {
            e->subCounter = 0;
            e->released++;
        }
    }
    // Keeps the result of the last shown piece only. That is enough, since the pieces come out in
    // order on paths of equal length, and the last one out ends last.
    bool lastEnded = true;
    for (u32 i = 0; i < rings * 4u; i++) {
        Piece &piece = e->pieces[i];
        if (piece.shown == 0) {
            continue;
        }
        piece.age++;
        PlazaPath &path = e->runner.groups[i / 4].paths[i % 4];
        lastEnded = Path_Step(&path, piece.age) != 0;
        piece.position = path.current;
        if (lastEnded) {
            piece.shown = 0;
        }
    }
    return e->released >= rings && lastEnded ? 1 : 0;
}

// Family 8: the person rises on one to three balloons, lets them go and
// lands with a bounce; on a cell of attribute 42 it rises only a little.
constexpr u32 kLowLiftAttribute = 42;
constexpr u32 kSoundLand = 1451;
constexpr u32 kSoundLetGo = 1425;
constexpr u8 kPoseGone = 4;
constexpr s16 kLiftHeights[3] = { 48, 84, 128 };
constexpr u8 kPoses[3][3] = { { 0 }, { 2, 1 }, { 0, 2, 1 } };
// Balloon offsets from the person by count, for the normal and the low lift.
constexpr Offset kBalloonsHigh[3][3] = { { { 8, 60, 1 } }, { { 2, 56, 1 }, { 14, 56, 1 } },
    { { 8, 60, 1 }, { 2, 56, 1 }, { 14, 56, 1 } } };
constexpr Offset kBalloonsLow[3][3] = { { { 8, 48, -8 } }, { { 2, 44, -8 }, { 14, 44, -8 } },
    { { 8, 48, -8 }, { 2, 44, -8 }, { 14, 44, -8 } } };
// Chosen by the pose a balloon was held in, so that the balloons part in different directions.
constexpr Offset kFlyTargets[3] = { { 0, 64, -64 }, { 64, 64, 0 }, { -64, 64, 0 } };

// The own player's sounds on its own player; others' only while in view.
void PlayFor(const PlazaItemEffect *e, u32 sound)
{
    if (e->own != 0) {
        Sound_PlayEffectOnPlayer(sound, PLAZA_ITEM_SOUND_PLAYER);
    } else if (PlazaPerson_GetCullState(e->person) == 0) {
        Sound_PlayEffect(sound);
    }
}

// The lift borrows the runner's storage: path and wave 0 of group 0 carry the person, those of
// group 1 the balloons once they are let go.
PlazaPath &LiftPath(PlazaItemEffect *e)
{
    return e->runner.groups[0].paths[0];
}

PlazaWave &LiftWave(PlazaItemEffect *e)
{
    return e->runner.groups[0].waves[0];
}

// With the wait at 0, StepPoseTimers chooses the balloon's frame anew at its next step.
void SetPose(PlazaItemEffect *e, u32 balloon, u8 pose)
{
    e->poses[balloon] = pose;
    e->poseWaits[balloon] = 0;
    e->pieces[balloon].frames[0] = Units(pose * 2);
    if (pose == kPoseGone) {
        e->pieces[balloon].shown = 0;
    }
}

void StartLift(PlazaItemEffect *e)
{
    // The camera stays put while the own player is in the air; Land makes it follow again.
    if (e->own != 0 && e->camera != nullptr) {
        PlazaCamera_StopFollow(e->camera);
    }
    e->balloons = static_cast<u8>(e->item % 3 + 1);
    for (u32 i = 0; i < e->balloons; i++) {
        SetUpPiece(e, i, static_cast<s8>(16 + i), PersonPos(*e));
        e->pieces[i].shown = 1;
        SetPose(e, i, kPoses[e->balloons - 1][i]);
    }
    PlazaPerson_SetAnimMode(e->person, 0);
    const FixedVec3 at = PersonPos(*e);
    // The low lift is 2 units in 2 frames. The normal one takes 108 frames for 48, 84 or 128
    // units, so more balloons also rise faster.
    if (e->lowLift != 0) {
        Path_Init(&LiftPath(e), at, { at.x, at.y + Units(2), at.z }, 2);
    } else {
        Path_Init(&LiftPath(e), at, { at.x, at.y + Units(kLiftHeights[e->balloons - 1]), at.z }, 108);
        // A turn of this sway takes 36 steps, so 108 frames make three whole turns and the person
        // is back above its cell at the top.
        Wave_Init(&LiftWave(e), 0, 1'820, Units(8));
    }
}

void PlaceBalloons(PlazaItemEffect *e, const FixedVec3 &person)
{
    const Offset *offsets = e->lowLift != 0 ? kBalloonsLow[e->balloons - 1] : kBalloonsHigh[e->balloons - 1];
    for (u32 i = 0; i < e->balloons; i++) {
        e->pieces[i].position = Add(person, offsets[i].x, offsets[i].y, offsets[i].z);
    }
}

void MovePerson(PlazaItemEffect *e, const FixedVec3 &at)
{
    PlazaPerson_SetModelPos(e->person, &at);
}

// Turns the path round, from the top down by the height of the rise, in 10 frames or 1 for the low
// lift. Path.current has no sway in it, so the person comes down where it rose. Phase 1 makes
// StepLift go on with StepDescent.
void StartDescent(PlazaItemEffect *e)
{
    const FixedVec3 at = LiftPath(e).current;
    const s32 height = e->lowLift != 0 ? Units(2) : Units(kLiftHeights[e->balloons - 1]);
    Path_Init(&LiftPath(e), at, { at.x, at.y - height, at.z }, e->lowLift != 0 ? 1 : 10);
    e->phase = 1;
    e->state = 0;
    e->counter = 0;
    // In the low lift the balloons do not fly; StepDescent removes them in its first state.
    if (e->lowLift != 0) {
        return;
    }
    for (u32 i = 0; i < e->balloons; i++) {
        const FixedVec3 from = e->pieces[i].position;
        // Read before SetPose below overwrites the held pose with 3.
        const Offset &to = kFlyTargets[e->poses[i] < 3 ? e->poses[i] : 0];
        Path_Init(&e->runner.groups[1].paths[i], from, Add(from, to.x, to.y, to.z), 26);
        Wave_Init(&e->runner.groups[1].waves[i], 0, 2'730, Units(6));
        e->pieces[i].age = 0;
        SetPose(e, i, 3);
    }
}

// While the own player rises a new direction key turns it on its cell.
void TurnByKeys(PlazaItemEffect *e)
{
    struct KeyTurn {
        u32 key;
        u8 direction;
    };
    constexpr KeyTurn kTurns[] = { { INPUT_KEY_LEFT, GRID_DIR_LEFT }, { INPUT_KEY_RIGHT, GRID_DIR_RIGHT },
        { INPUT_KEY_DOWN, GRID_DIR_DOWN }, { INPUT_KEY_UP, GRID_DIR_UP } };
    const u32 pressed = Input_NewKeys();
    // The first match in the table wins: left and up pressed together turn the person left.
    for (const KeyTurn &turn : kTurns) {
        if ((pressed & turn.key) != 0) {
            PlazaPerson_ShowDirectionPose(e->person, turn.direction);
            GridObject *object = PlazaPerson_GetObject(e->person);
            // The warp goes to the cell the person already stands on, so only its facing changes.
            PlazaPerson_WarpAndFace(e->person, object != nullptr ? GridObject_GetPosition(object) : 0, turn.direction);
            return;
        }
    }
}

// The balloons are placed from the position that already holds the sway, so they swing along with
// the person. The low lift skips the sway, whose wave was not set up. The effect does not end
// here, so the result is 0.
u32 StepRise(PlazaItemEffect *e)
{
    if (e->own != 0) {
        TurnByKeys(e);
    }
    e->counter++;
    const u32 ended = Path_Step(&LiftPath(e), e->counter);
    FixedVec3 at = LiftPath(e).current;
    if (e->lowLift == 0) {
        Wave_Step(&LiftWave(e));
        at.x += LiftWave(e).value;
    }
    MovePerson(e, at);
    PlaceBalloons(e, at);
    if (ended != 0) {
        StartDescent(e);
    }
    return 0;
}

// A balloon counts its own age from the moment of release. Its path lasts 26 frames, so at the
// 27th step it makes its sound and is gone.
void StepFlyingBalloons(PlazaItemEffect *e)
{
    for (u32 i = 0; i < e->balloons; i++) {
        if (e->poses[i] == kPoseGone) {
            continue;
        }
        PlazaPath &path = e->runner.groups[1].paths[i];
        PlazaWave &wave = e->runner.groups[1].waves[i];
        Wave_Step(&wave);
        e->pieces[i].age++;
        const u32 ended = Path_Step(&path, e->pieces[i].age);
        FixedVec3 at = path.current;
        at.x += wave.value;
        e->pieces[i].position = at;
        if (ended != 0) {
            PlayFor(e, kSoundLetGo);
            SetPose(e, i, kPoseGone);
        }
    }
}

// Undoes StartLift: animation mode 1 again and, for the own player, the camera following. The 1 it
// returns passes up through StepLift and frees the slot.
u32 Land(PlazaItemEffect *e)
{
    PlazaPerson_SetAnimMode(e->person, 1);
    if (e->own != 0 && e->camera != nullptr) {
        PlazaCamera_Follow(e->camera, e->person);
    }
    return 1;
}

// State 0 waits, 1 and 2 walk on the spot, 3 falls and 4 bounces. The low lift drops its balloons
// without a wait, walks for 8 frames instead of 16 and lands without the bounce.
u32 StepDescent(PlazaItemEffect *e)
{
    const u32 jumpFrames = e->lowLift != 0 ? 8 : 16;
    switch (e->state) {
    case 0:
        if (e->lowLift != 0) {
            PlayFor(e, kSoundLetGo);
            for (u32 i = 0; i < e->balloons; i++) {
                SetPose(e, i, kPoseGone);
            }
            e->state = 1;
        } else if (++e->counter >= 8) {
            e->state = 1;
        }
        return 0;
    case 1:
        PlazaPerson_SetWalkInPlace(e->person, 1);
        e->counter = 0;
        e->state = 2;
        return 0;
    case 2:
        if (++e->counter >= jumpFrames) {
            PlazaPerson_SetWalkInPlace(e->person, 0);
            // The pose is shown afresh from the grid direction once the walk on the spot has
            // stopped.
            PlazaPerson_ShowDirectionPose(e->person, PlazaPerson_GetParam(e->person, GRID_PARAM_DIRECTION));
            e->counter = 0;
            e->state = 3;
        }
        return 0;
    case 3: {
        e->counter++;
        const u32 ended = Path_Step(&LiftPath(e), e->counter);
        MovePerson(e, LiftPath(e).current);
        if (ended == 0) {
            return 0;
        }
        e->keptHeight = LiftPath(e).current.y;
        PlayFor(e, kSoundLand);
        if (e->lowLift != 0) {
            return Land(e);
        }
        e->counter = 0;
        e->state = 4;
        return 0;
    }
    default: {
        FixedVec3 at = LiftPath(e).current;
        // Half a turn of the sine over 10 frames: at counter 5 the angle is 16383, about a quarter
        // turn, so the person is 8 units up, and at 10 it is back at keptHeight.
        at.y = e->keptHeight + FX_Mul(Units(8), FX_SinAngle(static_cast<u16>(e->counter * 0x7FFF / 10)));
        MovePerson(e, at);
        if (++e->counter > 10) {
            return Land(e);
        }
        return 0;
    }
    }
}

// A balloon's pose shows its two frames in turn, every ninth step: the
// next is chosen by the frame its part's shared animation was last drawn
// with, so balloons of one part keep in step whichever of them drew last.
void StepPoseTimers(PlazaItemEffect *e)
{
    for (u32 i = 0; i < e->balloons && i < 3; i++) {
        if (e->poseWaits[i] != 0) {
            e->poseWaits[i]--;
            continue;
        }
        auto &balloon = e->pieces[i];
        const s32 last
            = balloon.part >= 0 ? PlazaEffectGraphics_GetLastFrame(e->graphics, static_cast<u32>(balloon.part)) : 0;
        const s32 pose = Units(e->poses[i] * 2);
        // With pose 2 the frames are 4 and 5: if 4 was drawn last, 5 comes next, otherwise 4.
        if (last == pose) {
            balloon.frames[0] = pose + kOne;
        } else if (e->poses[i] == kPoseGone) {
            balloon.shown = 0;
            balloon.frames[0] = last;
        } else {
            balloon.frames[0] = pose;
        }
        e->poseWaits[i] = 8;
    }
}

// Balloons and person move side by side in the descent. The balloons are gone at the 27th step and
// the fall begins after 25, so they vanish while the person comes down.
u32 StepLift(PlazaItemEffect *e)
{
    e->frame++;
    StepPoseTimers(e);
    if (e->phase == 0) {
        return StepRise(e);
    }
    if (e->lowLift == 0) {
        StepFlyingBalloons(e);
    }
    return StepDescent(e);
}

// The piece animation steps: the part's animation j counts its frames in
// the effects' graphics; one that is missing counts none.
s32 FrameCount(const PlazaItemEffect *e, const Piece &piece, u32 j)
{
    return piece.part >= 0 ? PlazaEffectGraphics_GetFrameCount(e->graphics, static_cast<u32>(piece.part), j) : 0;
}

// Counts are in frames x 4096. With 10 frames and steps of two, frame 8 goes to 10 % 10, which is
// 0. Without an animation the frame stays 0 and the modulo is not reached.
void LoopAnim(const PlazaItemEffect *e, Piece &piece, u32 j, s32 d)
{
    const s32 count = FrameCount(e, piece, j);
    if (count <= 0) {
        piece.frames[j] = 0;
    } else if (piece.frames[j] + d < count) {
        piece.frames[j] += d;
    } else {
        piece.frames[j] = (piece.frames[j] + Units(2)) % count;
    }
}

// 1 when the animation has reached its end.
u32 PlayAnimOnce(const PlazaItemEffect *e, Piece &piece, u32 j, s32 d)
{
    // Stops half a frame short of the end so that the last frame stays shown: 10 frames stop at
    // 9.5. A missing animation counts 0 frames, so it ends at the first call.
    const s32 count = FrameCount(e, piece, j);
    if (piece.frames[j] + d >= count) {
        piece.frames[j] = count > kOne / 2 ? count - kOne / 2 : 0;
        return 1;
    }
    piece.frames[j] += d;
    return 0;
}

// Family 3: pops of up to three pieces, one every nine frames, six in all.
constexpr u32 kPopFrames = 9;
constexpr u32 kPops = 6;

// Levels 0 to 2 give 1 to 3 pieces, or shots in family 6.
u32 PieceCount(const PlazaItemEffect *e)
{
    return e->item % 3 + 1u;
}

void StartPops(PlazaItemEffect *e)
{
    const FixedVec3 at = Add(PersonPos(*e), 0, 8, 6);
    for (u32 i = 0; i < PieceCount(e); i++) {
        SetUpPiece(e, i, static_cast<s8>(i), at);
    }
}

// Pop k falls due at frame 9 x (k + 1) and uses piece k % 3. With a single piece only pops 0 and 3
// show anything, and the beats between stay empty.
u32 StepPops(PlazaItemEffect *e)
{
    const u32 n = PieceCount(e);
    const u32 due = e->frame / kPopFrames;
    for (; e->released < due && e->released < kPops; e->released++) {
        const u32 piece = e->released % 3u;
        if (piece < n) {
            e->pieces[piece].shown = 1;
        }
    }
    // Stops at 54, which keeps due at 6 while the last animation plays out.
    if (e->frame < kPopFrames * kPops) {
        e->frame++;
    }
    // Starts as true so that the effect can also end when no piece is shown any more.
    bool lastEnded = true;
    for (u32 i = 0; i < n; i++) {
        Piece &piece = e->pieces[i];
        if (piece.shown == 0) {
            continue;
        }
        lastEnded = PlayAnimOnce(e, piece, 0, Units(2)) != 0;
        if (lastEnded) {
            // Hidden and rewound, so that a later pop can play the same piece from its start.
            piece.shown = 0;
            piece.frames[0] = 0;
        }
    }
    return due >= kPops && lastEnded ? 1 : 0;
}

// Family 5: up to three pieces shown in turn over 32 frames; the last one
// plays its animation once and ends the effect.
constexpr u32 kTurnFrames = 32;
// Not a piece index, so the first step finds a change and shows piece 0.
constexpr u16 kNoTurn = 0xFFFF;

void StartTurns(PlazaItemEffect *e)
{
    const FixedVec3 at = Add(PersonPos(*e), 0, 8, 0);
    for (u32 i = 0; i < PieceCount(e); i++) {
        SetUpPiece(e, i, static_cast<s8>(6 + i), at);
    }
    e->subCounter = kNoTurn;
}

u32 StepTurns(PlazaItemEffect *e)
{
    const u32 n = PieceCount(e);
    // Splits the 32 frames into three turns: piece 1 comes in at frame 11 (33 / 32) and piece 2 at
    // frame 22 (66 / 32). With fewer pieces the later turns fail index < n and the last piece
    // stays.
    const u32 index = e->frame * 3u / kTurnFrames;
    if (index != e->subCounter && index < n) {
        if (e->subCounter < n) {
            e->pieces[e->subCounter].shown = 0;
        }
        e->pieces[index].shown = 1;
        e->subCounter = static_cast<u16>(index);
    }
    if (e->frame < kTurnFrames) {
        e->frame++;
    }
    u32 ended = 0;
    for (u32 i = 0; i < n; i++) {
        Piece &piece = e->pieces[i];
        if (piece.shown == 0) {
            continue;
        }
        // Earlier pieces loop until they are replaced. Only the last one plays to an end, and its
        // result ends the effect.
        if (i == n - 1) {
            ended = PlayAnimOnce(e, piece, 0, Units(2));
        } else {
            LoopAnim(e, piece, 0, Units(2));
        }
    }
    return ended;
}

// Family 6: a launcher fires up to three shots, each fading out after its
// flight.
constexpr u32 kLaunches = 3;
constexpr u16 kLaunchPause = 3;
constexpr u8 kShotFade = 8;
// Two and a half animation frames per step.
constexpr s32 kShotSpeed = kOne * 5 / 2;

struct ShotPlace {
    s8 x, z;
    u16 angle;
};

struct LauncherPlaces {
    s8 x, z;
    ShotPlace single; // level 1's shot
    ShotPlace pair[2]; // shots 1 and 2 of levels 2 and 3
    ShotPlace third; // level 3's shot 3
};

// By the person's direction: up, down, left, right.
constexpr LauncherPlaces kLauncherPlaces[4] = {
    { 8, -14, { 8, -28, 0xBFFF }, { { 16, -28, 41'869 }, { 0, -28, 56'432 } }, { 8, -28, 0xBFFF } },
    { 8, 11, { 8, 24, 0x3FFF }, { { 0, 24, 9'102 }, { 16, 24, 23'665 } }, { 8, 24, 0x3FFF } },
    { 1, 8, { -15, 0, 0 }, { { -15, -8, 58'255 }, { -15, 8, 7'281 } }, { -15, 0, 0 } },
    { 15, 8, { 31, 0, 0x7FFF }, { { 31, 8, 25'485 }, { 31, -8, 40'049 } }, { 31, 0, 0x7FFF } },
};

// SetUpPiece clears angle and fade, so both are set after it.
void PlaceShot(PlazaItemEffect *e, u32 i, s8 part, const FixedVec3 &at, const ShotPlace &place)
{
    SetUpPiece(e, i, part, Add(at, place.x, 16, place.z));
    e->pieces[i].angle = place.angle;
    e->pieces[i].fade = kShotFade;
}

void StartLauncher(PlazaItemEffect *e)
{
    const FixedVec3 at = PersonPos(*e);
    u32 direction = PlazaPerson_GetParam(e->person, GRID_PARAM_DIRECTION);
    // A direction outside 0 to 3 is taken as down.
    direction = direction < 4 ? direction : 1;
    const LauncherPlaces &places = kLauncherPlaces[direction];
    // Piece 0 is the launcher and pieces 1 to 3 are the shots, so shot i is out once released has
    // reached i.
    SetUpPiece(e, 0, 12, Add(at, places.x, 32, places.z));
    if (e->graphics != nullptr && FrameCount(e, e->pieces[0], 0) == 0) {
        Debug_AssertFailed(); // the launcher's part has no animation: it fires at once
    }
    const u32 shots = PieceCount(e);
    if (shots == 1) {
        PlaceShot(e, 1, 9, at, places.single);
        return;
    }
    PlaceShot(e, 1, 9, at, places.pair[0]);
    PlaceShot(e, 2, 10, at, places.pair[1]);
    if (shots == 3) {
        PlaceShot(e, 3, 11, at, places.third);
    }
}

// The launcher plays its animation once for each shot. When it ends, released goes up by one, and
// the launcher is hidden for a pause of 3 steps.
void StepLaunch(PlazaItemEffect *e, u32 shots)
{
    Piece &launcher = e->pieces[0];
    if (e->counter > 0) {
        e->counter--;
        launcher.shown = 0;
        return;
    }
    // Stops once every shot of this level is out.
    if (e->released >= kLaunches || e->released + 1u > shots) {
        return;
    }
    launcher.shown = 1;
    if (PlayAnimOnce(e, launcher, 0, Units(2)) == 0) {
        return;
    }
    e->released++;
    e->counter = kLaunchPause;
    if (e->released >= kLaunches) {
        launcher.shown = 0;
    } else {
        // Rewound for the next shot. On the last shot of levels 1 and 2 the launcher is hidden by
        // the pause at the next step.
        launcher.frames[0] = 0;
    }
}

u32 StepShots(PlazaItemEffect *e)
{
    const u32 shots = PieceCount(e);
    // Comes before the loop, so a shot launched now starts its animation in the same step.
    StepLaunch(e, shots);
    bool allDone = true;
    for (u32 i = 1; i <= shots; i++) {
        Piece &shot = e->pieces[i];
        if (i > e->released) {
            // A shot still to be launched keeps the effect going, even if those before it are
            // done.
            allDone = false;
            continue;
        }
        if (shot.played == 0) {
            shot.shown = 1;
            shot.played = static_cast<u8>(PlayAnimOnce(e, shot, 0, kShotSpeed));
        } else if (shot.fade > 0) {
            shot.fade--;
            // The fade runs from 7 down to 0, so alpha goes from 17 to 2. At 0 the shot is hidden
            // and its alpha goes back to 31.
            shot.alpha = static_cast<u8>(shot.fade * 20 / kShotFade);
            if (shot.fade == 0) {
                shot.shown = 0;
                shot.alpha = 31;
            }
        }
        allDone = allDone && shot.played != 0 && shot.fade == 0;
    }
    return allDone ? 1 : 0;
}

// start lays out the pieces in a cleared slot; step is called once per update and returns 1 when
// the effect is over.
struct Family {
    void (*start)(PlazaItemEffect *);
    u32 (*step)(PlazaItemEffect *);
};

// Indexed by item / 3. The first three rows are alike because StartGroups takes the motion mode
// from the family.
constexpr Family kFamilies[] = {
    { StartGroups, StepGroups },
    { StartGroups, StepGroups },
    { StartGroups, StepGroups },
    { StartPops, StepPops },
    { StartFlash, StepFlash },
    { StartTurns, StepTurns },
    { StartLauncher, StepShots },
    { StartRings, StepRings },
    { StartLift, StepLift },
};

constexpr u16 kStartSounds[PLAZA_ITEMS] = { 1413, 1414, 1415, 1419, 1420, 1421, 1416, 1417, 1418, 1427, 1428, 1429,
    1433, 1434, 1435, 1422, 1423, 1424, 1439, 1440, 1441, 1442, 1443, 1444, 1426, 1426, 1426 };

// Zeroing frees the slot, since person becomes null. part then has to be -1, because 0 is a real
// part.
void ClearSlot(PlazaItemEffect *e)
{
    std::memset(e, 0, sizeof *e);
    for (Piece &piece : e->pieces) {
        piece.part = -1;
        piece.alpha = 31;
    }
}

// The own player's sound goes to its own sound player; for others the effect sounds only at cull
// state 0.
void PlaySound(PlazaItemEffects *effects, const PlazaItemEffect &e, u32 sound)
{
    if (e.person == PlazaPeople_GetPlayer(effects->people)) {
        Sound_PlayEffectOnPlayer(sound, PLAZA_ITEM_SOUND_PLAYER);
    } else if (PlazaPerson_GetCullState(e.person) == 0) {
        Sound_PlayEffect(sound);
    }
}

} // namespace

// graphics stays null until PlazaItemEffects_SetGraphics. Effects run and sound without it; only
// Draw has nothing to do.
PlazaItemEffects *PlazaItemEffects_Create(PlazaPeople *people, PlazaCamera *camera, u32 heapId)
{
    auto *effects = static_cast<PlazaItemEffects *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaItemEffects)));
    if (effects == nullptr) {
        return nullptr;
    }
    std::memset(effects, 0, sizeof *effects);
    effects->people = people;
    effects->camera = camera;
    for (PlazaItemEffect &e : effects->slots) {
        ClearSlot(&e);
    }
    return effects;
}

// The graphics are not freed here; PlazaRoom_CloseItemEffects does that first.
void PlazaItemEffects_Delete(PlazaItemEffects *effects)
{
    if (effects != nullptr) {
        Heap_Free(effects);
    }
}

// slot is both the person's id and the index of its effect. Whatever was in the slot is cleared. A
// bad slot or item, or an id without a person, leaves the slot as it was.
void PlazaItemEffects_Start(PlazaItemEffects *effects, u32 slot, u32 item)
{
    if (effects == nullptr || slot >= PLAZA_ITEM_EFFECT_SLOTS || item >= PLAZA_ITEMS) {
        return;
    }
    PlazaPerson *person = PlazaPeople_FindById(effects->people, slot);
    if (person == nullptr) {
        return;
    }
    PlazaItemEffect &e = effects->slots[slot];
    ClearSlot(&e);
    e.person = person;
    e.item = static_cast<u8>(item);
    // Built from the person's status parameter, so the pieces of one effect share a single ID.
    e.polygonId = PlazaPerson_GetParam(person, kGridParamStatus) + kPolygonIdBase;
    e.own = person == PlazaPeople_GetPlayer(effects->people) ? 1 : 0;
    e.camera = effects->camera;
    e.graphics = effects->graphics;
    const u32 drawn = PlazaPerson_GetDrawPosition(person);
    // Dividing the draw position by 16 gives the map cell: 40 falls in cell 2.
    e.lowLift = PlazaMap_GetAttribute(PlazaPeople_GetMap(effects->people), GridPos_X(drawn) / 16, GridPos_Y(drawn) / 16)
            == kLowLiftAttribute
        ? 1
        : 0;
    // The start functions read person, own, camera, graphics and lowLift, so all of these are set
    // before the call.
    kFamilies[item / 3].start(&e);
    PlaySound(effects, e, kStartSounds[item]);
    sStarted++;
}

// A missing record or a bad slot counts as free, so a caller waiting for the effect to end is not
// held up.
u32 PlazaItemEffects_IsFree(const PlazaItemEffects *effects, u32 slot)
{
    if (effects == nullptr || slot >= PLAZA_ITEM_EFFECT_SLOTS) {
        return 1;
    }
    return effects->slots[slot].person == nullptr ? 1 : 0;
}

// Steps each effect once, whether or not its person is in view, so calling it once per frame keeps
// the timing.
void PlazaItemEffects_Update(PlazaItemEffects *effects)
{
    if (effects == nullptr) {
        return;
    }
    for (PlazaItemEffect &e : effects->slots) {
        if (e.person != nullptr && kFamilies[e.item / 3].step(&e) != 0) {
            ClearSlot(&e);
        }
    }
}

void PlazaItemEffects_SetGraphics(PlazaItemEffects *effects, PlazaEffectGraphics *graphics)
{
    if (effects != nullptr) {
        effects->graphics = graphics;
    }
}

PlazaEffectGraphics *PlazaItemEffects_GetGraphics(const PlazaItemEffects *effects)
{
    return effects != nullptr ? effects->graphics : nullptr;
}

// Returns the number of pieces sent to the engine. A person at cull state 1 is left out, though
// its effect still runs on in Update.
u32 PlazaItemEffects_Draw(PlazaItemEffects *effects)
{
    if (effects == nullptr || effects->graphics == nullptr) {
        return 0;
    }
    u32 drawn = 0;
    for (const PlazaItemEffect &e : effects->slots) {
        if (e.person == nullptr || PlazaPerson_GetCullState(e.person) == 1) {
            continue;
        }
        for (const Piece &piece : e.pieces) {
            if (piece.part < 0 || piece.shown == 0) {
                continue;
            }
            const PlazaEffectPieceDraw draw { static_cast<u32>(piece.part), piece.position, piece.frames,
                e.polygonId, piece.angle, piece.alpha };
            drawn += PlazaEffectGraphics_DrawPiece(effects->graphics, &draw);
        }
    }
    return drawn;
}

// Gives the frame of the piece's first animation times 4096, also for a hidden piece or a free
// slot; -1 is only for a bad argument.
s32 PlazaItemEffects_GetShownFrame(const PlazaItemEffects *effects, u32 slot, u32 index)
{
    if (effects == nullptr || slot >= PLAZA_ITEM_EFFECT_SLOTS || index >= PLAZA_ITEM_EFFECT_PIECES) {
        return -1;
    }
    return effects->slots[slot].pieces[index].frames[0];
}

// Returns 1, and writes the position if one is asked for, only for a shown piece of a running
// effect.
u32 PlazaItemEffects_GetPiece(const PlazaItemEffects *effects, u32 slot, u32 piece, FixedVec3 *position)
{
    if (effects == nullptr || slot >= PLAZA_ITEM_EFFECT_SLOTS || piece >= PLAZA_ITEM_EFFECT_PIECES) {
        return 0;
    }
    const PlazaItemEffect &e = effects->slots[slot];
    const Piece &p = e.pieces[piece];
    if (e.person == nullptr || p.part < 0 || p.shown == 0) {
        return 0;
    }
    if (position != nullptr) {
        *position = p.position;
    }
    return 1;
}

void PlazaRoom_OpenItemEffects(PlazaRoomWork *room, u32 heapId, u32 workHeapId)
{
    // Any earlier record and its graphics are freed first, so opening twice does not leak them.
    PlazaRoom_CloseItemEffects(room);
    sRoomEffects = PlazaItemEffects_Create(PlazaRoom_GetPeople(room), PlazaRoom_GetCamera(room), heapId);
    if (sRoomEffects != nullptr) {
        // The graphics go to the work heap and the record to heapId. If they cannot be made, null
        // is stored and the effects run undrawn.
        PlazaItemEffects_SetGraphics(sRoomEffects, PlazaEffectGraphics_Create(workHeapId));
    }
}

void PlazaRoom_CloseItemEffects(PlazaRoomWork *)
{
    // The graphics pointer is read from the record, so it has to be freed before the record. These
    // calls accept null, so closing twice does nothing more.
    PlazaEffectGraphics_Delete(PlazaItemEffects_GetGraphics(sRoomEffects));
    PlazaItemEffects_Delete(sRoomEffects);
    sRoomEffects = nullptr;
}

void PlazaRoom_UpdateItemEffects(PlazaRoomWork *)
{
    PlazaItemEffects_Update(sRoomEffects);
}

void PlazaRoom_DrawItemEffects(PlazaRoomWork *)
{
    PlazaItemEffects_Draw(sRoomEffects);
}

void PlazaRoom_StartItemEffect(PlazaRoomWork *room, u32 personSlot)
{
    // Takes the item from the person's profile, the own player's coming from its own call. Without
    // a lobby or a profile nothing starts.
    LobbySystem *lobby = room != nullptr ? PlazaRoom_GetLobby(room) : nullptr;
    if (lobby == nullptr) {
        return;
    }
    const bool own = static_cast<s32>(personSlot) == PlazaRoom_GetOwnSlot(room);
    const LobbyProfile *profile = own ? LobbySystem_GetOwnProfile(lobby) : LobbySystem_GetProfile(lobby, personSlot);
    if (profile == nullptr) {
        return;
    }
    const u32 item = LobbyProfile_GetItem(profile);
    PlazaItemEffects_Start(sRoomEffects, personSlot, item);
    // Only the own player's use is sent out; an effect started for somebody else stays local.
    if (own) {
        LobbySystem_SendItemUse(lobby, static_cast<s32>(item));
    }
}

// Also 1 while no effects are open, because a null record counts as free.
u32 PlazaRoom_IsItemEffectIdle(PlazaRoomWork *, u32 personSlot)
{
    return PlazaItemEffects_IsFree(sRoomEffects, personSlot);
}

u32 PlazaRoom_GetItemEffectsStarted()
{
    return sStarted;
}

const PlazaItemEffects *PlazaRoom_GetItemEffects()
{
    return sRoomEffects;
}
