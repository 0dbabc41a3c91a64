// The display's task slots (a fifth task waits, two of one id), the
// deferred-free queue past its table, the scroll direction and offsets,
// the hand's wrapping move and the palette blend.
#include "storage_box_fixture.h"

#include "game/system/memory/heap.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "support/assert_counter.h"
#include "game/system/text/font.h"
#include "support/storage_box_data.h"
#include "support/title_data_tree.h"

#include <algorithm>
#include <vector>

namespace {

using test::StorageBoxFixture;

// The cases only make sense on a ring of 18 boxes. From 0 to 17 is 17 steps forward but one back,
// so -1; from 3 to 11 is 8 forward against 10 back, so 1. A distance of 9 ties both ways and gives
// -1, as does a box compared with itself.
TEST(BoxDisplayTest, ScrollDirectionTakesTheShorterWayAndBackOnATie)
{
    const struct {
        u32 a;
        u32 b;
        s32 direction;
    } cases[] = { { 0, 17, -1 }, { 17, 0, 1 }, { 0, 9, -1 }, { 9, 0, -1 }, { 5, 5, -1 }, { 0, 1, 1 }, { 3, 11, 1 } };
    for (const auto &c : cases) {
        EXPECT_EQ(BoxDisplay_GetScrollDirection(c.a, c.b), c.direction) << c.a << " to " << c.b;
    }
}

// The target 0x057F splits into red 31, green 11 and blue 1. Strength counts in sixteenths, so 8
// moves black halfway, and halves are cut off: 31 * 8 / 16 = 15, 11 * 8 / 16 = 5, 1 * 8 / 16 = 0.
TEST(BoxDisplayTest, BlendPaletteMovesEachChannelTowardTheTarget)
{
    const u16 source[] = { 0x0000, 0x7FFF, 0x1234 };
    u16 out[3] = {};
    BoxDisplay_BlendPalette(source, out, 3, 0x057F, 8);
    EXPECT_EQ(out[0], (15u | 5u << 5 | 0u << 10)) << "red 15, green 5, blue 0";
    // The same output array is reused, so each call has to overwrite what the blend before it left
    // there.
    BoxDisplay_BlendPalette(source, out, 3, 0x057F, 0);
    EXPECT_EQ(out[2], 0x1234) << "strength 0 copies";
    BoxDisplay_BlendPalette(source, out, 3, 0x057F, 16);
    EXPECT_EQ(out[1], 0x057F) << "strength 16 gives the target";
}

// Each wallpaper owns three consecutive archive members, palette, characters and screen, starting
// at 28. Wallpaper 31 is therefore shifted by 31 * 3 = 93, and 32 is the first index that falls
// back to wallpaper 0.
TEST(BoxDisplayTest, WallpaperMembersAndAnOutOfRangeWallpaper)
{
    EXPECT_EQ(BoxDisplay_GetWallpaperMembers(0).screen, 30);
    EXPECT_EQ(BoxDisplay_GetWallpaperMembers(31).screen, 30 + 93);
    EXPECT_EQ(BoxDisplay_GetWallpaperMembers(31).characters, 29 + 93);
    EXPECT_EQ(BoxDisplay_GetWallpaperMembers(31).palette, 28 + 93);
    EXPECT_EQ(BoxDisplay_GetWallpaperMembers(32).screen, 30) << "past the table: wallpaper 0";
}

// Four button tasks fill the slots, so the message task has to wait. It must count as not done
// while it waits, since callers poll BoxDisplay_IsTaskDone to learn when they may go on.
TEST_F(StorageBoxFixture, AFifthTaskWaitsForASlotAndCountsAsRunning)
{
    Open(2);
    ASSERT_TRUE(Settle());
    BoxDisplay *display = App()->display;
    for (int i = 0; i < 4; i++) {
        BoxDisplay_StartTask(display, BOX_TASK_PRESS_BUTTON); // 20 calls each
    }
    BoxDisplay_StartTask(display, BOX_TASK_SHOW_MESSAGE);
    EXPECT_EQ(BoxDisplay_IsTaskDone(display, BOX_TASK_SHOW_MESSAGE), 0u) << "kept, not dropped";
    int frames = 0;
    // The task list is run directly instead of through Frame, so the count is of task passes
    // alone. The limit of 100 keeps a task that never starts from hanging the test.
    while (BoxDisplay_IsTaskDone(display, BOX_TASK_SHOW_MESSAGE) == 0 && frames < 100) {
        SysTask_RunList(SysTask_GetMainList());
        frames++;
    }
    EXPECT_EQ(frames, 20) << "started in the slot that freed and run in the same pass";
    EXPECT_EQ(BoxDisplay_IsTaskDone(display, BOX_TASK_PRESS_BUTTON), 1u) << "the four ended together";
    // By this point the waiting task has run as well, so neither a slot nor the wait may still
    // hold anything.
    EXPECT_EQ(BoxDisplay_AreAllTasksDone(display), 1u);
}

// Completion is asked by id, not by instance. The second task starts one pass after the first:
// pass two ends the first after its two calls while the second has had one, and only pass three
// ends both.
TEST_F(StorageBoxFixture, TwoTasksOfOneIdAreDoneOnlyWhenBothEnded)
{
    Open(2);
    ASSERT_TRUE(Settle());
    BoxDisplay *display = App()->display;
    BoxDisplay_StartTask(display, BOX_TASK_REFRESH_INFO); // 2 calls
    SysTask_RunList(SysTask_GetMainList());
    BoxDisplay_StartTask(display, BOX_TASK_REFRESH_INFO);
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(BoxDisplay_IsTaskDone(display, BOX_TASK_REFRESH_INFO), 0u) << "the second still runs";
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(BoxDisplay_IsTaskDone(display, BOX_TASK_REFRESH_INFO), 1u);
    test::AssertCounter asserts;
    // Nothing was running before this call, so the display still being idle shows that the id took
    // no slot.
    BoxDisplay_StartTask(display, 52);
    EXPECT_EQ(BoxDisplay_AreAllTasksDone(display), 1u) << "an id past the table starts nothing";
}

// Completion callback for the free queue. The argument must point to an int that outlives every
// queued entry, because the increment happens when the queue is run and not when the block is
// queued.
void CountDone(void *argument)
{
    ++*static_cast<int *>(argument);
}

// One pass handles 32 entries, so 33 is the smallest number that leaves one over. The leftover
// must be neither lost nor freed early: the callbacks count 32 after the first pass and 33 after
// the second.
TEST_F(StorageBoxFixture, A33rdDeferredFreeWaitsForTheNextPass)
{
    Open(2);
    ASSERT_TRUE(Settle());
    int done = 0;
    // The queue takes over each block, so the test does not free them itself. All entries share
    // one counter, which makes the number of callbacks equal the number of entries handled.
    for (int i = 0; i < 33; i++) {
        BoxDisplay_QueueFree(Heap_AllocFromHead(BOX_DISPLAY_HEAP, 16), CountDone, &done);
    }
    // The pending count includes the entry that did not fit in the table.
    EXPECT_EQ(BoxDisplay_GetPendingFreeCount(), 33u);
    BoxDisplay_RunFreeQueue();
    EXPECT_EQ(done, 32);
    EXPECT_EQ(BoxDisplay_GetPendingFreeCount(), 1u);
    BoxDisplay_RunFreeQueue();
    EXPECT_EQ(done, 33);
    EXPECT_EQ(BoxDisplay_GetPendingFreeCount(), 0u);
}

// Columns are 24 pixels apart from x 112, so column 5 stands at 112 + 5 * 24 = 232. The first
// press to the left wraps the hand there, and the press to the right is the move being measured.
TEST_F(StorageBoxFixture, TheHandWrapsFromColumn5To0In12FramesArrivingAt112)
{
    Open(2);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Press(SIM_BUTTON_LEFT));
    // This is a reference into the live display, so each later read sees the hand where the latest
    // frame put it.
    const BoxCursorModel &hand = App()->display->cursor;
    EXPECT_EQ(hand.x, 232);
    Frame({ SIM_BUTTON_RIGHT });
    std::vector<s32> xs;
    // The position is stored before each frame is run, so the first entry is where the hand stands
    // after the key's own frame. The cap of 40 ends the loop if the move never finishes.
    while (BoxDisplay_IsTaskDone(App()->display, BOX_TASK_MOVE_CURSOR) == 0 && xs.size() < 40) {
        xs.push_back(hand.x);
        Frame();
    }
    EXPECT_EQ(hand.x, 112);
    EXPECT_EQ(xs.size(), 13u) << "12 frames of motion, then the frame that places it";
    EXPECT_GT(xs[1], 232) << "it leaves to the right";
    bool reentered = false;
    // A hand that slid straight back from 232 to 112 would never be left of 112. A single smaller
    // x therefore proves that it came in from the left edge, while the bounds limit how far it may
    // go past either side.
    for (s32 x : xs) {
        EXPECT_GE(x, 70);
        EXPECT_LE(x, 272);
        reentered = reentered || x < 112;
    }
    EXPECT_TRUE(reentered) << "it re-enters from the left edge";
}

// The offset lives on a 512 pixel wide layer and the box number on a ring of 18. Two steps right
// reach 368, two steps left return to 0, and one more goes to 512 - 184 = 328 and box 17.
TEST_F(StorageBoxFixture, TheScrollMoves184PixelsIn30FramesEachWay)
{
    Open(2);
    ASSERT_TRUE(Settle());
    const BoxTrayModel &tray = App()->display->tray;
    const struct {
        SimButton key;
        s32 offset;
        u32 box;
    } steps[] = {
        { SIM_BUTTON_R, 184, 1 }, { SIM_BUTTON_R, 368, 2 }, { SIM_BUTTON_L, 184, 1 }, { SIM_BUTTON_L, 0, 0 },
        { SIM_BUTTON_L, 512 - 184, 17 }, { SIM_BUTTON_L, 512 - 368, 16 },
    };
    for (const auto &s : steps) {
        Frame({ s.key });
        // The scroll task is polled only after this second frame, and the count below starts at 1
        // to include it.
        Frame();
        int frames = 1;
        // It keeps -1 if the scroll ends before frame 15; the lower bound on the frame count then
        // fails the test.
        s32 mid = -1;
        while (BoxDisplay_IsTaskDone(App()->display, BOX_TASK_SHOW_BOX) == 0 && frames < 100) {
            if (frames == 15) {
                mid = tray.xOffset;
            }
            Frame();
            frames++;
        }
        EXPECT_EQ(tray.xOffset, s.offset);
        EXPECT_EQ(tray.box, s.box);
        // The range leaves room for the frames that start and finish the task around the 30 frames
        // of motion.
        EXPECT_GE(frames, 31);
        EXPECT_LE(frames, 33);
        EXPECT_NE(mid, s.offset) << "still moving at frame 15";
        // Everything must be at rest before the next key, or that press could fall into the end of
        // this scroll.
        ASSERT_TRUE(Settle());
    }
}

} // namespace

namespace {

u16 TrayEntry(const BoxDisplay *display, u32 column, u32 row)
{
    // BG3's map is 64 columns wide but stored as two 32 x 32 blocks, the right one starting 1024
    // entries in. Column 34 of row 5 is therefore entry 1024 + 5 * 32 + 2 = 1186.
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(display->bgConfig, 3));
    return map[(column >= 32 ? 1024 : 0) + row * 32 + column % 32];
}

// A wallpaper is 21 columns wide and followed by two empty ones, and those 23 columns are the 184
// pixels of one scroll. Box 0 starts at column 11, box 1 at 34 and box 2 at 57, whose last column
// is (57 + 20) % 64 = 13.
TEST_F(StorageBoxFixture, TheTrayDrawsEachBoxIntoItsHalfOfBg3)
{
    // The archive has to be on disk before Open, which loads the wallpapers from it.
    test::WriteStorageBoxArchive();
    boxes_->wallpapers[0] = 250; // past the table: wallpaper 0
    Open(2);
    ASSERT_TRUE(Settle());
    const BoxDisplay *display = App()->display;
    // Half 0 from column 11: banner tile 0 at the top, stripes below, palette 9.
    EXPECT_EQ(TrayEntry(display, 11, 0), u16 { 9 << 12 | 0 });
    // The banner takes 21 * 4 = 84 tiles, so the stripes start at tile 84. The 5 is the wallpaper
    // column plus the row, here 1 + 4 and for box 1 below 0 + 5.
    EXPECT_EQ(TrayEntry(display, 12, 4), u16 { 9 << 12 | (84 + 5 % 8) });
    EXPECT_EQ(TrayEntry(display, 11 + 21, 0), u16 { 9 << 12 }) << "the two empty columns";
    EXPECT_EQ(TrayEntry(display, 11, 20), u16 { 9 << 12 }) << "the empty rows";
    EXPECT_EQ(TrayEntry(display, 0, 0), u16 { 9 << 12 | 24 }) << "outside the wallpaper";
    ASSERT_TRUE(Press(SIM_BUTTON_R));
    // Box 1 slid in beside it: half 1, tiles from 420, palette 10, wrapping past column 63.
    EXPECT_EQ(TrayEntry(display, 34, 0), u16 { 10 << 12 | 420 });
    EXPECT_EQ(TrayEntry(display, 34, 5), u16 { 10 << 12 | (420 + 84 + 5 % 8) });
    EXPECT_EQ(display->tray.column, 34u);
    EXPECT_EQ(display->tray.xOffset, 184);
    ASSERT_TRUE(Press(SIM_BUTTON_R));
    EXPECT_EQ(TrayEntry(display, 57, 0), u16 { 9 << 12 | 0 }) << "box 2 back in half 0";
    EXPECT_EQ(TrayEntry(display, (57 + 20) % 64, 0), u16 { 9 << 12 | 20 }) << "its last column wrapped to 13";
}

} // namespace

namespace {

// Reads one entry of BG1's map, which is addressed here as a single block 32 columns wide. The
// entry holds palette and flip bits too, so callers mask with 0x3FF when they want the tile
// number.
u16 TextEntry(const BoxDisplay *display, u32 column, u32 row)
{
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(display->bgConfig, 1));
    return map[row * 32 + column];
}

// Rows of BG1 column 18 (the menu frame's left edge) that hold a tile.
std::vector<u32> FrameRows(const BoxDisplay *display)
{
    std::vector<u32> rows;
    // Stopping at row 19 keeps the message box, which the test looks for in row 21, out of the
    // result.
    for (u32 row = 0; row < 20; row++) {
        if (TextEntry(display, 18, row) != 0) {
            rows.push_back(row);
        }
    }
    return rows;
}

// One window of 16 tile rows serves menus of different heights. Eight entries fill rows 3 to 18; a
// yes/no menu uses only the bottom four, so the rows that the taller menu drew above must be
// cleared when the second one is shown.
TEST_F(StorageBoxFixture, TheMenuGrowsUpwardsFromTheMessageBoxAndLeavesNoRemains)
{
    test::WriteStorageBoxArchive();
    test::WriteStorageBoxBanks();
    test::WriteWindowFrameArchive();
    test::WriteLetterFontArchive();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    Font_Load(1, HEAP_ID_APPLICATION);
    Open(2);
    ASSERT_TRUE(Settle());
    BoxDisplay *display = App()->display;
    BoxMenu menu {};
    for (u32 id = 34; id < 42; id++) {
        BoxMenu_AddItem(&menu, id);
    }
    BoxMessageWindows_ShowMenu(display, &menu);
    EXPECT_EQ(FrameRows(display).front(), 2u) << "eight entries: the whole window, frame from row 2";
    EXPECT_EQ(TextEntry(display, 19, 3) & 0x3FF, 593) << "the window's first tile at its top";
    // The same menu object is refilled, so its eight earlier entries must not count towards the
    // new height.
    BoxMenu_SetYesNo(&menu, 0);
    BoxMessageWindows_ShowMenu(display, &menu);
    std::vector<u32> expected;
    for (u32 row = 14; row <= 19; row++) {
        expected.push_back(row);
    }
    EXPECT_EQ(FrameRows(display), expected) << "a yes/no menu in rows 15-18, framed 14-19, nothing above";
    // The window is 12 tiles wide, and a short menu skips its first 12 rows: 593 + 12 * 12 = 737
    // is the tile at the top left of what remains.
    EXPECT_EQ(TextEntry(display, 19, 15) & 0x3FF, 593 + 12 * 12) << "the window's last four tile rows";
    BoxMessageWindows_ShowMessage(display, 12);
    EXPECT_NE(TextEntry(display, 2, 21), 0);
    BoxMessageWindows_CloseAll(display);
    EXPECT_TRUE(FrameRows(display).empty());
    EXPECT_EQ(TextEntry(display, 2, 21), 0);
    Font_Unload(0);
    Font_Unload(1);
}

} // namespace

namespace {

using test::StorageBoxFixture;

// The first and last pixel columns of a half's banner (its wallpaper's
// first 21 x 4 tiles) that are not its ground colour 4.
std::pair<int, int> BannerInk(u32 half)
{
    // Each half owns 420 tiles of 32 bytes, 21 columns by 20 rows, so half 1's picture begins
    // 13440 bytes into BG3's characters.
    const auto *chars = static_cast<const u8 *>(Bg_GetCharPtr(3)) + 420 * 32 * half;
    int first = -1;
    int last = -1;
    for (int x = 0; x < 168; x++) {
        for (int y = 0; y < 32; y++) {
            // Tiles are stored one after another, 21 to a row, with four bytes per pixel row and
            // two pixels per byte, the left one in the low four bits. Pixel (9, 10) is in tile 22,
            // byte 22 * 32 + 2 * 4 = 712, high half.
            const u8 byte = chars[((y / 8) * 21 + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2];
            if (((x % 2 == 0 ? byte : byte >> 4) & 0x0F) != 4) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
    }
    // A banner without any ink gives -1 for both, which the caller checks before it works out the
    // centre.
    return { first, last };
}

// Names of 1, 6 and 10 letters must share the centre of the 168 pixel banner, x 84. Ink from 80 to
// 87 would give (80 + 87 + 1) / 2 = 84; the tolerance of 2 allows for uneven glyph edges and
// rounding.
TEST_F(StorageBoxFixture, TheBoxNameIsCentredInItsBanner)
{
    test::WriteStorageBoxArchive();
    test::WriteLetterFontArchive();
    Font_InitManager();
    Font_Load(0, HEAP_ID_APPLICATION);
    const char *names[] = { "A", "MEADOW", "ABCDEFGHIJ" };
    for (u32 box = 0; box < 3; box++) {
        test::NameStorageBox(boxes_->names[box], names[box]);
    }
    Open(2);
    ASSERT_TRUE(Settle());
    // This lies beyond the banner's 168 columns, so the comparison holds for the first name
    // whatever its position.
    int previousFirst = 200;
    for (const char *name : names) {
        // Successive boxes are drawn into alternating halves, so the half has to be read again
        // after each scroll.
        const auto [first, last] = BannerInk(App()->display->tray.half);
        ASSERT_GE(first, 0) << name;
        EXPECT_NEAR((first + last + 1) / 2.0, 84.0, 2.0) << name << " from " << first << " to " << last;
        EXPECT_LT(first, previousFirst) << "a longer name starts further left";
        previousFirst = first;
        ASSERT_TRUE(Press(SIM_BUTTON_R));
    }
    Font_Unload(0);
}

// The lower screen's layers after the box opened in a mode: their
// priorities, which of them are shown and whether the dial's palettes came.
void CheckLowerScreen(StorageBoxFixture &fixture, const StorageBoxApp *app, bool dial)
{
    // Layers 4 to 7 are the lower screen's BG0 to BG3, and each has its own number as its
    // priority.
    const BgConfig *config = app->display->bgConfig;
    for (u32 layer = 4; layer < 8; layer++) {
        EXPECT_EQ(Bg_GetPriority(config, layer), layer - 4) << layer;
    }
    // Sub BG1-3 the wheel's body, face and ground; BG0's names hidden. The
    // compare panel shows BG0's texts over page 0's ground (BG1).
    EXPECT_EQ((DisplayRegisters.sub.dispcnt >> 8) & 0x1F, dial ? 0x1Eu : 0x13u) << "with the buttons on sub OBJ";
    EXPECT_EQ(PaletteRam_GetSubBg()[2] == test::Rgb15(6, 20, 20), dial) << "the dial's palettes";
    // The corner buttons on the lower screen (sprite y + 384), the mark
    // button mirrored, lit in the item mode.
    const s32 xs[2] = { 0, 256 };
    for (u32 i = 0; i < 2; i++) {
        // Without the dial both lookups must give null. The assertion also stops the test before a
        // missing button could be used.
        const Sprite *button = BoxSprites_GetDialButton(app->display, i);
        ASSERT_EQ(button != nullptr, dial) << i;
        if (button == nullptr) {
            continue;
        }
        EXPECT_EQ(Sprite_GetPosition(button)->x / 4096, xs[i]);
        // Positions are fixed point with 12 fraction bits, hence the division by 4096. The lower
        // screen begins at y 384 in sprite space, so this is y 184 on that screen.
        EXPECT_EQ(Sprite_GetPosition(button)->y / 4096, 184 + 384);
        EXPECT_EQ(Sprite_GetVramType(button), 2);
        EXPECT_EQ(button->flip, i == 1 ? 1 : 0);
        EXPECT_EQ(Sprite_GetAnimation(button), i == 1 && StorageBox_GetMode(app) == STORAGE_MODE_ITEMS ? 1 : 0);
    }
    // And they reach the sub OAM: the box button's 32 x 16 picture at the
    // left edge above y 184, the mark button's mirrored against the right
    // edge. Nothing else is on the lower screen.
    struct Shown {
        u32 x, y;
        bool flipped;
        bool operator==(const Shown &) const = default;
    };
    std::vector<Shown> shown;
    // Each OAM entry takes four 16-bit words, of which the first two hold y, x, the display mode
    // and the flip bits.
    const auto *oam = reinterpret_cast<const u16 *>(SubOamImage);
    for (u32 entry = 0; entry < 128; entry++) {
        const u16 attr0 = oam[entry * 4];
        const u16 attr1 = oam[entry * 4 + 1];
        // Free entries are parked at y 192, below the screen.
        if ((attr0 & 0x300) != 0x200 && (attr0 & 0xFF) < 192) {
            // x has nine bits, so positions left of the screen wrap round: the expected 504 means
            // 504 - 512 = -8. Bit 12 of the second word is the horizontal flip.
            shown.push_back({ attr1 & 0x1FFu, attr0 & 0xFFu, (attr1 & 0x1000) != 0 });
        }
    }
    // The compare panel's side markers and page button instead.
    const std::vector<Shown> expected = dial ? std::vector<Shown> { { 0, 168, false }, { 224, 168, true } }
                                             : std::vector<Shown> { { 504, 176, false }, { 248, 176, true }, { 120, 168, false } };
    // With the counts equal and each expected entry found below, no additional sprite can go
    // unnoticed.
    ASSERT_EQ(shown.size(), expected.size());
    for (const Shown &button : expected) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), button), shown.end()) << button.x << ", " << button.y;
    }
    (void)fixture;
}

class LowerScreenTest : public StorageBoxFixture {
protected:
    // Clears the lower screen's layer bits and first 48 palette colours before opening, so that
    // what CheckLowerScreen finds was put there by this opening and not left by an earlier test.
    void OpenIn(u32 mode)
    {
        test::WriteStorageBoxArchive();
        Display_SetSubLayers(0);
        DisplayRegisters.sub.dispcnt &= ~(0x1Fu << 8);
        std::fill_n(PaletteRam_GetSubBg(), 48, u16 { 0 });
        Open(mode);
        ASSERT_TRUE(Settle());
    }
};

TEST_F(LowerScreenTest, TheMoveModeShowsTheDialGround)
{
    OpenIn(2);
    CheckLowerScreen(*this, App(), true);
}

// Uses the same layout as the move mode; the difference is the mark button's animation, which
// CheckLowerScreen derives from the application's mode.
TEST_F(LowerScreenTest, TheItemModeLightsTheMarkButton)
{
    OpenIn(3);
    CheckLowerScreen(*this, App(), true);
}

// The palette was zeroed by OpenIn, so the dial's colour being absent shows that its palettes were
// not loaded in this mode.
TEST_F(LowerScreenTest, TheCompareModeLoadsNoDial)
{
    OpenIn(4);
    CheckLowerScreen(*this, App(), false);
}

} // namespace
