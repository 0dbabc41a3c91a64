// The player info exchange over consoles played by the test seam: own
// infos to the parent, the relayed list back, lost players, and hostile
// relays.
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "support/game_heaps.h"
#include "support/link_seam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// A record of a named player; owner set for relays.
std::vector<u8> Record(u16 firstChar, u8 owner, u8 country = 0)
{
    // Returns the raw bytes of the struct, as a block on the link carries them. Fields that are
    // not set stay zero.
    CommPlayerInfo info {};
    // Character 0 leaves the name all zeros: no name.
    if (firstChar != 0) {
        info.trainer.name[0] = firstChar;
        info.trainer.name[1] = CHAR_END;
    }
    // The id follows from the character, so 'A' gives 1065 and a record without a name 1000.
    info.trainer.id = 1000u + firstChar;
    info.owner = owner;
    info.country = country;
    // The bytes are copied into the vector, since info ends with this function.
    const auto *bytes = reinterpret_cast<const u8 *>(&info);
    return std::vector<u8>(bytes, bytes + sizeof info);
}

// SetUp starts no link. A test calls LinkedChild or LinkedParent for the side it wants the game to
// play, or neither to run without any info state.
class CommInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
    }

    void TearDown() override
    {
        // Tests that link several times do these two steps themselves after each case, so this may
        // run with nothing left to take down.
        seam_.reset();
        CommState_Destroy();
    }

    // The game as child 1 of a 4-player link whose played parent answers
    // the game's own info with the given blocks.
    void LinkedChild(test::LinkSeam::Reply reply)
    {
        seam_ = std::make_unique<test::LinkSeam>(1, 6);
        CommState_Destroy();
        seam_->SetTakeServices(true);
        // The reply has to be in place before the child starts, because it answers infos sent
        // while the link is still coming up.
        seam_->SetReply(std::move(reply));
        CommState_StartChild(nullptr, 6, 0, nullptr);
        // Searching and connecting each take some frames. Both loops have a limit, and the assert
        // after each one turns a timeout into a failure.
        for (u32 i = 0; i < 40 && CommWireless_CountFoundParents() == 0; i++) {
            seam_->Frame();
        }
        ASSERT_GT(CommWireless_CountFoundParents(), 0u);
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
        for (u32 i = 0; i < 100 && CommState_IsLinkRunning() == 0; i++) {
            seam_->Frame();
        }
        ASSERT_EQ(CommState_IsLinkRunning(), 1u);
        ASSERT_EQ(CommInfo_Exists(), 1u);
    }

    // The game as the parent of children 1 and 2.
    void LinkedParent()
    {
        seam_ = std::make_unique<test::LinkSeam>(0, 6);
        CommState_Destroy();
        seam_->SetTakeServices(true);
        // The played children answer nothing by themselves, so every info of theirs comes from a
        // PeerSend in the test.
        seam_->SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        CommState_StartParent(nullptr, 6, 0, nullptr);
        for (u32 i = 0; i < 40 && CommState_IsLinkRunning() == 0; i++) {
            seam_->Frame();
        }
        ASSERT_EQ(CommState_IsLinkRunning(), 1u);
        // The children join only once the parent's link is running, and four frames follow for the
        // joins to be noticed.
        seam_->Join(1);
        seam_->Join(2);
        seam_->Frames(4);
    }

    u32 CountReceived(u32 command) const
    {
        // Counts over the whole exchange and not just the last frame, so blocks from earlier
        // relays are included.
        u32 n = 0;
        for (const test::LinkBlock &block : seam_->Received()) {
            n += block.command == command ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<test::LinkSeam> seam_;
};

TEST_F(CommInfoTest, AJoiningChildGetsItsOwnRecordBackAndTheOthersThenTheListEnd)
{
    // Plays the parent: one own info is answered with the full list, and any other command with
    // nothing.
    LinkedChild([](u32 command, const std::vector<u8> &data) {
        if (command != COMM_CMD_OWN_INFO) {
            return std::vector<test::LinkBlock> {};
        }
        std::vector<u8> own = data;
        // The parent marks whose record it relays. Owner 1 is the game's own id, and by it the
        // game knows its record has come back.
        own[offsetof(CommPlayerInfo, owner)] = 1;
        return std::vector<test::LinkBlock> {
            { COMM_CMD_RELAYED_INFO, Record('P', 0, 12), 0 },
            { COMM_CMD_RELAYED_INFO, own, 0 },
            { COMM_CMD_RELAYED_INFO, Record('C', 2), 0 },
            { COMM_CMD_INFO_LIST_END, {}, 0 },
        };
    });
    TrainerInfo mine {};
    mine.name[0] = 'M';
    mine.name[1] = CHAR_END;
    // Set before sending, so that the info carries the name 'M' which the returned record must
    // show.
    CommInfo_SetOwnProfile(&mine);
    CommInfo_SendOwnInfo();
    for (u32 i = 0; i < 60 && CommInfo_IsListReceived() == 0; i++) {
        seam_->Frame();
    }
    EXPECT_EQ(CountReceived(COMM_CMD_OWN_INFO), 1u);
    EXPECT_EQ(CommInfo_IsListReceived(), 1u);
    // The game's own record becomes final when it returns, while the others only arrive and still
    // have to be accepted.
    EXPECT_EQ(CommInfo_GetState(1), COMM_INFO_FINAL);
    EXPECT_EQ(CommInfo_GetState(0), COMM_INFO_ARRIVED);
    EXPECT_EQ(CommInfo_GetState(2), COMM_INFO_ARRIVED);
    // Nothing was relayed for slot 3, so it stays empty and its profile is null. Callers have to
    // expect that.
    EXPECT_EQ(CommInfo_GetState(3), COMM_INFO_EMPTY);
    EXPECT_EQ(CommInfo_GetPlayerProfile(3), nullptr);
    ASSERT_NE(CommInfo_GetPlayerProfile(0), nullptr);
    EXPECT_EQ(CommInfo_GetPlayerProfile(0)->name[0], 'P');
    EXPECT_EQ(CommInfo_GetPlayerProfile(1)->name[0], 'M');
    // The 12 was given to the parent's record in the reply, so fields beyond the trainer data come
    // through as well.
    EXPECT_EQ(CommInfo_GetCountry(0), 12u);
    EXPECT_EQ(CommInfo_GetFirstArrived(), 0u);
}

TEST_F(CommInfoTest, RelaysFromAChildUnnamedRecordsAndOwnersAbove7ChangeNothing)
{
    struct Case {
        const char *name;
        std::vector<test::LinkBlock> blocks;
    };
    // Tries all 248 owner values a byte can hold beyond the slots, since the owner from the link
    // picks the slot to write.
    std::vector<test::LinkBlock> owners;
    for (u32 owner = 8; owner < 256; owner++) {
        owners.push_back({ COMM_CMD_RELAYED_INFO, Record('X', static_cast<u8>(owner)), 0 });
    }
    // The last number of a block is the player it comes from. The first case is a proper record
    // and list end that are wrong only in coming from child 2 and not from the parent.
    const Case cases[] = {
        { "from a child", { { COMM_CMD_RELAYED_INFO, Record('X', 3), 2 }, { COMM_CMD_INFO_LIST_END, {}, 2 } } },
        { "an unnamed record", { { COMM_CMD_RELAYED_INFO, Record(0, 3), 0 } } },
        { "owners 8-255", owners },
    };
    for (const Case &c : cases) {
        // The reply runs in later frames, so it gets its own copy of the blocks.
        const std::vector<test::LinkBlock> blocks = c.blocks;
        LinkedChild([blocks](u32 command, const std::vector<u8> &) {
            return command == COMM_CMD_OWN_INFO ? blocks : std::vector<test::LinkBlock> {};
        });
        CommInfo_SendOwnInfo();
        // The long owner list needs more frames to get through. With too few, the checks would
        // pass only because the records had not come yet.
        seam_->Frames(c.blocks.size() > 10 ? 400 : 40);
        // The own info comes back final through the relay; nothing else.
        EXPECT_EQ(CommInfo_GetState(1), COMM_INFO_FINAL) << c.name;
        for (u32 id = 0; id < COMM_INFO_SLOTS; id++) {
            if (id != 1) {
                EXPECT_EQ(CommInfo_GetState(id), COMM_INFO_EMPTY) << c.name << " slot " << id;
            }
        }
        // In the first case a list end did arrive, but from a child, and it must not complete the
        // list.
        EXPECT_EQ(CommInfo_IsListReceived(), 0u) << c.name;
        // Each case links anew, so that one case cannot leave records behind for the next.
        seam_.reset();
        CommState_Destroy();
    }
}

TEST_F(CommInfoTest, TheParentRelaysEveryKnownRecordOnceAFreshInfoCame)
{
    LinkedParent();
    // The parent's own info goes through the same handling but is final at once, so it alone gives
    // no reason to relay.
    CommInfo_SendOwnInfo();
    seam_->Frames(3);
    EXPECT_EQ(CommInfo_GetState(0), COMM_INFO_FINAL);
    EXPECT_EQ(CommInfo_HasNewInfo(), 0u) << "the own record comes back final";
    // Owner 0 is written in the record, yet it ends up in slot 1: for an own info the sender
    // decides the slot.
    const std::vector<u8> child = Record('A', 0);
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, child.data(), COMM_INFO_SIZE), 1u);
    seam_->Frames(3);
    EXPECT_EQ(CommInfo_GetState(1), COMM_INFO_ARRIVED);
    EXPECT_EQ(CommInfo_HasNewInfo(), 1u);
    EXPECT_EQ(CommInfo_RelayAll(), 1u);
    EXPECT_EQ(CommInfo_RelayAll(), 0u) << "nothing new";
    // A second info (as the dispatch hands it over) while the list end
    // still waits in the queue: no second list end.
    ASSERT_NE(Comm_IsBroadcastQueued(COMM_CMD_INFO_LIST_END), 0u);
    // The handler is called directly because a PeerSend would need frames to arrive, and in those
    // the queued list end could go out.
    CommInfo_OnOwnInfo(1, COMM_INFO_SIZE, child.data(), nullptr);
    EXPECT_EQ(CommInfo_HasNewInfo(), 1u);
    // The relay is refused but the new info stays marked, so it is only put off. The call after
    // the frames below sends it.
    EXPECT_EQ(CommInfo_RelayAll(), 0u);
    seam_->Frames(20);
    EXPECT_EQ(CommInfo_RelayAll(), 1u) << "once the list end went out";
    seam_->Frames(20);
    // Every relay carries the two known slots, then the list end.
    const u32 lists = CountReceived(COMM_CMD_INFO_LIST_END);
    EXPECT_GE(lists, 2u);
    // Slots 0 and 1 are known. Child 2 has joined but sent no info, so it adds no record and each
    // list has two.
    EXPECT_EQ(CountReceived(COMM_CMD_RELAYED_INFO), 2 * lists);
    std::vector<u32> owners;
    for (const test::LinkBlock &block : seam_->Received()) {
        if (block.command == COMM_CMD_RELAYED_INFO) {
            owners.push_back(block.data[offsetof(CommPlayerInfo, owner)]);
        }
    }
    // Each relay names the owners in order, also when a newer info came
    // before the relayed record was packed.
    for (size_t i = 0; i < owners.size(); i++) {
        // The owners must alternate 0, 1, 0, 1, so the fourth relayed record (i = 3) has to name
        // owner 1.
        EXPECT_EQ(owners[i], i % 2) << i;
    }
    // A fresh own info makes even an accepted slot arrived again.
    CommInfo_Accept(1);
    // The parent's own final record counts as accepted, and slot 1 makes two.
    EXPECT_EQ(CommInfo_CountAcceptedPlayers(), 2u);
    ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, child.data(), COMM_INFO_SIZE), 1u);
    seam_->Frames(3);
    EXPECT_EQ(CommInfo_GetState(1), COMM_INFO_ARRIVED) << "a fresh own info arrives anew";
}

// A child's first info may come before its name is in (the link's own
// handshake sends it); the parent's relay of it, packed then, comes back to
// the parent after the named one arrived and must not wipe that name, nor
// may an unnamed relay wipe a name a child knows.
TEST_F(CommInfoTest, AnEarlierOrUnnamedRelayLeavesAKnownNameAsItIs)
{
    struct Case {
        const char *name;
        u16 relayedName;
    };
    // Both relays name player 1 as owner, one without a name and one with 'Z'. Neither may replace
    // the 'A' the parent got from player 1 itself.
    const Case cases[] = {
        { "its own relay of the unnamed info", 0 },
        { "its own relay of another name", 'Z' },
    };
    for (const Case &c : cases) {
        LinkedParent();
        const std::vector<u8> unnamed = Record(0, 0);
        ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, unnamed.data(), COMM_INFO_SIZE), 1u);
        seam_->Frames(3);
        // The relay has to start between the two infos, so that the unnamed record is the one on
        // its way when the name arrives.
        ASSERT_EQ(CommInfo_RelayAll(), 1u);
        const std::vector<u8> named = Record('A', 0);
        ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, named.data(), COMM_INFO_SIZE), 1u);
        seam_->Frames(3);
        // As the dispatch hands the parent its own broadcast back.
        CommInfo_OnRelayedInfo(0, COMM_INFO_SIZE, Record(c.relayedName, 1).data(), nullptr);
        // Leaves time for relays still queued to come back as well, so the name has to outlast
        // those and not just the handmade one.
        seam_->Frames(20);
        ASSERT_NE(CommInfo_GetPlayerProfile(1), nullptr) << c.name;
        EXPECT_EQ(CommInfo_GetPlayerProfile(1)->name[0], 'A') << c.name;
        EXPECT_EQ(CommInfo_GetState(1), COMM_INFO_ARRIVED) << c.name;
        seam_.reset();
        CommState_Destroy();
    }
    // The child's side: the parent relays slot 0 twice, first as 'P' and then without a name.
    LinkedChild([](u32 command, const std::vector<u8> &) {
        if (command != COMM_CMD_OWN_INFO) {
            return std::vector<test::LinkBlock> {};
        }
        return std::vector<test::LinkBlock> {
            { COMM_CMD_RELAYED_INFO, Record('P', 0), 0 },
            { COMM_CMD_RELAYED_INFO, Record(0, 0), 0 },
            { COMM_CMD_INFO_LIST_END, {}, 0 },
        };
    });
    CommInfo_SendOwnInfo();
    // The list end comes after both records, so once it has been received the unnamed one has been
    // handled too.
    for (u32 i = 0; i < 60 && CommInfo_IsListReceived() == 0; i++) {
        seam_->Frame();
    }
    ASSERT_NE(CommInfo_GetPlayerProfile(0), nullptr);
    EXPECT_EQ(CommInfo_GetPlayerProfile(0)->name[0], 'P') << "a child keeps the name it knows";
}

TEST_F(CommInfoTest, ALostPlayersSlotEmptiesTheNextFrame)
{
    LinkedParent();
    const std::vector<u8> child = Record('B', 0);
    ASSERT_EQ(seam_->PeerSend(2, COMM_CMD_OWN_INFO, child.data(), COMM_INFO_SIZE), 1u);
    seam_->Frames(3);
    ASSERT_NE(CommInfo_GetPlayerProfile(2), nullptr);
    seam_->Leave(2);
    // One frame has to be enough, since the slot must not show a player who has gone.
    seam_->Frame();
    EXPECT_EQ(CommInfo_GetState(2), COMM_INFO_EMPTY);
    EXPECT_EQ(CommInfo_GetPlayerProfile(2), nullptr);
}

TEST_F(CommInfoTest, NamesFromTheAirEndWithinEightCharactersAndRandomInfosStayInTheSlots)
{
    LinkedParent();
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(103);
    for (u32 round = 0; round < 200; round++) {
        std::vector<u8> bytes(COMM_INFO_SIZE);
        for (u8 &byte : bytes) {
            byte = static_cast<u8>(random());
        }
        // Takes turns between children 1 and 2, so both slots are overwritten again and again.
        const u32 from = 1 + round % 2;
        seam_->PeerSend(from, COMM_CMD_OWN_INFO, bytes.data(), COMM_INFO_SIZE);
        // The same bytes also go out as a relay. Coming from a child, it must change nothing,
        // whatever owner the random bytes name.
        seam_->PeerSend(from, COMM_CMD_RELAYED_INFO, bytes.data(), COMM_INFO_SIZE);
        seam_->Frame();
    }
    seam_->Frames(10);
    for (u32 id = 1; id <= 2; id++) {
        const TrainerInfo *profile = CommInfo_GetPlayerProfile(id);
        ASSERT_NE(profile, nullptr) << id;
        // Random bytes seldom hold an end mark, so the game has to put one at the last position
        // itself. Otherwise reading the name would run past the field.
        EXPECT_EQ(profile->name[TRAINER_NAME_LENGTH], CHAR_END) << id;
    }
}

TEST_F(CommInfoTest, WithoutAStateEveryCallAnswersNothing)
{
    // No link was started, so there is no info state and each call below has to notice that
    // itself.
    EXPECT_EQ(CommInfo_Exists(), 0u);
    CommInfo_SendOwnInfo();
    EXPECT_EQ(CommInfo_RelayAll(), 0u);
    EXPECT_EQ(CommInfo_DropLostPlayers(), 0u);
    // 255 means nobody, as 0 would be a real player.
    EXPECT_EQ(CommInfo_GetFirstArrived(), 255u);
    EXPECT_EQ(CommInfo_GetFriendKey(0), nullptr);
    EXPECT_EQ(CommInfo_GetGroupName(0), nullptr);
    EXPECT_EQ(CommInfo_GetUndergroundFlag(0), 0u);
    const std::vector<u8> record = Record('Z', 1);
    // The records are well formed and the handlers are called directly, so only the absent state
    // can keep them from being stored.
    CommInfo_OnOwnInfo(1, COMM_INFO_SIZE, record.data(), nullptr);
    CommInfo_OnRelayedInfo(0, COMM_INFO_SIZE, record.data(), nullptr);
    EXPECT_EQ(CommInfo_GetState(1), COMM_INFO_EMPTY);
}

} // namespace
