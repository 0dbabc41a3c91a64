// The two-player save between the game and a console played by the test
// seam, and the failed write that ends in the link error screen.
#include "base/hlx_friend.h"
#include "base/hlx_user_record.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/data/blocks/save_blocks.h"
#include "game/data/link/friend_roster.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/link_seam.h"
#include "support/online_user_record_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Runs the linked save as player 0 against a played partner, player 1. The partner does nothing by
// itself, so a test decides when it reaches a sync point, and state_ carries the save's progress
// from one step to the next.
class LinkedSaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A complete ordinary save comes first, so the container already holds a save whose page
        // counter the tests can compare with.
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        seam_ = std::make_unique<test::LinkSeam>(0, 1);
        seam_->SetTakeServices(true);
        // An empty answer to everything keeps the partner silent. A sync point is then reached
        // only through PartnerReaches.
        seam_->SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
        seam_->Start();
        Comm_RequestRelayMode();
        // Relay mode takes some frames to come on after the request. The loop gives up after 30,
        // and the assert below tells a timeout from success.
        for (u32 i = 0; i < 30 && Comm_IsRelayMode() == 0; i++) {
            seam_->Frame();
        }
        ASSERT_EQ(Comm_IsRelayMode(), 1u);
        CommLinkedSave_Init(&state_);
    }

    void TearDown() override
    {
        // A test may end with the save half written, as a failing assert does, so the running save
        // is cancelled before the link is taken down.
        SaveData_CancelIncrementalSave(save_);
        seam_.reset();
        CommState_Destroy();
    }

    // Steps and frames until the state is reached or the limit.
    u32 StepUntil(u32 state, u32 limit = 200)
    {
        // Returns the answer of the last step, or 0 if the state was already reached and no step
        // ran. Running into the limit is not reported, so callers check state_ themselves.
        u32 done = 0;
        // The state is tested before each step, so the loop stops right at the wanted state and
        // never steps past it. Each step is followed by one frame, which lets the link carry what
        // the step sent.
        for (u32 i = 0; i < limit && state_ != state; i++) {
            done = SaveData_LinkedSaveStep(save_, SAVE_PAGE_MODE_ALL, &state_);
            seam_->Frame();
        }
        return done;
    }

    // Sends the one-byte sync number in player 1's name. A failing assert here leaves only this
    // helper, not the test that called it.
    void PartnerReaches(u8 point) { ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_SYNC_NO, &point, 1), 1u); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    std::unique_ptr<test::LinkSeam> seam_;
    u32 state_ = 0;
};

TEST_F(LinkedSaveTest, TheFinalFooterWaitsUntilBothWroteEverythingElse)
{
    // Taken after the save in SetUp, so the difference at the end counts the linked save alone.
    const u32 before = save_->pageCounters[0];
    StepUntil(COMM_LINKED_SAVE_WAIT_START);
    // Asks for a state that must not come: the 30 steps run out and the save is still waiting.
    // Without this the test could not tell waiting from merely being slow.
    StepUntil(COMM_LINKED_SAVE_WRITING, 30);
    EXPECT_EQ(state_, COMM_LINKED_SAVE_WAIT_START) << "the partner has not reached 111";
    PartnerReaches(COMM_LINKED_SAVE_SYNC_START);
    StepUntil(COMM_LINKED_SAVE_WAIT_FOOTER);
    ASSERT_EQ(state_, COMM_LINKED_SAVE_WAIT_FOOTER);
    // The same check at the second gate: everything but the last footer is written, and 30 more
    // steps must not write it.
    StepUntil(COMM_LINKED_SAVE_FOOTER, 30);
    EXPECT_EQ(state_, COMM_LINKED_SAVE_WAIT_FOOTER) << "the partner has not reached 112";
    PartnerReaches(COMM_LINKED_SAVE_SYNC_FOOTER);
    u32 done = 0;
    // The end is told by the step's return value and not by a state, so this loop steps by hand
    // until it gets 1.
    for (u32 i = 0; i < 100 && done == 0; i++) {
        done = SaveData_LinkedSaveStep(save_, SAVE_PAGE_MODE_ALL, &state_);
        seam_->Frame();
    }
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(save_->pageCounters[0], before + 1);
    EXPECT_EQ(CommState_GetErrorKind(), 0u);
}

// The link error check cancels a running save when the partner goes; the
// next write fails, which raises link error kind 1 instead of waiting on.
TEST_F(LinkedSaveTest, AFailedWriteRaisesTheLinkErrorAndKeepsThePreviousSave)
{
    const u32 before = save_->pageCounters[0];
    // state_ has to be at the start gate before the partner's sync is sent, and past it before the
    // cancel, so that the cancel hits a save that is really writing.
    StepUntil(COMM_LINKED_SAVE_WAIT_START);
    PartnerReaches(COMM_LINKED_SAVE_SYNC_START);
    StepUntil(COMM_LINKED_SAVE_WRITING);
    ASSERT_EQ(state_, COMM_LINKED_SAVE_WRITING);
    // Stands in for the link error check named above: the save is withdrawn between two steps, and
    // the next step finds out by its failing write.
    SaveData_CancelIncrementalSave(save_);
    CommState_SetErrorCheck(1, 1);
    // Five steps are the most the failure may take. A save that kept waiting would still be in the
    // writing state here.
    StepUntil(COMM_LINKED_SAVE_FAILED, 5);
    EXPECT_EQ(state_, COMM_LINKED_SAVE_FAILED);
    EXPECT_EQ(CommState_GetAuxFlag(), 1u);
    seam_->Frame();
    EXPECT_EQ(CommState_GetErrorKind(), 1u);
    // The failed state is final. Further steps answer 0, so a caller that waits for 1 never takes
    // the failed save for a finished one.
    for (u32 i = 0; i < 10; i++) {
        EXPECT_EQ(SaveData_LinkedSaveStep(save_, SAVE_PAGE_MODE_ALL, &state_), 0u);
    }
    EXPECT_EQ(save_->pageCounters[0], before) << "no footer written";
}

} // namespace

namespace {

// Plays player 1 as the partner whose info arrives over the link, then checks what the roster
// functions make of it. roster_ is the roster of save_, so whatever they write can be read
// straight from it.
class FriendRosterLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        roster_ = SaveData_GetFriendRoster(save_);
        ASSERT_NE(roster_, nullptr);
        // Without keys every slot counts as empty, which is why the tests can foretell the first
        // empty slot. Only the keys are cleared here, not the records.
        std::memset(roster_->keys, 0, sizeof roster_->keys);
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        seam_ = std::make_unique<test::LinkSeam>(0, 1);
        seam_->Start();
        Comm_RequestRelayMode();
        seam_->Frames(3);
        CommInfo_Init(save_, nullptr);
    }

    void TearDown() override
    {
        seam_.reset();
        CommState_Destroy();
    }

    // The partner's info as it arrives: key, name, gender, group name.
    void PartnerInfo(u8 keyByte, u16 groupChar)
    {
        // Repeats one byte over the whole key: 0x5A gives a partner with a usable key, 0 one with
        // an empty key.
        u8 key[12];
        std::memset(key, keyByte, sizeof key);
        PartnerInfoWithKey(key, groupChar);
    }
    // Sends a complete info as player 1 and waits until it has arrived. Calling it again replaces
    // what the game knows of the partner, as a changed group name would.
    void PartnerInfoWithKey(const u8 *key, u16 groupChar)
    {
        // Name, id 4242, gender 1 and appearance 5 are fixed, and the tests compare stored records
        // with them. Only the key and the first group name character vary.
        CommPlayerInfo info {};
        info.trainer.name[0] = 'R';
        info.trainer.name[1] = CHAR_END;
        info.trainer.id = 4242;
        info.trainer.gender = 1;
        info.trainer.appearance = 5;
        std::memcpy(info.friendKey, key, sizeof info.friendKey);
        info.groupName[0] = groupChar;
        ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE), 1u);
        seam_->Frames(4);
        ASSERT_NE(CommInfo_GetFriendKey(1), nullptr);
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    FriendRoster *roster_ = nullptr;
    std::unique_ptr<test::LinkSeam> seam_;
};

// A login id entry of the fill byte (its kind bits set to 1).
void FillLoginId(u8 *entry, u8 fill)
{
    // The fill has to come first, since it covers the kind bits too and would undo a kind set
    // before it.
    std::memset(entry, fill, 12);
    HLXi_SetFriendEntryKind(entry, HLX_FRIEND_ENTRY_LOGIN_ID);
}

TEST_F(FriendRosterLinkTest, ANewPartnerIsStoredThenRefreshedUnderItsKey)
{
    PartnerInfo(0x5A, 'G');
    // Indexed by player id, so the partner's answer is in results[1].
    u32 results[8] = {};
    EXPECT_EQ(Comm_UpdateFriendRoster(save_, results, 0), 1u) << "someone new";
    EXPECT_EQ(results[1], COMM_FRIEND_NOT_FOUND);
    // The roster size stands for "in no slot". It also shows that the update above only reports a
    // new partner and does not store it.
    EXPECT_EQ(Comm_FindPlayerInRoster(save_, 1), FRIEND_ROSTER_SIZE);
    // Neither a slot nor the -1 of a full roster, so a 0 afterwards must have been written by the
    // call.
    s32 slot = -2;
    ASSERT_EQ(Comm_FindFriendKey(save_, CommInfo_GetFriendKey(1), &slot), COMM_FRIEND_NOT_FOUND);
    ASSERT_EQ(slot, 0) << "the first empty slot";
    Comm_StoreFriendEntry(save_, 1, static_cast<u32>(slot), 0, COMM_FRIEND_STORE_NEW);
    EXPECT_EQ(Comm_FindPlayerInRoster(save_, 1), 0u);
    const FriendRecord &record = roster_->records[0];
    EXPECT_EQ(record.name[0], 'R');
    EXPECT_EQ(record.trainerId, 4242u);
    EXPECT_EQ(record.gender, 1u);
    EXPECT_EQ(record.appearance, 5u);
    EXPECT_EQ(record.groupName[0], 'G');
    // The same player again with a new group name: refreshed, nobody new.
    PartnerInfo(0x5A, 'H');
    // The update itself rewrites the record of a known friend. No store call is needed here,
    // unlike for the new partner above.
    EXPECT_EQ(Comm_UpdateFriendRoster(save_, results, 0), 0u);
    EXPECT_EQ(results[1], COMM_FRIEND_SAME_KEY);
    EXPECT_EQ(roster_->records[0].groupName[0], 'H');
}

TEST_F(FriendRosterLinkTest, AFullRosterHasNoSlotAndAnEmptyKeyNoMatch)
{
    // Slot i is filled with i + 1, so each slot has a key of its own and the fill tells the slot.
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        FillLoginId(roster_->keys[i].bytes, static_cast<u8>(i + 1));
    }
    u8 other[12];
    FillLoginId(other, 0x77);
    // Starts at a value that could be a slot, to show that a full roster overwrites it with -1.
    s32 slot = 5;
    EXPECT_EQ(Comm_FindFriendKey(save_, other, &slot), COMM_FRIEND_NOT_FOUND);
    EXPECT_EQ(slot, -1);
    const u8 empty[12] = {};
    EXPECT_EQ(Comm_FindFriendKey(save_, empty, &slot), COMM_FRIEND_EMPTY_KEY);
    u8 emptyKind[12];
    std::memset(emptyKind, 0x77, sizeof emptyKind);
    // The bytes stay filled and only the kind says empty, so the kind decides and not the content.
    HLXi_SetFriendEntryKind(emptyKind, HLX_FRIEND_ENTRY_EMPTY);
    EXPECT_EQ(Comm_FindFriendKey(save_, emptyKind, &slot), COMM_FRIEND_EMPTY_KEY) << "content without a kind";
    u8 known[12];
    // Fill 32 belongs to slot 31, by the i + 1 rule of the loop above.
    FillLoginId(known, 32);
    EXPECT_EQ(Comm_FindFriendKey(save_, known, &slot), COMM_FRIEND_SAME_KEY);
    EXPECT_EQ(slot, 31);
}

TEST_F(FriendRosterLinkTest, ATradeCountsOnlyForAPartnerWhoIsAFriend)
{
    PartnerInfo(0x5A, 'G');
    // Not a friend yet: the count goes nowhere and is not kept for later.
    Comm_RecordFriendTrade(save_, 1);
    // Every record is looked at, since a count in any slot would be wrong. SetUp clears only the
    // keys, so this also needs the new container's records to start with no trades.
    for (const FriendRecord &record : roster_->records) {
        EXPECT_EQ(record.trades, 0u);
    }
    u8 other[12];
    std::memset(other, 0x11, sizeof other);
    // Somebody else takes slot 0 and the partner goes to slot 3, so a count that ignored the key
    // and used the first slot would show.
    std::memcpy(roster_->keys[0].bytes, other, sizeof other);
    Comm_AddFriendToRoster(save_, 1, 3, 0, COMM_FRIEND_STORE_NEW);
    ASSERT_EQ(Comm_FindPlayerInRoster(save_, 1), 3u);
    // One below the cap: the first trade reaches 9,999 and the second has to leave it there.
    roster_->records[3].trades = 9'998;
    Comm_RecordFriendTrade(save_, 1);
    EXPECT_EQ(roster_->records[3].trades, 9'999u);
    EXPECT_NE(roster_->records[3].day, 0u) << "dated";
    Comm_RecordFriendTrade(save_, 1);
    EXPECT_EQ(roster_->records[3].trades, 9'999u) << "capped";
    EXPECT_EQ(roster_->records[0].trades, 0u) << "another friend";
    Comm_RecordFriendTrade(nullptr, 1); // counts, stores nowhere
    // The partner gone: nothing counted, nothing written.
    seam_->Leave(1);
    seam_->Frames(4);
    // Back to 5, because at the cap a trade wrongly counted would not be seen. Here it would give
    // 6.
    roster_->records[3].trades = 5;
    Comm_RecordFriendTrade(save_, 1);
    EXPECT_EQ(roster_->records[3].trades, 5u);
}

TEST_F(FriendRosterLinkTest, APartnerWithAnEmptyKeyIsNobodyAndNoFault)
{
    // Made before the info is sent, so it also counts asserts raised while the empty key arrives.
    test::AssertCounter asserts;
    PartnerInfo(0, 'G');
    u32 results[8] = {};
    EXPECT_EQ(Comm_UpdateFriendRoster(save_, results, 0), 0u);
    EXPECT_EQ(results[1], COMM_FRIEND_EMPTY_KEY);
    EXPECT_EQ(FriendRoster_CountFriends(roster_), 0u);
    EXPECT_EQ(asserts.count(), 0);
}

// A key of profile p as the partner sends it once online, and the code of
// profile p for this player's product (a code key kept from a registration
// by code names the same profile).
std::array<u8, 12> ProfileKey(u32 profile)
{
    // The kind goes into the first word from bit 11 up and the profile into the word at byte 4.
    // ProfileKey(300) holds 300 there, and the rest stays zero.
    std::array<u8, 12> key {};
    test::PutWord(key.data(), 0, HLX_FRIEND_ENTRY_PROFILE << 11);
    test::PutWord(key.data(), 4, profile);
    return key;
}

u64 CodeOf(s32 profile)
{
    // A bare user record with just two words set, the profile at byte 28 and a fixed number at
    // byte 36. The library works out the code from it, so its check bits need not be computed
    // here.
    std::array<u8, 64> record {};
    test::PutWord(record.data(), 28, static_cast<u32>(profile));
    test::PutWord(record.data(), 36, 0x4A515841);
    return HLX_GetOwnFriendKey(record.data());
}

TEST_F(FriendRosterLinkTest, TheOwnUserDataIsMadeOnceSealedAndKeptWhileItsChecksumHolds)
{
    auto *userData = static_cast<u8 *>(FriendRoster_GetUserData(roster_));
    // A cleared block fails the checksum, which makes the call below build a new record.
    std::memset(userData, 0, 64);
    FriendRoster_InitUserData(roster_);
    EXPECT_EQ(HLX_CheckUserRecord(userData), 1u);
    EXPECT_EQ(HLX_CheckHasProfile(userData), 0u) << "no profile before the first login";
    EXPECT_EQ(userData[32] & 1, 0) << "sealed";
    u8 key[12];
    HLX_CreateOwnFriendEntry(userData, key);
    EXPECT_EQ(HLX_IsValidFriendEntry(key), 1u) << "a key other players can keep";
    // Zero or below means no confirmed profile. The exact value is left open.
    EXPECT_LE(Comm_GetOwnProfileId(roster_), 0);

    std::array<u8, 64> before {};
    std::memcpy(before.data(), userData, 64);
    FriendRoster_InitUserData(roster_);
    // All 64 bytes are compared, so a record that was made anew, even a valid one, would be
    // noticed.
    EXPECT_EQ(std::memcmp(before.data(), userData, 64), 0) << "kept";
    test::SetOnlineProfile(save_, 77);
    FriendRoster_InitUserData(roster_);
    EXPECT_EQ(Comm_GetOwnProfileId(roster_), 77) << "a confirmed profile is kept";
    // One flipped bit breaks the checksum. The whole record is then replaced, and profile 77 is
    // lost with it.
    userData[40] ^= 1;
    FriendRoster_InitUserData(roster_);
    EXPECT_EQ(HLX_CheckUserRecord(userData), 1u) << "a damaged record is made anew";
    EXPECT_LE(Comm_GetOwnProfileId(roster_), 0);

    // The roster's initialisation makes it once the start-up handed it in.
    FriendRoster_RegisterUserDataInit(FriendRoster_InitUserData);
    FriendRoster_Init(roster_);
    // The registration outlives this roster, so it is taken back before the test goes on. The last
    // check depends on that, and so would any later roster initialisation in the same process.
    FriendRoster_RegisterUserDataInit(nullptr);
    EXPECT_EQ(HLX_CheckUserRecord(userData), 1u);
    EXPECT_EQ(FriendRoster_CountFriends(roster_), 0u);
    FriendRoster_Init(roster_);
    EXPECT_EQ(HLX_CheckUserRecord(userData), 0u) << "without it the block is only cleared";
}

TEST_F(FriendRosterLinkTest, AFriendCodeIsFoundByItsProfileInEveryKeyForm)
{
    test::SetOnlineProfile(save_, 5);
    const auto profileKey = ProfileKey(300);
    std::memcpy(roster_->keys[2].bytes, profileKey.data(), 12);
    HLX_CreateFriendKeyEntry(roster_->keys[4].bytes, CodeOf(400));
    // Fills slot 0. With friends in 2 and 4 as well, the first empty slot is 1, which the unknown
    // code has to get.
    std::memset(roster_->keys[0].bytes, 0x11, 12);
    const struct {
        const char *name;
        u64 code;
        u32 answer;
        s32 slot;
    } cases[] = {
        { "a profile key's profile", CodeOf(300), COMM_FRIEND_CODE_KNOWN, 2 },
        { "a code key's profile", CodeOf(400), COMM_FRIEND_CODE_KNOWN, 4 },
        { "nobody's: the first empty slot", CodeOf(500), COMM_FRIEND_NOT_FOUND, 1 },
        { "a check that fails", CodeOf(300) ^ (u64 { 1 } << 32), COMM_FRIEND_CODE_INVALID, -7 },
        { "profile 0", 0, COMM_FRIEND_CODE_INVALID, -7 },
        { "a negative profile", u64 { 0xFFFF'FFFFu }, COMM_FRIEND_CODE_INVALID, -7 },
    };
    // Each case starts at -7, and an invalid code must leave it so. Flipping bit 32 keeps profile
    // 300 in the low half but spoils the check above it, so the code is refused although its
    // profile is known.
    for (const auto &c : cases) {
        s32 slot = -7;
        EXPECT_EQ(Comm_FindFriendCode(save_, c.code, &slot), c.answer) << c.name;
        EXPECT_EQ(slot, c.slot) << c.name;
    }
    // Only the empty slots are filled, so the friends placed above stay. The same fill may repeat,
    // because the lookup goes by profile.
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        if (!FriendRoster_IsFriendValid(roster_, i)) {
            FillLoginId(roster_->keys[i].bytes, 0x22);
        }
    }
    s32 slot = -7;
    EXPECT_EQ(Comm_FindFriendCode(save_, CodeOf(500), &slot), COMM_FRIEND_NOT_FOUND);
    EXPECT_EQ(slot, -1) << "a full roster";
    EXPECT_EQ(Comm_FindFriendCode(nullptr, CodeOf(300), &slot), COMM_FRIEND_CODE_INVALID);
}

// A friend registered by code sends a profile key once it has been online:
// the same player, whose slot takes the new key and is refreshed, and
// nobody new to ask about. The first slot that matches answers.
TEST_F(FriendRosterLinkTest, APartnerKnownByItsProfileUnderAnotherKeyIsRefreshedWithItsNewKey)
{
    test::SetOnlineProfile(save_, 5);
    // Profile 600 is now in the roster twice: as a code key in slot 1 and, below, as the partner's
    // exact key in slot 6.
    HLX_CreateFriendKeyEntry(roster_->keys[1].bytes, CodeOf(600));
    roster_->records[1].gender = FRIEND_GENDER_UNKNOWN;
    const auto key = ProfileKey(600);
    std::memcpy(roster_->keys[6].bytes, key.data(), 12);
    PartnerInfoWithKey(key.data(), 'P');
    s32 slot = -1;
    EXPECT_EQ(Comm_FindFriendKey(save_, key.data(), &slot), COMM_FRIEND_SAME_PROFILE);
    EXPECT_EQ(slot, 1) << "before the same key in slot 6";
    // With slot 6 empty, only slot 1 can match from here on.
    std::memset(roster_->keys[6].bytes, 0, 12);

    // Counted before the update, which is what hands waiting results to the friend it refreshes.
    CommInfo_CountResult(COMM_RESULT_TRADE, 2);
    u32 results[8] = {};
    EXPECT_EQ(Comm_UpdateFriendRoster(save_, results, 0), 0u) << "nobody new";
    EXPECT_EQ(results[1], COMM_FRIEND_SAME_PROFILE);
    EXPECT_EQ(std::memcmp(roster_->keys[1].bytes, key.data(), 12), 0) << "the slot keeps the new key";
    EXPECT_EQ(roster_->records[1].groupName[0], 'P');
    EXPECT_EQ(roster_->records[1].trainerId, 4242u) << "a gender not yet known is learned with the id";
    EXPECT_EQ(roster_->records[1].gender, 1u);
    EXPECT_EQ(roster_->records[1].trades, 2u) << "the counted trades went to the refreshed friend";
    // The same lookup answered "same profile" before. Now that slot 1 has taken the partner's key,
    // it is an exact match.
    EXPECT_EQ(Comm_FindFriendKey(save_, key.data(), &slot), COMM_FRIEND_SAME_KEY);
    EXPECT_EQ(slot, 1);
}

// Registering a partner stores what the link counted with it so far.
TEST_F(FriendRosterLinkTest, ANewFriendsEntryTakesTheResultsCountedBeforeItWasStored)
{
    PartnerInfo(0x5A, 'G');
    // The partner is in no slot yet, so these three trades wait with the link's info.
    // Comm_RecordFriendTrade, by contrast, keeps nothing for a partner who is no friend.
    CommInfo_CountResult(COMM_RESULT_TRADE, 3);
    Comm_StoreFriendEntry(save_, 1, 4, 0, COMM_FRIEND_STORE_NEW);
    EXPECT_EQ(roster_->records[4].trades, 3u);
    EXPECT_NE(roster_->records[4].day, 0u) << "dated";
    // Storing empties the waiting count, otherwise the next refresh would add the same trades
    // again.
    EXPECT_EQ(CommInfo_GetResults(1)->trades, 0u) << "counted once";
}

} // namespace
