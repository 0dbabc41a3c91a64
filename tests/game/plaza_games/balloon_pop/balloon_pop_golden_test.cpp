// Balloon pop's upper screen in the real window, compared with PNG goldens
// by both compositors: the bonus ring with all three items, a pick-up's
// flash, the front queue icon's warning and a burst in four players'
// colours. The whole application runs from the plaza's arguments; the
// other three players are stood in for by the link loop.
#include "support/balloon_pop_loop.h"
#include "tests/game/plaza_games/minigame_screens_fixture.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "sim/sim_host.h"
#include "game/plaza_games/balloon_pop/balloon_pop.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/plaza_games/plaza_games.h"
#include "game/system/numbers/random.h"
#include "support/balloon_pop_archive.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"
#include "support/text_sprite_cells.h"
#include "game/system/text/text_sprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test::MinigameScreens;

// The game whose lower screen's 3D the captured frame draws again (the
// V-blank's end cleared the last frame's), after the pump's palette upload
// that the V-blank before it makes.
BalloonPopGame *sShown = nullptr;

struct Run {
    MinigameScreens &s;
    Process *process;
    u32 ownSync = 0;
    bool peersReady = false;
    u32 count = 4;
    u32 own = 0;

    BalloonPopGame *Game()
    {
        auto *app = static_cast<BalloonPopApp *>(Process_GetData(process));
        return app != nullptr && app->child != nullptr ? static_cast<BalloonPopGame *>(Process_GetData(app->child))
                                                       : nullptr;
    }

    // One frame of the application; the stand-in players keep up.
    bool Frame()
    {
        sShown = Game();
        int ended = 0;
        CommSession_ClearSent();
        // The main loop swaps the 3D buffers after the game's frame and
        // lets the host render them before the V-blank's end.
        s.Frame([&] {
            ended = Process_Run(process);
            Render3D_ProcessSwapRequest();
            SIM_RunHostFrame();
            SIM_EndVBlank();
        });
        test::BalloonPopLoop_Deliver(own == 0 ? 1 : 0);
        BalloonPopGame *game = Game();
        if (game != nullptr && game->subState == 4 && !peersReady) {
            const u8 lower[4] = {};
            for (u32 id = 2; id < count; id++) {
                CommCmd_Dispatch(id, BALLOON_POP_CMD_READY, 4, lower);
            }
            peersReady = true;
        }
        for (u32 i = 0; i < CommSession_GetSentCount(); i++) {
            const CommSentMessage m = CommSession_GetSent(i);
            if (m.command == COMM_CMD_SYNC) {
                ownSync = m.firstByte;
            } else if (m.command >= COMM_FIRST_TABLE_ID) {
                CommCmd_Dispatch(0, m.command, m.size, m.data);
            }
        }
        if (ownSync != 0) {
            s.PeersSync(ownSync);
        }
        sShown = Game();
        return ended != 0;
    }

    bool Until(const std::function<bool(BalloonPopGame *)> &done, u32 limit)
    {
        for (u32 i = 0; i < limit; i++) {
            BalloonPopGame *game = Game();
            if (game != nullptr && done(game)) {
                return true;
            }
            if (Frame()) {
                return false;
            }
        }
        return false;
    }
};

void StillWithScene()
{
    test::RunGameFrameWith([] {
        if (sShown != nullptr) {
            BalloonPop_UploadPumpPalette(sShown);
            BalloonPop_DrawScene(sShown);
        }
        return 0;
    });
}

int Golden(const char *name)
{
    return test::CompareEachCompositorWithGolden(StillWithScene, __FILE__, name) != 0 ? 1 : 0;
}

int RunToGoldens()
{
    // The sparkles' speeds draw from the generator: the same pictures
    // whatever ran before in this program.
    Random_SetSeed(0x5EED);
    RandomMT_Init(0x5EED);
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    MinigameScreens s;
    s.Start(test::MinigameToolMembers(), true);
    test::WriteBalloonPopArchive();
    s.Link(0, { "ANN", "BEN", "CAT", "DEE" });
    test::BalloonPopLoop_Install();
    MinigameArgs *args = PlazaGames_NewPlazaArgs(MINIGAME_BALLOON_POP, nullptr, test::kMinigameHeap);
    Process *process = Process_Create(PlazaGames_GetTemplate(MINIGAME_BALLOON_POP), args, HEAP_ID_APPLICATION);
    if (args == nullptr || process == nullptr) {
        std::printf("no game\n");
        return 1;
    }
    Run run { s, process };
    int failures = 0;
    // All three items ride once the ring rests after frame 900.
    if (!run.Until([](BalloonPopGame *g) { return g->ring.control.frameCount == 912; }, 3000)) {
        std::printf("the ring never turned\n");
        return 1;
    }
    BalloonPopGame *game = run.Game();
    std::printf("sprites %d, items %u %u %u\n", game->upperSprites != nullptr ? 1 : 0, game->ring.items[0].state,
        game->ring.items[1].state, game->ring.items[2].state);
    failures += Golden("balloon_pop_ring.png");
    BalloonPop_SetRingItemState(&game->ring.items[1], 3);
    run.Frame();
    run.Frame();
    std::printf("pick-up flash %u animation %u\n", game->ring.items[1].flash.shown, game->ring.items[1].item.animation);
    failures += Golden("balloon_pop_pickup.png");
    // The balloon in play at 80 %: the front icon warns.
    game->balloonActive = 1;
    game->balloon.capacity = 1000;
    game->balloon.air = 800;
    run.Frame();
    u32 frontState = 0;
    for (const BalloonPopQueueIcon &icon : game->queueIcons) {
        frontState = icon.slot == 0 ? icon.state : frontState;
    }
    std::printf("front icon state %u\n", frontState);
    failures += Golden("balloon_pop_queue_warning.png");
    // A burst with a quarter of the air from each player.
    for (s32 &air : game->balloon.airBySeat) {
        air = 200;
    }
    std::printf("burst %u\n", BalloonPop_StartExplosion(game));
    for (int i = 0; i < 8; i++) {
        run.Frame();
    }
    u32 confetti = 0;
    for (u32 i = 0; i < BALLOON_POP_CONFETTI; i++) {
        confetti += game->explosion.pieces[i].mark.sprite != nullptr ? 1 : 0;
    }
    std::printf("confetti sprites %u\n", confetti);
    failures += Golden("balloon_pop_burst.png");
    Process_Free(process);
    test::BalloonPopLoop_Remove();
    std::fflush(stdout);
    return failures;
}

TEST(BalloonPopGoldenTest, TheRingItsPickUpTheQueueAndABurstShowOnTheUpperScreen)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("sprites 1, items 2 2 2"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("pick-up flash 1 animation 17"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("front icon state 2"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("burst 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("confetti sprites 36"), std::string::npos) << child.output;
}

} // namespace

namespace {

struct ScreenCase {
    u32 count;
    u32 own;
    const char *panels;
    u32 vip = 0xFF; // a link id shown as a VIP
};

void PrintTo(const ScreenCase &c, std::ostream *out)
{
    *out << c.count << " players";
}

const char *const kNames[] = { "ANN", "BEN", "CAT", "DEE" };

// The screens' layers from the start of the demonstration (with three
// players the one on the left, link id 2, a VIP); with four
// players also play: a growing balloon and a shot from every seat.
int RunScreensToGoldens(const ScreenCase &c)
{
    // The balloon's shake and the confetti draw from the generator: the
    // same pictures whatever ran before in this program.
    Random_SetSeed(0x5EED);
    RandomMT_Init(0x5EED);
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    MinigameScreens s;
    s.Start(test::MinigameToolMembers(), true);
    test::WriteBalloonPopArchive(true);
    test::WriteDataFile(Archive_GetPath(TEXT_SPRITE_ARCHIVE_ID), test::BuildArchive(test::TextSpriteShapeCellBanks()));
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::BalloonPopMessageBanks());
    s.Link(c.own, std::vector<std::string>(kNames, kNames + c.count));
    test::BalloonPopLoop_Install();
    MinigameArgs *args = PlazaGames_NewPlazaArgs(MINIGAME_BALLOON_POP, nullptr, test::kMinigameHeap);
    if (args != nullptr && c.vip < MINIGAME_PLAYERS) {
        args->lobbySlot[c.vip] = 3;
        args->vipMark[3] = 1;
    }
    Process *process = Process_Create(PlazaGames_GetTemplate(MINIGAME_BALLOON_POP), args, HEAP_ID_APPLICATION);
    if (args == nullptr || process == nullptr) {
        std::printf("no game\n");
        return 1;
    }
    Run run { s, process };
    run.count = c.count;
    run.own = c.own;
    int failures = 0;
    // The stylus on its way down the pump.
    if (!run.Until([](BalloonPopGame *g) { return g->displayPhase == 2 && g->demo.step == 2 && g->demo.stylusY >= 52; },
            2000)) {
        std::printf("no demonstration\n");
        return 1;
    }
    BalloonPopGame *game = run.Game();
    std::printf("layers %d, balloon shown %d, stylus %d\n", game->bg != nullptr ? 1 : 0, game->balloon.shown,
        game->stylus.sprite != nullptr && game->stylus.shown != 0 ? 1 : 0);
    u32 pumpColours = 0;
    BalloonPop_GetPumpColours(game, &pumpColours);
    std::printf("pump kind %d, colours %u, pressing %d, dispcnt %08x\n", game->pump.kind, pumpColours,
        game->pump.pressing, DisplayRegisters.main.dispcnt);
    failures += Golden(c.panels);
    if (c.count == 4) {
        const auto playing = [](BalloonPopGame *g) {
            return g->running != 0 && g->balloonActive != 0 && g->balloon.shown != 0 && g->displayPhase == 5;
        };
        if (!run.Until(playing, 3000)) {
            std::printf("no balloon\n");
            return 1;
        }
        game->balloon.air = game->balloon.capacity * 3 / 5;
        // The own shot waits 25 frames before it flies: the others start
        // later so that all four are on their way together.
        const auto shoot = [game](u32 sender) {
            BalloonPopAirRecord record {};
            record.sender = static_cast<u8>(sender);
            record.balloonNumber = static_cast<u16>(game->balloonNumber);
            record.baseAmount = record.amount = 100;
            BalloonPop_AddShot(game, &record);
        };
        shoot(0);
        for (int i = 0; i < 22; i++) {
            run.Frame();
        }
        for (u32 sender = 1; sender < 4; sender++) {
            shoot(sender);
        }
        for (int i = 0; i < 8; i++) {
            run.Frame();
        }
        u32 flying = 0;
        for (const BalloonPopShot &shot : game->shots) {
            flying += shot.active != 0 && shot.mark.sprite != nullptr && shot.mark.shown != 0 ? 1 : 0;
        }
        std::printf("fill %d, shots %u\n", BalloonPop_GetFillPercent(game), flying);
        failures += Golden("balloon_pop_play.png");
        // A stroke begun left of the middle under a nearly full balloon:
        // the left corner goes down, the right rises. The meter is full,
        // so the pump swells and shows red; a puff (a white square in the
        // fixture) starts.
        // The balloon nearly full (with the shots still arriving, 99 %): it
        // grows to its new size first.
        game->balloon.air = game->balloon.capacity * 19 / 20;
        for (int i = 0; i < 30; i++) {
            run.Frame();
        }
        const s32 nearlyFull = BalloonPop_GetFillPercent(game);
        game->pump.meter = 790;
        BalloonPop_UpdatePump(game, 80, 40, 1, 1);
        for (s32 y = 45; y <= 80; y += 5) {
            BalloonPop_UpdatePump(game, 80, y, 1, 0);
        }
        const s32 leftDepth = -game->pump.leftY[0] / 4096;
        const s32 rightDepth = -game->pump.rightY[0] / 4096;
        game->pump.meter = 800;
        game->pump.swell = 30;
        BalloonPop_TintPump(game, game->pump.meter);
        // A stroke's puff at its first frame, in front of the pump.
        std::memset(game->puffFrames, 0, sizeof game->puffFrames);
        const u32 puff = BalloonPop_SpawnPuff(game, 600);
        std::printf("tilted: pressing %d, left %d, right %d, tint %d, puff %u, fill %d\n", game->pump.pressing,
            leftDepth, rightDepth, game->pump.tint, puff, nearlyFull);
        failures += Golden("balloon_pop_pump_tilted.png");
        BalloonPop_UpdatePump(game, 80, 80, 0, 0);
        game->pump.swell = 0;
        game->pump.meter = 0;
        BalloonPop_TintPump(game, 0);
        // The own total becomes 123,456: the counter rolls, then settles
        // and the end puts the still digits over the strips.
        game->ownTotal = 123456;
        BalloonPop_SetCounterValue(&game->counter, game->ownTotal);
        if (!run.Until([](BalloonPopGame *g) { return g->counter.state == 1 && g->counter.settledCount == 2; },
                200)) {
            std::printf("no roll\n");
            return 1;
        }
        u32 strips = 0;
        for (u32 i = 0; i < BALLOON_POP_DIGITS; i++) {
            const BalloonPopCounter &c = game->counter;
            s32 ax = 0, ay = 0, bx = 0, by = 0;
            if (c.stripA[i] != nullptr && c.stripB[i] != nullptr) {
                TextSprite_GetPosition(c.stripA[i], &ax, &ay);
                TextSprite_GetPosition(c.stripB[i], &bx, &by);
            }
            // Both strips of a digit share its column and follow its roll.
            const s32 x = c.labelOffset + 6 + 6 * static_cast<s32>(i);
            strips += c.stripA[i] != nullptr && ax == x && bx == x && ay == c.stripAY[i] && by == c.stripBY[i] ? 1 : 0;
        }
        std::printf("label %d, strips %u, positions", game->counter.label != nullptr ? 1 : 0, strips);
        for (u8 p : game->counter.position) {
            std::printf(" %u", p);
        }
        std::printf("\n");
        failures += Golden("balloon_pop_counter_roll.png");
        // This host keeps the BG layers in front of the strips everywhere
        // (no window 1): with the lower screen's layers off the strips show.
        for (u32 layer = 0; layer < 4; layer++) {
            Bg_ToggleLayer(layer, 0);
        }
        s.Frame([] {});
        failures += Golden("balloon_pop_counter_strips.png");
        for (u32 layer = 0; layer < 4; layer++) {
            Bg_ToggleLayer(layer, 1);
        }
        if (!run.Until([](BalloonPopGame *g) { return g->counter.state == 0 && BalloonPop_IsCounterSettled(&g->counter); },
                400)) {
            std::printf("no settling\n");
            return 1;
        }
        BalloonPop_OnEnd(game->host, 0, nullptr, game);
        // Only the lower sprites: the game's next frame starts closing.
        s.Frame([game] {
            BalloonPop_DrawLowerSprites(game);
            MinigameGfx_VBlank(game->screen);
        });
        u32 still = 0;
        for (const TextSprite *digit : game->counter.still) {
            still += digit != nullptr ? 1 : 0;
        }
        std::printf("still digits %u\n", still);
        failures += Golden("balloon_pop_counter_still.png");
    }
    Process_Free(process);
    test::BalloonPopLoop_Remove();
    std::fflush(stdout);
    return failures;
}

class BalloonPopScreensGoldenTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(BalloonPopScreensGoldenTest, TheLayersShowThePlayersPanelsInTheirColoursAndTheBalloonGrows)
{
    test::TempDir dir;
    const ScreenCase c = GetParam();
    test::ChildResult child = test::ForkRun([c] { return RunScreensToGoldens(c); }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("layers 1, balloon shown 0, stylus 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("colours 256, pressing 1"), std::string::npos) << child.output;
    if (c.count == 4) {
        EXPECT_NE(child.output.find("shots 4"), std::string::npos) << child.output;
        EXPECT_NE(child.output.find("tilted: pressing 1, left 65, right -2, tint 12, puff 1, fill 99"), std::string::npos) << child.output;
        EXPECT_NE(child.output.find("label 1, strips 6"), std::string::npos) << child.output;
        EXPECT_NE(child.output.find("still digits 6"), std::string::npos) << child.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Players, BalloonPopScreensGoldenTest,
    testing::Values(ScreenCase { 2, 0, "balloon_pop_panels_2.png" }, ScreenCase { 3, 0, "balloon_pop_panels_3.png", 2 },
        ScreenCase { 4, 0, "balloon_pop_panels_4.png" }),
    [](const testing::TestParamInfo<ScreenCase> &info) { return std::to_string(info.param.count) + "Players"; });

} // namespace
