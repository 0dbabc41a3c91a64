// Sand, slow fall, sparkle and rising motes: the rare fast grain, the
// wind that doubles the sandstorm, the sparkle band, the motes' end above
// the screen, and every particle weather of the family and of the snow
// group started, stopped and ended through its slot.
#include "game/field_effects/weather/weather_sand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/field/process/field_system.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "reg/reg_display.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/weather_field.h"

namespace {

s32 Px(s32 fx)
{
    return fx / FX_ONE;
}

class WeatherSandTest : public testing::Test {
protected:
    // Archive 65 of its own: the program's other tests run beside it and write theirs.
    test::TempDir dir_;
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, 4, 0x60000);
        WeatherEffect_InitParticles(&effect_);
    }
    void TearDown() override
    {
        WeatherSystem_Free(system_);
        memory_.reset();
        Heap_Destroy(4);
    }
    // Only the last test opens a system; the others work on effect_ directly, and system_ stays
    // null for them. The field comes first because the system is built on its pointer.
    void OpenSystem()
    {
        memory_ = std::make_unique<test::WeatherSpriteMemory>(4);
        field_ = std::make_unique<FieldSystem>();
        system_ = WeatherSystem_New(field_.get());
    }
    static void Frame() { SysTask_RunList(SysTask_GetMainList()); }

    std::unique_ptr<test::WeatherSpriteMemory> memory_;
    std::unique_ptr<FieldSystem> field_;
    WeatherSystem *system_ = nullptr;
    WeatherEffect effect_{};
    // The effect's record outlives every test body that points the effect at it.
    SandRecord sand_{};
    SlowFallRecord slowFall_{};
};

// The cast is unchecked: T has to be the record type that the spawn wrote into this particle.
template <typename T>
T &DataOf(WeatherParticle *p)
{
    return *static_cast<T *>(p->data);
}

TEST_F(WeatherSandTest, AGrainDrawing777FallsHalfAgainAsFast)
{
    SandRecord &record = sand_;
    effect_.extra = &record;
    // A seed whose second draw is 777 modulo 1000.
    u32 seed = 1;
    // The rare case hangs on the second draw and fits about one seed in a thousand, so a seed is
    // searched for. If none fits, the loop leaves seed at 200000, which the assertion after it
    // catches.
    for (; seed < 200000; ++seed) {
        RandomMT_Init(seed);
        RandomMT_Next();
        if (RandomMT_Next() % 1000 == 777) {
            break;
        }
    }
    ASSERT_LT(seed, 200000u);
    RandomMT_Init(seed);
    // Replays the first draw: b is 0 to 19, and m falls from 4 to 1 as b grows, so a longer
    // lifetime goes with a slower grain. b = 13 gives m = 2 and a lifetime of 28.
    const s32 b = static_cast<s32>(RandomMT_Next() % 20);
    const s32 m = 4 - b / 6;
    RandomMT_Init(seed);
    record.windCounter = 119; // -> 120: index 3, dy base 4, dx base -4
    ASSERT_EQ(WeatherSand_Spawn(&effect_, 1), 1);
    const SandParticle &p = DataOf<SandParticle>(effect_.head.next);
    EXPECT_EQ(p.lifetime, b + 15);
    EXPECT_EQ(p.dx, -4 * m);
    // Only dy gets the extra half: with m = 2 it is 8 + 4 = 12, while dx stays at -8.
    EXPECT_EQ(p.dy, 4 * m + 4 * m / 2);
    EXPECT_EQ(p.dxChange, -4);
    const s32 x = Px(WeatherParticle_GetPosition(effect_.head.next).x);
    EXPECT_TRUE(x >= 262 - 319 && x < 286) << x;
}

TEST_F(WeatherSandTest, TheSandstormDoublesItsSpawnAtWindIndexesFiveToSeven)
{
    SandRecord &record = sand_;
    effect_.extra = &record;
    const struct {
        s32 index;
        s32 count;
    } cases[] = {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 6}, {6, 6}, {7, 6}};
    for (auto c : cases) {
        SCOPED_TRACE(c.index);
        // 39 puts the counter on the last frame of a 40-frame band: 239 / 40 is 5 and doubles the
        // 3 to 6, while 199 / 40 is 4 and does not. The counter must be judged as it stands; one
        // step ahead, 199 would double too.
        record.windCounter = 40 * c.index + 39;
        EXPECT_EQ(WeatherSandstorm_RunCount(&effect_, 3), c.count);
    }
}

TEST_F(WeatherSandTest, ASparkleInsideItsBandLivesTwiceAsLong)
{
    u32 inside = 0;
    u32 outside = 0;
    for (u32 seed = 1; seed <= 60; ++seed) {
        WeatherEffect_FreeAllParticles(&effect_);
        // Records the draws that the spawn is about to make, because the bottom of the band can
        // only be worked out from them.
        RandomMT_Init(seed);
        u32 r[10];
        for (u32 &v : r) {
            v = RandomMT_Next();
        }
        RandomMT_Init(seed);
        ASSERT_EQ(WeatherSparkle_Spawn(&effect_, 1), 1);
        WeatherParticle *p = effect_.head.next;
        const SparkleSpeck &s = DataOf<SparkleSpeck>(p);
        // Draws: lifetime, dx, x interval, y interval, a, x, y, bottom.
        const s32 lifetime = static_cast<s32>(r[0] % 5) + 7;
        const s32 px = Px(WeatherParticle_GetPosition(p).x);
        const s32 py = Px(WeatherParticle_GetPosition(p).y);
        // The band moves up as x grows: at px = 90 its top is 50 - 30 = 20 and its bottom lies 0
        // to 175 lower, so from 20 to 195. Both edges count as inside.
        const s32 top = 50 - px / 3;
        const s32 bottom = top + static_cast<s32>(r[7] % static_cast<u32>(206 - px / 3));
        const bool in = py >= top && py <= bottom;
        EXPECT_EQ(s.lifetime, in ? 2 * lifetime : lifetime) << seed;
        (in ? inside : outside) += 1;
        // It lives exactly its lifetime.
        const s32 life = s.lifetime;
        s32 frames = 0;
        while (p->owner != nullptr && frames < 100) {
            WeatherSparkle_UpdateSpeck(p);
            ++frames;
        }
        // life was copied before the loop because s refers to the particle's data, which the free
        // sets to zero.
        EXPECT_EQ(frames, life);
    }
    EXPECT_GT(inside, 0u);
    EXPECT_GT(outside, 0u);
}

TEST_F(WeatherSandTest, AMoteIsFreedOnTheFrameItRisesAboveMinusFifteen)
{
    RandomMT_Init(8);
    ASSERT_EQ(WeatherMotes_Spawn(&effect_, 1), 1);
    WeatherParticle *p = effect_.head.next;
    // Replaces the spawned record, so the random draws have no say in the motion.
    DataOf<RisingMote>(p) = {0, 50, 0, 0, 5}; // one pixel up per frame, then two
    WeatherParticle_SetPosition(p, {100 * FX_ONE, -13 * FX_ONE, 0});
    WeatherMotes_UpdateMote(p);
    EXPECT_EQ(Px(WeatherParticle_GetPosition(p).y), -14);
    ASSERT_NE(p->owner, nullptr);
    // The second update moves it two pixels, from -14 to -16, and frees it within that same call.
    WeatherMotes_UpdateMote(p);
    EXPECT_EQ(p->owner, nullptr) << "y -16 is above -15";
}

TEST_F(WeatherSandTest, SpecksFreedAfterTheStopDoubleTheSpawn)
{
    SlowFallRecord &record = slowFall_;
    effect_.extra = &record;
    RandomMT_Init(2);
    ASSERT_EQ(WeatherSlowFall_Spawn(&effect_, 2), 2);
    WeatherParticle *p = effect_.head.next;
    const s32 linger = DataOf<Speck>(p).linger;
    // With the flag set, the speck lasts for its linger count of updates, and its end sets
    // doubleFlag, after which a request for 2 gives 4. One freed speck is enough; the second has
    // not been updated and is still live.
    record.stopFlag = 1;
    s32 frames = 0;
    while (p->owner != nullptr && frames < 100) {
        WeatherSlowFall_UpdateSpeck(p);
        ++frames;
    }
    EXPECT_EQ(frames, linger);
    EXPECT_EQ(record.doubleFlag, 1u);
    EXPECT_EQ(WeatherSlowFall_Spawn(&effect_, 2), 4);
}

// Every particle weather started faded and in full runs, takes the stop
// and ends with no particle left and its slot loaded again.
TEST_F(WeatherSandTest, EveryParticleWeatherRunsStopsAndEnds)
{
    OpenSystem();
    for (u32 id : {5u, 6u, 7u, 9u, 10u, 11u, 12u, 21u, 22u}) {
        for (u32 op : {WEATHER_OP_START_FADED, WEATHER_OP_START_FULL}) {
            SCOPED_TRACE(testing::Message() << "weather " << id << " op " << op);
            RandomMT_Init(id * 10 + op);
            ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, id), 1u);
            ASSERT_EQ(WeatherSystem_Request(system_, op, id), 1u);
            WeatherEffect *effect = WeatherSystem_GetEffect(system_, id);
            u32 most = 0;
            for (int i = 0; i < 400; ++i) {
                Frame();
                most = std::max(most, WeatherEffect_CountParticles(effect));
            }
            EXPECT_GT(most, 0u);
            EXPECT_LE(most, WEATHER_PARTICLE_COUNT);
            EXPECT_EQ(effect->state, WEATHER_STATE_RUNNING);
            WeatherSystem_Request(system_, WEATHER_OP_STOP, id);
            int frames = 0;
            // Gives up after 5000 frames, so a weather that never ends fails the slot check below
            // instead of hanging the program.
            while (WeatherSystem_GetSlotState(system_, id) == WEATHER_SLOT_RUNNING && frames < 5000) {
                Frame();
                ++frames;
            }
            EXPECT_EQ(WeatherSystem_GetSlotState(system_, id), WEATHER_SLOT_LOADED) << frames;
            EXPECT_EQ(WeatherEffect_CountParticles(effect), 0u);
            // Empties the slot for the next pass, which may load the same weather again with the
            // other start. effect is not to be used past this point.
            WeatherSystem_Request(system_, WEATHER_OP_UNLOAD, id);
        }
    }
}

} // namespace
