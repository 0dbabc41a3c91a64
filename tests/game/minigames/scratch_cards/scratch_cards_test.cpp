// The cards as an application driven by stylus strokes: the choices, a
// win with two wilds, a card without a match, giving a card up, the
// yes/no answer, the fourth panel, edge samples and a surface that does
// not fit the heap.
#include "game/minigames/scratch_cards/scratch_cards.h"

#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "support/display_scene.h"
#include "support/input_registers.h"
#include "support/scratch_board_data.h"
#include "support/signature_pad_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "tp/tp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<u16, u16>;

// Drives a whole visit frame by frame and checks its steps, sprites, palettes and results after
// pen strokes. Start creates the process; Frame feeds it samples, runs it with the task lists and
// frees it once it ends, so a null process_ means that the visit is over. Until, ChooseCards,
// NextCard, Scratch and GiveUp are built on Frame. The order matters: start, choose the cards,
// then set the symbols before scratching. Prizes are read from args_, which the process writes to.
constexpr u8 W = SCRATCH_WILD;
// The top-left corner of each panel's reveal area of 25 x 20 cells, row by row; panel 4 is the
// middle one.
constexpr u32 kRevealCorners[SCRATCH_PANELS][2] = { { 42, 27 }, { 117, 27 }, { 189, 27 }, { 42, 74 }, { 117, 74 },
    { 189, 74 }, { 42, 120 }, { 117, 120 }, { 189, 120 } };

class ScratchCardsTest : public testing::Test {
protected:
    // Each test writes its data files into a directory of its own.
    test::TempDir dir_;

    // The files go into dir_, which is built before this runs, and each archive must be written
    // before the load that reads it.
    void SetUp() override
    {
        test::ResetTextSystems();
        test::WriteDemoFontArchive();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        Font_Load(2, HEAP_ID_APPLICATION);
        test::WriteTouchPanelArchive();
        test::WriteScratchCardData();
        TouchScreen_ResetSampling();
    }
    void TearDown() override
    {
        // A visit left in play runs its exit step, which gives back the
        // sprite managers and touch sampling that outlive the heaps.
        if (process_ != nullptr) {
            Process_End(process_);
            Process_Free(process_);
            process_ = nullptr;
        }
        // Taken out so that no callback set during the visit can run in a later test.
        VBlank_SetCallback(nullptr, nullptr);
        ScreenWipe_SetMainMasterBrightness(0);
        ScreenWipe_SetSubMasterBrightness(0);
        for (u32 font = 0; font < 3; font++) {
            Font_Unload(font);
        }
        TouchScreen_StopSampling();
        TouchScreen_ResetSampling();
    }

    // Clears the last visit's results and hands the process the address of args_, so the fixture
    // must outlive it. Call it only when no visit is running, because process_ is overwritten.
    void Start()
    {
        args_ = ScratchCardArgs {};
        process_ = Process_Create(&ScratchCard_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        frames_ = 0;
    }

    // Null before the main state, after it and once the process is freed, so conditions that may
    // outlast the visit have to test it first.
    ScratchCardGame *Game() const
    {
        return process_ != nullptr && process_->state == PROCESS_STATE_MAIN
            ? static_cast<ScratchCardGame *>(Process_GetData(process_))
            : nullptr;
    }
    // Gives 99 outside the main state, which makes comparisons with a step fail instead of reading
    // a stale sub-state.
    u32 Step() const { return process_ != nullptr && process_->state == PROCESS_STATE_MAIN ? process_->subState : 99; }

    // One frame with the pen at these samples (none: pen up); true when the
    // application has ended.
    bool Frame(const std::vector<Point> &samples)
    {
        for (const Point &p : samples) {
            test::SetTouch(p.first, p.second, 1);
            TP_PxiCallback(TP_PXI_TAG, 0, 0);
        }
        if (samples.empty()) {
            test::SetTouch(0, 0, 0);
            TP_PxiCallback(TP_PXI_TAG, 0, 0);
        }
        Input_Update();
        // The end is only noted here, as the task lists and the V-blank work of this frame still
        // run before the process is freed.
        const bool ended = Process_Run(process_) != 0;
        SysTask_RunList(SysTask_GetMainList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        VBlank_RunCallback();
        SysTask_RunList(SysTask_GetVBlankList());
        frames_++;
        if (ended) {
            Process_Free(process_);
            // From here on Game returns null and Step 99, and TearDown has nothing left to end.
            process_ = nullptr;
        }
        return ended;
    }

    // Runs frames with the pen up. The condition is tested before each frame, so one that already
    // holds costs none. When the process ends it is asked once more, which lets a wait for
    // process_ to become null succeed.
    bool Until(const std::function<bool()> &done, int limit = 2000)
    {
        for (int i = 0; i < limit; i++) {
            if (done()) {
                return true;
            }
            if (process_ == nullptr || Frame({})) {
                return done();
            }
        }
        return false;
    }

    // The three choices, then the first card ready for the stylus.
    void ChooseCards()
    {
        for (int choice = 0; choice < 3; choice++) {
            // A failed ASSERT leaves only this helper, so the calling test goes on and fails at
            // its own checks.
            ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_CHOOSE_CARD; }));
            Frame({ { 100, 100 }, { 100, 100 } });
            // Ends the press, so that the next choice gets a fresh one.
            Frame({});
        }
        ReadyToScratch();
    }

    void ReadyToScratch()
    {
        ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_PLAY; }));
        // Keeps the pen up for another 40 frames, so that no test's first stroke falls on the
        // frame in which the play step begins.
        for (int i = 0; i < 40; i++) {
            Frame({});
        }
    }

    // Past the slide between cards to the next card's scratching.
    void NextCard()
    {
        // The finished card may still be in its play step, and ReadyToScratch alone would then
        // return at once on the old card. Waiting for the slide first rules that out.
        ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_SLIDE_OUT_CARD; }));
        ReadyToScratch();
    }

    // Overwrites the dealt symbols of the card in play. The list needs all nine entries, as only
    // its address is passed on, and Game must not be null.
    void SetSymbols(std::vector<u8> symbols) { ScratchCard_SetPanelSymbols(Game(), symbols.data()); }

    // Strokes over the panel's reveal area, two samples a frame, then the
    // pen lifted.
    void Scratch(u32 panel)
    {
        std::vector<Point> points;
        // Five rows of seven points, 4 pixels apart, so that the 6-pixel brush overlaps itself
        // from one point to the next.
        for (u32 y = kRevealCorners[panel][1] + 1; y < kRevealCorners[panel][1] + 21; y += 4) {
            for (u32 x = kRevealCorners[panel][0] + 1; x < kRevealCorners[panel][0] + 26; x += 4) {
                points.emplace_back(static_cast<u16>(x), static_cast<u16>(y));
            }
        }
        // The 35 points give 17 pairs and the last point is dropped. A stroke may end the visit,
        // so the process is tested before each frame.
        for (size_t i = 0; i + 1 < points.size() && process_ != nullptr; i += 2) {
            Frame({ points[i], points[i + 1] });
        }
        if (process_ != nullptr) {
            Frame({});
        }
    }

    // Two equal samples in one frame, then a frame with the pen up, so the next touch counts as a
    // new press.
    void Tap(u16 x, u16 y)
    {
        Frame({ { x, y }, { x, y } });
        Frame({});
    }

    // The yes/no panel's buttons, 6 x 4 tiles from tile (24, 8), a row
    // apart; the pen stays on the button until the panel has gone.
    void Answer(bool yes)
    {
        ASSERT_TRUE(ScratchCard_IsConfirming(Game()));
        for (int i = 0; i < 3; i++) {
            Frame({});
        }
        // The yes button covers x 192-239 and y 64-95, so (210, 80) lies inside it, and y 120
        // falls on the one below.
        const u16 y = yes ? 80 : 120;
        // A yes on the last card can end the visit while the pen is still down, so Game is tested
        // before the panel is asked about.
        for (int i = 0; i < 30 && Game() != nullptr && ScratchCard_IsConfirming(Game()); i++) {
            Frame({ { 210, y }, { 210, y } });
        }
        ASSERT_TRUE(Game() == nullptr || !ScratchCard_IsConfirming(Game())) << "the panel answered";
    }

    void GiveUp()
    {
        const u32 card = ScratchCard_GetCardIndex(Game());
        // Both points lie on the end button. The last card's is narrower: it holds x 94 but no
        // longer x 164.
        Tap(card == 2 ? 120 : 100, 170);
        Answer(true);
    }

    ScratchCardArgs args_ {};
    // The running visit, owned by the fixture, or null when there is none.
    Process *process_ = nullptr;
    int frames_ = 0;
};

TEST_F(ScratchCardsTest, AWinWithTwoWildsANoMatchAndAGivenUpCard)
{
    Start();
    ChooseCards();
    SetSymbols({ W, 1, 2, W, 3, 0, 2, 1, 0 });
    // A symbol is also the index of its prize, so entry 3 is what three 3s, or 3s with wilds, pay.
    // It is read before the win to compare with later.
    const u16 prizeOf3 = ScratchCard_GetCardPrizes(Game())[3];
    // Reveals wild, 3, wild in this order; two panels already make a near win, but the result
    // waits for the third.
    Scratch(0);
    Scratch(4);
    EXPECT_EQ(ScratchCard_GetRevealCount(Game()), 2u);
    EXPECT_EQ(args_.prizeItems[0], 0) << "undecided with two revealed";
    Scratch(3);
    EXPECT_EQ(args_.prizeItems[0], prizeOf3) << "two wilds and a 3 win the prize of 3";
    // Item 92 is handed out singly and the other prizes in threes.
    EXPECT_EQ(args_.prizeCounts[0], prizeOf3 == 92 ? 1 : 3);
    NextCard();
    // s, s + 1, s + 2: nothing; the surface goes and every symbol shows.
    SetSymbols({ 1, 2, 3, 1, 1, 2, 3, W, W });
    Scratch(0);
    Scratch(1);
    Scratch(2);
    EXPECT_EQ(args_.prizeItems[1], 0);
    EXPECT_EQ(args_.prizeCounts[1], 0);
    // Removing the surface takes some frames, and Game is tested first so that an early end is not
    // read through a null pointer.
    ASSERT_TRUE(Until([&] { return Game() != nullptr && !ScratchCard_IsSurfaceShown(Game()); }, 200));
    NextCard();
    EXPECT_EQ(ScratchCard_GetCardIndex(Game()), 2u);
    GiveUp();
    ASSERT_TRUE(Until([&] { return process_ == nullptr; }, 400)) << "giving up the last card ends the visit";
    EXPECT_EQ(args_.prizeItems[0], prizeOf3) << "the first card's result stays";
    EXPECT_EQ(args_.prizeItems[2], 0);
}

TEST_F(ScratchCardsTest, AFourthPanelCannotBeOpened)
{
    Start();
    ChooseCards();
    SetSymbols({ 0, 1, 2, 3, 0, 1, 2, 3, W });
    // Short strokes open panels without revealing them.
    for (u32 panel : { 0u, 1u, 2u }) {
        const u16 x = static_cast<u16>(kRevealCorners[panel][0] + 3);
        const u16 y = static_cast<u16>(kRevealCorners[panel][1] + 3);
        // One spot marks only 36 cells of the mask, which is enough to open the panel and far too
        // little to reveal it.
        Frame({ { x, y }, { x, y } });
        Frame({});
    }
    EXPECT_EQ(ScratchCard_GetOpenedCount(Game()), 3u);
    // With three panels already open, full strokes over a closed one change neither count.
    Scratch(5);
    EXPECT_EQ(ScratchCard_GetOpenedCount(Game()), 3u);
    EXPECT_EQ(ScratchCard_GetRevealCount(Game()), 0u) << "panel 5 was never scratched";
    // The limit is on opening, so panels opened earlier can still be scratched to the end.
    Scratch(1);
    EXPECT_EQ(ScratchCard_GetRevealCount(Game()), 1u) << "an opened panel still reveals";
}

TEST_F(ScratchCardsTest, AnEdgeSampleScratchesWithoutHoldingThePanel)
{
    Start();
    ChooseCards();
    // A sample that scratches reloads the whole surface, so reloaded bytes divided by this size
    // give the number of such samples.
    const u32 surface = static_cast<u32>(test::ScratchSurfaceCharacters().size());
    const u32 before = ScratchCard_GetBytesReloaded(Game());
    // The held point is the newest sample: on panel 0's right edge (x 89)
    // it holds nothing, so nothing is scratched.
    Frame({ { 95, 40 }, { 89, 40 } });
    Frame({});
    EXPECT_EQ(ScratchCard_GetOpenedCount(Game()), 0u);
    EXPECT_EQ(ScratchCard_GetBytesReloaded(Game()), before);
    // Held inside: the earlier sample on the bottom-right corner scratches
    // as well, each sample reloading the tiles.
    Frame({ { 89, 54 }, { 60, 40 } });
    EXPECT_EQ(ScratchCard_GetOpenedCount(Game()), 1u);
    // Both samples count, the one on the corner included, because the newest one decides which
    // panel is held.
    EXPECT_EQ(ScratchCard_GetBytesReloaded(Game()) - before, 2 * surface);
    Frame({});
    const u32 held = ScratchCard_GetBytesReloaded(Game());
    // The same two points in the other order: now the newest one is on the edge, so even the
    // sample inside does nothing.
    Frame({ { 60, 40 }, { 89, 54 } });
    EXPECT_EQ(ScratchCard_GetBytesReloaded(Game()), held) << "ending on the edge holds no panel";
}

TEST_F(ScratchCardsTest, AHeldPenScratchesThroughTheSamplesOfEachFrame)
{
    Start();
    ChooseCards();
    // The pen held down, sampled as the host frame samples it.
    auto heldOnly = [&](u16 x, u16 y) {
        test::SetTouch(x, y, 1);
        TP_SampleFrame();
        Input_Update();
        Process_Run(process_);
        SysTask_RunList(SysTask_GetMainList());
        VBlank_RunCallback();
    };
    const u32 before = ScratchCard_GetBytesReloaded(Game());
    // Four rows of five points make 20 frames. Steps of 5 stay below the brush's 6 pixels, so the
    // area is covered without gaps.
    for (u32 y = kRevealCorners[0][1] + 2; y < kRevealCorners[0][1] + 22; y += 5) {
        for (u32 x = kRevealCorners[0][0] + 2; x < kRevealCorners[0][0] + 27; x += 5) {
            heldOnly(static_cast<u16>(x), static_cast<u16>(y));
        }
    }
    Frame({});
    EXPECT_EQ(ScratchCard_GetRevealCount(Game()), 1u);
    // One sample a V-blank lists this frame's and the last one's: each of
    // the 20 frames scratched, all but the first twice.
    EXPECT_EQ(ScratchCard_GetBytesReloaded(Game()) - before, 39 * test::ScratchSurfaceCharacters().size());
}

TEST_F(ScratchCardsTest, NoInTheYesNoResumesOnlyAfterTheStylusIsLifted)
{
    Start();
    ChooseCards();
    Tap(100, 170);
    // Returns with the pen still down, which is the state the next frames need.
    Answer(false);
    // Still held from the answer, moved onto panel 0: nothing opens.
    const u16 x = 50, y = 35;
    for (int i = 0; i < 5; i++) {
        Frame({ { x, y }, { x, y } });
    }
    EXPECT_EQ(ScratchCard_GetOpenedCount(Game()), 0u);
    // This single frame with the pen up is what makes the same touch open the panel afterwards.
    Frame({});
    Frame({ { x, y }, { x, y } });
    EXPECT_EQ(ScratchCard_GetOpenedCount(Game()), 1u);
    EXPECT_EQ(ScratchCard_GetCardIndex(Game()), 0u) << "no keeps the card";
}

TEST_F(ScratchCardsTest, HostileArchivesPlayWithoutPrizes)
{
    test::ScratchCardDataOptions pastTiles;
    pastTiles.mapPastTiles = true;
    test::ScratchCardDataOptions shortPalettes;
    shortPalettes.shortPalettes = true;
    test::ScratchCardDataOptions noSprites;
    noSprites.noSprites = true;
    const std::pair<const char *, test::ScratchCardDataOptions> cases[] = {
        { "map past the tiles", pastTiles },
        { "short palettes", shortPalettes },
        { "no sprite members", noSprites },
    };
    for (const auto &[what, options] : cases) {
        SCOPED_TRACE(what);
        // Replaces the files that SetUp wrote, and must come before Start, as the visit reads
        // them.
        test::WriteScratchCardData(options);
        Start();
        ChooseCards();
        // A near win: the ring's palettes are read every frame.
        SetSymbols({ 1, 1, 2, 3, 0, 2, 3, W, W });
        Scratch(0);
        Scratch(1);
        for (int i = 0; i < 10; i++) {
            Frame({});
        }
        GiveUp();
        for (u32 card = 1; card < 3; card++) {
            NextCard();
            GiveUp();
        }
        // The wait must succeed before the next case, because Start overwrites process_ and the
        // results.
        ASSERT_TRUE(Until([&] { return process_ == nullptr; }, 600));
        for (u32 card = 0; card < 3; card++) {
            EXPECT_EQ(args_.prizeItems[card], 0) << card;
            EXPECT_EQ(args_.prizeCounts[card], 0) << card;
        }
    }
}

TEST_F(ScratchCardsTest, NoRoomForTheSurfaceCopyEndsAtOnceWithoutPrizes)
{
    // Room for the surface's file in heap 115 but not for a second copy.
    test::ScratchCardDataOptions huge;
    huge.surfaceBytes = 0x50000;
    test::WriteScratchCardData(huge);
    Start();
    // Set after Start, which zeroes the results. The checks for 0 below then show that the process
    // clears them itself, even when it cannot play.
    args_.prizeItems[0] = 7;
    ASSERT_TRUE(Until([&] { return process_ == nullptr; }, 5));
    for (u32 card = 0; card < 3; card++) {
        EXPECT_EQ(args_.prizeItems[card], 0) << card;
        EXPECT_EQ(args_.prizeCounts[card], 0) << card;
    }
}

// Reports a missing sprite as a failure but does not stop the test, so callers can still receive
// null.
const Sprite *SpriteOf(const ScratchCardGame *game, u32 which, u32 n = 0)
{
    const Sprite *sprite = game != nullptr ? ScratchCard_GetSprite(game, which, n) : nullptr;
    EXPECT_NE(sprite, nullptr) << which << " " << n;
    return sprite;
}

// Positions are fixed-point numbers with 12 fraction bits: 4096 is one pixel. A missing sprite
// gives (-999, -999), which matches no expected place.
std::pair<s32, s32> At(const Sprite *sprite)
{
    return sprite != nullptr ? std::pair { sprite->position.x / 4096, sprite->position.y / 4096 } : std::pair { -999, -999 };
}

u16 MainObjColour(u32 line, u32 colour)
{
    u16 value;
    std::memcpy(&value, PaletteImage + 0x200 + line * 32 + colour * 2, 2);
    return value;
}

// As above for the lower-numbered screen memory's counterpart: the sub background palettes start
// at 0x400.
u16 SubBgColour(u32 line, u32 colour)
{
    u16 value;
    std::memcpy(&value, PaletteImage + 0x400 + line * 32 + colour * 2, 2);
    return value;
}

TEST_F(ScratchCardsTest, TheCardsSlideInOneByOneAndTheChosenOneStepsUpGrowingThenAllLeave)
{
    const s32 home[4] = { 0, 56, 112, 168 };
    Start();
    ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_SLIDE_IN_CARDS; }));
    Frame({});
    auto x = [&](u32 card) { return At(SpriteOf(Game(), SCRATCH_SPRITE_CARD, card)).first; };
    for (u32 card = 0; card < 4; card++) {
        // Each card waits 256 pixels, one screen width, to the left of its place.
        EXPECT_EQ(x(card), home[card] - 256) << card;
        EXPECT_EQ(SpriteOf(Game(), SCRATCH_SPRITE_CARD, card)->draw, 1) << card;
    }
    // Card 3 first, 32 pixels a frame.
    for (int i = 0; i < 8; i++) {
        Frame({});
    }
    // Eight frames of 32 pixels cover the 256, and card 2 has not moved until card 3 is home.
    EXPECT_EQ(x(3), home[3]);
    EXPECT_EQ(x(2), home[2] - 256);
    for (int i = 0; i < 4; i++) {
        Frame({});
    }
    // Four more frames bring card 2 half the way: 4 x 32 = 128.
    EXPECT_EQ(x(2), home[2] - 128);
    ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_CHOOSE_CARD; }));
    for (u32 card = 0; card < 4; card++) {
        EXPECT_EQ(x(card), home[card]) << card;
    }
    Frame({ { 100, 100 }, { 100, 100 } }); // card 1
    ASSERT_EQ(Step(), SCRATCH_STEP_PRESENT_CARD);
    const Sprite *chosen = SpriteOf(Game(), SCRATCH_SPRITE_CARD, 1);
    for (int i = 0; i < 4; i++) {
        Frame({});
    }
    // The card rises 4 pixels a frame, 16 by now, while its scale has gone from 4096 to 5120,
    // which is 1.25.
    EXPECT_EQ(At(chosen), std::pair(home[1] + 7, 36 - 16));
    EXPECT_EQ(chosen->affineScale.x, 4096 * 5 / 4);
    EXPECT_EQ(chosen->affineMode, 2) << "double size while it grows";
    EXPECT_EQ(chosen->priority, 0) << "over the other cards";
    for (int i = 0; i < 4; i++) {
        Frame({});
    }
    // After eight frames it is 32 pixels up, and the scale that reached 1.5 has been put back.
    EXPECT_EQ(At(chosen), std::pair(home[1] + 11, 36 - 32));
    EXPECT_EQ(chosen->affineScale.x, 4096) << "back to 1.0 once at 1.5";
    for (int i = 0; i < 16; i++) {
        Frame({});
    }
    EXPECT_EQ(x(0), home[0] + 256);
    // The chosen card keeps the 11 pixels it moved while stepping up, so it ends that much further
    // right than the others' rule gives.
    EXPECT_EQ(x(1), home[1] + 11 + 256);
    EXPECT_EQ(chosen->affineMode, 0);
    EXPECT_EQ(Step(), SCRATCH_STEP_SLIDE_IN_CARDS) << "the second choice";
}

TEST_F(ScratchCardsTest, ANearWinRingsTheTwoRevealedPanelsInEightCyclingPalettes)
{
    Start();
    ChooseCards();
    // Asked directly, as null is the right answer here and SpriteOf would report it as a failure.
    EXPECT_EQ(ScratchCard_GetSprite(Game(), SCRATCH_SPRITE_CARD, 0), nullptr) << "the cards go after the choice";
    EXPECT_EQ(At(SpriteOf(Game(), SCRATCH_SPRITE_PRIZE_ICON, 2)), std::pair(60, 192 + 26 + 84)) << "upper screen";
    SetSymbols({ 1, 2, 3, 0, 1, 0, 2, 3, W });
    // Panel 4 goes before panel 0 so that the ring order is seen to follow the reveals and not the
    // panel numbers.
    Scratch(4);
    Scratch(0);
    ASSERT_EQ(ScratchCard_GetRevealCount(Game()), 2u);
    const Sprite *ring0 = SpriteOf(Game(), SCRATCH_SPRITE_HIGHLIGHT, 0);
    const Sprite *ring1 = SpriteOf(Game(), SCRATCH_SPRITE_HIGHLIGHT, 1);
    EXPECT_EQ(At(ring0), std::pair(124 - 36, 66 - 10)) << "the first revealed panel, 4";
    EXPECT_EQ(At(ring1), std::pair(57 - 36, 18 - 10));
    EXPECT_EQ(ring0->draw, 1);
    // Taken from the sprite itself, so the check follows whichever palette line the ring was
    // given.
    const u32 line = ring0->explicitPalette;
    // Colour 3 of the ring's line is member 22 + frame's: green 31, red
    // 4 x frame, and the frame steps once a scratching frame.
    std::vector<u32> frames;
    for (int i = 0; i < 9; i++) {
        Frame({});
        const u16 colour = MainObjColour(line, 3);
        EXPECT_EQ(colour >> 5 & 31, 31) << i;
        // Colours keep red in the low five bits and green in the next five. Red 12 gives palette
        // frame 3.
        frames.push_back((colour & 31) / 4);
    }
    for (size_t i = 1; i < frames.size(); i++) {
        // Only the steps are checked, not the first frame. Nine readings make eight steps, so the
        // wrap from 7 to 0 is always among them.
        EXPECT_EQ(frames[i], (frames[i - 1] + 1) % 8) << i;
    }
    EXPECT_EQ(SpriteOf(Game(), SCRATCH_SPRITE_HIGHLIGHT, 2)->draw, 0);
}

TEST_F(ScratchCardsTest, AWildWinBlursTheWildResultsThenShowsThemAsTheWinningSymbol)
{
    Start();
    ChooseCards();
    SetSymbols({ 2, W, 3, 0, 2, 1, 0, 3, W });
    // Reveals wild, 2, 2. The result sprites follow this order, so result 0 is the wild and result
    // 1 an ordinary 2.
    Scratch(1);
    Scratch(0);
    Scratch(4);
    ASSERT_NE(args_.prizeItems[0], 0);
    const Sprite *results[3] = { SpriteOf(Game(), SCRATCH_SPRITE_RESULT, 0), SpriteOf(Game(), SCRATCH_SPRITE_RESULT, 1),
        SpriteOf(Game(), SCRATCH_SPRITE_RESULT, 2) };
    EXPECT_EQ(Sprite_GetAnimation(results[0]), W);
    EXPECT_EQ(results[0]->mosaic, 1);
    EXPECT_EQ(Sprite_GetAnimation(results[1]), 2);
    EXPECT_EQ(results[1]->mosaic, 0);
    EXPECT_EQ(SpriteOf(Game(), SCRATCH_SPRITE_BANNER)->draw, 1);
    EXPECT_EQ(SpriteOf(Game(), SCRATCH_SPRITE_COVER)->draw, 1);
    std::vector<u32> levels;
    for (int i = 0; i < 45 && Game() != nullptr; i++) {
        Frame({});
        // The high byte of the mosaic register holds the object sizes, one half-byte for each
        // direction, so 0x22 is the same size across and down.
        const u32 level = DisplayRegisters.main.mosaic >> 8;
        // Zeros before the blur are skipped, and after that a level is stored only when it
        // changes: 0, 0x11, 0x11, 0x22 gives 0x11, 0x22.
        if (levels.empty() ? level != 0 : level != levels.back()) {
            levels.push_back(level);
        }
    }
    EXPECT_EQ(levels, (std::vector<u32> { 0x11, 0x22, 0x33, 0x44, 0x33, 0x22, 0x11, 0 }));
    EXPECT_EQ(Sprite_GetAnimation(results[0]), 2) << "the wild turned into the winning symbol";
    EXPECT_EQ(results[0]->mosaic, 0);
    ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_SLIDE_OUT_CARD; }, 200)) << "after the banner has played";
    EXPECT_EQ(results[0]->draw, 0);
    EXPECT_EQ(SpriteOf(Game(), SCRATCH_SPRITE_BANNER)->draw, 0);
    EXPECT_EQ(SpriteOf(Game(), SCRATCH_SPRITE_COVER)->draw, 0);
}

TEST_F(ScratchCardsTest, TheMessageLineBlinksForTheWholeVisit)
{
    Start();
    ASSERT_TRUE(Until([&] { return Step() == SCRATCH_STEP_SLIDE_IN_CARDS; }));
    // Colour 15 serves as the reference; a frame counts as lit when colours 11 and 14 of the same
    // line both equal it.
    const u16 lit = SubBgColour(12, 15);
    std::vector<bool> litFrames;
    for (int i = 0; i < 64; i++) {
        Frame({});
        litFrames.push_back(SubBgColour(12, 11) == lit && SubBgColour(12, 14) == lit);
    }
    const long count = std::count(litFrames.begin(), litFrames.end(), true);
    // 64 frames are two whole cycles, so the count is 2 x 8 wherever in the cycle the loop starts.
    EXPECT_EQ(count, 16) << "8 of every 32 frames";
    // If the colours were equal at rest, each frame would count as lit and the count would say
    // nothing about blinking.
    ASSERT_NE(SubBgColour(12, 11), lit) << "the font's colours differ from colour 15";
}

} // namespace
