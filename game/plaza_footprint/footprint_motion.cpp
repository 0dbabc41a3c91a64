/*
 * Moves, draws and hit-tests a stamp according to its kind. FootprintMotion_Update picks the
 * kind's function from a table; that function keeps its progress in the stamp's state, which has
 * to be zero when the kind begins, and updates the object, its copies and the hit boxes. Collision
 * tests and drawing then read those results. A return of 1 tells the field to remove the stamp.
 * Motions that take a polygon id hide the stamp in one update and release the id in the next.
 */
#include "fx/fx.h"
#include "game/plaza_footprint/footprint_field.h"
#include "game/system/numbers/math_util.h"

#include <cstring>

namespace {

constexpr s32 ONE = 4096;
constexpr s32 FULL_TURN_DEGREES = 1474560; // 360.0
// 80.0 and 48.0 from the centre, beyond the outermost touch positions, so a stamp never starts off
// the board.
constexpr s32 BOARD_HALF_WIDTH = 0x50000;
constexpr s32 BOARD_HALF_HEIGHT = 0x30000;
// Alpha carries 8 fraction bits: 0x1F00 is 31, and drawing shifts them away.
constexpr s32 ALPHA_FULL = 0x1F00;
// A full turn is 65536, so this is about 15 degrees. TURN_BACK is about 75, and the two add up to
// the quarter turn of 16384.
constexpr u16 TURN_STEP = 2730;
constexpr u16 TURN_BACK = 13654;

bool OffBoard(const FootprintObject &object)
{
    return object.position.x < -BOARD_HALF_WIDTH || object.position.x > BOARD_HALF_WIDTH
        || object.position.y < -BOARD_HALF_HEIGHT || object.position.y > BOARD_HALF_HEIGHT;
}

s32 AddDegrees(s32 angle, s32 step)
{
    angle += step;
    if (angle > FULL_TURN_DEGREES - 1) {
        angle -= FULL_TURN_DEGREES;
    }
    return angle;
}

s32 SineTimes(s32 degrees, s32 amplitude)
{
    return FX_Mul(Math_SinDegreesFx(degrees), amplitude);
}

void MainBox(FootprintStamp *stamp, u32 scaled)
{
    stamp->boxes[0] = FootprintBoard_GetHitBox(&stamp->object, stamp, scaled);
    stamp->boxCount = 1;
}

// Box 0 is the stamp itself and the copies follow, so at most three copies fit into the four
// boxes.
void CopyBoxes(FootprintStamp *stamp, u32 copies)
{
    MainBox(stamp, 0);
    for (u32 i = 0; i < copies; i++) {
        stamp->boxes[1 + i] = FootprintBoard_GetHitBox(&stamp->extra[i], stamp, 0);
    }
    stamp->boxCount = static_cast<u8>(1 + copies);
}

void MakeCopies(FootprintStamp *stamp, u32 count, u8 visible)
{
    for (u32 i = 0; i < count; i++) {
        // Copies position, scale and rotation as they are now, so it must run before the motion's
        // first move.
        stamp->extra[i] = stamp->object;
        stamp->extra[i].visible = visible;
    }
}

void HideAll(FootprintStamp *stamp)
{
    stamp->object.visible = 0;
    for (FootprintObject &copy : stamp->extra) {
        copy.visible = 0;
    }
}

// A polygon id held until the last step; 255 (none free) is remembered as
// none held, so nothing is freed for it.
void TakePolygonId(FootprintStampField *field, FootprintStamp *stamp)
{
    const u8 id = FootprintBoard_AllocPolygonId(field);
    stamp->state.polygonId = id != FOOTPRINT_NO_POLYGON_ID ? id : 0;
}

u32 ReleaseAndEnd(FootprintStampField *field, FootprintStamp *stamp)
{
    FootprintBoard_FreePolygonId(field, stamp->state.polygonId);
    // Cleared because RemoveStamp frees the stamp's id once more; with 0 that second call does
    // nothing.
    stamp->state.polygonId = 0;
    return 1;
}

u32 Settle(FootprintStampField *field, FootprintStamp *stamp)
{
    FootprintKindState &s = stamp->state;
    s.counter++;
    // From the second update on the stamp is visible, has a box and is marked as landed, so moving
    // stamps can hit it and SetPendingKind accepts it.
    if (s.counter == 2) {
        MainBox(stamp, 0);
        stamp->object.visible = 1;
        stamp->flags = static_cast<u8>((stamp->flags & 0xF0) | 1);
    }
    // Reached only if nothing has dragged the stamp in during its 40 updates. It then founds a
    // chain of its own and takes its nature's kind, which also clears this counter.
    if (s.counter == static_cast<s32>(FOOTPRINT_SETTLE_UPDATES) + 1) {
        FootprintBoard_FoundChain(field, stamp);
        FootprintBoard_SetPendingKind(stamp, FootprintBoard_GetNatureKind(stamp->record.personality));
    }
    return 0;
}

// Grows by 192 / 4096 while alpha falls by 192. Forty such updates take alpha from 7936 to 256,
// still drawn as 1, and the scale to 2.875; the next update hides the stamp.
u32 SwellAndFade(FootprintStampField *field, FootprintStamp *stamp)
{
    FootprintKindState &s = stamp->state;
    if (s.step == 2) {
        return ReleaseAndEnd(field, stamp);
    }
    if (s.step == 0) {
        s.alpha = ALPHA_FULL;
        TakePolygonId(field, stamp);
        s.scale = ONE;
        s.step = 1;
    }
    s.scale += 192;
    if (s.alpha > 447) {
        s.alpha -= 192;
        stamp->object.scale = { s.scale, s.scale, ONE };
    } else {
        stamp->object.visible = 0;
        s.step = 2;
    }
    // Uses the scaled box, so the reach for dragging others grows with the picture.
    MainBox(stamp, 1);
    return 0;
}

// The stamp and three copies leave on the four diagonals at 2.0 per axis and update. The 31st
// update ends the motion.
u32 Burst(FootprintStampField *, FootprintStamp *stamp)
{
    FootprintKindState &s = stamp->state;
    if (s.step == 0) {
        MakeCopies(stamp, 3, 1);
        s.step = 1;
    }
    static constexpr s32 kMoves[4][2] = { { -2, -2 }, { 2, -2 }, { -2, 2 }, { 2, 2 } };
    stamp->object.position.x += kMoves[0][0] * ONE;
    stamp->object.position.y += kMoves[0][1] * ONE;
    for (u32 i = 0; i < 3; i++) {
        stamp->extra[i].position.x += kMoves[1 + i][0] * ONE;
        stamp->extra[i].position.y += kMoves[1 + i][1] * ONE;
    }
    if (++s.counter > 30) {
        return 1;
    }
    CopyBoxes(stamp, 3);
    return 0;
}

// Kinds 3 and 4: a quarter turn (3 clockwise on screen, 4 back), a pause,
// then the walk off the board.
u32 TurnThenWalk(FootprintStampField *field, FootprintStamp *stamp, u32 direction)
{
    // Steps: 0 turns to about 45 degrees, 1 turns the rest, 2 pauses, 3 walks.
    FootprintKindState &s = stamp->state;
    u16 &angle = stamp->object.rotation[2];
    switch (s.step) {
    case 0: {
        // Relies on 16-bit wrap. For direction 3 the angle goes 0, 62806, 60076, 57346; the next
        // value, 54616, is no longer above 0xE000, so the texture is turned instead.
        const u16 next = static_cast<u16>(direction == 3 ? angle - TURN_STEP : angle + TURN_STEP);
        const bool goesOn = direction == 3 ? next > 0xE000 : next <= 8191;
        if (goesOn) {
            angle = next;
        } else {
            FootprintBoard_RotateTexture(stamp->texture.texels, direction);
            FootprintBoard_QueueTextureUpload(field, &stamp->texture);
            stamp->flags = static_cast<u8>((stamp->flags & 0x0F) | 0x10);
            // Turning the texels adds a quarter turn at once, so the angle goes back by about 75
            // degrees, which leaves one ordinary step of 15: 57346 + 13654 wraps to 5464.
            angle = static_cast<u16>(direction == 3 ? angle + TURN_BACK : angle - TURN_BACK);
            s.step = 1;
        }
        break;
    }
    case 1: {
        // The high bits mark the re-queued texture for a single update; the low bits must survive,
        // as they say the stamp has landed.
        stamp->flags &= 0x0F;
        const u16 next = static_cast<u16>(direction == 3 ? angle - TURN_STEP : angle + TURN_STEP);
        // Direction 3 goes 5464, 2734, 4 and then wraps past zero to 62810, which ends the turn.
        const bool rests = direction == 3 ? next > 0xBFFF : next <= 0x3FFF;
        if (rests) {
            // The texels now hold the whole quarter turn, so the object itself stands straight.
            angle = 0;
            s.step = 2;
        } else {
            angle = next;
        }
        break;
    }
    default:
        break;
    }
    if (s.step == 2) {
        // Runs in the same update that ends the turn, so the pause lasts three updates, and the
        // fourth goes straight on to the walk.
        if (++s.counter < 4) {
            MainBox(stamp, 0);
            return 0;
        }
        s.counter = 0;
        s.base = stamp->object.position.y;
        s.step = 3;
    }
    if (s.step == 3) {
        // Tested before moving, so the stamp is removed in the update after it crossed the edge.
        if (OffBoard(stamp->object)) {
            return 1;
        }
        if (direction == 3) {
            stamp->object.position.x += 0x3000;
            // A zigzag: 3.0 down for five updates, then 3.0 up for five, back to the starting
            // height.
            stamp->object.position.y += s.phase > 4 ? 0x3000 : -0x3000;
            s.phase = static_cast<u8>((s.phase + 1) % 10);
        } else {
            s.angle = AddDegrees(s.angle, 8 * ONE);
            stamp->object.position.x -= ONE;
            // Computed from the height stored at the start of the walk, so the wave does not
            // drift. At 8 degrees per update one wave takes 45 updates.
            stamp->object.position.y = s.base + SineTimes(s.angle, 8 * ONE);
        }
    }
    MainBox(stamp, 0);
    return 0;
}

u32 Rise(FootprintStampField *field, FootprintStamp *stamp)
{
    FootprintKindState &s = stamp->state;
    if (s.step == 2) {
        return ReleaseAndEnd(field, stamp);
    }
    if (s.step == 0) {
        TakePolygonId(field, stamp);
        MakeCopies(stamp, 3, 0);
        s.step = 1;
    }
    if (!OffBoard(stamp->object)) {
        stamp->object.position.y += 10240;
        // Every third update one copy is set down at the current position and left behind. The
        // three copies are reused in turn, so the fourth drop moves the first copy.
        if (s.counter % 3 == 0) {
            FootprintObject &copy = stamp->extra[s.nextCopy];
            copy.position = stamp->object.position;
            copy.visible = 1;
            s.nextCopy = static_cast<u8>((s.nextCopy + 1) % 3);
        }
        s.counter++;
    } else {
        HideAll(stamp);
        s.step = 2;
    }
    // The trailing copies get no box and so drag nobody.
    MainBox(stamp, 0);
    return 0;
}

u32 SinkSwaying(FootprintStampField *, FootprintStamp *stamp)
{
    FootprintKindState &s = stamp->state;
    if (s.step == 0) {
        // The sway is worked out from this x each time, so it must be stored before the first
        // change.
        s.base = stamp->object.position.x;
        s.step = 1;
    }
    if (OffBoard(stamp->object)) {
        return 1;
    }
    s.angle = AddDegrees(s.angle, 8 * ONE);
    stamp->object.position.x = s.base + SineTimes(s.angle, 8 * ONE);
    stamp->object.position.y -= ONE;
    MainBox(stamp, 0);
    return 0;
}

u32 Grow(FootprintStampField *, FootprintStamp *stamp)
{
    FootprintKindState &s = stamp->state;
    // True on the first update only, when the zeroed state has no scale yet.
    if (s.counter == 0 && s.scale == 0) {
        s.scale = ONE;
    }
    // Eight updates of 0.1875 bring the scale to 2.5; the ninth removes the stamp.
    if (++s.counter > 8) {
        return 1;
    }
    s.scale += 768;
    stamp->object.scale = { s.scale, s.scale, ONE };
    MainBox(stamp, 1);
    return 0;
}

// Two copies swing up to 16.0 to opposite sides of the stamp, which stays in place, while all
// three fade. Forty-eight updates take alpha from 7936 to 256 before everything is hidden.
u32 Split(FootprintStampField *field, FootprintStamp *stamp, bool sideways)
{
    FootprintKindState &s = stamp->state;
    if (s.step == 2) {
        return ReleaseAndEnd(field, stamp);
    }
    if (s.step == 0) {
        TakePolygonId(field, stamp);
        MakeCopies(stamp, 2, 1);
        s.alpha = ALPHA_FULL;
        s.step = 1;
    }
    if (s.alpha >= 416) {
        s.alpha -= 160;
        s.angle = AddDegrees(s.angle, 32 * ONE);
        const s32 c = SineTimes(s.angle, 16 * ONE);
        const FixedVec3 &p = stamp->object.position;
        stamp->extra[0].position = sideways ? FixedVec3 { p.x - c, p.y, p.z } : FixedVec3 { p.x, p.y - c, p.z };
        stamp->extra[1].position = sideways ? FixedVec3 { p.x + c, p.y, p.z } : FixedVec3 { p.x, p.y + c, p.z };
    } else {
        HideAll(stamp);
        s.step = 2;
    }
    CopyBoxes(stamp, 2);
    return 0;
}

u32 StretchAndSink(FootprintStampField *, FootprintStamp *stamp)
{
    FootprintKindState &s = stamp->state;
    if (s.counter == 0 && s.scale == 0) {
        s.scale = ONE;
    }
    if (++s.counter > 30) {
        return 1;
    }
    s.scale += 384;
    stamp->object.scale = { ONE, s.scale, ONE };
    // Sinks by the stretch reached so far, so the fall speeds up: 384 in the first update, 768 in
    // the second.
    stamp->object.position.y -= s.scale - ONE;
    MainBox(stamp, 1);
    return 0;
}

u32 TurnRight(FootprintStampField *field, FootprintStamp *stamp)
{
    return TurnThenWalk(field, stamp, 3);
}

u32 TurnBack(FootprintStampField *field, FootprintStamp *stamp)
{
    return TurnThenWalk(field, stamp, 4);
}

u32 SplitSideways(FootprintStampField *field, FootprintStamp *stamp)
{
    return Split(field, stamp, true);
}

u32 SplitUpAndDown(FootprintStampField *field, FootprintStamp *stamp)
{
    return Split(field, stamp, false);
}

using KindUpdate = u32 (*)(FootprintStampField *field, FootprintStamp *stamp);

// By kind; each draws and hit-tests by its boxes (FootprintMotion_Draw,
// FootprintMotion_Hits).
constexpr KindUpdate kKindUpdates[FOOTPRINT_KINDS] = {
    Settle,
    SwellAndFade,
    Burst,
    TurnRight,
    TurnBack,
    Rise,
    SinkSwaying,
    Grow,
    SplitSideways,
    SplitUpAndDown,
    StretchAndSink,
};

void DrawObject(const FootprintStamp *stamp, const FootprintObject &object, u8 polygonId, u8 alpha,
    FootprintDrawFn draw, void *context)
{
    if (object.visible != 0 && draw != nullptr) {
        draw(stamp, &object, polygonId, alpha, context);
    }
}

} // namespace

u32 FootprintMotion_Update(FootprintStampField *field, FootprintStamp *stamp)
{
    // Kinds are set only from the table's range; anything else goes.
    return stamp->kind < FOOTPRINT_KINDS ? kKindUpdates[stamp->kind](field, stamp) : 1;
}

u32 FootprintMotion_Hits(const FootprintStamp *r, const FootprintStamp *q)
{
    // A stamp that has not landed yet has no box and cannot be hit.
    if (r->kind == 0 || q->boxCount == 0) {
        return 0;
    }
    for (u32 i = 0; i < r->boxCount && i < FOOTPRINT_BOXES; i++) {
        // Only the first box of q matters, as settling fills no other.
        if (FootprintBoard_BoxesOverlap(&r->boxes[i], &q->boxes[0]) != 0) {
            return 1;
        }
    }
    return 0;
}

void FootprintMotion_Draw(const FootprintStamp *stamp, FootprintDrawFn draw, void *context)
{
    // Turns the stamp's 0 for "none held" into the 255 that drawing takes as opaque, so a motion
    // that got no id still shows.
    const u8 id = stamp->state.polygonId != 0 ? stamp->state.polygonId : FOOTPRINT_NO_POLYGON_ID;
    const u8 fade = static_cast<u8>((stamp->state.alpha >> 8) & 31);
    switch (stamp->kind) {
    case 1:
        DrawObject(stamp, stamp->object, id, fade, draw, context);
        break;
    case 2:
        for (u32 i = 0; i < 3; i++) {
            DrawObject(stamp, stamp->extra[i], FOOTPRINT_NO_POLYGON_ID, 31, draw, context);
        }
        DrawObject(stamp, stamp->object, FOOTPRINT_NO_POLYGON_ID, 31, draw, context);
        break;
    case 5:
        for (u32 i = 0; i < 3; i++) {
            // The trail is faint at 8 of 31; without an id it is passed as fully opaque.
            DrawObject(stamp, stamp->extra[i], id, id != FOOTPRINT_NO_POLYGON_ID ? 8 : 31, draw, context);
        }
        DrawObject(stamp, stamp->object, id, 31, draw, context);
        break;
    case 8:
    case 9:
        for (u32 i = 0; i < 2; i++) {
            DrawObject(stamp, stamp->extra[i], id, fade, draw, context);
        }
        DrawObject(stamp, stamp->object, id, fade, draw, context);
        break;
    // Includes landed stamps whose new kind is still waiting: their kind is 0 until the next
    // update.
    default:
        DrawObject(stamp, stamp->object, FOOTPRINT_NO_POLYGON_ID, 31, draw, context);
        break;
    }
}

void FootprintBoard_RotateTexture(u8 *texels, u32 direction)
{
    u8 source[FOOTPRINT_TEXTURE_BYTES];
    // Works from a copy, since targets overlap texels not yet read. The output is cleared because
    // texels are merged in with OR.
    std::memcpy(source, texels, sizeof source);
    std::memset(texels, 0, FOOTPRINT_TEXTURE_BYTES);
    for (u32 r = 0; r < 16; r++) {
        for (u32 c = 0; c < 16; c++) {
            // Four texels share a byte, the leftmost in the lowest two bits.
            const u32 value = (source[r * 4 + c / 4] >> (2 * (c % 4))) & 3;
            // Direction 3 sends row 0, column 5 to row 5, column 15, which is clockwise; any other
            // value turns the opposite way, sending it to row 10, column 0.
            const u32 row = direction == 3 ? c : 15 - c;
            const u32 column = direction == 3 ? 15 - r : r;
            texels[row * 4 + column / 4] |= static_cast<u8>(value << (2 * (column % 4)));
        }
    }
}
