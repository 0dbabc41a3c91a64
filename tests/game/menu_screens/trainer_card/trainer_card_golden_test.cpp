// The trainer card reached as a player reaches it: X at home, A on the card
// entry. The front fades in (golden), A flips it to the back with the saved
// signature (golden), B closes it and the map comes back. Then the badge
// case: the lid button opens it (golden: each owned badge at its polish
// look), a rub raises badge 0 a level and B saves it in block 19. Both
// compositors against each golden.
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/data/records/signature_block.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"
#include "game/system/records/index_progress.h"
#include "support/host_clock.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/trainer_card_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Drives the whole field scene in a window and looks into its running child process, so the tests
// can wait for states of the card instead of counting exact frames.
struct CardScene : test::SceneWindow {
    // The data archives are written before the window opens on them. The card's texts join the
    // start menu's banks because both screens run in the same scene.
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        banks[test::kCardTextBank] = test::TrainerCardTextBank();
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteStartMenuIconArchive();
        test::WriteTrainerCardArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        return OpenWindowOn(tree);
    }

    // Hands this file's own path to the base comparison, so callers give only the picture's name.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // Returns null while no child runs, while the child is another application, or while the card
    // has no data yet.
    const TrainerCardScreen *Card() const
    {
        // Another menu can be the child process as well; comparing the main function makes sure
        // the data really is a TrainerCardScreen before the cast.
        const Process *child = field->processBlock->childProcess;
        return child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main
            ? static_cast<const TrainerCardScreen *>(child->data)
            : nullptr;
    }

    // Gives up after 120 frames. The side is checked because the input state alone could be that
    // of the face shown before a flip, and the wipe because a picture taken during the fade would
    // not match its golden.
    bool WaitForCard(u8 side)
    {
        for (int i = 0; i < 120; ++i) {
            Frame();
            const TrainerCardScreen *card = Card();
            if (card != nullptr && card->state == TRAINER_CARD_STATE_INPUT && card->side == side
                && ScreenWipe_IsDone()) {
                return true;
            }
        }
        return false;
    }
};

// Runs in a forked child. The return value becomes the exit code: the number of goldens that
// differ, or 90 when the scene does not open.
int RunDemonstration()
{
    test::FieldOverlayScope overlays;
    CardScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    IndexProgress_SetObtained(SaveData_GetIndexProgress(scene.save));
    // A saved signature: a box round the pad's edge and a diagonal.
    SignatureBlock *block = SaveData_GetSignatureBlock(scene.save);
    if (block != nullptr) {
        u8 *signature = block->bitmap;
        u8 pixels[TRAINER_CARD_SIGNATURE_PIXELS] {};
        for (u32 x = 0; x < TRAINER_CARD_SIGNATURE_WIDTH; x++) {
            for (u32 y = 0; y < TRAINER_CARD_SIGNATURE_HEIGHT; y++) {
                const bool ink = x == 0 || y == 0 || x == 191 || y == 63 || x == 3 * y;
                pixels[(y / 8 * 24 + x / 8) * 64 + y % 8 * 8 + x % 8] = ink ? 1 : 0;
            }
        }
        for (u32 i = 0; i < TRAINER_CARD_SIGNATURE_SIZE; i++) {
            u8 byte = 0;
            for (u32 bit = 0; bit < 8; bit++) {
                // Bit 0 is the leftmost pixel. Pixel 89 is bit 1 of byte 11, and as the only ink
                // in that byte it makes 0x02.
                byte = static_cast<u8>(byte | pixels[i * 8 + bit] << bit);
            }
            signature[i] = byte;
        }
    }
    // Puts the cursor on the card's entry in advance, so A opens it with no moves in the menu.
    scene.field->startMenuCursor = START_MENU_TRAINER_CARD;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_X);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    int failures = 0;
    const bool front = scene.WaitForCard(0);
    std::printf("front %d\n", front ? 1 : 0);
    if (front) {
        // Counts one failure for a golden whatever nonzero value the comparison returns.
        failures += scene.Compare("trainer_card_front.png") != 0;
        scene.Press(SIM_BUTTON_A);
        const bool back = scene.WaitForCard(1);
        std::printf("back %d\n", back ? 1 : 0);
        if (back) {
            failures += scene.Compare("trainer_card_back.png") != 0;
        }
        scene.Press(SIM_BUTTON_B);
        bool map = false;
        for (int i = 0; i < 120 && !map; ++i) {
            scene.Frame();
            // The child's end alone is not enough: the map must be active again and the fade
            // finished.
            map = scene.field->processBlock->childProcess == nullptr && FieldSystem_IsMapActive(scene.field)
                && ScreenWipe_IsDone();
        }
        std::printf("map %d\n", map ? 1 : 0);
    }
    // A card that never appears adds nothing to this count, so the exit code would still be 0. The
    // printed lines are what reveal it to the parent.
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// Owned badges 0-5 and 7 at polish 99, 120, 150, 180, 195, 140 and 199:
// levels 0, 1, 2, 3 (the small shine), 4 (the star), 2 and 4; badge 6 not
// owned.
constexpr u32 kPolish[8] = { 99, 120, 150, 180, 195, 140, 0, 199 };

// Returns the golden failures like the run above, 90 when the scene does not open and 91 when the
// card never takes input.
int RunCaseDemonstration()
{
    test::FieldOverlayScope overlays;
    CardScene scene;
    if (!scene.Open()) {
        return 90;
    }
    // This run uses the touch screen as well as buttons, so the channel and the input system are
    // started before its first frames.
    test::StartPxiChannelInChild();
    Input_Init();
    scene.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    SignatureBlock *block = SaveData_GetSignatureBlock(scene.save);
    // Badges and polish go into the save before the card is opened, so that it shows them. Badge 6
    // is skipped and its 0 in the table is never stored.
    for (u32 badge = 0; badge < 8; badge++) {
        if (badge != 6) {
            TrainerInfo_SetBadge(SaveData_GetTrainerInfo(scene.save), badge);
            SignatureBlock_SetBadgeValue(block, badge, kPolish[badge]);
        }
    }
    scene.field->startMenuCursor = START_MENU_TRAINER_CARD;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_X);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    int failures = 0;
    if (!scene.WaitForCard(0)) {
        std::printf("no card\n");
        return 91;
    }
    const TrainerCardScreen *card = scene.Card();
    std::printf("sprites %d\n", BadgeCaseSprites_Exist(&card->sprites) ? 1 : 0);
    // One frame of contact on the lid button, then a release, so the button is not held while the
    // lid runs.
    test::SetTouch(135, 167, 1);
    scene.Frame();
    test::SetTouch(0, 0, 0);
    // The input state also holds before the lid starts, so lidOpen has to be set too.
    for (int i = 0; i < 60 && !(card->state == TRAINER_CARD_STATE_INPUT && card->lidOpen != 0); ++i) {
        scene.Frame();
    }
    std::printf("open %d\n", card->lidOpen);
    // The sparkle's run and the button's release settle.
    for (int i = 0; i < 10; ++i) {
        scene.Frame();
    }
    failures += scene.Compare("trainer_card_case.png") != 0;
    std::printf("before row %u\n", card->badges.looks[0].paletteRow);
    // Contact at x = 40 and a move to 50 make one stroke on badge 0, which takes its polish from
    // 99 to 100.
    for (const u16 x : { 40, 50 }) {
        test::SetTouch(x, 60, 1);
        scene.Frame();
    }
    test::SetTouch(0, 0, 0);
    scene.Frame();
    // A lower row means more polish: 99 shows row 3 and 100 shows row 2.
    std::printf("after row %u\n", card->badges.looks[0].paletteRow);
    scene.Press(SIM_BUTTON_B);
    bool map = false;
    for (int i = 0; i < 120 && !map; ++i) {
        scene.Frame();
        map = scene.field->processBlock->childProcess == nullptr && FieldSystem_IsMapActive(scene.field)
            && ScreenWipe_IsDone();
    }
    std::printf("map %d\n", map ? 1 : 0);
    // Read from the save block once the map is back, so it shows what closing the card stored, not
    // the screen's own copy.
    std::printf("saved %u\n", SignatureBlock_GetBadgeValue(block, 0));
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(TrainerCardGolden, TheLidButtonOpensTheCaseABadgeRubbedRisesALevelAndBSavesIt)
{
    test::TempDir dir;
    // The card prints the day the game started: a pinned clock keeps it.
    test::HostClock clock;
    clock.SetUtc(2026, 12, 30, 12, 0, 0);
    test::ChildResult child = test::ForkRun(RunCaseDemonstration, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // These lines prove the steps the picture cannot show: the change of row, the return to the
    // map and the stored polish.
    for (const char *line : { "sprites 1\n", "open 1\n", "before row 3\n", "after row 2\n", "map 1\n",
             "saved 100\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

TEST(TrainerCardGolden, XOpensTheCardFrontAFlipsToTheSignedBackBReturnsToTheMap)
{
    test::TempDir dir;
    // The card prints the day the game started: a pinned clock keeps it.
    test::HostClock clock;
    clock.SetUtc(2026, 12, 30, 12, 0, 0);
    test::ChildResult child = test::ForkRun(RunDemonstration, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (const char *line : { "front 1\n", "back 1\n", "map 1\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
