// The club's two screens in the real window, compared with PNG goldens by
// both compositors: the room with two friends at their seats and the
// player in front of them over the panels with those two lit, then the
// first friend's profile page after a touch on his panel.
#include "tests/game/online_club/club_screen_fixture.h"

#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

int RunToGoldens()
{
    test::OpenCaptureWindow();
    test::ClubScreens s;
    // Ben, a boy in the voice chat, recruiting a single battle; Cat, a girl,
    // idle; Dee is in the roster but not in the club.
    s.Start({ { 0, "BEN", 1, test::kClubLook, 9, 1 }, { 1, "CAT", 0, 5, 16, 0 }, { 2, "DEE", 0, 11, 16, 0 } });
    test::ReleaseAllInput();
    ClubMatchCharacter *ben = s.Enter(0);
    ClubMatchCharacter *cat = s.Enter(1);
    if (ben == nullptr || cat == nullptr) {
        std::printf("no characters\n");
        return 9;
    }
    s.roster->records[0].battlesWon = 12;
    s.roster->records[0].battlesLost = 3;
    s.roster->records[0].trades = 7;
    s.roster->records[0].year = 2026;
    s.roster->records[0].month = 11;
    s.roster->records[0].day = 4;
    // The player a few steps into the room, so that the camera shows it
    // whole.
    s.PlacePlayer(7, 6, GRID_DIR_UP);
    for (int i = 0; i < 50; i++) {
        s.Frame();
    }
    ClubMatchRoom_SetFriendMode(&s.room, ben, 1);
    // Still frames at the hop's lowest point: the sprites drawn again, no
    // step of the screens.
    while (ben->timer != 0) {
        s.Frame();
    }
    auto still = [&] {
        test::RunGameFrameWith([&] {
            s.DrawSprites();
            s.VBlank();
            return 0;
        });
    };
    int failures = 0;
    std::printf("states %u %u panels %u %u %u\n", ben->state, cat->state, ClubPanels_GetState(&s.panels, 1),
        ClubPanels_GetState(&s.panels, 2), ClubPanels_GetState(&s.panels, 3));
    failures += test::CompareEachCompositorWithGolden(still, __FILE__, "club_room_panels.png") != 0;
    s.Touch(60, 24);
    for (int i = 0; i < 8 && s.panels.profileMode != CLUB_PROFILE_OPEN; i++) {
        s.Frame();
    }
    std::printf("profile %u page %u\n", s.panels.profileMode, s.panels.profilePage);
    failures += test::CompareEachCompositorWithGolden(still, __FILE__, "club_profile.png") != 0;
    std::fflush(stdout);
    s.Stop();
    return failures;
}

TEST(ClubScreensGoldenTest, TheRoomThePanelsAndAProfileShowTheirGraphics)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("states 4 3 panels 2 2 0"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("profile 2 page 0"), std::string::npos) << child.output;
}

} // namespace
