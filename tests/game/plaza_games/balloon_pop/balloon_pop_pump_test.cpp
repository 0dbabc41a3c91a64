// Balloon pop's pump off the screen and on it: how the bellows bends when
// pressed in the middle or off it, the meter's tint and blink, the puffs'
// slots, the bands' display list under damaged corners, and the lower
// screen's 3D opened from the picture archive, tinted and closed again.
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "game/plaza_games/plaza_games.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/balloon_pop_archive.h"
#include "support/facility_particle_archive.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr s32 ONE = 4096;

class BalloonPopPumpTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BALLOON_POP, BALLOON_POP_HEAP_SIZE), 0);
        app_.count = 2;
        app_.presentIds[0] = 0;
        app_.presentIds[1] = 1;
        game_ = std::make_unique<BalloonPopGame>();
        BalloonPop_InitGame(game_.get(), &app_, 0);
        game_->running = 1;
    }

    void TearDown() override
    {
        Heap_Destroy(HEAP_ID_BALLOON_POP);
    }

    // The layers without the names (no font here): the banks the 3D uses.
    void OpenLayers()
    {
        game_->app = nullptr;
        BalloonPop_OpenBg(game_.get());
        game_->app = &app_;
    }

    // Grab at (x, 40) and press down to 40 + depth in steps of 5.
    void Press(s32 x, s32 depth)
    {
        BalloonPop_UpdatePump(game_.get(), x, 40, 1, 1);
        for (s32 y = 45; y <= 40 + depth; y += 5) {
            BalloonPop_UpdatePump(game_.get(), x, y, 1, 0);
        }
    }

    BalloonPopApp app_ {};
    std::unique_ptr<BalloonPopGame> game_;
};

TEST_F(BalloonPopPumpTest, TheTopTurnsAboutItsMiddleAndTheLowerEdgesLevelOffTowardsTheFixedFoot)
{
    // Start x, and which corner goes deeper: 0 level, 1 left, 2 right.
    const struct {
        s32 x;
        u32 deeper;
    } cases[] = { { 128, 0 }, { 112, 0 }, { 144, 0 }, { 111, 1 }, { 80, 1 }, { 145, 2 }, { 176, 2 } };
    for (const auto &c : cases) {
        BalloonPop_InitPump(&game_->pump, 0);
        Press(c.x, 40);
        const BalloonPopPump &p = game_->pump;
        ASSERT_EQ(p.pressing, 1) << c.x;
        const s32 left = -p.leftY[0];
        const s32 right = -p.rightY[0];
        if (c.deeper == 0) {
            EXPECT_EQ(left, right) << c.x;
            EXPECT_EQ(left, 40 * ONE) << c.x;
        } else {
            const s32 deep = c.deeper == 1 ? left : right;
            const s32 high = c.deeper == 1 ? right : left;
            EXPECT_GT(deep, 30 * ONE) << c.x;
            EXPECT_LT(high, 2 * ONE) << c.x << ": the other side rises (or stays)";
        }
        // The top is one bar of 128 pixels whatever its tilt.
        const double dx = (p.rightX[0] - p.leftX[0]) / double(ONE);
        const double dy = (p.rightY[0] - p.leftY[0]) / double(ONE);
        EXPECT_NEAR(dx * dx + dy * dy, 128.0 * 128.0, 128.0) << c.x;
        // Each lower edge tilts less than the one above; band 6's bottom
        // (band 7's top) never moves.
        for (u32 i = 1; i < 7; i++) {
            EXPECT_LE(std::abs(p.leftY[i] - p.rightY[i]), std::abs(p.leftY[i - 1] - p.rightY[i - 1]) + 1) << c.x;
        }
        EXPECT_EQ(p.leftY[7], -112 * ONE);
        EXPECT_EQ(p.rightY[7], -112 * ONE);
        EXPECT_EQ(p.leftX[7], 0);
        EXPECT_EQ(p.rightX[7], 128 * ONE);
        EXPECT_LT(BalloonPop_GetPumpVolume(&p), 112) << c.x;
    }
}

TEST_F(BalloonPopPumpTest, ReleasedThePumpSpringsBackLevelAndWhole)
{
    Press(80, 50);
    BalloonPop_UpdatePump(game_.get(), 80, 90, 0, 0);
    for (int i = 0; i < 120; i++) {
        BalloonPop_UpdatePump(game_.get(), 0, 0, 0, 0);
    }
    const BalloonPopPump &p = game_->pump;
    EXPECT_EQ(p.pressing, 0);
    EXPECT_EQ(p.centreDepth, 0);
    EXPECT_EQ(BalloonPop_GetPumpVolume(&p), 112);
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(p.leftY[i], p.rightY[i]) << i;
    }
}

TEST_F(BalloonPopPumpTest, TheMeterTintsTowardsRedAndBlinksWhileFull)
{
    const struct {
        s32 value;
        s32 fraction;
    } tints[] = { { 0, 0 }, { 50, 1 }, { 400, 6 }, { 800, 12 }, { 1200, 16 }, { INT_MAX / 4096, 16 }, { -800, 0 } };
    for (const auto &t : tints) {
        EXPECT_EQ(BalloonPop_GetTintFraction(t.value), t.fraction) << t.value;
    }
    // A stroke that fills the meter: it swells and blinks half and whole.
    game_->pump.meter = 790;
    Press(128, 60);
    BalloonPop_UpdatePump(game_.get(), 128, 100, 0, 0);
    ASSERT_EQ(game_->pump.meter, 800);
    EXPECT_EQ(game_->pump.tint, 12);
    std::vector<s32> seen;
    for (int i = 0; i < 8; i++) {
        BalloonPop_UpdatePump(game_.get(), 0, 0, 0, 0);
        seen.push_back(game_->pump.tint);
    }
    EXPECT_EQ(seen, (std::vector<s32> { 12, 12, 12, 6, 6, 6, 6, 12 }));
    EXPECT_EQ(game_->pump.swell, 30);
}

TEST_F(BalloonPopPumpTest, PuffsTakeTheFirstFreeSlotOfTheirSizeAndFreeItWhenTheyEnd)
{
    const struct {
        s32 amount;
        u32 size;
    } sizes[] = { { -5, 0 }, { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 2 }, { 1200, 2 }, { 1201, 3 }, { INT_MAX, 3 } };
    for (const auto &s : sizes) {
        std::memset(game_->puffFrames, 0, sizeof game_->puffFrames);
        EXPECT_EQ(BalloonPop_SpawnPuff(game_.get(), s.amount), 1u) << s.amount;
        for (u32 size = 0; size < BALLOON_POP_PUFF_SIZES; size++) {
            EXPECT_EQ(game_->puffFrames[size][0] != 0, size == s.size) << s.amount;
        }
    }
    std::memset(game_->puffFrames, 0, sizeof game_->puffFrames);
    for (u32 i = 0; i < BALLOON_POP_PUFF_SLOTS; i++) {
        EXPECT_EQ(BalloonPop_SpawnPuff(game_.get(), 600), 1u);
    }
    EXPECT_EQ(BalloonPop_SpawnPuff(game_.get(), 600), 0u) << "all eight of the size are busy";
    EXPECT_EQ(BalloonPop_SpawnPuff(game_.get(), 1), 1u) << "another size still has room";
    for (u32 f = 0; f < BALLOON_POP_PUFF_FALLBACK_FRAMES; f++) {
        BalloonPop_AdvancePuffs(game_.get());
    }
    for (u32 size = 0; size < BALLOON_POP_PUFF_SIZES; size++) {
        for (u32 slot = 0; slot < BALLOON_POP_PUFF_SLOTS; slot++) {
            EXPECT_EQ(game_->puffFrames[size][slot], 0) << size << " " << slot;
        }
    }
    // Only the own shot leaves the pump as a puff.
    BalloonPopAirRecord record {};
    record.sender = 1;
    record.baseAmount = record.amount = 100;
    BalloonPop_AddShot(game_.get(), &record);
    EXPECT_EQ(game_->puffFrames[2][0], 0);
    record.sender = 0;
    BalloonPop_AddShot(game_.get(), &record);
    EXPECT_NE(game_->puffFrames[2][0], 0);
}

// Damaged corners (beyond what the shaping makes) and short buffers: the
// list never outgrows its buffer and emitters outside 0-2 start nothing.
TEST_F(BalloonPopPumpTest, ThePumpsListStaysInItsBufferWhateverTheCorners)
{
    BalloonPopPump pump = game_->pump;
    for (u32 i = 0; i < 8; i++) {
        pump.leftX[i] = INT_MIN;
        pump.rightX[i] = INT_MAX;
        pump.leftY[i] = INT_MAX;
        pump.rightY[i] = INT_MIN;
    }
    pump.swell = SHRT_MAX;
    for (u32 size : { 2048u, 256u, 16u }) {
        std::vector<u8> buffer(size + 64, 0xA5);
        const u32 length = BalloonPop_WritePumpList(&pump, 0, 0, buffer.data(), size);
        EXPECT_LE(length, size);
        for (u32 i = size; i < buffer.size(); i++) {
            ASSERT_EQ(buffer[i], 0xA5) << size << " " << i;
        }
        if (size == 2048) {
            EXPECT_GT(length, 8u * 4u * 3u * 4u) << "eight quads of four corners";
        }
    }
    for (u32 n : { 0u, 2u, 3u, 0xFFFFFFFFu }) {
        BalloonPop_StartPumpParticles(game_.get(), n);
    }
}

// With the picture archive the scene loads member 29, the meter tints its
// palette for the next upload, and closing gives every block back.
TEST_F(BalloonPopPumpTest, TheSceneTintsThePumpsOwnPaletteAndClosesWithoutLeaks)
{
    test::TempDir dir;
    test::WriteBalloonPopArchive(true);
    const u32 before = Heap_GetFreeSize(HEAP_ID_BALLOON_POP);
    OpenLayers();
    BalloonPop_OpenScene(game_.get());
    ASSERT_NE(game_->scene, nullptr);
    u32 count = 0;
    const u16 *colours = BalloonPop_GetPumpColours(game_.get(), &count);
    ASSERT_EQ(count, 256u);
    const u16 light = colours[test::kPumpLight];
    EXPECT_EQ(light, test::Rgb15(16, 24, 31)) << "untinted at an empty meter";
    BalloonPop_UploadPumpPalette(game_.get());
    EXPECT_EQ(BalloonPop_IsPumpPaletteWaiting(game_.get()), 0u);

    BalloonPop_TintPump(game_.get(), 800);
    EXPECT_EQ(BalloonPop_IsPumpPaletteWaiting(game_.get()), 1u);
    const u16 red = colours[test::kPumpLight];
    EXPECT_GT(red & 0x1F, light & 0x1F);
    EXPECT_LT((red >> 5) & 0x1F, (light >> 5) & 0x1F);
    EXPECT_LT((red >> 10) & 0x1F, (light >> 10) & 0x1F);
    BalloonPop_UploadPumpPalette(game_.get());
    EXPECT_EQ(BalloonPop_IsPumpPaletteWaiting(game_.get()), 0u);
    BalloonPop_TintPump(game_.get(), 0);
    EXPECT_EQ(colours[test::kPumpLight], light) << "the loaded copy is kept apart";

    // The fixture's puff animation lasts 20 frames: a puff is drawn until
    // then and its slot is free after.
    EXPECT_EQ(BalloonPop_SpawnPuff(game_.get(), 600), 1u);
    u32 shown = 0;
    for (int f = 0; f < 40 && game_->puffFrames[2][0] != 0; f++) {
        BalloonPop_DrawScene(game_.get());
        BalloonPop_AdvancePuffs(game_.get());
        shown++;
    }
    EXPECT_EQ(shown, 20u);
    BalloonPop_CloseScene(game_.get());
    EXPECT_EQ(game_->scene, nullptr);
    BalloonPop_CloseBg(game_.get());
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_BALLOON_POP), before);
}

// A pump texture that is cut short or has no palette is refused: the
// scene opens without it and the pump's strokes still count.
TEST_F(BalloonPopPumpTest, ADamagedPumpTextureLeavesThePumpUndrawnButPlayable)
{
    test::TempDir dir;
    std::vector<std::vector<u8>> members = test::BalloonPopLayerMembers();
    for (u32 variant = 0; variant < 3; variant++) {
        std::vector<std::vector<u8>> damaged = members;
        if (variant == 0) {
            damaged[29].resize(damaged[29].size() / 2);
        } else if (variant == 1) {
            damaged[29].resize(8);
        } else {
            damaged.resize(29);
        }
        test::WriteDataFile(Archive_GetPath(test::kBalloonPopArchive), test::BuildArchive(damaged));
        const u32 before = Heap_GetFreeSize(HEAP_ID_BALLOON_POP);
        OpenLayers();
        BalloonPop_OpenScene(game_.get());
        u32 count = 1;
        BalloonPop_GetPumpColours(game_.get(), &count);
        EXPECT_EQ(count, 0u) << variant;
        BalloonPop_TintPump(game_.get(), 800);
        EXPECT_EQ(BalloonPop_IsPumpPaletteWaiting(game_.get()), 0u) << variant;
        BalloonPop_DrawScene(game_.get());
        Press(128, 60);
        BalloonPop_UpdatePump(game_.get(), 128, 100, 0, 0);
        EXPECT_EQ(game_->pump.stroke, 60) << variant;
        for (int i = 0; i < 60; i++) {
            BalloonPop_UpdatePump(game_.get(), 0, 0, 0, 0);
        }
        BalloonPop_CloseScene(game_.get());
        BalloonPop_CloseBg(game_.get());
        EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_BALLOON_POP), before) << variant;
        game_->pump.meter = 0;
    }
}

// With the particle resource a stroke's effect follows its tilt: the lower
// side's emitter for a short stroke pressed off-centre, none for a level
// one, emitter 0 for a full stroke with the meter's bonus.
TEST_F(BalloonPopPumpTest, AStrokesParticlesComeFromItsLowerSideOrFromTheTopWithTheBonus)
{
    test::TempDir dir;
    test::WriteBalloonPopArchive(true);
    std::vector<std::vector<u8>> particles(11, std::vector<u8>(4));
    particles[10] = test::FacilityParticleMember(3, 10, 20);
    test::WriteDataFile(Archive_GetPath(190), test::BuildArchive(particles));
    OpenLayers();
    BalloonPop_OpenScene(game_.get());
    ASSERT_NE(game_->scene, nullptr);
    const auto stroke = [&](s32 x, s32 depth) {
        Press(x, depth);
        BalloonPop_UpdatePump(game_.get(), x, 40 + depth, 0, 0);
        const s32 made = game_->pump.stroke;
        for (int i = 0; i < 60; i++) {
            BalloonPop_UpdatePump(game_.get(), 0, 0, 0, 0);
        }
        return made;
    };
    EXPECT_EQ(BalloonPop_CountPumpEmitters(game_.get()), 0u);
    EXPECT_EQ(stroke(128, 60), 60);
    EXPECT_EQ(BalloonPop_CountPumpEmitters(game_.get()), 0u) << "a level stroke has no effect";
    EXPECT_GT(stroke(80, 50), 24);
    EXPECT_EQ(BalloonPop_CountPumpEmitters(game_.get()), 1u) << "the left side went lower";
    BalloonPop_StartPumpParticles(game_.get(), 3);
    EXPECT_EQ(BalloonPop_CountPumpEmitters(game_.get()), 1u) << "no emitter 3";
    // The depth limit ends this one while pressing: the meter empties.
    game_->pump.meter = 800;
    stroke(128, 200);
    EXPECT_EQ(game_->pump.meter, 0);
    EXPECT_EQ(BalloonPop_CountPumpEmitters(game_.get()), 2u) << "the bonus's burst";
    // The scene draws and steps them until they are spent.
    for (int f = 0; f < 60; f++) {
        BalloonPop_DrawScene(game_.get());
    }
    EXPECT_EQ(BalloonPop_CountPumpEmitters(game_.get()), 0u);
    BalloonPop_CloseScene(game_.get());
    BalloonPop_CloseBg(game_.get());
}

} // namespace
