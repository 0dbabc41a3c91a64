/*
 * Checks the particle update down to exact integer results: a test describes particle definitions,
 * has them built into a file image and loaded into a manager, creates emitters, steps the manager
 * and compares the fields it left behind. Some tests overwrite a live particle or emitter between
 * steps to reach the ends of the 32-bit range. The random generator's state is shared by
 * everything that draws from it, so it is put back to a known value before results that depend on
 * it. The last test runs many features together and compares a text trace with a recorded file.
 */
#include "game/graphics/particles/particle_manager.h"

#include "fx/fx_vec.h"
#include "support/golden_screenshot.h"
#include "support/particle_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixed-point 1.0 with 12 fractional bits, so 0x1800 is 1.5 and 2048 is one half.
constexpr s32 kOne = 4096;
const FixedVec3 kOrigin { 0, 0, 0 };

// Takes a snapshot of the pointers from head to tail. New particles go to the head, so index 0 is
// the newest and the last entry is the first one emitted.
std::vector<Particle *> ParticlesOf(ParticleList &list)
{
    std::vector<Particle *> out;
    for (ParticleListNode *n = list.head; n != nullptr; n = n->next) {
        // The cast holds only while the list node sits at the very start of the particle.
        out.push_back(reinterpret_cast<Particle *>(n));
    }
    return out;
}

struct ParticleUpdateTest : testing::Test {
    // The image is a member, so it stays alive after Load returns, until the next Load replaces
    // it.
    test::ParticleFileImage file;
    ParticleManager *manager = nullptr;

    // Each test starts from state zero, so the numbers it draws do not depend on which tests ran
    // before it.
    void SetUp() override { ParticleRandom_SetState(0); }

    // Builds and loads a new file, then creates one emitter at the origin from the definition at
    // the given index. Returns null if there is no manager or no emitter, so callers assert on the
    // result before using it. A second call replaces both file and manager; tests that loop over
    // cases take a new emitter each time.
    ParticleEmitter *Load(const std::vector<test::ParticleDefinitionSpec> &definitions, u32 index = 0)
    {
        file = test::BuildParticleFile(definitions, {});
        manager = test::NewLoadedManager(file);
        return manager == nullptr ? nullptr : ParticleManager_CreateEmitter(manager, index, &kOrigin);
    }
};

// A draw first advances the state as state * 0x5EEDF715 + 0x1B0CB173 modulo 2^32, then returns its
// top bits. From state zero the new state is the addend itself, whose top eight bits are 0x1B.
TEST_F(ParticleUpdateTest, RandomNumbersFromStateZeroStartWith0x1B)
{
    EXPECT_EQ(ParticleRandom_Bits(8), 0x1Bu);
    EXPECT_EQ(ParticleRandom_GetState(), 0x1B0CB173u);
    u32 next = 0x1B0CB173u * 0x5EEDF715u + 0x1B0CB173u;
    EXPECT_EQ(ParticleRandom_Bits(32), next);
    ParticleRandom_SetState(0x80000000u);
    // The multiplier is odd, so the product wraps to 0x80000000 and the sum is 0x9B0CB173. Its top
    // four bits are 9, which is -7 when read as signed.
    u32 after = 0x80000000u * 0x5EEDF715u + 0x1B0CB173u;
    EXPECT_EQ(ParticleRandom_SignedBits(4), static_cast<s32>(after) >> 28);
}

TEST_F(ParticleUpdateTest, OneAndAHalfParticlesPerEmissionGiveOneTwoOneTwo)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.perEmission = 0x1800;
    // Long enough that no particle dies within the six steps, so the growth of the count equals
    // the number emitted.
    d.base.lifetime = 100;
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    std::vector<s32> added;
    s32 before = 0;
    for (int i = 0; i < 6; ++i) {
        ParticleManager_Update(manager);
        added.push_back(e->particles.count - before);
        before = e->particles.count;
    }
    EXPECT_EQ(added, (std::vector<s32> { 1, 2, 1, 2, 1, 2 }));
}

// The emitter's age first counts the delay, 1 to 3, and starts over when emission begins, which is
// why the fourth step reads 1 again.
TEST_F(ParticleUpdateTest, AStartDelayOfThreeFirstEmitsOnTheFourthStep)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.startDelay = 3;
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    std::vector<s32> counts;
    std::vector<u16> ages;
    for (int i = 0; i < 5; ++i) {
        ParticleManager_Update(manager);
        counts.push_back(e->particles.count);
        ages.push_back(e->age);
    }
    EXPECT_EQ(counts, (std::vector<s32> { 0, 0, 0, 1, 2 }));
    EXPECT_EQ(ages, (std::vector<u16> { 1, 2, 3, 1, 2 }));
}

// Cycle 1 updates on the first and third frames and cycle 2 on the second and fourth. The value 5
// matches neither parity, so that emitter stands still. After four frames the parity is back at 0.
TEST_F(ParticleUpdateTest, UpdateCyclesFollowTheFrameParity)
{
    ParticleEmitter *every = Load({ test::BasicParticleDefinition() });
    ASSERT_NE(every, nullptr);
    ParticleEmitter *even = ParticleManager_CreateEmitter(manager, 0, &kOrigin);
    ParticleEmitter *odd = ParticleManager_CreateEmitter(manager, 0, &kOrigin);
    ParticleEmitter *never = ParticleManager_CreateEmitter(manager, 0, &kOrigin);
    even->updateCycle = 1;
    odd->updateCycle = 2;
    never->updateCycle = 5;
    std::vector<u16> a, b, c, n;
    for (int i = 0; i < 4; ++i) {
        ParticleManager_Update(manager);
        a.push_back(every->age);
        b.push_back(even->age);
        c.push_back(odd->age);
        n.push_back(never->age);
    }
    EXPECT_EQ(a, (std::vector<u16> { 1, 2, 3, 4 }));
    EXPECT_EQ(b, (std::vector<u16> { 1, 1, 2, 2 }));
    EXPECT_EQ(c, (std::vector<u16> { 0, 1, 1, 2 }));
    EXPECT_EQ(n, (std::vector<u16> { 0, 0, 0, 0 }));
    EXPECT_EQ(manager->frameParity, 0);
}

// A new particle is already updated in the step that emits it, so its age is 1 after the first
// step. It is freed once its age passes its lifetime, here in the second step at age 2.
TEST_F(ParticleUpdateTest, ALifetimeOfOneIsUpdatedTwiceAndFreedInTheSecond)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.lifetime = 1;
    d.base.duration = 1;
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    ParticleManager_Update(manager);
    ASSERT_EQ(e->particles.count, 1);
    Particle *p = ParticlesOf(e->particles)[0];
    EXPECT_EQ(p->lifetime, 1);
    EXPECT_EQ(p->age, 1);
    ParticleManager_Update(manager);
    EXPECT_EQ(e->particles.count, 0);
    // The pool holds 200 particles in all, so a full free list shows that the dead one was
    // returned.
    EXPECT_EQ(manager->freeParticles.count, 200);
}

// The factor works out as (384 + air) / 512. 128 keeps the speed, 0 leaves three quarters (4080,
// 3060, 2295, 1721), and 255 speeds the particle up by 639 / 512 each frame.
TEST_F(ParticleUpdateTest, AirResistanceScalesTheVelocityEachFrame)
{
    const struct {
        u8 air;
        std::vector<s32> speeds;
    } cases[] = {
        { 128, { 4080, 4080, 4080 } },
        { 0, { 3060, 2295, 1721 } },
        { 255, { 5092, 6355, 7931 } },
    };
    for (const auto &c : cases) {
        ParticleRandom_SetState(0);
        test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
        // A speed of 1.0 arrives as 4080 rather than 4096, because it is scaled by 255 / 256 even
        // when no random spread is set.
        d.base.speedAxis = kOne;
        d.base.duration = 1;
        d.base.airResistance = c.air;
        ParticleEmitter *e = Load({ d });
        ASSERT_NE(e, nullptr);
        std::vector<s32> speeds;
        s32 y = 0;
        bool moved = true;
        for (int i = 0; i < 3; ++i) {
            ParticleManager_Update(manager);
            Particle *p = ParticlesOf(e->particles)[0];
            speeds.push_back(p->velocity.y);
            // The position moves by the velocity as it stands after the air resistance was
            // applied, not by the one before it.
            moved = moved && p->position.y == y + p->velocity.y;
            y = p->position.y;
        }
        EXPECT_EQ(speeds, c.speeds) << int { c.air };
        EXPECT_TRUE(moved);
    }
}

// A magnet or a particle at the far end of the range pulls and moves as far
// as 32 bits go instead of overflowing.
TEST_F(ParticleUpdateTest, AMagnetAtTheEndOfTheRangePullsWithoutOverflowing)
{
    const s32 kLowest = INT32_MIN;
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.speedAxis = kOne;
    d.base.axis[0] = kOne;
    d.base.axis[1] = 0;
    d.base.duration = 1;
    d.base.airResistance = 128;  // velocity kept whole
    d.magnet = ParticleMagnet { kLowest, kLowest, kLowest, 0x7FFF, 0 };
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    ParticleManager_Update(manager);
    Particle *p = ParticlesOf(e->particles)[0];
    // The particle exists only after the first step, so its state is overwritten here and the
    // second step is the one under test.
    p->position = { 0x7FFFF000, 0x7FFFF000, 0x7FFFF000 };
    p->velocity = { 0x3FFFFF, 0x3FFFFF, 0x3FFFFF };
    ParticleManager_Update(manager);
    // The distance stops at the lowest value: strength times it, kept to 32 bits.
    s32 pull = static_cast<s32>(static_cast<s64>(0x7FFF) * kLowest) >> 12;
    // The low 32 bits of the product are 0x80000000, so the pull is -2^31 >> 12 = -524288 and the
    // new speed is 4194303 - 524288 = 3670015. Added to 0x7FFFF000 that passes the largest s32, so
    // the position stops there.
    EXPECT_EQ(p->velocity.x, 0x3FFFFF + pull);
    EXPECT_EQ(p->position.x, INT32_MAX) << "the motion stops at the end of the range";
}

// Cylinder heights of the longest emitters lie within the length.
TEST_F(ParticleUpdateTest, TheLongestCylindersPlaceParticlesWithinTheirLength)
{
    for (s32 length : { INT32_MAX, INT32_MIN, 0x40000000, -0x40000001 }) {
        for (u32 shape : { 6u, 7u }) {
            // The sum is unsigned because shape is, so it wraps without signed overflow and gives
            // each combination its own random sequence.
            ParticleRandom_SetState(length + shape);
            test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(shape, 0);
            d.base.length = length;
            // With no radius and the axis along Y, the particle's y is its height in the cylinder
            // and nothing else.
            d.base.radius = 0;
            d.base.axis[0] = 0;
            d.base.axis[1] = kOne;
            d.base.axis[2] = 0;
            ParticleEmitter *e = Load({ d });
            ASSERT_NE(e, nullptr);
            ParticleManager_Update(manager);
            for (Particle *p : ParticlesOf(e->particles)) {
                s64 height = p->position.y;
                // The limit is taken in 64 bits because the magnitude of INT32_MIN does not fit in
                // an s32.
                s64 limit = length < 0 ? -static_cast<s64>(length) : length;
                EXPECT_LE(height < 0 ? -height : height, limit + kOne) << length << " " << shape;
            }
        }
    }
}

// A convergence point and a particle at opposite ends of the range step as
// far as 32 bits go.
TEST_F(ParticleUpdateTest, ConvergingAcrossTheWholeRangeStopsAtItsEnd)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.duration = 1;
    d.base.lifetime = 100;
    // A strength of 1.0 adds the whole remaining distance in one step.
    d.converge = ParticleConverge { INT32_MAX, 0, 0, kOne, 0 };
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    ParticleManager_Update(manager);
    Particle *p = ParticlesOf(e->particles)[0];
    p->position = { INT32_MIN, 0, 0 };
    p->velocity = { 0, 0, 0 };
    ParticleManager_Update(manager);
    // The true distance is 2^32 - 1, which is held at INT32_MAX; INT32_MIN + INT32_MAX is -1.
    EXPECT_EQ(p->position.x, -1) << "the whole distance, stopped at the end of the range, added once";
}

// A particle far above the plane, whose height only a 32-bit sum would
// wrap below it, does not cross it.
TEST_F(ParticleUpdateTest, APlaneCrossedOnlyByAWrappedHeightIsNotCrossed)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.duration = 1;
    d.base.lifetime = 100;
    d.collision = ParticleCollisionPlane { 0, 2048, 0, 0 }; // mode 0 ends a particle that crosses
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    ParticleManager_Update(manager);
    Particle *p = ParticlesOf(e->particles)[0];
    // The height tested against the plane is origin plus position. INT32_MAX + 1 would wrap to
    // INT32_MIN, far below the plane at 0, and mode 0 would then end the particle.
    p->origin = { 0, INT32_MAX, 0 };
    p->position = { 0, 1, 0 };
    p->velocity = { 0, 0, 0 };
    for (int i = 0; i < 2; ++i) {
        ParticleManager_Update(manager);
    }
    // The count is checked first, since p is a live particle only while it is still in the list.
    ASSERT_EQ(e->particles.count, 1);
    EXPECT_EQ(p->position.y, 1);
}

// Ids run through the 58 values from 6 to 63, and one counter serves all emitters. Particles are
// numbered as the lists are walked, not as they are emitted: the later emitter comes first, and
// within it the newest particle.
TEST_F(ParticleUpdateTest, PolygonIdsCycleSixToSixtyThreeAcrossEmitters)
{
    test::ParticleDefinitionSpec a = test::BasicParticleDefinition();
    a.base.perEmission = 40 * kOne;
    // One emission only, so the number of particles stays the same for the second step.
    a.base.duration = 1;
    test::ParticleDefinitionSpec b = a;
    b.base.perEmission = 30 * kOne;
    test::ParticleDefinitionSpec fixed = a;
    fixed.base.perEmission = 2 * kOne;
    // Particles with a fixed id carry 5 and take nothing from the counter, so the 70 others are
    // still numbered without a gap.
    fixed.base.flags |= PARTICLE_DEF_FIXED_ID;
    ParticleEmitter *first = Load({ a, b, fixed });
    ASSERT_NE(first, nullptr);
    ParticleEmitter *second = ParticleManager_CreateEmitter(manager, 1, &kOrigin);
    ParticleEmitter *third = ParticleManager_CreateEmitter(manager, 2, &kOrigin);
    ParticleManager_Update(manager);
    std::vector<u32> ids;
    for (ParticleEmitter *e : { second, first }) {
        for (Particle *p : ParticlesOf(e->particles)) {
            // The id starts at bit 10 of the word; the five-bit alphas lie below it.
            ids.push_back(p->alphaWord >> 10);
        }
    }
    std::vector<u32> expected;
    for (u32 i = 0; i < 70; ++i) {
        expected.push_back(6 + i % 58);
    }
    EXPECT_EQ(ids, expected);
    for (Particle *p : ParticlesOf(third->particles)) {
        EXPECT_EQ(p->alphaWord >> 10, 5u);
    }
    ParticleManager_Update(manager);
    // Ids are given again on each step and the counter keeps running. After 70 particles the next
    // id is 6 + 12 = 18.
    EXPECT_EQ(ParticlesOf(second->particles)[0]->alphaWord >> 10, 6u + 70 % 58);
}

// The plane is tested at the start of an update, before the move. The third step takes the
// particle from -8160 to -12240, past the plane at -8192, and the particle stays there until the
// fourth step bounces it or ends it.
TEST_F(ParticleUpdateTest, TheCollisionPlaneBouncesWithItsCoefficientOrEndsTheParticle)
{
    for (u8 mode : { 1, 0 }) {
        ParticleRandom_SetState(0);
        test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
        d.base.speedAxis = -kOne;
        d.base.duration = 1;
        d.base.lifetime = 100;
        d.collision = ParticleCollisionPlane { -2 * kOne, 2048, mode, 0 };
        ParticleEmitter *e = Load({ d });
        ASSERT_NE(e, nullptr);
        for (int i = 0; i < 3; ++i) {
            ParticleManager_Update(manager);
        }
        ASSERT_EQ(e->particles.count, 1);
        Particle *p = ParticlesOf(e->particles)[0];
        EXPECT_EQ(p->position.y, -12240);
        EXPECT_EQ(p->velocity.y, -4080);
        ParticleManager_Update(manager);
        if (mode == 1) {
            ASSERT_EQ(e->particles.count, 1);
            // The speed is reversed and scaled by 2048 / 4096, so -4080 becomes 2040.
            EXPECT_EQ(p->velocity.y, 2040);
            EXPECT_EQ(p->position.y, -2 * kOne + 2040);  // on the plane, then half the speed upwards
        } else {
            EXPECT_EQ(e->particles.count, 0);
        }
    }
}

// The definition's plane at -100 is out of reach in two steps, so a bounce can come only from the
// override at -0.5. The first step ends at -4080, below that plane, and the second bounces.
TEST_F(ParticleUpdateTest, TheEmitterOverridesThePlaneHeight)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.speedAxis = -kOne;
    d.base.duration = 1;
    d.collision = ParticleCollisionPlane { -100 * kOne, 2048, 1, 0 };
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    e->planeOverride = -kOne / 2;
    ParticleManager_Update(manager);
    ParticleManager_Update(manager);
    EXPECT_EQ(ParticlesOf(e->particles)[0]->velocity.y, 2040);
}

// The distance of a position from the origin, within rounding.
s32 Distance(const FixedVec3 &v)
{
    return FX_VecMag(&v);
}

TEST_F(ParticleUpdateTest, EachEmissionShapePlacesItsParticles)
{
    constexpr s32 kRadius = 8 * kOne;
    constexpr s32 kLength = 2 * kOne;
    // Allows less than 64 either way, that is 1/64 of a unit, for rounding in the sine tables and
    // square roots.
    auto near = [](s32 a, s32 b) { return a - b < 64 && b - a < 64; };
    const struct {
        u32 shape;
        std::function<bool(const FixedVec3 &)> holds;
    } cases[] = {
        { 0, [](const FixedVec3 &p) { return p.x == 0 && p.y == 0 && p.z == 0; } },
        { 1, [&](const FixedVec3 &p) { return near(Distance(p), kRadius); } },
        // The Y axis: circles lie in the XZ plane.
        { 2, [&](const FixedVec3 &p) { return near(Distance(p), kRadius) && p.y == 0; } },
        { 3, [&](const FixedVec3 &p) { return near(Distance(p), kRadius) && p.y == 0; } },
        { 4, [&](const FixedVec3 &p) { return Distance(p) <= kRadius + 64; } },
        { 5, [&](const FixedVec3 &p) { return Distance(p) <= kRadius + 64 && p.y == 0; } },
        { 6, [&](const FixedVec3 &p) {
             // Dropping y measures the distance from the axis alone; the height is checked apart
             // and may reach one length to either side of the centre.
             FixedVec3 flat { p.x, 0, p.z };
             return near(Distance(flat), kRadius) && p.y >= -kLength - 64 && p.y <= kLength + 64;
         } },
        { 7, [&](const FixedVec3 &p) {
             FixedVec3 flat { p.x, 0, p.z };
             return Distance(flat) <= kRadius + 64 && p.y >= -kLength - 64 && p.y <= kLength + 64;
         } },
        { 8, [&](const FixedVec3 &p) { return near(Distance(p), kRadius) && p.y >= -64; } },
        { 9, [&](const FixedVec3 &p) { return Distance(p) <= kRadius + 64 && p.y >= -64; } },
    };
    for (const auto &c : cases) {
        ParticleRandom_SetState(0);
        test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(c.shape, 0);
        d.base.flags |= 1u << PARTICLE_DEF_AXIS_SHIFT;
        d.base.radius = kRadius;
        d.base.length = kLength;
        d.base.perEmission = 12 * kOne;
        d.base.duration = 1;
        d.base.airResistance = 128;
        ParticleEmitter *e = Load({ d });
        ASSERT_NE(e, nullptr);
        // Emits directly instead of stepping the manager, so the positions are those the shape
        // gave, before any motion.
        ParticleManager_Emit(manager, e);
        ASSERT_EQ(e->particles.count, 12) << c.shape;
        std::vector<FixedVec3> seen;
        for (Particle *p : ParticlesOf(e->particles)) {
            EXPECT_TRUE(c.holds(p->position)) << "shape " << c.shape << ": " << p->position.x << ", "
                                               << p->position.y << ", " << p->position.z;
            seen.push_back(p->position);
        }
        // The checks above would also pass if all twelve particles sat on one point, so two of
        // them must differ. Shape 0 is the single point and is left out.
        if (c.shape != 0) {
            EXPECT_NE(seen[0].x, seen[1].x) << c.shape;
        }
    }
}

// Four particles in one emission stand a quarter turn apart, so each lies exactly on an axis of
// the plane and can be compared without tolerance.
TEST_F(ParticleUpdateTest, EvenlySpacedCirclesStepTheAngleByATurnOverTheCount)
{
    test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(3, 0);
    d.base.radius = 4 * kOne;
    d.base.perEmission = 4 * kOne;
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    ParticleManager_Emit(manager, e);
    std::vector<Particle *> ps = ParticlesOf(e->particles);
    ASSERT_EQ(ps.size(), 4u);
    // The Z axis: b1 = Z x Y = -X, b2 = Z x b1 = -Y; the first (last in the
    // list) at angle 0 lies at (0, -R) in that basis's y.
    EXPECT_EQ(ps[3]->position.x, 0);
    EXPECT_EQ(ps[3]->position.y, -4 * kOne);
    EXPECT_EQ(ps[2]->position.x, -4 * kOne);
    EXPECT_EQ(ps[2]->position.y, 0);
    EXPECT_EQ(ps[1]->position.y, 4 * kOne);
    EXPECT_EQ(ps[0]->position.x, 4 * kOne);
}

// Intervals, periods and lifetimes of zero, and a texture animation with no frames, must not lead
// to a division by zero for parents or children.
TEST_F(ParticleUpdateTest, DivisorsFromTheFileCountAsAtLeastOne)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.interval = 0;
    d.base.loopPeriod = 0;
    d.base.lifetime = 0;
    d.randomForce = ParticleRandomForce { 100, 100, 100, 0 };
    d.child = ParticleChildBlock {};
    d.child->perEmission = 1;
    d.child->interval = 0;
    d.child->lifetime = 0;
    d.child->flags = PARTICLE_CHILD_SCALE | PARTICLE_CHILD_FADE | PARTICLE_CHILD_BEHAVIORS;
    d.texture = ParticleTextureAnim { { 0, 1 }, 0, 10, 1, 0 };
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 4; ++i) {
        ParticleManager_Update(manager);
    }
    std::vector<Particle *> parents = ParticlesOf(e->particles);
    ASSERT_FALSE(parents.empty());
    // Rates are 65535 divided by the period, so a divisor raised to 1 gives the full 65535.
    EXPECT_EQ(parents[0]->loopRate, 65535);
    EXPECT_EQ(parents[0]->lifetime, 1);
    EXPECT_EQ(parents[0]->lifeRate, 65535);
    std::vector<Particle *> children = ParticlesOf(e->children);
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children[0]->lifetime, 1);
}

// With the fall starting at 255 its length is zero and cannot be divided by. Progress up to 254
// holds the middle value, and 255 gives the end value.
TEST_F(ParticleUpdateTest, AFallStartOf255GivesTheEndValue)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.lifetime = 255;
    d.base.duration = 1;
    d.scale = ParticleScaleAnim { 1000, 2000, 3000, 0, 255, 0, {} };
    d.alpha = ParticleAlphaAnim { static_cast<u16>(4 | 20 << 5 | 9 << 10), 0, 0, 0, 255, 0 };
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    ParticleManager_Update(manager);
    Particle *p = ParticlesOf(e->particles)[0];
    ASSERT_EQ(p->lifetime, 255);
    // The freed particle keeps what its last update (at progress 255) wrote.
    u16 before = 0;
    while (e->particles.count != 0) {
        // Read before each step, so when the loop ends this is the value from the last step the
        // particle survived.
        before = p->scaleFactor;
        ParticleManager_Update(manager);
    }
    EXPECT_EQ(before, 2000);
    EXPECT_EQ(p->scaleFactor, 3000);
    // The end alpha of 9 is scaled by 255 / 256 and cut down to 8.
    EXPECT_EQ((p->alphaWord >> 5) & 31, (9u * 255) >> 8);
}

TEST_F(ParticleUpdateTest, ScaleColourAlphaAndTextureAnimationsFollowTheirPhases)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.lifetime = 255;  // life progress = age (lifetime 256 frames, rate 255)
    d.base.duration = 1;
    d.base.color = 0x03E0;  // green
    // Rises from 0 to 4096 up to progress 100, holds until 200, then falls to 2048 at 255.
    d.scale = ParticleScaleAnim { 0, 4096, 2048, 100, 200, 0, {} };
    // Goes from red to the base green between 50 and 100, and on to blue between 100 and 150.
    // Colours hold five bits per channel with red lowest.
    d.color = ParticleColorAnim { 0x001F, 0x7C00, 50, 100, 150, 0, 4, 0 };
    d.alpha = ParticleAlphaAnim { static_cast<u16>(0 | 31 << 5 | 0 << 10), 0, 0, 100, 200, 0 };
    // A new frame comes every 60 steps of progress. 250 / 60 would be the fifth frame, so the
    // third and last one stays.
    d.texture = ParticleTextureAnim { { 3, 4, 5 }, 3, 60, 0, 0 };
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    struct Seen {
        u16 scale;
        u16 color;
        u32 alpha;
        u8 texture;
    };
    std::vector<Seen> seen;
    Particle *p = nullptr;
    // The particle is updated in the step that emits it, so entry i holds its state at age i.
    for (int age = 0; age <= 250; ++age) {
        ParticleManager_Update(manager);
        p = ParticlesOf(e->particles)[0];
        seen.push_back({ p->scaleFactor, p->color, (p->alphaWord >> 5) & 31u, p->texture });
    }
    // Lifetime 255, life rate 257: the progress equals the age up to 255.
    // Alphas carry the flicker factor 255 / 256 even without flicker.
    EXPECT_EQ(seen[0].scale, 0);
    EXPECT_EQ(seen[50].scale, 2048);
    EXPECT_EQ(seen[125].scale, 4096);
    // The fall is reckoned back from the end: at 250 there are 5 of its 55 steps left, giving 2048
    // + 186 = 2234.
    EXPECT_EQ(seen[250].scale, 2048 + (-5 * -2048) / 55);
    EXPECT_EQ(seen[0].color, 0x001F);
    EXPECT_EQ(seen[76].color, 15 | 16 << 5);    // red 31 - 31 x 26 / 50, green 31 x 26 / 50
    EXPECT_EQ(seen[125].color, 16 << 5 | 15 << 10);
    EXPECT_EQ(seen[201].color, 0x7C00);
    EXPECT_EQ(seen[50].alpha, (15u * 255) >> 8);
    EXPECT_EQ(seen[125].alpha, (31u * 255) >> 8);
    // 31 x 5 / 55 is cut to 2, and the flicker factor then brings it down to 1.
    EXPECT_EQ(seen[250].alpha, (2u * 255) >> 8);
    EXPECT_EQ(seen[0].texture, 3);
    EXPECT_EQ(seen[59].texture, 3);
    EXPECT_EQ(seen[60].texture, 4);
    EXPECT_EQ(seen[125].texture, 5);
    EXPECT_EQ(seen[250].texture, 5);
}

// The first pair appears at index 20 and the second at 25, making four. The first pair is freed in
// its ninth update, at index 28, so index 29 shows only the second.
TEST_F(ParticleUpdateTest, ChildrenStartPartWayThroughTheParentsLifeAndRepeat)
{
    test::ParticleDefinitionSpec d = test::BasicParticleDefinition();
    d.base.lifetime = 40;
    d.base.duration = 1;
    d.base.speedAxis = kOne;
    d.base.color = 0x1234;
    d.child = ParticleChildBlock {};
    d.child->perEmission = 2;
    d.child->start = 128;  // half of the parent's life
    d.child->interval = 5;
    d.child->lifetime = 8;
    d.child->velocityInherit = 128;
    d.child->scaleRatio = 31;  // half the parent's scale
    d.child->flags = 2 << PARTICLE_CHILD_ROTATION_SHIFT;
    ParticleEmitter *e = Load({ d });
    ASSERT_NE(e, nullptr);
    std::vector<s32> counts;
    for (int i = 0; i < 32; ++i) {
        ParticleManager_Update(manager);
        counts.push_back(e->children.count);
    }
    Particle *parent = ParticlesOf(e->particles)[0];
    // Parent lifetime (255 x 40 >> 8) + 1 = 40: children from age 20, then every 5 frames, living 9 updates.
    EXPECT_EQ(parent->lifetime, 40);
    EXPECT_EQ(counts[19], 0);
    EXPECT_EQ(counts[20], 2);
    EXPECT_EQ(counts[25], 4);
    EXPECT_EQ(counts[29], 2);
    Particle *child = ParticlesOf(e->children)[0];
    EXPECT_EQ(child->lifetime, 8);
    EXPECT_EQ(child->color, 0x1234);
    // The ratio counts as (31 + 1) / 64, one half.
    EXPECT_EQ(child->baseScale, parent->baseScale / 2);
    EXPECT_EQ(child->alphaWord & 31, (31u * 32) >> 5);
}

// Every particle's state after each of 20 steps of a small file that uses
// every emission shape, behaviour, animation and child particles.
std::string TraceOfEverything()
{
    std::vector<test::ParticleDefinitionSpec> defs;
    for (u32 shape = 0; shape < 10; ++shape) {
        test::ParticleDefinitionSpec d = test::ParticleDefinitionOf(shape, shape & 3);
        // The axis setting cycles through its four values. Only shape 5 follows its emitter, and
        // that emitter is given a velocity below so that following shows in the trace.
        d.base.flags |= (shape % 4) << PARTICLE_DEF_AXIS_SHIFT | PARTICLE_DEF_RANDOM_SPIN | PARTICLE_DEF_RANDOM_ANGLE
            | (shape == 5 ? PARTICLE_DEF_FOLLOW | PARTICLE_DEF_RANDOM_LOOP : 0u);
        d.base.axis[0] = 1000;
        d.base.axis[1] = 3000;
        d.base.axis[2] = -2000;
        d.base.radius = 3 * kOne;
        d.base.length = kOne;
        d.base.perEmission = 0x1800;
        d.base.speedDirection = kOne / 4;
        d.base.speedAxis = kOne / 8;
        d.base.scaleRandom = 60;
        d.base.lifetimeRandom = 90;
        d.base.speedRandom = 30;
        d.base.rotationMin = -200;
        d.base.rotationMax = 600;
        d.base.lifetime = 12;
        d.base.loopPeriod = 7;
        d.base.interval = 2;
        // Runs from 100 to 190, so some definitions slow their particles down and others speed
        // them up; 128 would leave the speed alone.
        d.base.airResistance = static_cast<u8>(100 + shape * 10);
        defs.push_back(d);
    }
    defs[0].gravity = ParticleGravity { 10, -80, 5, 0 };
    defs[1].randomForce = ParticleRandomForce { 200, 300, 100, 3 };
    defs[2].magnet = ParticleMagnet { kOne, 2 * kOne, 0, 300, 0 };
    defs[3].spin = ParticleSpin { 0x400, 1 };
    defs[4].collision = ParticleCollisionPlane { -kOne, 3000, 1, 0 };
    defs[5].converge = ParticleConverge { 0, kOne, kOne, 400, 0 };
    defs[6].scale = ParticleScaleAnim { 1000, 6000, 2000, 60, 180, 1, {} };
    defs[6].color = ParticleColorAnim { 0x001F, 0x7C00, 40, 120, 200, 0, 4 | 2, 0 };
    defs[7].alpha = ParticleAlphaAnim { static_cast<u16>(5 | 31 << 5 | 10 << 10), 120, 0, 50, 150, 0 };
    defs[7].texture = ParticleTextureAnim { { 1, 2, 3, 4 }, 4, 50, 0, 0 };
    defs[8].color = ParticleColorAnim { 0x1111, 0x2222, 0, 0, 0, 0, 1, 0 };
    defs[8].texture = ParticleTextureAnim { { 5, 6, 7 }, 3, 40, 1, 0 };
    defs[9].child = ParticleChildBlock { static_cast<u16>(PARTICLE_CHILD_SCALE | PARTICLE_CHILD_FADE
                                             | PARTICLE_CHILD_BEHAVIORS | 1 << PARTICLE_CHILD_ROTATION_SHIFT),
        -300, 1000, 6, 200, 40, 0x03E0, 2, 64, 2, 0, 0, {} };
    defs[9].gravity = ParticleGravity { 0, -40, 0, 0 };
    test::ParticleFileImage file = test::BuildParticleFile(defs, {});
    ParticleManager *manager = test::NewLoadedManager(file);
    if (manager == nullptr) {
        // Setup failures come back as text because the fatal gtest assertions work only in
        // functions returning void. Such a text does not match a recorded trace.
        return "no manager";
    }
    // Set after loading, so each call starts its emitters and steps from the same state.
    ParticleRandom_SetState(0);
    for (u32 i = 0; i < defs.size(); ++i) {
        const FixedVec3 at { static_cast<s32>(i) * kOne, kOne, -static_cast<s32>(i) * 512 };
        ParticleEmitter *e = ParticleManager_CreateEmitter(manager, i, &at);
        if (e == nullptr) {
            return "no emitter";
        }
        e->velocity = { i == 5 ? 200 : 0, 0, 0 };
        e->initialVelocity = { 0, i == 2 ? 100 : 0, 0 };
    }
    std::ostringstream out;
    for (int step = 1; step <= 20; ++step) {
        ParticleManager_Update(manager);
        // Writing the random state shows an extra or missing draw in the very step it happens,
        // even if no particle has changed yet.
        out << "step " << step << " random " << ParticleRandom_GetState() << "\n";
        u32 index = 0;
        // The index is the place in the emitter list, not the number of the definition.
        for (ParticleListNode *n = manager->emitters.head; n != nullptr; n = n->next, ++index) {
            auto *e = reinterpret_cast<ParticleEmitter *>(n);
            out << " emitter " << index << " age " << e->age << "\n";
            for (ParticleList *list : { &e->particles, &e->children }) {
                for (Particle *p : ParticlesOf(*list)) {
                    // The byte fields further on are converted to int, since a stream would print
                    // them as characters.
                    out << (list == &e->particles ? "  p " : "  c ") << p->position.x << ' ' << p->position.y << ' '
                        << p->position.z << " v " << p->velocity.x << ' ' << p->velocity.y << ' ' << p->velocity.z
                        << " o " << p->origin.x << ' ' << p->origin.y << ' ' << p->origin.z << " a " << p->angle
                        << ' ' << p->rotationSpeed << " l " << p->age << '/' << p->lifetime << " r " << p->lifeRate
                        << ' ' << p->loopRate << ' ' << int { p->loopPhase } << " s " << p->baseScale << ' '
                        << p->scaleFactor << " c " << p->color << " w " << p->alphaWord << " t "
                        << int { p->texture } << "\n";
                }
            }
        }
    }
    return out.str();
}

TEST_F(ParticleUpdateTest, TwentyStepsOfEveryShapeBehaviourAnimationAndChildMatchTheRecordedTrace)
{
    std::string trace = TraceOfEverything();
    // Two runs in one process must agree before the recording is read or written, which catches
    // results that depend on leftover state.
    ASSERT_EQ(trace, TraceOfEverything());
    std::string path = test::GoldenPath(__FILE__, "particle_trace.txt");
    if (test::UpdatingGoldens()) {
        // Binary mode here and on reading keeps line ends untouched, so the same bytes are
        // compared on every platform.
        std::ofstream(path, std::ios::binary) << trace;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(trace, golden.str());
}

} // namespace
