// Talking to the linked player ahead: the greeting by the partner's card
// stars, then the partner's card, then the field's input back.
#include "battle_room_fixture.h"

#include "game/field/process/field_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "port/port_game.h"

#include <gtest/gtest.h>

namespace {

// Drives the talk through the room fixture and judges it by the greeting's entry, the card the
// screen received and the state of the field, without pictures. SetUp places both players, each
// test arranges the cards and whatever should allow or stop the talk, and the start comes from a
// direct call or from the A button. RunTalk then steps a started talk to its end.
constexpr u32 kRoomService = 1;

class TalkTest : public test::BattleRoomFixture {
protected:
    void SetUp() override
    {
        Link(kRoomService);
        // The tile ahead is 6, 7, where id 0, the partner, stands; the own figure, id 1, is at 5,
        // 7. Only a card for id 0 is still needed for a talk.
        front_[0] = 6;
        front_[1] = 7;
        tiles_[0][0] = 6;
        tiles_[0][1] = 7;
        tiles_[1][0] = 5;
        tiles_[1][1] = 7;
    }

    TrainerCardRecord Card(u8 stars)
    {
        TrainerCardRecord card {};
        card.stars = stars;
        card.name[0] = 'R';
        card.name[1] = 0xFFFF;
        // The own and live-time flags and a nonzero time are set so that the test can see them
        // removed; only the gender flag should reach the screen.
        card.flags = TRAINER_CARD_FLAG_OWN | TRAINER_CARD_FLAG_LIVE_TIME | TRAINER_CARD_FLAG_GENDER;
        card.liveTime = 0x1234'5678'9ABCull;
        card.trainerId = test::kPartnerTrainerId & 0xFFFF;
        return card;
    }

    // The talk to its end: A once the greeting is printed.
    bool RunTalk(int limit = 400)
    {
        for (int i = 0; i < limit; i++) {
            // Both must hold: the talk's state is negative again and the field has no task left.
            if (TalkToPlayer_GetState() < 0 && !FieldSystem_HasTask(fieldSystem_)) {
                return true;
            }
            const bool greeting = TalkToPlayer_GetState() == 1;
            // A is sent on even steps only, to make separate presses, and only in state 1, so no
            // button is pressed once the greeting is left.
            Step(greeting && i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        return false;
    }
};

TEST_F(TalkTest, TheGreetingFollowsThePartnersStarsAndTheCardFollowsTheGreeting)
{
    struct Case {
        u8 stars;
        s32 entry;
    };
    // The entry is the stars plus 2 up to five stars: 0 gives 2, 3 gives 5, 5 gives 7. Beyond that
    // it stays at 7, even for 255.
    const Case cases[] = { { 0, 2 }, { 3, 5 }, { 5, 7 }, { 6, 7 }, { 255, 7 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stars);
        cards_[0] = Card(c.stars);
        // The counters run on through all the cases, so each case compares against its own
        // starting values.
        const u32 restarts = restartCount_;
        const u32 openings = cardOpenings_;
        ASSERT_TRUE(TalkToPlayer_TryStart(fieldSystem_));
        EXPECT_EQ(fieldSystem_->processBlock->inputPaused, 1) << "the field's input pauses";
        ASSERT_TRUE(RunTalk());
        EXPECT_EQ(TalkToPlayer_GetGreeting(), c.entry);
        EXPECT_EQ(cardOpenings_ - openings, 1u);
        EXPECT_EQ(seenCard_.stars, c.stars) << "the screen shows the card as it came";
        EXPECT_EQ(seenCard_.flags, TRAINER_CARD_FLAG_GENDER) << "never the own card, no time address";
        EXPECT_EQ(seenCard_.liveTime, 0u);
        EXPECT_EQ(cards_[0].liveTime, 0x1234'5678'9ABCull) << "the room's block stays as it came";
        EXPECT_EQ(restartCount_ - restarts, 1u);
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    }
    EXPECT_GE(resumeCount_, 1u);
}

TEST_F(TalkTest, NoTalkStartsWithoutAPartnerAheadItsCardOrWhileATaskRuns)
{
    struct Case {
        const char *name;
        u32 frontX;
        bool card;
        bool task;
    };
    // Each row breaks one condition. At x 9 nobody stands, at 5 only id 1 does; the last row has
    // partner and card in place, so only the running task can refuse the talk.
    const Case cases[] = {
        { "nobody on the tile ahead", 9, true, false },
        { "only the own figure ahead", 5, true, false },
        { "no card from the partner", 6, false, false },
        { "another field task runs", 6, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        front_[0] = c.frontX;
        tiles_[1][0] = 5;
        cards_.clear();
        if (c.card) {
            cards_[0] = Card(1);
        }
        if (c.task) {
            ASSERT_TRUE(StartTable());
        }
        EXPECT_FALSE(TalkToPlayer_TryStart(fieldSystem_));
        EXPECT_EQ(TalkToPlayer_GetState(), -1);
        if (c.task) {
            // The table's task is brought to its end here, so that it does not outlive its case.
            PartnerReaches(BATTLE_ROOM_SYNC_BATTLE, 0);
            ASSERT_TRUE(RunTable());
        }
    }
}

// The room's own input: A while roaming in the link room, with no person
// ahead, talks to the linked player there (the talk the port registers).
TEST_F(TalkTest, TheLinkRoomsInputTalksToThePlayerAheadOnA)
{
    Port_OpenDoors();
    cards_[0] = Card(2);
    MapObject *player = Player();
    MapObject_SetTilePositionAndDirection(player, 8, player->y, 8, 1);
    ASSERT_NE(FieldComm_Init(fieldSystem_), nullptr);
    // The room's figures, as the room makes them once it opens.
    void *players = Heap_AllocFromHead(COMM_HEAP_ID, CommPlayer_GetSize());
    ASSERT_NE(players, nullptr);
    ASSERT_EQ(CommPlayer_Init(players, fieldSystem_, 0), 1u);
    ASSERT_EQ(CommPlayer_IsReady(), 1u);
    FieldComm_SetState(FieldCommState::RoomWaitSeated, 0);
    ASSERT_EQ(FieldComm_IsRoaming(), 1u);
    fieldSystem_->locationMode = LOCATION_MODE_LINK_ROOM;
    Step({ SIM_BUTTON_A });
    Step();
    // The mode is back to normal before RunTalk, so its A presses are not taken as the link room's
    // input.
    fieldSystem_->locationMode = LOCATION_MODE_NORMAL;
    ASSERT_NE(TalkToPlayer_GetState(), -1) << "the talk started from the field's input";
    ASSERT_TRUE(RunTalk());
    // Two stars give entry 4, by the same rule as in the direct start.
    EXPECT_EQ(TalkToPlayer_GetGreeting(), 4);
    EXPECT_EQ(cardOpenings_, 1u);
    CommPlayer_Delete(1);
    FieldComm_Delete();
}

} // namespace
