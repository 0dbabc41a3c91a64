// The club room: its sizes by the used roster slots, the seat of each
// friend, the characters' drop, hop and rise, the player's walking, the
// room step's answers (leave, a friend, a terminal), the command queue's
// bound and the lamps.
#include "tests/game/online_club/club_screen_fixture.h"

#include "game/graphics/sprites/sprite.h"
#include "game/system/frame/game_log.h"
#include "gx/gx_vram.h"
#include "reg/reg_memory.h"
#include "support/assert_counter.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using test::ClubFriend;
using test::kClubLook;

// Drives the upper room through the shared screens: friends are added, keys are pressed frame by
// frame, and the answer of the room's step, the player's grid state and the characters' records
// are read back. Positions from the grid are in pixels, 16 to a cell, while PlacePlayer takes
// cells. Friend ids count from 1 and the slots given to Enter from 0.
class ClubRoomTest : public ::testing::Test {
protected:
    void Open(const std::vector<ClubFriend> &friends)
    {
        screens.Start(friends);
        test::ReleaseAllInput();
    }
    // Stops without asking whether a screen is open, so each test has to end with one running.
    // Tests that stop theirs in a loop open a last one for this.
    void TearDown() override { screens.Stop(); }

    // A friend in every slot below count, all idle.
    static std::vector<ClubFriend> Friends(u32 count)
    {
        std::vector<ClubFriend> friends;
        for (u32 slot = 0; slot < count; slot++) {
            friends.push_back({ slot, "F" + std::to_string(slot), static_cast<u8>(slot % 2), kClubLook, 16, 0 });
        }
        return friends;
    }

    ClubMatchRoom &Room() { return screens.room; }

    // The screen position of a character's body sprite.
    static s16 BodyY(ClubMatchCharacter *c)
    {
        // Read from the sprite and not from the grid object, because the drop, the hop and the
        // rise move the drawn body while the object stays on its seat.
        s16 x = 0;
        s16 y = 0;
        SpriteSystem_GetSpritePosition(GridCharSprite_GetMainSprite(GridSprite_GetCharSprite(c->sprite)), &x, &y);
        return y;
    }

    test::TempDir dir;
    test::ClubScreens screens;
};

TEST_F(ClubRoomTest, TheRoomSizeFollowsTheUsedSlots)
{
    struct Case {
        u32 used;
        u32 size;
        u32 width;
    };
    // No used slot gets the smallest room; past 32 stays the largest.
    const Case cases[] = { { 0, 0, 16 }, { 1, 0, 16 }, { 8, 0, 16 }, { 9, 1, 16 }, { 16, 1, 16 }, { 17, 2, 22 },
        { 24, 2, 22 }, { 25, 3, 28 }, { 32, 3, 28 }, { 200, 3, 28 } };
    // A size covers eight slots, so the steps lie between 8 and 9, 16 and 17, and 24 and 25. Sizes
    // 0 and 1 share the width of 16.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.used);
        EXPECT_EQ(ClubMatchRoom_SizeIndex(c.used), c.size);
        EXPECT_EQ(ClubMatchRoom_LayoutWidth(c.size), c.width);
    }
    // The rooms really built have to agree with the two functions checked above, one for each
    // width that occurs here.
    for (u32 used : { 8u, 9u, 25u }) {
        SCOPED_TRACE(used);
        Open(Friends(used));
        EXPECT_EQ(Room().sizeIndex, ClubMatchRoom_SizeIndex(used));
        EXPECT_EQ(GridMap_GetWidth(Room().map), ClubMatchRoom_LayoutWidth(Room().sizeIndex));
        EXPECT_EQ(GridMap_GetHeight(Room().map), CLUB_ROOM_HEIGHT);
        // The player starts on the entrance facing up.
        EXPECT_EQ(GridMap_GetAttribute(Room().map, static_cast<s32>(screens.PlayerX() / 16),
                      static_cast<s32>(screens.PlayerY() / 16)),
            CLUB_CELL_ENTRANCE);
        EXPECT_EQ(screens.PlayerDirection(), GRID_DIR_UP);
        EXPECT_EQ(GridMap_IsBlocked(Room().map, 0, 0), 1u) << "walls block";
        // Row 2 of the player's column is free, which shows that the blocking comes from the cells
        // and does not cover the whole map.
        EXPECT_EQ(GridMap_IsBlocked(Room().map, static_cast<s32>(screens.PlayerX() / 16), 2), 0u);
        screens.Stop();
    }
    Open(Friends(1));
}

TEST_F(ClubRoomTest, EachFriendSitsAtTheSeatOfHisIndex)
{
    struct Case {
        u32 used;
        u32 friendId;
        s32 column; // -1: the room has no seat for him
        s32 row;
    };
    // Eight seats make a group: four down one column in rows 2, 4, 6 and 8, then four down the
    // column four further right. Friend 16 has index 15, seat 7 of group 1, hence column 8 + 4 =
    // 12 and row 2 + 3 * 2 = 8. Friend 9 would need group 1, which a room for eight lacks.
    const Case cases[] = {
        { 8, 1, 5, 2 },
        { 8, 5, 9, 2 },
        { 8, 8, 9, 8 },
        { 16, 11, 8, 6 }, // index 10: code 9 above a mark of group 1
        { 16, 16, 12, 8 },
        { 24, 17, 2, 2 }, // group 2 is the left column group of the middle size
        { 32, 25, 20, 2 },
        { 32, 32, 24, 8 },
        { 8, 9, -1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "used " << c.used << " friend " << c.friendId);
        Open(Friends(c.used));
        test::AssertCounter asserts;
        ClubMatchCharacter *ch = ClubMatchRoom_AddFriend(&Room(), kClubLook, c.friendId);
        if (c.column < 0) {
            EXPECT_EQ(ch, nullptr);
            EXPECT_EQ(asserts.count(), 1) << "a friend without a seat is reported";
        } else {
            ASSERT_NE(ch, nullptr);
            // The object is on its seat from the start, although the character is still dropping
            // in.
            EXPECT_EQ(GridObject_GetParam(ch->object, GRID_PARAM_X), static_cast<u32>(c.column * 16));
            EXPECT_EQ(GridObject_GetParam(ch->object, GRID_PARAM_Y), static_cast<u32>(c.row * 16));
            EXPECT_EQ(GridObject_GetParam(ch->object, GRID_PARAM_DIRECTION), GRID_DIR_DOWN);
            EXPECT_EQ(ch->state, CLUB_CHAR_ENTERING);
        }
        screens.Stop();
    }
    // Leaves a screen open for TearDown.
    Open(Friends(1));
}

TEST_F(ClubRoomTest, AFriendWhoseSeatThePlayerTakesWaitsUntilHeMoves)
{
    Open(Friends(2));
    screens.PlacePlayer(5, 2, GRID_DIR_DOWN);
    // Enter gives nothing while the seat is taken, but the friend's panel is lit all the same;
    // nobody is put on another seat.
    EXPECT_EQ(screens.Enter(0), nullptr) << "the player stands on friend 1's seat";
    EXPECT_EQ(ClubPanels_GetState(&screens.panels, 1), CLUB_PANEL_PRESENT);
    screens.PlacePlayer(6, 2, GRID_DIR_DOWN);
    // The second call is what brings him in: the room does not add him by itself when the player
    // steps aside.
    ClubMatchCharacter *c = screens.Enter(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ClubPanels_GetState(&screens.panels, 1), CLUB_PANEL_IN_ROOM);
}

TEST_F(ClubRoomTest, FriendsDropInLookAroundHopAndRiseOut)
{
    Open(Friends(2));
    ClubMatchCharacter *c = screens.Enter(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(GridSprite_IsVisible(c->sprite), 0u) << "hidden until his first drawn frame";
    screens.Frame();
    EXPECT_EQ(GridSprite_IsVisible(c->sprite), 1u);
    // Taken on the first drawn frame, the highest point of the drop, for the comparison after the
    // landing.
    const s16 high = BodyY(c);
    // With the frame above this makes 44, one short of the landing.
    for (int i = 0; i < 43; i++) {
        screens.Frame();
    }
    EXPECT_EQ(c->state, CLUB_CHAR_ENTERING);
    screens.Frame();
    EXPECT_EQ(c->state, CLUB_CHAR_WANDERING) << "45 frames of falling";
    // The resting height, from which both the drop and the hops are measured. 192 x sin(44
    // degrees) is about 133.4, and shifting the negative offset down rounds it to -134, so the
    // difference is 134 and not 133.
    const s16 seated = BodyY(c);
    // -192 x sin(44 degrees), shifted down to whole pixels, on the first
    // drawn frame.
    EXPECT_EQ(seated - high, 134);
    // The wait before he looks around differs from one friend to the next, so only its range can
    // be checked: 256 plus 0 to 1023.
    EXPECT_GE(c->timer, 256);
    EXPECT_LE(c->timer, 1279);

    ClubMatchRoom_SetFriendMode(&Room(), c, 1);
    EXPECT_EQ(c->state, CLUB_CHAR_RECRUITING);
    std::vector<s16> lifts;
    for (int i = 0; i < 29; i++) {
        screens.Frame();
        lifts.push_back(static_cast<s16>(seated - BodyY(c)));
    }
    // The timer starts the cycle at 0, so its last frame is 28. Over the cycle the body rises by
    // at most 4 pixels and is back on the seat at the end.
    EXPECT_EQ(c->timer, 28) << "one hop cycle lasts 29 frames";
    EXPECT_EQ(*std::max_element(lifts.begin(), lifts.end()), 4);
    EXPECT_EQ(lifts.back(), 0);

    test::AssertCounter asserts;
    ClubMatchRoom_SetFriendMode(&Room(), c, 2);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(c->state, CLUB_CHAR_RECRUITING) << "an unknown mode changes nothing";

    ClubMatchRoom_RemoveFriend(&Room(), c);
    EXPECT_EQ(c->state, CLUB_CHAR_LEAVING);
    // The call is accepted without an assertion, but it must not bring a leaving character back to
    // wandering.
    ClubMatchRoom_SetFriendMode(&Room(), c, 0);
    EXPECT_EQ(c->state, CLUB_CHAR_LEAVING) << "a leaving friend only keeps the mode";
    // The record stays in use for the whole rise; one more frame frees it, and after that he can
    // no longer be found by his id.
    for (int i = 0; i < 45; i++) {
        screens.Frame();
    }
    EXPECT_NE(c->object, nullptr);
    screens.Frame();
    EXPECT_EQ(c->object, nullptr) << "deleted on the 46th frame";
    EXPECT_EQ(ClubMatchRoom_FindFriend(&Room(), 1), nullptr);
}

TEST_F(ClubRoomTest, APressTalksOnlyToAFriendWhoHasLanded)
{
    Open(Friends(2));
    ClubMatchCharacter *c = screens.Enter(0);
    ASSERT_NE(c, nullptr);
    // The player stands one cell below the seat at (5, 2) and faces it, so the answers depend on
    // the friend's state alone.
    screens.PlacePlayer(5, 3, GRID_DIR_UP); // below friend 1's seat
    struct Case {
        int frames;
        u32 answer;
        u32 faced;
    };
    // The frames add up across the rows: the first press comes on frame 11, in the middle of the
    // drop, and the second on frame 52, after the landing on the 45th.
    const Case cases[] = { { 10, CLUB_ROOM_NOTHING, 0 }, { 40, CLUB_ROOM_FRIEND, 1 } };
    for (const Case &k : cases) {
        for (int i = 0; i < k.frames; i++) {
            screens.Frame();
        }
        SCOPED_TRACE(k.frames);
        EXPECT_EQ(screens.Frame({ SIM_BUTTON_A }), k.answer);
        EXPECT_EQ(ClubMatchRoom_GetFacedFriend(&Room()), k.faced);
    }
    // A held friend faces the player and stands until released.
    ClubMatchRoom_HoldFriend(&Room(), c, GRID_DIR_DOWN);
    EXPECT_EQ(c->state, CLUB_CHAR_HELD);
    // The mode is stored and not applied, so a change of status during a talk does not set the
    // friend hopping; the release further down then picks it up.
    ClubMatchRoom_SetFriendMode(&Room(), c, 1);
    EXPECT_EQ(c->state, CLUB_CHAR_HELD) << "the new mode waits for the release";
    screens.Frame();
    EXPECT_EQ(screens.Frame({ SIM_BUTTON_A }), CLUB_ROOM_NOTHING) << "a held friend is not talked to again";
    ClubMatchRoom_ReleaseFriend(&Room(), c);
    EXPECT_EQ(c->state, CLUB_CHAR_RECRUITING);
    // Releasing no friend is allowed, so a caller need not check whether he has left in the
    // meantime.
    ClubMatchRoom_ReleaseFriend(&Room(), nullptr);
}

TEST_F(ClubRoomTest, TheFirstPressTurnsHoldingWalksAndBRuns)
{
    Open(Friends(1));
    screens.PlacePlayer(7, 6, GRID_DIR_UP);
    screens.Frame({ SIM_BUTTON_LEFT });
    // The status is read in the frame of the press and the position after Settle, when the
    // movement has ended.
    EXPECT_EQ(screens.PlayerStatus(), GRID_STATUS_TURN);
    screens.Settle();
    EXPECT_EQ(screens.PlayerX(), 7u * 16) << "a new direction only turns";
    EXPECT_EQ(screens.PlayerDirection(), GRID_DIR_LEFT);
    // The player now faces left, so the same key walks: from 7 * 16 = 112 to 96, and the run below
    // takes him on to 80.
    screens.Frame({ SIM_BUTTON_LEFT });
    EXPECT_EQ(screens.PlayerStatus(), GRID_STATUS_WALK);
    screens.Settle();
    EXPECT_EQ(screens.PlayerX(), 6u * 16);
    // B together with the direction covers one cell as well; the status is what tells it from a
    // walk.
    screens.Frame({ SIM_BUTTON_LEFT, SIM_BUTTON_B });
    EXPECT_EQ(screens.PlayerStatus(), GRID_STATUS_RUN);
    screens.Settle();
    EXPECT_EQ(screens.PlayerX(), 5u * 16);
    // Locked, the keys move nothing.
    Room().locked = 1;
    // Up would be a new direction, so if the lock failed the player would at least turn; he keeps
    // both his place and his direction.
    screens.Frame({ SIM_BUTTON_UP });
    EXPECT_EQ(screens.PlayerStatus(), GRID_STATUS_STAND);
    EXPECT_EQ(screens.PlayerDirection(), GRID_DIR_LEFT);
}

TEST_F(ClubRoomTest, TheEntranceShowsTheExitMarkerAndDownLeaves)
{
    Open(Friends(1));
    const u32 x = screens.PlayerX();
    const u32 y = screens.PlayerY();
    EXPECT_EQ(screens.Frame(), CLUB_ROOM_NOTHING);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(Room().exitMarker), 0) << "facing up: no marker";
    // The first press down only turns the player, even on the entrance, so it does not leave the
    // room yet.
    screens.Frame({ SIM_BUTTON_DOWN });
    screens.Settle();
    EXPECT_EQ(screens.PlayerDirection(), GRID_DIR_DOWN);
    EXPECT_EQ(screens.Frame(), CLUB_ROOM_NOTHING);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(Room().exitMarker), 1);
    s16 mx = 0;
    s16 my = 0;
    SpriteHandle_GetPosition(Room().exitMarker, &mx, &my);
    // The marker is placed from the player's position, 8 pixels right and 32 down.
    EXPECT_EQ(mx, static_cast<s16>(x + 8));
    EXPECT_EQ(my, static_cast<s16>(y + 32));
    // Now that he faces down, the same key answers with leaving, and the player does not take a
    // step.
    EXPECT_EQ(screens.Frame({ SIM_BUTTON_DOWN }), CLUB_ROOM_LEAVE);
    EXPECT_EQ(screens.PlayerY(), y) << "below the entrance is outside the room";
    // Walking away from the entrance hides it again.
    screens.Frame({ SIM_BUTTON_UP });
    screens.Settle();
    // The first press up turned him and this one starts the step, so the press down in the next
    // frame comes while he is moving and gives no answer.
    screens.Frame({ SIM_BUTTON_UP });
    EXPECT_EQ(screens.Frame({ SIM_BUTTON_DOWN }), CLUB_ROOM_NOTHING) << "moving";
    screens.Settle();
    EXPECT_EQ(SpriteHandle_GetDrawFlag(Room().exitMarker), 0);
}

TEST_F(ClubRoomTest, AFullQueueDropsItsOldestCommand)
{
    Open(Friends(1));
    screens.Frame();
    // A turn to the left, then 128 commands that change nothing: the turn
    // is the one dropped.
    const GridCommandRequest turn { CLUB_CMD_TURN, GRID_DIR_LEFT, 0 };
    // Pushed first, so it is the oldest command. The 128 after it make 129, one more than the
    // queue holds.
    GridRequestQueue_Push(Room().queue, &turn);
    // The player already faces up, so these commands fill the queue without a visible effect of
    // their own.
    const GridCommandRequest face { CLUB_CMD_FACE, GRID_DIR_UP, 0 };
    for (u32 i = 0; i < CLUB_ROOM_QUEUE; i++) {
        GridRequestQueue_Push(Room().queue, &face);
    }
    screens.Frame();
    screens.Settle();
    EXPECT_EQ(screens.PlayerDirection(), GRID_DIR_UP);
    // With room for all of them the turn is kept.
    GridRequestQueue_Push(Room().queue, &turn);
    // One command fewer: 1 + 127 = 128 fits exactly, which sets the bound between the two halves
    // of the test.
    for (u32 i = 0; i < CLUB_ROOM_QUEUE - 1; i++) {
        GridRequestQueue_Push(Room().queue, &face);
    }
    screens.Frame();
    screens.Settle();
    EXPECT_EQ(screens.PlayerDirection(), GRID_DIR_LEFT);
}

TEST_F(ClubRoomTest, ATerminalAnswersAndItsLampFlashes)
{
    Open(Friends(1));
    // Size 0's terminal stands at column 7 of row 1, above a mark of group 0.
    screens.PlacePlayer(7, 2, GRID_DIR_UP);
    EXPECT_EQ(screens.Frame({ SIM_BUTTON_A }), CLUB_ROOM_TERMINAL);
    // The mark under the player tells which group of seats the terminal belongs to.
    EXPECT_EQ(ClubMatchRoom_GetCellBelowPlayer(&Room()), CLUB_CELL_MARK_FIRST);
    ClubMatchRoom_FlashTerminal(&Room());
    // 14 is binary 1110: the bit of lamp 0 is cleared and the other three lamps go on blinking.
    // The mask returns to 15 when the flash is over.
    EXPECT_EQ(Room().lamps.litMask, 14) << "the flashing lamp leaves the blinking";
    std::vector<u8> steps;
    for (int i = 0; i < 20; i++) {
        screens.Frame();
        steps.push_back(Room().lamps.step);
    }
    // Steps 1-3 time themselves (2, 4, 2 frames), 4 waits one frame for the
    // room's trigger, 5-7 again (2, 4, 3), then the lamp is lit again.
    const std::vector<u8> expected = { 1, 1, 2, 2, 2, 2, 3, 3, 4, 5, 5, 6, 6, 6, 6, 7, 7, 7, 0, 0 };
    // The flash lasts 2 + 4 + 2 + 1 + 2 + 4 + 3 = 18 frames, so the step is back at 0 on the 19th.
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(Room().lamps.litMask, 15);
    // Facing a wall, a flash is refused.
    screens.PlacePlayer(6, 2, GRID_DIR_UP);
    // The cell above column 6 is no terminal, so the call is reported and sets no trigger, and the
    // A button has nothing to answer either.
    test::AssertCounter asserts;
    ClubMatchRoom_FlashTerminal(&Room());
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(Room().lamps.trigger, 0);
    EXPECT_EQ(screens.Frame({ SIM_BUTTON_A }), CLUB_ROOM_NOTHING);
}

TEST_F(ClubRoomTest, TheLampsBlinkInTheirTwoColours)
{
    Open(Friends(1));
    const u16 *colours = Room().lamps.colours;
    ASSERT_NE(colours, nullptr);
    // Reads the four lamps' colours from the main background palette itself, at entries 113 to
    // 116, so the test sees what is displayed and not just the phase the room keeps.
    auto lamp = [](u32 i) { return PaletteRam_GetMainBg()[113 + i]; };
    std::vector<u8> phases;
    for (int i = 0; i < 10; i++) {
        screens.Frame();
        phases.push_back(Room().lamps.blinkPhase);
        for (u32 l = 0; l < 4; l++) {
            // Phase 1 shows colour 3 of the list and phase 0 colour 2, the same for all four
            // lamps.
            EXPECT_EQ(lamp(l), colours[Room().lamps.blinkPhase == 1 ? 3 : 2]);
        }
    }
    // Three frames of phase 0, then two of phase 1, and so on.
    const std::vector<u8> expected = { 0, 0, 1, 1, 0, 0, 0, 1, 1, 0 };
    // The first run of phase 0 has two recorded frames; the full period of three and two shows
    // from the third entry on.
    EXPECT_EQ(phases, expected);
}

TEST_F(ClubRoomTest, HostileLooksAndIdsShowNobody)
{
    Open(Friends(4));
    struct Case {
        u32 appearance;
        u32 id;
        u32 asserts;
    };
    // A look the character set lacks (or none) is not shown; ids outside
    // the roster are refused.
    const Case cases[] = { { 0, 1, 0 }, { 200, 2, 0 }, { 65'535, 3, 0 }, { kClubLook, 0, 1 }, { kClubLook, 33, 1 },
        { kClubLook, 255, 1 } };
    // A look that cannot be drawn is quietly passed over, since a friend's record may hold
    // anything, while an id outside 1 to 32 is reported by an assertion. Both give no character.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.appearance << " " << c.id);
        test::AssertCounter asserts;
        EXPECT_EQ(ClubMatchRoom_AddFriend(&Room(), c.appearance, c.id), nullptr);
        EXPECT_EQ(asserts.count(), static_cast<int>(c.asserts));
    }
    // Frames are run before the records are inspected, so a character left half made by a refusal
    // would be updated and show up.
    for (int i = 0; i < 3; i++) {
        screens.Frame();
    }
    for (const ClubMatchCharacter &c : Room().characters) {
        EXPECT_TRUE(c.object == nullptr || &c == screens.player);
    }
    // Every record taken: the 49th character is refused, not written.
    u32 made = 0;
    // Ids 1 to 4 repeat, so the number of requests exceeds the records although the roster has
    // four friends. The player holds one record, which leaves at most CLUB_ROOM_CHARACTERS - 1 for
    // friends.
    for (u32 i = 0; i < CLUB_ROOM_CHARACTERS + 2; i++) {
        test::AssertCounter asserts;
        // The comparison counts as 1 for a character made and 0 for a refusal.
        made += ClubMatchRoom_AddFriend(&Room(), kClubLook, 1 + i % 4) != nullptr;
    }
    EXPECT_LE(made, CLUB_ROOM_CHARACTERS - 1);
}

TEST_F(ClubRoomTest, ARoomWithoutItsGraphicsIsReportedAndStaysInactive)
{
    Open(Friends(1));
    // Every member empty: the sprites' loads fail.
    test::WriteDataFile(Archive_GetPath(CLUB_ROOM_ARCHIVE), test::BuildArchive(std::vector<std::vector<u8>>(44)));
    // The archive is emptied after the first room has opened, so that room keeps what it has
    // loaded and only this second one meets the empty members.
    ClubMatchRoom other {};
    {
        test::AssertCounter asserts;
        ClubMatchRoom_Create(&other, test::kClubHeap, nullptr, screens.bg, 0, 1);
        // At least one report is asked for, as several loads may fail on the way.
        EXPECT_GE(asserts.count(), 1);
        // From here on active guards the other calls: adding gives no character, the step answers
        // nothing and the cell reads 0, while the lamp and sprite updates simply have to return.
        EXPECT_EQ(other.active, 0);
        EXPECT_EQ(ClubMatchRoom_AddPlayer(&other, 0), nullptr);
        EXPECT_EQ(ClubMatchRoom_AddFriend(&other, kClubLook, 1), nullptr);
        EXPECT_EQ(ClubMatchRoom_Update(&other), CLUB_ROOM_NOTHING);
        EXPECT_EQ(ClubMatchRoom_GetCellUnderPlayer(&other), 0u);
        ClubMatchRoom_UpdateLamps(&other);
        ClubMatchRoom_DrawSprites(&other);
    }
    // An inactive room can still be deleted, so a caller may clean up the same way whether or not
    // the creation succeeded.
    ClubMatchRoom_Delete(&other);
    EXPECT_EQ(screens.Frame(), CLUB_ROOM_NOTHING) << "the first room goes on";
}

} // namespace
