// The signature pad as the player meets it, in the real window: on the
// walking home field the player talks to person 1, whose script closes the
// map, opens the pad and reopens the map. The pad fades in (golden: the
// empty drawing area, title and done button), a stroke is drawn and the
// done button asks (golden: the stroke, the question and the touch yes/no);
// yes closes it and the map comes back. Then X, the card and A: the card's
// back shows the same signature pixel for pixel (golden). Both compositors
// against each golden.
#include "game/data/records/signature_block.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/signature_pad/signature_pad.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/input/input.h"
#include "support/host_clock.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/signature_pad_data.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/trainer_card_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The script sets this variable to 1 as its last act before releasing the player, so it tells that
// the script ran on after the pad had closed.
constexpr u16 kAfterPad = 0x4002;

std::vector<u8> SignatureScript()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll);
    // The order matters: the pad runs as the field's child process while the map is closed, and
    // the variable is set only once the map has been asked to open again.
    b.Op(test::ScriptOp::CloseMap).Op(test::ScriptOp::OpenSignature).Op(test::ScriptOp::OpenMap);
    b.Op(test::ScriptOp::SetVar).Var(kAfterPad).U16(1);
    b.Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

struct PadScene : test::SceneWindow {
    bool Open()
    {
        // The text banks of the start menu, the card and the pad are gathered in one map because
        // the scene data is written with a single call.
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        banks[test::kCardTextBank] = test::TrainerCardTextBank();
        banks[test::kSignatureTextBank] = test::SignaturePadTextBank();
        test::WriteSceneData(SignatureScript(), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteStartMenuIconArchive();
        test::WriteTrainerCardArchive();
        test::WriteSignaturePadArchive();
        test::WriteTouchPanelArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        // Script member 0 of the home tree is replaced by the script with the pad. Data and tree
        // have to be complete before the window is opened on them at the end.
        test::PlaceMember(tree.scripts, 0, SignatureScript());
        test::AddStartMenuScripts(tree);
        return OpenWindowOn(tree);
    }

    // Turns any mismatch into 1, so that the results can be added up as a count of failed
    // pictures.
    int Golden(const char *name) { return SceneWindow::Compare(__FILE__, name) != 0 ? 1 : 0; }

    const Process *Child() const { return field->processBlock->childProcess; }

    const SignaturePad *Pad() const
    {
        const Process *child = Child();
        // The child's data is untyped, so its main function tells which application it belongs to.
        // Without this test the cast could read the memory of another screen; with no child, or a
        // different one, the result is null.
        return child != nullptr && child->steps.main == Signature_ProcessTemplate.main
            ? static_cast<const SignaturePad *>(child->data)
            : nullptr;
    }

    const TrainerCardScreen *Card() const
    {
        const Process *child = Child();
        return child != nullptr && child->steps.main == TrainerCard_ProcessTemplate.main
            ? static_cast<const TrainerCardScreen *>(child->data)
            : nullptr;
    }

    // Tests the condition before each frame and once more after the last. Conditions should fetch
    // Pad() or Card() anew on each call, since the child may change between frames.
    template <typename Pred> bool WaitFor(Pred pred, int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            if (pred()) {
                return true;
            }
            Frame();
        }
        return pred();
    }

    void Tap(u16 x, u16 y)
    {
        // The touch is held for exactly one frame and released for one, so two taps in a row are
        // two separate presses.
        test::SetTouch(x, y, 1);
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
    }
};

// Runs in a forked process and reports through printed lines and its return value: 90 and 91 for a
// start that failed, otherwise the number of pictures that differ.
int RunDemonstration()
{
    test::FieldOverlayScope overlays;
    PadScene scene;
    if (!scene.Open()) {
        return 90;
    }
    test::StartPxiChannelInChild();
    Input_Init();
    scene.RunUntilOpen(60);
    *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(scene.save), START_MENU_VAR_STARTER) = 1;
    scene.TalkToPersonOne();
    int failures = 0;
    // State 1 alone is not enough: the fade has to be over too, or the picture would be taken half
    // dark.
    const bool drawing = scene.WaitFor([&] {
        const SignaturePad *pad = scene.Pad();
        return pad != nullptr && pad->state == 1 && ScreenWipe_IsDone();
    });
    std::printf("drawing %d drawn %d\n", drawing ? 1 : 0,
        drawing && scene.Pad()->bgConfig != nullptr && scene.Pad()->doneButton != nullptr ? 1 : 0);
    // Stops here because the picture and the strokes that follow need the pad to be open.
    if (!drawing) {
        return 91;
    }
    failures += scene.Golden("signature_pad_empty.png");
    // A wave across the area, one point a frame, then lifted.
    for (u16 i = 0; i <= 40; i++) {
        // x runs from 50 to 170 in steps of 3. y goes up and down between 94 and 114, for example
        // i = 0 gives 94 and i = 5 gives 104 + 20 - 10 = 114. The whole wave stays inside the
        // drawing area.
        const u16 x = static_cast<u16>(50 + 3 * i);
        const u16 y = static_cast<u16>(104 + (i % 10 < 5 ? i % 10 : 10 - i % 10) * 4 - 10);
        test::SetTouch(x, y, 1);
        scene.Frame();
    }
    // The stylus is lifted before the button is tapped, so that the tap is not joined to the wave.
    test::SetTouch(0, 0, 0);
    scene.Frame();
    scene.Tap(220, 170);
    const bool asked = scene.WaitFor([&] { return scene.Pad() != nullptr && scene.Pad()->step == SIGNATURE_PAD_ANSWER_DONE; });
    // A few frames more, so that the yes/no panel is drawn before the picture is taken.
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    std::printf("asked %d\n", asked ? 1 : 0);
    failures += scene.Golden("signature_pad_question.png");
    scene.Tap(220, 60);
    // All four conditions are needed: the pad has gone, the map is active, the fade is over and
    // the script has passed its last step. The limit is raised to 300 frames because the closing
    // and the reopening both fall into this wait.
    const bool map = scene.WaitFor([&] {
        return scene.Child() == nullptr && FieldSystem_IsMapActive(scene.field) && ScreenWipe_IsDone()
            && *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(scene.save), kAfterPad) == 1;
    }, 300);
    std::printf("map %d\n", map ? 1 : 0);
    const u8 *bitmap = SaveData_GetSignatureBlock(scene.save)->bitmap;
    u32 ink = 0;
    for (u32 i = 0; i < SIGNATURE_BITMAP_SIZE; i++) {
        // The bitmap holds one bit per pixel, so the number of set bits is the number of inked
        // pixels.
        ink += static_cast<u32>(__builtin_popcount(bitmap[i]));
    }
    std::printf("inked %d\n", ink > 100 ? 1 : 0);
    // The card's back from the start menu.
    scene.field->startMenuCursor = START_MENU_TRAINER_CARD;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    // The menu's cursor was put on the card beforehand, so after X a single A opens it without any
    // moves.
    scene.Press(SIM_BUTTON_X);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    // Ready means that the card takes keys, shows the wanted side and has finished its fade. Side
    // 0 is the front, and A turns it to side 1, the back.
    const auto cardReady = [&](u8 side) {
        const TrainerCardScreen *card = scene.Card();
        return card != nullptr && card->state == TRAINER_CARD_STATE_INPUT && card->side == side && ScreenWipe_IsDone();
    };
    if (scene.WaitFor([&] { return cardReady(0); })) {
        scene.Press(SIM_BUTTON_A);
        if (scene.WaitFor([&] { return cardReady(1); })) {
            const TrainerCardScreen *card = scene.Card();
            bool same = true;
            for (u32 y = 0; y < TRAINER_CARD_SIGNATURE_HEIGHT && same; y++) {
                for (u32 x = 0; x < TRAINER_CARD_SIGNATURE_WIDTH && same; x++) {
                    // The bitmap is stored in 8 x 8 tiles, 24 to a row, with one byte for each
                    // tile row and the leftmost pixel in the lowest bit. For x = 70, y = 29 that
                    // is tile 3 * 24 + 8 = 80, byte 80 * 8 + 5 = 645, bit 6.
                    const u8 byte = bitmap[(y / 8 * 24 + x / 8) * 8 + y % 8];
                    same = TrainerCard_SignaturePixel(card->signature, x, y) == ((byte >> (x % 8)) & 1);
                }
            }
            std::printf("back %d\n", same ? 1 : 0);
            failures += scene.Golden("signature_card_back.png");
        }
    }
    std::printf("failures %d\n", failures);
    // Flushed by hand, so that the lines reach the parent however the process ends.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(SignaturePadGolden, APersonsScriptOpensThePadAStrokeDoneYesAndTheCardsBackShowsIt)
{
    test::TempDir dir;
    // The card prints the day the game started: a pinned clock keeps it.
    test::HostClock clock;
    clock.SetUtc(2026, 12, 30, 12, 0, 0);
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    // The exit code means something only if the child ended normally, so this is asked first.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The exit code counts differing pictures, not steps that never came. If the card's back is
    // not reached, for instance, only the missing line tells.
    for (const char *line : { "drawing 1 drawn 1\n", "asked 1\n", "map 1\n", "inked 1\n", "back 1\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
