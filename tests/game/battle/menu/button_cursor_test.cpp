/*
 * Checks the key cursor that moves over a table of button boxes, each with links to its neighbours
 * in the order Up, Down, Left, Right. A test sets a layout, may close positions with a mask, makes
 * the cursor active and sends one frame of keys. The update answers with the selected position,
 * nothing or cancel. The tests then compare the current and remembered positions, the corner
 * sprites of the frame drawn round the button, and the sounds started in that frame.
 */
#include "game/battle/menu/button_cursor.h"

#include "menu_fixture.h"
#include "support/sound_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Marks n as a return link. Following it leads to the remembered position, or to n when nothing is
// remembered: R(1) goes to 3 if 3 is remembered and to 1 otherwise.
constexpr u8 R(u8 n)
{
    return static_cast<u8>(BUTTON_CURSOR_RETURN_LINK | n);
}

// Six creature slots in two staggered columns and a cancel button.
constexpr ButtonCursorPos kSlots[] = {
    { 8, 8, 120, 40, { 6, 2, 6, 1 } },
    { 136, 16, 248, 48, { 4, 3, 0, 2 } },
    { 8, 56, 120, 88, { 0, 4, 1, 3 } },
    { 136, 64, 248, 96, { 1, 5, 2, 4 } },
    { 8, 104, 120, 136, { 2, 1, 3, 5 } },
    { 136, 112, 248, 144, { 3, 6, 4, 6 } },
    { 224, 160, 248, 184, { 5, 0, 5, 0 } },
};

// A big button over three small ones; its Down is a return link.
constexpr ButtonCursorPos kBigAndSmall[] = {
    { 16, 16, 240, 136, { 0, R(1), 0, 0 } },
    { 8, 160, 96, 184, { 0, 1, 1, 2 } },
    { 112, 160, 200, 184, { 0, 2, 1, 3 } },
    { 224, 160, 248, 184, { 0, 3, 2, 3 } },
};

// The same with a strip (position 1) between the big button and the
// small ones that the mask may close.
constexpr ButtonCursorPos kStrip[] = {
    { 16, 16, 240, 120, { 0, R(2), 0, 0 } },
    { 16, 128, 240, 144, { 0, 2, 1, 1 } },
    { 8, 160, 96, 184, { 1, 2, 2, 3 } },
    { 112, 160, 200, 184, { 1, 3, 2, 3 } },
};

// Links that lead out of the table or round a loop of masked rows.
constexpr ButtonCursorPos kBroken[] = {
    { 0, 0, 8, 8, { 40, 1, R(100), 0 } },
    { 0, 16, 8, 24, { 0, 2, 1, 1 } },
    { 0, 32, 8, 40, { 1, 1, 2, 2 } },
};

// Adds a sound layer, a loaded cursor frame and a cursor using that frame to the menu fixture. The
// cursor does not own the frame, so each is released on its own.
class ButtonCursorTest : public test::MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The size is the highest sound number plus one, so that BUTTON_CURSOR_SOUND_CANCEL is
        // itself a valid index.
        test::SoundArchiveDesc desc = test::SparseSoundArchive(BUTTON_CURSOR_SOUND_CANCEL + 1);
        desc.sequences[BUTTON_CURSOR_SOUND_MOVE] = test::TimedSequence(4, 3);
        desc.sequences[BUTTON_CURSOR_SOUND_CANCEL] = test::TimedSequence(4, 3);
        sound_ = std::make_unique<test::SoundLayer>(desc);
        sound_->Frame();
        // The four resource numbers have to agree in three places: this load, the creation of the
        // frame, and the unload in TearDown.
        CursorFrame_LoadGraphics(system_->spriteSystem, system_->spriteManager, system_->paletteData, BATTLE_HEAP,
            20411, 20035, 20405, 20394);
        frame_ = CursorFrame_New(system_->spriteSystem, system_->spriteManager, BATTLE_HEAP, 20411, 20035, 20405,
            20394, 5, 0);
        ASSERT_NE(frame_, nullptr);
        ASSERT_NE(frame_->sprites[0], nullptr);
        cursor_ = ButtonCursor_New(BATTLE_HEAP);
        ASSERT_NE(cursor_, nullptr);
        ButtonCursor_SetFrame(cursor_, frame_);
    }

    void TearDown() override
    {
        // Released in the reverse order of creation: the cursor that uses the frame, the frame
        // that uses the graphics, then the graphics.
        ButtonCursor_Free(cursor_);
        CursorFrame_Delete(frame_);
        CursorFrame_UnloadGraphics(system_->spriteManager, 20411, 20035, 20405, 20394);
        sound_.reset();
        MenuFixture::TearDown();
    }

    static std::pair<s16, s16> Point(s16 x, s16 y) { return { x, y }; }

    template <size_t N> void Layout(const ButtonCursorPos (&table)[N]) { ButtonCursor_SetLayout(cursor_, table, N); }

    s32 Step(std::initializer_list<SimButton> buttons)
    {
        // The keys are let go first, so that stepping with the same key twice in a row counts as
        // two presses.
        NoKeys();
        test::HoldButtons(buttons);
        Input_Update();
        return ButtonCursor_Update(cursor_);
    }

    // Each call runs the sound layer on by one frame and reports that frame alone. It therefore
    // also discards what it returns, and a step's sounds can be read just once, whether here or
    // through Played.
    std::vector<u32> Sounds() { return sound_->Prepared(sound_->Frame()); }

    bool Played(u32 id)
    {
        const std::vector<u32> ids = Sounds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // Corner 0 is the top left of the box and corner 3 the bottom right, as the comparisons with
    // the tables show.
    std::pair<s16, s16> Corner(u32 corner)
    {
        s16 x = 0, y = 0;
        SpriteSystem_GetSpritePositionWithSubOffset(frame_->sprites[corner]->sprite, &x, &y,
            CURSOR_FRAME_SUB_OFFSET * 4096);
        return { x, y };
    }

    // Makes the cursor active without a key, so the next press already counts as a move or a
    // choice. The sounds so far are thrown away to keep them out of the test's own counts.
    void Shown()
    {
        ButtonCursor_SetActive(cursor_, 1);
        Sounds();
    }

    std::unique_ptr<test::SoundLayer> sound_;
    CursorFrame *frame_ = nullptr;
    ButtonCursor *cursor_ = nullptr;
};

TEST_F(ButtonCursorTest, TheFirstKeyOnlyShowsTheCursorAndAnAInThatFrameDoesNotSelect)
{
    Layout(kSlots);
    ButtonCursor_MoveTo(cursor_, 3);
    EXPECT_FALSE(CursorFrame_IsCornerShown(frame_, 0)) << "moving a hidden cursor draws nothing";
    Sounds();
    for (SimButton key : { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_B }) {
        // Hidden again for each key, because only a press on a hidden cursor is used up by showing
        // it.
        ButtonCursor_SetActive(cursor_, 0);
        EXPECT_EQ(Step({ key }), BUTTON_CURSOR_NOTHING);
        EXPECT_EQ(ButtonCursor_IsActive(cursor_), 1);
        EXPECT_EQ(cursor_->current, 3) << "the showing press does not move";
        EXPECT_TRUE(Played(BUTTON_CURSOR_SOUND_MOVE));
        EXPECT_EQ(Corner(0), Point(136, 64));
        EXPECT_EQ(Corner(3), Point(248, 96));
    }
    ButtonCursor_SetActive(cursor_, 0);
    EXPECT_EQ(Step({ SIM_BUTTON_START }), BUTTON_CURSOR_NOTHING);
    EXPECT_EQ(ButtonCursor_IsActive(cursor_), 0) << "only A, B and the directions show it";
    // Start left the cursor hidden, so this A merely shows it.
    EXPECT_EQ(Step({ SIM_BUTTON_A }), BUTTON_CURSOR_NOTHING);
    EXPECT_EQ(Step({ SIM_BUTTON_A }), 3) << "the next A selects";
}

TEST_F(ButtonCursorTest, DownAndRightWalkTheStaggeredSlotsInTheirOrders)
{
    Layout(kSlots);
    Shown();
    std::vector<u32> down, right;
    // Seven presses follow the Down links once round the whole table and end on 0, which is where
    // the walk to the right has to begin.
    for (u32 i = 0; i < 7; i++) {
        EXPECT_EQ(Step({ SIM_BUTTON_DOWN }), BUTTON_CURSOR_NOTHING);
        down.push_back(cursor_->current);
    }
    for (u32 i = 0; i < 6; i++) {
        Step({ SIM_BUTTON_RIGHT });
        right.push_back(cursor_->current);
    }
    EXPECT_EQ(down, (std::vector<u32> { 2, 4, 1, 3, 5, 6, 0 }));
    EXPECT_EQ(right, (std::vector<u32> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(Corner(0), Point(224, 160));
    EXPECT_EQ(Corner(3), Point(248, 184));
}

TEST_F(ButtonCursorTest, KeysMoveSkipMaskedPositionsAndFollowReturnLinks)
{
    struct Case {
        const char *name;
        const ButtonCursorPos *table;
        u32 count;
        u32 mask;
        u8 start;
        u8 remembered;
        std::vector<SimButton> keys;
        s32 answer;
        u8 current;
        u8 rememberedAfter;
        bool moveSound;
    };
    // Bit n of the mask opens position n, so all ones leave the whole table open.
    const u32 all = 0xFFFFFFFFu;
    // With 2 and 4 masked, Down from 0 tries 2, then 4, and stops on 1. With all but 0 masked,
    // Right runs through 1 to 6 and back to 0, which is no move and no sound. In kBroken, Down
    // from 0 circles between the masked 1 and 2 without meeting 0 again, so the walk has to be
    // limited.
    const Case cases[] = {
        { "a plain move", kSlots, 7, all, 0, 255, { SIM_BUTTON_RIGHT }, -1, 1, 255, true },
        { "A selects the current position", kSlots, 7, all, 4, 255, { SIM_BUTTON_A }, 4, 4, 255, false },
        { "A with a direction moves and does not select", kSlots, 7, all, 4, 255, { SIM_BUTTON_A, SIM_BUTTON_UP },
            -1, 2, 255, true },
        { "Up wins over the other directions", kSlots, 7, all, 0, 255, { SIM_BUTTON_RIGHT, SIM_BUTTON_UP }, -1, 6,
            255, true },
        { "Down wins over Left and Right", kSlots, 7, all, 0, 255, { SIM_BUTTON_LEFT, SIM_BUTTON_DOWN }, -1, 2, 255,
            true },
        { "a self link does not move", kBigAndSmall, 4, all, 3, 255, { SIM_BUTTON_RIGHT }, -1, 3, 255, false },
        { "a masked position is skipped along the direction", kSlots, 7, all & ~(1u << 2), 0, 255,
            { SIM_BUTTON_DOWN }, -1, 4, 255, true },
        { "two masked positions in a row", kSlots, 7, all & ~(1u << 2 | 1u << 4), 0, 255, { SIM_BUTTON_DOWN }, -1,
            1, 255, true },
        { "a walk back to the start stays silent", kSlots, 7, 1u << 0, 0, 255, { SIM_BUTTON_RIGHT }, -1, 0, 255,
            false },
        { "a return link with nothing remembered takes its lower bits", kBigAndSmall, 4, all, 0, 255,
            { SIM_BUTTON_DOWN }, -1, 1, 255, true },
        { "a return link goes back to the remembered position", kBigAndSmall, 4, all, 0, 3, { SIM_BUTTON_DOWN }, -1,
            3, 255, true },
        { "up to the big button remembers where from", kBigAndSmall, 4, all, 2, 255, { SIM_BUTTON_UP }, -1, 0, 2,
            true },
        { "up through a masked strip forgets the way back", kStrip, 4, all & ~(1u << 1), 3, 255, { SIM_BUTTON_UP },
            -1, 0, 255, true },
        { "a move without a return link forgets", kBigAndSmall, 4, all, 1, 2, { SIM_BUTTON_RIGHT }, -1, 2, 255,
            true },
        { "a link past the table stays", kBroken, 3, all, 0, 255, { SIM_BUTTON_UP }, -1, 0, 255, false },
        { "a return link past the table stays", kBroken, 3, all, 0, 255, { SIM_BUTTON_LEFT }, -1, 0, 255, false },
        { "a remembered position past the table stays", kBigAndSmall, 4, all, 0, 90, { SIM_BUTTON_DOWN }, -1, 0, 90,
            false },
        { "a loop of masked rows ends", kBroken, 3, 1u << 0, 0, 255, { SIM_BUTTON_DOWN }, -1, 0, 255, false },
        { "B cancels", kSlots, 7, all, 5, 255, { SIM_BUTTON_B }, -2, 5, 255, false },
    };
    for (const Case &c : cases) {
        // The layout comes first because setting it returns the cursor to position 0 and opens the
        // whole mask, which would undo the two calls after it.
        ButtonCursor_SetLayout(cursor_, c.table, c.count);
        ButtonCursor_SetMask(cursor_, c.mask);
        ButtonCursor_MoveTo(cursor_, c.start);
        // Written directly, so that a case can also hold a value such as 90 that lies past the
        // table.
        cursor_->remembered = c.remembered;
        Shown();
        // The same sequence as Step, which takes an initializer list and so cannot be given the
        // case's vector.
        NoKeys();
        test::HoldButtons(std::vector<SimButton>(c.keys));
        Input_Update();
        EXPECT_EQ(ButtonCursor_Update(cursor_), c.answer) << c.name;
        EXPECT_EQ(cursor_->current, c.current) << c.name;
        EXPECT_EQ(cursor_->remembered, c.rememberedAfter) << c.name;
        // Read once and counted twice, since a second call would report the next frame. A
        // selection with A expects neither of the two sounds.
        const std::vector<u32> ids = Sounds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), BUTTON_CURSOR_SOUND_MOVE), c.moveSound ? 1 : 0) << c.name;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), BUTTON_CURSOR_SOUND_CANCEL), c.answer == -2 ? 1 : 0) << c.name;
    }
}

TEST_F(ButtonCursorTest, UpToTheBigButtonAndDownAgainReturnsToTheSameSmallButton)
{
    Layout(kBigAndSmall);
    Shown();
    // Going up stores the small button, and the return link on the way down uses and clears it.
    // For 1 the link's own lower bits would give the same result, so 2 and 3 are the cases that
    // prove the memory works.
    for (u8 small : { 1, 2, 3 }) {
        ButtonCursor_MoveTo(cursor_, small);
        Step({ SIM_BUTTON_UP });
        ASSERT_EQ(cursor_->current, 0);
        Step({ SIM_BUTTON_DOWN });
        EXPECT_EQ(cursor_->current, small);
        EXPECT_EQ(cursor_->remembered, BUTTON_CURSOR_NONE);
    }
}

TEST_F(ButtonCursorTest, ANewLayoutStartsOnPositionZeroAndATouchHidesTheCursor)
{
    Layout(kSlots);
    Shown();
    Step({ SIM_BUTTON_RIGHT });
    // Closes all positions but 0, so that the check below can tell whether the new layout opened
    // them again.
    ButtonCursor_SetMask(cursor_, 1);
    Layout(kBigAndSmall);
    EXPECT_EQ(cursor_->current, 0);
    EXPECT_EQ(cursor_->mask, 0xFFFFFFFFu);
    EXPECT_EQ(Corner(0), Point(16, 16)) << "an active cursor follows the new page";
    ButtonCursor_MoveTo(cursor_, 9);
    EXPECT_EQ(cursor_->current, 0) << "a position past the table is ignored";
    Step({ SIM_BUTTON_RIGHT });
    Step({ SIM_BUTTON_UP });
    ButtonCursor_HideOnTouch(cursor_);
    EXPECT_EQ(ButtonCursor_IsActive(cursor_), 0);
    EXPECT_EQ(cursor_->current, 0);
    EXPECT_EQ(cursor_->remembered, BUTTON_CURSOR_NONE);
    for (u32 corner = 0; corner < 4; corner++) {
        EXPECT_FALSE(CursorFrame_IsCornerShown(frame_, corner));
    }
}

TEST(ButtonCursorBoundsTest, ACursorWithoutLayoutOrFrameAnswersWithoutMoving)
{
    ButtonCursor cursor {};
    // A zeroed field would name position 0 as remembered, so the empty mark has to be set by hand.
    cursor.remembered = BUTTON_CURSOR_NONE;
    cursor.active = 1;
    // The count of 7 comes without a table. Position 2 is below that count, so the move has to be
    // refused because of the missing table.
    ButtonCursor_SetLayout(&cursor, nullptr, 7);
    ButtonCursor_MoveTo(&cursor, 2);
    EXPECT_EQ(cursor.current, 0);
    ButtonCursor_HideOnTouch(&cursor);
    EXPECT_EQ(cursor.active, 0);
}

} // namespace
