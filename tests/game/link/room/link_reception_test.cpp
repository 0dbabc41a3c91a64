// The reception the scripts open, without the field's screen (the states
// run, nothing is drawn; A and B answer the list and the yes/no): the
// field side starts the link state machine, the reception opens once the
// link layer is ready, the parent asks about each player, the child picks
// a parent from its list, and both meet at sync point 10; declined or lost
// children search again, B cancels, an error ends the list.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/field_comm.h"
#include "game/link/room/link_reception.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/link_seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using State = LinkReceptionState;

// Builds the info block a player would send. Unset fields are zero, the name is one letter and a
// terminator, and the trainer id follows the owner: owner 1 gets 101, which keeps the players
// apart.
std::vector<u8> InfoOf(u32 owner, u16 initial)
{
    CommPlayerInfo info {};
    info.trainer.name[0] = initial;
    info.trainer.name[1] = CHAR_END;
    info.trainer.id = 100 + owner;
    info.owner = static_cast<u8>(owner);
    const auto *bytes = reinterpret_cast<const u8 *>(&info);
    return std::vector<u8>(bytes, bytes + COMM_INFO_SIZE);
}

// The fixture holds one end of the link and scripts the other. Tests start a reception through
// ParentAsked or ChildAsking, or by hand when they need an odd case, then drive it with Frame,
// Press and PollFor.
class LinkReceptionTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        // The command error is global; left over from an earlier test, it would end a new
        // reception's list at once.
        Comm_ClearCommandError();
        test::ReleaseAllInput();
        // The update after the release makes the input code take note of it, so that the first
        // button of the test counts as a new press.
        Input_Update();
    }
    void TearDown() override
    {
        // Reading the result frees a reception that has ended but was not polled. The room flow
        // goes next, and the seam last, because the flow still runs on the link.
        LinkReception_GetResult();
        FieldComm_Delete();
        seam_.reset();
        test::ReleaseAllInput();
        Input_Update();
    }

    void Seam(u32 ownId, test::LinkSeam::Reply reply, u32 service = 0)
    {
        seam_ = std::make_unique<test::LinkSeam>(ownId, service);
        // The state machine is destroyed once the seam stands, so that the reception's start has
        // to bring it up itself, as it does in play.
        CommState_Destroy();
        seam_->SetTakeServices(true);
        seam_->SetReply(std::move(reply));
    }

    // The link moves first and the tasks run after it, so a task sees in the same frame what the
    // link has just delivered. Calling the seam's own Frames moves the link alone and leaves the
    // reception where it is.
    void Frame()
    {
        seam_->Frame();
        SysTask_RunList(SysTask_GetMainList());
    }

    // A new press for one frame.
    void Press(SimButton button)
    {
        test::HoldButtons({ button });
        // The input must be updated before the frame, or the tasks would still see the old
        // buttons.
        Input_Update();
        Frame();
        test::ReleaseAllInput();
        // Updating once more after the release lets the same button count as new at the next call.
        Input_Update();
    }

    // Frames as the script polls; the result, 0 when none came.
    u32 PollFor(u32 frames)
    {
        for (u32 i = 0; i < frames; i++) {
            Frame();
            // A result can be read once: it frees the reception, and a later read would report a
            // cancelled one. So the loop returns it at once and does not poll again.
            if (const u32 result = LinkReception_GetResult(); result != 0) {
                return result;
            }
        }
        return 0;
    }

    // The state is tested before each frame, so a reception already there costs none, and the last
    // test catches a state reached on the final frame.
    bool RunTo(State state, u32 limit = 200)
    {
        for (u32 i = 0; i < limit && !In(state); i++) {
            Frame();
        }
        return In(state);
    }

    static bool In(State state)
    {
        // A reception that has been freed is in no state, so waiting on one fails instead of
        // reading through null.
        return LinkReception_Get() != nullptr && LinkReception_Get()->state == state;
    }

    // Without a reception this gives -1 and not 0, because 0 is a real message, the lost-link
    // notice.
    static s32 LastMessage() { return LinkReception_Get() != nullptr ? LinkReception_Get()->lastMessage : -1; }

    // The contents of one command's blocks in the order they arrived, so tests can compare the
    // whole exchange and also show that nothing was sent.
    std::vector<std::vector<u8>> Sent(u32 command) const
    {
        std::vector<std::vector<u8>> sent;
        for (const test::LinkBlock &block : seam_->Received()) {
            if (block.command == command) {
                sent.push_back(block.data);
            }
        }
        return sent;
    }

    // The game as parent of service 0 with player 1 asking to join.
    void ParentAsked(u32 service = 0)
    {
        Seam(0, test::MeetAnnouncedSync, service);
        LinkReception_StartParent(nullptr, service, 1, 2);
        ASSERT_NE(LinkReception_Get(), nullptr);
        EXPECT_EQ(FieldComm_GetState(), FieldCommState::ParentWaitConnection);
        // The start call creates the reception at once, but the screen opens only when the link is
        // ready, which takes some frames.
        ASSERT_TRUE(RunTo(State::ParentList, 60)) << "the screen opened";
        seam_->Join(1);
        // The link gets a few frames to take in the new player before that player's info arrives.
        seam_->Frames(4);
        ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, partnerInfo_.data(), COMM_INFO_SIZE), 1u);
        ASSERT_TRUE(RunTo(State::JoinChoice, 120));
    }

    // The game as child: the parent's answers to the info and the sync
    // points come from the seam; the start sync is met unless told.
    void ChildSeam(u32 service = 0, bool meetSync = true)
    {
        Seam(1, [this, meetSync](u32 command, const std::vector<u8> &data) -> std::vector<test::LinkBlock> {
            if (command == COMM_CMD_OWN_INFO) {
                // The parent relays the info of both players. The game is player 1 here, so
                // partnerInfo_ is its own record coming back.
                return { { COMM_CMD_RELAYED_INFO, parentInfo_, 0 }, { COMM_CMD_RELAYED_INFO, partnerInfo_, 0 } };
            }
            // Answers a sync number as if the parent had reached it too. For number 10 the replies
            // are 0 at 10, 1 at 10, and then 10 reached by both. Without them the child waits at
            // its sync point.
            if (meetSync && command == COMM_CMD_SYNC_NO && data.size() == 1) {
                return { { COMM_CMD_PLAYER_SYNC_NO, { 0, data[0] }, 0 },
                    { COMM_CMD_PLAYER_SYNC_NO, { 1, data[0] }, 0 }, { COMM_CMD_SYNC_REACHED, { data[0] }, 0 } };
            }
            return {};
        }, service);
    }

    // The child picked the played parent and asks it.
    void ChildAsking(u32 service = 0, bool meetSync = true)
    {
        ChildSeam(service, meetSync);
        LinkReception_StartChild(nullptr, service, 0, 0);
        ASSERT_TRUE(RunTo(State::ChildList, 60));
        ChooseFirstParent();
        ASSERT_TRUE(RunTo(State::Asking, 200));
    }

    // Once the list shows the parent (a frame with new parents takes no
    // choice), A on row 0.
    void ChooseFirstParent()
    {
        // The loop also ends after 200 frames; the press then chooses nothing and the caller's
        // wait for Asking fails.
        for (u32 i = 0; i < 200 && (CommWireless_CountFoundParents() == 0 || CommWireless_HasNewParents() != 0); i++) {
            Frame();
        }
        Press(SIM_BUTTON_A);
    }

    void ParentSays(u32 tag, u32 id)
    {
        // A status is a pair of tag and player id, and the child acts on those that carry its own
        // id.
        const u8 status[2] = { static_cast<u8>(tag), static_cast<u8>(id) };
        ASSERT_EQ(seam_->PeerSend(0, COMM_CMD_STATUS, status, 2), 1u);
    }

    std::unique_ptr<test::LinkSeam> seam_;
    // In the parent tests this is the joining player; in the child tests it is the game's own
    // record.
    std::vector<u8> partnerInfo_ = InfoOf(1, 'R');
    std::vector<u8> parentInfo_ = InfoOf(0, 'P');
};

TEST_F(LinkReceptionTest, TheParentLetsTheAskingPlayerInOnYesAndBothMeetAtTheStartSync)
{
    ParentAsked();
    EXPECT_EQ(LastMessage(), 21) << "service 0's ask-to-join text";
    EXPECT_EQ(LinkReception_Get()->arrivedId, 1u);
    EXPECT_TRUE(Sent(COMM_CMD_STATUS).empty()) << "nothing decided before the answer";
    // With player 1 let in, a two-player service is full, so no start question follows.
    Press(SIM_BUTTON_A);
    EXPECT_EQ(LastMessage(), 57) << "a two-player service starts at once";
    EXPECT_EQ(PollFor(120), LINK_RECEPTION_LINKED);
    EXPECT_EQ(LinkReception_Get(), nullptr) << "the result frees the reception";
    // The whole list is compared, so a second or a wrong status would fail too.
    EXPECT_EQ(Sent(COMM_CMD_STATUS), (std::vector<std::vector<u8>> { { LINK_STATUS_ACCEPTED, 1 } }));
    EXPECT_EQ(CommState_IsErrorCheckOn(), 1u);
    EXPECT_EQ(CommInfo_IsAccepted(1), 1u);
    // The reception is gone but the link is not: its owner is now the room flow.
    EXPECT_NE(FieldComm_GetMan(), nullptr) << "the room flow carries the link on";
}

TEST_F(LinkReceptionTest, NoTurnsThatPlayerAwayAndTheParentListsAgain)
{
    ParentAsked();
    Press(SIM_BUTTON_B);
    EXPECT_EQ(CommInfo_GetPlayerProfile(1), nullptr) << "its info is dropped";
    // The info is dropped in the frame of the press, while the status needs a few link frames to
    // reach the other side.
    seam_->Frames(3);
    EXPECT_EQ(Sent(COMM_CMD_STATUS), (std::vector<std::vector<u8>> { { LINK_STATUS_DECLINED, 1 } }));
    EXPECT_EQ(LastMessage(), 7) << "the opening again";
    EXPECT_TRUE(RunTo(State::ParentList, 5));
    // Turning a player away is no result, so the script goes on polling.
    EXPECT_EQ(PollFor(30), 0u);
}

TEST_F(LinkReceptionTest, APlayerLostDuringTheQuestionIsNoticedAndTheListResumes)
{
    ParentAsked();
    seam_->Leave(1);
    ASSERT_TRUE(RunTo(State::Gone, 60));
    EXPECT_EQ(LastMessage(), 0) << "the lost-link notice";
    // The player left before an answer was given, so neither an acceptance nor a refusal goes out.
    EXPECT_TRUE(Sent(COMM_CMD_STATUS).empty());
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunTo(State::ParentList, 5));
    EXPECT_EQ(LinkReception_Get()->statusEntry, 67) << "one player still needed";
}

TEST_F(LinkReceptionTest, TheStartWaitsForTheServicesMinimumAndThenAsks)
{
    // Service 6: two to four players.
    Seam(0, test::MeetAnnouncedSync, 6);
    LinkReception_StartParent(nullptr, 6, 0, 0);
    ASSERT_TRUE(RunTo(State::ParentList, 60));
    EXPECT_EQ(LinkReception_Get()->statusEntry, 67) << "players still needed";
    Press(SIM_BUTTON_A);
    // The parent is alone here, below the minimum of two, so A is ignored.
    EXPECT_TRUE(In(State::ParentList)) << "no start below the minimum";
    seam_->Join(1);
    seam_->Frames(4);
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, partnerInfo_.data(), COMM_INFO_SIZE), 1u);
    ASSERT_TRUE(RunTo(State::JoinChoice, 120));
    EXPECT_EQ(LastMessage(), 31);
    Press(SIM_BUTTON_A);
    // The parent counts as a member: one accepted player makes two, enough to start but below
    // four, so more may still join.
    ASSERT_TRUE(RunTo(State::ParentList, 60)) << "below the maximum the list goes on";
    EXPECT_EQ(LinkReception_Get()->statusEntry, 68) << "players accepted";
    Press(SIM_BUTTON_A);
    EXPECT_EQ(LastMessage(), 33) << "the start question";
    ASSERT_TRUE(RunTo(State::StartChoice, 30));
    Press(SIM_BUTTON_A);
    EXPECT_EQ(PollFor(120), LINK_RECEPTION_LINKED);
}

TEST_F(LinkReceptionTest, APlayerGoneBeforeTheStartIsAFailedStartWithResultOne)
{
    // The seam answers nothing, so the sync can never be met and the start cannot succeed before
    // the player leaves.
    Seam(0, [](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; }, 6);
    LinkReception_StartParent(nullptr, 6, 0, 0);
    ASSERT_TRUE(RunTo(State::ParentList, 60));
    seam_->Join(1);
    seam_->Frames(4);
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, partnerInfo_.data(), COMM_INFO_SIZE), 1u);
    ASSERT_TRUE(RunTo(State::JoinChoice, 120));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunTo(State::ParentList, 60));
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunTo(State::StartChoice, 30));
    // The number of members is fixed when the start is asked: the parent and player 1. Losing one
    // leaves the link below it, and the start fails.
    EXPECT_EQ(LinkReception_Get()->expectedMembers, 2u);
    seam_->Leave(1);
    ASSERT_TRUE(RunTo(State::StartFailedWait, 60));
    EXPECT_EQ(LastMessage(), 54) << "service 6's start-failed text";
    EXPECT_EQ(PollFor(5), 0u) << "waits for a button";
    Press(SIM_BUTTON_B);
    // The failed start ends with the same result as a cancelled reception, and only after the
    // notice was closed with a button.
    EXPECT_EQ(PollFor(2), LINK_RECEPTION_CANCELLED);
}

TEST_F(LinkReceptionTest, TheGroupServiceTurnsEverybodyAwayWhenOneIsDeclined)
{
    Seam(0, test::MeetAnnouncedSync, 8);
    LinkReception_StartParent(nullptr, 8, 1, 0);
    ASSERT_TRUE(RunTo(State::ParentList, 60));
    // The same service opens with another text for another value A, here 1.
    EXPECT_EQ(LastMessage(), 99) << "the opening follows value A";
    seam_->Join(1);
    seam_->Join(2);
    seam_->Frames(4);
    const std::vector<u8> second = InfoOf(2, 'S');
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, partnerInfo_.data(), COMM_INFO_SIZE), 1u);
    ASSERT_EQ(seam_->PeerSend(2, COMM_CMD_OWN_INFO, second.data(), COMM_INFO_SIZE), 1u);
    ASSERT_TRUE(RunTo(State::JoinChoice, 120));
    EXPECT_EQ(LastMessage(), 25);
    // One B answers for both players, although the question was about the one that had just
    // arrived.
    Press(SIM_BUTTON_B);
    EXPECT_EQ(CommInfo_GetPlayerProfile(1), nullptr);
    EXPECT_EQ(CommInfo_GetPlayerProfile(2), nullptr);
    seam_->Frames(3);
    const std::vector<std::vector<u8>> sent = Sent(COMM_CMD_STATUS);
    // The pairs are searched for and not compared as a whole, so their order does not matter.
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::vector<u8> { LINK_STATUS_CANCEL_ALL, 1 }), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::vector<u8> { LINK_STATUS_CANCEL_ALL, 2 }), sent.end());
}

TEST_F(LinkReceptionTest, AChildChoosingAnEmptyRowStaysOnTheList)
{
    ChildSeam();
    // Hidden before the start, so that no parent ever enters the list.
    seam_->SetBeaconsHidden(true);
    LinkReception_StartChild(nullptr, 0, 0, 0);
    ASSERT_TRUE(RunTo(State::ChildList, 60));
    EXPECT_EQ(LastMessage(), 40) << "service 0's child opening";
    Press(SIM_BUTTON_A);
    // One more frame gives a wrongly accepted choice the time to show as a change of state.
    Frame();
    EXPECT_TRUE(In(State::ChildList)) << "nobody found: row 0 is empty";
    Press(SIM_BUTTON_B);
    EXPECT_EQ(PollFor(2), LINK_RECEPTION_CANCELLED);
}

TEST_F(LinkReceptionTest, TheChildAsksTheChosenParentAndFollowsItsAnswer)
{
    ChildAsking();
    EXPECT_EQ(LastMessage(), 1) << "connecting to the chosen parent";
    ASSERT_NE(CommInfo_GetPlayerProfile(1), nullptr) << "joined and known";
    // Declined first: the child searches again and reopens its screen.
    ParentSays(LINK_STATUS_DECLINED, 1);
    // Waits for the refusal to be noticed, with a limit so that a child that ignores it fails the
    // checks below instead of hanging.
    for (u32 i = 0; i < 60 && In(State::Asking); i++) {
        Frame();
    }
    EXPECT_NE(FieldComm_GetState(), FieldCommState::ChildJoined) << "searching again";
    ASSERT_TRUE(RunTo(State::ChildList, 60)) << "back to the list";
    // The child must ask again from the start; the earlier request does not carry over.
    ChooseFirstParent();
    ASSERT_TRUE(RunTo(State::Asking, 300));
    seam_->Frames(5);
    ParentSays(LINK_STATUS_ACCEPTED, 1);
    EXPECT_EQ(PollFor(200), LINK_RECEPTION_LINKED);
    EXPECT_EQ(CommState_IsErrorCheckOn(), 1u);
}

// Pairs naming another player or with a tag the child does not read change
// nothing.
TEST_F(LinkReceptionTest, StatusPairsForOthersLeaveTheChildAsking)
{
    ChildAsking();
    struct Pair {
        u32 tag;
        u32 id;
    };
    // The first three pairs have tags the child knows but name players 2, 3 and 0, while the child
    // is 1. The next two name the child with the tags 7 and 0, and the last is wrong in both.
    for (const Pair pair : { Pair { LINK_STATUS_ACCEPTED, 2 }, Pair { LINK_STATUS_DECLINED, 3 },
             Pair { LINK_STATUS_RULES_DIFFER, 0 }, Pair { 7, 1 }, Pair { 0, 1 }, Pair { 255, 255 } }) {
        ParentSays(pair.tag, pair.id);
        // The seam's frames deliver the pair, and the frames after them let the reception react if
        // it were going to.
        seam_->Frames(3);
        for (int i = 0; i < 5; i++) {
            Frame();
        }
        EXPECT_TRUE(In(State::Asking)) << pair.tag << " " << pair.id;
    }
    // B asks whether to cancel; yes gives up the request and searches on.
    Press(SIM_BUTTON_B);
    EXPECT_EQ(LastMessage(), 3);
    ASSERT_TRUE(RunTo(State::CancelChoice, 10));
    Press(SIM_BUTTON_A);
    EXPECT_EQ(LastMessage(), 6);
    EXPECT_TRUE(In(State::LostWait));
}

TEST_F(LinkReceptionTest, AChildWhoseRulesDifferIsRefusedWithResultFour)
{
    ChildAsking();
    ParentSays(LINK_STATUS_RULES_DIFFER, 1);
    ASSERT_TRUE(RunTo(State::Refused, 60));
    EXPECT_EQ(LastMessage(), 97);
    // The refusal is shown first, and the script gets no result until the player has closed it.
    EXPECT_EQ(PollFor(5), 0u) << "waits for a button";
    Press(SIM_BUTTON_A);
    EXPECT_EQ(PollFor(2), LINK_RECEPTION_RULES_DIFFER);
}

TEST_F(LinkReceptionTest, AChildWaitingLongForTheStartSeesTheNoticeOnce)
{
    // Service 3 has a waiting text; the start sync is never met.
    ChildAsking(3, false);
    ParentSays(LINK_STATUS_ACCEPTED, 1);
    ASSERT_TRUE(RunTo(State::Sync, 60));
    EXPECT_EQ(LastMessage(), 4);
    u32 notices = 0;
    // Counting starts from the text now shown, 4. Changes to 58 are counted, not frames with it,
    // so a notice that stays up counts once.
    s32 last = LastMessage();
    for (u32 i = 0; i < 200; i++) {
        Frame();
        if (LastMessage() != last) {
            last = LastMessage();
            notices += last == 58 ? 1 : 0;
        }
    }
    EXPECT_EQ(notices, 1u);
    EXPECT_TRUE(In(State::Sync));
}

TEST_F(LinkReceptionTest, BCancelsAWaitingParent)
{
    Seam(0, [](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    LinkReception_StartParent(nullptr, 0, 0, 0);
    EXPECT_EQ(PollFor(40), 0u);
    // B is held across the poll instead of using Press, which would run a frame of its own first.
    // The flow can then be looked at right when the result comes.
    test::HoldButtons({ SIM_BUTTON_B });
    Input_Update();
    EXPECT_EQ(PollFor(2), LINK_RECEPTION_CANCELLED);
    test::ReleaseAllInput();
    Input_Update();
    EXPECT_EQ(FieldComm_GetState(), FieldCommState::EndRemovePlayers) << "the link ends";
    // The reception has ended but the link is still being taken down by the room flow, which needs
    // further frames until it frees itself.
    for (u32 i = 0; i < 120 && FieldComm_GetMan() != nullptr; i++) {
        Frame();
    }
    EXPECT_EQ(FieldComm_GetMan(), nullptr);
}

TEST_F(LinkReceptionTest, AnErrorWhileListingEndsTheReception)
{
    Seam(0, [](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    LinkReception_StartParent(nullptr, 0, 0, 0);
    EXPECT_EQ(PollFor(40), 0u);
    // The flow must be idle as a parent, with the list open, so that the error hits the listing
    // and not the connection before it.
    ASSERT_EQ(FieldComm_GetState(), FieldCommState::ParentIdle);
    Comm_RaiseCommandError();
    EXPECT_EQ(PollFor(2), LINK_RECEPTION_LIST_ERROR);
    Comm_ClearCommandError();
    // A second start while the link runs starts nothing.
    EXPECT_EQ(LinkReception_GetResult(), LINK_RECEPTION_CANCELLED) << "none running";
}

TEST_F(LinkReceptionTest, AFoundParentsNameWithoutItsTerminatorIsCut)
{
    ChildSeam();
    TrainerInfo profile {};
    // Fills the whole array, the place of the terminator included, as a broken or foreign beacon
    // might.
    for (u16 &c : profile.name) {
        c = 'A';
    }
    profile.id = 0x12345;
    seam_->SetParentProfile(&profile, sizeof profile);
    LinkReception_StartChild(nullptr, 0, 0, 0);
    ASSERT_TRUE(RunTo(State::ChildList, 60));
    // Opening the list does not mean that a parent was found, so the beacon gets up to 60 more
    // frames.
    for (u32 i = 0; i < 60 && CommWireless_CountFoundParents() == 0; i++) {
        Frame();
    }
    ASSERT_EQ(CommWireless_CountFoundParents(), 1u);
    TrainerInfo read {};
    ASSERT_EQ(CommWireless_GetParentTrainerInfo(CommWireless_GetFoundParentSlot(0), &read), 1u);
    // The terminator is forced into the last place, so of the letters TRAINER_NAME_LENGTH remain
    // and the id after them is untouched.
    EXPECT_EQ(read.name[TRAINER_NAME_LENGTH], CHAR_END);
    EXPECT_EQ(read.name[0], 'A');
    EXPECT_EQ(read.id, 0x12345u);
    EXPECT_EQ(CommWireless_GetParentTrainerInfo(15, &read), 0u) << "an empty slot";
    // A failed read also empties the name, so the letters from the read before cannot be shown for
    // an empty slot.
    EXPECT_EQ(read.name[0], CHAR_END);
}

} // namespace
