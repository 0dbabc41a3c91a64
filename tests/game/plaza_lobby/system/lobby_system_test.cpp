// The lobby system record over the client's mirror: players entering and
// leaving through the library's callbacks, the own entry, VIP phrases, the
// item weights and draw, the own profile's changes and its checksum.
#include "game/plaza_lobby/system/lobby_system.h"

#include "game/data/blocks/block_access.h"
#include "game/data/link/questionnaire_block.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/data/world/globe_place.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/phrase.h"
#include "lobby/lobby.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The list is short, so the numbers from a seed have to be brought into 0-99 before they can pick
// a word.
constexpr u32 kPassphraseWords = 100;

// The defaults describe a peer without an item whose status is not an attraction's, so an entry
// with them touches no item weight. The logged users stay 0, which does no harm because every log
// kind is empty.
LobbyProfile PeerProfile(u8 gender = 0, u8 item = LOBBY_ITEM_NONE, u8 status = 1)
{
    LobbyProfile profile;
    std::memset(&profile, 0, sizeof profile);
    const u16 name[] = { 'P', 'e', 'e', 'r', LOBBY_NAME_END };
    std::memcpy(profile.name, name, sizeof name);
    profile.gender = gender;
    profile.language = 2;
    profile.item = item;
    profile.status = status;
    std::memset(profile.logKinds, LOBBY_LOG_KIND_EMPTY, sizeof profile.logKinds);
    return profile;
}

// Peers come in through the client's library callbacks, which update the client's mirror and then
// call the lobby system. The tests read the outcome through the LobbySystem functions or directly
// from the record's fields. A test that deletes lobby_ must create it again before it ends,
// because TearDown deletes it once more.
class LobbySystemTest : public ::testing::Test {
protected:
    // The order matters: LobbySystem_Create reads the word list and builds the own profile from
    // the save, so the save, the archives and the heap must all be there before it. cb_ is fetched
    // once and is also used by tests that replace lobby_, so the callback table has to outlast a
    // single record.
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        // The passphrase words: word n is 1000 + n.
        std::vector<u8> words(kPassphraseWords * 4);
        for (u32 n = 0; n < kPassphraseWords; n++) {
            test::PutU32(words, n * 4, 1000 + n);
        }
        test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ words }));
        // Without fonts every name is unprintable and gets the stand-in name.
        std::vector<test::Codes> names(LOBBY_UNKNOWN_NAME_ENTRY + 1, test::GameText("Someone"));
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { LOBBY_UNKNOWN_NAME_BANK, test::BuildMessageBank(names, 0x2B1) } });
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE), 0);
        lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby_, nullptr);
        cb_ = LobbyClient_GetLibraryCallbacks();
    }

    // The record lives in the lobby heap and has to be deleted before that heap is destroyed.
    // Deleting it must also end the client.
    void TearDown() override
    {
        LobbySystem_Delete(lobby_);
        EXPECT_EQ(LobbyClient_Exists(), 0u);
        Heap_Destroy(LOBBY_SYSTEM_HEAP_ID);
    }

    // A peer through the library's callback, as the service reports it.
    void Enter(s32 id, s64 time, const LobbyProfile &profile)
    {
        // The two values are the entry time and the channel, the same pair EnterOwn writes into
        // the user's entry. The entry time decides who is the senior player.
        ZVQ_LobbySystemInfo info { time, 5 };
        cb_->userEntered(id, &info, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }

    void Leave(s32 id) { cb_->userLeft(id); }

    void ChangeProfile(s32 id, const LobbyProfile &profile)
    {
        cb_->profileChanged(id, reinterpret_cast<const u8 *>(&profile), sizeof profile);
    }

    // The own user: listed as the client lists it, then the own entry.
    s32 EnterOwn(s32 id, s64 time)
    {
        // The own user does not pass through cb_ here: the mirror is filled by hand. List, user
        // entry and profile must all be written before the callback at the end, because the lobby
        // system stores nothing for an id the client does not list.
        LobbyClientWork *work = LobbyClient_GetWork();
        LobbyUserList &list = work->lists[0];
        s32 slot = -1;
        // An id of -1 marks a free place. The loop stops at the first one, so the own user gets
        // the lowest free slot, as a peer does.
        for (u32 i = 0; i < list.capacity && slot < 0; i++) {
            if (list.ids[i] == -1) {
                slot = static_cast<s32>(i);
            }
        }
        // With a full list nothing has been changed yet, and -1 tells the test that there is no
        // slot.
        if (slot < 0) {
            return -1;
        }
        list.ids[slot] = id;
        list.count++;
        work->users[slot].entryTime = time;
        work->users[slot].channel = 5;
        // Profiles lie one after the other, profileSize bytes apart, so the slot number times that
        // size is the start of this user's bytes.
        std::memcpy(work->profiles + slot * work->profileSize, &lobby_->own.profile, LOBBY_PROFILE_SIZE);
        // This calls the lobby system's callback, not the library's. The last argument, 1, marks
        // the user as the own one; the direct call for a peer in a later test passes 0.
        work->callbacks.userEntered(id, work->profiles + slot * work->profileSize, work->context, 1);
        return slot;
    }

    void SetVips(const std::vector<LobbyVipEntry> &vips)
    {
        // A record is eight bytes: the user id at offset 0 and the phrase seed at offset 4. The
        // callback takes the number of records, not of bytes.
        std::vector<u8> records(vips.size() * 8);
        for (size_t i = 0; i < vips.size(); i++) {
            test::PutU32(records, i * 8, static_cast<u32>(vips[i].userId));
            test::PutU32(records, i * 8 + 4, vips[i].phraseSeed);
        }
        cb_->vipListReceived(0, records.data(), static_cast<u32>(vips.size()));
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    LobbySystem *lobby_ = nullptr;
    const ZVQ_LobbyCallbacks *cb_ = nullptr;
};

// The entered and left marks are cleared by reading them, so each change is reported to one caller
// only. Slots are given from the lowest, which is why ids 500, 501 and 502 are slots 0, 1 and 2.
TEST_F(LobbySystemTest, PlayersFillSlotsInOrderAndEachSlotsBitIsTakenOnce)
{
    for (s32 i = 0; i < 3; i++) {
        Enter(500 + i, 100 + i, PeerProfile(static_cast<u8>(i & 1)));
    }
    for (u32 slot = 0; slot < 3; slot++) {
        EXPECT_EQ(LobbySystem_IsSlotUsed(slot), 1u);
        ASSERT_NE(LobbySystem_GetProfile(lobby_, slot), nullptr);
        EXPECT_EQ(LobbyNews_GetPlayerGender(LobbySystem_GetNews(lobby_), slot), slot & 1);
        EXPECT_EQ(LobbySystem_TakePlayerEntered(lobby_, slot), 1u);
        EXPECT_EQ(LobbySystem_TakePlayerEntered(lobby_, slot), 0u);
    }
    EXPECT_EQ(LobbySystem_GetProfile(lobby_, 3), nullptr);
    EXPECT_EQ(LobbySystem_IsSlotUsed(3), 0u);
    // Id 501 sits in slot 1. Its profile and its presence in the news must both go, while the left
    // mark stays until it is taken.
    Leave(501);
    EXPECT_EQ(LobbySystem_TakePlayerLeft(lobby_, 1), 1u);
    EXPECT_EQ(LobbySystem_TakePlayerLeft(lobby_, 1), 0u);
    EXPECT_EQ(LobbySystem_GetProfile(lobby_, 1), nullptr);
    EXPECT_EQ(LobbyNews_IsPlayerPresent(LobbySystem_GetNews(lobby_), 1), 0u);

    // Slots run from 0 to 19. 20 is the first one outside, 31 would still be a bit of a 32-bit
    // word, and 200 lies far past both. Each call has to answer as for an empty slot, and only the
    // answers are checked here.
    test::AssertCounter asserts;
    EXPECT_EQ(LobbySystem_GetProfile(lobby_, 20), nullptr);
    EXPECT_EQ(LobbySystem_TakePlayerEntered(lobby_, 31), 0u);
    EXPECT_EQ(LobbySystem_IsVip(lobby_, 200), 0u);
    EXPECT_EQ(LobbySystem_GetVipPhrase(lobby_, 20), nullptr);
}

TEST_F(LobbySystemTest, ATwentyFirstUserLeavesNoTrace)
{
    for (s32 i = 0; i < 20; i++) {
        Enter(700 + i, 10, PeerProfile());
    }
    // The first twenty entries have set their bits. Clearing them makes any bit found later the
    // work of the user who did not fit.
    lobby_->enteredBits = 0;
    Enter(999, 5, PeerProfile());
    EXPECT_EQ(lobby_->enteredBits, 0u);
    // The callback for a user the client does not list stores nothing either.
    const LobbyProfile stray = PeerProfile(1, 3);
    // These calls skip the client and reach the lobby system directly with an id that has no slot.
    // The stray profile carries item 3, so a weight would drop if the item were counted.
    LobbySystem_OnUserEntered(999, reinterpret_cast<const u8 *>(&stray), lobby_, 0);
    LobbySystem_OnProfileChanged(999, reinterpret_cast<const u8 *>(&stray), lobby_);
    LobbySystem_OnUserLeft(999, lobby_);
    // Joining the three words with OR gives 0 only when every one of them is 0.
    EXPECT_EQ(lobby_->enteredBits | lobby_->leftBits | lobby_->profileChangedBits, 0u);
    for (u8 weight : lobby_->itemWeights) {
        EXPECT_EQ(weight, LOBBY_ITEM_WEIGHT_START);
    }
}

// The mark belongs to the smallest entry time, so 200 takes it from 300. On equal times the player
// in the lower slot has it, and a later arrival with the same time does not take it over.
TEST_F(LobbySystemTest, TheSeniorMarkGoesToTheOldestAndTiesKeepTheLowerSlot)
{
    LobbyNews *news = LobbySystem_GetNews(lobby_);
    Enter(10, 300, PeerProfile());
    EXPECT_EQ(LobbyNews_IsSeniorPlayer(news, 0), 1u);
    Enter(11, 200, PeerProfile());
    Enter(12, 200, PeerProfile());
    EXPECT_EQ(LobbyNews_IsSeniorPlayer(news, 0), 0u);
    EXPECT_EQ(LobbyNews_IsSeniorPlayer(news, 1), 1u);
    EXPECT_EQ(LobbyNews_IsSeniorPlayer(news, 2), 0u);
    // The senior leaves: the next oldest, the lower slot of the tie, takes the mark.
    Enter(13, 200, PeerProfile());
    // After id 11 leaves, slot 0 has time 300 and slots 2 and 3 both have 200, so the mark must be
    // searched for again and goes to slot 2.
    Leave(11);
    EXPECT_EQ(LobbyNews_IsSeniorPlayer(news, 2), 1u);
    EXPECT_EQ(LobbyNews_IsSeniorPlayer(news, 3), 0u);
    // A leaving junior moves nothing.
    Leave(13);
    EXPECT_EQ(LobbyNews_IsSeniorPlayer(news, 2), 1u);
}

// The own profile is made before the service has given the player an id, so userId is -1 until the
// own entry arrives. That entry fills in the id and both times and sends the profile once.
TEST_F(LobbySystemTest, TheOwnEntryFillsIdAndTimesAndSendsAgain)
{
    struct Case {
        const char *what;
        u8 language;
        u16 country;
        u32 homeHour;
    };
    // 2000-01-01 + 3 days, 05:06:07.
    const s64 entered = 3 * 86'400 + 5 * 3'600 + 6 * 60 + 7;
    // The home time needs a valid language and a country. If either is unusable it falls back to
    // 12:00, while the entry time is filled in every case.
    const Case cases[] = {
        { "a usable place", 2, 104, 5 },
        { "language 6", 6, 104, 12 },
        { "no country", 2, 0, 12 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new record brings userId back to -1 and empties the slots, so each case sees a first
        // entry.
        LobbySystem_Delete(lobby_);
        lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
        ASSERT_NE(lobby_, nullptr);
        lobby_->own.profile.language = c.language;
        lobby_->own.profile.country = c.country;
        // The two fields above were written directly. Without a new checksum the profile would
        // count as damaged, and the entry could not be stored in it.
        LobbySystem_UpdateOwnChecksum(lobby_);
        EXPECT_EQ(LobbySystem_GetOwnProfile(lobby_)->userId, -1);
        const u32 sent = lobby_->sentProfiles;
        const s32 slot = EnterOwn(42, entered);
        ASSERT_EQ(slot, 0);
        const LobbyProfile *own = LobbySystem_GetOwnProfile(lobby_);
        EXPECT_EQ(own->userId, 42);
        // The days drop out of the entry time: 277567 seconds leave 18367 after three full days,
        // which is 5 hours, 6 minutes and 7 seconds.
        EXPECT_EQ(own->entryTime[0], 5);
        EXPECT_EQ(own->entryTime[1], 6);
        EXPECT_EQ(own->entryTime[2], 7);
        EXPECT_EQ(own->homeTime[0], c.homeHour);
        EXPECT_EQ(own->homeTime[1], c.homeHour == 12 ? 0 : 6);
        EXPECT_EQ(lobby_->sentProfiles, sent + 1);
        // For the own slot the lobby system hands out its own profile, not the copy in the
        // client's mirror. Later own changes are therefore visible through the slot at once.
        EXPECT_EQ(LobbySystem_GetProfile(lobby_, 0), own);
        EXPECT_EQ(LobbySystem_TakePlayerEntered(lobby_, 0), 1u);
        EXPECT_EQ(LobbyNews_IsOwnPlayer(LobbySystem_GetNews(lobby_), 0), 1u);
        // Filling in the id and the times must also renew the checksum, or the player's own entry
        // would mark the visit as corrupted.
        EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 0u);
    }
}

TEST_F(LobbySystemTest, VipPhrasesComeFromTheSeedsBytes)
{
    // The list arrives before the players, who are looked up in it as they enter. A seed of 0
    // means a VIP without a phrase; user 22 is in no record and is no VIP.
    SetVips({ { 20, 0x0403'0201 }, { 21, 0 } });
    Enter(20, 1, PeerProfile());
    Enter(21, 2, PeerProfile());
    Enter(22, 3, PeerProfile());
    ASSERT_EQ(LobbySystem_HasVipPhrase(lobby_, 0), 1u);
    const u16 *phrase = LobbySystem_GetVipPhrase(lobby_, 0);
    ASSERT_NE(phrase, nullptr);
    // Bytes 1, 2, 3, 4 over 100 words: entries 5, 3, 5 and 7.
    EXPECT_EQ(phrase[0], 1005);
    EXPECT_EQ(phrase[1], 1003);
    EXPECT_EQ(phrase[2], 1005);
    EXPECT_EQ(phrase[3], 1007);
    EXPECT_EQ(LobbySystem_IsVip(lobby_, 1), 1u);
    EXPECT_EQ(LobbySystem_HasVipPhrase(lobby_, 1), 0u);
    EXPECT_EQ(LobbySystem_GetVipPhrase(lobby_, 1), nullptr);
    EXPECT_EQ(LobbySystem_IsVip(lobby_, 2), 0u);
    u8 flags[LOBBY_SLOTS];
    LobbySystem_GetVipFlags(lobby_, flags);
    // Slots 0 and 1 are flagged and slot 2 is not, so the sum is 2 whether or not a VIP has a
    // phrase.
    EXPECT_EQ(flags[0] + flags[1] + flags[2], 2);
    // Both VIPs are news, the one without a phrase too.
    LobbyNews *news = LobbySystem_GetNews(lobby_);
    u32 vipItems = 0;
    // Entering can queue other kinds of news too, so the whole queue is emptied and only the VIP
    // items are counted.
    while (LobbyNews_HasItems(news) != 0) {
        vipItems += LobbyNews_GetFirstType(news) == LOBBY_NEWS_VIP ? 1 : 0;
        LobbyNews_RemoveFirst(news);
    }
    EXPECT_EQ(vipItems, 2u);
    // Both marks belong to the slot and must go with the player, or the next user in slot 0 would
    // take over the phrase.
    Leave(20);
    EXPECT_EQ(LobbySystem_IsVip(lobby_, 0), 0u);
    EXPECT_EQ(LobbySystem_HasVipPhrase(lobby_, 0), 0u);

    // Without the word list a VIP with a seed is a VIP without a phrase.
    LobbySystem_Delete(lobby_);
    // The word list is read when the record is created, so the file has to go before
    // LobbySystem_Create. Removing it later would change nothing.
    std::remove(Archive_GetPath(ARCHIVE_ID_PASSPHRASES));
    lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
    ASSERT_NE(lobby_, nullptr);
    // The VIP list was lost with the old record and has to be sent again.
    SetVips({ { 20, 0x0403'0201 } });
    Enter(20, 1, PeerProfile());
    EXPECT_EQ(LobbySystem_IsVip(lobby_, 0), 1u);
    EXPECT_EQ(LobbySystem_GetVipPhrase(lobby_, 0), nullptr);
}

// The table keeps the first 128 records. Id 3127 is record 127, the last one kept, and id 3128 is
// the first one dropped, so only slot 0 is a VIP.
TEST_F(LobbySystemTest, AVipListOf128OrMoreEntriesStaysInItsTable)
{
    test::AssertCounter asserts;
    std::vector<LobbyVipEntry> vips;
    for (s32 i = 0; i < 140; i++) {
        vips.push_back({ 3000 + i, static_cast<u32>(i + 1) });
    }
    SetVips(vips);
    Enter(3000 + 127, 1, PeerProfile());
    Enter(3000 + 128, 2, PeerProfile());
    EXPECT_EQ(LobbySystem_IsVip(lobby_, 0), 1u);
    EXPECT_EQ(LobbySystem_IsVip(lobby_, 1), 0u);
}

// An item's kind is the item divided by three, so items 0-2 share one weight. A kind that players
// already carry becomes rarer in the draw, and itemCounted lets each slot lower a weight only once
// per visit.
TEST_F(LobbySystemTest, ItemsHalveTheirKindsWeightOncePerSlot)
{
    // Seven players with items of kind 0 (items 0-2).
    const u8 expected[] = { 50, 25, 12, 6, 3, 1, 0 };
    // The weight starts at 100 and is halved as a whole number: 25 becomes 12, 3 becomes 1, and
    // the seventh player brings it to 0.
    for (u32 i = 0; i < 7; i++) {
        // The player enters without an item, so the halving seen here comes from the profile
        // change alone.
        Enter(static_cast<s32>(100 + i), 1, PeerProfile());
        ChangeProfile(static_cast<s32>(100 + i), PeerProfile(0, static_cast<u8>(i % 3)));
        EXPECT_EQ(lobby_->itemWeights[0], expected[i]) << i;
        EXPECT_EQ(LobbySystem_TakeProfileChanged(lobby_, i), 1u);
    }
    // The same player again, and a later user in a counted slot, halve nothing.
    ChangeProfile(101, PeerProfile(0, 7));
    // Item 7 is of kind 2. Slot 1 was already counted for its first item, so the new kind keeps
    // its weight.
    EXPECT_EQ(lobby_->itemWeights[2], LOBBY_ITEM_WEIGHT_START);
    // User 200 takes over slot 0, the lowest free one. The counted mark outlives the player who
    // left, so item 9, of kind 3, halves nothing.
    Leave(100);
    Enter(200, 2, PeerProfile());
    ChangeProfile(200, PeerProfile(0, 9));
    EXPECT_EQ(lobby_->itemWeights[3], LOBBY_ITEM_WEIGHT_START);
    // A peer's item outside 0-26 is not counted and does not use up the slot.
    Enter(300, 3, PeerProfile());
    ChangeProfile(300, PeerProfile(0, 200));
    // User 300 is in slot 7. The slot stays uncounted, so a later valid item from it could still
    // halve a weight.
    EXPECT_EQ(lobby_->itemCounted[7], 0);
    for (u32 k = 1; k < LOBBY_ITEM_KINDS; k++) {
        EXPECT_EQ(lobby_->itemWeights[k], LOBBY_ITEM_WEIGHT_START) << k;
    }
    // A profile showing an attraction's status ends the slot's talk count.
    lobby_->talk.talkCounts[1] = 5;
    // User 101 is in slot 1, and status 4 is an attraction's.
    ChangeProfile(101, PeerProfile(0, LOBBY_ITEM_NONE, 4));
    EXPECT_EQ(lobby_->talk.talkCounts[1], 0);
}

// The draw picks a kind by weight and then returns one item of it: three times the kind, plus 2 if
// the own player is a VIP. For kind 4 this gives item 12, or item 14 for a VIP.
TEST_F(LobbySystemTest, TheDrawFollowsTheWeightsAndAVipGetsTheThirdOfItsKind)
{
    std::memset(lobby_->itemWeights, 0, sizeof lobby_->itemWeights);
    lobby_->itemWeights[4] = 10;
    for (u32 i = 0; i < 20; i++) {
        EXPECT_EQ(LobbySystem_DrawItem(lobby_), 12u);
    }
    // The own user must be in the list before entering. The seed is 0, so being a VIP is enough
    // and no phrase is needed.
    SetVips({ { 42, 0 } });
    ASSERT_EQ(EnterOwn(42, 1), 0);
    EXPECT_EQ(LobbySystem_DrawItem(lobby_), 14u);
    // Every kind can come up, within 0-26.
    std::memset(lobby_->itemWeights, 1, sizeof lobby_->itemWeights);
    u32 seen = 0;
    // With nine equal weights, an even draw misses some kind in 400 tries with a chance of about 9
    // * (8/9)^400, so the test does not depend on luck.
    for (u32 i = 0; i < 400; i++) {
        const u32 item = LobbySystem_DrawItem(lobby_);
        ASSERT_LE(item, LOBBY_ITEM_MAX);
        // The own player is still a VIP, so each item is the third of its kind. The highest is 8 *
        // 3 + 2 = 26.
        EXPECT_EQ(item % 3, 2u);
        seen |= 1u << (item / 3);
    }
    // Nine set bits stand for kinds 0 to 8.
    EXPECT_EQ(seen, 0x1FFu);
}

// A value is checked before anything is stored, so a refused change leaves the profile as it was
// and sends nothing. An accepted change sends the profile once.
TEST_F(LobbySystemTest, OwnChangesStoreCheckedValuesAndSendEachOnce)
{
    test::AssertCounter asserts;
    const LobbyProfile *own = LobbySystem_GetOwnProfile(lobby_);
    struct Case {
        const char *what;
        void (*change)(LobbySystem *);
        u16 type0, type1;
        u32 sends;
    };
    // The rows run on the same record, one after the other: the refused ones expect the types {3,
    // 5} that the second row stored. A single type always goes first, so {0, 5} is kept as {5, 0}.
    // The values refused are the first ones past their ranges.
    const Case cases[] = {
        { "types {0, 5}", [](LobbySystem *l) { LobbySystem_SetTypes(l, 0, 5); }, 5, 0, 1 },
        { "types {3, 5}", [](LobbySystem *l) { LobbySystem_SetTypes(l, 3, 5); }, 3, 5, 1 },
        { "type 18", [](LobbySystem *l) { LobbySystem_SetTypes(l, 18, 1); }, 3, 5, 0 },
        { "item 27", [](LobbySystem *l) { LobbySystem_SetItem(l, 27); }, 3, 5, 0 },
        { "status 15", [](LobbySystem *l) { LobbySystem_SetStatus(l, 15); }, 3, 5, 0 },
        { "answer 3", [](LobbySystem *l) { LobbySystem_SetQuestionnaireAnswer(l, 4, 3); }, 3, 5, 0 },
        { "log kind 24", [](LobbySystem *l) { LobbySystem_LogActivity(l, 24, 1); }, 3, 5, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const u32 sent = lobby_->sentProfiles;
        c.change(lobby_);
        EXPECT_EQ(own->types[0], c.type0);
        EXPECT_EQ(own->types[1], c.type1);
        EXPECT_EQ(lobby_->sentProfiles, sent + c.sends);
    }
    EXPECT_EQ(own->item, LOBBY_ITEM_NONE);
    EXPECT_EQ(own->status, 0);
    EXPECT_EQ(own->questionnaireAnswer, LOBBY_ANSWER_NONE);

    // An accepted answer does more than fill the profile: it sets the answered mark and also
    // completes guide topic 6.
    LobbySystem_SetQuestionnaireAnswer(lobby_, 4, 2);
    EXPECT_EQ(own->questionnaireNumber, 4);
    EXPECT_EQ(LobbySystem_GetAnsweredMark(lobby_), 1u);
    EXPECT_EQ(lobby_->guideDone[6], 1);
    LobbySystem_SetVisitedMark(lobby_);
    EXPECT_EQ(LobbySystem_GetVisitedMark(lobby_), 1u);
    // The visited and answered marks are independent, so setting one must not clear the other.
    EXPECT_EQ(LobbySystem_GetAnsweredMark(lobby_), 1u);
    EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 0u);
}

// Taking up an attraction's status logs nothing. The entry is made when the status is left, and it
// names no user.
TEST_F(LobbySystemTest, LeavingAnAttractionsStatusIsLoggedAndTheSameStatusSendsNothing)
{
    const LobbyProfile *own = LobbySystem_GetOwnProfile(lobby_);
    LobbySystem_SetStatus(lobby_, 3);
    const u32 sent = lobby_->sentProfiles;
    LobbySystem_SetStatus(lobby_, 3);
    EXPECT_EQ(lobby_->sentProfiles, sent);
    EXPECT_EQ(LobbyActivityLog_GetKind(&lobby_->log, 0), LOBBY_LOG_KIND_EMPTY);
    LobbySystem_SetStatus(lobby_, 1);
    // The new status and the log entry belong to one change and go out in a single send.
    EXPECT_EQ(lobby_->sentProfiles, sent + 1);
    EXPECT_EQ(own->status, 1);
    EXPECT_EQ(own->logKinds[0], 17); // 14 + the status left
    EXPECT_EQ(own->logUsers[0], -1);
    // A talk ends when the status becomes anything but talking.
    lobby_->talk.role = 2;
    lobby_->talk.state = 2;
    // Status 9 is the talking status, so the talk set up above goes on. The following change to 1
    // ends it and clears the role.
    LobbySystem_SetStatus(lobby_, 9);
    EXPECT_EQ(lobby_->talk.role, 2);
    LobbySystem_SetStatus(lobby_, 1);
    EXPECT_EQ(lobby_->talk.role, 0);
    EXPECT_EQ(lobby_->talk.state, LOBBY_TALK_ENDED);
}

// The own log reaches the peers inside the profile, so forgetting a user there also has to send
// the profile again. The thirteenth entry pushes out kind 0 with user 900, which leaves kind 1
// with user 901 as the oldest.
TEST_F(LobbySystemTest, ThirteenLoggedActivitiesReachTheProfileAndLeaversAreForgotten)
{
    for (u32 i = 0; i < 13; i++) {
        LobbySystem_LogActivity(lobby_, i, static_cast<s32>(i == 12 ? 77 : 900 + i));
    }
    const LobbyProfile *own = LobbySystem_GetOwnProfile(lobby_);
    EXPECT_EQ(own->logKinds[0], 12);
    EXPECT_EQ(own->logUsers[0], 77);
    EXPECT_EQ(own->logKinds[11], 1);
    EXPECT_EQ(own->logUsers[11], 901);
    // A user who enters, or leaves, under an id the log names is forgotten each time.
    u32 sent = lobby_->sentProfiles;
    Enter(77, 1, PeerProfile());
    EXPECT_EQ(lobby_->sentProfiles, sent + 1);
    EXPECT_EQ(own->logUsers[0], -1);
    // The id has to be logged again, because the entry above has already replaced it with -1 and
    // leaving would find nothing to forget.
    LobbySystem_LogActivity(lobby_, 3, 77);
    EXPECT_EQ(own->logUsers[0], 77);
    sent = lobby_->sentProfiles;
    Leave(77);
    EXPECT_EQ(lobby_->sentProfiles, sent + 1);
    EXPECT_EQ(own->logUsers[0], -1);
    // Nothing named: nothing sent.
    sent = lobby_->sentProfiles;
    Enter(77, 2, PeerProfile());
    Leave(77);
    EXPECT_EQ(lobby_->sentProfiles, sent);
}

// The setters check the own profile's checksum before they store. On a mismatch they mark the
// visit as corrupted and return, so the damaged profile is neither changed nor sent to the peers.
TEST_F(LobbySystemTest, ADamagedOwnProfileMarksTheVisitCorruptedAndStoresNothing)
{
    test::AssertCounter asserts;
    auto *own = const_cast<LobbyProfile *>(LobbySystem_GetOwnProfile(lobby_));
    EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 0u);
    own->status = 7; // a stray write the checksum does not cover
    const u32 sent = lobby_->sentProfiles;
    LobbySystem_SetItem(lobby_, 5);
    LobbySystem_SetTypes(lobby_, 1, 2);
    LobbySystem_LogActivity(lobby_, 2, 3);
    EXPECT_EQ(own->item, LOBBY_ITEM_NONE);
    EXPECT_EQ(own->types[0], 0);
    EXPECT_EQ(lobby_->sentProfiles, sent);
    EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 1u);
    const LobbyProfile approved = PeerProfile();
    // The approved profile has status 1. The stray 7 staying in place shows that the service's
    // copy is refused as well once the profile is damaged.
    LobbySystem_OnProfileApproved(reinterpret_cast<const u8 *>(&approved), sizeof approved, lobby_);
    EXPECT_EQ(own->status, 7);
}

// Damage to the log is noticed by the addition, but only the log itself is marked then.
// LobbySystem_Update carries that over to the visit, which is why the first check still answers 0.
TEST_F(LobbySystemTest, ADamagedActivityLogMarksTheVisitCorruptedAtTheFramesEnd)
{
    test::AssertCounter asserts;
    lobby_->log.values[3] = 12;
    LobbySystem_LogActivity(lobby_, 1, 1);
    EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 0u);
    LobbySystem_Update(lobby_);
    EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 1u);
}

// The service may send back fewer or more bytes than a profile has. Fields past the received bytes
// keep their local values, and bytes past the profile are ignored.
TEST_F(LobbySystemTest, TheApprovedProfileTakesOnlyTheBytesThatCame)
{
    const LobbyProfile *own = LobbySystem_GetOwnProfile(lobby_);
    const u16 local[LOBBY_PROFILE_NAME_LENGTH] = { own->name[0], own->name[1], own->name[2], own->name[3],
        own->name[4], own->name[5], own->name[6], own->name[7] };
    struct Case {
        const char *what;
        u32 size;
        bool tailTaken;
    };
    // The trainer id lies within the first 100 bytes and is taken in every case. The questionnaire
    // number lies behind them, so the shortest case keeps LOBBY_QUESTIONNAIRE_NONE.
    const Case cases[] = { { "100 bytes", 100, false }, { "200 bytes", 200, true }, { "152 bytes", 152, true } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u8> bytes(c.size, 0);
        LobbyProfile approved = PeerProfile();
        const u16 name[] = { 'O', 'k', LOBBY_NAME_END };
        std::memcpy(approved.name, name, sizeof name);
        approved.trainerId = 0xABCD;
        approved.questionnaireNumber = 9;
        // The copy is limited to the smaller of both sizes, so neither the buffer nor the profile
        // is overrun. In the longest case the bytes behind the profile stay 0.
        std::memcpy(bytes.data(), &approved, c.size < sizeof approved ? c.size : sizeof approved);
        LobbySystem_OnProfileApproved(bytes.data(), c.size, lobby_);
        EXPECT_EQ(own->trainerId, 0xABCDu);
        EXPECT_EQ(own->questionnaireNumber, c.tailTaken ? 9 : LOBBY_QUESTIONNAIRE_NONE);
        // The local screens keep the player's own name; the approved one is sent.
        EXPECT_EQ(std::memcmp(own->name, local, sizeof local), 0);
        EXPECT_EQ(lobby_->own.approvedName[0], 'O');
        EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 0u);
        // An approval without data must leave the profile and its checksum matching.
        LobbySystem_OnProfileApproved(nullptr, 0, lobby_);
        EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 0u);
        // Back to the own profile for the next case.
        LobbyProfile_BuildOwn(&lobby_->own.profile, lobby_->own.localName, save_);
        // LobbyProfile_BuildOwn writes straight into the profile, so the checksum has to follow
        // before the next case, which would otherwise be refused as damaged.
        LobbySystem_UpdateOwnChecksum(lobby_);
    }
}

// The member table holds slots, not user ids. Id 62 is in slot 1 and the own user in slot 2, so
// positions 0 and 1 read 1 and 2.
TEST_F(LobbySystemTest, MinigameMembersComeOnlyFromUsersOfTheChannel)
{
    Enter(61, 1, PeerProfile());
    Enter(62, 2, PeerProfile());
    ASSERT_EQ(EnterOwn(60, 3), 2);
    test::AssertCounter asserts;
    LobbySystem_ClearMinigameMembers(lobby_);
    LobbySystem_SetMinigameMember(lobby_, 62, 0);
    LobbySystem_SetOwnMinigameMember(lobby_, 1);
    // Position 4 is one past the table, and id 99 on the next line has no slot. Both are refused.
    // A cleared position reads 0, the same as slot 0, so the two asserts counted at the end are
    // what shows the refusals.
    LobbySystem_SetMinigameMember(lobby_, 61, 4);
    LobbySystem_SetMinigameMember(lobby_, 99, 2);
    u8 members[4];
    LobbySystem_GetMinigameMembers(lobby_, members);
    EXPECT_EQ(members[0], 1);
    EXPECT_EQ(members[1], 2);
    EXPECT_EQ(members[2], 0);
    EXPECT_EQ(members[3], 0);
    EXPECT_EQ(asserts.count(), 2);
}

// An event's bit lasts until the next LobbySystem_Update, so a screen has one frame to see it.
// Event 25 is unknown and must not set a bit anywhere in the word.
TEST_F(LobbySystemTest, TheLockSetsItsBitForAFrameAndAnUnknownEventNothing)
{
    EXPECT_EQ(LobbySystem_IsLocked(lobby_), 0u);
    cb_->scheduleEvent(25);
    for (u32 bit = 0; bit < 32; bit++) {
        EXPECT_EQ(LobbySystem_IsEventBitSet(lobby_, bit), 0u);
    }
    cb_->scheduleEvent(0);
    EXPECT_EQ(LobbySystem_IsLocked(lobby_), 1u);
    EXPECT_EQ(LobbySystem_IsEventBitSet(lobby_, 0), 1u);
    LobbyTimeOfDay lock = 0;
    // The lock also gives the news its lock time.
    EXPECT_EQ(LobbyNews_GetLockTime(LobbySystem_GetNews(lobby_), &lock), 1u);
    LobbySystem_Update(lobby_);
    EXPECT_EQ(LobbySystem_IsEventBitSet(lobby_, 0), 0u);
    // Locking is a state of its own: the lobby is then neither closed nor closing.
    EXPECT_EQ(LobbySystem_IsClosed(lobby_), 0u);
    EXPECT_EQ(LobbySystem_IsClosing(lobby_), 0u);
    // The next guide is the lowest topic not done yet. After topics 0 to 5 it is 6, and once that
    // is done none is left. Topic 7 is outside the table and changes nothing.
    EXPECT_EQ(LobbySystem_GetNextGuide(lobby_), 0u);
    for (u32 topic = 0; topic < 6; topic++) {
        LobbySystem_SetGuideDone(lobby_, topic);
    }
    EXPECT_EQ(LobbySystem_GetNextGuide(lobby_), 6u);
    LobbySystem_SetGuideDone(lobby_, 6);
    LobbySystem_SetGuideDone(lobby_, 7);
    EXPECT_EQ(LobbySystem_GetNextGuide(lobby_), LOBBY_GUIDE_NONE);
}

TEST_F(LobbySystemTest, SmallFlagsCountDownAndKeepTheirValues)
{
    LobbySystem_StartCooldown(lobby_);
    // The cooldown lasts 900 updates: it still runs after 899 and ends with the next one.
    for (u32 i = 0; i < 899; i++) {
        LobbySystem_Update(lobby_);
    }
    EXPECT_EQ(LobbySystem_IsCooldownRunning(lobby_), 1u);
    LobbySystem_Update(lobby_);
    EXPECT_EQ(LobbySystem_IsCooldownRunning(lobby_), 0u);
    u64 words[3] = { 1, 2, 3 };
    u64 out[3] = {};
    // Until words have been stored the cache answers 0, which lets the caller tell an empty cache
    // from stored zeros.
    EXPECT_EQ(LobbySystem_GetBoardCache(lobby_, out), 0u);
    LobbySystem_SetBoardCache(lobby_, words);
    EXPECT_EQ(LobbySystem_GetBoardCache(lobby_, out), 1u);
    EXPECT_EQ(out[2], 3u);
    LobbySystem_SetSubAppResult(lobby_, 4);
    EXPECT_EQ(LobbySystem_GetSubAppResult(lobby_), 4u);
    EXPECT_EQ(LobbySystem_WasClosedInSubApp(lobby_), 0u);
    LobbySystem_SetClosedInSubApp(lobby_);
    EXPECT_EQ(LobbySystem_WasClosedInSubApp(lobby_), 1u);
}

// The answer reaches the save only when the record is deleted. A visit without an answer must not
// write its "none" values, or it would wipe the answer of an earlier visit.
TEST_F(LobbySystemTest, TheQuestionnaireAnswerIsSavedWhenTheVisitEndsAndKeptByAVisitWithoutOne)
{
    LobbySystem_SetQuestionnaireAnswer(lobby_, 31, 1);
    LobbySystem_Delete(lobby_);
    const QuestionnaireBlock *block = SaveData_GetQuestionnaireBlock(save_);
    EXPECT_EQ(QuestionnaireBlock_GetNumber(block), 31);
    EXPECT_EQ(QuestionnaireBlock_GetAnswer(block), 1);
    lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
    ASSERT_NE(lobby_, nullptr);
    LobbySystem_Delete(lobby_);
    EXPECT_EQ(QuestionnaireBlock_GetNumber(block), 31);
    EXPECT_EQ(QuestionnaireBlock_GetAnswer(block), 1);
    // TearDown deletes lobby_ again, so it has to point to a live record.
    lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
    ASSERT_NE(lobby_, nullptr);
}

// A place is listed once. The own 104 comes first, the peer with the same country adds nothing,
// and 999 reads as no country. That leaves 105 and then the shared place 106, which tag 1 sets
// apart from the own one.
TEST_F(LobbySystemTest, ThePlaceListHoldsOwnPlayersAndSharedPlaces)
{
    lobby_->own.profile.country = 104;
    LobbySystem_UpdateOwnChecksum(lobby_);
    LobbyProfile peer = PeerProfile();
    peer.country = 104;
    Enter(5, 1, peer);
    peer.country = 105;
    Enter(6, 2, peer);
    peer.country = 999;
    Enter(7, 3, peer);
    // The shared place lies at index 3 with nothing set before it, so unused places have to be
    // passed over without taking up an entry in the list.
    LobbyClient_GetWork()->worldPlaces[3] = { 106, 0, 1 };
    LobbyPlaceList *list = LobbySystem_BuildPlaceList(lobby_);
    EXPECT_EQ(LobbyPlaceList_GetCountry(list, 0), 104u);
    EXPECT_EQ(LobbyPlaceList_GetTag(list, 0), 0u);
    EXPECT_EQ(LobbyPlaceList_GetCountry(list, 1), 105u);
    EXPECT_EQ(LobbyPlaceList_GetCountry(list, 2), 106u);
    EXPECT_EQ(LobbyPlaceList_GetTag(list, 2), 1u);
    EXPECT_EQ(LobbyPlaceList_GetState(list, 3), 0u);
}

// The journal calls work in a heap of their own, which has to exist first. It must be empty again
// at the end, as every call has to give back what it took.
TEST_F(LobbySystemTest, MeetingsAndAttractionsGoIntoTodaysJournal)
{
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, LOBBY_JOURNAL_HEAP_ID, 0x4000), 0);
    Enter(5, 1, PeerProfile(1));
    JournalPage *page = Journal_GetTodayPage(SaveData_GetJournal(save_), 1);
    ASSERT_NE(page, nullptr);
    // The first entry of the day lands in interactions[0]. Every later one in this test is read
    // from interactions[1], so this pointer follows the newest entry.
    const u8 *latest = page->interactions[1];
    LobbySystem_JournalTalkA(lobby_, 0);
    EXPECT_EQ(page->interactions[0][0], 22);
    EXPECT_EQ(page->interactions[0][1], 1);
    // Without fonts the name cannot be shown: the stand-in name is kept.
    EXPECT_EQ(page->interactions[0][2] | page->interactions[0][3] << 8, test::GameChars("Someone")[0]);
    LobbySystem_JournalTalkB(lobby_, 0);
    EXPECT_EQ(latest[0], 23);
    LobbySystem_JournalTalkB(lobby_, 7); // an empty slot adds nothing
    EXPECT_EQ(latest[0], 23);
    struct Case {
        u32 kind;
        u8 type, flags;
    };
    // The kind selects the entry type: 1, 4, 5 and 6 become 24 to 27. Only kind 1 sets the flags
    // byte. Kind 7, tried after the loop, adds nothing, so 27 stays the newest.
    const Case cases[] = { { 1, 24, 1 }, { 4, 25, 0 }, { 5, 26, 0 }, { 6, 27, 0 } };
    for (const Case &c : cases) {
        LobbySystem_JournalMinigame(lobby_, c.kind);
        EXPECT_EQ(latest[0], c.type) << c.kind;
        EXPECT_EQ(latest[1], c.flags) << c.kind;
    }
    LobbySystem_JournalMinigame(lobby_, 7);
    EXPECT_EQ(latest[0], 27);
    LobbySystem_JournalVisit(lobby_);
    EXPECT_EQ(latest[0], 28);
    EXPECT_EQ(Heap_GetBlockCount(LOBBY_JOURNAL_HEAP_ID), 0u);
    Heap_Destroy(LOBBY_JOURNAL_HEAP_ID);
}

// The presence calls are plain function pointers, so their lambdas cannot capture anything and
// keep their counts in a global instead. Only the address of the record matters here.
struct PresenceLog {
    const TrainerInfo *madeFrom = nullptr;
    int made = 0;
    int freed = 0;
    u8 record[36] {};
};
PresenceLog gPresence;

// The lobby system owns the presence it has made: it is freed on request or with the visit,
// whichever comes first, and never twice.
TEST_F(LobbySystemTest, ThePresenceIsMadeOnceAndFreedWithTheVisit)
{
    gPresence = {};
    LobbySystem_SetPresenceCalls(
        [](const TrainerInfo *info, u32) -> void * {
            gPresence.madeFrom = info;
            gPresence.made++;
            return gPresence.record;
        },
        [](void *record) {
            EXPECT_EQ(record, gPresence.record);
            gPresence.freed++;
        });
    test::AssertCounter asserts;
    LobbySystem_PublishPresence(lobby_);
    // A second publish while a presence exists raises an assert and makes nothing. After a free,
    // publishing works again, which is why made reaches 2 further down.
    LobbySystem_PublishPresence(lobby_);
    EXPECT_EQ(gPresence.made, 1);
    EXPECT_EQ(gPresence.madeFrom, SaveData_GetTrainerInfo(save_));
    EXPECT_EQ(asserts.count(), 1);
    LobbySystem_FreePresence(lobby_);
    LobbySystem_FreePresence(lobby_);
    EXPECT_EQ(gPresence.freed, 1);
    LobbySystem_PublishPresence(lobby_);
    LobbySystem_Delete(lobby_);
    EXPECT_EQ(gPresence.freed, 2);
    // The calls are set without naming a lobby, so they outlast the record and would reach later
    // tests. With null calls publishing makes nothing, and made stays at 2.
    LobbySystem_SetPresenceCalls(nullptr, nullptr);
    lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
    ASSERT_NE(lobby_, nullptr);
    LobbySystem_PublishPresence(lobby_);
    EXPECT_EQ(gPresence.made, 2);
}

// The own profile is built once, in LobbySystem_Create. The record from SetUp was made before the
// save was changed, so it has to be replaced before the profile can be checked.
TEST_F(LobbySystemTest, TheOwnProfileIsBuiltFromTheSavedGame)
{
    TrainerInfo *trainer = SaveData_GetTrainerInfo(save_);
    const u16 name[] = { 'K', 'i', 'm', LOBBY_NAME_END };
    TrainerInfo_SetNameChars(trainer, name);
    TrainerInfo_SetId(trainer, 0x0BAD'F00D);
    TrainerInfo_SetGender(trainer, 1);
    TrainerInfo_SetAppearance(trainer, 13);
    TrainerInfo_SetLanguage(trainer, 7);
    GlobeData_SetOwnPlace(SaveData_GetGlobeData(save_), 104, 0);
    for (u16 species : { u16 { 25 }, u16 { 150 } }) {
        test::PlainCreature plain;
        plain.Put(test::PLAIN_A, 0, 2, species);
        const CreatureRecord creature = test::EncodeCreature(plain);
        Party_AddCreature(SaveData_GetParty(save_), &creature);
    }
    LobbySystem_Delete(lobby_);
    lobby_ = LobbySystem_Create(save_, LOBBY_SYSTEM_HEAP_ID);
    ASSERT_NE(lobby_, nullptr);
    const LobbyProfile *own = LobbySystem_GetOwnProfile(lobby_);
    EXPECT_EQ(own->userId, -1);
    EXPECT_EQ(own->trainerId, 0x0BAD'F00Du);
    EXPECT_EQ(std::memcmp(own->name, name, sizeof name), 0);
    EXPECT_EQ(std::memcmp(lobby_->own.localName, name, sizeof name), 0);
    // Two creatures are in the party. The four empty places are filled with 495 instead of 0.
    const u16 species[LOBBY_PROFILE_PARTY] = { 25, 150, 495, 495, 495, 495 };
    EXPECT_EQ(std::memcmp(own->species, species, sizeof species), 0);
    EXPECT_EQ(own->gender, 1);
    EXPECT_EQ(own->language, 7);
    // The profile stores the look's index, not the look itself: look 13 of a female trainer is
    // index 10, and the reader on the next line turns it back into 13.
    EXPECT_EQ(own->appearance, 10);
    EXPECT_EQ(LobbyProfile_GetAppearance(own), 13u);
    EXPECT_EQ(LobbyProfile_GetCountry(own), 104u);
    EXPECT_EQ(own->item, LOBBY_ITEM_NONE);
    EXPECT_EQ(own->mark, LOBBY_PROFILE_MARK);
    EXPECT_EQ(own->status, 0);
    EXPECT_EQ(own->logKinds[11], LOBBY_LOG_KIND_EMPTY);
    EXPECT_EQ(own->logUsers[11], -1);
    EXPECT_EQ(own->questionnaireNumber, LOBBY_QUESTIONNAIRE_NONE);
    EXPECT_EQ(own->questionnaireAnswer, LOBBY_ANSWER_NONE);
    EXPECT_EQ(LobbySystem_IsDataCorrupted(lobby_), 0u);
}

// The message is 20 bytes: four user ids of four bytes each, lowest byte first, then the count at
// byte 16, 8 and 0, and the minigame at byte 19. All four ids are written even when the count is
// 1.
TEST(LobbySystemResultNewsTest, TheWinnersMessageIsLaidOutByteByByteAndOnlyForTheThreeGames)
{
    struct Case {
        u32 minigame;
        u32 count;
        u32 built;
    };
    const Case cases[] = { { 0, 1, 1 }, { 1, 2, 1 }, { 2, 4, 1 }, { 3, 1, 0 }, { 255, 4, 0 } };
    // The bytes of the first id all differ, so a wrong byte order shows: 0x01020304 must become 4,
    // 3, 2, 1. The -1 becomes four bytes of 0xFF.
    const s32 users[4] = { 0x01020304, -1, 7, 0 };
    for (const Case &c : cases) {
        u8 out[LOBBY_NEWS_MESSAGE_SIZE];
        // A built message starts with 4, so a first byte that is still 0xEE shows that a refused
        // minigame left the buffer alone.
        std::memset(out, 0xEE, sizeof out);
        EXPECT_EQ(LobbySystem_BuildMinigameResultNews(c.minigame, c.count, users, out), c.built) << c.minigame;
        if (c.built == 0) {
            EXPECT_EQ(out[0], 0xEE) << "nothing written";
            continue;
        }
        const u8 expected[LOBBY_NEWS_MESSAGE_SIZE] = { 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0, 0, 0, 0,
            static_cast<u8>(c.count), 8, 0, static_cast<u8>(c.minigame) };
        EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0) << c.minigame;
    }
}

} // namespace
