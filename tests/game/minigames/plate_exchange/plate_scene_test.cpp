// The plate exchange's scene drawn from the work: five creatures dropped
// onto the plate with their names, and the result names after the stop, in
// the real window and compared with PNG goldens by both compositors; and
// the scene built from archives with missing, short or damaged members,
// which draws without what it could not read.
#include "game/minigames/plate_exchange/plate_exchange.h"
#include "game/minigames/plate_exchange/plate_scene.h"

#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/message_bank_builder.h"
#include "support/plate_scene_archive.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Both pointers are borrowed. The unique_ptr local to the running body owns the work, and the
// scene is released with PlateScene_Free before that body returns. They are globals because Frame
// takes no arguments, so it can be handed over as a plain callback. They must both be set before
// the first Frame.
PlateExchange *sGame = nullptr;
PlateScene *sScene = nullptr;

// Indexed by link id, so NewWork can serve at most five players.
const char *const kNames[5] = { "ANNA", "BEN", "CLEO", "DAN", "EVE" };

// One pass of the main loop: input, scene update and drawing come first, then the main and print
// tasks and the swap request. Everything after SIM_EndVBlank is the blanking half, with
// PlateScene_VBlank ahead of the blanking tasks. PlateExchange_RunStates is not called here, so
// the tests must start drops, countdown and fade themselves.
void Frame()
{
    Input_Update();
    PlateExchange_UpdateScene(sGame);
    PlateScene_Draw(sScene, sGame);
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    Render3D_ProcessSwapRequest();
    SIM_RunHostFrame();
    SIM_EndVBlank();
    BlendFade_Update();
    ScreenWipe_Update();
    PlateScene_VBlank(sScene);
    SysTask_RunList(SysTask_GetVBlankList());
}

// The order matters: heaps come before anything that allocates, and the font archive is written
// before Font_Load reads it. The plate heap is made last, from the application heap that the fonts
// already use, and PlateScene_New is later given that heap.
void SetUpSystems()
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    test::ResetTextSystems();
    Font_InitManager();
    test::WriteDemoFontArchive();
    test::WriteWindowFrameArchive();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    Heap_Create(HEAP_ID_APPLICATION, PLATE_EXCHANGE_HEAP, PLATE_EXCHANGE_HEAP_SIZE);
}

// A work of n players with the own seat 0 and link ids equal to seats.
std::unique_ptr<PlateExchange> NewWork(u32 n)
{
    auto game = std::make_unique<PlateExchange>();
    std::memset(game.get(), 0, sizeof *game);
    game->participants = n;
    game->ownId = 0;
    game->ownSeat = 0;
    game->message = PLATE_MSG_NONE;
    for (u32 id = 0; id < n; id++) {
        game->seats[id] = { static_cast<u16>(id), static_cast<u16>(id) };
        const test::Codes codes = test::GameChars(kNames[id]);
        for (u32 i = 0; i < codes.size() && i < PLATE_NAME_LENGTH; i++) {
            game->names[id][i] = codes[i];
        }
        // The terminator directly follows the last code: a name of four codes fills entries 0 to 3
        // and has 0xFFFF in entry 4.
        game->names[id][codes.size()] = 0xFFFF;
    }
    game->ownStartAngle = PlateExchange_GetStartAngle(n, 0);
    // The start angle is kept twice, in whole degrees and here in the plate's finer units,
    // PLATE_DEGREE of them to a degree.
    game->startOffset = game->ownStartAngle * PLATE_DEGREE;
    PlateExchange_InitPlate(game.get());
    return game;
}

// The drops as the states start them, one every 15 frames, then frames
// until every creature has landed (at most the limit).
u32 DropAll(u32 limit)
{
    const u32 n = sGame->participants;
    u32 frames = 0;
    for (u32 order = 0; order < n; order++) {
        // The loop index serves as drop order and seat alike, so the creatures fall in seat order.
        // For five players the drops start at frames 0, 15, 30, 45 and 60.
        PlateExchange_StartDrop(sGame, order, order, PlateExchange_GetTargetAngle(n, order) * PLATE_DEGREE, order);
        // These frames run whatever the limit is. Five players use 75 of them, which leaves 125 of
        // a limit of 200 for the last landings.
        for (u32 f = 0; f < 15; f++, frames++) {
            Frame();
        }
    }
    auto landed = [] {
        for (u32 seat = 0; seat < sGame->participants; seat++) {
            if (!sGame->creatures[seat].landed) {
                return false;
            }
        }
        return true;
    };
    for (; frames < limit && !landed(); frames++) {
        Frame();
    }
    // Zero can stand for a timeout because a real count is at least 15 for one participant. The
    // landing is tested again since the last allowed frame may have brought the final creature
    // down.
    return landed() ? frames : 0;
}

// Runs inside a forked child and returns the comparison's value as the exit code, where the test
// expects 0. A drop that times out does not stop it; the printed frame count reports that.
int RunToGolden(const char *golden, bool result)
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    SetUpSystems();
    test::WritePlateSceneArchive();
    test::WritePlateSpriteArchive();
    auto game = NewWork(5);
    sGame = game.get();
    // The scene is built from the two archives written above, so they have to be on disk by now.
    sScene = PlateScene_New(PLATE_EXCHANGE_HEAP, 0);
    const u32 landed = DropAll(200);
    std::printf("landed after %u frames\n", landed);
    if (!result) {
        // The countdown after the landing, in its first number.
        PlateExchange_StartCountdown(sGame);
    }
    if (result) {
        // A stop 50 degrees on: the names follow from the creature nearest
        // behind the own target, window 0 first.
        PlateExchange_RotateAll(sGame, 50 * PLATE_DEGREE);
        PlateExchange_FindNearestCreature(sGame);
        // The spin is skipped: the state is set by hand once the rotation and the nearest creature
        // are settled. One run of the state machine then moves 36 on to 37, the value the test
        // looks for in the output.
        sGame->state = 36;
        PlateExchange_RunStates(sGame);
        std::printf("result seat %u state %u\n", sGame->resultSeat, sGame->state);
    }
    for (u32 f = 0; f < 3; f++) {
        Frame();
    }
    std::printf("drawn %u countdown %d\n", PlateScene_GetDrawnObjects(sScene), PlateScene_IsCountdownShown(sScene) ? 1 : 0);
    // The comparison receives Frame so that it can draw the scene again, which is why the scene is
    // freed only afterwards.
    const int match = test::CompareEachCompositorWithGolden(Frame, __FILE__, golden);
    PlateScene_Free(sScene);
    std::fflush(stdout);
    return match;
}

TEST(PlateSceneGoldenTest, FiveCreaturesWithTheirNamesAndTheResultNames)
{
    test::TempDir dir;
    struct Case {
        const char *golden;
        bool result;
        const char *reached;
    };
    // The last field guards against a golden that matches the wrong moment. Five players with
    // every object give 1 + 3 * 5 = 16 drawn, with the countdown sprite visible; the second case
    // must have entered state 37.
    const Case cases[] = {
        { "plate_five_creatures.png", false, "drawn 16 countdown 1" },
        { "plate_result_names.png", true, "state 37" },
    };
    for (const Case &c : cases) {
        test::ChildResult child = test::ForkRun([&] { return RunToGolden(c.golden, c.result); }, 120);
        ASSERT_TRUE(child.exited) << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.golden << "\n" << child.output;
        EXPECT_NE(child.output.find(c.reached), std::string::npos) << c.golden << "\n" << child.output;
        // DropAll gives 0 when a creature did not land in time, and RunToGolden carries on
        // regardless, so this is where a timeout fails the test.
        EXPECT_EQ(child.output.find("landed after 0 "), std::string::npos) << child.output;
    }
}

// Objects drawn with every member: the plate, then a creature, shadow and
// marker per seat.
u32 FullDraw(u32 n)
{
    return 1 + 3 * n;
}

// Each case edits a map from member number to bytes, builds the archive from it in a child and
// compares the plate flag and object count. A member that cannot be used must cost just the
// objects that need it, while the drops still land and the scene still runs.
TEST(PlateSceneTest, MissingShortOrDamagedMembersLeaveTheirObjectsOut)
{
    using Members = std::map<u32, std::vector<u8>>;
    struct Case {
        const char *name;
        u32 participants;
        std::function<void(Members &)> change;
        bool archive;
        bool plate;
        u32 drawn;
    };
    // The plate's member is the player count less one: 4 for five players, 1 for two. The creature
    // and shadow models are shared by the seats, so losing one of them takes away five objects of
    // 16 and leaves 11. The last case keeps the creature model and the plate of three, hence 1 + 3
    // = 4 objects.
    const Case cases[] = {
        { "every member", 5, [](Members &) {}, true, true, FullDraw(5) },
        { "no archive", 5, [](Members &) {}, false, false, 0 },
        { "creature model cut short", 5, [](Members &m) { m[0].resize(m[0].size() / 2); }, true, true, 1 + 2 * 5 },
        { "shadow model of random bytes", 5,
            [](Members &m) {
                for (size_t i = 0; i < m[5].size(); i++) {
                    // The bytes follow from the index (11, 48, 85 and so on), so the damage is the
                    // same in every run. The size stays as it was, but the header is overwritten
                    // too.
                    m[5][i] = static_cast<u8>(i * 37 + 11);
                }
            },
            true, true, 1 + 2 * 5 },
        { "the plate of five empty", 5, [](Members &m) { m[4].clear(); }, true, false, 3 * 5 },
        { "two players use member 1", 2, [](Members &m) { m[2].clear(), m[3].clear(), m[4].clear(); }, true, true,
            FullDraw(2) },
        { "two players without member 1", 2, [](Members &m) { m[1].clear(); }, true, false, 3 * 2 },
        { "a marker and its animation gone, another animation cut", 3,
            [](Members &m) {
                // Clearing leaves the key in the map with no bytes, so later members keep their
                // numbers. Only the lost marker model lowers the count, from 10 to 9; the cut
                // animation costs no object.
                m[7].clear();
                m[12].clear();
                m[13].resize(8);
            },
            true, true, FullDraw(3) - 1 },
        { "graphics members short or empty", 4,
            [](Members &m) {
                for (u32 member : { 16u, 18u, 21u, 24u, 25u }) {
                    m[member].resize(6);
                }
                m[17].clear();
                m[20].resize(4);
            },
            true, true, FullDraw(4) },
        { "archive of members 0-2 only", 3, [](Members &m) { m.erase(m.find(3), m.end()); }, true, true, 1 + 3 },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        const test::ChildResult child = test::ForkRun(
            [&] {
                test::ResetGeometry();
                SetUpSystems();
                if (c.archive) {
                    Members members = test::PlateSceneMembers();
                    c.change(members);
                    // Cases that clear or cut members keep their keys; only the erasing case gets
                    // here. Its highest key is 2, so the list has three entries and the archive
                    // really ends there, instead of holding empty members up to the end.
                    if (members.rbegin()->first < 26) {
                        // Only the members kept: the archive ends after them.
                        std::vector<std::vector<u8>> list(members.rbegin()->first + 1);
                        for (const auto &[member, bytes] : members) {
                            list[member] = bytes;
                        }
                        test::WriteDataFile(Archive_GetPath(test::kPlateSceneArchive), test::BuildArchive(list));
                    } else {
                        test::WritePlateSceneArchive(members);
                    }
                }
                auto game = NewWork(c.participants);
                sGame = game.get();
                sScene = PlateScene_New(PLATE_EXCHANGE_HEAP, 0);
                // Even the case without an archive must get a scene and see its creatures land,
                // since landing may not depend on what could be drawn.
                if (sScene == nullptr || DropAll(200) == 0) {
                    return 2;
                }
                // The button's screens and the sub screen's fade go through too.
                PlateExchange_StartButtonAnimation(sGame);
                PlateExchange_StartFade(sGame, 1);
                for (u32 f = 0; f < 20; f++) {
                    Frame();
                }
                std::printf("plate %d drawn %u\n", PlateScene_HasPlate(sScene) ? 1 : 0,
                    PlateScene_GetDrawnObjects(sScene));
                PlateScene_Free(sScene);
                return 0;
            },
            60);
        // A child that crashed ends the whole test here, while a wrong count below still lets the
        // remaining cases run.
        ASSERT_TRUE(child.exited) << c.name << "\n" << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << child.output;
        // The line break belongs to the searched text: without it, a wanted "drawn 1" would also
        // be found in "drawn 16".
        const std::string expected = "plate " + std::to_string(c.plate ? 1 : 0) + " drawn " + std::to_string(c.drawn) + "\n";
        EXPECT_NE(child.output.find(expected), std::string::npos) << c.name << ": wanted " << expected << child.output;
    }
}

} // namespace

namespace {

// The scene archive stays whole here and only the sprite archive is changed. The countdown itself
// must run to its end in each case, whether or not its sprite could be built.
TEST(PlateSceneTest, TheCountdownSpriteShowsWhileTheCountdownRunsAndGoesAfter)
{
    using Members = std::map<u32, std::vector<u8>>;
    struct Case {
        const char *name;
        std::function<void(Members &)> change;
        bool shown;
    };
    // These numbers index the sprite archive, not the scene archive of the test above: 14 holds
    // the characters, 13 the cells and 12 the animations. Damage to any one of them is expected to
    // keep the sprite away for the entire countdown.
    const Case cases[] = {
        { "every resource", [](Members &) {}, true },
        { "no characters", [](Members &m) { m[14].clear(); }, false },
        { "cells cut to a header", [](Members &m) { m[13].resize(12); }, false },
        { "animations of random bytes", [](Members &m) {
              // The first 16 bytes stay as built, so the damage lies behind an intact start. The
              // first changed byte is 16 * 53 + 7 = 855, stored as 87.
              for (size_t i = 16; i < m[12].size(); i++) {
                  m[12][i] = static_cast<u8>(i * 53 + 7);
              }
          }, false },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        const test::ChildResult child = test::ForkRun(
            [&] {
                test::ResetGeometry();
                SetUpSystems();
                test::WritePlateSceneArchive();
                Members members = test::PlateSpriteMembers();
                c.change(members);
                test::WritePlateSpriteArchive(members);
                auto game = NewWork(3);
                sGame = game.get();
                sScene = PlateScene_New(PLATE_EXCHANGE_HEAP, 0);
                if (sScene == nullptr) {
                    return 2;
                }
                PlateExchange_StartCountdown(sGame);
                u32 shownFrames = 0;
                u32 frames = 0;
                // The first five frames run even if the counter reads zero, so a countdown that
                // has not begun counting does not end the loop. The bound of 300 stops one that
                // never finishes.
                for (; frames < 300 && (frames < 5 || sGame->countdownFrames != 0); frames++) {
                    Frame();
                    // Sampled after the frame, so the frame that brings the counter to zero
                    // already counts as hidden. A loop of 90 frames should therefore give 89
                    // shown.
                    shownFrames += PlateScene_IsCountdownShown(sScene) ? 1 : 0;
                }
                // One more frame past the end, after which the sprite must be gone in the damaged
                // cases as well.
                Frame();
                // Every frame of the countdown but the one it ends in.
                std::printf("shown %u, whole %d, after %d\n", shownFrames, shownFrames + 1 == frames ? 1 : 0,
                    PlateScene_IsCountdownShown(sScene) ? 1 : 0);
                PlateScene_Free(sScene);
                return 0;
            },
            60);
        ASSERT_TRUE(child.exited) << c.name << "\n" << child.output;
        EXPECT_EQ(child.exitCode, 0) << c.name << "\n" << child.output;
        EXPECT_NE(child.output.find("after 0"), std::string::npos) << c.name << "\n" << child.output;
        if (c.shown) {
            EXPECT_NE(child.output.find("whole 1"), std::string::npos) << c.name << "\n" << child.output;
        } else {
            EXPECT_NE(child.output.find("shown 0,"), std::string::npos) << c.name << "\n" << child.output;
        }
    }
}

} // namespace
