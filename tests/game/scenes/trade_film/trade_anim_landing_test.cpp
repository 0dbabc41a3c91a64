// The landing played by the driver, headless: the floor's colours by
// kind, the spin through the whole scene, the ball's rise and the floor's
// scroll on their end values, the light bands outlasting the fade, and a
// zoom that cannot start still letting the film end.
#include "trade_anim_scene_fixture.h"

#include "game/graphics/bg/bg_config.h"

namespace {

using namespace trade_scene_test;

class TradeLandingTest : public TradeAnimScenesTest {
public:
    TradeLandingScene *Landing()
    {
        return process_ != nullptr ? RunningScene<TradeLandingScene>(process_, 5) : nullptr;
    }

    void End()
    {
        if (process_ != nullptr) {
            u32 sub = 0;
            TradeAnim_Exit(process_, &sub);
            Process_Free(process_);
            process_ = nullptr;
        }
    }
};

// Kind n takes the 64 bytes from 32 + 64 n of member 3 into palettes 1-2.
TEST_F(TradeLandingTest, TheFloorsColoursFollowTheKind)
{
    const std::map<u32, std::vector<u8>> members = test::TradeSceneMembers();
    const std::vector<u8> &file = members.at(3);
    const size_t colours = file.size() - (16 + 4 * 32) * 2;
    for (u32 kind : { 0u, 1u, 2u, 3u, 9u }) {
        SCOPED_TRACE(kind);
        args_.timeOfDay = kind;
        args_.mode = TRADE_ANIM_MODE_RECEIVE;
        Start();
        Play(3000, [&] { return Landing() != nullptr; });
        ASSERT_NE(Landing(), nullptr);
        const u16 *main = reinterpret_cast<const u16 *>(PaletteImage);
        const u16 *sub = reinterpret_cast<const u16 *>(PaletteImage + 0x400);
        u16 expected = 0;
        std::memcpy(&expected, file.data() + colours + 32 + 64 * (kind < 4 ? kind : 0), 2);
        EXPECT_EQ(main[16], expected);
        EXPECT_EQ(sub[16], expected);
        End();
    }
}

// Every frame of the scene, the set-up's and the wipes' too, turns the
// ball by 4096; the rise and the scroll end on their exact values; the
// bands stop only after the fade and the scene ends after the bands.
TEST_F(TradeLandingTest, TheBallSpinsThroughTheSceneAndTheBandsOutlastTheFade)
{
    args_.mode = TRADE_ANIM_MODE_RECEIVE;
    Start();
    std::vector<u16> spins;
    bool risen = false;
    bool scrolled = false;
    bool faded = false;
    bool bandsAfterFade = false;
    bool bandsEnded = false;
    bool sawAlpha = false;
    Play(6000, [&] {
        TradeLandingScene *s = Landing();
        if (s == nullptr) {
            return !spins.empty();
        }
        spins.push_back(s->angles[1]);
        if (s->subStep >= 2 && s->riseTask == nullptr && !risen && s->ball != nullptr) {
            risen = true;
            EXPECT_EQ(TradeModel_GetPosition(s->ball).y, 50 * 4096);
        }
        if (s->subStep >= 3 && !scrolled && s->scrollTask == nullptr) {
            scrolled = true;
            EXPECT_EQ(Bg_GetYOffset(s->bgConfig, 2), 0);
            EXPECT_EQ(Bg_GetYOffset(s->bgConfig, 6), 192);
        }
        sawAlpha = sawAlpha || s->alphaTask != nullptr;
        if (sawAlpha && s->alphaTask == nullptr && !faded) {
            faded = true;
            bandsAfterFade = s->lightsRunning != 0;
        }
        bandsEnded = faded && s->lightsRunning == 0;
        return false;
    });
    ASSERT_GT(spins.size(), 100u);
    for (size_t i = 1; i < spins.size(); ++i) {
        ASSERT_EQ(static_cast<u16>(spins[i] - spins[i - 1]), 4096) << i;
    }
    EXPECT_TRUE(risen);
    EXPECT_TRUE(scrolled);
    EXPECT_TRUE(bandsAfterFade);
    EXPECT_TRUE(bandsEnded);
    End();
}

// With the V-blank list full the zoom cannot start: its done flag is set
// at once and the film ends with heap 58 gone.
TEST_F(TradeLandingTest, AZoomThatCannotStartCountsAsDone)
{
    args_.mode = TRADE_ANIM_MODE_RECEIVE;
    Start();
    Play(6000, [&] { return Landing() != nullptr && Landing()->lightsRunning == 0 && Landing()->subStep == 6; });
    ASSERT_NE(Landing(), nullptr);
    std::vector<SysTask *> fillers;
    while (SysTask *task = SysTask_CreateOnVBlankList([](SysTask *, void *) {}, nullptr, 9)) {
        fillers.push_back(task);
    }
    bool sawZoomStep = false;
    Play(6000, [&] {
        TradeLandingScene *s = Landing();
        if (s != nullptr && s->subStep >= 1 && s->zoomDone != 0 && !sawZoomStep) {
            sawZoomStep = true;
            EXPECT_EQ(s->zoom, nullptr);
        }
        if (sawZoomStep && !fillers.empty()) {
            for (SysTask *task : fillers) {
                SysTask_Remove(task);
            }
            fillers.clear();
        }
        return false;
    });
    EXPECT_TRUE(sawZoomStep);
    EXPECT_EQ(process_, nullptr);
    EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
}

} // namespace
