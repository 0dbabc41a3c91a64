// What the move relearner writes with its data present: the windows each
// page puts on layer 1, layer 2's offset and hearts, the numbers and the
// dash of entry 33, the thirteen sprites (arrows, cursor and its palette,
// category and row icons with their palettes), the sprite and background
// palettes, the message box printed at the text speed, the yes/no window
// and the screen rebuilt after the summary screen.
#include "tests/game/party_screens/move_relearner/move_relearner_fixture.h"

#include "game/contests/contest_effect.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/text/font.h"
#include "game/system/window/small_ui.h"
#include "fs/fs_file.h"
#include "support/archive_builder.h"
#include "support/battle_screen_data.h"
#include "support/move_relearner_data.h"
#include "reg/reg_memory.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using namespace test;

// Runs the relearner with fonts, messages and graphics present and reads back what it drew. Entry
// and OnLayer look at tilemap buffers, Pixels and Blank at window contents, and Shown, Palette and
// Y at sprites. All of them go through Work, so they need a running relearner, and the tilemap and
// window helpers also need its screen to be standing.
class MoveRelearnerScreenTest : public MoveRelearnerTest {
public:
    void SetUp() override
    {
        MoveRelearnerTest::SetUp();
        // Glyphs of their own for each code, so that numbers and dashes differ.
        WriteDemoFontArchive();
        WriteWindowFrameArchive();
        // The message archive is written as a whole, so the title's banks and the relearner's are
        // merged first. Where both have a bank of the same number, the relearner's wins.
        std::map<u32, std::vector<u8>> banks = TitleMessageBanks();
        for (auto &[bank, bytes] : RelearnerMessageBanks()) {
            banks[bank] = bytes;
        }
        WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
        WriteRelearnerGraphics();
        WriteRelearnerIcons();
        // An animation file that is already there is left as it is.
        if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
            WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, StillAnimFile());
        }
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        // Effect e appeals 35 e + 5 tenths: moves m of effect m % 3 fill 0, 4 and 6 hearts.
        MoveRelearner_RegisterAppeal([](u32 effect) { return 35 * effect + 5; });
        MoveRelearner_RegisterContestText(ContestEffect_GetDescriptionId);
    }
    // The base class goes first because it plays a relearner that is still open to its end, which
    // still prints and draws. Only then may the two callbacks and the fonts go. The callbacks are
    // set back to null so that they don't reach later tests.
    void TearDown() override
    {
        MoveRelearnerTest::TearDown();
        MoveRelearner_RegisterAppeal(nullptr);
        MoveRelearner_RegisterContestText(nullptr);
        Font_Unload(0);
        Font_Unload(1);
    }

    // The layer's own screen size goes into the index, so columns past 31 find the second screen
    // of a wide map. Layer 2's hearts at column 34 depend on this. An entry holds the tile in its
    // low ten bits and the palette line in its top four.
    u16 Entry(u32 layer, u32 x, u32 y)
    {
        const BgConfig *config = Work()->bgConfig;
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(config, layer));
        return map[Bg_GetTilemapIndex(x, y, config->layers[layer].screenSize)];
    }
    // The window's first tile is on its layer's tilemap.
    bool OnLayer(u32 window)
    {
        const Window &w = Work()->windows[window];
        // Only the top left corner is compared. Tile and palette line together tell the window
        // from another one that shares the place on the other page.
        return Entry(w.layer, w.left, w.top) == (w.baseTile | w.palette << 12);
    }
    // Returns a copy, so a test can keep it and compare it after the window has been printed
    // again.
    std::vector<u8> Pixels(u32 window)
    {
        const Window &w = Work()->windows[window];
        const auto *p = static_cast<const u8 *>(w.pixels);
        return std::vector<u8>(p, p + w.pixelsSize);
    }
    // Blank means that all bytes are 0; a window filled with another colour counts as printed.
    bool Blank(u32 window)
    {
        for (u8 b : Pixels(window)) {
            if (b != 0) {
                return false;
            }
        }
        return true;
    }
    SpriteHandle *Sprite(u32 id) { return Work()->sprites[id]; }
    // A sprite whose graphics did not load has no handle and counts as hidden. Palette and Y
    // follow the handle without this check, so they are only for sprites known to exist.
    bool Shown(u32 id) { return Sprite(id) != nullptr && SpriteHandle_GetDrawFlag(Sprite(id)) != 0; }
    u32 Palette(u32 id) { return Sprite_GetExplicitPalette(Sprite(id)->sprite); }
    s16 Y(u32 id)
    {
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(Sprite(id), &x, &y);
        return y;
    }
};

// Eight moves and the closing entry make nine entries for seven rows. The test looks at the top of
// the list first, then scrolls to its end.
TEST_F(MoveRelearnerScreenTest, BattlePageShowsItsWindowsValuesAndIcons)
{
    // Move 11: power 3, accuracy 90, PP 6, type 11, category 2.
    std::vector<u16> list { 11, 12, 13, 14, 15, 16, 17, 18 };
    StartRelearner({ 1 }, list);
    RunKeys({});
    ASSERT_NE(Work()->bgConfig, nullptr);
    for (u32 w : { 0, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13 }) {
        EXPECT_TRUE(OnLayer(w)) << "window " << w;
    }
    for (u32 w : { 1, 6, 11 }) {
        EXPECT_FALSE(OnLayer(w)) << "window " << w << " belongs to the contest page";
    }
    EXPECT_EQ(Bg_GetXOffset(Work()->bgConfig, 2), 0);
    for (u32 w : { 0, 2, 7, 8, 9, 10, 12, 13 }) {
        EXPECT_FALSE(Blank(w)) << "window " << w << " was printed";
    }
    // The category icon and a row icon for each move; the closing row none.
    ASSERT_NE(Sprite(RELEARNER_SPRITE_CATEGORY), nullptr);
    EXPECT_TRUE(Shown(RELEARNER_SPRITE_CATEGORY));
    // Icon palettes come after the cursor's two lines, hence the + 2 here and for the rows below.
    EXPECT_EQ(Palette(RELEARNER_SPRITE_CATEGORY), CategoryIcon_GetPaletteIndex(11 % 3) + 2);
    for (u32 r = 0; r < MOVE_RELEARNER_ROWS; ++r) {
        const u32 id = RELEARNER_SPRITE_FIRST_ROW + r;
        EXPECT_TRUE(Shown(id)) << r;
        EXPECT_EQ(Y(id), 32 + 16 * r);
        EXPECT_EQ(Palette(id), TypeIcon_GetPaletteIndex((11 + r) % 18) + 2) << r;
    }
    EXPECT_TRUE(Shown(RELEARNER_SPRITE_PAGE_LEFT) && Shown(RELEARNER_SPRITE_PAGE_RIGHT));
    EXPECT_FALSE(Shown(RELEARNER_SPRITE_LIST_UP));
    EXPECT_TRUE(Shown(RELEARNER_SPRITE_LIST_DOWN)) << "nine entries, seven rows";
    EXPECT_EQ(Y(RELEARNER_SPRITE_CURSOR), 32);
    EXPECT_EQ(Palette(RELEARNER_SPRITE_CURSOR), 0u);
    // Scrolling to the end: the cursor on the last row, the up arrow.
    RunKeys(std::vector<SimButton>(8, SIM_BUTTON_DOWN));
    EXPECT_EQ(Y(RELEARNER_SPRITE_CURSOR), 32 + 16 * 6);
    EXPECT_TRUE(Shown(RELEARNER_SPRITE_LIST_UP));
    EXPECT_FALSE(Shown(RELEARNER_SPRITE_LIST_DOWN));
    EXPECT_FALSE(Shown(RELEARNER_SPRITE_CATEGORY)) << "the closing entry shows no category";
    EXPECT_TRUE(Blank(7) && Blank(8) && Blank(9) && Blank(10)) << "nor values";
    // Two scrolls moved the row sprites round: each shows the entry of its row.
    for (u32 r = 0; r < MOVE_RELEARNER_ROWS; ++r) {
        const u32 id = RELEARNER_SPRITE_FIRST_ROW + r;
        // Scrolling changes which sprite stands in which row, so the row is worked out from the
        // position: y 112 is row 5. That row holds entry 7, move 18, whose type is 18 % 18 = 0.
        const u32 row = (static_cast<u32>(Y(id)) - 32) / 16;
        EXPECT_EQ(Shown(id), row != 6) << "row sprite " << r;
        if (row != 6) {
            EXPECT_EQ(Palette(id), TypeIcon_GetPaletteIndex((11 + 2 + row) % 18) + 2) << "row sprite " << r;
        }
    }
    EXPECT_EQ(Y(RELEARNER_SPRITE_FIRST_ROW), 32 + 16 * 5) << "sprite 0 went to the bottom, then rose a row";
}

// The dash is recognised by comparison, not by a known glyph: two windows with no value must match
// without being blank, and both must change when the move has numbers.
TEST_F(MoveRelearnerScreenTest, SmallPowersAndNoAccuracyPrintTheDash)
{
    // Powers m % 4 and accuracy 0 for even m: 8 both dashes; 11 both numbers.
    StartRelearner({ 1 }, { 8, 11 });
    RunKeys({});
    const std::vector<u8> dash = Pixels(RELEARNER_WINDOW_POWER);
    EXPECT_EQ(Pixels(RELEARNER_WINDOW_ACCURACY), dash) << "entry 33 in both";
    EXPECT_FALSE(Blank(RELEARNER_WINDOW_POWER));
    RunKeys({ SIM_BUTTON_DOWN });
    EXPECT_NE(Pixels(RELEARNER_WINDOW_POWER), dash);
    EXPECT_NE(Pixels(RELEARNER_WINDOW_ACCURACY), dash);
    EXPECT_NE(Pixels(RELEARNER_WINDOW_POWER), Pixels(RELEARNER_WINDOW_ACCURACY)) << "3 against 90";
}

TEST_F(MoveRelearnerScreenTest, ContestPageMovesThePictureAndDrawsTheHearts)
{
    StartRelearner({ 1 }, { 30, 31, 32 });
    RunKeys({ SIM_BUTTON_RIGHT });
    // One screen width of 256 pixels brings columns 32 and up of layer 2 into view, where the
    // contest half of the picture lies.
    EXPECT_EQ(Bg_GetXOffset(Work()->bgConfig, 2), 256);
    for (u32 w : { 1, 6, 11 }) {
        EXPECT_TRUE(OnLayer(w)) << "window " << w;
    }
    for (u32 w : { 0, 2, 3, 4, 5, 7, 8, 9, 10 }) {
        EXPECT_FALSE(OnLayer(w)) << "window " << w << " belongs to the battle page";
    }
    EXPECT_FALSE(Shown(RELEARNER_SPRITE_CATEGORY));
    for (u32 r = 0; r < 3; ++r) {
        // The contest categories' icons follow the 18 types, so moves 30, 31 and 32 use icons 18,
        // 19 and 20.
        EXPECT_EQ(Palette(RELEARNER_SPRITE_FIRST_ROW + r), TypeIcon_GetPaletteIndex((30 + r) % 5 + 18) + 2);
    }
    // Effects 0, 1 and 2 appeal 5, 40 and 75 tenths. Whole tens fill a heart, and the 7 of the
    // last are capped at the six hearts there are.
    for (u32 full : { 0u, 4u, 6u }) {
        SCOPED_TRACE(full);
        for (u32 i = 0; i < MOVE_RELEARNER_HEARTS; ++i) {
            // A heart is two by two tiles from a sheet 32 tiles wide, so its lower half is 32
            // further on. Heart i starts at column 34 + 2 * i.
            const u16 t = i < full ? MOVE_RELEARNER_HEART_FULL : MOVE_RELEARNER_HEART_EMPTY;
            EXPECT_EQ(Entry(2, 34 + 2 * i, 5) & 0x3FF, t) << i;
            EXPECT_EQ(Entry(2, 35 + 2 * i, 5) & 0x3FF, t + 1) << i;
            EXPECT_EQ(Entry(2, 34 + 2 * i, 6) & 0x3FF, t + 32) << i;
            EXPECT_EQ(Entry(2, 35 + 2 * i, 6) & 0x3FF, t + 33) << i;
        }
        // Each press moves on to the next expected count; the third one leaves the list on the
        // closing entry.
        RunKeys({ SIM_BUTTON_DOWN });
    }
    // The closing entry: six empty hearts and no text.
    EXPECT_EQ(Entry(2, 34, 5) & 0x3FF, MOVE_RELEARNER_HEART_EMPTY);
    EXPECT_EQ(Entry(2, 44, 6) & 0x3FF, MOVE_RELEARNER_HEART_EMPTY + 32);
    EXPECT_TRUE(Blank(RELEARNER_WINDOW_CONTEST_TEXT));
    // Back to the battle page.
    RunKeys({ SIM_BUTTON_LEFT });
    EXPECT_EQ(Bg_GetXOffset(Work()->bgConfig, 2), 0);
    EXPECT_TRUE(OnLayer(RELEARNER_WINDOW_BATTLE_HEADING));
    EXPECT_FALSE(OnLayer(RELEARNER_WINDOW_CONTEST_TEXT));
}

TEST_F(MoveRelearnerScreenTest, PalettesOfTheSpritesAndLayers)
{
    StartRelearner({ 1 }, { 11 });
    RunKeys({});
    // Palette memory is read as lines of 16 colours, so colour c of line n is at n * 16 + c.
    const u16 *obj = PaletteRam_GetMainObj();
    EXPECT_EQ(obj[1], Rgb15(31, 16, 2)) << "the cursor's line 0";
    EXPECT_EQ(obj[16 + 1], Rgb15(18, 18, 20)) << "the cursor's line 1";
    // The type icons' three lines follow on 2-4.
    EXPECT_EQ(obj[2 * 16 + 1], Rgb15(2, 30, 0));
    EXPECT_EQ(obj[4 * 16 + 15], Rgb15(30, 16, 20));
    const u16 *bg = PaletteRam_GetMainBg();
    EXPECT_EQ(bg[1], Rgb15(20, 26, 31)) << "the picture's line 0";
    EXPECT_NE(bg[14 * 16 + 1], 0) << "the font's line 14";
    EXPECT_EQ(bg[15 * 16 + 15], Rgb15(31, 31, 31)) << "the windows' line 15 from the picture's palette";
    u32 objectBytes = 0;
    // Only the presence of characters is checked, not where they lie or what they show.
    for (u32 i = 0; i < 0x8000; ++i) {
        objectBytes += MainObjImage[i] != 0 ? 1 : 0;
    }
    EXPECT_GT(objectBytes, 0u) << "the sprites' characters are in object memory";
}

// With three moves known a slot is free, so A leads straight to the question whether to teach.
TEST_F(MoveRelearnerScreenTest, MessagesPrintAtTheTextSpeedAndTheQuestionHasItsWindow)
{
    StartRelearner({ 1, 2, 3 }, { 11 });
    RunKeys({});
    const std::vector<u8> prompt = Pixels(RELEARNER_WINDOW_MESSAGE);
    // The key is only queued here, not run with RunKeys, so that the frames spent printing can be
    // counted on the way to the question.
    keys_.SetKeys({ SIM_BUTTON_A });
    int printing = 0;
    RunUntil([&] {
        printing += Work()->state == RELEARNER_STATE_WAIT_PRINT ? 1 : 0;
        return Work()->state == RELEARNER_STATE_YES_NO;
    });
    EXPECT_GT(printing, 3) << "letter by letter";
    EXPECT_NE(Pixels(RELEARNER_WINDOW_MESSAGE), prompt);
    EXPECT_FALSE(Shown(RELEARNER_SPRITE_LIST_UP) || Shown(RELEARNER_SPRITE_LIST_DOWN));
    EXPECT_EQ(Palette(RELEARNER_SPRITE_CURSOR), 1u);
    ASSERT_NE(Work()->yesNo, nullptr);
    // The yes/no window at (23, 13), its frame round it on layer 0.
    EXPECT_EQ(Entry(0, 23, 13), 678 | 14 << 12);
    // The frame lies one tile outside the window, so its corner is at (22, 12).
    EXPECT_NE(Entry(0, 22, 12), 0);
    // No: back to the list, the window gone and the prompt again.
    RunKeys({ SIM_BUTTON_B });
    EXPECT_EQ(Work()->state, RELEARNER_STATE_LIST);
    EXPECT_EQ(Work()->yesNo, nullptr);
    EXPECT_EQ(Entry(0, 23, 13), 0);
    EXPECT_EQ(Pixels(RELEARNER_WINDOW_MESSAGE), prompt);
    EXPECT_EQ(Palette(RELEARNER_SPRITE_CURSOR), 0u);
}

TEST_F(MoveRelearnerScreenTest, ScreenIsRebuiltAfterTheSummary)
{
    // The summary screen reads the species archive, which the list page does without.
    WriteGameArchive(2, std::vector<Bytes>(500, SpeciesRecord(SpeciesFields {})));
    std::vector<u16> list;
    for (u16 m = 10; m < 22; ++m) {
        list.push_back(m);
    }
    // Four known moves leave no free slot, so learning has to pass through the summary screen.
    StartRelearner({ 1, 2, 3, 4 }, list);
    RunKeys({ SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN });
    // The first list is for the relearner: A on the move and A for yes. The second is for the
    // summary screen, which B leaves.
    keys_.SetKeys({ SIM_BUTTON_A, SIM_BUTTON_A }, { SIM_BUTTON_B });
    bool tornDown = false;
    RunUntil([&] {
        // The state without a screen lasts only while the summary runs, so it is looked for on
        // every frame and remembered.
        tornDown = tornDown || (Work()->summary != nullptr && Work()->bgConfig == nullptr);
        // The first question is in the same state, so the message count is needed to tell the
        // question after the summary from it.
        return Work()->messageCount >= 3 && Work()->state == RELEARNER_STATE_YES_NO;
    });
    EXPECT_TRUE(tornDown) << "the summary runs on the relearner's heap without its screen";
    ASSERT_NE(Work()->bgConfig, nullptr);
    EXPECT_EQ(Bg_GetXOffset(Work()->bgConfig, 2), 256) << "still the contest page";
    EXPECT_TRUE(OnLayer(RELEARNER_WINDOW_CONTEST_HEADING));
    // Two presses of Down came before the summary, and the rebuilt cursor must still be on row 2,
    // at y 64.
    EXPECT_EQ(Y(RELEARNER_SPRITE_CURSOR), 32 + 16 * 2);
    EXPECT_EQ(Palette(RELEARNER_SPRITE_CURSOR), 1u);
    EXPECT_FALSE(Shown(RELEARNER_SPRITE_PAGE_LEFT) || Shown(RELEARNER_SPRITE_PAGE_RIGHT));
    EXPECT_NE(Work()->yesNo, nullptr);
}

} // namespace

namespace {

// damage runs on freshly written data. sprites and icons say whether the cursor and the row icons
// are still expected to exist afterwards.
struct DamagedData {
    const char *name;
    std::function<void()> damage;
    bool sprites;
    bool icons;
};

TEST_F(MoveRelearnerScreenTest, DamagedGraphicsLeaveTheirPartsOutAndTheMoveIsStillTaught)
{
    // Wraps an edit into a function that takes the intact members, changes them and writes the
    // whole archive. The edit is captured by value because the returned function runs after this
    // call has ended.
    auto members = [](std::function<void(std::vector<std::vector<u8>> &)> edit) {
        return [edit] {
            std::vector<std::vector<u8>> m = RelearnerGraphicsMembers();
            edit(m);
            WriteGameArchive(kRelearnerArchive, m);
        };
    };
    // The row icons need the relearner's own sprite data as well as archive 27: losing the former
    // takes the cursor and the icons, losing the latter only the icons. Garbage in the picture's
    // members touches neither.
    const DamagedData cases[] = {
        { "no archive 113", [] { std::filesystem::remove(Archive_GetPath(kRelearnerArchive)); }, false, false },
        { "archive 113 cut to its first four members", members([](auto &m) { m.resize(4); }), false, false },
        { "the picture's members garbage",
            members([](auto &m) { m[10] = m[11] = m[12] = std::vector<u8>(64, 0xA5); }), true, true },
        { "the cursor's cells four bytes", members([](auto &m) { m[1] = std::vector<u8>(4); }), false, false },
        { "no icon archive", [] { std::filesystem::remove(Archive_GetPath(27)); }, true, false },
    };
    for (const DamagedData &c : cases) {
        SCOPED_TRACE(c.name);
        // Both archives are written again for each case, so the damage of the case before does not
        // add to this one.
        WriteRelearnerGraphics();
        WriteRelearnerIcons();
        c.damage();
        // StartRelearner adds a creature and then uses slot 0. Without a new party that would be
        // the creature of the last case, which already knows four moves.
        party_ = {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        relearnerArgs_ = {};
        // RelearnerFrame does not run a process while this is still true from the case before.
        relearnerEnded_ = false;
        StartRelearner({ 1, 2, 3 }, { 11, 12 });
        // Visits both pages, so each is drawn with the damaged data, and ends on the second entry,
        // move 12.
        RunKeys({ SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN, SIM_BUTTON_LEFT });
        ASSERT_NE(Work(), nullptr);
        ASSERT_NE(Work()->bgConfig, nullptr) << "the windows stand without the graphics";
        EXPECT_EQ(Sprite(RELEARNER_SPRITE_CURSOR) != nullptr, c.sprites);
        EXPECT_EQ(Sprite(RELEARNER_SPRITE_FIRST_ROW) != nullptr, c.icons);
        EXPECT_FALSE(Blank(RELEARNER_WINDOW_LIST));
        // The first A picks the move and the second answers yes; the move then goes into the free
        // slot 3.
        keys_.SetKeys({ SIM_BUTTON_A, SIM_BUTTON_A });
        RunToEnd();
        EXPECT_EQ(relearnerArgs_.result, MOVE_RELEARNER_TAUGHT);
        EXPECT_EQ(Value(CREATURE_VALUE_MOVE_1 + 3), 12u);
        // Freed and cleared here so that the next case can start its own process and TearDown does
        // not try to play this one to its end.
        Process_Free(relearner_);
        relearner_ = nullptr;
    }
}

} // namespace
