// Facility E's board on the displays: the sprites drawn follow the board
// (nothing while the panels are hidden, then the panels, the cursor and
// the button), BG3 takes the lit tilemap at the first flip, and archives
// with missing or short members, or too few animations, leave their parts
// undrawn, logged, while the board runs to its end.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/facilities/e/facility_e_board.h"
#include "game/system/numbers/random.h"
#include "support/facility_b_data.h"
#include "support/facility_e_board_data.h"
#include "support/facility_e_board_touch.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Six icons, three markers and the button.
constexpr u32 kSides = 6 + 3 + 1;

class FacilityEBoardDrawTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::WriteFacilityEBoardGraphics();
        for (u32 i = 0; i < 3; ++i) {
            CreatureRecord c;
            Creature_Init(&c, 10 + i, 50, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 1);
            const u32 item = i == 1 ? 0 : 40 + i;
            Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
            Party_AddCreature(SaveData_GetParty(save_), &c);
        }
        Random_SetSeed(5);
        test::FacilityEBoardPenReady();
    }

    void TearDown() override
    {
        while (system_.child != nullptr) {
            ChildFrame();
        }
        FacilityEChallenge_Free(e_);
        FacilityFixture::TearDown();
    }

    FacilityEBoard *Board() { return FacilityEBoard_Of(system_.child); }

    bool Open()
    {
        FacilityEChallenge_Free(e_);
        e_ = FacilityEChallenge_New(save_, 0, 0, 0, 1, 2, nullptr);
        if (e_ == nullptr) {
            return false;
        }
        // Items on the player's 0 and 2 and the opponent's 0: three markers.
        for (u32 i = 0; i < Party_GetCount(e_->party); ++i) {
            const u32 item = i == 1 ? 0 : 40 + i;
            Creature_SetValue(Party_GetCreature(e_->party, i), CREATURE_VALUE_HELD_ITEM, &item);
        }
        Party_Init(e_->opponentParty);
        for (u32 i = 0; i < 3; ++i) {
            CreatureRecord c;
            Creature_Init(&c, 20 + i, 50, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 1);
            const u32 item = i == 0 ? 60 : 0;
            Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
            Party_AddCreature(e_->opponentParty, &c);
        }
        return FacilityE_OpenBoard(&system_, e_);
    }

    // Frames until the check holds; false when the board ends first.
    bool RunUntil(const std::function<bool(const FacilityEBoard *)> &check, int limit = 400)
    {
        for (int i = 0; i < limit && system_.child != nullptr; ++i) {
            ChildFrame();
            if (const FacilityEBoard *b = Board(); b != nullptr && check(b)) {
                return true;
            }
        }
        return false;
    }

    // The sprites the model shows and that exist.
    static u32 ShownInModel(const FacilityEBoard *b)
    {
        u32 n = (b->cursorSprite.shown != 0) + (b->button.shown != 0);
        for (const FacilityEBoardSprite &s : b->panelSprites) {
            n += s.shown != 0;
        }
        for (u32 side = 0; side < 2; ++side) {
            for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
                n += b->icons[side][i].exists != 0 && b->icons[side][i].shown != 0;
                n += b->markers[side][i].exists != 0 && b->markers[side][i].shown != 0;
            }
        }
        return n;
    }

    FacilityEChallenge *e_ = nullptr;
};

TEST_F(FacilityEBoardDrawTest, TheDisplayFollowsTheBoardFromTheOpeningToTheStop)
{
    ASSERT_TRUE(Open());
    ChildFrame();
    ChildFrame();
    const FacilityEBoard *b = Board();
    ASSERT_NE(b, nullptr);
    // The opening: icons (3 a side), three item markers and the button;
    // panels and cursor hidden; the unlit board.
    EXPECT_EQ(FacilityEBoardDisplay_CountDrawnSprites(b), kSides);
    EXPECT_EQ(FacilityEBoardDisplay_GetShownTilemap(b), 116);
    ASSERT_TRUE(RunUntil([](const FacilityEBoard *x) { return x->phase == FACILITY_E_BOARD_RUN && x->step == 2; }));
    EXPECT_EQ(FacilityEBoardDisplay_GetShownTilemap(Board()), 117);
    EXPECT_EQ(FacilityEBoardDisplay_CountDrawnSprites(Board()), ShownInModel(Board()));
    ASSERT_TRUE(RunUntil([](const FacilityEBoard *x) { return test::FacilityEBoardIsRunning(x); }));
    EXPECT_EQ(FacilityEBoardDisplay_CountDrawnSprites(Board()), kSides + 16 + 1);
    EXPECT_EQ(LogCount("facility E's board:"), 0u);
    // Stopped by a touch: every panel shows the chosen event.
    ASSERT_TRUE(RunUntil([this](const FacilityEBoard *x) {
        test::FacilityEBoardTouch(system_.child);
        return x->phase == FACILITY_E_BOARD_RUN && x->step == 7;
    }));
    b = Board();
    EXPECT_EQ(FacilityEBoardDisplay_CountDrawnSprites(b), ShownInModel(b));
    for (const FacilityEBoardSprite &s : b->panelSprites) {
        EXPECT_EQ(s.animation, e_->event);
    }
    EXPECT_EQ(b->button.animation, 1);
}

// Each hostile archive: the board runs to its end, the part that needed the
// member is not drawn and the log names it; the rest is drawn.
TEST_F(FacilityEBoardDrawTest, MissingOrShortMembersLeaveTheirPartsUndrawn)
{
    const std::vector<u8> shortMember(4, 0x10);
    struct Case {
        const char *name;
        u32 archive;
        std::map<u32, std::vector<u8>> members; // empty: the archive removed
        u32 drawnWhileRunning;
        bool tilemapShown;
    };
    // While the cursor runs: 6 icons, 3 markers, the button, 16 panels and
    // the cursor.
    const Case kCases[] = {
        { "board archive gone", 150, {}, 27, false },
        { "lit tilemap short", 150, { { 117, shortMember } }, 27, false },
        { "panel characters short", 151, { { 18, shortMember } }, 10, true },
        { "button cells gone", 151, { { 23, {} } }, 26, true },
        { "icon palette short", CREATURE_ICON_ARCHIVE, { { 0, shortMember } }, 21, true },
        { "marker archive gone", 20, {}, 24, true },
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        test::WriteFacilityEBoardGraphics();
        if (c.members.empty()) {
            std::remove(Archive_GetPath(c.archive));
        } else {
            test::FacilityEBoardReplaceMembers(c.archive, c.members);
        }
        test::FacilityLogLines().clear();
        ASSERT_TRUE(Open());
        ASSERT_TRUE(RunUntil([](const FacilityEBoard *x) { return test::FacilityEBoardIsRunning(x); }));
        EXPECT_EQ(FacilityEBoardDisplay_CountDrawnSprites(Board()), c.drawnWhileRunning);
        EXPECT_EQ(FacilityEBoardDisplay_GetShownTilemap(Board()) == 117, c.tilemapShown);
        EXPECT_GE(LogCount("facility E's board:"), 1u);
        int frames = 0;
        while (system_.child != nullptr && frames++ < 2'000) {
            ChildFrame();
        }
        EXPECT_EQ(system_.child, nullptr) << "the board ends by itself";
        EXPECT_LT(e_->event, FACILITY_E_EVENTS);
    }
}

// A bank of ten animations: panels of events 10 and above are hidden,
// logged once; the flips (32-34) and the cursor (35) are not drawn either.
TEST_F(FacilityEBoardDrawTest, AnimationsPastTheBankAreNotDrawn)
{
    test::FacilityEBoardReplaceMembers(151, { { 19, test::FacilityEBoardAnims(10) } });
    test::FacilityLogLines().clear();
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunUntil([](const FacilityEBoard *x) { return test::FacilityEBoardIsRunning(x); }));
    const FacilityEBoard *b = Board();
    u32 low = 0;
    for (u8 event : b->panels) {
        low += event < 10 ? 1 : 0;
    }
    EXPECT_EQ(FacilityEBoardDisplay_CountDrawnSprites(b), kSides + low);
    EXPECT_EQ(LogCount("not in the sprites' bank"), 1u);
}

} // namespace
