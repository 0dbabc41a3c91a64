// The main menu's mail entry in the forked game: offered after the
// companion entry while a saved game exists, it starts the mail settings,
// whose menu B leaves for the title screen; without a saved game it is not
// offered.
#include "game/online/mail/mail_settings.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/online/mail/mail_settings_screens.h"
#include "game/title/main_menu.h"
#include "game/title/opening_movie.h"
#include "game/title/title_screen.h"

#include "support/temp_dir.h"
#include "support/title_run.h"

#include "mail_data.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using test::TitleStage;

// Holds the template by reference because the stages compare against the screen itself; the
// templates passed here are globals and outlive the script. Waiting for the wipe keeps the button
// from being pressed before the screen is fully shown.
std::function<bool()> Showing(const ProcessTemplate &screen)
{
    return [&screen] { return test::IsShowing(screen) && ScreenWipe_IsDone(); };
}

std::function<void()> Press(std::vector<SimButton> buttons)
{
    // The buttons are copied into the function, since it runs long after the argument is gone.
    return [buttons] { test::PressOnce(buttons); };
}

test::TitleRunOptions MailRunOptions()
{
    test::TitleRunOptions options;
    options.timeoutSeconds = 90;
    options.maxFrames = 3000;
    options.radio = true;
    options.writeTree = [] {
        test::WriteTitleDataTree();
        // The mail banks start out from the title's own, so the title and the main menu keep their
        // texts when this archive is written over the tree's.
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::MailMessageBanks());
    };
    return options;
}

} // namespace

TEST(MailSettingsMenu, TheMainMenusMailEntryStartsTheMailSettingsAndBLeavesForTheTitle)
{
    test::TempDir dir;
    // The saved game has to be there before the run starts, as the main menu decides by it whether
    // to offer the mail entry.
    test::WriteSavedGame(3, -1, 7, 9, 1);
    // The cursor starts on Continue, the first row. Three stages press Down once each, passing New
    // Game and Companion to reach Mail, the fourth, and the next stage picks it.
    const std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        // Continue, New Game, Companion, Mail.
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 3 },
        { "down", [] { return true; }, Press({ SIM_BUTTON_DOWN }), 3 },
        { "down again", [] { return true; }, Press({ SIM_BUTTON_DOWN }), 3 },
        { "pick mail", [] { return true; }, Press({ SIM_BUTTON_A }), 3 },
        { "mail menu", [] { return test::IsShowing(MailSettingsApp) && MailSettingsScreens_GetState() == 0; },
            [] {
                std::printf("mail menu shown\n");
                test::PressOnce({ SIM_BUTTON_B });
            },
            30 },
        { "title again", Showing(TitleScreen_ProcessTemplate), [] { std::printf("title again\n"); } },
    };
    test::ChildResult child = test::RunTitleScript(MailRunOptions(), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const size_t menu = child.output.find("mail menu shown\n");
    ASSERT_NE(menu, std::string::npos) << child.output;
    // The search starts at the mail menu's line, so the title counts only if it appears after that
    // menu and not before it.
    EXPECT_NE(child.output.find("title again\n", menu), std::string::npos) << child.output;
}

TEST(MailSettingsMenu, WithoutASavedGameTheMailEntryIsNotOffered)
{
    test::TempDir dir;
    // The last stage waits until the main menu is gone and then prints whether the mail settings
    // are what replaced it.
    const std::vector<TitleStage> stages = {
        { "opening", Showing(OpeningMovie_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        { "title", Showing(TitleScreen_ProcessTemplate), Press({ SIM_BUTTON_START }) },
        // New Game alone: Down stays on it and A starts a new game.
        { "main menu", Showing(MainMenuApp), Press({ SIM_BUTTON_DOWN }), 3 },
        { "pick", [] { return true; }, Press({ SIM_BUTTON_A }), 3 },
        { "not mail", [] { return !test::IsShowing(MainMenuApp); },
            [] { std::printf("mail shown %d\n", test::IsShowing(MailSettingsApp) ? 1 : 0); }, 10 },
    };
    test::ChildResult child = test::RunTitleScript(MailRunOptions(), stages);
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The line is printed by the last stage, so a script that stopped earlier fails here too.
    EXPECT_NE(child.output.find("mail shown 0\n"), std::string::npos) << child.output;
}
