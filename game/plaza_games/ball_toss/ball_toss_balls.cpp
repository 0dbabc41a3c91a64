/*
 * Flies the balls of a match, tests them against the bucket and turns touch strokes into throws.
 * BallToss_TouchHeld gathers points and BallToss_TouchReleased makes them into a throw in a slot
 * of game->balls, where BallToss_OnRemoteThrow also puts the other players' throws.
 * BallToss_StepBalls advances the slots by state and marks ended balls done; BallToss_FinishBalls
 * must then run to free them, or to hold a landed hit until BallToss_TakeThrowToSend writes its
 * message. The mouth and body tests read fields that BallToss_UpdateBucket derives from the phase,
 * so those must be current before the balls step.
 */
#include "game/plaza_games/ball_toss/ball_toss.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "fx/fx_vec.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

// Lengths are fixed point with 12 fraction bits, so RING_INNER is 188.0, WALL 240.0, MIN_STROKE
// 8.0 and MAX_STROKE 30.125.
constexpr s32 FLOOR = -50 * FX_ONE;
constexpr s32 DEEP = -100 * FX_ONE;
constexpr s32 RING_INNER = 0xBC000;
constexpr s32 WALL = 0xF0000;
constexpr s32 MIN_STROKE = 0x8000;
constexpr s32 MAX_STROKE = 0x1E200;

struct Kind {
    bool reflect;
    s32 factor;
    bool randomise;
};
// Factors are in 4096ths of the speed: the body keeps about 0.85, the floor 0.8 and the wall 0.25.
constexpr Kind BODY_BOUNCE = { true, 3482, true };
constexpr Kind FLOOR_BOUNCE = { false, 3277, false };
constexpr Kind WALL_BOUNCE = { true, 1024, false };

// Positions wrap instead of overflowing: a peer's start far outside the
// arena must stay defined.
s32 Wrap(s64 v)
{
    return static_cast<s32>(static_cast<u32>(v));
}

void Add(FixedVec3 *p, const FixedVec3 &v)
{
    p->x = Wrap(s64 { p->x } + v.x);
    p->y = Wrap(s64 { p->y } + v.y);
    p->z = Wrap(s64 { p->z } + v.z);
}

void Sub(FixedVec3 *p, const FixedVec3 &v)
{
    p->x = Wrap(s64 { p->x } - v.x);
    p->y = Wrap(s64 { p->y } - v.y);
    p->z = Wrap(s64 { p->z } - v.z);
}

s32 Horizontal(const FixedVec3 &p)
{
    const FixedVec3 flat = { p.x, 0, p.z };
    return FX_VecMag(&flat);
}

void RotY(FixedMtx33 *m, u16 angle)
{
    FX_Mtx33RotY(m, FX_SinAngle(angle), FX_CosAngle(angle));
}

FixedVec3 Scaled(const FixedVec3 &v, s32 length)
{
    FixedVec3 n;
    FX_VecNormalize(&v, &n);
    return { FX_Mul(n.x, length), FX_Mul(n.y, length), FX_Mul(n.z, length) };
}

// Velocity comes from the launch values and the age alone; nothing is accumulated. Drag takes
// about 0.4 off the speed per frame, down to zero, and gravity adds about 1.2 of fall per frame.
// At age 10 that is 4.0 less speed and 12.0 of fall.
FixedVec3 Velocity(const BallTossBall &ball)
{
    const s32 ageFx = static_cast<s32>(ball.age) << 12;
    s32 s = ball.thrown.speed - FX_Mul(1648, ageFx);
    if (s < 0) {
        s = 0;
    }
    const FixedVec3 &dir = ball.thrown.direction;
    return { FX_Mul(dir.x, s), Wrap(s64 { FX_Mul(dir.y, s) } + FX_Mul(-4916, ageFx)), FX_Mul(dir.z, s) };
}

// Position changes that must count go through here, because the ring and wall tests read the
// cached distance, not the position. beenInside is set once and stays set for the ball's life.
void Move(BallTossBall *ball, const FixedVec3 &v)
{
    Add(&ball->position, v);
    ball->distance = Horizontal(ball->position);
    if (ball->distance < WALL) {
        ball->beenInside = 1;
    }
}

void Age(BallTossBall *ball)
{
    // Stopping at 0xFFFF avoids a wrap to age 0, which would give the ball its launch speed again;
    // it also keeps age << 12 within an s32.
    if (ball->age < 0xFFFF) {
        ball->age++;
    }
}

// The bounced ball is relaunched: less speed, age back to 0, and one extra move in the same frame.
// The vertical direction is never flipped, since the fall comes from the age; resetting the age is
// what sends a ball thrown upwards up again from the floor.
void Bounce(BallTossBall *ball, const Kind &kind)
{
    FixedVec3 &dir = ball->thrown.direction;
    if (kind.reflect) {
        dir.x = -dir.x;
        dir.z = -dir.z;
        // The smaller horizontal component takes the size of the larger with a random sign, so the
        // ball leaves on a diagonal. From (1000, -3000) the reflection gives (-1000, 3000), and x
        // then becomes 3000 or -3000.
        if (kind.randomise) {
            const u32 r = RandomMT_Next();
            const bool xSmaller = (dir.x < 0 ? -s64 { dir.x } : dir.x) <= (dir.z < 0 ? -s64 { dir.z } : dir.z);
            const s32 larger = xSmaller ? dir.z : dir.x;
            const s32 value = (r & 1) != 0 ? -larger : larger;
            (xSmaller ? dir.x : dir.z) = value;
        }
    }
    ball->thrown.speed = FX_Mul(ball->thrown.speed, kind.factor);
    ball->age = 0;
    ball->state = BALL_TOSS_BALL_BOUNCED;
    Move(ball, Velocity(*ball));
    // The move above already used age 0, so the next step has to go on from 1.
    ball->age = 1;
}

bool OnRing(const BallTossBall &ball)
{
    return ball.distance >= RING_INNER && ball.distance <= WALL;
}

// A throw can start outside the wall: a release at screen y 96 lies at z -281.25. Without
// beenInside it would bounce before ever entering the arena.
bool WallHit(const BallTossBall &ball)
{
    return ball.distance >= WALL && ball.beenInside != 0;
}

void End(BallTossBall *ball, u16 hit)
{
    ball->done = 1;
    ball->thrown.hit = hit;
}

void Clear(BallTossBall *ball)
{
    std::memset(ball, 0, sizeof *ball);
}

// The mouth test has to see the position before the move, as it asks whether this frame's step
// reaches the mouth's plane. With test false the ball neither scores nor gets pulled, which is how
// remote balls fly.
u32 MouthMove(const BallTossBucket &bucket, BallTossBall *ball, const FixedVec3 &v, bool test)
{
    FixedVec3 correction = {};
    const u32 result = test ? BallToss_MouthTest(&bucket, &ball->position, &v, &correction) : u32 { BALL_TOSS_MOUTH_NONE };
    Move(ball, v);
    if (result != BALL_TOSS_MOUTH_NONE) {
        Move(ball, correction);
    }
    Age(ball);
    return result;
}

// States 1 and 2: the first flight.
void StepFlight(BallTossGame *game, BallTossBall *ball)
{
    const bool own = ball->state == BALL_TOSS_BALL_OWN;
    const s32 previousHeight = ball->position.y;
    const FixedVec3 v = Velocity(*ball);
    const u32 mouth = MouthMove(game->bucket, ball, v, own);
    if (mouth == BALL_TOSS_MOUTH_SCORE) {
        // The combo is read before BallToss_ScoreLanding runs, so the message later carries the
        // value from the moment of landing.
        ball->comboAtLanding = static_cast<u16>(game->combo);
        ball->state = BALL_TOSS_BALL_LANDING;
        ball->landingCountdown = 8;
        BallToss_ScoreLanding(game);
        return;
    }
    bool broke = false;
    if (BallToss_BodyTest(&game->bucket, &ball->position)) {
        Bounce(ball, BODY_BOUNCE);
        if (own) {
            BallToss_PlaySound(game, 1826);
        }
        broke = true;
    } else if (ball->position.y <= FLOOR) {
        // Only a ball that came down through the floor height this frame, and not on the ring
        // between 188 and 240, may bounce. Otherwise the flight ends as a miss.
        if (!OnRing(*ball) && previousHeight > FLOOR) {
            Bounce(ball, FLOOR_BOUNCE);
        } else {
            End(ball, 0);
        }
        broke = true;
    } else if (WallHit(*ball)) {
        // Taking the step back puts the ball before the wall again; the move inside Bounce then
        // refreshes the stale distance.
        Sub(&ball->position, v);
        Bounce(ball, WALL_BOUNCE);
        broke = true;
    }
    // A break of the own ball's first flight ends the combo. Remote balls and later bounces leave
    // it alone.
    if (broke && own) {
        BallToss_ResetCombo(game);
    }
}

void StepBounced(BallTossGame *game, BallTossBall *ball)
{
    const s32 previousHeight = ball->position.y;
    const FixedVec3 v = Velocity(*ball);
    Move(ball, v);
    Age(ball);
    if (BallToss_BodyTest(&game->bucket, &ball->position)) {
        Bounce(ball, BODY_BOUNCE);
    } else if (ball->position.y <= FLOOR) {
        // Off the ring, a ball that was already at or below the floor ends instead of bouncing
        // again. On the ring it keeps falling until DEEP.
        if (!OnRing(*ball)) {
            if (previousHeight <= FLOOR) {
                End(ball, 0);
            } else {
                Bounce(ball, FLOOR_BOUNCE);
            }
        } else if (ball->position.y <= DEEP) {
            End(ball, 0);
        }
        // This looks at the speed after the bounce: 2.4 drops to 1.92 on the floor and ends the
        // ball.
        if (ball->thrown.speed <= 2 * FX_ONE) {
            End(ball, 0);
        }
    } else if (WallHit(*ball)) {
        Sub(&ball->position, v);
        Bounce(ball, WALL_BOUNCE);
    }
    if (ball->thrown.speed <= FX_ONE) {
        End(ball, 0);
    }
}

// The ball goes on flying with the mouth's pull for eight steps after the scoring frame, then ends
// as a hit with the saved combo.
void StepLanding(BallTossGame *game, BallTossBall *ball)
{
    MouthMove(game->bucket, ball, Velocity(*ball), true);
    if (--ball->landingCountdown <= 0) {
        End(ball, 1);
        ball->thrown.combo = ball->comboAtLanding;
    }
}

// Head equal to tail means empty, so the eight entries hold at most seven points. With head 5 and
// tail 2 the count is (2 + 8 - 5) % 8 = 5.
u32 TrailCount(const BallTossTouchTrail &trail)
{
    return (trail.tail + 8u - trail.head) % 8u;
}

void TrailAdd(BallTossTouchTrail *trail, BallTossTouchPoint p)
{
    trail->entries[trail->tail % 8] = static_cast<u32>(p.x) | static_cast<u32>(p.y) << 16;
    trail->tail = static_cast<u16>((trail->tail + 1) % 8);
    // A full ring gives up its oldest point; otherwise it would look empty.
    if (trail->tail == trail->head) {
        trail->head = static_cast<u16>((trail->head + 1) % 8);
    }
}

} // namespace

// The row is the player count and the column the player index, with 65536 units to a full turn: of
// three players, index 1 sits at 21845, or 120 degrees. Values out of range give 0.
u16 BallToss_SideAngle(u32 count, u32 index)
{
    static const u16 kAngles[4][4] = {
        { 0, 0, 0, 0 },
        { 0, 32767, 0, 0 },
        { 0, 21845, 43690, 0 },
        { 0, 32767, 16383, 49151 },
    };
    if (count < 1 || count > 4 || index >= 4) {
        return 0;
    }
    return kAngles[count - 1][index];
}

// A pixel is 2400 units, about 0.59. Screen x 127 maps to arena x 0 and screen y 0 to z -225.0;
// both arena axes fall as the screen ones rise.
FixedVec3 BallToss_ScreenToArena(s32 x, s32 y)
{
    return { 304800 - 2400 * x, 0, -2400 * y - 921600 };
}

// Inverse of BallToss_ScreenToArena, exact for whole pixels; the height is ignored. Arena x 0
// gives 307200 / -2400 + 255 = 127.
void BallToss_ArenaToScreen(const FixedVec3 *arena, s32 *x, s32 *y)
{
    *x = (arena->x + 307200) / -2400 + 255;
    *y = (-arena->z - 921600) / 2400;
}

FixedVec3 BallToss_RotateToSide(const FixedVec3 *v, u32 index, u32 count)
{
    FixedMtx33 turn;
    RotY(&turn, BallToss_SideAngle(count, index));
    FixedVec3 out;
    FX_Mtx33MulVec(v, &turn, &out);
    return out;
}

// Fills 20 bytes: nine little-endian halfwords, then the low bytes of combo and strong. The start
// loses its fraction, and the speed is scaled by 655 / 4096 to fit a signed halfword: 24.0 is
// 98304 and travels as 15720. BallToss_ReadThrowMessage must mirror any change here.
void BallToss_WriteThrowMessage(const BallTossThrow *thrown, u8 *out)
{
    const s32 halves[] = { thrown->thrower, thrown->hit, thrown->direction.x, thrown->direction.y, thrown->direction.z,
        thrown->start.x >> 12, thrown->start.y >> 12, thrown->start.z >> 12, FX_Mul(thrown->speed, 655) };
    for (u32 i = 0; i < 9; i++) {
        const u16 h = static_cast<u16>(halves[i]);
        out[i * 2] = static_cast<u8>(h);
        out[i * 2 + 1] = static_cast<u8>(h >> 8);
    }
    out[18] = static_cast<u8>(thrown->combo);
    out[19] = static_cast<u8>(thrown->strong);
}

BallTossThrow BallToss_ReadThrowMessage(const u8 *in)
{
    // The index is a byte offset, and joining single bytes works for an unaligned buffer. The
    // buffer must hold all 20 bytes.
    auto half = [in](u32 i) { return static_cast<u16>(in[i] | in[i + 1] << 8); };
    auto sgn = [&half](u32 i) { return static_cast<s32>(static_cast<s16>(half(i))); };
    BallTossThrow t = {};
    t.thrower = half(0);
    t.hit = half(2);
    t.direction = { sgn(4), sgn(6), sgn(8) };
    t.start = { sgn(10) * FX_ONE, sgn(12) * FX_ONE, sgn(14) * FX_ONE };
    t.speed = FX_Div(sgn(16), 655);
    t.combo = in[18];
    t.strong = in[19];
    return t;
}

// Order matters: the scale supplies bodyHeight, and the angle step needs the tilt matrix and
// mouthRadius. active stays 0, so neither test reports anything until it is set elsewhere.
void BallToss_InitBucket(BallTossBucket *bucket)
{
    *bucket = {};
    bucket->spin = 0;
    bucket->scoring = 1;
    bucket->mouthRadius = 80 * FX_ONE;
    bucket->attractionRange = 200 * FX_ONE;
    bucket->attractionFactor = 123;
    bucket->base = { 0, -90 * FX_ONE, 0 };
    BallToss_SetBucketScale(bucket, 2500);
    bucket->world = bucket->base;
    bucket->bodyHeight = bucket->f;
    BallToss_SetBucketTilt(bucket, 3640);
    BallToss_SetBucketAngle(bucket, 0x7FFF);
}

void BallToss_SetBucketTilt(BallTossBucket *bucket, u16 tilt)
{
    bucket->tilt = tilt;
    FX_Mtx33RotX(&bucket->tiltMatrix, FX_SinAngle(tilt), FX_CosAngle(tilt));
}

// Rebuilds the mouth's plane, its centre and the world position. It reads tiltMatrix and
// mouthRadius, so call it after changing either. The normal isn't unit length, which does no harm
// because BallToss_MouthTest divides two dot products that both contain it.
void BallToss_SetBucketAngle(BallTossBucket *bucket, u16 angle)
{
    bucket->angle = angle;
    RotY(&bucket->turnMatrix, angle);
    FX_Mtx33Concat(&bucket->tiltMatrix, &bucket->turnMatrix, &bucket->combined);
    const FixedVec3 up = { 0, 2500 * FX_ONE, 0 };
    FX_Mtx33MulVec(&up, &bucket->combined, &bucket->mouthNormal);
    const FixedVec3 mouth = { 0, 0, -bucket->mouthRadius };
    FixedVec3 centre;
    FX_Mtx33MulVec(&mouth, &bucket->combined, &centre);
    const FixedVec3 offset = { bucket->d + bucket->base.x, bucket->e, bucket->base.z + 80 * FX_ONE };
    FixedVec3 turned;
    FX_Mtx33MulVec(&offset, &bucket->turnMatrix, &turned);
    Add(&centre, turned);
    bucket->mouthCentre = centre;
    bucket->planeConstant = FX_VecDot(&bucket->mouthNormal, &bucket->mouthCentre);
    FX_Mtx33MulVec(&bucket->base, &bucket->turnMatrix, &bucket->world);
}

// Sets the base sizes only; mouthRadius and bodyHeight follow when BallToss_UpdateBucket next
// combines them with the tilt.
void BallToss_SetBucketScale(BallTossBucket *bucket, s32 scale)
{
    bucket->scale = scale;
    bucket->a = FX_Mul(30 * FX_ONE, scale);
    bucket->b = FX_Mul(50 * FX_ONE, scale);
    bucket->d = 0;
    bucket->e = FX_Mul(55 * FX_ONE, scale);
    bucket->f = FX_Mul(150 * FX_ONE, scale);
    bucket->g = FX_Mul(60 * FX_ONE, scale);
    bucket->topRadius = FX_Mul(80 * FX_ONE, scale);
    bucket->bottomRadius = FX_Mul(120 * FX_ONE, scale);
    bucket->radiusDifference = bucket->bottomRadius - bucket->topRadius;
    bucket->modelScale = FX_Mul(6144, scale);
}

u32 BallToss_MouthTest(const BallTossBucket *bucket, const FixedVec3 *p, const FixedVec3 *v, FixedVec3 *correction)
{
    *correction = {};
    if (bucket->active == 0) {
        return BALL_TOSS_MOUTH_NONE;
    }
    const s32 hit = bucket->scoring != 0 ? BALL_TOSS_MOUTH_SCORE : BALL_TOSS_MOUTH_NONE;
    // A flight parallel to the mouth's plane never crosses it.
    const s32 along = FX_VecDot(&bucket->mouthNormal, v);
    // t is the part of this step at which the plane is reached, with FX_ONE for the full step; a
    // negative value means it is behind or never met.
    const s32 t = along == 0 ? -1 : FX_Div(Wrap(s64 { bucket->planeConstant } - FX_VecDot(&bucket->mouthNormal, p)), along);
    const s32 distance = FX_VecDistance(&bucket->mouthCentre, p);
    u32 result = BALL_TOSS_MOUTH_NONE;
    if (t >= 0 && t <= FX_ONE) {
        if (distance > bucket->mouthRadius) {
            return BALL_TOSS_MOUTH_NONE;
        }
        result = hit;
    }
    if (t > 0 && distance < bucket->attractionRange) {
        // The pull grows as the ball nears: at distance 100 of a range of 200 it is about 3.0
        // towards the centre. A ball that ends up within the radius counts as in the mouth even if
        // the plane is still frames ahead: 82 less 3.54 is under 80.
        const s32 k = FX_Mul(bucket->attractionRange - distance, bucket->attractionFactor);
        FixedVec3 toward;
        FX_VecSub(&bucket->mouthCentre, p, &toward);
        *correction = Scaled(toward, k);
        result = distance - k <= bucket->mouthRadius ? hit : BALL_TOSS_MOUTH_PULL;
    }
    return result;
}

bool BallToss_BodyTest(const BallTossBucket *bucket, const FixedVec3 *p)
{
    // Whole units of height divide the slope below, so a body under one unit tall must be refused
    // first.
    const s32 units = bucket->bodyHeight >> 12;
    if (bucket->active == 0 || units <= 0) {
        return false;
    }
    const s64 low = bucket->world.y;
    if (!(p->y > low && p->y < low + bucket->bodyHeight)) {
        return false;
    }
    const FixedVec3 flat = { Wrap(s64 { p->x } - bucket->world.x), 0, Wrap(s64 { p->z } - bucket->world.z) };
    const s32 h = FX_VecMag(&flat);
    const s64 rel = (p->y - low) >> 12;
    // The body is a cone, wider at the bottom. With a bottom radius of 73.2, a difference of 24.4
    // and 91 units of height, the radius at 45 is about 61.2.
    const s64 r = bucket->bottomRadius - rel * bucket->radiusDifference / units;
    return h < r;
}

void BallToss_UpdateBucket(BallTossGame *game)
{
    BallTossBucket &bucket = game->bucket;
    // In phase 1 the mouth cannot score, though it still pulls balls outside its radius.
    bucket.scoring = game->phase != 1 ? 1 : 0;
    BallToss_SetBucketTilt(&bucket, BallToss_PhaseTilt(game->phase, game->frame));
    const s32 deg = static_cast<s32>(bucket.tilt) * 360 / 65535;
    // Tilting narrows the mouth from a + b when upright to b at 90 degrees, while the body's
    // height grows from f to f + g.
    bucket.mouthRadius = static_cast<s32>(s64 { bucket.a } * (90 - deg) / 90 + bucket.b);
    bucket.bodyHeight = static_cast<s32>(s64 { bucket.g } * deg / 90 + bucket.f);
    // Runs last because it needs the new tilt and radius; the u16 cast wraps the turn past a full
    // circle.
    BallToss_SetBucketAngle(&bucket, static_cast<u16>(bucket.angle + bucket.spin));
}

void BallToss_TouchHeld(BallTossGame *game, const BallTossTouchPoint *samples, u32 count, BallTossTouchPoint current)
{
    BallTossTouchTrail &trail = game->trail;
    // A stroke may begin only after two frames without touch and within 286 pixels of (128, -96),
    // which at x 128 means y up to 190. Later points of the stroke are not checked.
    if (trail.recording == 0 && game->framesSinceRelease >= 2) {
        const s32 dx = 128 - current.x;
        const s32 dy = -96 - current.y;
        if ((FX_Sqrt((dx * dx + dy * dy) << 12) >> 12) <= 286) {
            trail.recording = 1;
        }
    }
    if (trail.recording == 0) {
        return;
    }
    if (count == 1) {
        TrailAdd(&trail, samples[0]);
    } else if (count >= 2) {
        TrailAdd(&trail, samples[0]);
        TrailAdd(&trail, samples[count - 1]);
    } else {
        TrailAdd(&trail, current);
    }
}

// While nothing is recorded this only counts the frames since release, stopping at the largest
// s32. After a stroke the trail and count are reset even if no throw came of it.
void BallToss_TouchReleased(BallTossGame *game)
{
    BallTossTouchTrail &trail = game->trail;
    if (trail.recording == 0) {
        if (game->framesSinceRelease < 0x7FFFFFFF) {
            game->framesSinceRelease++;
        }
        return;
    }
    const u32 n = TrailCount(trail);
    if (n >= 1) {
        const u32 oldest = trail.entries[trail.head % 8];
        const u32 newest = trail.entries[(trail.tail + 7) % 8];
        const s32 nx = static_cast<s32>(newest & 0xFFFF);
        const s32 ny = static_cast<s32>(newest >> 16);
        FixedVec3 v = {};
        s32 length = 0;
        if (n >= 2) {
            // Oldest minus newest gives arena directions, as those axes run against the screen's.
            // Seven points from y 160 to y 20 give 140 / 7 = 20, a stroke of 20.0 that needs no
            // clamping.
            const s16 dx = static_cast<s16>((static_cast<s32>(oldest & 0xFFFF) - nx) / static_cast<s32>(n));
            const s16 dz = static_cast<s16>((static_cast<s32>(oldest >> 16) - ny) / static_cast<s32>(n));
            v = { dx * FX_ONE, 0, dz * FX_ONE };
            length = FX_VecMag(&v);
            if (length != 0 && length <= 0x7FFF) {
                v = Scaled(v, MIN_STROKE);
            } else if (length > MAX_STROKE) {
                v = Scaled(v, MAX_STROKE);
            }
        }
        // A single point or a stroke averaging zero throws nothing. The lift of 38.0 is added
        // after the clamp, so just the horizontal part is limited; a stroke of 20.0 gives a length
        // of 42.9 and a speed of about 25.8.
        if (length != 0) {
            v.y = 0x26000;
            BallTossThrow t = {};
            t.speed = FX_Mul(FX_VecMag(&v), 2458);
            FixedVec3 dir;
            FX_VecNormalize(&v, &dir);
            const FixedVec3 start = BallToss_ScreenToArena(nx, ny);
            const u32 own = static_cast<u32>(game->ownIndex);
            const u32 count = static_cast<u32>(game->playerCount);
            t.direction = BallToss_RotateToSide(&dir, own, count);
            t.start = BallToss_RotateToSide(&start, own, count);
            t.thrower = static_cast<u16>(own);
            t.strong = game->combo >= 5 ? 1 : 0;
            BallToss_SpawnBall(game, &t, BALL_TOSS_BALL_OWN);
            BallToss_PlaySound(game, 1616);
        }
    }
    trail = {};
    game->framesSinceRelease = 0;
}

// Returns the slot used, or -1 when all are taken. Only an own throw may replace a ball, and never
// one that is landing or waiting to be sent, since that hit would be lost.
s32 BallToss_SpawnBall(BallTossGame *game, const BallTossThrow *thrown, u8 state)
{
    s32 slot = -1;
    for (u32 i = 0; i < BALL_TOSS_BALLS && slot < 0; i++) {
        if (game->balls[i].state == BALL_TOSS_BALL_FREE) {
            slot = static_cast<s32>(i);
        }
    }
    if (slot < 0 && state == BALL_TOSS_BALL_OWN) {
        // An own throw takes the place of a ball that can no longer score.
        for (u32 i = 0; i < BALL_TOSS_BALLS && slot < 0; i++) {
            const u8 s = game->balls[i].state;
            if (s == BALL_TOSS_BALL_REMOTE || s == BALL_TOSS_BALL_BOUNCED) {
                slot = static_cast<s32>(i);
            }
        }
    }
    if (slot < 0) {
        return -1;
    }
    BallTossBall &ball = game->balls[slot];
    Clear(&ball);
    ball.state = state;
    ball.thrown = *thrown;
    ball.position = thrown->start;
    ball.distance = Horizontal(ball.position);
    return slot;
}

void BallToss_StepBalls(BallTossGame *game)
{
    for (BallTossBall &ball : game->balls) {
        if (ball.done != 0) {
            continue;
        }
        switch (ball.state) {
        case BALL_TOSS_BALL_OWN:
        case BALL_TOSS_BALL_REMOTE:
            StepFlight(game, &ball);
            break;
        case BALL_TOSS_BALL_LANDING:
            StepLanding(game, &ball);
            break;
        case BALL_TOSS_BALL_BOUNCED:
            StepBounced(game, &ball);
            break;
        default:
            break;
        }
    }
}

// Run after BallToss_StepBalls, which skips done balls but leaves them in their slots.
void BallToss_FinishBalls(BallTossGame *game)
{
    for (BallTossBall &ball : game->balls) {
        if (ball.done == 0) {
            continue;
        }
        if (game->finishing == 0 && ball.state == BALL_TOSS_BALL_LANDING && ball.thrown.hit == 1) {
            ball.state = BALL_TOSS_BALL_TO_SEND;
            // Without this reset the next call would clear the ball before its message is taken.
            ball.done = 0;
        } else {
            Clear(&ball);
        }
    }
}

// Balls waiting to be sent don't count, as their flight is over.
bool BallToss_AnyBallActive(const BallTossGame *game)
{
    for (const BallTossBall &ball : game->balls) {
        if (ball.state != BALL_TOSS_BALL_FREE && ball.state != BALL_TOSS_BALL_TO_SEND) {
            return true;
        }
    }
    return false;
}

// Hands out one message per call and frees its slot; returns 0 once none is left.
u32 BallToss_TakeThrowToSend(BallTossGame *game, u8 *message)
{
    for (BallTossBall &ball : game->balls) {
        if (ball.state == BALL_TOSS_BALL_TO_SEND) {
            BallTossThrow t = ball.thrown;
            t.combo = ball.comboAtLanding;
            BallToss_WriteThrowMessage(&t, message);
            Clear(&ball);
            return 1;
        }
    }
    return 0;
}

// Throws with our own index or one beyond the player count are ignored, and so is a throw that
// finds no free slot.
void BallToss_OnRemoteThrow(BallTossGame *game, const BallTossThrow *thrown)
{
    if (thrown->thrower == game->ownIndex || thrown->thrower >= game->playerCount) {
        return;
    }
    BallTossThrow shown = *thrown;
    shown.combo = 0;
    BallToss_SpawnBall(game, &shown, BALL_TOSS_BALL_REMOTE);
}

// Own balls become remote so that they can't score any more. Landing ones play out, but finishing
// makes BallToss_FinishBalls clear them instead of queueing a message.
void BallToss_DisownBalls(BallTossGame *game)
{
    game->finishing = 1;
    for (BallTossBall &ball : game->balls) {
        if (ball.state == BALL_TOSS_BALL_OWN) {
            ball.state = BALL_TOSS_BALL_REMOTE;
        } else if (ball.state == BALL_TOSS_BALL_TO_SEND) {
            Clear(&ball);
        }
    }
    game->trail = {};
}
