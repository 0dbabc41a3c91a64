/*
 * Moves the friendship bodies through one frame, contact by contact. A step predicts where the
 * bodies would be after the time left, takes the earliest wall or pair contact from those
 * predictions, moves all bodies up to it, changes the velocities and repeats with the rest of the
 * time. Velocities, pause and pushed are written back into the caller's array, where the applet's
 * reactions read them in later frames.
 */
#include "game/watch/creatures/creature_applets.h"

#include "fx/fx.h"
#include "fx/fx_vec.h"

namespace {

// Time and velocity are both fixed point, so a speed of 256 covers 16 * 256 = 4096, one pixel, in
// a call.
constexpr s32 kFrameTime = 16 * FX_ONE;
constexpr s32 kLeftWall = -10 * FX_ONE;
constexpr s32 kRightWall = 217 * FX_ONE;
constexpr s32 kTopWall = -22 * FX_ONE;
constexpr s32 kBottomWall = 183 * FX_ONE;
constexpr s32 kPairReach = 32 * FX_ONE;
// 410 * 16 is 6560, about 1.6 pixels a frame.
constexpr s32 kPushSpeed = 410;
constexpr u8 kPauseFrames = 20;

enum EventKind : u32 {
    EVENT_NONE,
    EVENT_WALL_X,
    EVENT_WALL_Y,
    EVENT_PAIR,
};

struct Event {
    EventKind kind;
    u32 a;
    u32 b;
    s32 time;
};

// Ties keep the event offered first, so walls come before pairs. As best starts with the time
// left, a contact at or after that moment is ignored.
void Offer(Event &best, EventKind kind, u32 a, u32 b, s32 time)
{
    if (time < best.time) {
        best = { kind, a, b, time };
    }
}

// A body beyond a wall but already heading back yields a time not below t, which Offer rejects, so
// it is not turned round twice. The zero tests guard the divisions.
void WallEvents(const FriendshipBody &body, const FixedVec3 &p, u32 i, s32 t, Event &best)
{
    const FixedVec3 &v = body.velocity;
    if (v.x != 0 && p.x < kLeftWall) {
        Offer(best, EVENT_WALL_X, i, i, t - (p.x - kLeftWall) / v.x);
    }
    if (v.x != 0 && p.x > kRightWall) {
        Offer(best, EVENT_WALL_X, i, i, t - (p.x - kRightWall) / v.x);
    }
    if (v.y != 0 && p.y < kTopWall) {
        Offer(best, EVENT_WALL_Y, i, i, t - (p.y - kTopWall) / v.y);
    }
    if (v.y != 0 && p.y > kBottomWall) {
        Offer(best, EVENT_WALL_Y, i, i, t - (p.y - kBottomWall) / v.y);
    }
}

void PairEvent(const FriendshipBody *bodies, const FixedVec3 *predicted, u32 i, u32 j, s32 t, Event &best)
{
    FixedVec3 d;
    FX_VecSub(&predicted[j], &predicted[i], &d);
    const s32 length = FX_VecMag(&d);
    if (length >= kPairReach) {
        return;
    }
    FixedVec3 n;
    FX_VecNormalize(&d, &n);
    FixedVec3 dv;
    FX_VecSub(&bodies[j].velocity, &bodies[i].velocity, &dv);
    const s32 u = FX_VecDot(&dv, &n);
    // Negative means the two are closing in; bodies that overlap while drifting apart are left
    // alone, and the divisor below stays positive.
    if (u < 0) {
        Offer(best, EVENT_PAIR, j, i, t - (kPairReach - length) / -u);
    }
}

// b meets the held icon a: pushed away when resting or already pushed,
// else sent back.
void PushFromHeld(FriendshipBody &a, FriendshipBody &b)
{
    const bool resting = b.velocity.x == 0 && b.velocity.y == 0 && b.velocity.z == 0;
    // Reversing a body that was pushed off before could send it back into the held one, so it gets
    // a new outward velocity instead.
    if (resting || b.pushed != 0) {
        FixedVec3 d;
        FX_VecSub(&b.position, &a.position, &d);
        FixedVec3 n;
        FX_VecNormalize(&d, &n);
        b.velocity = { FX_Mul(n.x, kPushSpeed), FX_Mul(n.y, kPushSpeed), FX_Mul(n.z, kPushSpeed) };
        b.pushed = 1;
    } else {
        b.velocity = { -b.velocity.x, -b.velocity.y, -b.velocity.z };
    }
    b.pause = kPauseFrames;
}

void Exchange(FriendshipBody &a, FriendshipBody &b)
{
    FixedVec3 d;
    FX_VecSub(&a.position, &b.position, &d);
    FixedVec3 n;
    FX_VecNormalize(&d, &n);
    FixedVec3 dv;
    FX_VecSub(&a.velocity, &b.velocity, &dv);
    const s32 u = FX_VecDot(&dv, &n);
    FX_VecMulSub(u, &n, &a.velocity, &a.velocity);
    a.velocity = { -a.velocity.x, -a.velocity.y, -a.velocity.z };
    FX_VecMulAdd(u, &n, &b.velocity, &b.velocity);
    a.pause = kPauseFrames;
    b.pause = kPauseFrames;
    // Meeting a free body ends the pushed state, as a wall does, so the next contact with a held
    // icon reverses the velocity again.
    a.pushed = 0;
    b.pushed = 0;
}

void Handle(FriendshipBody *bodies, const Event &e)
{
    if (e.kind == EVENT_WALL_X || e.kind == EVENT_WALL_Y) {
        FriendshipBody &body = bodies[e.a];
        if (e.kind == EVENT_WALL_X) {
            body.velocity.x = -body.velocity.x;
        } else {
            body.velocity.y = -body.velocity.y;
        }
        body.pushed = 0;
        return;
    }
    FriendshipBody &a = bodies[e.a];
    FriendshipBody &b = bodies[e.b];
    // If both are held, a stays and b is pushed.
    if (a.held != 0) {
        PushFromHeld(a, b);
    } else if (b.held != 0) {
        PushFromHeld(b, a);
    } else {
        Exchange(a, b);
    }
}

} // namespace

// Returns the number of contacts handled, 0 for a null array. Bodies past FRIENDSHIP_BODY_LIMIT
// are not moved.
u32 FriendshipMotion_Step(FriendshipBody *bodies, u32 count)
{
    if (bodies == nullptr) {
        return 0;
    }
    count = count < FRIENDSHIP_BODY_LIMIT ? count : FRIENDSHIP_BODY_LIMIT;
    s32 t = kFrameTime;
    // Event times can lie one unit apart: past the limit the rest of the
    // frame's time is dropped rather than stepped for ever.
    for (u32 events = 0; events < FRIENDSHIP_EVENT_LIMIT;) {
        FixedVec3 predicted[FRIENDSHIP_BODY_LIMIT];
        for (u32 i = 0; i < count; ++i) {
            FX_VecMulAdd(t, &bodies[i].velocity, &bodies[i].position, &predicted[i]);
        }
        Event best = { EVENT_NONE, 0, 0, t };
        for (u32 i = 0; i < count; ++i) {
            WallEvents(bodies[i], predicted[i], i, t, best);
        }
        for (u32 i = 0; i < count; ++i) {
            for (u32 j = 0; j < i; ++j) {
                PairEvent(bodies, predicted, i, j, t, best);
            }
        }
        // Leaves before moving anything, so the bodies do not run backwards.
        if (best.time <= 0) {
            return events;
        }
        for (u32 i = 0; i < count; ++i) {
            FX_VecMulAdd(best.time, &bodies[i].velocity, &bodies[i].position, &bodies[i].position);
        }
        if (best.kind == EVENT_NONE) {
            return events;
        }
        Handle(bodies, best);
        events++;
        t -= best.time;
    }
    return FRIENDSHIP_EVENT_LIMIT;
}
