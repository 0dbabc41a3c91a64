/*
 * Exercises the building blocks that weathers share: the pool of 48 particles, the spawner that
 * paces them, the pre-fill, the fog fades and the linear steps. Taking a particle links it at the
 * tail of the effect's list; freeing it takes it off the list and clears its data, so the tests
 * read both the array and the list. Spawning and updating come in through function pointers, here
 * small counting stubs. Fades and steps are called until they return non-zero, and the tests count
 * those calls.
 */
#include "game/field_effects/weather/weather_particles.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/field/render/field_render_state.h"

namespace {

constexpr s32 Px(s32 pixels)
{
    return pixels * FX_ONE;
}

struct Effect {
    Effect()
    {
        effect = new WeatherEffect{};
        WeatherEffect_InitParticles(effect);
    }
    ~Effect() { delete effect; }
    WeatherEffect *effect;
};

TEST(WeatherParticles, TheFortyNinthParticleIsRefusedAndFreedOnesComeBackFirstInArrayOrder)
{
    Effect e;
    std::vector<WeatherParticle *> taken;
    for (u32 i = 0; i < WEATHER_PARTICLE_COUNT; ++i) {
        WeatherParticle *p = WeatherEffect_TakeParticle(e.effect, 8);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p, &e.effect->particles[i]);
        taken.push_back(p);
    }
    EXPECT_EQ(WeatherEffect_TakeParticle(e.effect, 8), nullptr);
    EXPECT_EQ(WeatherEffect_CountParticles(e.effect), 48u);

    static_cast<u8 *>(taken[5]->data)[3] = 7;
    // Freed in the order 5, 2, yet the next take returns 2: the search goes by place in the array,
    // not by which was freed first.
    WeatherParticle_Free(taken[5]);
    WeatherParticle_Free(taken[2]);
    EXPECT_EQ(taken[5]->area[0], 0u) << "the data area is zeroed when freed";
    EXPECT_EQ(WeatherEffect_CountParticles(e.effect), 46u);
    EXPECT_EQ(WeatherEffect_TakeParticle(e.effect, 80), taken[2]);
    EXPECT_EQ(e.effect->head.prev, taken[2]) << "appended at the tail";
    // With 47 particles live one is still free, so this refusal and the next come from the size
    // alone; 80 bytes is the most that is granted.
    EXPECT_EQ(WeatherEffect_TakeParticle(e.effect, 81), nullptr) << "more than the data area";
    EXPECT_EQ(WeatherEffect_TakeParticle(e.effect, 0), nullptr);

    WeatherEffect_FreeAllParticles(e.effect);
    EXPECT_EQ(WeatherEffect_CountParticles(e.effect), 0u);
}

TEST(WeatherParticles, AnUpdateMayFreeItsOwnParticle)
{
    Effect e;
    for (int i = 0; i < 10; ++i) {
        WeatherEffect_TakeParticle(e.effect, 4);
    }
    // The free unlinks the particle in hand, so the walk must have its successor before it calls
    // the update.
    WeatherEffect_ForEachParticle(e.effect, [](WeatherParticle *p) { WeatherParticle_Free(p); });
    EXPECT_EQ(WeatherEffect_CountParticles(e.effect), 0u);
}

TEST(WeatherParticles, PositionsWrapOnceEachCall)
{
    struct Case {
        s32 x, y, wantX, wantY;
    };
    // Above 319 x becomes x % 319 and above 256 y becomes y % 256, so 700, 600 gives 62, 88. Below
    // -64 a single 319 or 256 is added, so -65 gives 254 or 191. The limits themselves stay as
    // they are.
    const Case cases[] = {
        {Px(320), Px(10), Px(1), Px(10)},
        {Px(-65), Px(10), Px(254), Px(10)},
        {Px(10), Px(-65), Px(10), Px(191)},
        {Px(319), Px(256), Px(319), Px(256)},
        {Px(-64), Px(-64), Px(-64), Px(-64)},
        {Px(-400), Px(-400), Px(-81), Px(-144)}, // still below: one correction only
        {Px(700), Px(600), Px(62), Px(88)},
    };
    Effect e;
    WeatherParticle *p = WeatherEffect_TakeParticle(e.effect, 4);
    for (const Case &c : cases) {
        WeatherParticle_SetPosition(p, {c.x, c.y, 0});
        FixedVec3 got = WeatherParticle_GetPosition(p);
        EXPECT_EQ(got.x, c.wantX) << c.x / FX_ONE;
        EXPECT_EQ(got.y, c.wantY) << c.y / FX_ONE;
    }
}

// Global because the spawn callback is handed nothing but the effect and a count; a test that
// reads the total has to reset it first.
s32 gSpawned;
s32 CountSpawn(WeatherEffect *, s32 count)
{
    gSpawned += count;
    return count;
}

TEST(WeatherSpawner, TheRampSpawnsAfterZeroEightSevenSixFramesAndRaisesTheCountEachPeriod)
{
    gSpawned = 0;
    WeatherSpawner spawner{};
    // The count goes from 1 to 3 and the interval from 8 to 0. The interval changes by -1 per
    // spawn and the count by 1 after 2 spawns, which gives 1, 1, 2, 2.
    WeatherSpawner_Init(&spawner, nullptr, 1, 8, 3, 0, -1, 2, 1, CountSpawn);
    std::vector<int> spawnFrames;
    std::vector<int> counts;
    u32 flags = 0;
    for (int frame = 0; frame < 200 && flags != 3; ++frame) {
        int before = gSpawned;
        flags = WeatherSpawner_Step(&spawner);
        if (gSpawned != before) {
            spawnFrames.push_back(frame);
            counts.push_back(gSpawned - before);
        }
    }
    ASSERT_GE(spawnFrames.size(), 4u);
    EXPECT_EQ(spawnFrames[0], 0);
    EXPECT_EQ(spawnFrames[1] - spawnFrames[0], 8);
    EXPECT_EQ(spawnFrames[2] - spawnFrames[1], 7);
    EXPECT_EQ(spawnFrames[3] - spawnFrames[2], 6);
    EXPECT_EQ((std::vector<int>{counts[0], counts[1], counts[2], counts[3]}), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(flags, 3u);
    EXPECT_EQ(spawner.interval, 0);
    EXPECT_EQ(spawner.count, 3);
}

TEST(WeatherSpawner, ARunningSpawnerSpawnsEveryIntervalPlusOneFrames)
{
    gSpawned = 0;
    WeatherSpawner spawner{};
    WeatherSpawner_Init(&spawner, nullptr, 2, 3, 2, 3, 0, 1, 0, CountSpawn);
    // Interval 3 leaves three empty frames between spawns: two particles at frame 0, two at frame
    // 4, and the next would come at frame 8, past the loop.
    for (int frame = 0; frame < 8; ++frame) {
        WeatherSpawner_Run(&spawner);
    }
    EXPECT_EQ(gSpawned, 4) << "frames 0 and 4";
}

s32 TakeSpawn(WeatherEffect *effect, s32 count)
{
    s32 n = 0;
    while (n < count && WeatherEffect_TakeParticle(effect, 8) != nullptr) {
        ++n;
    }
    return n;
}

void CountUpdate(WeatherParticle *p)
{
    static_cast<s32 *>(p->data)[0] += 1;
}

TEST(WeatherPrefill, LaterParticlesOfTheBatchGetMoreUpdates)
{
    Effect e;
    // Particle i, from 1 on, gets (i - 1) / 4 * 3 updates in whole numbers: i = 4 gives 0, i = 5
    // gives 3, i = 19 gives 12. List order equals spawn order here because nothing has been freed.
    WeatherEffect_Prefill(e.effect, TakeSpawn, 20, 4, 3, CountUpdate);
    std::vector<s32> runs;
    for (WeatherParticle *p = e.effect->head.next; p != &e.effect->head; p = p->next) {
        runs.push_back(static_cast<s32 *>(p->data)[0]);
    }
    ASSERT_EQ(runs.size(), 20u);
    const std::vector<s32> want = {0, 0, 0, 0, 0, 3, 3, 3, 3, 6, 6, 6, 6, 9, 9, 9, 9, 12, 12, 12};
    EXPECT_EQ(runs, want);
}

TEST(WeatherPrefill, ABatchStepOfZeroGivesNoExtraUpdates)
{
    Effect e;
    WeatherEffect_Prefill(e.effect, TakeSpawn, 60, 0, 3, CountUpdate);
    EXPECT_EQ(WeatherEffect_CountParticles(e.effect), 48u);
    EXPECT_EQ(static_cast<s32 *>(e.effect->particles[47].data)[0], 0);
}

TEST(WeatherFogFade, DensityFadesTake127FramesAtIntervalOneOrZero)
{
    for (s16 interval : {s16(0), s16(1)}) {
        FieldFog fog{};
        WeatherFogDensity density{};
        WeatherFogFade_Start(nullptr, &density, &fog, 3, 29295, 27482, interval, WEATHER_FOG_DENSITY);
        EXPECT_EQ(fog.enabled, 1u);
        EXPECT_EQ(fog.offset, 29295u);
        EXPECT_EQ(fog.color, 27482);
        // Starts at 1 because the call that reports the end leaves the loop uncounted: 126 calls
        // return 0 and the 127th does not.
        int frames = 1;
        while (WeatherFogFade_StepDensity(&density) == 0) {
            ++frames;
            ASSERT_LT(frames, 1000);
        }
        EXPECT_EQ(frames, 127) << interval;
        for (int i = 1; i < 32; ++i) {
            EXPECT_EQ(fog.table[i], 4 * i) << i;
        }

        WeatherFogFade_SetFullDensity(&density);
        for (int i = 1; i < 32; ++i) {
            ASSERT_EQ(fog.table[i], 4 * i);
        }
        WeatherFogFade_StartDensity(&density, 1, -1);
        frames = 1;
        std::vector<u8> second;
        second.push_back(fog.table[2]);
        while (WeatherFogFade_StepDensity(&density) == 0) {
            ++frames;
            second.push_back(fog.table[2]);
        }
        EXPECT_EQ(frames, 127);
        // The ramp's start moves up one entry every 4 frames.
        EXPECT_EQ(second[4], 8);
        // Index 0 is the table right after the start, so entry 2 keeps its full 8 through four
        // steps and drops to 4 on the fifth.
        EXPECT_EQ(second[5], 4);
        EXPECT_EQ(fog.table[31], 4);
    }
}

TEST(WeatherFogFade, TheColourModeMovesOffsetColourAndShiftOver127FramesPerLength)
{
    FieldFog fog{};
    WeatherFog_SetParams(&fog, 3, 29295, 27482);
    WeatherFogColour colour{};
    WeatherFogDensity density{};
    WeatherFogFade_Start(&colour, &density, &fog, 3, 28015, 25368, 2, WEATHER_FOG_COLOUR);
    int calls = 1;
    while (WeatherFogFade_Step(&colour, &density, WEATHER_FOG_COLOUR) == 0) {
        ++calls;
    }
    // Length 2 gives 2 * 127 = 254 unfinished calls, and the one that reports the end makes 255.
    EXPECT_EQ(calls, 255);
    EXPECT_EQ(fog.offset, 28015u);
    EXPECT_EQ(fog.color, 25368);
    EXPECT_EQ(WeatherFogFade_Step(&colour, &density, WEATHER_FOG_KEEP), 1u);
}

TEST(LinearSteps, TheEndValueShowsOnceBeforeDoneAndZeroFramesEndAtOnce)
{
    LinearStep step;
    LinearStep_Init(&step, 4, 0, 8);
    std::vector<s32> values;
    u32 done = 0;
    while (!done) {
        done = LinearStep_Next(&step);
        values.push_back(step.current);
    }
    // Nine calls for 8 frames: the first still shows the start, and halves round toward it, so 3.5
    // shows as 4 and 2.5 as 3.
    EXPECT_EQ(values, (std::vector<s32>{4, 4, 3, 3, 2, 2, 1, 1, 0}));

    LinearStep_Init(&step, 0, 9, 0);
    EXPECT_EQ(LinearStep_Next(&step), 1u);
    EXPECT_EQ(step.current, 9);

    FxLinearStep fx;
    FxLinearStep_Init(&fx, 256 * FX_ONE, 32 * FX_ONE, 30);
    int calls = 0;
    while (!FxLinearStep_Next(&fx)) {
        ++calls;
    }
    EXPECT_EQ(calls, 30);
    EXPECT_EQ(fx.current, 32 * FX_ONE);
}

} // namespace
