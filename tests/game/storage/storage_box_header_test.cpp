// The box header's menu, the markings, the dials and the summary through
// command 171 on the walking field: wallpapers by category and the extra
// ones unlocked, a rename through the naming keyboard run inside the box,
// the markings editor, the marking dial's buttons under a rotation, the
// box dial's turns and its jump 21 frames after the finger lifts, and a
// summary visit that comes back to the creature last shown with heap 10
// whole again.
#include "game/data/creature/box_creature.h"
#include "game/system/memory/heap.h"
#include "reg/reg_display.h"
#include "storage_box_child_fixture.h"
#include "support/naming_typing.h"

#include <cmath>
#include <vector>

namespace {

using Items = std::vector<u32>;

class StorageBoxHeaderTest : public test::StorageBoxChildFixture {
protected:
    void SetUp() override
    {
        StorageBoxChildFixture::SetUp();
        test::StartPxiChannel();
    }
    void TearDown() override
    {
        test::SetTouch(0, 0, 0);
        StorageBoxChildFixture::TearDown();
    }

    // A on the header: the box menu takes keys.
    bool OpenBoxMenu()
    {
        Step(SIM_BUTTON_UP);
        Key(SIM_BUTTON_A);
        return Idle();
    }

    // Frames until the menu with this message waits for keys.
    bool WaitMenu(u32 message) { return WaitMessage(message); }

    // The point of a wheel at an angle (degrees, counter-clockwise from
    // the screen's right) and radius 72.
    static void WheelPoint(s32 cx, s32 cy, double degrees, u16 *x, u16 *y)
    {
        const double r = degrees * 3.14159265358979 / 180.0;
        *x = static_cast<u16>(std::lround(cx + 72.0 * std::cos(r)));
        *y = static_cast<u16>(std::lround(cy - 72.0 * std::sin(r)));
    }

    // The finger on the ring at from, along it to to in steps of 2 degrees,
    // held there until every turn is drawn; lifted unless told to stay.
    void Drag(s32 cx, s32 cy, double from, double to, bool lift = true)
    {
        u16 x = 0;
        u16 y = 0;
        const double step = to > from ? 2.0 : -2.0;
        for (double a = from;; a += step) {
            const bool last = (step > 0 && a >= to) || (step < 0 && a <= to);
            WheelPoint(cx, cy, last ? to : a, &x, &y);
            test::SetTouch(x, y, 1);
            Frame();
            if (last) {
                break;
            }
        }
        for (int i = 0; i < 60; i++) {
            Frame();
        }
        if (lift) {
            test::SetTouch(0, 0, 0);
            Frame();
        }
    }

    void Tap(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
    }

    // The dial opened by its corner button and built.
    bool OpenDial(u16 x, u16 y, StorageBoxHandler handler)
    {
        Tap(x, y);
        for (int i = 0; i < 120 && !(Box()->subHandler == handler && Box()->subStep == 1 && BoxDisplay_AreAllTasksDone(Box()->display)); i++) {
            Frame();
        }
        return Box()->subHandler == handler && Box()->subStep == 1;
    }
};

TEST_F(StorageBoxHeaderTest, TheBoxMenuChangesTheWallpaperByCategory)
{
    OpenMap();
    ASSERT_TRUE(StartBox());
    ASSERT_TRUE(OpenBoxMenu());
    EXPECT_EQ(Box()->messageId, u32 { STORAGE_MSG_BOX_MENU });
    EXPECT_EQ(MenuItems(), (Items { 0, 1, 2, 3 }));
    ASSERT_TRUE(PickInMenu(BOX_CMD_WALLPAPER));
    ASSERT_TRUE(WaitMenu(STORAGE_MSG_WALLPAPER_CATEGORY));
    EXPECT_EQ(MenuItems(), (Items { 4, 5, 6, 7 })) << "no extra wallpaper unlocked";
    ASSERT_TRUE(PickInMenu(5));
    ASSERT_TRUE(WaitMenu(STORAGE_MSG_WALLPAPER));
    EXPECT_EQ(MenuItems(), (Items { 14, 15, 16, 17 }));
    // B goes back to the categories with the cursor on the one chosen.
    Key(SIM_BUTTON_B);
    ASSERT_TRUE(WaitMenu(STORAGE_MSG_WALLPAPER_CATEGORY));
    EXPECT_EQ(Box()->menu.cursor, 1);
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(WaitMenu(STORAGE_MSG_WALLPAPER));
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(Settle(300));
    EXPECT_EQ(BoxStorage_GetWallpaper(boxes_, 0), 4u) << "command 14 is wallpaper 4";
    EXPECT_EQ(Box()->boxView.wallpaper, 4u);
    EXPECT_EQ(Box()->display->tray.wallpaper, 4u) << "the tray shows it";
    ASSERT_TRUE(Leave());
}

TEST_F(StorageBoxHeaderTest, ExtraWallpapersFillCategoriesEightAndNine)
{
    OpenMap();
    const struct {
        std::vector<u32> unlocked;
        Items categories;
        Items eight;
        Items nine;
    } cases[] = {
        { {}, { 4, 5, 6, 7 }, {}, {} },
        { { 0, 2, 5, 7 }, { 4, 5, 6, 7, 8 }, { 26, 28, 31, 33 }, {} },
        { { 0, 1, 2, 3, 6 }, { 4, 5, 6, 7, 8, 9 }, { 26, 27, 28, 29 }, { 32 } },
    };
    for (const auto &c : cases) {
        boxes_->unlockedWallpapers = 0;
        for (u32 extra : c.unlocked) {
            BoxStorage_UnlockWallpaper(boxes_, extra);
        }
        BoxMenu menu {};
        BoxMenuContext context {};
        context.boxStorage = boxes_;
        BoxMenu_SetWallpaperCategories(&menu, &context, 4);
        EXPECT_EQ(Items(menu.items, menu.items + menu.count), c.categories);
        BoxMenu_SetWallpapers(&menu, &context, 8);
        EXPECT_EQ(Items(menu.items, menu.items + menu.count), c.eight);
        BoxMenu_SetWallpapers(&menu, &context, 9);
        EXPECT_EQ(Items(menu.items, menu.items + menu.count), c.nine);
    }
    // Command 27 through the menus stores wallpaper 25 (extra 1).
    ASSERT_TRUE(StartBox());
    ASSERT_TRUE(OpenBoxMenu());
    ASSERT_TRUE(PickInMenu(BOX_CMD_WALLPAPER));
    ASSERT_TRUE(WaitMenu(STORAGE_MSG_WALLPAPER_CATEGORY));
    ASSERT_TRUE(PickInMenu(8));
    ASSERT_TRUE(WaitMenu(STORAGE_MSG_WALLPAPER));
    // A command outside 10-33 goes back to the categories.
    Box()->menu.items[0] = 40;
    Key(SIM_BUTTON_A);
    ASSERT_TRUE(WaitMenu(STORAGE_MSG_WALLPAPER_CATEGORY));
    EXPECT_EQ(BoxStorage_GetWallpaper(boxes_, 0), 0u);
    ASSERT_TRUE(PickInMenu(8));
    ASSERT_TRUE(WaitMenu(STORAGE_MSG_WALLPAPER));
    ASSERT_TRUE(PickInMenu(27));
    ASSERT_TRUE(Settle(300));
    EXPECT_EQ(BoxStorage_GetWallpaper(boxes_, 0), 25u);
    ASSERT_TRUE(Leave());
}

TEST_F(StorageBoxHeaderTest, RenamingRunsTheKeyboardInsideTheBox)
{
    OpenMap();
    ASSERT_TRUE(StartBox());
    const u32 freeBefore = Heap_GetFreeSize(STORAGE_BOX_DISPLAY_HEAP);
    ASSERT_TRUE(OpenBoxMenu());
    ASSERT_TRUE(PickInMenu(BOX_CMD_RENAME));
    test::NamingTyper typer;
    typer.Add(test::NamingTouches(test::GameChars("AB")));
    bool sawKeyboard = false;
    for (int i = 0; i < 900 && !(typer.Done() && Box()->child == nullptr && Box()->display != nullptr); i++) {
        typer.BeforeFrame();
        sawKeyboard = sawKeyboard
            || (Child() != nullptr && Child()->steps.main == NamingScreenApp.main && Box()->display == nullptr);
        Frame();
    }
    EXPECT_TRUE(sawKeyboard) << "the keyboard ran as the box's child";
    ASSERT_TRUE(WaitBack());
    ASSERT_NE(Box()->namingArgs, nullptr);
    EXPECT_EQ(Box()->namingArgs->kind, u32 { NAMING_KIND_BOX });
    EXPECT_EQ(Box()->namingArgs->maxLength, STORAGE_BOX_NAME_CHARS);
    const u32 length = String_GetLength(Box()->namingArgs->name);
    ASSERT_GT(length, 0u);
    for (u32 i = 0; i < length; i++) {
        EXPECT_EQ(boxes_->names[0][i], String_GetChars(Box()->namingArgs->name)[i]);
        EXPECT_EQ(Box()->boxView.name[i], boxes_->names[0][i]) << "the view reads the new name";
    }
    EXPECT_EQ(Heap_GetFreeSize(STORAGE_BOX_DISPLAY_HEAP), freeBefore) << "heap 10 is whole again";
    EXPECT_EQ(Box()->args->result, 0u) << "a rename is no move";

    // A string longer than the box name is cut to 20 characters.
    String *longName = String_New(40, HEAP_ID_APPLICATION);
    const test::Codes codes = test::GameChars("ABCDEFGHIJKLMNOPQRSTUVWXY");
    for (u16 code : codes) {
        String_AppendChar(longName, code);
    }
    StorageBox_StoreBoxName(Box(), longName);
    for (u32 i = 0; i < 20; i++) {
        EXPECT_EQ(boxes_->names[0][i], codes[i]);
    }
    String_Free(longName);
    ASSERT_TRUE(Leave());
}

// The fade-ins set the main screen's blend so the filters' semi-transparent
// icons show dimmed: no first target, every layer and the backdrop behind,
// weights 6 and 10. A child may leave other values; the box's fade-in after
// it puts them back.
TEST_F(StorageBoxHeaderTest, TheFadeInsSetTheBlendThatDimsTheFilteredIcons)
{
    constexpr u16 kDimBlend = 0x3F << 8 | 1 << 6;
    constexpr u16 kDimWeights = 6 | 10 << 8;
    OpenMap();
    DisplayRegisters.main.blend = {};
    ASSERT_TRUE(StartBox());
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, kDimBlend);
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, kDimWeights);
    ASSERT_TRUE(OpenBoxMenu());
    ASSERT_TRUE(PickInMenu(BOX_CMD_RENAME));
    test::NamingTyper typer;
    typer.Add(test::NamingTouches(test::GameChars("A")));
    bool sawKeyboard = false;
    for (int i = 0; i < 900 && !(typer.Done() && Box()->child == nullptr && Box()->display != nullptr); i++) {
        typer.BeforeFrame();
        if (Child() != nullptr && Box()->display == nullptr) {
            sawKeyboard = true;
            DisplayRegisters.main.blend = { 0x0102, 0x0808, 4 };
        }
        Frame();
    }
    ASSERT_TRUE(sawKeyboard);
    ASSERT_TRUE(WaitBack());
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, kDimBlend);
    EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, kDimWeights);
    ASSERT_TRUE(Leave());
}

TEST_F(StorageBoxHeaderTest, MarkingsCancelledLeaveTheCreatureAsItWas)
{
    OpenMap();
    PutBox(0, 0, { .kind = 5 });
    ASSERT_TRUE(StartBox());
    const struct {
        std::vector<u32> toggles;
        bool ok;
        u32 markings;
    } cases[] = {
        { { 0, 2 }, false, 0 },
        { { 0, 2, 2, 5 }, true, 0x21 },
        { { 5 }, true, 0x01 },
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(Choose(BOX_CMD_MARK));
        ASSERT_TRUE(WaitMenu(STORAGE_MSG_MARKINGS));
        ASSERT_EQ(Box()->menu.count, 8);
        for (u32 mark : c.toggles) {
            while (Box()->menu.cursor != mark) {
                Key(SIM_BUTTON_DOWN);
            }
            Key(SIM_BUTTON_A);
            ASSERT_TRUE(Idle());
        }
        if (c.ok) {
            while (Box()->menu.items[Box()->menu.cursor] != BOX_CMD_MARKINGS_OK) {
                Key(SIM_BUTTON_DOWN);
            }
            Key(SIM_BUTTON_A);
        } else {
            Key(SIM_BUTTON_B);
        }
        ASSERT_TRUE(Settle());
        EXPECT_EQ(BoxValue(0, 0, CREATURE_VALUE_MARKINGS), c.markings);
        EXPECT_EQ(Box()->info.markings, c.markings);
    }
    ASSERT_TRUE(Leave());
}

// Marking buttons count from the wheel's rotation: with rotation 3 the
// button at index 5 is position 8, which wraps to 0 and clears the filter;
// index 4 is position 7 and toggles bit 6.
TEST_F(StorageBoxHeaderTest, MarkingButtonsCountFromTheRotation)
{
    const struct {
        u32 button;
        u32 rotation;
        u32 position;
    } positions[] = { { 5, 3, 0 }, { 4, 3, 7 }, { 0, 0, 0 }, { 5, 0, 5 }, { 5, 7, 4 } };
    for (const auto &p : positions) {
        EXPECT_EQ(StorageBox_GetMarkingPosition(p.button, p.rotation), p.position) << p.button << "+" << p.rotation;
    }

    OpenMap();
    ASSERT_TRUE(StartBox());
    ASSERT_TRUE(OpenDial(250, 184, StorageBox_SubMarkingDial));
    EXPECT_EQ(Box()->dialKind, u32 { STORAGE_DIAL_MARKINGS });
    // The ring left of (255, 192): 40 degrees turns it two places, 10 one.
    Drag(255, 192, 100, 140);
    EXPECT_EQ(Box()->markingRotation, 2u);
    Drag(255, 192, 100, 110);
    ASSERT_EQ(Box()->markingRotation, 3u);
    const struct {
        u16 x, y;
        u32 filter;
    } taps[] = { { 216, 84, 1u << 5 }, { 240, 52, (1u << 5) | (1u << 6) }, { 240, 16, 0 }, { 240, 52, 1u << 6 } };
    for (const auto &t : taps) {
        Tap(t.x, t.y);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Box()->markingFilter, t.filter) << t.x << "," << t.y;
    }
    Key(SIM_BUTTON_B);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Box()->dialKind, u32 { STORAGE_DIAL_NONE });
    EXPECT_EQ(Box()->markingFilter, 1u << 6) << "the filter stays after the dial closes";
    ASSERT_TRUE(Leave());
}

// The marking filter dims the icons of the creatures that lack a marking
// it asks for; a cleared filter dims none.
TEST_F(StorageBoxHeaderTest, TheMarkingFilterDimsTheIconsWithoutItsMarkings)
{
    OpenMap();
    const u32 markings[] = { 1u << 4, (1u << 4) | (1u << 5), 0 };
    for (u32 slot = 0; slot < 3; slot++) {
        PutBox(0, slot, { .kind = static_cast<u16>(5 + slot) });
        BoxCreature_SetValue(&boxes_->creatures[0][slot], CREATURE_VALUE_MARKINGS, &markings[slot]);
    }
    ASSERT_TRUE(StartBox());
    const auto modes = [this] {
        std::vector<s32> out;
        for (u32 slot = 0; slot < 3; slot++) {
            const BoxIcon *icon = BoxTray_GetIcon(Box()->display, Box()->display->tray.half, slot);
            out.push_back(icon != nullptr && icon->sprite != nullptr ? icon->sprite->objMode : -1);
        }
        return out;
    };
    EXPECT_EQ(modes(), (std::vector<s32> { 0, 0, 0 }));
    ASSERT_TRUE(OpenDial(250, 184, StorageBox_SubMarkingDial));
    Drag(255, 192, 100, 140);
    Drag(255, 192, 100, 110);
    ASSERT_EQ(Box()->markingRotation, 3u);
    // Filters 1 << 5, then 1 << 5 | 1 << 6, then cleared (see above).
    const std::vector<s32> after[] = { { 0, 0, 1 }, { 1, 0, 1 }, { 0, 0, 0 } };
    const u16 taps[][2] = { { 216, 84 }, { 240, 52 }, { 240, 16 } };
    for (u32 i = 0; i < 3; i++) {
        Tap(taps[i][0], taps[i][1]);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(modes(), after[i]) << "filter " << Box()->markingFilter;
    }
    Key(SIM_BUTTON_B);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Leave());
}

TEST_F(StorageBoxHeaderTest, TheWheelCountsStepsByTheAngleSwept)
{
    const struct {
        s32 difference;
        s32 direction;
        s32 steps;
    } cases[] = { { 0, 1, 0 }, { 767, 1, 0 }, { 768, 1, 1 }, { 800, 1, 1 }, { 6143, 1, 1 }, { 6144, 1, 2 },
        { 7000, 1, 2 }, { 30000, 1, 2 }, { -800, 1, -1 }, { -7000, 1, -2 }, { 800, -1, -1 }, { -7000, -1, 2 } };
    for (const auto &c : cases) {
        EXPECT_EQ(StorageBoxDial_StepsForAngle(c.difference, c.direction), c.steps) << c.difference;
    }
}

// The box dial wraps 17 + 1 to 0 and 0 - 2 to 16, and jumps 21 frames
// after the finger lifts; a new touch before that holds the jump back.
TEST_F(StorageBoxHeaderTest, TheBoxDialJumpsTwentyOneFramesAfterTheFingerLifts)
{
    OpenMap();
    PutBox(16, 3, { .kind = 9 });
    ASSERT_TRUE(StartBox());
    ASSERT_TRUE(OpenDial(10, 184, StorageBox_SubBoxDial));
    EXPECT_EQ(Box()->dialKind, u32 { STORAGE_DIAL_BOXES });
    EXPECT_EQ(Box()->dialPosition, 0u);
    // Up the ring from its right: -1 a 10 degrees.
    Drag(0, 192, 20, 30, false);
    EXPECT_EQ(Box()->dialPosition, 17u);
    EXPECT_EQ(Box()->dialStepDelta, -1);
    EXPECT_EQ(Box()->jumpPending, 0u) << "the finger is still down";
    test::SetTouch(0, 0, 0);
    Frame();
    ASSERT_EQ(Box()->jumpPending, 1u);
    // A new touch holds the jump back as long as it stays.
    u16 x = 0;
    u16 y = 0;
    WheelPoint(0, 192, 45, &x, &y);
    test::SetTouch(x, y, 1);
    for (int i = 0; i < 40; i++) {
        Frame();
    }
    EXPECT_EQ(Box()->jumpPending, 0u);
    EXPECT_EQ(StorageBox_GetShownBox(Box()), 0u);
    test::SetTouch(0, 0, 0);
    Frame();
    ASSERT_EQ(Box()->jumpPending, 1u);
    int frames = 0;
    while (StorageBox_GetShownBox(Box()) == 0 && frames < 40) {
        Frame();
        frames++;
    }
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(StorageBox_GetShownBox(Box()), 17u);
    EXPECT_EQ(BoxStorage_GetCurrentBox(boxes_), 17u);
    ASSERT_TRUE(Idle(300));

    // Down the ring: +1 from 17 is 0; then 60 degrees up: 0 - 2 is 16.
    Drag(0, 192, 40, 30);
    EXPECT_EQ(Box()->dialPosition, 0u);
    WheelPoint(0, 192, 45, &x, &y);
    test::SetTouch(x, y, 1);
    Frame();
    test::SetTouch(0, 0, 0);
    Frame();
    Drag(0, 192, 20, 80);
    EXPECT_EQ(Box()->dialPosition, 16u) << "one drag moves two places at most";
    EXPECT_EQ(Box()->stepsApplied, -2);
    for (int i = 0; i < 30; i++) {
        Frame();
    }
    ASSERT_TRUE(Idle(300));
    EXPECT_EQ(StorageBox_GetShownBox(Box()), 16u);
    EXPECT_EQ(Box()->info.kind, 0) << "the hand is on slot 0, empty";
    Key(SIM_BUTTON_B);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Box()->dialKind, u32 { STORAGE_DIAL_NONE });
    ASSERT_TRUE(Leave());
}

// The summary from the grid gets all 30 records of the box and the cursor
// slot; the cursor comes back on the creature last shown, and heap 10 is
// as whole as before the visit. A position past the list moves nothing.
TEST_F(StorageBoxHeaderTest, TheSummaryComesBackToTheCreatureLastShown)
{
    OpenMap();
    PutBox(0, 1, { .kind = 5 });
    PutBox(0, 4, { .kind = 6 });
    PutBox(0, 8, { .kind = 7 });
    ASSERT_TRUE(StartBox());
    Step(SIM_BUTTON_RIGHT);
    const u32 freeBefore = Heap_GetFreeSize(STORAGE_BOX_DISPLAY_HEAP);
    const u32 blocksBefore = Heap_GetBlockCount(STORAGE_BOX_DISPLAY_HEAP);
    ASSERT_TRUE(Choose(BOX_CMD_SUMMARY));
    bool sawSummary = false;
    bool pressed = false;
    for (int i = 0; i < 900 && !(pressed && Box()->child == nullptr && Box()->display != nullptr); i++) {
        Process *child = Child();
        if (child != nullptr && child->steps.main == SummaryScreen_ProcessTemplate.main && child->data != nullptr
            && !pressed && i > 120) {
            sawSummary = Box()->display == nullptr;
            EXPECT_EQ(Box()->summary.kind, u32 { SUMMARY_KIND_BOXED });
            EXPECT_EQ(Box()->summary.count, 30u);
            EXPECT_EQ(Box()->summary.index, 1u);
            EXPECT_EQ(Box()->summary.creatures, BoxStorage_GetCreature(boxes_, 0, 0));
            // Down twice: the next creatures, slots 4 and 8; then B.
            for (SimButton button : { SIM_BUTTON_DOWN, SIM_BUTTON_DOWN }) {
                Frame({ button });
                for (int j = 0; j < 30; j++) {
                    Frame();
                }
            }
            pressed = true;
            for (int j = 0; j < 400 && Box()->child != nullptr; j++) {
                Frame(j % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
            }
        }
        Frame();
    }
    EXPECT_TRUE(sawSummary) << "the summary ran as the box's child";
    ASSERT_TRUE(WaitBack());
    EXPECT_EQ(StorageBox_GetCursorSlot(Box()), 8u);
    EXPECT_EQ(StorageBox_GetCursorColumn(Box()), 2u);
    EXPECT_EQ(StorageBox_GetCursorRow(Box()), 1u);
    EXPECT_EQ(Box()->info.kind, 7) << "the panel shows it";
    EXPECT_EQ(Heap_GetFreeSize(STORAGE_BOX_DISPLAY_HEAP), freeBefore);
    EXPECT_EQ(Heap_GetBlockCount(STORAGE_BOX_DISPLAY_HEAP), blocksBefore);
    EXPECT_EQ(Box()->args->result, 1u);

    for (u32 position : { 30u, 31u, 255u }) {
        Box()->summary.index = static_cast<u8>(position);
        StorageBox_ReturnFromSummary(Box());
        EXPECT_EQ(StorageBox_GetCursorSlot(Box()), 8u) << position;
    }
    ASSERT_TRUE(Leave());
}

} // namespace

namespace {

// The wheel's drawing of a turn: the boxes that enter are rendered into the
// ring indexes the turn frees, numbers staying in 0-17; the marking
// buttons are lit by the filter mask.
TEST_F(StorageBoxHeaderTest, WheelTurnsRenderTheBoxesThatEnter)
{
    const struct {
        u32 mask;
        std::vector<u32> lit;
    } masks[] = { { 0, { 0 } }, { 5, { 1, 3 } }, { 0x7F, { 1, 2, 3, 4, 5, 6, 7 } } };
    for (const auto &m : masks) {
        std::vector<u32> lit;
        for (u32 button = 0; button < 8; button++) {
            if (BoxDial_GetMarkAnimation(button, m.mask) % 2 == 1) {
                lit.push_back(button);
            }
        }
        EXPECT_EQ(lit, m.lit) << m.mask;
    }

    OpenMap();
    ASSERT_TRUE(StartBox());
    ASSERT_TRUE(OpenDial(10, 184, StorageBox_SubBoxDial));
    BoxDial &dial = Box()->display->dial;
    ASSERT_NE(dial.boxes[0], nullptr);
    const struct {
        u32 reference; // after the turn
        s32 steps;
        std::vector<u32> rings;
        std::vector<u32> boxes;
        s32 position;
    } turns[] = {
        { 1, 1, { 9 }, { 4 }, 9 },
        { 3, 2, { 8, 7 }, { 5, 6 }, 7 },
        { 1, -2, { 3, 4 }, { 0, 17 }, 9 },
        { 17, -4, { 5, 6, 7, 8 }, { 0, 17, 16, 15 }, 3 },
    };
    for (const auto &t : turns) {
        Box()->dialPosition = static_cast<u8>(t.reference);
        Box()->dialStepDelta = static_cast<s16>(t.steps);
        BoxDisplay_StartTask(Box()->display, BOX_TASK_TURN_DIAL);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(dial.entering, t.rings.size());
        for (u32 i = 0; i < t.rings.size(); i++) {
            EXPECT_EQ(dial.lastRendered[i], t.rings[i]) << t.steps;
            EXPECT_EQ(dial.lastRenderedBox[i], t.boxes[i]) << t.steps;
        }
        EXPECT_EQ(dial.position, t.position) << t.steps;
    }
    Key(SIM_BUTTON_B);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Leave());
}

} // namespace
