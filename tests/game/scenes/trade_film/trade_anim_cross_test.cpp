// The pictures' crossing played by the driver, headless: each picture's
// frame by the flip flag, the slide's exact end lines, and a slide whose
// task cannot be made jumping to its end.
#include "trade_anim_scene_fixture.h"

#include "game/graphics/bg/bg_config.h"

namespace {

using namespace trade_scene_test;

class TradeCrossTest : public TradeAnimScenesTest {
public:
    TradeCrossScene *Cross() { return process_ != nullptr ? RunningScene<TradeCrossScene>(process_, 3) : nullptr; }

    void End()
    {
        if (process_ != nullptr) {
            u32 sub = 0;
            TradeAnim_Exit(process_, &sub);
            Process_Free(process_);
            process_ = nullptr;
        }
    }

    u16 Entry(u32 layer, u32 x, u32 y)
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(Cross()->bgConfig, layer));
        return map != nullptr ? map[y * 32 + x] : 0xFFFF;
    }
};

// Member 262 is the mirrored frame (its first entry the picture's top
// right tile, 65 in the loader's sprite order, flipped), 263 the plain one;
// the sent picture always takes 262.
TEST_F(TradeCrossTest, TheReceivedFrameFollowsTheFlipFlag)
{
    struct Case {
        bool noFlip;
        u16 received;
    };
    const Case cases[] = { { false, 0 | 15 << 12 }, { true, 65 | 0x400 | 15 << 12 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.noFlip);
        test::WriteTradeSceneData(kKinds, c.noFlip);
        Start();
        Play(3000, [&] { return Cross() != nullptr && Cross()->subStep == 1; });
        ASSERT_NE(Cross(), nullptr);
        EXPECT_EQ(Entry(2, 2, 0), c.received);
        EXPECT_EQ(Entry(1, 20, 0), 65 | 0x400 | 14 << 12);
        EXPECT_EQ(Entry(5, 20, 0), 65 | 0x400 | 14 << 12);
        EXPECT_EQ(Entry(1, 0, 0), 200 | 0 << 12) << "the rest is the blank tile";
        End();
    }
}

// The slide runs 60 frames and then sets both lines to -48 exactly; with
// the V-blank list full it is set there at once.
TEST_F(TradeCrossTest, TheSlideEndsExactlyAtMinus48)
{
    for (bool full : { false, true }) {
        SCOPED_TRACE(full);
        Start();
        Play(3000, [&] { return Cross() != nullptr && !ScreenWipe_IsDone(); });
        std::vector<SysTask *> fillers;
        if (full) {
            while (SysTask *task = SysTask_CreateOnVBlankList([](SysTask *, void *) {}, nullptr, 9)) {
                fillers.push_back(task);
            }
        }
        std::vector<s32> mainLines;
        bool sawEnd = false;
        Play(3000, [&] {
            TradeCrossScene *s = Cross();
            if (s == nullptr) {
                return sawEnd;
            }
            mainLines.push_back(Bg_GetYOffset(s->bgConfig, 1));
            if (s->slideDone != 0 && !sawEnd) {
                sawEnd = true;
                EXPECT_EQ(Bg_GetYOffset(s->bgConfig, 1), 464);
                EXPECT_EQ(Bg_GetYOffset(s->bgConfig, 2), 464);
                EXPECT_EQ(Bg_GetYOffset(s->bgConfig, 5), (464 + 192) & 511);
                EXPECT_EQ(s->slideTask, nullptr);
            }
            return false;
        });
        for (SysTask *task : fillers) {
            SysTask_Remove(task);
        }
        EXPECT_TRUE(sawEnd);
        if (!full) {
            // Every line of the slide on its way: from 80 to the end once each frame.
            EXPECT_GE(mainLines.size(), 61u);
        }
        EXPECT_EQ(Sound_CountLoggedEffect(1705), full ? 2u : 1u);
        End();
    }
}

} // namespace
