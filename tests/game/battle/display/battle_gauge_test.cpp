/*
 * Checks battle gauges on real sprites by comparing the characters they leave in the main screen's
 * object memory with tiles of the gauge's own sheet, along with positions, palettes and gauge
 * fields. Make() prepares a gauge; a test then redraws chosen elements, steps an HP or experience
 * change by hand until the step returns -1, or runs the task list for slides, bobs and flashes.
 * Stepped changes advance by direct calls, while the task animations need Run() for each frame.
 * The gauges share palettes, the sprite manager and the number font through system_, so these must
 * outlive them.
 */
#include "game/battle/display/battle_gauge.h"

#include "battle_graphics_fixture.h"
#include "game/battle/battle_system.h"
#include "game/battle/presentation_log.h"
#include "game/system/text/font.h"
#include "reg/reg_memory.h"
#include "support/assert_counter.h"
#include "support/battle_gauge_data.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Tile numbers are multiplied by this to get a byte offset, both into a sprite's characters and
// into the tile sheet.
constexpr u32 kTile = BATTLE_GAUGE_TILE_BYTES;

// Adds gauge data and the number font to the graphics fixture. The helpers read a gauge's result
// straight from object memory, so a test sees what was drawn and not only what the gauge's fields
// say.
class BattleGaugeTest : public test::BattleGraphicsFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it makes the graphics that gauges are built on, and
        // the font below is stored in the same system_.
        BattleGraphicsFixture::SetUp();
        test::WriteGaugeFontArchive();
        system_->numberFont = NumberFont_New(14, 2, 15, BATTLE_HEAP);
        // Cleared last, so that Logged() can't match an entry left by set-up or by an earlier
        // test.
        BattlePresentation_ResetLog();
    }

    void TearDown() override
    {
        // Gauges hold sprites and palettes of the sprite manager, which the base tear-down frees,
        // so they have to go before it runs.
        BattleSystem_DeleteAllGauges(system_);
        NumberFont_Free(system_->numberFont);
        // Cleared so that the base tear-down doesn't find a pointer to the freed font.
        system_->numberFont = nullptr;
        BattleGraphicsFixture::TearDown();
    }

    BattleGauge *Gauge(u32 battler) { return &Display(battler)->gauge; }

    // A gauge of the kind on battler 0's record, filled as a gauge-in fills it.
    BattleGauge *Make(u32 kind, s32 hp = 20, s32 maxHp = 40)
    {
        BattleGauge *gauge = Gauge(0);
        // Deleting comes before the memset, which would otherwise wipe the sprite pointer and
        // leave the old sprite with no owner. This lets a test call Make() once per table row; the
        // memset then also clears flags such as BATTLE_GAUGE_SLIDE_FINISHED from the row before.
        BattleGauge_Delete(gauge);
        std::memset(gauge, 0, sizeof *gauge);
        // The system and the kind are inputs of BattleGauge_Create, so they are set between the
        // memset and the call. The values below are only needed once something is drawn or
        // stepped.
        gauge->battleSystem = system_;
        gauge->kind = static_cast<u8>(kind);
        BattleGauge_Create(gauge);
        gauge->hp = hp;
        gauge->maxHp = maxHp;
        gauge->level = 12;
        gauge->exp = 10;
        gauge->expSpan = 100;
        return gauge;
    }

    // Finds a character of the gauge's sprite in object memory. The sprite must exist, so tests
    // with a failed creation can't use this, and the pointer is stale once the gauge is deleted or
    // made again.
    static const u8 *Chars(const BattleGauge *gauge, u32 tile)
    {
        const u32 offset = ImageProxy_GetVramLocation(Sprite_GetImageProxy(gauge->sprite->sprite), VRAM_KIND_MAIN_OBJ);
        return MainObjImage + offset + tile * kTile;
    }

    // Compares all bytes of one character, so a single differing pixel gives false. Tile counts
    // within the gauge's sprite, sheetTile within the sheet; gauge tile 97 showing sheet tile 10,
    // for example, is a full first piece of kind 0's HP bar.
    static bool ShowsSheetTile(const BattleGauge *gauge, u32 tile, u32 sheetTile)
    {
        return std::memcmp(Chars(gauge, tile), BattleGauge_GetTileSheet() + sheetTile * kTile, kTile) == 0;
    }

    // Advances slides, bobs and flashes, which live in tasks. HP and experience changes don't need
    // it, as the tests call their step functions directly.
    static void Run(u32 frames = 1) { RunTasks(frames); }

    // True only for an entry that matches the whole text, not a part of it.
    static bool Logged(const std::string &call)
    {
        const BattlePresentationLog *log = BattlePresentation_GetLog();
        // The second bound keeps the scan inside the array even if the count is larger than the
        // number of stored calls.
        for (u32 i = 0; i < log->count && i < BATTLE_PRESENTATION_LOG_SIZE; i++) {
            if (call == log->calls[i]) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(BattleGaugeTest, KindsFollowTheBattlerTypeAndTheCountingBattleTypes)
{
    struct Case {
        u32 battlerType;
        u32 battleType;
        u32 kind;
    };
    // In these rows the battle type matters only for battler type 0: 0x20 gives kind 6 and 0x200
    // gives kind 7, and with both set (0x220) 0x200 wins. Types 1 and 3 keep their own number
    // despite such a bit.
    const Case cases[] = { { 0, 0, 0 }, { 0, 0x20, 6 }, { 0, 0x200, 7 }, { 0, 0x220, 7 }, { 1, 0x20, 1 },
        { 2, 0, 2 }, { 3, 0x200, 3 }, { 5, 0, 5 } };
    for (const Case &c : cases) {
        EXPECT_EQ(BattleGauge_GetKind(c.battlerType, c.battleType), c.kind) << c.battlerType << " " << c.battleType;
    }
    // A battler type of 6 lies past the last kind in the table: it must raise exactly one
    // assertion and fall back to kind 0.
    test::AssertCounter asserts;
    EXPECT_EQ(BattleGauge_GetKind(6, 0), 0u);
    EXPECT_EQ(asserts.count(), 1);
}

TEST_F(BattleGaugeTest, TheBattleMakesEveryGaugeHiddenAtItsHomeAndTheLastOneTakesThePalettesAway)
{
    BattleSystem_CreateAllGauges(system_);
    // Home positions by battler, x then y. Battler 0's 192, 116 is also what the slide and bob
    // tests measure against.
    const s16 homes[2][2] = { { 192, 116 }, { 58, 36 } };
    for (u32 b = 0; b < 2; b++) {
        BattleGauge *gauge = Gauge(b);
        ASSERT_NE(gauge->sprite, nullptr) << b;
        EXPECT_EQ(gauge->kind, b);
        EXPECT_EQ(SpriteHandle_GetDrawFlag(gauge->sprite), 0);
        EXPECT_EQ(X(gauge->sprite), homes[b][0]);
        EXPECT_EQ(Y(gauge->sprite), homes[b][1]);
        EXPECT_EQ(SpriteHandle_GetPriority(gauge->sprite), 23 + b);
    }
    SpriteManager *manager = system_->spriteManager;
    BattleSystem_SetAllGaugesBgPriority(system_, 2);
    EXPECT_EQ(SpriteHandle_GetOamPriority(Gauge(1)->sprite), 2);
    // Only battler 0 gets HP. Battler 1's is still 0, which is what keeps its gauge hidden in the
    // next call.
    Gauge(0)->hp = 5;
    BattleSystem_ShowAllGauges(system_);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(Gauge(0)->sprite), 1);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(Gauge(1)->sprite), 0) << "a gauge at HP 0 stays hidden";

    // Deleting one gauge must drop its own characters (resource 191) but leave the palettes,
    // because the other gauge still draws with them. They go only when the last gauge is deleted.
    BattleGauge_Delete(Gauge(0));
    EXPECT_EQ(Gauge(0)->sprite, nullptr);
    EXPECT_EQ(SpriteResource_FindById(manager->collections[SPRITE_RESOURCE_CHARS], 191), nullptr);
    EXPECT_NE(SpriteSystem_GetPaletteProxy(manager, BATTLE_GAUGE_PALETTE_ID), nullptr) << "the foe's still needs it";
    BattleSystem_DeleteAllGauges(system_);
    EXPECT_EQ(SpriteSystem_GetPaletteProxy(manager, BATTLE_GAUGE_PALETTE_ID), nullptr);
    EXPECT_EQ(SpriteSystem_GetPaletteProxy(manager, BATTLE_GAUGE_FLASH_PALETTE_ID), nullptr);
    BattleSystem_DeleteAllGauges(system_); // nothing left to give back
}

// Battle code waits for a gauge's animations to report their end, so a gauge without a sprite has
// to report it at once and still apply the HP or experience change. Otherwise a wait on it would
// never finish.
TEST_F(BattleGaugeTest, AGaugeWhoseSpriteCouldNotBeMadeEndsEveryAnimationAtOnce)
{
    const test::GaugeDamage damages[] = { test::GaugeDamage::kMissingChars, test::GaugeDamage::kMissingCells,
        test::GaugeDamage::kMissingPalette };
    for (test::GaugeDamage damage : damages) {
        SCOPED_TRACE(static_cast<int>(damage));
        std::vector<std::vector<u8>> members;
        test::AddGaugeMembers(members, 0, damage);
        // Replaces the gauge archive before Make() loads from it; each row leaves out one of the
        // pieces a sprite needs.
        test::WriteDataFile(Archive_GetPath(BATTLE_GAUGE_ARCHIVE), test::BuildArchive(members));
        BattlePresentation_ResetLog();
        test::AssertCounter asserts;
        BattleGauge *gauge = Make(0, 30, 40);
        ASSERT_EQ(gauge->sprite, nullptr);
        EXPECT_TRUE(Logged("BattleGauge_Create: no sprite"));
        EXPECT_EQ(SpriteResource_FindById(system_->spriteManager->collections[SPRITE_RESOURCE_CHARS], 191), nullptr)
            << "what did load is given back";

        BattleGauge_StartSlide(gauge, 0);
        EXPECT_NE(gauge->flags & BATTLE_GAUGE_SLIDE_FINISHED, 0);
        // The flash reports through this pointer, so the variable must live until the flash ends.
        // Here that is inside the call itself.
        u8 done = 0;
        BattleGauge_StartLevelUpFlash(gauge, &done);
        EXPECT_EQ(done, 1);
        // With no sprite the first step already returns -1, yet the whole change is applied: 30 -
        // 12 = 18 HP, and below 10 + 40 = 50 experience.
        BattleGauge_BeginHpChange(gauge, -12);
        EXPECT_EQ(BattleGauge_StepHpChange(gauge), -1);
        EXPECT_EQ(gauge->hp, 18) << "the change still lands";
        BattleGauge_BeginExpChange(gauge, 40);
        EXPECT_EQ(BattleGauge_StepExpChange(gauge), -1);
        EXPECT_EQ(gauge->exp, 50);
        for (const char *call : { "BattleGauge_StartSlide: no sprite", "BattleGauge_StartLevelUpFlash: no sprite",
                 "BattleGauge_StepHpChange: no sprite", "BattleGauge_StepExpChange: no sprite" }) {
            EXPECT_TRUE(Logged(call)) << call;
        }
        // Neither call may fail on the missing sprite, and the bob must not start a task: the main
        // task list has to be empty afterwards.
        BattleGauge_SetVisible(gauge, 1);
        BattleGauge_StartBob(gauge);
        EXPECT_EQ(gauge->bobTask, nullptr);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    }
}

TEST_F(BattleGaugeTest, HpBarsStepOnePixelAFrameBelow48AndOneHpAFrameFrom48)
{
    struct Case {
        const char *name;
        s32 hp;
        s32 maxHp;
        s32 delta;
        s32 end;
        u32 frames; // values before the -1
        s32 firstShown;
    };
    // The bar is 6 tiles of 8 pixels, 48 in all. With a maximum of 20, one pixel is worth 20/48
    // HP, so falling from 20 to 10 crosses 24 pixels, and the first value, 19.58, is shown as 20.
    // With a maximum of 100, the value itself moves by 1, so 100 to 70 takes 30 frames and shows
    // 99 first.
    const Case cases[] = {
        { "fine mode falls a pixel a frame, the number rounding up", 20, 20, -10, 10, 25, 20 },
        { "fine mode rises", 5, 20, 10, 15, 25, 5 },
        { "direct mode falls 1 HP a frame", 100, 100, -30, 70, 30, 99 },
        { "direct mode rises", 48, 48, 0, 48, 0, 0 },
        { "a fall past 0 ends at 0", 10, 100, -50, 0, 10, 9 },
        { "a rise past the maximum ends full", 90, 100, 50, 100, 10, 91 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BattleGauge *gauge = Make(0, c.hp, c.maxHp);
        BattleGauge_BeginHpChange(gauge, c.delta);
        std::vector<s32> shown;
        s32 value = 0;
        u32 lastPixels = 999;
        // The limit of 200 makes a change that never returns -1 fail the frame count below instead
        // of hanging the test.
        while ((value = BattleGauge_StepHpChange(gauge)) != -1 && shown.size() < 200) {
            shown.push_back(value);
            u8 fill[6];
            const u32 pixels
                = BattleGauge_GetBarFill(gauge->maxHp, gauge->hp, gauge->hpChange, &gauge->hpBarState, fill, 6);
            // 999 marks the first frame, which has no earlier fill to compare with. The larger
            // value is always the one subtracted from, since these are unsigned and would wrap.
            if (lastPixels != 999) {
                EXPECT_LE(pixels > lastPixels ? pixels - lastPixels : lastPixels - pixels, 1u) << "one pixel a frame";
            }
            lastPixels = pixels;
        }
        EXPECT_EQ(shown.size(), c.frames);
        if (!shown.empty()) {
            EXPECT_EQ(shown.front(), c.firstShown);
            EXPECT_EQ(shown.back(), c.end) << "the target is shown once";
        }
        // Checked after the -1, by which time the change must have been added to the gauge's HP
        // and held between 0 and the maximum.
        EXPECT_EQ(gauge->hp, c.end);
    }
}

TEST_F(BattleGaugeTest, AChangeOf0DrawsTheBarOnceAndFinishesOnTheFirstStep)
{
    BattleGauge *gauge = Make(0, 30, 40);
    // The count of written tiles runs on across gauges, so only the difference from here is
    // meaningful.
    const u32 before = BattleGauge_GetTilesWritten();
    BattleGauge_BeginHpChange(gauge, 0);
    EXPECT_EQ(BattleGauge_StepHpChange(gauge), -1);
    EXPECT_EQ(BattleGauge_GetTilesWritten() - before, 9u) << "the 6 bar tiles and the 3 digits";
    // 30 of 40 is 36 pixels: four full tiles and 4 in the fifth, the high colour.
    const u8 bar[6] = { 97, 98, 99, 100, 101, 102 };
    const u32 fills[6] = { 8, 8, 8, 8, 4, 0 };
    for (u32 i = 0; i < 6; i++) {
        // Sheet tiles 2 to 10 are the high colour with 0 to 8 pixels filled, so the fifth piece,
        // with 4 pixels, is sheet tile 6 and the empty sixth is sheet tile 2.
        EXPECT_TRUE(ShowsSheetTile(gauge, bar[i], 2 + fills[i])) << i;
    }
}

TEST_F(BattleGaugeTest, TheBarsColourAndItsLeastPixelFollowTheFill)
{
    struct Case {
        s32 hp;
        s32 maxHp;
        u32 firstTile; // sheet tile of the bar's first character
    };
    // Each colour has nine sheet tiles, for 0 to 8 filled pixels, starting at 2, 11 and 20. With a
    // maximum of 48, HP equals pixels, which puts the colour limits in plain sight: 24 is no
    // longer high and 9 is no longer middle. For 1 of 1000 the division gives 0 pixels, and the
    // bar is raised to 1 so that a battler with HP left never looks empty.
    const Case cases[] = {
        { 26, 48, 2 + 8 },  // 26 pixels: high
        { 24, 48, 11 + 8 }, // 24: middle
        { 10, 48, 11 + 8 },
        { 9, 48, 20 + 8 },  // low
        { 1, 1000, 20 + 1 }, // below a pixel still shows one
        { 0, 1000, 20 + 0 },
        { 5, 0, 20 + 0 },   // a maximum of 0: clamped to an empty bar
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.hp) + "/" + std::to_string(c.maxHp));
        BattleGauge *gauge = Make(0, c.hp, c.maxHp);
        BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_HP_BAR);
        EXPECT_TRUE(ShowsSheetTile(gauge, 97, c.firstTile));
    }
}

TEST_F(BattleGaugeTest, ExperienceMovesAPointAFrameOverAWideSpanAndAboutAPixelAFrameForALargeGain)
{
    struct Case {
        const char *name;
        s32 exp;
        s32 span;
        s32 gain;
        u32 minFrames;
        u32 maxFrames;
    };
    // The bar has 12 tiles, 96 pixels. A gain of 3 over 200 is about one pixel but still takes 3
    // frames, one a point. Gaining 5,000 of 10,000 covers 48 pixels in about as many frames. From
    // 9,000 of 10,000 only 1,000 is left to gain, 9.6 pixels, so the excess adds no frames.
    const Case cases[] = {
        { "1 over 96", 0, 96, 1, 1, 1 },
        { "3 over 200", 10, 200, 3, 3, 3 },
        { "half of 10000: 48 pixels", 0, 10'000, 5'000, 48, 50 },
        { "a gain past the span ends full", 9'000, 10'000, 50'000, 9, 12 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BattleGauge *gauge = Make(0);
        gauge->exp = c.exp;
        gauge->expSpan = c.span;
        BattleGauge_BeginExpChange(gauge, c.gain);
        u32 frames = 0;
        const u32 before = BattleGauge_GetTilesWritten();
        while (BattleGauge_StepExpChange(gauge) != -1 && frames < 500) {
            frames++;
        }
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        // The step that returns -1 draws the bar too but isn't counted in frames, hence the extra
        // 1.
        EXPECT_EQ(BattleGauge_GetTilesWritten() - before, 12u * (frames + 1)) << "12 bar tiles a frame";
        EXPECT_EQ(gauge->exp, std::min(c.exp + c.gain, c.span));
    }
}

TEST_F(BattleGaugeTest, Level100AndAboveShowsAnEmptyExperienceBar)
{
    // At 90 of 100 the bar has 86 pixels, so its first tile, 51, is full for level 99. From level
    // 100 on the same experience must give the empty tile, also for 250, which is past any normal
    // level.
    for (u8 level : { 99, 100, 250 }) {
        BattleGauge *gauge = Make(0);
        gauge->level = level;
        gauge->exp = 90;
        gauge->expSpan = 100;
        BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_EXP_BAR);
        EXPECT_EQ(ShowsSheetTile(gauge, 51, 29 + 8), level < 100) << static_cast<int>(level);
        EXPECT_EQ(ShowsSheetTile(gauge, 51, 29), level >= 100) << static_cast<int>(level);
    }
}

TEST_F(BattleGaugeTest, EachKindDrawsOnlyItsElementsAndTheEnemysCaughtMarkOutsideTrainerBattles)
{
    struct Case {
        u32 kind;
        u32 battleType;
        u32 caughtTile; // 0 = none drawn
        bool hpNumbers;
        bool expBar;
    };
    const Case cases[] = {
        { 0, 0, 0, true, true },
        { 1, 0, 33, false, false },
        { 1, BATTLE_BIT_TRAINER, 0, false, false },
        { 3, 0, 33, false, false },
        { 2, 0, 0, false, false }, // bar mode: no numbers
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Set before the gauge is made and drawn, because whether the caught mark appears depends
        // on the battle type as well as on the kind.
        system_->battleType = c.battleType;
        BattleGauge *gauge = Make(c.kind, 99, 120);
        gauge->caught = 1;
        // Clears the gauge's picture, frame included, so that whatever is non-zero after the
        // redraw was put there by it.
        std::memset(const_cast<u8 *>(Chars(gauge, 0)), 0, 128 * kTile);
        BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_ALL);
        if (c.caughtTile != 0) {
            EXPECT_TRUE(ShowsSheetTile(gauge, c.caughtTile, 59));
        } else if (c.kind == 1) {
            EXPECT_FALSE(ShowsSheetTile(gauge, 33, 59));
        }
        // Relies on the clearing above: a character still all zero was not drawn by this redraw,
        // or was drawn blank.
        auto untouched = [&](u32 tile) {
            const u8 *chars = Chars(gauge, tile);
            return std::all_of(chars, chars + kTile, [](u8 b) { return b == 0; });
        };
        // Tile 104 lies in the number area of kind 0, the only kind in the table that shows HP as
        // digits here. Kind 2 can show them as well, but starts in bar mode.
        EXPECT_EQ(!untouched(104), c.hpNumbers) << "kind 0's current HP";
        EXPECT_EQ(ShowsSheetTile(gauge, 51, 29 + 8), c.expBar) << "10 of 100: 9 pixels, the first tile full";
        if (c.kind == 0) {
            EXPECT_TRUE(untouched(33));
        }
    }
    system_->battleType = 0;
}

TEST_F(BattleGaugeTest, TheCountingKindsDrawTheirLabelAndCountTextsAndNothingElse)
{
    for (u32 kind : { 6u, 7u }) {
        SCOPED_TRACE(kind);
        BattleGauge *gauge = Make(kind);
        ASSERT_NE(gauge->sprite, nullptr);
        gauge->shownCount = 12;
        u8 *chars = const_cast<u8 *>(Chars(gauge, 0));
        // Zeroed so that the tiles checked below show whether the redraw reached them.
        std::memset(chars, 0, 128 * kTile);
        BattlePresentation_ResetLog();
        const u32 before = BattleGauge_GetTilesWritten();
        BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_ALL);
        EXPECT_EQ(BattleGauge_GetTilesWritten() - before, 52u) << "two texts of 13 x 2 tiles";
        // Without the battle's message bank both texts are blank but drawn.
        EXPECT_TRUE(Logged("BattleGauge_Redraw: no text"));
        // Samples outside the two texts; 51 is where kind 0's experience bar starts. They must
        // stay zero although every element was asked for.
        for (u32 tile : { 51u, 87u, 112u, 0u }) {
            EXPECT_TRUE(std::all_of(chars + tile * kTile, chars + (tile + 1) * kTile, [](u8 b) { return b == 0; }))
                << tile;
        }
        // One byte holds two 4-bit pixels, so 0xFF is colour 15 twice. A blank text still fills
        // its background.
        EXPECT_EQ(chars[18 * kTile], 0xFF) << "the label's background, colour 15";
    }
}

TEST_F(BattleGaugeTest, TheDoubleGaugeTogglesBetweenBarAndNumbersAndOtherKindsIgnoreIt)
{
    BattleGauge *gauge = Make(2, 40, 40);
    BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_ALL);
    // Kind 2's bar starts at tile 96, one before kind 0's.
    EXPECT_TRUE(ShowsSheetTile(gauge, 96, 2 + 8)) << "bar mode: full";
    BattleGauge_ToggleHpDisplay(gauge);
    EXPECT_NE(gauge->flags & BATTLE_GAUGE_HP_NUMBERS, 0);
    EXPECT_TRUE(ShowsSheetTile(gauge, 39, 70));
    EXPECT_TRUE(ShowsSheetTile(gauge, 99, 69));
    EXPECT_FALSE(ShowsSheetTile(gauge, 96, 2 + 8)) << "the number's digits over the bar";
    BattleGauge_BeginHpChange(gauge, -5);
    // The change runs to its end in numbers mode: 40 - 5 leaves 35 HP. That is 42 of 48 pixels, so
    // tile 96 would show a full piece if the bar had been drawn, which makes the check below a
    // real one.
    while (BattleGauge_StepHpChange(gauge) != -1) {
    }
    EXPECT_FALSE(ShowsSheetTile(gauge, 96, 2 + 8)) << "no bar drawn in numbers mode";
    // Going back must restore the pieces around the bar as well as the bar, since the digits were
    // drawn over the same tiles.
    BattleGauge_ToggleHpDisplay(gauge);
    EXPECT_TRUE(ShowsSheetTile(gauge, 38, 66));
    EXPECT_TRUE(ShowsSheetTile(gauge, 102, 68));
    EXPECT_TRUE(ShowsSheetTile(gauge, 96, 2 + 8)) << "35 of 40: the bar again";

    BattleGauge *single = Make(0);
    BattleGauge_ToggleHpDisplay(single);
    EXPECT_EQ(single->flags & BATTLE_GAUGE_HP_NUMBERS, 0);
}

TEST_F(BattleGaugeTest, TheLevelSitsFourPixelsLowAndOddCodesShowBlanks)
{
    BattleGauge *gauge = Make(0);
    // Gender 3 and status 17 are outside the known codes; both must end in blank tiles and not in
    // whatever follows in the sheet.
    gauge->gender = 3;
    gauge->statusIcon = 17;
    gauge->level = 7;
    BattleGauge_Redraw(gauge, gauge->hp,
        BATTLE_GAUGE_DRAW_LEVEL | BATTLE_GAUGE_DRAW_GENDER | BATTLE_GAUGE_DRAW_STATUS);
    // The expected digit is rendered into a buffer of its own by the same font. It is prefilled
    // with colour 15, the background that any part the font leaves alone must match.
    u8 digits[3 * kTile];
    std::memset(digits, 0xFF, sizeof digits);
    NumberFont_RenderNumberToTiles(system_->numberFont, 7, 3, NUMBER_FILL_LEFT_ALIGN, digits);
    // Half a character, 16 bytes, is four pixel rows. Moving the digit down by four rows splits
    // it: its upper half lands in the second half of tile 85 and its lower half in the first half
    // of tile 93, the tile right below.
    EXPECT_EQ(std::memcmp(Chars(gauge, 85) + 16, digits, 16), 0) << "the digit's top half ends the upper tile";
    EXPECT_EQ(std::memcmp(Chars(gauge, 93), digits + 16, 16), 0) << "its bottom half starts the lower one";
    EXPECT_TRUE(ShowsSheetTile(gauge, 83, 64)) << "no gender mark, the level label";
    EXPECT_TRUE(ShowsSheetTile(gauge, 91, 76));
    for (u32 i = 0; i < 3; i++) {
        EXPECT_TRUE(ShowsSheetTile(gauge, 36 + i, 38 + i)) << "a status code past the table is blank";
    }
    gauge->statusIcon = 4;
    BattleGauge_Redraw(gauge, gauge->hp, BATTLE_GAUGE_DRAW_STATUS);
    EXPECT_TRUE(ShowsSheetTile(gauge, 36, 44));
}

TEST_F(BattleGaugeTest, AShortCharacterImageIsWrittenOnlyWhereItReaches)
{
    std::vector<std::vector<u8>> members;
    test::AddGaugeMembers(members, 0, test::GaugeDamage::kShortChars);
    test::WriteDataFile(Archive_GetPath(BATTLE_GAUGE_ARCHIVE), test::BuildArchive(members));
    BattleGauge *gauge = Make(0, 30, 40);
    ASSERT_NE(gauge->sprite, nullptr);
    // Mark what follows the 64 characters: no element may reach it.
    u8 *after = const_cast<u8 *>(Chars(gauge, 64));
    std::memset(after, 0xA5, 64 * kTile);
    BattleGauge_Redraw(gauge, -1, BATTLE_GAUGE_DRAW_ALL);
    BattleGauge_BeginHpChange(gauge, -10);
    // Kind 0's HP bar starts at tile 97, past the end of this image, so each of these steps has to
    // skip those writes and still reach -1.
    while (BattleGauge_StepHpChange(gauge) != -1) {
    }
    EXPECT_TRUE(std::all_of(after, after + 64 * kTile, [](u8 b) { return b == 0xA5; }));
    EXPECT_TRUE(ShowsSheetTile(gauge, 51, 29 + 8)) << "the experience bar's first part is inside";
}

TEST_F(BattleGaugeTest, SlidesTakeSevenFramesAndTheEnemysExitTwoEnding24PixelsLeft)
{
    struct Case {
        u32 kind;
        u32 direction;
        u32 frames;
        s16 endX;
    };
    // Direction 0 slides in and 1 slides out. Kind 0 leaves to the right, from 192 to 352, in 7
    // frames; kind 1 stops after 2 frames at 34, 24 pixels left of its home at 58.
    const Case cases[] = { { 0, 0, 7, 192 }, { 0, 1, 7, 352 }, { 1, 0, 7, 58 }, { 1, 1, 2, 34 }, { 4, 0, 7, 198 },
        { 5, 1, 2, 34 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.direction));
        BattleGauge *gauge = Make(c.kind);
        BattleGauge_StartSlide(gauge, c.direction);
        u32 frames = 0;
        // Bounded so that a slide that never sets its flag fails the frame count. The finished
        // slide must also clear its task pointer, as checked below.
        while ((gauge->flags & BATTLE_GAUGE_SLIDE_FINISHED) == 0 && frames < 20) {
            Run();
            frames++;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(X(gauge->sprite), c.endX);
        EXPECT_EQ(gauge->slideTask, nullptr);
    }
}

TEST_F(BattleGaugeTest, TheBobMovesAPixelDownThenUpEvery18FramesAndStartsOnce)
{
    BattleGauge *gauge = Make(0);
    BattleGauge_StartBob(gauge);
    SysTask *first = gauge->bobTask;
    ASSERT_NE(first, nullptr);
    // A second start must keep the running task. A new one would overwrite the pointer, and the
    // first could no longer be stopped.
    BattleGauge_StartBob(gauge);
    EXPECT_EQ(gauge->bobTask, first);
    std::string path;
    for (int f = 0; f < 18; f++) {
        Run();
        const s16 dy = static_cast<s16>(Y(gauge->sprite) - 116);
        // Records the offset from the home row as a sign; a larger y is lower on the screen.
        path += dy > 0 ? '+' : dy < 0 ? '-' : '0';
    }
    // 18 frames make a full turn, 20 degrees each. Frames 3 to 6 are angles 60 to 120 and sit a
    // pixel low; frames 12 to 15 are 240 to 300 and sit a pixel high.
    EXPECT_EQ(path, "00++++00000----000") << "angles 60-120 low, 240-300 high";
    BattleGauge_StopBob(gauge);
    EXPECT_EQ(gauge->bobTask, nullptr);
    EXPECT_EQ(Y(gauge->sprite), 116);

    // In this battle type the bob must not start at all.
    system_->battleType = BATTLE_BIT_CATCHING_ZONE;
    BattleGauge_StartBob(gauge);
    EXPECT_EQ(gauge->bobTask, nullptr);
    system_->battleType = 0;
}

TEST_F(BattleGaugeTest, TheLevelUpFlashPeaksInItsFifthFrameAndEndsInTheEleventh)
{
    BattleGauge *gauge = Make(0);
    // Starts as 7 so that the 0 written by the start can be told from an untouched variable.
    u8 done = 7;
    BattleGauge_StartLevelUpFlash(gauge, &done);
    EXPECT_EQ(done, 0);
    const s32 flash = SpriteSystem_GetPaletteIndex(system_->spriteManager, BATTLE_GAUGE_FLASH_PALETTE_ID, 1);
    const s32 normal = SpriteSystem_GetPaletteIndex(system_->spriteManager, BATTLE_GAUGE_PALETTE_ID, 1);
    // The reference comes from the unfaded buffer, which the flash leaves alone, while the loop
    // reads the faded one. Index flash * 16 + 6 is colour 6 of the flash palette's line of 16.
    const u16 plain = PaletteData_GetColor(system_->paletteData, PALETTE_KIND_MAIN_OBJ, PALETTE_UNFADED, flash * 16 + 6);
    std::vector<u16> seen;
    u32 frames = 0;
    while (done == 0 && frames < 20) {
        Run();
        frames++;
        seen.push_back(PaletteData_GetColor(system_->paletteData, PALETTE_KIND_MAIN_OBJ, PALETTE_FADED, flash * 16 + 6));
    }
    // The level climbs by 2 a frame, 2, 4, 6, 8, 10, and falls back the same way to 0 in frame 10.
    // Frame 11 returns the sprite to its normal palette and sets done.
    EXPECT_EQ(frames, 11u);
    ASSERT_GE(seen.size(), 10u);
    EXPECT_NE(seen[4], plain) << "level 10 of 16 toward the flash colour";
    EXPECT_EQ(seen[3], seen[5]) << "8 on the way up and down";
    EXPECT_EQ(seen[9], plain) << "level 0 at the end";
    EXPECT_EQ(static_cast<s32>(Sprite_GetExplicitPalette(gauge->sprite->sprite)), normal);
    EXPECT_EQ(gauge->flashTask, nullptr);
}

TEST_F(BattleGaugeTest, BarValueStepsAndFillsMatchTheirRules)
{
    s32 state = BATTLE_GAUGE_BAR_NOT_STARTED;
    EXPECT_EQ(BattleGauge_StepBarValue(100, 50, 0, &state, 6, 1), -1) << "at the target from the start";
    state = BATTLE_GAUGE_BAR_NOT_STARTED;
    // A negative change raises the value here: the target is 50 + 200, held to the maximum of 100.
    // Steps of 30 give 80, then 110 cut to 100, and the call after the target was shown gives -1.
    EXPECT_EQ(BattleGauge_StepBarValue(100, 50, -200, &state, 6, 30), 80);
    EXPECT_EQ(BattleGauge_StepBarValue(100, 50, -200, &state, 6, 30), 100) << "not beyond the target";
    EXPECT_EQ(BattleGauge_StepBarValue(100, 50, -200, &state, 6, 30), -1);
    u8 fill[12];
    state = 0;
    EXPECT_EQ(BattleGauge_GetBarFill(100, 0, 0, &state, fill, 6), 0u);
    EXPECT_EQ(BattleGauge_GetBarFill(100, 0, 0, nullptr, fill, 6), 0u);
    state = 37;
    // 37 pixels are four full tiles and 5 pixels in the next, so fill[4] is 5 and the tiles after
    // it are empty.
    EXPECT_EQ(BattleGauge_GetBarFill(96, 37, 0, &state, fill, 12), 37u);
    EXPECT_EQ(fill[4], 5);
    EXPECT_EQ(fill[5], 0);
    EXPECT_EQ(BattleGauge_GetBarPixelDistance(0, -48, 96, 12), 48u);
    EXPECT_EQ(BattleGauge_GetBarPixelDistance(10, -100, 0, 12), 0u) << "a span of 0 counts as 1";
}

} // namespace
