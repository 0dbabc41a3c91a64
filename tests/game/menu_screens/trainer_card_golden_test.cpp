// The trainer card reached as a player reaches it: X at home, A on the card
// entry. The front fades in (golden), A flips it to the back with the saved
// signature (golden), B closes it and the map comes back. Both compositors
// against each golden.
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe.h"
#include "game/menu_screens/trainer_card.h"
#include "game/data/records/signature_block.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/index_progress.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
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

// Runs the field scene with the start menu and the card in one window, and lets a test wait on the
// card's own state.
struct CardScene : test::SceneWindow {
    bool Open()
    {
        // The card's text bank is added to the start menu's before the scene data is written, as
        // the window opens on the finished data.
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

    // Supplies this file's path, leaving only the picture's name to the caller.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    // Null means that the card is not the running child or has no data yet, so callers must test
    // the result on each frame.
    const TrainerCardScreen *Card() const
    {
        const Process *child = field->processBlock->childProcess;
        // The main function identifies the application; the cast is valid only for the card's own
        // data.
        return child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main
            ? static_cast<const TrainerCardScreen *>(child->data)
            : nullptr;
    }

    // Runs a frame before each look, 120 at most. Input state, side and finished wipe must hold
    // together, so the picture compared afterwards is a settled one.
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

// Meant for a forked child: returns the number of differing goldens as the exit code, or 90 if the
// scene cannot open.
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
                // The box uses the edges of the 192 by 64 pad, and x == 3 * y draws a line from
                // the top left corner to (189, 63).
                const bool ink = x == 0 || y == 0 || x == 191 || y == 63 || x == 3 * y;
                pixels[(y / 8 * 24 + x / 8) * 64 + y % 8 * 8 + x % 8] = ink ? 1 : 0;
            }
        }
        for (u32 i = 0; i < TRAINER_CARD_SIGNATURE_SIZE; i++) {
            u8 byte = 0;
            for (u32 bit = 0; bit < 8; bit++) {
                // Eight pixels fill one byte from bit 0 upwards. Pixel 1728 becomes bit 0 of byte
                // 216.
                byte = static_cast<u8>(byte | pixels[i * 8 + bit] << bit);
            }
            signature[i] = byte;
        }
    }
    // Preselects the card, so X and then A reach it without moving the cursor.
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
        failures += scene.Compare("trainer_card_front.png") != 0;
        scene.Press(SIM_BUTTON_A);
        // Asking for side 1 keeps the front's own input state from ending the wait.
        const bool back = scene.WaitForCard(1);
        std::printf("back %d\n", back ? 1 : 0);
        if (back) {
            failures += scene.Compare("trainer_card_back.png") != 0;
        }
        scene.Press(SIM_BUTTON_B);
        bool map = false;
        for (int i = 0; i < 120 && !map; ++i) {
            scene.Frame();
            // The map counts as back only when the child is gone, the map is active and the wipe
            // has ended.
            map = scene.field->processBlock->childProcess == nullptr && FieldSystem_IsMapActive(scene.field)
                && ScreenWipe_IsDone();
        }
        std::printf("map %d\n", map ? 1 : 0);
    }
    std::printf("failures %d\n", failures);
    // Pushes the printed lines out before the child ends, since the parent searches them.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(TrainerCardGolden, XOpensTheCardFrontAFlipsToTheSignedBackBReturnsToTheMap)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The exit code counts only pictures that differ. A step that was never reached shows up as a
    // missing line here.
    for (const char *line : { "front 1\n", "back 1\n", "map 1\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
