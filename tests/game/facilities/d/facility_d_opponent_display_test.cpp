// Facility D's opponent screen display without a window: archives 16, 19,
// 20, 150 and 151 missing or short, and a bank missing, each logged while
// the screen reveals, raises and shows both views, with nothing drawn from
// them and every block of heap 100 given back.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_opponent_display.h"
#include "game/facilities/d/facility_d_opponent_screen.h"
#include "game/facilities/d/facility_d_screen_helpers.h"
#include "game/system/memory/heap.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/facility_d_screen_data.h"
#include "support/graphics_singletons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// Each case runs Open, Walk and Close in that order. The screen here is a plain struct filled by
// hand and no process is started, so the display functions are called directly, without menu steps
// or keys.
class FacilityDOpponentDisplayTest : public test::FacilityFixture {
protected:
    // The party lives outside heap 100, so it lasts through all cases of a test while each case
    // makes and destroys its own screen heap. Statistics are calculated before the creature is
    // added.
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        opponents_ = Party_New(HEAP_ID_FIELD);
        for (u32 i = 0; i < 3; ++i) {
            CreatureRecord c = test::MakeCreature({ .species = static_cast<u16>(40 + i) });
            Creature_CalcStats(&c);
            Party_AddCreature(opponents_, &c);
        }
    }

    void TearDown() override
    {
        test::FreeGraphicsSingletons();
        Heap_Free(opponents_);
        FacilityFixture::TearDown();
    }

    // The screen as its init leaves it, the display loaded.
    void Open()
    {
        // The heap must exist before the load and be new for each case, since Close counts its
        // blocks and then destroys it. A failed assertion here leaves only Open, not the test that
        // called it.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, FACILITY_D_SCREEN_HEAP, FACILITY_D_OPPONENT_HEAP_SIZE), 0);
        screen_ = {};
        for (FacilityDOpponentWindow &w : screen_.windows) {
            w.entry = FACILITY_D_WINDOW_CLEAR;
        }
        // The test expects entry 0 of the first array to be 1 after the walk, so marks left by an
        // earlier case have to go first.
        std::memset(arrays_, 0, sizeof arrays_);
        screen_.save = save_;
        screen_.arrays = arrays_;
        screen_.opponents = opponents_;
        screen_.count = 3;
        // Positions 0 to 2 are the creatures and the exit button follows them, so this equals the
        // count.
        screen_.exitPosition = 3;
        screen_.decision = FACILITY_D_OPPONENT_NO_DECISION;
        for (u8 i = 0; i < 3; ++i) {
            // Slots lie 64 apart. For slot 1, x is 96, which puts the hidden sprite at 124 and the
            // icon and its base at 128.
            const s16 x = static_cast<s16>(32 + 64 * i);
            screen_.hidden[i] = { static_cast<s16>(x + 28), 62, 7, 1, 1, 0 };
            screen_.icons[i] = { static_cast<s16>(x + 32), 58, 1, 0, 1, 0 };
            screen_.bases[i] = { static_cast<s16>(x + 32), 78, 15, 0, 1, 0 };
        }
        // The load comes after the fields are filled. Even with damaged archives it must leave a
        // display behind, because the frames that follow run on it.
        FacilityDOpponentDisplay_Load(&screen_);
        ASSERT_NE(screen_.display, nullptr);
        FacilityDOpponentDisplay_Frame(&screen_);
    }

    void Close()
    {
        FacilityDOpponentDisplay_Free(&screen_);
        EXPECT_EQ(screen_.display, nullptr);
        // The count has to be read between the free and the destroy. Once the heap is gone, a
        // block that was kept could no longer be seen.
        EXPECT_EQ(Heap_GetBlockCount(FACILITY_D_SCREEN_HEAP), 0u) << "heap 100 given back";
        Heap_Destroy(FACILITY_D_SCREEN_HEAP);
    }

    // Reveal 0, raise 1, both views of 0, each drawn.
    void Walk()
    {
        FacilityDOpponentScreen_Reveal(&screen_, 0);
        FacilityDOpponentDisplay_Frame(&screen_);
        FacilityDOpponentScreen_ChangeLevel(&screen_, 1, 1);
        // The effect is placed by hand over slot 1, the creature just raised: 80 + 64 * 1 = 144.
        // It is cleared after one frame so that the later frames draw without it.
        screen_.effect = { 144, 50, 9, 1, 1, 16 };
        FacilityDOpponentDisplay_Frame(&screen_);
        screen_.effect = {};
        for (u8 kind : { FACILITY_D_DETAILS_STATS, FACILITY_D_DETAILS_MOVES }) {
            screen_.details = kind;
            // Each value gets the same small number, so both views have something to look up
            // although no menu step has filled them from a creature.
            std::fill(std::begin(screen_.detailValues), std::end(screen_.detailValues), 7);
            FacilityDOpponentDisplay_Frame(&screen_);
        }
        screen_.details = FACILITY_D_DETAILS_NONE;
        screen_.list = FACILITY_D_OPPONENT_LIST_INFO;
        screen_.flash = { 211, 105, 11, 1, 1, 16 };
        FacilityDOpponentDisplay_Frame(&screen_);
    }

    Party *opponents_ = nullptr;
    u8 arrays_[4][FACILITY_D_SIDE] {};
    FacilityDOpponentScreen screen_ {};
};

TEST_F(FacilityDOpponentDisplayTest, MissingOrShortArchivesAreLoggedAndTheScreenStillRuns)
{
    // The damage runs on top of a whole set of files. A null logged text marks the control case,
    // in which no new complaint may appear.
    struct DamageCase {
        const char *name;
        std::function<void()> damage;
        const char *logged;
    };
    // Replaces a whole archive with count members of four zero bytes each, so a member can fail
    // either by its size or by its number lying past the count.
    const auto shortMembers = [](u32 archive, u32 count) {
        test::WriteGameArchive(archive, std::vector<test::Bytes>(count, test::Bytes(4)));
    };
    // Changes one member of an otherwise whole archive 150, so that the complaint can be tied to
    // that member's number. An empty byte list stands for a missing member.
    const auto member150 = [](u32 member, test::Bytes bytes) {
        std::vector<std::vector<u8>> members = test::FacilityDScreenMembers150();
        members[member] = bytes;
        test::WriteFacilityRoomArchive(members);
    };
    const DamageCase cases[] = {
        { "whole", [] {}, nullptr },
        { "tiles short", [&] { member150(44, test::Bytes(4)); }, "tiles 44 missing or short" },
        { "backdrop short", [&] { member150(40, test::Bytes(6)); }, "tilemap 40 missing or short" },
        { "stats panel missing", [&] { member150(42, {}); }, "tilemap 42 missing or short" },
        { "palette short", [&] { member150(138, test::Bytes(64)); }, "palette 138 missing or short" },
        { "lower screen short", [&] { member150(126, test::Bytes(4)); }, "tilemap 126 missing or short" },
        { "sprite archive short", [&] { shortMembers(151, 40); }, "of archive 151 is missing or short" },
        { "icons short", [&] { shortMembers(19, 3); }, "of archive 19 is missing or short" },
        { "marks short", [&] { shortMembers(20, 22); }, "of archive 20 is missing or short" },
        { "item icons short", [&] { shortMembers(ITEM_ICON_ARCHIVE, 2); }, "of archive 16 is missing or short" },
        { "bank missing",
            [] {
                std::map<u32, std::vector<u8>> banks = test::FacilityDScreenBanks();
                banks.erase(201);
                test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
            },
            "message bank 201 missing or short" },
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The graphics and the message banks are written anew for each case, otherwise the damage
        // of one case would still be there in the next.
        test::WriteFacilityDScreenGraphics();
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::FacilityDScreenBanks());
        c.damage();
        // Taken after the damage and before the load, so the control case compares only what its
        // own load and frames add to the log.
        const size_t before = LogCount("missing or short");
        Open();
        Walk();
        EXPECT_EQ(arrays_[0][0], 1) << "revealed";
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(opponents_, 1), CREATURE_VALUE_LEVEL, nullptr), 55u);
        if (c.logged == nullptr) {
            EXPECT_EQ(LogCount("missing or short"), before);
        } else {
            // At least one, not exactly one, because the same damage may be reported more than
            // once during a walk.
            EXPECT_GE(LogCount(c.logged), 1u);
        }
        Close();
        FacilityDOpponentScreen_ChangeLevel(&screen_, 1, 1);
    }
}

} // namespace
