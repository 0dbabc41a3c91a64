// The box's sprites over a save: one icon per creature in its own
// character slot and list priority, none for a kind or icon the data
// cannot show (the creature stays), icons riding with a scroll into the
// other half, the hand's places, its colour in the quick mode and the
// button's pressed look.
#include "storage_box_fixture.h"

#include "game/graphics/sprites/sprite.h"
#include "image_proxy/vram_location.h"
#include "support/storage_box_data.h"

namespace {

using test::StorageBoxFixture;

// Adds the archive and the banks to the common fixture before each test. The icon pictures are not
// written here: a test that needs them calls WriteStorageBoxIcons before Open.
class BoxSpritesTest : public StorageBoxFixture {
protected:
    void SetUp() override
    {
        StorageBoxFixture::SetUp();
        test::WriteStorageBoxArchive();
        test::WriteStorageBoxBanks();
    }

    BoxDisplay *Display() { return App()->display; }

    const BoxIcon *Icon(u32 half, u32 slot) { return BoxTray_GetIcon(Display(), half, slot); }

    // Sprite positions are fixed point with 4096 to the pixel, so 458752 reads as 112. The
    // division drops any fraction towards zero.
    s32 X(const Sprite *sprite) { return Sprite_GetPosition(sprite)->x / 4096; }
    s32 Y(const Sprite *sprite) { return Sprite_GetPosition(sprite)->y / 4096; }
};

TEST_F(BoxSpritesTest, EachCreatureGetsAnIconInItsOwnSlotAndPlace)
{
    test::WriteStorageBoxIcons();
    // Slots 0 and 29 are the two corners of the grid and slot 7 is column 1, row 1, so a mix-up of
    // rows and columns would show. The kind is slot + 1, which ties each icon to its own creature.
    for (u32 slot : { 0u, 7u, 29u }) {
        Put(0, slot, static_cast<u16>(slot + 1));
    }
    Open(2);
    ASSERT_TRUE(Settle());
    ASSERT_NE(Display()->sprites, nullptr);
    u32 icons = 0;
    for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
        const BoxIcon *icon = Icon(Display()->tray.half, slot);
        ASSERT_NE(icon, nullptr);
        // An empty slot still has its BoxIcon entry. Only the null sprite tells that nothing is
        // shown there.
        if (icon->sprite == nullptr) {
            continue;
        }
        icons++;
        const u32 column = slot % 6;
        const u32 row = slot / 6;
        // Cells are 24 pixels apart both ways: slot 7 is at 112 + 24 = 136 across and 40 + 24 = 64
        // down.
        EXPECT_EQ(X(icon->sprite), static_cast<s32>(112 + 24 * column)) << slot;
        EXPECT_EQ(Y(icon->sprite), static_cast<s32>(40 + 24 * row)) << slot;
        // The priority rises by 6 per row and falls by 1 per column, so no two slots share one:
        // slot 0 has 16, slot 7 has 21 and slot 29 has 35.
        EXPECT_EQ(Sprite_GetPriority(icon->sprite), 11 + 6 * row + (5 - column)) << slot;
        // Each slot owns a fixed stretch of 16 * 32 = 512 bytes, so icons cannot overwrite each
        // other. Slot 7 starts at (88 + 112) * 32 = 6400.
        EXPECT_EQ(ImageProxy_GetVramLocation(&icon->image, VRAM_KIND_MAIN_OBJ), (88 + 16 * slot) * 32) << slot;
        EXPECT_EQ(Sprite_GetExplicitPalette(icon->sprite), 2) << "icon palette 0 at OBJ palette 2";
        EXPECT_EQ(icon->kind, slot + 1);
    }
    EXPECT_EQ(icons, 3u);
    // One read per creature: the 27 empty slots must not touch the archive.
    EXPECT_EQ(Display()->sprites->iconReads, 3u);
}

TEST_F(BoxSpritesTest, AKindOrIconTheDataCannotShowGetsNoIconAndTheCreatureStays)
{
    // Members up to 7 + 59: kind 60 and above have no picture.
    test::WriteStorageBoxIcons(7 + 60);
    // The picture of kind n is member 7 + n. With 67 members the last is 66, so kind 59 is the
    // highest one that can be shown.
    const struct {
        u32 slot;
        u16 kind;
        bool icon;
    } cases[] = {
        { 0, 1, true },
        { 1, 59, true },
        { 2, 60, false },  // its member is past the archive
        { 3, 493, false }, // the last kind, but past this archive too
        { 4, 494, false }, // past the last kind
        { 5, 600, false },
        { 6, 0xFFFF, false },
    };
    for (const auto &c : cases) {
        Put(0, c.slot, c.kind);
    }
    Open(2);
    ASSERT_TRUE(Settle());
    for (const auto &c : cases) {
        const BoxIcon *icon = Icon(Display()->tray.half, c.slot);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->sprite != nullptr, c.icon) << "kind " << c.kind;
        // Read from the save, not from the display, to show that a missing picture does not alter
        // or remove the stored creature.
        EXPECT_EQ(BoxCreature_GetValue(&boxes_->creatures[0][c.slot], CREATURE_VALUE_SPECIES, nullptr), c.kind)
            << "kind " << c.kind << " stays in its slot";
    }
    // One row down from slot 0 is slot 6, which holds kind 0xFFFF.
    ASSERT_TRUE(Press(SIM_BUTTON_DOWN));
    EXPECT_EQ(App()->slot, 6);
    EXPECT_EQ(App()->cursorOnCreature, 1) << "the creature without an icon can still be pointed at";
}

TEST_F(BoxSpritesTest, TheIconsRideWithTheScrollAndTheOutgoingOnesGo)
{
    test::WriteStorageBoxIcons();
    // Slot 5 is filled only in box 0 and slot 29 only in box 17, so an icon carried over or lost
    // in the change of halves would be noticed.
    Put(0, 0, 1);
    Put(0, 5, 2);
    Put(17, 0, 3);
    Put(17, 29, 4);
    Open(2);
    ASSERT_TRUE(Settle());
    // Kept before the scroll, because tray.half names the other half once the new box comes in.
    const u32 start = Display()->tray.half;
    Frame({ SIM_BUTTON_L });
    // Stops part of the way through, while both halves still have sprites. Settle here would run
    // the scroll to its end.
    for (int i = 0; i < 16; i++) {
        Frame();
    }
    // Box 17 is one step back: it comes in from the left, 184 pixels away.
    const u32 incoming = Display()->tray.half;
    ASSERT_NE(incoming, start);
    ASSERT_NE(Icon(incoming, 0)->sprite, nullptr);
    ASSERT_NE(Icon(start, 0)->sprite, nullptr) << "the outgoing icons still show mid-scroll";
    // The distance covered so far is measured, not assumed. Both boxes must share it: with 40
    // pixels moved, the incoming slot 0 would be at 112 - 184 + 40 = -32.
    const s32 moved = X(Icon(start, 0)->sprite) - 112;
    EXPECT_GT(moved, 0) << "box 0 moves right";
    EXPECT_EQ(X(Icon(incoming, 0)->sprite), 112 - 184 + moved);
    EXPECT_EQ(Sprite_GetDrawFlag(Icon(incoming, 0)->sprite), 0) << "left of the tray's limit";
    ASSERT_TRUE(Settle());
    // All slots of the old half are checked, not just 0 and 5, so no sprite may be left behind
    // there.
    for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
        EXPECT_EQ(Icon(start, slot)->sprite, nullptr) << slot;
    }
    EXPECT_EQ(X(Icon(incoming, 0)->sprite), 112);
    EXPECT_EQ(X(Icon(incoming, 29)->sprite), 112 + 24 * 5);
    EXPECT_EQ(Y(Icon(incoming, 29)->sprite), 40 + 24 * 4);
    EXPECT_EQ(Sprite_GetDrawFlag(Icon(incoming, 29)->sprite), 1);
    EXPECT_EQ(Icon(incoming, 5)->sprite, nullptr);
}

TEST_F(BoxSpritesTest, TheHandFollowsTheCursorWithItsShadowOnlyOverTheGrid)
{
    Open(2);
    ASSERT_TRUE(Settle());
    BoxSprites *sprites = Display()->sprites;
    ASSERT_NE(sprites, nullptr);
    ASSERT_NE(sprites->hand, nullptr);
    // Each step starts where the one before ended, so the order matters. Over the grid the hand is
    // at 112 + 24 * column and 24 + 24 * row, 16 pixels above the icon of that cell.
    const struct {
        SimButton key;
        s32 x, y;
        bool shadow;
    } steps[] = {
        { SIM_BUTTON_RIGHT, 136, 24, true },
        { SIM_BUTTON_DOWN, 136, 48, true },
        { SIM_BUTTON_UP, 136, 24, true },
        { SIM_BUTTON_UP, 168, 8, false },   // the header
        { SIM_BUTTON_UP, 159, 160, false }, // up through the top to the party button
        { SIM_BUTTON_RIGHT, 235, 160, false },
    };
    for (const auto &s : steps) {
        ASSERT_TRUE(Press(s.key));
        EXPECT_EQ(X(sprites->hand), s.x);
        EXPECT_EQ(Y(sprites->hand), s.y);
        EXPECT_EQ(Sprite_GetDrawFlag(sprites->shadow) != 0, s.shadow) << s.x << "," << s.y;
        // The shadow's height is compared only while it is drawn. Off the grid its position is
        // left open.
        if (s.shadow) {
            EXPECT_EQ(Y(sprites->shadow), s.y + 24);
        }
    }
    EXPECT_EQ(X(sprites->leftArrow), 108);
    EXPECT_EQ(X(sprites->rightArrow), 236);
    EXPECT_EQ(X(sprites->button), 183);
    EXPECT_EQ(Y(sprites->button), 176);
}

TEST_F(BoxSpritesTest, QuickModeTurnsTheHandToItsSecondPaletteAndBack)
{
    Open(2);
    ASSERT_TRUE(Settle());
    // The pointer is taken once and used after both presses, so the hand must be recoloured in
    // place and not made anew.
    Sprite *hand = Display()->sprites->hand;
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(Sprite_GetExplicitPalette(hand), 0);
    ASSERT_TRUE(Press(SIM_BUTTON_Y));
    EXPECT_EQ(Sprite_GetExplicitPalette(hand), 1);
    ASSERT_TRUE(Press(SIM_BUTTON_Y));
    EXPECT_EQ(Sprite_GetExplicitPalette(hand), 0);
}

TEST_F(BoxSpritesTest, APressedButtonShowsItsPressedLookUntilThePressEnds)
{
    Open(2);
    ASSERT_TRUE(Settle());
    Sprite *button = Display()->sprites->button;
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Press(SIM_BUTTON_UP));
    ASSERT_TRUE(Press(SIM_BUTTON_UP));
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    // Makes sure the two Ups and the Right ended on the close button, since the animation checked
    // below belongs to that one.
    ASSERT_EQ(StorageBox_GetCursorArea(App()), u32 { STORAGE_AREA_CLOSE_BUTTON });
    EXPECT_EQ(Sprite_GetAnimation(button), 0);
    // Single frames, so that the pressed look can be read while the press is still running.
    Frame({ SIM_BUTTON_A });
    Frame();
    EXPECT_EQ(Sprite_GetAnimation(button), 2) << "the close button pressed";
    // The limit of 40 frames keeps the test from hanging if the task never reports that it is
    // done.
    for (int i = 0; i < 40 && BoxDisplay_IsTaskDone(Display(), BOX_TASK_PRESS_BUTTON) == 0; i++) {
        Frame();
    }
    EXPECT_EQ(Sprite_GetAnimation(button), 0);
}

TEST_F(BoxSpritesTest, ABoxWithoutItsSpriteDataRunsWithoutSprites)
{
    // The default animation file gone: no sprite list can be made.
    test::WriteDataFile("data/clact_default.NANR", {});
    // A creature in the first slot gives the box an icon it would want to make, so the run without
    // sprites covers that path too.
    Put(0, 0, 1);
    Open(2);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Press(SIM_BUTTON_RIGHT));
    EXPECT_EQ(App()->slot, 1);
}

} // namespace
