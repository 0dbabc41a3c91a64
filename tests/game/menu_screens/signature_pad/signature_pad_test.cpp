// The signature pad run as an application on a save: the done button's
// two questions and their four answers, keys doing nothing, and what the
// save's signature block holds afterwards; then the drawn pad: the
// drawing window, the question printed before the touch panel shows.
#include "game/menu_screens/signature_pad/signature_pad.h"

#include "game/data/records/game_records.h"
#include "game/data/records/signature_block.h"
#include "game/menu_screens/trainer_card/trainer_card.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/records/game_options.h"
#include "game/system/text/font.h"
#include "game/graphics/display.h"
#include "tests/game/menu_screens/menu_app_runner.h"
#include "reg/reg_memory.h"
#include "support/options_screen_data.h"
#include "support/save_fixture.h"
#include "support/signature_pad_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Touch points in screen pixels. The done button lies below the drawing area, which ends at row
// 135, so a tap on it leaves no ink.
constexpr u16 kDoneX = 220;
constexpr u16 kDoneY = 170;
constexpr u16 kYesX = 220;
constexpr u16 kYesY = 60;
// This point lies within the bounds of the drawing area. It is tapped only while a question is
// open, when it means no.
constexpr u16 kNoX = 220;
constexpr u16 kNoY = 100;

class SignaturePadTest : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;

    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        u8 *bitmap = SaveData_GetSignatureBlock(save_)->bitmap;
        // A recognisable filling, so that a stored empty signature can be told from a block that
        // was never written.
        std::fill(bitmap, bitmap + SIGNATURE_BITMAP_SIZE, 0x5A);
    }

    static bool Drawing(const test::MenuAppRunner &run)
    {
        // The application's data can be null, as before it is set up, so both helpers test that
        // first and simply report false.
        const auto *pad = run.Data<SignaturePad>();
        return pad != nullptr && pad->state == 1 && pad->step == SIGNATURE_PAD_DRAWING;
    }

    static bool Step(const test::MenuAppRunner &run, u8 step)
    {
        const auto *pad = run.Data<SignaturePad>();
        return pad != nullptr && pad->step == step;
    }

    // A stroke across the area from (60, 100) to (100, 100).
    static void Stroke(test::MenuAppRunner &run)
    {
        // Nine samples, five pixels apart and one to a frame. The pad itself has to join them into
        // an unbroken line.
        for (u16 x = 60; x <= 100; x += 5) {
            run.Touch(x, 100);
        }
        // A frame without a new touch ends the stroke, so that the next tap is not joined to it.
        run.Frame();
    }

    std::vector<u8> Bitmap() const
    {
        // Copies the block, so that the result can be compared after the save changes again.
        const u8 *bitmap = SaveData_GetSignatureBlock(save_)->bitmap;
        return std::vector<u8>(bitmap, bitmap + SIGNATURE_BITMAP_SIZE);
    }
};

TEST_F(SignaturePadTest, YesStoresTheDrawingThatTheCardShows)
{
    // The record may already hold a value, so the test compares with this one instead of expecting
    // 1.
    const u32 before = GameRecords_Get(SaveData_GetGameRecords(save_), SIGNATURE_RECORD);
    {
        // The inner scope destroys the runner before the save is read, so the checks below see
        // what the closed application left behind.
        test::MenuAppRunner run(&Signature_ProcessTemplate, save_, nullptr, false);
        ASSERT_TRUE(run.RunUntil([&] { return Drawing(run); }));
        run.Press(SIM_BUTTON_B);
        run.Press(SIM_BUTTON_START);
        EXPECT_TRUE(Drawing(run)) << "keys do nothing";
        Stroke(run);
        run.Tap(kDoneX, kDoneY);
        // Ten frames are enough here because this fixture writes no texts that would have to be
        // printed first; the drawn tests below allow 200.
        ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_DONE); }, 10));
        // Question 10 asks whether the drawing is done, and a no to it leads to question 11,
        // whether to start again.
        EXPECT_EQ(run.Data<SignaturePad>()->question, 10);
        EXPECT_EQ(run.Data<SignaturePad>()->yesNoShown, 1);
        run.Tap(kYesX, kYesY);
        EXPECT_TRUE(run.RunToEnd(40));
    }
    const std::vector<u8> bitmap = Bitmap();
    std::vector<u8> pixels(TRAINER_CARD_SIGNATURE_PIXELS);
    // The pixels are read through the card's own unpacking, so the test covers the storage format
    // that both screens share.
    TrainerCard_UnpackSignature(bitmap.data(), pixels.data());
    // The stroke ran along screen row 100, window row 28: ink at rows 29-30.
    u32 ink = 0;
    for (u32 y = 0; y < 64; y++) {
        for (u32 x = 0; x < 192; x++) {
            if (TrainerCard_SignaturePixel(pixels.data(), x, y) != 0) {
                ink++;
                EXPECT_TRUE(y == 29 || y == 30) << x << "," << y;
                EXPECT_TRUE(x >= 29 && x <= 70) << x << "," << y;
            }
        }
    }
    // The stroke runs from window x 60 - 32 = 28 to 100 - 32 = 68. The brush inks one and two
    // pixels further on, so columns 29 to 70, which is 42, in two rows.
    EXPECT_EQ(ink, 2u * 42u);
    EXPECT_EQ(GameRecords_Get(SaveData_GetGameRecords(save_), SIGNATURE_RECORD), before + 1);
}

TEST_F(SignaturePadTest, TheTwoQuestionsAndTheirAnswers)
{
    struct Row {
        bool startOver; // the answer to the second question
        bool inkKept;
    };
    // Both answers to the second question lead back to drawing: yes clears the pad, no keeps the
    // stroke. The second run starts on a save whose signature the first run has just emptied, so
    // the ink it stores is its own.
    for (const Row &r : { Row { true, false }, Row { false, true } }) {
        test::MenuAppRunner run(&Signature_ProcessTemplate, save_, nullptr, false);
        ASSERT_TRUE(run.RunUntil([&] { return Drawing(run); }));
        Stroke(run);
        run.Tap(kDoneX, kDoneY);
        ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_DONE); }, 10));
        run.Tap(kNoX, kNoY);
        ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_AGAIN); }, 10));
        EXPECT_EQ(run.Data<SignaturePad>()->question, 11);
        // After the no the done button is back in its unpressed picture.
        EXPECT_EQ(run.Data<SignaturePad>()->buttonAnimation, 0);
        run.Tap(r.startOver ? kYesX : kNoX, r.startOver ? kYesY : kNoY);
        ASSERT_TRUE(run.RunUntil([&] { return Drawing(run); }, 10));
        const SignaturePad *pad = run.Data<SignaturePad>();
        // The point (40, 29) lies on the stroke, which covers columns 29 to 70 of row 29, so it
        // tells whether the ink survived.
        EXPECT_EQ(SignaturePad_GetPixel(pad->tiles, 40, 29) == SIGNATURE_PAD_INK, r.inkKept);
        // Then done, yes.
        run.Tap(kDoneX, kDoneY);
        ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_DONE); }, 10));
        run.Tap(kYesX, kYesY);
        EXPECT_TRUE(run.RunToEnd(40));
        const std::vector<u8> bitmap = Bitmap();
        // The same must hold for what is stored: an emptied pad writes zeros only, a kept stroke
        // leaves some byte set.
        EXPECT_EQ(std::any_of(bitmap.begin(), bitmap.end(), [](u8 b) { return b != 0; }), r.inkKept);
    }
}

TEST_F(SignaturePadTest, AnUntouchedPadStoresAnEmptySignature)
{
    {
        test::MenuAppRunner run(&Signature_ProcessTemplate, save_, nullptr, false);
        ASSERT_TRUE(run.RunUntil([&] { return Drawing(run); }));
        // Done is tapped without any stroke. The pad begins blank and does not take up the stored
        // signature, so yes replaces the old bytes with zeros.
        run.Tap(kDoneX, kDoneY);
        ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_DONE); }, 10));
        run.Tap(kYesX, kYesY);
        EXPECT_TRUE(run.RunToEnd(40));
    }
    EXPECT_EQ(Bitmap(), std::vector<u8>(SIGNATURE_BITMAP_SIZE, 0)) << "the old 0x5A filling is gone";
}

TEST_F(SignaturePadTest, WithoutASaveThePadStillClosesOnYes)
{
    // With no save there is nowhere to store the drawing, so the test asks only that yes still
    // ends the application.
    test::MenuAppRunner run(&Signature_ProcessTemplate, nullptr, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return Drawing(run); }));
    run.Tap(kDoneX, kDoneY);
    ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_DONE); }, 10));
    run.Tap(kYesX, kYesY);
    EXPECT_TRUE(run.RunToEnd(40));
}

} // namespace

namespace {

// With archive 95, bank 425, the touch panel's archive 84 and the frames:
// the drawn pad.
class SignaturePadScreenTest : public SignaturePadTest {
protected:
    void SetUp() override
    {
        // The base class starts the save first, because the text speed set at the end belongs to
        // its options. The font files are written before the fonts are loaded from them.
        SignaturePadTest::SetUp();
        test::WriteDemoFontArchive();
        test::WriteOptionsFrameArchive();
        test::WriteSignaturePadArchive();
        test::WriteTouchPanelArchive();
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { test::kSignatureTextBank, test::SignaturePadTextBank() } });
        test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        // Slow text, so the panel's wait for the question shows.
        Options_SetTextSpeed(SaveData_GetOptions(save_), 0);
    }

    void TearDown() override
    {
        // Matches the two loads in SetUp, so that the fonts do not stay loaded for the next test.
        Font_Unload(0);
        Font_Unload(1);
    }

    static u16 PanelEntry(const SignaturePad *pad)
    {
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(pad->bgConfig, 0));
        // The tilemap has 32 entries to a row, so this is column 25 of row 6, screen point (200,
        // 48). The tests take 0 there to mean that no panel is shown.
        return map[6 * 32 + 25];
    }

    static bool WindowMatchesTiles(const SignaturePad *pad)
    {
        const Window &window = pad->windows[SIGNATURE_WINDOW_DRAWING];
        // The window and the drawing use the same tile layout, so equal bytes mean that the screen
        // shows the current drawing. A window without pixels counts as a mismatch.
        return window.pixels != nullptr && std::memcmp(window.pixels, pad->tiles, SIGNATURE_PAD_TILE_BYTES) == 0;
    }
};

TEST_F(SignaturePadScreenTest, TheQuestionPrintsBeforeThePanelShowsAndStartingOverClearsTheDrawnArea)
{
    test::MenuAppRunner run(&Signature_ProcessTemplate, save_, nullptr, false);
    ASSERT_TRUE(run.RunUntil([&] { return Drawing(run); }));
    // The pointer is fetched once and used throughout; it is valid only while the application
    // runs, so nothing reads it after RunToEnd.
    const SignaturePad *pad = run.Data<SignaturePad>();
    ASSERT_NE(pad->bgConfig, nullptr);
    ASSERT_NE(pad->doneButton, nullptr);
    EXPECT_EQ(PanelEntry(pad), 0);
    // The label's halves in OBJ characters 0-15, letters in colour 14.
    EXPECT_NE(std::count_if(MainObjImage, MainObjImage + 512, [](u8 b) { return (b & 0xF) == 14 || b >> 4 == 14; }), 0);
    // The palette's slot is asked for rather than assumed. A slot holds 16 colours, so in slot 2,
    // for example, colour 12 would be entry 2 * 16 + 12 = 44.
    const s32 palette = SpriteSystem_GetPaletteIndex(pad->spriteManager, 0, SPRITE_SCREEN_MAIN);
    for (int i = 0; i < 3; i++) {
        run.Frame();
        EXPECT_EQ(PaletteRam_GetMainObj()[palette * 16 + 12], pad->pulseColor) << "the button's colour 12 pulses";
    }
    Stroke(run);
    EXPECT_EQ(SignaturePad_GetPixel(pad->tiles, 40, 29), SIGNATURE_PAD_INK);
    EXPECT_TRUE(WindowMatchesTiles(pad)) << "the stroke reaches the drawing window";
    run.Tap(kDoneX, kDoneY);
    // With the slow text speed the step has not moved on yet, so the panel must still be missing
    // while the button already shows its pressed picture.
    EXPECT_EQ(pad->step, SIGNATURE_PAD_ASK_DONE) << "the question is still printing";
    EXPECT_EQ(PanelEntry(pad), 0);
    EXPECT_EQ(SpriteHandle_GetAnimation(pad->doneButton), 1) << "the button pressed";
    ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_DONE); }, 200));
    // The step changes before the panel has reached the tilemap, so one more frame runs before
    // looking.
    run.Frame();
    EXPECT_NE(PanelEntry(pad), 0) << "the yes/no panel at (25, 6)";
    // No: the panel's press plays before the answer counts.
    run.Tap(kNoX, kNoY);
    // This wait covers both the panel's press animation and the printing of the second question.
    ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_AGAIN); }, 200));
    run.Frame();
    EXPECT_EQ(SpriteHandle_GetAnimation(pad->doneButton), 0);
    run.Tap(kYesX, kYesY);
    ASSERT_TRUE(run.RunUntil([&] { return Drawing(run); }, 60));
    run.Frame();
    EXPECT_EQ(PanelEntry(pad), 0) << "the panel is gone";
    EXPECT_EQ(SignaturePad_GetPixel(pad->tiles, 40, 29), SIGNATURE_PAD_PAPER);
    EXPECT_TRUE(WindowMatchesTiles(pad)) << "the cleared area is shown";
    run.Tap(kDoneX, kDoneY);
    ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_DONE); }, 200));
    run.Tap(kYesX, kYesY);
    EXPECT_TRUE(run.RunToEnd(80));
    // Nothing was drawn after starting over, so the stored signature is empty as well.
    EXPECT_EQ(Bitmap(), std::vector<u8>(SIGNATURE_BITMAP_SIZE, 0));
}

} // namespace

namespace {

// Missing pieces of the pad's data: it still draws what it has, asks, and
// stores the drawing on yes.
TEST_F(SignaturePadScreenTest, WithoutItsTextsOrThePanelsArchiveThePadStillAsksAndStores)
{
    struct Case {
        const char *name;
        bool texts;
        bool panel;
    };
    for (const Case &c : { Case { "no bank 425", false, true }, Case { "no archive 84", true, false } }) {
        SCOPED_TRACE(c.name);
        // Both archives are written anew in each round, so the piece taken away in the first case
        // is back for the second.
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            c.texts ? std::map<u32, std::vector<u8>> { { test::kSignatureTextBank, test::SignaturePadTextBank() } }
                    : std::map<u32, std::vector<u8>> {});
        if (c.panel) {
            test::WriteTouchPanelArchive();
        } else {
            // An empty file takes the place of the archive that SetUp wrote.
            test::WriteDataFile(Archive_GetPath(TOUCH_SUB_WINDOW_ARCHIVE_ID), {});
        }
        {
            test::MenuAppRunner run(&Signature_ProcessTemplate, save_, nullptr, false);
            ASSERT_TRUE(run.RunUntil([&] { return Drawing(run); }));
            const SignaturePad *pad = run.Data<SignaturePad>();
            ASSERT_NE(pad->bgConfig, nullptr);
            // Without its archive the panel is not created, yet the same touch points below still
            // answer the question. Only the picture is lost.
            EXPECT_EQ(pad->yesNoPanel != nullptr, c.panel);
            Stroke(run);
            run.Tap(kDoneX, kDoneY);
            ASSERT_TRUE(run.RunUntil([&] { return Step(run, SIGNATURE_PAD_ANSWER_DONE); }, 200));
            run.Tap(kYesX, kYesY);
            EXPECT_TRUE(run.RunToEnd(80));
        }
        const std::vector<u8> bitmap = Bitmap();
        EXPECT_TRUE(std::any_of(bitmap.begin(), bitmap.end(), [](u8 b) { return b != 0; })) << "the stroke is stored";
    }
}

} // namespace
