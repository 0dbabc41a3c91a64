// Facility E's board as the complex's child: the opening flips and their
// sounds, the cursor's cadence at every speed level, the random cursor,
// the stop by a touch inside the button (and not outside it), the stop by
// itself on the 900th running frame, the icons' and markers' rows by mode,
// the stop position handed back to the challenge, and the parent's side
// of the stop messages, hostile words included.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/facilities/e/facility_e_board.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"
#include "game/sound/sound.h"
#include "game/system/numbers/random.h"
#include "support/facility_b_data.h"
#include "support/facility_e_board_touch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

class FacilityEBoardTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        for (u32 i = 0; i < 3; ++i) {
            CreatureRecord c;
            Creature_Init(&c, 10 + i, 50, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 1);
            const u32 item = i == 1 ? 0 : 40 + i;
            Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
            Party_AddCreature(SaveData_GetParty(save_), &c);
        }
        Random_SetSeed(21);
        Sound_ResetEffectLog();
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

    FacilityEChallenge *Create(u8 mode)
    {
        FacilityEChallenge_Free(e_);
        e_ = FacilityEChallenge_New(save_, 0, mode, 0, 1, 2, nullptr);
        return e_;
    }

    FacilityEBoard *Board() { return FacilityEBoard_Of(system_.child); }

    // Frames until the cursor runs; false when it never does.
    bool OpenUntilRunning(int limit = 400)
    {
        if (e_ == nullptr || !FacilityE_OpenBoard(&system_, e_)) {
            return false;
        }
        for (int i = 0; i < limit && system_.child != nullptr; ++i) {
            ChildFrame();
            if (test::FacilityEBoardIsRunning(Board())) {
                return true;
            }
        }
        return false;
    }

    // Frames until the board has ended, at most limit; the frames run.
    int FinishBoard(int limit = 2'000)
    {
        int frames = 0;
        while (system_.child != nullptr && frames < limit) {
            ChildFrame();
            ++frames;
        }
        return frames;
    }

    FacilityEChallenge *e_ = nullptr;
};

// The panels flip at 10, 34 and 58 frames of the running phase (1545 each)
// and show their events at 82 (1572), when the cursor and the button's
// resting animation appear; the button stands on the lower screen.
TEST_F(FacilityEBoardTest, ThePanelsFlipThreeTimesThenShowTheirEvents)
{
    ASSERT_NE(Create(0), nullptr);
    ASSERT_TRUE(FacilityE_OpenBoard(&system_, e_));
    std::vector<int> flips;
    int reveal = -1;
    int runStart = -1;
    for (int frame = 0; frame < 400 && reveal < 0; ++frame) {
        const u32 before = Sound_CountLoggedEffect(1545);
        ChildFrame();
        const FacilityEBoard *b = Board();
        ASSERT_NE(b, nullptr);
        if (runStart < 0 && b->phase == FACILITY_E_BOARD_RUN && b->step >= 1) {
            runStart = frame;
        }
        if (Sound_CountLoggedEffect(1545) != before) {
            flips.push_back(frame - runStart);
            EXPECT_TRUE(b->panelSprites[7].shown);
            EXPECT_EQ(b->panelSprites[7].animation, 31 + flips.size());
        }
        if (Sound_CountLoggedEffect(1572) != 0) {
            reveal = frame - runStart;
        }
    }
    EXPECT_EQ(flips, (std::vector<int> { 10, 34, 58 }));
    EXPECT_EQ(reveal, 82);
    const FacilityEBoard *b = Board();
    ASSERT_NE(b, nullptr);
    for (u32 p = 0; p < FACILITY_E_PANELS; ++p) {
        EXPECT_LT(b->panels[p], FACILITY_E_EVENTS);
        EXPECT_EQ(b->panelSprites[p].animation, b->panels[p]);
        EXPECT_EQ(b->panelSprites[p].x, 68 + 40 * (p % 4));
        EXPECT_EQ(b->panelSprites[p].y, 36 + 40 * (p / 4));
    }
    EXPECT_EQ(b->bg3Tilemap, 117);
    EXPECT_TRUE(b->cursorSprite.shown);
    EXPECT_EQ(b->cursorSprite.x, FacilityEBoard_PanelX(b->startPosition));
    EXPECT_EQ(b->button.animation, 0);
    EXPECT_EQ(b->button.subScreen, 1);
    EXPECT_EQ(b->button.y, 96 + 192);
}

// Level 3 steps every 4 frames, 6 and 7 every frame; 1509 at each step.
TEST_F(FacilityEBoardTest, TheCursorStepsAtTheBoardSpeedsInterval)
{
    constexpr int kIntervals[] = { 20, 16, 8, 4, 3, 2, 1, 1 };
    for (u8 level = 0; level <= FACILITY_E_SPEED_MAX; ++level) {
        ASSERT_NE(Create(0), nullptr);
        e_->boardSpeed = level;
        ASSERT_TRUE(OpenUntilRunning()) << int(level);
        Sound_ResetEffectLog();
        std::vector<int> steps;
        u8 at = Board()->cursor;
        for (int frame = 0; frame < 80; ++frame) {
            Sound_ResetEffectLog();
            ChildFrame();
            EXPECT_EQ(Sound_CountLoggedEffect(1509), Board()->cursor != at ? 1u : 0u);
            if (Board()->cursor != at) {
                EXPECT_EQ(Board()->cursor, (at + 1) % FACILITY_E_PANELS);
                EXPECT_EQ(Board()->cursorSprite.x, FacilityEBoard_PanelX(Board()->cursor));
                EXPECT_EQ(Board()->cursorSprite.y, FacilityEBoard_PanelY(Board()->cursor));
                at = Board()->cursor;
                steps.push_back(frame);
            }
        }
        ASSERT_GE(steps.size(), 3u) << int(level);
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i] - steps[i - 1], kIntervals[level]) << "level " << int(level);
        }
        FinishBoard();
    }
}

// After event 26 the cursor jumps at random, and may land where it stood.
TEST_F(FacilityEBoardTest, TheRandomCursorCanLandOnTheSamePanelTwice)
{
    ASSERT_NE(Create(0), nullptr);
    e_->boardSpeed = 6;
    e_->randomCursor = 1;
    ASSERT_TRUE(OpenUntilRunning());
    EXPECT_EQ(e_->randomCursor, 0) << "the challenge's flag is cleared, the board's taken";
    int repeats = 0;
    int jumps = 0;
    u8 at = Board()->cursor;
    for (int frame = 0; frame < 200; ++frame) {
        Sound_ResetEffectLog();
        ChildFrame();
        EXPECT_EQ(Sound_CountLoggedEffect(1509), 1u) << "a step every frame";
        repeats += Board()->cursor == at ? 1 : 0;
        jumps += Board()->cursor != at && Board()->cursor != (at + 1) % FACILITY_E_PANELS ? 1 : 0;
        at = Board()->cursor;
    }
    EXPECT_GT(repeats, 0);
    EXPECT_GT(jumps, 0);
}

// Nobody touching: the 900th running frame stops the cursor; the panel
// under it is the event, every panel shows it (1507), and the challenge's
// six board results hold the position.
TEST_F(FacilityEBoardTest, WithoutATouchTheBoardStopsOnTheNineHundredthFrame)
{
    ASSERT_NE(Create(0), nullptr);
    ASSERT_TRUE(OpenUntilRunning());
    int frames = 0;
    while (Board()->step == 5 && frames < 1'000) {
        ChildFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 900);
    const FacilityEBoard *b = Board();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->stopPosition, b->cursor);
    EXPECT_EQ(Sound_CountLoggedEffect(1508), 0u) << "no touch, no button";
    const u8 stop = b->cursor;
    const u8 event = b->panels[stop];
    Sound_ResetEffectLog();
    ChildFrame();
    EXPECT_EQ(e_->event, event);
    EXPECT_EQ(Sound_CountLoggedEffect(1507), 1u);
    for (const FacilityEBoardSprite &s : Board()->panelSprites) {
        EXPECT_EQ(s.animation, event);
    }
    FinishBoard();
    EXPECT_EQ(system_.child, nullptr);
    for (u16 r : e_->boardResults) {
        EXPECT_EQ(r, stop);
    }
}

// Only a new touch strictly inside the circle of 32 around (128, 96)
// stops; the stop plays 1508 and the button's animation 1.
TEST_F(FacilityEBoardTest, OnlyATouchInsideTheButtonStopsTheCursor)
{
    struct Case {
        u16 x;
        u16 y;
        bool stops;
    };
    constexpr Case kCases[] = {
        { 128, 96, true },
        { 150, 118, true },
        { 128, 127, true },
        { 128, 128, false }, // on the rim
        { 160, 96, false },
        { 151, 119, false },
        { 10, 10, false },
    };
    for (const Case &c : kCases) {
        ASSERT_NE(Create(0), nullptr);
        ASSERT_TRUE(OpenUntilRunning());
        Sound_ResetEffectLog();
        childInput_ = [&c](Process *) { test::SetTouch(c.x, c.y, 1); };
        ChildFrame();
        childInput_ = nullptr;
        ChildFrame();
        const FacilityEBoard *b = Board();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->step != 5, c.stops) << c.x << "," << c.y;
        EXPECT_EQ(Sound_CountLoggedEffect(1508), c.stops ? 1u : 0u);
        EXPECT_EQ(b->button.animation, c.stops ? 1 : 0);
        FinishBoard();
    }
}

// A touch while the cursor stands on panel 6: the challenge takes panel
// 6's event and the finish step hands 6 back as the stop position.
TEST_F(FacilityEBoardTest, TheTouchedStopReachesTheChallenge)
{
    ASSERT_NE(Create(0), nullptr);
    childInput_ = [](Process *p) { test::FacilityEBoardTouch(p, 6); };
    ASSERT_TRUE(FacilityE_OpenBoard(&system_, e_));
    u8 panels[FACILITY_E_PANELS] {};
    int frames = 0;
    u32 stops = 0;
    u32 shows = 0;
    while (system_.child != nullptr && frames++ < 2'000) {
        if (Board() != nullptr) {
            std::memcpy(panels, Board()->panels, sizeof panels);
        }
        Sound_ResetEffectLog();
        ChildFrame();
        stops += Sound_CountLoggedEffect(1508);
        shows += Sound_CountLoggedEffect(1507);
    }
    childInput_ = nullptr;
    EXPECT_LT(frames, 900);
    EXPECT_EQ(e_->event, panels[6]);
    for (u16 r : e_->boardResults) {
        EXPECT_EQ(r, 6);
    }
    EXPECT_EQ(stops, 1u);
    EXPECT_EQ(shows, 1u);
}

// Icons and markers: rows from y 50 (icons 46) in modes 0 and 1, from 26
// (22) in the linked modes; a marker only for a creature with an item.
TEST_F(FacilityEBoardTest, IconsAndMarkersStandByMode)
{
    struct Case {
        u8 mode;
        s16 marker;
        u32 slots;
    };
    constexpr Case kCases[] = { { 0, 50, 3 }, { 1, 50, 3 }, { 2, 26, 4 }, { 3, 26, 4 } };
    for (const Case &c : kCases) {
        ASSERT_NE(Create(c.mode), nullptr);
        // Items the events gave: the entered creatures fight without theirs.
        for (u32 i = 0; i < Party_GetCount(e_->party); ++i) {
            const u32 item = i == 1 ? 0 : 40 + i;
            Creature_SetValue(Party_GetCreature(e_->party, i), CREATURE_VALUE_HELD_ITEM, &item);
        }
        ASSERT_TRUE(FacilityE_OpenBoard(&system_, e_));
        ChildFrame();
        FacilityEBoard *b = Board();
        ASSERT_NE(b, nullptr);
        for (u32 i = 0; i < FACILITY_E_SIDE; ++i) {
            for (u32 side = 0; side < 2; ++side) {
                const bool exists = i < c.slots;
                EXPECT_EQ(b->icons[side][i].exists, exists ? 1 : 0) << int(c.mode) << " " << i;
                if (exists) {
                    EXPECT_EQ(b->markers[side][i].y, c.marker + 40 * i);
                    EXPECT_EQ(b->icons[side][i].y, c.marker - 4 + 40 * i);
                    EXPECT_EQ(b->icons[side][i].x, side == 0 ? 16 : 238);
                    EXPECT_EQ(b->markers[side][i].x, side == 0 ? 24 : 246);
                }
            }
        }
        const bool holds[] = { true, false, true };
        for (u32 i = 0; i < std::min<u32>(Party_GetCount(e_->party), 3); ++i) {
            EXPECT_EQ(b->markers[0][i].shown, holds[i] ? 1 : 0) << int(c.mode) << " " << i;
        }
        // Linked boards wait for a partner; this one closes.
        b->phase = FACILITY_E_BOARD_CLOSE;
        b->step = 0;
        FinishBoard();
        EXPECT_EQ(system_.child, nullptr);
    }
}

// The parent's side of the stop message (link id 72): the first child
// stop decides, marked + 16, taken modulo 16 whatever the word; a later
// one changes nothing. Short messages are not stored; 73 is not counted.
TEST_F(FacilityEBoardTest, TheParentTakesTheFirstChildStopModuloSixteen)
{
    ASSERT_EQ(Comm_GetCurrentNetId(), 0u);
    struct Case {
        u16 stop;
        u8 decision;
    };
    constexpr Case kCases[] = { { 5, 21 }, { 15, 31 }, { 16, 16 }, { 37, 21 }, { 0xFFFF, 31 } };
    for (const Case &c : kCases) {
        ASSERT_NE(Create(2), nullptr);
        ASSERT_TRUE(FacilityE_OpenBoard(&system_, e_));
        ChildFrame();
        FacilityEBoard *b = Board();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(FacilityLink_IsInstalledFor(b));
        const auto send = [](u32 entry, std::vector<u16> words, u32 size) {
            words.resize(FACILITY_E_BOARD_SEND_WORDS);
            CommCmd_Dispatch(1, FacilityLink_CommandOf(entry), size, words.data());
        };
        send(FACILITY_E_BOARD_LINK_ENTRY + 1, { 31, c.stop }, 6);
        EXPECT_EQ(b->decision, FACILITY_E_BOARD_NO_DECISION) << "short: not stored";
        send(FACILITY_E_BOARD_LINK_ENTRY + 1, { 31, c.stop, 40, 999 }, 40);
        EXPECT_EQ(b->decision, c.decision) << c.stop;
        send(FACILITY_E_BOARD_LINK_ENTRY + 1, { 31, 9, 9, 999 }, 40);
        EXPECT_EQ(b->decision, c.decision) << "the first stop stands";
        EXPECT_EQ(b->receiveCount, 3);
        send(FACILITY_E_BOARD_LINK_ENTRY + 2, { 32, 40 }, 40);
        EXPECT_EQ(b->receiveCount, 3) << "the cursor message is not counted";
        EXPECT_LT(b->partnerCursor, FACILITY_E_PANELS);
        EXPECT_NE(e_->boardRandom, 999) << "the parent keeps its own random value";
        // The parent's panels are its own.
        u8 before[FACILITY_E_PANELS];
        std::memcpy(before, b->panels, sizeof before);
        send(FACILITY_E_BOARD_LINK_ENTRY, { 30, 0, 40, 40, 40 }, 40);
        EXPECT_EQ(std::memcmp(before, b->panels, sizeof before), 0);
        FacilityEBoard_ShowEvent(b, b->decision);
        EXPECT_EQ(e_->event, b->panels[c.decision % 16]);
        b->phase = FACILITY_E_BOARD_CLOSE;
        b->step = 0;
        FinishBoard();
        EXPECT_FALSE(FacilityLink_IsInstalledFor(b));
        EXPECT_TRUE(FacilityLink_IsInstalledFor(e_)) << "the room's table is back";
    }
}

// Kinds other than 30-32 are not sent.
TEST_F(FacilityEBoardTest, OnlyTheBoardsKindsAreSent)
{
    ASSERT_NE(Create(0), nullptr);
    ASSERT_TRUE(FacilityE_OpenBoard(&system_, e_));
    ChildFrame();
    for (u16 kind : { 0, 29, 33, 255 }) {
        EXPECT_EQ(FacilityEBoard_SendMessage(Board(), kind, 0), 0u) << kind;
    }
    EXPECT_EQ(FacilityEBoard_SendMessage(nullptr, 30, 0), 0u);
}

// The board's events come from the eligible list of the challenge's rounds
// and place, whatever the seed; the weather and flags are cleared first.
TEST_F(FacilityEBoardTest, TheBoardOffersOnlyEligibleEvents)
{
    ASSERT_NE(Create(0), nullptr);
    e_->streak = 6; // place 7
    u8 list[FACILITY_E_EVENTS];
    const u32 n = FacilityEBoard_ListEligible(0, 7, list);
    for (u32 seed = 1; seed < 6; ++seed) {
        Random_SetSeed(seed);
        e_->weather = 5;
        e_->randomCursor = 1;
        Sound_ResetEffectLog();
        ASSERT_TRUE(OpenUntilRunning());
        EXPECT_EQ(e_->weather, 0);
        EXPECT_EQ(e_->randomCursor, 0);
        EXPECT_EQ(Board()->randomCursor, 1);
        for (u8 event : Board()->panels) {
            EXPECT_NE(std::find(list, list + n, event), list + n) << "seed " << seed;
        }
        FinishBoard();
        EXPECT_NE(std::find(list, list + n, e_->event), list + n);
    }
}

} // namespace
