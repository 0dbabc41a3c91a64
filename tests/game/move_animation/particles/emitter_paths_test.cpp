/*
 * Records where effects 65, 66, 72 and 73 put a particle emitter in each frame and compares that
 * with the same path computed here from the mover functions. The run loads particles, creates an
 * emitter in slot 0, starts the effect and stores one place per frame while its task lives. Paths
 * work in whole units of 172 position steps, so the expected places are mover values times 172.
 * The last tests cover an empty emitter slot and a slot freed while its path is running.
 */
#include "tests/game/move_animation/move_anim_fixture.h"

#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/numbers/math_util.h"
#include "support/move_particle_data.h"

#include <optional>

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

constexpr u32 kMember = 5;
// The base place of the emitter's definition. It is taken off every recorded place, so the entries
// compare directly with path positions.
constexpr s32 kBaseX = 100;
constexpr s32 kBaseY = 10;
constexpr u16 kEmission = 4;

struct Spot {
    s32 x;
    s32 y;
    bool operator==(const Spot &) const = default;
};

class EmitterPathsTest : public MoveAnimFixture {
protected:
    std::vector<Spot> spots_;
    u32 effectEndFrame_ = 0;

    void SetUp() override
    {
        // The particle slots outlive a single test, so they are emptied before the fixture builds
        // its system.
        ParticleSystem_ClearSlots();
        MoveAnimFixture::SetUp();
        // The emitter stops after a few frames and its particles die soon
        // after, so a path's end is its own.
        test::WriteParticleArchive(MOVE_ANIM_PARTICLE_ARCHIVE,
            { { kMember, test::MarkedParticleResource(1, 0, false, kEmission) } });
    }

    void TearDown() override
    {
        MoveAnimFixture::TearDown();
        // Checked after the fixture is down, so a particle system still active here was not
        // released with the animation.
        EXPECT_EQ(ParticleSystem_CountActive(), 0u);
    }

    // Plays the effect on an emitter of slot 0 and records the emitter's
    // place (less its base) after every frame while the effect lives: the
    // first entry is the place the effect's start gave it.
    void Run(u32 effect, std::initializer_list<u32> args, u32 limit = 400)
    {
        AnimScript script;
        script.Op("load_particles", { 0, kMember }).Op("emitter", { 0, 0, 0 }).Effect(effect, args);
        // The sound comes after the wait for effects, so hearing it proves that the effect's task
        // ended and the script went on.
        script.Op("wait_effects").Op("sound", { 9 }).Op("end");
        ASSERT_TRUE(Play(script));
        // The limit turns an effect that never ends into a failed check below instead of an
        // endless loop.
        for (u32 n = 0; n < limit && MoveAnim_IsRunning(system_); n++) {
            Frame();
            // The script and effect tasks run first, then the V-blank list, then the particles.
            // The place is read after all three, as it stands at the end of the frame.
            SysTask_RunList(SysTask_GetVBlankList());
            MoveAnimParticle_DrawAndUpdateAll();
            ParticleEmitter *emitter = MoveAnim_GetEmitter(system_, 0);
            if (MoveAnim_GetEffectTaskCount(system_) != 0 && emitter != nullptr) {
                spots_.push_back({ emitter->position.x - kBaseX, emitter->position.y - kBaseY });
            } else if (!spots_.empty() && effectEndFrame_ == 0) {
                effectEndFrame_ = frame_;
            }
        }
        EXPECT_FALSE(MoveAnim_IsRunning(system_));
        EXPECT_FALSE(sound_.FramesOf('p', 9).empty());
    }

    FixedVec3 Anchor(u32 battler)
    {
        FixedVec3 out;
        MoveAnim_GetBattlerParticlePos(system_, battler, &out);
        return out;
    }

    // The line of effect 65 from the attacker to the defender as path
    // units, stepped `skip` times.
    AnimMover Line(s32 dx, s32 dy, u16 frames, u32 skip)
    {
        FixedVec3 f = Anchor(0);
        FixedVec3 t = Anchor(1);
        // The division comes before the path is computed, so the ends are cut to whole units: 1000
        // becomes 5 and returns as 860. The offsets dx and dy are already in units and apply only
        // to the defender's end.
        AnimMover m {};
        AnimMover_InitLinear(&m, static_cast<s16>(f.x / 172), static_cast<s16>(t.x / 172 + dx),
            static_cast<s16>(f.y / 172), static_cast<s16>(t.y / 172 + dy), frames);
        for (u32 i = 0; i < skip; i++) {
            AnimMover_UpdateLinear(&m);
        }
        return m;
    }
};

TEST_F(EmitterPathsTest, LineCarriesTheEmitterFromAttackerToDefender)
{
    // The arguments are the emitter slot, the x and y offsets at the defender, the delay and the
    // number of frames. The eighth holds the window and the ninth turns the wave on.
    Run(65, { 0, 3, 4, 0, 12, 0, 0, 0, 0 });
    // Thirteen entries are the starting place plus 12 steps.
    ASSERT_GE(spots_.size(), 13u);
    AnimMover m = Line(3, 4, 12, 0);
    EXPECT_EQ(spots_[0], (Spot { m.x * 172, m.y * 172 })) << "placed on the attacker at once";
    for (u32 i = 0; i < 12; i++) {
        AnimMover_UpdateLinear(&m);
        EXPECT_EQ(spots_[i + 1], (Spot { m.x * 172, m.y * 172 })) << "step " << i;
    }
    EXPECT_EQ(spots_.size(), 13u) << "the particles died on the way: it ends with its path";

    // A short path holds its end while the last particles live.
    spots_.clear();
    Run(65, { 0, 0, 0, 0, 2, 0, 0, 0, 0 });
    ASSERT_GT(spots_.size(), 4u);
    // Entry 2 is the place after the second and last step. More than four entries were recorded,
    // so the task outlived its path and kept the emitter there.
    EXPECT_EQ(spots_.back(), spots_[2]);
}

TEST_F(EmitterPathsTest, LineWindowsAndDelay)
{
    struct Case {
        const char *name;
        u32 delay;
        // The start frame is in the upper 16 bits and the end frame in the lower 16, so 5u << 16
        // is start 5 with no end frame.
        u32 window;
        u32 startSteps;
        bool moves;
    };
    const Case kCases[] = {
        { "start frame 5 begins 5 steps along", 0, 5u << 16, 5, true },
        { "an end frame holds the first place", 0, 3, 0, false },
        { "delay 10 holds 10 frames first", 10, 0, 0, true },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        spots_.clear();
        effectEndFrame_ = 0;
        Run(65, { 0, 0, 0, c.delay, 20, 0, 0, c.window, 0 });
        // A path of 20 frames gives 21 entries with its start. Delay 10 makes that 31, and
        // starting 5 steps along leaves 16.
        ASSERT_GE(spots_.size(), 21u + c.delay - c.startSteps);
        AnimMover m = Line(0, 0, 20, c.startSteps);
        Spot first { m.x * 172, m.y * 172 };
        // The bound is inclusive because entry 0 is the placement itself: with delay 10, entries 0
        // to 10 are equal and entry 11 is the first step.
        for (u32 i = 0; i <= c.delay; i++) {
            EXPECT_EQ(spots_[i], first) << "held frame " << i;
        }
        AnimMover_UpdateLinear(&m);
        Spot step { m.x * 172, m.y * 172 };
        EXPECT_EQ(spots_[c.delay + 1], c.moves ? step : first);
        if (!c.moves) {
            EXPECT_EQ(spots_.back(), first) << "never moved, yet it ran its frames";
        }
    }
}

TEST_F(EmitterPathsTest, WaveTurnsOnceOverThePath)
{
    Run(65, { 0, 0, 0, 0, 36, 0, 0, 0, 1 });
    ASSERT_GE(spots_.size(), 37u);
    AnimMover m = Line(0, 0, 36, 0);
    for (u32 i = 0; i < 36; i++) {
        AnimMover_UpdateLinear(&m);
        // A turn of 360 degrees over 36 frames is 10 degrees a step. Step 8 is at 90 degrees, the
        // highest point, and step 35 at 360, where the sine is 0 and the emitter is back on the
        // line.
        EXPECT_EQ(spots_[i + 1].y, m.y * 172 + Math_SinDegrees(10 * static_cast<s32>(i + 1))) << "step " << i;
    }
    EXPECT_EQ(spots_[36].y, m.y * 172) << "a full turn";
}

TEST_F(EmitterPathsTest, WaveOverNoFramesStaysFlatAndEnds)
{
    // With 0 frames there is no step angle to divide out, so the wave must add nothing and the
    // task must still end.
    Run(65, { 0, 0, 0, 0, 0, 0, 0, 0, 1 });
    ASSERT_FALSE(spots_.empty());
    AnimMover m = Line(0, 0, 0, 0);
    for (const Spot &spot : spots_) {
        EXPECT_EQ(spot, (Spot { m.x * 172, m.y * 172 }));
    }
}

TEST_F(EmitterPathsTest, CircleRunsOnceAroundTheBattlerInThirtySteps)
{
    Run(72, { 0, 0, 360, 0, 360, 10, 10, 30, 0, 0 });
    // Thirty entries suffice, not 31, because this effect makes its first step when it starts.
    ASSERT_GE(spots_.size(), 30u);
    FixedVec3 c = Anchor(0);
    AnimMover m {};
    // The 360 degrees of the arguments become 65535, the largest 16-bit angle. Over 30 steps that
    // is 2184, cut from 2184.5.
    AnimMover_InitCircle(&m, 0, 65535, 0, 65535, 10 * FX_ONE, 10 * FX_ONE, 30);
    EXPECT_EQ(m.w[5], 2184);
    AnimMover_UpdateCircle(&m);
    EXPECT_EQ(spots_[0], (Spot { c.x + m.x * 172, c.y + m.y * 172 })) << "the first step made at once";
    for (u32 i = 1; i < 30; i++) {
        AnimMover_UpdateCircle(&m);
        EXPECT_EQ(spots_[i], (Spot { c.x + m.x * 172, c.y + m.y * 172 })) << "step " << i;
    }
    // Thirty steps of 2184 make 65520, slightly short of a full turn, so the end is compared to
    // within one path unit. Angle 0 lies straight along y, 10 units from the battler.
    EXPECT_NEAR(spots_[29].x, c.x, 172) << "round to the start";
    EXPECT_NEAR(spots_[29].y, c.y + 10 * 172, 172);
}

TEST_F(EmitterPathsTest, VerticalGoesUpToTheTopAndDownFromIt)
{
    for (u32 up : { 1u, 0u }) {
        SCOPED_TRACE(up);
        spots_.clear();
        Run(73, { 0, 1, up, 10, 0, 0 });
        ASSERT_GE(spots_.size(), 11u);
        FixedVec3 d = Anchor(1);
        // 26832 is exactly 156 units, so the top loses nothing in the division; the battler's own
        // height may be cut.
        s16 top = 26832 / 172;
        s16 bottom = static_cast<s16>(d.y / 172);
        AnimMover m {};
        AnimMover_InitLinear(&m, static_cast<s16>(d.x / 172), static_cast<s16>(d.x / 172), up != 0 ? bottom : top,
            up != 0 ? top : bottom, 10);
        EXPECT_EQ(spots_[0].y, m.y * 172);
        for (u32 i = 0; i < 10; i++) {
            AnimMover_UpdateLinear(&m);
        }
        EXPECT_EQ(spots_[10].y, m.y * 172);
        EXPECT_NEAR(spots_[10].y, (up != 0 ? top : bottom) * 172, 172);
        EXPECT_EQ(spots_[10].x, d.x / 172 * 172);
    }
}

TEST_F(EmitterPathsTest, ArcRisesBetweenTheEnds)
{
    Run(66, { 0, 0, 0, 0, 20, 30, 0, 0, 0 });
    ASSERT_GE(spots_.size(), 21u);
    AnimMover line = Line(0, 0, 20, 10);
    // Ten of twenty steps: the arc's top, a5 units over the line.
    EXPECT_NEAR(spots_[10].y, line.y * 172 + 30 * 172, 2 * 172);
    AnimMover end = Line(0, 0, 20, 20);
    // The arc has come down to nothing here, give or take one unit. It bends only y, so x must
    // match the line exactly.
    EXPECT_NEAR(spots_[20].y, end.y * 172, 172);
    EXPECT_EQ(spots_[20].x, end.x * 172);
}

TEST_F(EmitterPathsTest, EmptyEmitterSlotStartsNoTask)
{
    for (u32 effect : { 65u, 66u, 72u, 73u }) {
        SCOPED_TRACE(effect);
        MoveAnim_ResetFaultLog();
        AnimScript script;
        // Particles are loaded but no emitter is made, so slot 3 is empty when the effect looks
        // for it.
        script.Op("load_particles", { 0, kMember }).Effect(effect, { 3 });
        script.Op("sound", { 9 }).Op("wait_effects").Op("end");
        ASSERT_TRUE(Play(script));
        for (u32 n = 0; n < 8; n++) {
            Frame();
            SysTask_RunList(SysTask_GetVBlankList());
            // With no task counted in any frame, the wait for effects has nothing to hold it and
            // the script ends within the 8 frames.
            EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
        }
        EXPECT_FALSE(MoveAnim_IsRunning(system_));
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_NO_EMITTER), 1u);
    }
}

TEST_F(EmitterPathsTest, FreeingTheSlotUnderAPathEndsIt)
{
    AnimScript script;
    script.Op("load_particles", { 0, kMember }).Op("emitter", { 0, 0, 0 }).Effect(65, { 0, 0, 0, 0, 60, 0, 0, 0, 1 });
    script.Op("wait", { 3 }).Op("free_particles", { 0 }).Op("wait_effects").Op("end");
    ASSERT_TRUE(Play(script));
    u32 n = 0;
    for (; n < 200 && MoveAnim_IsRunning(system_); n++) {
        Frame();
        SysTask_RunList(SysTask_GetVBlankList());
        MoveAnimParticle_DrawAndUpdateAll();
        // The load's own wait and the wait of 3 are not over yet, so the path must still be
        // running; otherwise the early end below would prove nothing.
        if (n == 6) {
            EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 1u);
        }
    }
    EXPECT_LT(n, 40u) << "ended with its slot, not after its 60 frames";
}

} // namespace
