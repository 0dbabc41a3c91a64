// Snow, driving snow and the blizzard: spawn draws, the bottom band that
// doubles the snow, the linger after the fade, the bends, the wind that
// advances per spawn call, and the BG2 scrolls.
#include "game/field_effects/weather/weather_snow.h"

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

// Turns a fixed-point coordinate into whole pixels. The division rounds toward zero, not down, so
// a position half a pixel above the top edge reads 0 rather than -1.
s32 Px(s32 fx)
{
    return fx / FX_ONE;
}

// The tests use this fixture in two ways. Particle tests put a record in effect_.extra and call
// the spawn and update functions directly; system tests call OpenSystem first and then step whole
// frames through the task list.
class WeatherSnowTest : public testing::Test {
protected:
    // Archive 65 of its own: the program's other tests run beside it and write theirs.
    test::TempDir dir_;
    // The resets come before heap 4 is created, so each test builds it from a clean state.
    // Initialising the particles makes effect_.head the circular list that the tests walk until
    // they are back at the head.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, 4, 0x60000);
        WeatherEffect_InitParticles(&effect_);
    }
    // The system goes first, then the sprite memory, and heap 4 last because both were set up on
    // top of it. Tests that never open the system reach this with system_ still null. field_ is
    // destroyed later, with the fixture, so it outlives the system that was given its pointer.
    void TearDown() override
    {
        WeatherSystem_Free(system_);
        memory_.reset();
        Heap_Destroy(4);
    }
    void OpenSystem()
    {
        memory_ = std::make_unique<test::WeatherSpriteMemory>(4);
        field_ = std::make_unique<FieldSystem>();
        system_ = WeatherSystem_New(field_.get());
    }
    static void Frame() { SysTask_RunList(SysTask_GetMainList()); }
    // Bit 10 of the display control register enables BG2.
    static u32 Bg2Shown() { return (DisplayRegisters.main.dispcnt >> 10) & 1; }
    // One 32-bit register holds both offsets, x in the low half and y in the high half. Each is
    // kept to 9 bits, so a negative scroll reads as 512 minus its size.
    static s32 Bg2X() { return static_cast<s32>(DisplayRegisters.main.bgofs[2].ofs & 0x1FF); }
    static s32 Bg2Y() { return static_cast<s32>((DisplayRegisters.main.bgofs[2].ofs >> 16) & 0x1FF); }

    std::unique_ptr<test::WeatherSpriteMemory> memory_;
    std::unique_ptr<FieldSystem> field_;
    WeatherSystem *system_ = nullptr;
    WeatherEffect effect_{};
};

// The cast is unchecked: T must be the record type of the spawn function that made the particle.
template <typename T>
T &DataOf(WeatherParticle *p)
{
    return *static_cast<T *>(p->data);
}

TEST_F(WeatherSnowTest, SnowFlakesTakeTheirRhythmFromTheDrawsAndDoubleAfterTheBand)
{
    SnowRecord record{};
    effect_.extra = &record;
    RandomMT_Init(9);
    // Six draws for each of four flakes. Seeding with 9 again below makes the spawn consume the
    // same 24 numbers, so an extra, missing or reordered draw shifts every later expectation. r[0]
    // is consumed as well, though nothing here checks its use.
    u32 draws[6 * 4];
    for (u32 &r : draws) {
        r = RandomMT_Next();
    }
    RandomMT_Init(9);
    ASSERT_EQ(WeatherSnow_Spawn(&effect_, 4), 4);
    u32 i = 0;
    for (WeatherParticle *p = effect_.head.next; p != &effect_.head; p = p->next, ++i) {
        SCOPED_TRACE(i);
        const u32 *r = &draws[6 * i];
        const SnowFlake &f = DataOf<SnowFlake>(p);
        // Linger runs from 4 to 63. It shares its draw with dx, so their parities are tied: a draw
        // of 61 gives linger 5 and dx -1.
        EXPECT_EQ(f.linger, static_cast<s32>(r[1] % 60) + 4);
        EXPECT_EQ(f.dx, (r[1] & 1) != 0 ? -1 : 1);
        EXPECT_EQ(f.xInterval, static_cast<s32>(r[2] & 1) | 4);
        EXPECT_EQ(f.yInterval, static_cast<s32>(r[3] & 1) + 1);
        EXPECT_EQ(f.sway, 10);
        EXPECT_EQ(f.doubleFlag, &record.doubleFlag);
        // The draw covers -32 to 381, and values above 319 are folded back: 320 becomes 1 and 381
        // becomes 62.
        const s32 x = static_cast<s32>(r[4] % 414) - 32;
        EXPECT_EQ(Px(WeatherParticle_GetPosition(p).x), x > 319 ? x % 319 : x);
        EXPECT_EQ(Px(WeatherParticle_GetPosition(p).y), -8 - static_cast<s32>(r[5] % 20));
    }

    // A flake reaching 213-231 sets the double flag and goes.
    WeatherParticle *p = effect_.head.next;
    // Row 212 is the last one above the band, so the single pixel that the due timer allows is
    // enough to enter it.
    WeatherParticle_SetPosition(p, {100 * FX_ONE, 212 * FX_ONE, 0});
    DataOf<SnowFlake>(p).timers = 0xFFFF0000u; // y timer due
    WeatherSnow_UpdateFlake(p);
    // A cleared owner is how these tests recognise a particle that has been returned to the pool.
    EXPECT_EQ(p->owner, nullptr);
    EXPECT_EQ(record.doubleFlag, 1u);

    // Doubled: twice the flakes, the second half 32 pixels higher.
    WeatherEffect_FreeAllParticles(&effect_);
    // The flag lives in the record, not in a flake, so it survives freeing the particles.
    ASSERT_EQ(WeatherSnow_Spawn(&effect_, 3), 6);
    i = 0;
    for (WeatherParticle *q = effect_.head.next; q != &effect_.head; q = q->next, ++i) {
        const s32 y = Px(WeatherParticle_GetPosition(q).y);
        // List order is spawn order, so the first three are the normal half. Their rows -8 to -27
        // become -40 to -59 in the second half.
        if (i < 3) {
            EXPECT_TRUE(y <= -8 && y > -28) << i << " " << y;
        } else {
            EXPECT_TRUE(y <= -40 && y > -60) << i << " " << y;
        }
    }
}

TEST_F(WeatherSnowTest, AFlakeWrappedFromTheTopIsKeptOutsideTheBandAndLingersAfterTheFade)
{
    SnowRecord record{};
    effect_.extra = &record;
    RandomMT_Init(3);
    ASSERT_EQ(WeatherSnow_Spawn(&effect_, 1), 1);
    WeatherParticle *p = effect_.head.next;
    // Below -64 it wraps to 191: outside 213-231, kept.
    WeatherParticle_SetPosition(p, {50 * FX_ONE, -65 * FX_ONE, 0});
    WeatherSnow_UpdateFlake(p);
    ASSERT_NE(p->owner, nullptr);
    EXPECT_EQ(Px(WeatherParticle_GetPosition(p).y), 191);
    EXPECT_EQ(record.doubleFlag, 0u);

    // With the linger flag the flake lives its linger frames, then goes.
    const s32 linger = DataOf<SnowFlake>(p).linger;
    record.lingerFlag = 1;
    // Row 20 keeps the flake clear of both the wrap and the band: at one pixel an update at most,
    // even the longest linger ends well above 213. Only the linger count can free it.
    WeatherParticle_SetPosition(p, {50 * FX_ONE, 20 * FX_ONE, 0});
    s32 frames = 0;
    while (p->owner != nullptr && frames < 100) {
        WeatherSnow_UpdateFlake(p);
        ++frames;
    }
    // A linger of 10 means the flake is gone on the 11th update. The longest possible run is 64,
    // so the loop's limit of 100 cannot cut a correct one short.
    EXPECT_EQ(frames, linger + 1);
}

TEST_F(WeatherSnowTest, DrivingFlakesBendByTheirBandAndGrowWithTheirLifetime)
{
    DrivingSnowRecord record{};
    effect_.extra = &record;
    // Spawn counter 199 -> 200: band 1, a bend every 32 frames.
    const struct {
        s32 counter;
        s32 bend;
    } cases[] = {{0, 16}, {199, 32}, {399, 16}, {599, 10}, {799, 16}};
    for (auto c : cases) {
        SCOPED_TRACE(c.counter);
        WeatherEffect_FreeAllParticles(&effect_);
        record.spawnCounter = c.counter;
        ASSERT_EQ(WeatherDrivingSnow_Spawn(&effect_, 1), 1);
        WeatherParticle *p = effect_.head.next;
        DrivingFlake &f = DataOf<DrivingFlake>(p);
        EXPECT_EQ(f.bendPeriod, c.bend);
        // The size is worked back from the drawn lifetime, so the check holds for any seed.
        // Lifetimes 4 to 18 give size 0, a step of -1 and 2; lifetime 19 gives size 1, a step of
        // -2 and 4.
        const s32 size = (f.lifetime - 4) / 15;
        EXPECT_EQ(f.dx, -(size + 1));
        EXPECT_EQ(f.dy, 2 * (size + 1));
        EXPECT_EQ(Px(WeatherParticle_GetPosition(p).y), -8);
    }
    // A flake of lifetime 4 moves five frames, is marked, and goes on the next.
    WeatherEffect_FreeAllParticles(&effect_);
    ASSERT_EQ(WeatherDrivingSnow_Spawn(&effect_, 1), 1);
    WeatherParticle *p = effect_.head.next;
    // Replacing the whole record removes the random draws. The values follow the field order of
    // DrivingFlake, so reordering its fields would change this case.
    DataOf<DrivingFlake>(p) = {0, 4, 2, 0, -1, 3};
    WeatherParticle_SetPosition(p, {100 * FX_ONE, 0, 0});
    s32 frames = 0;
    while (p->owner != nullptr && frames < 20) {
        WeatherDrivingSnow_UpdateFlake(p);
        ++frames;
    }
    EXPECT_EQ(frames, 7);
}

TEST_F(WeatherSnowTest, TheBlizzardsWindAdvancesPerSpawnCallAndDoublesItsCountAtStrongWind)
{
    BlizzardRecord record{};
    effect_.extra = &record;
    RandomMT_Init(1);
    // Each requested particle becomes four, yet the wind counter moves by one for the whole call.
    EXPECT_EQ(WeatherBlizzard_Spawn(&effect_, 2), 8);
    EXPECT_EQ(record.windCounter, 1);
    for (WeatherParticle *p = effect_.head.next; p != &effect_.head; p = p->next) {
        const WindParticle &w = DataOf<WindParticle>(p);
        EXPECT_EQ(w.dxChange, -4);
        EXPECT_EQ(w.dx % 4, 0);
        EXPECT_GE(Px(WeatherParticle_GetPosition(p).x), 256);
    }
    // Index by wind counter / 512: dx bases -4, -6, -8, -10.
    const struct {
        s32 counter;
        s32 dxChange;
        s32 runCount;
    } cases[] = {{510, -4, 5}, {511, -6, 5}, {1023, -8, 10}, {1535, -10, 10}, {2047, -4, 5}};
    for (auto c : cases) {
        SCOPED_TRACE(c.counter);
        WeatherEffect_FreeAllParticles(&effect_);
        record.windCounter = c.counter;
        ASSERT_EQ(WeatherBlizzard_Spawn(&effect_, 1), 4);
        EXPECT_EQ(DataOf<WindParticle>(effect_.head.next).dxChange, c.dxChange);
        EXPECT_EQ(WeatherBlizzard_RunCount(&effect_, 5), c.runCount);
    }
    // A full pool refuses: the 13th call of 4 finds no particle.
    WeatherEffect_FreeAllParticles(&effect_);
    // Twelve calls of four fill the pool with 48 particles.
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(WeatherBlizzard_Spawn(&effect_, 1), 4);
    }
    EXPECT_EQ(WeatherBlizzard_Spawn(&effect_, 1), 0);
}

TEST_F(WeatherSnowTest, TheBlizzardShowsAndScrollsItsOverlayUntilItsStop)
{
    OpenSystem();
    RandomMT_Init(4);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, 7), 1u);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FULL, 7), 1u);
    Frame();
    EXPECT_EQ(Bg2Shown(), 1u);
    EXPECT_EQ(Bg2X(), 24);
    // The overlay moves up 12 pixels a frame, which the 9-bit register shows as 500.
    EXPECT_EQ(Bg2Y(), (512 - 12) & 0x1FF);
    Frame();
    EXPECT_EQ(Bg2X(), 48);
    WeatherSystem_Request(system_, WEATHER_OP_STOP, 7);
    Frame();
    EXPECT_EQ(Bg2Shown(), 0u);
    int frames = 0;
    // Stopping hides the overlay at once, but the slot keeps running until its last particles are
    // gone. The frame limit turns a slot that never finishes into a failed expectation instead of
    // a hang.
    while (WeatherSystem_GetSlotState(system_, 7) == WEATHER_SLOT_RUNNING && frames < 2000) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(WeatherSystem_GetSlotState(system_, 7), WEATHER_SLOT_LOADED);
    EXPECT_EQ(WeatherEffect_CountParticles(WeatherSystem_GetEffect(system_, 7)), 0u);
}

TEST_F(WeatherSnowTest, DrivingSnowWithScrollMovesBg2ButLeavesItHidden)
{
    OpenSystem();
    RandomMT_Init(4);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, 21), 1u);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FULL, 21), 1u);
    Frame();
    EXPECT_EQ(Bg2X(), 6);
    EXPECT_EQ(Bg2Y(), (512 - 6) & 0x1FF);
    EXPECT_EQ(Bg2Shown(), 0u);
}

// The full start pre-fills 20 flakes, updating the first three not at all
// and each later pair 24 times more than the one before; a flake falls a
// pixel every one or two updates, so its height bounds its update count.
TEST_F(WeatherSnowTest, AFullSnowStartPrefillsTwentyFlakesSpreadOverTheirFall)
{
    OpenSystem();
    RandomMT_Init(12);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, 5), 1u);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FULL, 5), 1u);
    Frame();
    WeatherEffect *effect = WeatherSystem_GetEffect(system_, 5);
    ASSERT_EQ(WeatherEffect_CountParticles(effect), 20u);
    s32 i = 0;
    for (WeatherParticle *p = effect->head.next; p != &effect->head; p = p->next, ++i) {
        // Flakes 3 and 4 get 24 + 1 = 25 updates, and the last one, 19, gets 24 * 9 + 1 = 217.
        const s32 runs = (i < 3 ? 0 : 24 * ((i - 1) / 2)) + 1; // and the frame's own update
        const s32 y = Px(WeatherParticle_GetPosition(p).y);
        // The lower bound assumes the highest start and a pixel every second update, the upper one
        // the lowest start and a pixel every update. For flake 19 that is 79 to 209, still above
        // the band at 213, so none of the twenty has been freed.
        EXPECT_GE(y, -28 + runs / 2 - 1) << i;
        EXPECT_LE(y, -8 + runs) << i;
    }
}

} // namespace
