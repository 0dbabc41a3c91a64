/*
 * Checks the drops of rain and heavy rain, the thunderstorm and its lightning. The drop tests call
 * the spawn and update functions straight on the fixture's own effect, while the others go through
 * a weather system: load, start, run the main task list once per frame, stop, unload. Random
 * results are predicted by seeding the generator, drawing the values, seeding it alike again and
 * letting the game code draw the same ones. Both the number and the order of the draws in the game
 * code therefore matter.
 */
#include "game/field_effects/weather/weather_rain.h"

#include <gtest/gtest.h>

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

constexpr u32 kRain = 2;
constexpr u32 kHeavyRain = 3;
constexpr u32 kStorm = 4;
constexpr u32 kLightning = 17;

class WeatherRainTest : public testing::Test {
protected:
    // Archive 65 of its own: the program's other tests run beside it and write theirs.
    test::TempDir dir_;
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, 4, 0x40000);
        memory_ = std::make_unique<test::WeatherSpriteMemory>(4);
        field_ = std::make_unique<FieldSystem>();
        system_ = WeatherSystem_New(field_.get());
        WeatherEffect_InitParticles(&effect_);
        // effect_ belongs to no system, so its record is attached by hand; the heavy rain's spawn
        // takes its phase from there.
        effect_.extra = &record_;
    }
    // The system and the sprite memory go while heap 4 still exists. field_ is released later,
    // with the fixture, so it outlives the system built on it.
    void TearDown() override
    {
        WeatherSystem_Free(system_);
        memory_.reset();
        Heap_Destroy(4);
    }

    static void Frame() { SysTask_RunList(SysTask_GetMainList()); }
    // Bits 0 to 4 of BLDALPHA, the weight of the first blend target, in which the lightning's
    // level shows.
    static u32 Eva() { return DisplayRegisters.main.blend.bldalpha & 0x1F; }
    u32 Slot(u32 id) const { return WeatherSystem_GetSlotState(system_, id); }
    void Start(u32 id, u32 op)
    {
        ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, id), 1u);
        ASSERT_EQ(WeatherSystem_Request(system_, op, id), 1u);
    }

    std::unique_ptr<FieldSystem> field_;
    WeatherSystem *system_ = nullptr;
    WeatherEffect effect_{};
    RainRecord record_{};
    std::unique_ptr<test::WeatherSpriteMemory> memory_;
};

const RainDrop &DropOf(const WeatherParticle *particle)
{
    return *static_cast<const RainDrop *>(particle->data);
}

s32 Px(s32 fx)
{
    return fx / FX_ONE;
}

TEST_F(WeatherRainTest, RainDropsTakeKindSpeedsAndPlaceFromOneDraw)
{
    // A dry run: a drop should use exactly one draw, so drop i matches draws[i], and one draw too
    // many would shift the drops after it.
    RandomMT_Init(77);
    u32 draws[20];
    for (u32 &r : draws) {
        r = RandomMT_Next();
    }
    RandomMT_Init(77);
    ASSERT_EQ(WeatherRain_Spawn(&effect_, 20), 20);
    u32 i = 0;
    for (WeatherParticle *p = effect_.head.next; p != &effect_.head; p = p->next, ++i) {
        u32 r = draws[i];
        s32 c = static_cast<s32>(r % 3);
        s32 m = static_cast<s32>(r % 20);
        const RainDrop &d = DropOf(p);
        SCOPED_TRACE(i);
        EXPECT_EQ(d.counter, 0);
        EXPECT_EQ(d.limit, c + 1);
        // For r = 50, c is 2 and m is 10: dy is 30 + 10 + 10 = 50, dx is -15 - 2 - 5 = -22, and x
        // starts at 30 + 50 = 80.
        EXPECT_EQ(d.dy, 10 * (c + 1) + m + (c == 2 ? 10 : 0));
        EXPECT_EQ(d.dx, -5 * (c + 1) - m / 5 - (c == 2 ? 5 : 0));
        EXPECT_EQ(d.state, 0);
        FixedVec3 pos = WeatherParticle_GetPosition(p);
        s32 x = 15 * c + static_cast<s32>(r % 270);
        EXPECT_EQ(Px(pos.x), x > 319 ? x % 319 : x);
        EXPECT_EQ(Px(pos.y), -96 + 256) << "-96 is below -64 and wraps";
    }
    EXPECT_EQ(i, 20u);
}

TEST_F(WeatherRainTest, ASlowDropMovesOnceThenSplashesForFiveFramesOrGoes)
{
    // Rain splashes on rand(10) of 7-9, heavy rain on 5-9.
    struct Case {
        WeatherParticleFunc update;
        s32 splashAbove;
    };
    for (Case k : {Case{WeatherRain_UpdateDrop, 6}, Case{WeatherHeavyRain_UpdateDrop, 4}}) {
        for (u32 seed = 1; seed <= 12; ++seed) {
            WeatherEffect_FreeAllParticles(&effect_);
            WeatherParticle *p = WeatherEffect_TakeParticle(&effect_, sizeof(RainDrop));
            ASSERT_NE(p, nullptr);
            *static_cast<RainDrop *>(p->data) = {0, 1, 10, 0, -5};
            WeatherParticle_SetPosition(p, {100 * FX_ONE, 50 * FX_ONE, 0});
            RandomMT_Init(seed);
            bool splash = static_cast<s32>(RandomMT_Next() % 10) > k.splashAbove;
            RandomMT_Init(seed);
            k.update(p);
            FixedVec3 pos = WeatherParticle_GetPosition(p);
            // The drop's -5 and 10 count twice in this one update: 100 - 10 = 90 and 50 + 20 = 70.
            EXPECT_EQ(Px(pos.x), 90);
            EXPECT_EQ(Px(pos.y), 70);
            ASSERT_EQ(DropOf(p).state, splash ? 1 : 2);
            int frames = 0;
            // A null owner is the sign of a freed particle, so the loop counts the updates up to
            // and including the one that frees it: 6 with a splash, 1 without.
            while (p->owner != nullptr) {
                k.update(p);
                ++frames;
                ASSERT_LT(frames, 20);
            }
            EXPECT_EQ(frames, splash ? 6 : 1) << "five splash frames, then the free";
            EXPECT_EQ(effect_.head.next, &effect_.head);
        }
    }
}

TEST_F(WeatherRainTest, HeavyRainStreakSpeedFollowsThePhaseCycle)
{
    // The 300 phases fall into five bands of 60, and the values here give them the factors 1, 1,
    // 2, 1 and 3. The pairs 59, 60 and 179, 180 sit on either side of a band's edge.
    const struct {
        s32 phase;
        s32 k;
    } cases[] = {{0, 1}, {59, 1}, {60, 1}, {120, 2}, {179, 2}, {180, 1}, {240, 3}, {299, 3}};
    for (auto tc : cases) {
        WeatherEffect_FreeAllParticles(&effect_);
        record_.phase = tc.phase;
        RandomMT_Init(static_cast<u32>(tc.phase) + 5);
        u32 draws[8];
        for (u32 &r : draws) {
            r = RandomMT_Next();
        }
        RandomMT_Init(static_cast<u32>(tc.phase) + 5);
        ASSERT_EQ(WeatherHeavyRain_Spawn(&effect_, 8), 8);
        u32 i = 0;
        for (WeatherParticle *p = effect_.head.next; p != &effect_.head; p = p->next, ++i) {
            u32 r = draws[i];
            s32 c = static_cast<s32>(r % 3);
            const RainDrop &d = DropOf(p);
            SCOPED_TRACE(testing::Message() << "phase " << tc.phase << " drop " << i);
            EXPECT_EQ(d.dx, -24 * (c + 1) * tc.k);
            EXPECT_EQ(d.dy, 24 * (c + 1) * tc.k);
            // The factor that speeds a streak up lowers its limit: when r & 3 is 3, the limit is
            // 3, 1 and 1 for the factors 1, 2 and 3.
            EXPECT_EQ(d.limit, static_cast<s32>(r & 3) / tc.k);
            FixedVec3 pos = WeatherParticle_GetPosition(p);
            s32 x = static_cast<s32>(r & 0x1FF);
            EXPECT_EQ(Px(pos.x), x > 319 ? x % 319 : x);
            // y is drawn from -80 to -33; values below -64 wrap to between 176 and 191, so -80
            // becomes 176 while -64 stays.
            s32 y = static_cast<s32>(r % 48) - 80;
            EXPECT_EQ(Px(pos.y), y < -64 ? y + 256 : y);
        }
    }
}

TEST_F(WeatherRainTest, TheSpawnsStopAtTheFortyNinthDrop)
{
    EXPECT_EQ(WeatherRain_Spawn(&effect_, 40), 40);
    // Eight of the nine are still taken before the pool runs out, so a return of 0 means the batch
    // was cut short, not that nothing was spawned.
    EXPECT_EQ(WeatherRain_Spawn(&effect_, 9), 0);
    EXPECT_EQ(WeatherEffect_CountParticles(&effect_), 48u);
    EXPECT_EQ(WeatherHeavyRain_Spawn(&effect_, 1), 0);
}

TEST_F(WeatherRainTest, HeavyRainPhaseCountsRunningFramesModulo300)
{
    Start(kHeavyRain, WEATHER_OP_START_FULL);
    // The first frame brings the weather to running and leaves the phase at 0, so 299 more bring
    // it to 299 and the 300th wraps it.
    Frame();
    auto *record = static_cast<RainRecord *>(WeatherSystem_GetEffect(system_, kHeavyRain)->extra);
    ASSERT_EQ(WeatherSystem_GetEffect(system_, kHeavyRain)->state, WEATHER_STATE_RUNNING);
    EXPECT_EQ(record->phase, 0);
    for (int i = 0; i < 299; ++i) {
        Frame();
    }
    EXPECT_EQ(record->phase, 299);
    Frame();
    EXPECT_EQ(record->phase, 0);
}

TEST_F(WeatherRainTest, RainFadesInRunsAndFadesOutToAnEmptySkyAndItsEnd)
{
    for (u32 id : {kRain, kHeavyRain}) {
        SCOPED_TRACE(id);
        Start(id, WEATHER_OP_START_FADED);
        WeatherEffect *effect = WeatherSystem_GetEffect(system_, id);
        int frames = 0;
        while (effect->state != WEATHER_STATE_RUNNING) {
            Frame();
            ASSERT_LT(++frames, 400);
        }
        for (int i = 0; i < 120; ++i) {
            Frame();
        }
        EXPECT_GT(WeatherEffect_CountParticles(effect), 0u);
        EXPECT_EQ(effect->soundPlaying, 1);
        ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_STOP, id), 1u);
        frames = 0;
        while (Slot(id) == WEATHER_SLOT_RUNNING) {
            Frame();
            ASSERT_LT(++frames, 2000);
        }
        // effect is read after the weather's end but before the unload, which empties the slot.
        EXPECT_EQ(effect->soundPlaying, 0);
        EXPECT_EQ(WeatherEffect_CountParticles(effect), 0u);
        ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_UNLOAD, id), 1u);
    }
}

TEST_F(WeatherRainTest, TheThunderstormRunsTheLightningAndStopsAndUnloadsItWhenItEnds)
{
    for (u32 op : {WEATHER_OP_START_FADED, WEATHER_OP_START_FULL}) {
        SCOPED_TRACE(op);
        Start(kStorm, op);
        Frame();
        EXPECT_EQ(Slot(kLightning), WEATHER_SLOT_RUNNING) << "from the first frame";
        for (int i = 0; i < 400; ++i) {
            Frame();
        }
        ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_STOP, kStorm), 1u);
        // The storm passes its stop on within one frame. This has to be looked at now, because the
        // lightning is unloaded by the time the storm ends.
        Frame();
        EXPECT_EQ(WeatherSystem_GetEffect(system_, kLightning)->stopRequest, WEATHER_STOP_REQUEST);
        int frames = 0;
        while (Slot(kStorm) == WEATHER_SLOT_RUNNING) {
            Frame();
            ASSERT_LT(++frames, 2000);
        }
        EXPECT_EQ(Slot(kLightning), WEATHER_SLOT_EMPTY) << "unloaded at the storm's end";
        ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_UNLOAD, kStorm), 1u);
    }
}

TEST_F(WeatherRainTest, UnloadingARunningThunderstormTakesItsLightningWithIt)
{
    Start(kStorm, WEATHER_OP_START_FULL);
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    ASSERT_EQ(Slot(kLightning), WEATHER_SLOT_RUNNING);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_UNLOAD, kStorm), 1u);
    EXPECT_EQ(Slot(kStorm), WEATHER_SLOT_EMPTY);
    EXPECT_EQ(Slot(kLightning), WEATHER_SLOT_EMPTY);
    // Running on after the unload would expose a task left behind that still works on released
    // state.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
}

// Replays the lightning's draws to predict each flash.
struct Flash {
    // Added on each of two frames, 200 to 679, so the peak is 400 to 1358.
    s32 rise;
    // Taken off per frame: 36 for two remainders in three, a long decay, or 200 for the third.
    s32 fall;
    // After a fast decay 0 to 14; after a slow one half the rise plus 0 to 119, so 100 to 458.
    s32 wait;
};

TEST_F(WeatherRainTest, LightningRisesOverTwoFramesDecaysAndWaits)
{
    const u32 seed = 1234;
    RandomMT_Init(seed);
    Flash flashes[6];
    for (Flash &f : flashes) {
        f.rise = static_cast<s32>(RandomMT_Next() % 480) + 200;
        f.fall = RandomMT_Next() % 3 != 0 ? 36 : 200;
        f.wait = f.fall == 200 ? static_cast<s32>(RandomMT_Next() % 15)
                               : f.rise / 2 + static_cast<s32>(RandomMT_Next() % 120);
    }
    RandomMT_Init(seed);
    Start(kLightning, WEATHER_OP_START_FULL);
    Frame(); // set up
    EXPECT_EQ(Eva(), 0u);
    EXPECT_NE(DisplayRegisters.main.dispcnt & (1u << 10), 0u) << "BG2 shown";
    Frame(); // wait 0 to -1
    auto *l = static_cast<LightningState *>(WeatherSystem_GetEffect(system_, kLightning)->extra);
    EXPECT_EQ(l->phase, 0);
    bool sawLong = false;
    for (const Flash &f : flashes) {
        Frame(); // draws the flash
        ASSERT_EQ(l->phase, 1);
        EXPECT_EQ(l->rise, f.rise);
        EXPECT_EQ(l->fallStep, f.fall);
        Frame();
        EXPECT_EQ(Eva(), static_cast<u32>(f.rise / 100));
        Frame();
        s32 peak = 2 * f.rise;
        EXPECT_EQ(l->phase, 2);
        EXPECT_EQ(Eva(), static_cast<u32>(peak / 100));
        EXPECT_GE(Eva(), 4u);
        EXPECT_LE(Eva(), 13u);
        s32 level = peak;
        // A peak of 400 at 200 a frame is gone in two frames; 1358 at 36 a frame takes 38, and the
        // last step stops at 0 instead of going below.
        while (level > 0) {
            Frame();
            level -= f.fall;
            EXPECT_EQ(Eva(), static_cast<u32>(level > 0 ? level / 100 : 0));
        }
        EXPECT_EQ(l->phase, 0);
        EXPECT_EQ(l->wait, f.wait);
        // One frame more than the wait, since the counter runs down to -1: a wait of 0 still costs
        // a frame.
        for (s32 i = 0; i <= f.wait; ++i) {
            Frame();
        }
        sawLong = sawLong || f.fall == 36;
    }
    // Guards the choice of seed: the slow decay has to be among the six flashes, or its path would
    // go untested.
    EXPECT_TRUE(sawLong);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_STOP, kLightning), 1u);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Slot(kLightning), WEATHER_SLOT_LOADED) << "stopped within three frames";
}

} // namespace
