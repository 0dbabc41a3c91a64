// Facility D's party screen display without a window: the item list's
// scroll and arrows as the cursor walks nine rows, and archives 16, 19,
// 20, 150 and 151 missing or short, each logged while the screen walks
// its menus, list and views with nothing drawn from them and every block
// of heap 100 given back.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_party_display.h"
#include "game/facilities/d/facility_d_party_screen.h"
#include "game/facilities/d/facility_d_screen_helpers.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/facility_d_screen_data.h"
#include "support/graphics_singletons.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

constexpr u32 A = INPUT_KEY_A;
constexpr u32 B = INPUT_KEY_B;
constexpr u32 DOWN = INPUT_KEY_DOWN;
constexpr u32 RIGHT = INPUT_KEY_RIGHT;

// Prepares the archives, a save with points and a party of three, then drives the screen's state
// machine and its display together without a window. A test calls Open, sends keys through Press
// or Walk, and ends with Close, which checks the heap.
class FacilityDPartyDisplayTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        // Item 24 restores all HP.
        std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
        items[24] = test::ItemRecord({ { 38, 1 }, { 54, 255 } });
        test::WriteGameArchive(15, items);
        test::WriteFacilityDScreenGraphics();
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::FacilityDScreenBanks());
        // The party lives in the field heap, not in the screen's heap, so it outlasts each Open
        // and Close and does not count among the blocks Close expects to be gone.
        party_ = Party_New(HEAP_ID_FIELD);
        for (u32 i = 0; i < 3; ++i) {
            CreatureRecord c = test::MakeCreature({ .species = static_cast<u16>(25 + i) });
            Creature_CalcStats(&c);
            Party_AddCreature(party_, &c);
        }
        // Half of the maximum leaves the restore something to heal. The maximum can be read here
        // because the stats were calculated before the creature was added.
        const u32 hp = Creature_GetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_MAX_HP, nullptr) / 2;
        Creature_SetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_HP, &hp);
        // The challenge object is freed at once: only what making it leaves in the save is wanted.
        // The points come afterwards, so the new challenge cannot reset them.
        FacilityDChallenge_Free(FacilityDChallenge_New(save_, 0, 0, 0, 1, 2));
        FacilityD_EarnPoints(save_, 0, 190);
    }

    // The party goes back to its heap before the base fixture is taken down.
    void TearDown() override
    {
        test::FreeGraphicsSingletons();
        Heap_Free(party_);
        FacilityFixture::TearDown();
    }

    // The order matters: the heap must exist before the screen is set up, and Load needs a screen
    // that Setup has filled. The first Frame brings the display up to date before any key.
    void Open()
    {
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, FACILITY_D_SCREEN_HEAP, FACILITY_D_PARTY_SCREEN_HEAP_SIZE), 0);
        screen_ = {};
        FacilityDPartyScreen_Setup(&screen_, save_, 0, party_, 0);
        FacilityDPartyDisplay_Load(&screen_);
        ASSERT_NE(screen_.display, nullptr);
        FacilityDPartyDisplay_Frame(&screen_);
    }

    // The display gives every block back before the heap goes.
    void Close()
    {
        FacilityDPartyDisplay_Free(&screen_);
        EXPECT_EQ(screen_.display, nullptr);
        // Counted between the two calls on purpose: after Free, so that a block still held shows
        // up, and before Destroy, which takes the heap away.
        EXPECT_EQ(Heap_GetBlockCount(FACILITY_D_SCREEN_HEAP), 0u) << "heap 100 given back";
        Heap_Destroy(FACILITY_D_SCREEN_HEAP);
    }

    // One frame of the machine and of the display per key.
    void Press(std::initializer_list<u32> keys)
    {
        // The state machine steps first, so the display's frame already shows the result of the
        // key. A key of 0 is a frame with nothing pressed.
        for (u32 key : keys) {
            FacilityDPartyScreen_Step(&screen_, key);
            FacilityDPartyDisplay_Frame(&screen_);
        }
    }

    // Every menu, the berry list to its end, both views and the restore's
    // effect.
    void Walk()
    {
        Press({ A, A, A, A });
        // Twenty frames without keys let the restore's effect run before the next key.
        for (int i = 0; i < 20; ++i) {
            Press({ 0 });
        }
        Press({ A, RIGHT, A, DOWN, A, A });
        // Eight steps take the cursor from row 0 to row 8, the last of nine.
        for (int i = 0; i < 8; ++i) {
            Press({ DOWN });
        }
        Press({ B, B, DOWN, A, RIGHT, B, DOWN, A, B, B });
    }

    Party *party_ = nullptr;
    // Cleared by each Open, so that one test can open the screen several times.
    FacilityDPartyScreen screen_ {};
};

TEST_F(FacilityDPartyDisplayTest, TheBerryListScrollsItsNineRowsUnderItsArrows)
{
    Open();
    Press({ RIGHT, A, DOWN, A, A });
    // Asserted, because the scroll and arrow checks below mean nothing outside the list.
    ASSERT_EQ(screen_.state, FACILITY_D_STATE_ITEM_LIST);
    // The ninth row is the way back, as the check of the last row's value shows, so eight of the
    // rows are items.
    ASSERT_EQ(FacilityDPartyScreen_GetListCount(&screen_), 9u);
    struct ArrowCase {
        u32 downs; // Down presses since the last case
        int scroll;
        bool up;
        bool down;
    };
    // Six rows show: the first, one scrolled, the last (scroll 3).
    const ArrowCase cases[] = { { 0, 0, false, true }, { 6, 1, true, true }, { 1, 2, true, true },
        { 1, 3, true, false }, { 1, 3, true, false } };
    // The cases share one open list and add up. Six presses reach row 6, and with six rows showing
    // the scroll is 6 - 5 = 1; rows 7 and 8 give 2 and 3. The ninth press finds the cursor on the
    // last row, where it stays instead of wrapping to the top.
    for (const ArrowCase &c : cases) {
        for (u32 i = 0; i < c.downs; ++i) {
            Press({ DOWN });
        }
        EXPECT_EQ(FacilityDPartyDisplay_GetListScroll(&screen_), c.scroll) << screen_.listRow;
        EXPECT_EQ(FacilityDPartyDisplay_IsArrowShown(&screen_, true), c.up) << screen_.listRow;
        EXPECT_EQ(FacilityDPartyDisplay_IsArrowShown(&screen_, false), c.down) << screen_.listRow;
    }
    EXPECT_EQ(FacilityDPartyScreen_GetListValue(&screen_, screen_.listRow), FACILITY_D_MENU_BACK);
    // Back up to the first row: the list scrolls with the cursor.
    for (int i = 0; i < 8; ++i) {
        Press({ INPUT_KEY_UP });
    }
    EXPECT_EQ(FacilityDPartyDisplay_GetListScroll(&screen_), 0);
    EXPECT_FALSE(FacilityDPartyDisplay_IsArrowShown(&screen_, true));
    // Closing the list hides both arrows.
    Press({ B });
    // The up arrow is already hidden on the first row, so the down arrow is the one that closing
    // the list has to change.
    EXPECT_FALSE(FacilityDPartyDisplay_IsArrowShown(&screen_, false));
    Close();
}

TEST_F(FacilityDPartyDisplayTest, MissingOrShortArchivesAreLoggedAndTheScreenStillRuns)
{
    struct DamageCase {
        const char *name;
        std::function<void()> damage;
        // Null expects no new log line. The number in the text is the one the loader reports, not
        // always the member damaged: shortening member 171 is logged as lower screen 126.
        const char *logged;
    };
    // Replaces the whole archive with count members of four zero bytes, so members are both too
    // few and too small.
    const auto shortMembers = [](u32 archive, u32 count) {
        test::WriteGameArchive(archive, std::vector<test::Bytes>(count, test::Bytes(4)));
    };
    // Changes one member and keeps the others whole, so the log line can be tied to it. Empty
    // bytes stand for a missing member.
    const auto member150 = [](u32 member, test::Bytes bytes) {
        std::vector<std::vector<u8>> members = test::FacilityDScreenMembers150();
        members[member] = bytes;
        test::WriteFacilityRoomArchive(members);
    };
    const DamageCase cases[] = {
        { "whole", [] {}, nullptr },
        { "tiles short", [&] { member150(34, test::Bytes(4)); }, "tiles 34 missing or short" },
        { "backdrop short", [&] { member150(35, test::Bytes(6)); }, "tilemap 35 missing or short" },
        { "list panel missing", [&] { member150(37, {}); }, "tilemap 37 missing or short" },
        { "palette short", [&] { member150(137, test::Bytes(64)); }, "palette 137 missing or short" },
        { "lower screen short", [&] { member150(171, test::Bytes(4)); }, "lower screen 126 missing or short" },
        { "room archive too short", [&] {
             std::vector<std::vector<u8>> members = test::FacilityDScreenMembers150();
             // Keeps members 0 to 29, so 34, 35 and 37 are gone as well; tilemap 38 is just the
             // one looked for.
             members.resize(30);
             test::WriteFacilityRoomArchive(members);
         }, "tilemap 38 missing or short" },
        { "sprite archive short", [&] { shortMembers(151, 40); }, "of archive 151 is missing or short" },
        { "icons short", [&] { shortMembers(19, 3); }, "of archive 19 is missing or short" },
        { "marks short", [&] { shortMembers(20, 22); }, "of archive 20 is missing or short" },
        { "item icons short", [&] { shortMembers(ITEM_ICON_ARCHIVE, 2); }, "of archive 16 is missing or short" },
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The full graphics are written again before each case, so that the damage of one does not
        // carry into the next.
        test::WriteFacilityDScreenGraphics();
        c.damage();
        // The log runs on through all the cases, so the whole one is judged by the count not
        // growing.
        const size_t before = LogCount("missing or short");
        Open();
        Walk();
        EXPECT_EQ(FacilityD_GetPoints(save_, 0), 190u) << "the restore was paid";
        if (c.logged == nullptr) {
            EXPECT_EQ(LogCount("missing or short"), before);
        } else {
            EXPECT_GE(LogCount(c.logged), 1u);
        }
        Close();
        // The next case's party is whole again.
        const u32 hp = Creature_GetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_MAX_HP, nullptr) / 2;
        // The walk's restore healed this creature, so its HP is halved again to give the next walk
        // something to restore.
        Creature_SetValue(Party_GetCreature(party_, 0), CREATURE_VALUE_HP, &hp);
        // Each walk spends 10 points: 200 falls to the 190 checked above, and this brings it back
        // to 200.
        FacilityD_EarnPoints(save_, 0, 10);
    }
}

} // namespace
