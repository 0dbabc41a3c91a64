// The ball flights of the trade film played by the driver, headless: the
// scenes each mode plays, the screen swap on the frame the ball leaves the
// view, the shrink and the growth on their figures, the sky by kind, and
// flights whose task or model cannot be made still ending.
#include "trade_anim_scene_fixture.h"

#include "game/link/comm_field.h"
#include "game/link/comm_state.h"
#include "reg/reg_memory.h"
#include "reg/reg_oam.h"
#include "support/wireless_icon_data.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace trade_scene_test;

class TradeFlightTest : public TradeAnimScenesTest {
public:
    TradeFlightScene *Flight(s32 index) { return process_ != nullptr ? RunningScene<TradeFlightScene>(process_, index) : nullptr; }

    s32 SceneIndex()
    {
        return process_ != nullptr ? static_cast<TradeAnimApp *>(Process_GetData(process_))->sceneIndex : -1;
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

struct FlightFrame {
    u32 phase = 0;
    bool running = false;
    bool inView = false;
    u32 swaps = 0;
    s32 radiusX = 0;
    s32 radiusY = 0;
    s32 scale = 0;
    u32 display = 0;
};

// Each frame of the flight's motion, from the frame it started.
std::vector<FlightFrame> TraceFlight(TradeFlightTest *t, s32 index)
{
    std::vector<FlightFrame> frames;
    bool started = false;
    t->Play(3000, [&] {
        TradeFlightScene *s = t->Flight(index);
        if (s == nullptr) {
            return started;
        }
        started = started || s->motion.task != nullptr;
        if (started) {
            FlightFrame f;
            f.phase = s->motion.phase;
            f.running = s->motion.task != nullptr;
            f.inView = TradeModel_IsInView(s->ball) != 0;
            f.swaps = s->swaps;
            f.radiusX = s->motion.radiusX;
            f.radiusY = s->motion.radiusY;
            f.scale = s->motion.scale;
            frames.push_back(f);
        }
        return false;
    });
    return frames;
}

bool MainOnTop()
{
    return (DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0;
}

// Scene 3 needs the ball to have been in view; scene 5 swaps on the first
// frame of its fall that finds the ball outside. Each swaps once and
// leaves the main engine where the next scene expects it.
TEST_F(TradeFlightTest, TheScreensSwapOnTheFirstFrameTheBallIsOutside)
{
    struct Case {
        const char *name;
        s32 index;
        u32 mode;
        bool mainOnTopAfter;
    };
    const Case cases[] = {
        { "up", 2, TRADE_ANIM_MODE_SEND, true },
        { "down", 4, TRADE_ANIM_MODE_RECEIVE, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        args_.mode = c.mode;
        Start();
        bool mainOnTop = !c.mainOnTopAfter;
        std::vector<FlightFrame> frames;
        bool started = false;
        Play(3000, [&] {
            TradeFlightScene *s = Flight(c.index);
            if (s == nullptr) {
                return started;
            }
            started = started || s->motion.task != nullptr;
            if (started) {
                frames.push_back({ s->motion.phase, s->motion.task != nullptr, TradeModel_IsInView(s->ball) != 0,
                    s->swaps, 0, 0, 0, 0 });
                mainOnTop = MainOnTop();
            }
            return false;
        });
        ASSERT_GT(frames.size(), 60u);
        size_t swapAt = 0;
        while (swapAt < frames.size() && frames[swapAt].swaps == 0) {
            ++swapAt;
        }
        ASSERT_LT(swapAt, frames.size());
        ASSERT_GT(swapAt, 0u);
        // The frame before: still in phase 1 with the ball in the view.
        EXPECT_EQ(frames[swapAt - 1].phase, 1u);
        EXPECT_TRUE(frames[swapAt - 1].inView);
        EXPECT_EQ(frames[swapAt].phase, 2u);
        EXPECT_EQ(frames.back().swaps, 1u);
        EXPECT_EQ(mainOnTop, c.mainOnTopAfter);
        End();
    }
}

// Scene 3 shrinks in truncated steps and keeps the remainder; scene 5
// grows onto its targets exactly.
TEST_F(TradeFlightTest, TheShrinkKeepsItsRemainderAndTheGrowthEndsOnItsTargets)
{
    args_.mode = TRADE_ANIM_MODE_SEND;
    Start();
    std::vector<FlightFrame> up = TraceFlight(this, 2);
    End();
    auto shrunk = std::find_if(up.begin(), up.end(), [](const FlightFrame &f) { return f.phase == 4; });
    ASSERT_NE(shrunk, up.end());
    EXPECT_EQ(shrunk->radiusX, 2048);
    EXPECT_EQ(shrunk->radiusY, 2052);
    EXPECT_EQ(shrunk->scale, 520);
    EXPECT_EQ(up.back().radiusY, 2052) << "nothing snaps it later";

    args_.mode = TRADE_ANIM_MODE_RECEIVE;
    Start();
    std::vector<FlightFrame> down = TraceFlight(this, 4);
    End();
    ASSERT_GT(down.size(), 12u);
    // The growth's 12 frames: the motion's first frame is the first change.
    EXPECT_NE(down[10].scale, 4096);
    for (size_t i = 11; i < down.size(); ++i) {
        ASSERT_EQ(down[i].radiusX, 75776) << i;
        ASSERT_EQ(down[i].radiusY, 0x18C00) << i;
        ASSERT_EQ(down[i].scale, 4096) << i;
    }
}

// The sky's first colour of each screen by the driver's kind: kind 3 has
// its own members, 1 and 2 take later slices of member 17, others read
// as kind 0.
TEST_F(TradeFlightTest, TheSkyFollowsTheBackgroundKind)
{
    struct Case {
        u32 kind;
        u32 member;
        u32 offset;
    };
    const Case cases[] = { { 0, 17, 0 }, { 1, 17, 32 }, { 2, 17, 64 }, { 3, 26, 0 }, { 7, 17, 0 } };
    const std::map<u32, std::vector<u8>> members = test::TradeSceneMembers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        args_.timeOfDay = c.kind;
        args_.mode = TRADE_ANIM_MODE_SEND;
        Start();
        Play(3000, [&] { return Flight(2) != nullptr && Flight(2)->motion.task != nullptr; });
        ASSERT_NE(Flight(2), nullptr);
        const u16 *main = reinterpret_cast<const u16 *>(PaletteImage);
        const u16 *sub = reinterpret_cast<const u16 *>(PaletteImage + 0x400);
        const std::vector<u8> &file = members.at(c.member);
        const size_t colours = file.size() - 48 * 2;
        u16 expected = 0;
        std::memcpy(&expected, file.data() + colours + c.offset + 2, 2);
        EXPECT_NE(expected, 0);
        EXPECT_EQ(main[1], expected);
        EXPECT_EQ(sub[1], expected);
        End();
    }
}

// The scenes seen running after a frame, in film order, for each mode.
TEST_F(TradeFlightTest, EachModePlaysOnlyItsScenes)
{
    struct Case {
        u32 mode;
        std::vector<s32> scenes;
    };
    const Case cases[] = {
        { TRADE_ANIM_MODE_EXCHANGE, { 0, 1, 2, 3, 4, 5, 6 } },
        { TRADE_ANIM_MODE_SEND, { 0, 1, 2 } },
        { TRADE_ANIM_MODE_RECEIVE, { 4, 5, 6 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        args_.mode = c.mode;
        Start();
        std::vector<s32> seen;
        const int frames = Play(20000, [&] {
            auto *app = static_cast<TradeAnimApp *>(Process_GetData(process_));
            if (app != nullptr && app->scene != nullptr && (seen.empty() || seen.back() != app->sceneIndex)) {
                seen.push_back(app->sceneIndex);
            }
            return false;
        });
        EXPECT_LT(frames, 20000);
        EXPECT_EQ(process_, nullptr) << "the film ended";
        EXPECT_EQ(seen, c.scenes);
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
        End();
    }
}

// Without a model (a ball never in view), or with the main list full when
// the flight starts, the flight counts as finished and the film goes on.
TEST_F(TradeFlightTest, AFlightThatCannotStartCountsAsFinished)
{
    struct Case {
        const char *name;
        bool dropModel;
        bool fillList;
    };
    const Case cases[] = { { "no model", true, false }, { "full task list", false, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dropModel) {
            std::map<u32, std::vector<u8>> members = test::TradeSceneMembers();
            members[TRADE_SCENE_BALL_MEMBER] = {};
            test::WriteArchiveMembers(Archive_GetPath(TRADE_SCENE_ARCHIVE), members);
        }
        args_.mode = TRADE_ANIM_MODE_EXCHANGE;
        Start();
        std::vector<SysTask *> fillers;
        bool sawFlight = false;
        const int frames = Play(20000, [&] {
            for (s32 index : { 2, 4 }) {
                TradeFlightScene *s = Flight(index);
                if (s == nullptr) {
                    continue;
                }
                sawFlight = true;
                // Just before the flight starts, fill the main list.
                if (c.fillList && fillers.empty() && s->subStep == 1) {
                    while (SysTask *task = SysTask_Create([](SysTask *, void *) {}, nullptr, 9)) {
                        fillers.push_back(task);
                    }
                }
                if (!fillers.empty() && s->subStep >= 2) {
                    EXPECT_EQ(s->motion.task, nullptr);
                    for (SysTask *task : fillers) {
                        SysTask_Remove(task);
                    }
                    fillers.clear();
                }
            }
            return false;
        });
        EXPECT_TRUE(sawFlight);
        EXPECT_LT(frames, 20000);
        EXPECT_EQ(process_, nullptr);
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
        End();
        test::WriteTradeSceneArchives(kKinds);
    }
}

// Receive only: the falling ball's scene is the first to run, and it
// shows the link's strength icon in its online look.
TEST_F(TradeFlightTest, TheFallingBallsSceneShowsTheStrengthIcon)
{
    WirelessIcon_Destroy();
    // The trade's link asked for the radio's driver.
    CommWireless_StartDriver();
    test::WriteWirelessIconData();
    args_.mode = TRADE_ANIM_MODE_RECEIVE;
    Start();
    Play(3000, [&] { return Flight(4) != nullptr && Flight(4)->subStep >= 1; });
    ASSERT_NE(Flight(4), nullptr);
    EXPECT_TRUE(WirelessIcon_IsShown());
    EXPECT_EQ(WirelessIcon_GetLook(), 0u) << "a local link's look";
    // Reloaded for the top screen: palette line 14 of the sub engine holds
    // its colours, and the engine that shows the top screen draws it.
    u16 colour = 0;
    std::memcpy(&colour, PaletteImage + SUB_OBJ_PALETTE_OFFSET + 14 * 32 + 2 * 2, 2);
    EXPECT_EQ(colour, test::kIconGreen);
    Play(2, [] { return false; });
    const bool mainOnTop = (DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP) != 0;
    OamEntry entry;
    std::memcpy(&entry, mainOnTop ? MainOamImage : SubOamImage, sizeof entry);
    EXPECT_FALSE(Oam_IsHidden(entry.attr0));
    EXPECT_EQ(entry.attr1 & OAM_ATTR1_X_MASK, WIRELESS_ICON_X);
    EXPECT_EQ(entry.attr2 >> OAM_ATTR2_PALETTE_SHIFT, WIRELESS_ICON_PALETTE);
    End();
    CommWireless_StopDriver();
}

// Heap 58 nearly full from scene 3 on: scenes whose state cannot be made
// are skipped, those made without their parts run what they have, the
// film ends and heap 58 goes with it.
TEST_F(TradeFlightTest, AScarceSceneHeapStillEndsTheFilm)
{
    for (u32 leave : { 0u, 256u, 2048u, 16384u }) {
        SCOPED_TRACE(leave);
        args_.mode = TRADE_ANIM_MODE_EXCHANGE;
        Start();
        bool squeezed = false;
        const int frames = Play(20000, [&] {
            auto *app = static_cast<TradeAnimApp *>(Process_GetData(process_));
            if (!squeezed && app != nullptr && app->sceneIndex == 2 && app->scene == nullptr) {
                squeezed = true;
                std::vector<void *> kept;
                for (u32 size = 0x10000; size >= 16; size /= 2) {
                    while (void *block = Heap_AllocFromHead(TRADE_ANIM_SCENE_HEAP_ID, size)) {
                        kept.push_back(block);
                    }
                }
                // Give back about what the case leaves free.
                u32 freed = 0;
                while (freed < leave && !kept.empty()) {
                    freed += Heap_GetBlockSize(kept.back());
                    Heap_Free(kept.back());
                    kept.pop_back();
                }
            }
            return false;
        });
        EXPECT_TRUE(squeezed);
        EXPECT_LT(frames, 20000);
        EXPECT_EQ(process_, nullptr);
        EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
        End();
    }
}

} // namespace
