/*
 * Turns poses by stylus movement and supplies the timed curves and small number helpers of the
 * game. A drag or a coasting frame becomes a pair of angles, which Turn applies to the previous
 * quaternion before rebuilding the float and fixed-point matrices. The arcs are separate: set up
 * once, they give one value per step under constant acceleration.
 */
#include "game/plaza_games/bounce/bounce_game.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/system/numbers/random.h"

namespace {

void Turn(BouncePose *pose, float rx, float ry, s32 *turned)
{
    const double sq = static_cast<double>(rx) * rx + static_cast<double>(ry) * ry;
    // The square is rounded to 20.12 first, so tiny movements vanish: rx 0.01 alone gives 0.0001 *
    // 4096 + 0.5 = 0.91, cut to 0, and the pose does not turn.
    const s32 theta = FX_Sqrt(Bounce_ToFixed(sq));
    const float thetaF = static_cast<float>(theta) / 4096.0f;
    *turned = 0;
    // Also prevents the division by zero below; the quaternions and matrices keep their old
    // values.
    if (thetaF == 0.0f) {
        return;
    }
    const float s = static_cast<float>(static_cast<double>(FX_SinRad64(theta)) / 4294967296.0);
    const float c = static_cast<float>(static_cast<double>(FX_CosRad64(theta)) / 4294967296.0);
    // Horizontal movement turns about y, vertical about x. The sine and cosine are of theta, not
    // half of it, so the pose rotates by twice theta.
    const float u[4] = { c, ry * s / thetaF, rx * s / thetaF, 0.0f };
    const float *q = pose->quatPrev;
    // u applied after the previous orientation; never renormalised.
    const float w = u[0] * q[0] - u[1] * q[1] - u[2] * q[2] - u[3] * q[3];
    const float x = u[0] * q[1] + u[1] * q[0] + u[2] * q[3] - u[3] * q[2];
    const float y = u[0] * q[2] - u[1] * q[3] + u[2] * q[0] + u[3] * q[1];
    const float z = u[0] * q[3] + u[1] * q[2] - u[2] * q[1] + u[3] * q[0];
    pose->quat[0] = w;
    pose->quat[1] = x;
    pose->quat[2] = y;
    pose->quat[3] = z;
    float(&m)[4][4] = pose->mtx;
    // Laid out for row vectors, the transpose of the column-vector form.
    m[0][0] = 1 - 2 * y * y - 2 * z * z;
    m[0][1] = 2 * x * y + 2 * w * z;
    m[0][2] = 2 * x * z - 2 * w * y;
    m[1][0] = 2 * x * y - 2 * w * z;
    m[1][1] = 1 - 2 * x * x - 2 * z * z;
    m[1][2] = 2 * y * z + 2 * w * x;
    m[2][0] = 2 * x * z + 2 * w * y;
    m[2][1] = 2 * y * z - 2 * w * x;
    m[2][2] = 1 - 2 * x * x - 2 * y * y;
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
    for (u32 i = 0; i < 4; i++) {
        pose->quatPrev[i] = pose->quat[i];
    }
    for (u32 row = 0; row < 4; row++) {
        for (u32 col = 0; col < 3; col++) {
            pose->fixedMtx.m[row][col] = Bounce_ToFixed(m[row][col]);
        }
    }
    *turned = 1;
}

} // namespace

s32 Bounce_ToFixed(double v)
{
    // The cast drops the fraction, so half is added away from zero first: 2.5 becomes 3 and -2.5
    // becomes -3. Zero takes the second branch and -0.5 is cut to 0.
    const double scaled = v > 0 ? v * 4096.0 + 0.5 : v * 4096.0 - 0.5;
    // Out-of-range values saturate instead of overflowing the conversion.
    if (scaled >= 2147483647.0) {
        return 0x7FFFFFFF;
    }
    if (scaled <= -2147483648.0) {
        return static_cast<s32>(0x80000000u);
    }
    return static_cast<s32>(scaled);
}

// Leaves mtx and fixedMtx as they were; they change with the next turn that is not zero.
void BouncePose_SetIdentity(BouncePose *pose)
{
    const float identity[4] = { 1.0f, 0.0f, 0.0f, 0.0f };
    for (u32 i = 0; i < 4; i++) {
        pose->quat[i] = identity[i];
        pose->quatPrev[i] = identity[i];
    }
}

s32 BouncePose_Drag(BouncePose *pose, s32 x, s32 y, s32 prevX, s32 prevY, s32 startCoast, float factor)
{
    const float rx = static_cast<float>(static_cast<double>(factor) * (x - prevX) * 0.0051953125);
    const float ry = static_cast<float>(static_cast<double>(factor) * (y - prevY) / 192.0);
    if (startCoast != 0) {
        pose->rateX = rx;
        pose->rateY = ry;
        // Coasting starts at the full rate and loses an eighth per frame, so eight frames add
        // about 4.5 times this drag's angles.
        pose->coastFrames = 8;
        pose->stepX = rx / 8;
        pose->stepY = ry / 8;
    }
    s32 turned;
    Turn(pose, rx, ry, &turned);
    return turned;
}

// Does not check coastFrames; the caller must stop at 0, since the rate then passes zero and the
// pose would turn back.
void BouncePose_Coast(BouncePose *pose)
{
    const float rx = pose->rateX;
    const float ry = pose->rateY;
    pose->rateX -= pose->stepX;
    pose->rateY -= pose->stepY;
    pose->coastFrames -= 1;
    s32 turned;
    Turn(pose, rx, ry, &turned);
}

void BounceArc_Init(BounceArc *arc, s32 start, s32 end, s32 initialSpeed, s32 duration)
{
    arc->start = start;
    arc->initialSpeed = initialSpeed;
    arc->duration = duration;
    // A zero duration would divide by zero: it counts as one step.
    const s32 frames = duration > 0 ? duration : 1;
    // Solves end = start + v * t + a * t * t / 2 for a. From 0 to 10 in 10 frames without initial
    // speed, a is 20 / 100 = 0.2. The product frames * frames * 4096 fits 32 bits up to 724
    // frames.
    arc->accel = FX_Div(FX_Mul(end - start - FX_Mul(initialSpeed, frames * 4096), 2 * 4096), frames * frames * 4096);
    arc->value = start;
    arc->elapsed = 0;
}

s32 BounceArc_Step(BounceArc *arc)
{
    const s32 t = arc->elapsed;
    // Uses the time before it advances: the first call gives the start, and a duration of 10
    // returns 1 on the eleventh call.
    arc->value = FX_Mul(arc->initialSpeed, t * 4096) + FX_Div(FX_Mul(arc->accel, t * t * 4096), 2 * 4096) + arc->start;
    if (arc->elapsed < arc->duration) {
        arc->elapsed += 1;
        return 0;
    }
    arc->elapsed = arc->duration;
    return 1;
}

u16 Bounce_PeekRandom()
{
    const u32 saved = Random_GetSeed();
    const u16 value = Random_Next();
    // Puts the seed back, so looking ahead does not shift the shared random sequence.
    Random_SetSeed(saved);
    return value;
}

s32 Bounce_RandomSign()
{
    return (Random_Next() & 1u) != 0 ? 1 : -1;
}

s32 Bounce_SignOf(s32 v)
{
    // Only the low 16 bits count: 0 gives 1, and 40000 reads as -25536 and gives -1.
    return static_cast<s16>(v) < 0 ? -1 : 1;
}
