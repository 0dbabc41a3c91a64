// The link battle's start-up blocks as they arrive: where each goes, what
// is counted, and what a peer's bad or doubled block is refused with.
#include "game/battle/battle_comm.h"

#include "battle_fixture.h"
#include "game/battle/battle_setup_access.h"
#include "game/data/blocks/link_records.h"
#include "game/link/comm_command.h"
#include "game/link/comm_state.h"
#include "game/system/records/trainer_info.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "support/link_battle_partner.h"
#include "support/link_seam.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

// The id inside the partner's sample trainer info and link record blocks, so finding it in the
// setup or the contact list proves that the partner's data was stored there.
constexpr u32 kRivalId = 0x0102'0304;

// Each link test calls Install, hands blocks in through Deliver or over a LinkSeam, then reads
// three results: the data in setup_, the counts in work_ and the link's error flag.
class BattleCommTest : public test::BattleFixture {
protected:
    // The command table that Install sets leads the handlers here, so the table has to be taken
    // off before the fixture goes.
    BattleLinkWork work_ {};
    // Stands in for the save's contact list. It starts as zeros, which lets a test see that a
    // record was not added.
    u8 contacts_[LINK_RECORD_COUNT * LINK_RECORD_SIZE] {};

    void SetUp() override
    {
        test::BattleFixture::SetUp();
        // The flag lives outside the fixture, so one raised in an earlier test would still be up
        // here and spoil the checks for 0.
        CommState_SetAuxFlag(0);
        ASSERT_NE(Heap_Create(3, BATTLE_HEAP, 0x8000), 0u);
    }

    void TearDown() override
    {
        // Runs in every test, also where no link records were prepared and the pointer is still
        // null. It comes before the block count so that records still held do not show up as a
        // leak.
        BattleComm_FreeLinkRecords(&work_);
        CommCmd_SetTable(nullptr, 0, nullptr);
        // Has to be read before the heap is destroyed: a block that a test left behind shows here.
        EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), 0u);
        Heap_Destroy(BATTLE_HEAP);
        test::BattleFixture::TearDown();
    }

    // Starts a round: a new setup of the given battle type and a cleared work, so both counts
    // begin at 0. Clearing also forgets work_.linkRecords, so a test calls this before
    // BattleComm_PrepareLinkRecord and not after it. The error flag is not touched; a test that
    // loops clears it itself.
    void Install(u32 type, u32 ownNetId = 0)
    {
        NewSetup(type);
        setup_->ownNetId = static_cast<u16>(ownNetId);
        setup_->linkContacts = contacts_;
        work_ = {};
        BattleComm_SetTable(&work_, setup_);
    }

    // A party block of the given capacity holding the kinds (the count may
    // claim more than the capacity: the creatures go in past it).
    static std::vector<u8> SmallParty(u32 capacity, const std::vector<u32> &kinds)
    {
        Party party {};
        party.capacity = capacity;
        // The bound is the array's size and not the party's capacity: SmallParty(2, { 25, 26, 27
        // }) fills three creatures and counts 3. Both numbers are then within six, and only
        // comparing them with each other finds the party unsound.
        for (u32 i = 0; i < kinds.size() && i < PARTY_CAPACITY; i++) {
            party.creatures[i] = test::MakeCreature({ .species = kinds[i] });
        }
        party.count = static_cast<u32>(kinds.size());
        const auto *bytes = reinterpret_cast<const u8 *>(&party);
        // The whole structure goes out whatever the capacity, so a party of one slot makes a block
        // as long as a party of six.
        return { bytes, bytes + sizeof party };
    }

    // A whole block as the link hands it on: through the one dispatcher,
    // from the sender's id (the link's own frames: the test below).
    static void Deliver(u32 netId, u32 command, const std::vector<u8> &data)
    {
        CommCmd_Dispatch(netId, command, static_cast<u32>(data.size()), data.data());
    }
};

TEST_F(BattleCommTest, EachPlayersBlockGoesToItsSlotOnceAndCounts)
{
    Install(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    // Not const, because the id is overwritten below to make the second block differ from the
    // first.
    std::vector<u8> info = test::LinkBattlePartner::TrainerInfoBlock();
    Deliver(1, BATTLE_COMM_TRAINER_INFO, info);
    EXPECT_EQ(setup_->trainerInfos[1]->id, kRivalId);
    EXPECT_EQ(work_.receivedCount, 1);

    // The same player again, with other data: neither stored nor counted.
    std::memset(info.data() + offsetof(TrainerInfo, id), 0x55, 4);
    // The changed block is sound in itself, as it is stored after the reset further down. It is
    // dropped here because player 1 was already counted.
    Deliver(1, BATTLE_COMM_TRAINER_INFO, info);
    EXPECT_EQ(setup_->trainerInfos[1]->id, kRivalId);
    EXPECT_EQ(work_.receivedCount, 1);
    EXPECT_EQ(work_.dropped, 1u);

    // A new count takes the player again.
    BattleComm_ResetReceived(&work_, 0);
    Deliver(1, BATTLE_COMM_TRAINER_INFO, info);
    // Four bytes of 0x55 read as this id in either byte order.
    EXPECT_EQ(setup_->trainerInfos[1]->id, 0x5555'5555u);
    EXPECT_EQ(work_.receivedCount, 1);
    // A doubled block is dropped quietly: it adds to the dropped count but does not raise the
    // error flag.
    EXPECT_EQ(CommState_GetAuxFlag(), 0u);
}

TEST_F(BattleCommTest, WithBit0x80ThePlayersTakeSlots0And2AndOnlyTheParentSendsSlots1And3)
{
    Install(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE | BATTLE_TYPE_LINK | BATTLE_TYPE_FACILITY);
    Deliver(1, BATTLE_COMM_TRAINER_INFO, test::LinkBattlePartner::TrainerInfoBlock());
    EXPECT_EQ(setup_->trainerInfos[2]->id, kRivalId) << "player 1 in slot 2";
    // Guards against using the link id itself as the slot, which would put player 1's info here.
    EXPECT_NE(setup_->trainerInfos[1]->id, kRivalId);

    // The count stands at 1 from here, so the refused record leaves it at 1 and the parent's
    // brings it to 2.
    BattleComm_ResetReceived(&work_, 1);
    Deliver(1, BATTLE_COMM_PARTNER_RECORD_3, test::LinkBattlePartner::TrainerRecordBlock());
    EXPECT_EQ(work_.receivedCount, 1) << "a child's record for slot 3 is refused";
    // The sample record's class is 5. Looking at the slot as well as the count shows that the
    // refused record was not written before it was turned away.
    EXPECT_NE(setup_->trainers[3].data.trainerClass, 5u);
    Deliver(0, BATTLE_COMM_PARTNER_RECORD_3, test::LinkBattlePartner::TrainerRecordBlock());
    EXPECT_EQ(work_.receivedCount, 2);
    EXPECT_EQ(setup_->trainers[3].data.trainerClass, 5u);
}

// A party carrying an egg is sound: only a record that fails its check
// reads as the bad egg.
TEST_F(BattleCommTest, APartyWithAnEggIsTaken)
{
    Install(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    std::vector<u8> block = test::LinkBattlePartner::PartyBlock(25);
    // The block is changed through a Party copied out and back, as the vector holds plain bytes.
    // Party_AddCreature raises the count from 1 to 2, and the egg lands at index 1.
    Party party;
    std::memcpy(&party, block.data(), sizeof party);
    CreatureRecord egg = test::MakeCreature({ .species = 9 });
    const u32 yes = 1;
    Creature_SetValue(&egg, CREATURE_VALUE_EGG_FLAG, &yes);
    Party_AddCreature(&party, &egg);
    std::memcpy(block.data(), &party, sizeof party);
    Deliver(1, BATTLE_COMM_PARTY, block);
    EXPECT_EQ(work_.receivedCount, 1);
    EXPECT_EQ(CommState_GetAuxFlag(), 0u);
    EXPECT_EQ(Party_GetCount(setup_->parties[1]), 2u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(setup_->parties[1], 1), CREATURE_VALUE_EGG_FLAG, nullptr), 1u);
}

// A party made with fewer slots than six (a selection of the party menu,
// the battle room's swap of three) is the partner's whole party.
TEST_F(BattleCommTest, APartyOfFewerSlotsThanSixIsTaken)
{
    const struct {
        u32 capacity;
        // The three cases are a full party of three, a full party of one, and one creature in
        // three slots, where the count is below the capacity.
        std::vector<u32> kinds;
    } cases[] = { { 3, { 25, 26, 27 } }, { 1, { 25 } }, { 3, { 25 } } };
    for (const auto &c : cases) {
        // Names the case as two digits, capacity then count: 33, 11 and 31.
        SCOPED_TRACE(c.capacity * 10 + c.kinds.size());
        Install(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
        CommState_SetAuxFlag(0);
        Deliver(1, BATTLE_COMM_PARTY, SmallParty(c.capacity, c.kinds));
        EXPECT_EQ(work_.receivedCount, 1);
        EXPECT_EQ(work_.dropped, 0u);
        EXPECT_EQ(CommState_GetAuxFlag(), 0u);
        ASSERT_EQ(Party_GetCount(setup_->parties[1]), c.kinds.size());
        for (u32 i = 0; i < c.kinds.size(); i++) {
            EXPECT_EQ(Creature_GetValue(Party_GetCreature(setup_->parties[1], i), CREATURE_VALUE_SPECIES, nullptr),
                c.kinds[i]);
        }
        // The next Install makes a new setup, so this one is given back first, and the pointer is
        // cleared so that nothing uses it afterwards. The command table still refers to the freed
        // setup, so no block may be delivered until Install has run again.
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

// On the link's frames a start-up block comes in pieces over many frames,
// most bigger than the link's own scratch: each sender's is gathered in
// the work and reaches its handler whole, and the link stays up.
TEST_F(BattleCommTest, StartUpBlocksArriveWholeOverTheLinksFrames)
{
    test::LinkSeam seam(0, 1);
    seam.Start();
    Comm_RequestRelayMode();
    // The limit turns a link that never reaches relay mode into a failed assertion below instead
    // of an endless loop.
    for (int frame = 0; frame < 30 && Comm_GetTransferMode() != 1; frame++) {
        seam.Frame();
    }
    ASSERT_EQ(Comm_GetTransferMode(), 1u);
    // The partner's commands reach the game's handlers only.
    seam.SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    Install(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    const std::vector<u8> party = test::LinkBattlePartner::PartyBlock(25);
    const std::vector<u8> record = test::LinkBattlePartner::TrainerRecordBlock();
    const std::vector<u8> voice(BATTLE_COMM_VOICE_SIZE, 0x11);
    const struct {
        u32 command;
        const std::vector<u8> *block;
    } blocks[] = { { BATTLE_COMM_PARTY, &party }, { BATTLE_COMM_TRAINER_RECORD, &record }, { BATTLE_COMM_VOICE, &voice } };
    for (const auto &b : blocks) {
        SCOPED_TRACE(b.command);
        // Starts a new count for every block, so the 1 expected below belongs to this block and
        // not to an earlier one.
        BattleComm_ResetReceived(&work_, 0);
        ASSERT_EQ(seam.PeerSendByRef(1, b.command, b.block->data(), static_cast<u32>(b.block->size())), 1u);
        // Stops as soon as the peer has sent its last piece. If 400 frames are not enough, the
        // count below fails.
        for (int frame = 0; frame < 400 && !seam.PeerSent(1); frame++) {
            seam.Frame();
        }
        // Sent by the peer does not yet mean handled by the game: these frames let the last piece
        // arrive and the handler run.
        seam.Frames(4);
        EXPECT_EQ(Comm_HasError(), 0u);
        EXPECT_EQ(work_.receivedCount, 1) << "the partner's block came";
        EXPECT_EQ(work_.dropped, 0u);
    }
    // Checked after all three blocks, so it also shows that the later ones did not write over the
    // party.
    EXPECT_EQ(std::memcmp(setup_->parties[1], party.data(), party.size()), 0) << "the party whole, in its slot";
    EXPECT_EQ(setup_->trainers[1].data.trainerClass, 5u);
    // The seam ends with this body, before TearDown runs, so the battle's table is taken off while
    // the link is still there.
    CommCmd_SetTable(nullptr, 0, nullptr);
}

// Queues the exchange word from a call whose frame is gone by the time the
// link packs it.
[[gnu::noinline]] u32 SendWordFromAnEndedCall(BattleLinkWork *work, u32 word)
{
    // The word is a parameter of this call and ends with it. Were the function inlined, the word
    // could live in the test body's frame and outlast the packing, and the test would prove
    // nothing.
    return BattleComm_SendValue(work, word);
}

// Reuses the stack such a call left.
[[gnu::noinline]] void OverwriteStack()
{
    // Volatile keeps the compiler from dropping writes that nobody reads. A word taken from this
    // stack would read 0xA5A5A5A5, far from the 320 that was sent.
    volatile u8 bytes[4096];
    for (u32 i = 0; i < sizeof bytes; i++) {
        bytes[i] = 0xA5;
    }
}

// The exchange word goes by reference: the partner and the game itself (its
// relayed copy) get the word given even when the caller's stack was reused
// before the frame was packed. A word read from a dead frame elects the
// wrong engine of a four-player battle.
TEST_F(BattleCommTest, TheExchangeWordArrivesAsGivenAfterTheCallersStackWasReused)
{
    test::LinkSeam seam(0, 1);
    seam.Start();
    Comm_RequestRelayMode();
    for (int frame = 0; frame < 30 && Comm_GetTransferMode() != 1; frame++) {
        seam.Frame();
    }
    ASSERT_EQ(Comm_GetTransferMode(), 1u);
    seam.SetReply([](u32, const std::vector<u8> &) { return std::vector<test::LinkBlock> {}; });
    Install(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    // The game's side enters the sync point first, then the peer's message for the same point
    // arrives. The word is sent once both are there.
    CommTiming_StartSync(BATTLE_SYNC_VALUE);
    const u8 point = BATTLE_SYNC_VALUE;
    ASSERT_EQ(seam.PeerSend(1, COMM_CMD_SYNC_NO, &point, 1), 1u);
    seam.Frames(4);
    ASSERT_EQ(CommTiming_IsSyncReached(BATTLE_SYNC_VALUE), 1u);

    // 320 is 0x140, which goes out as the bytes 40 01 00 00. With two bytes that are not zero, a
    // word cut to one byte or sent in the other order would show.
    ASSERT_EQ(SendWordFromAnEndedCall(&work_, 320), 1u);
    OverwriteStack();
    seam.Frames(4);
    std::vector<std::vector<u8>> words;
    for (const test::LinkBlock &block : seam.Received()) {
        // The seam keeps the other blocks it received too, so the exchange words are picked out by
        // command. Exactly one is expected: a word sent twice fails as well.
        if (block.command == BATTLE_COMM_VALUE) {
            words.push_back(block.data);
        }
    }
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0], (std::vector<u8> { 0x40, 0x01, 0, 0 })) << "the partner's copy";
    EXPECT_EQ(setup_->linkOrder[0], 320u) << "the game's own, relayed";
    EXPECT_EQ(Comm_HasError(), 0u);
    CommCmd_SetTable(nullptr, 0, nullptr);
}

// A peer's block that fails its check is not used and raises the link's
// error flag; one from a link id past the four is dropped unread.
TEST_F(BattleCommTest, BadBlocksFromThePeerAreRefused)
{
    struct Case {
        const char *name;
        u32 netId;
        u32 command;
        // A function and not a finished block, so the bytes are made when the case's turn comes,
        // after Install. The cases that change a partner block begin with a sound one and spoil
        // it.
        std::function<std::vector<u8>()> block;
        bool raisesError;
    };
    const Case cases[] = {
        { "a trainer info whose name never ends", 1, BATTLE_COMM_TRAINER_INFO,
            [] {
                std::vector<u8> info = test::LinkBattlePartner::TrainerInfoBlock();
                // Fills all eight 16-bit characters of the name, which leaves no room for the
                // 0xFFFF that ends it.
                std::memset(info.data(), 0x41, 16);
                return info;
            },
            true },
        { "a trainer class past the tables", 1, BATTLE_COMM_TRAINER_RECORD,
            [] {
                std::vector<u8> record = test::LinkBattlePartner::TrainerRecordBlock();
                record[1] = 112;
                return record;
            },
            true },
        { "a party of seven", 1, BATTLE_COMM_PARTY,
            [] {
                std::vector<u8> party = test::LinkBattlePartner::PartyBlock(25);
                // The block begins with the capacity, then the count at byte 4 and the first
                // creature at byte 8. Both numbers are small and little-endian, so changing their
                // lowest byte sets them.
                party[4] = 7;
                return party;
            },
            true },
        { "a party whose capacity is above six", 1, BATTLE_COMM_PARTY,
            [] {
                std::vector<u8> party = test::LinkBattlePartner::PartyBlock(25);
                party[0] = 40;
                return party;
            },
            true },
        { "a party of capacity 0", 1, BATTLE_COMM_PARTY,
            [] {
                std::vector<u8> party = test::LinkBattlePartner::PartyBlock(25);
                // The count stays at 1, so this party also claims a creature that it has no slot
                // for.
                party[0] = 0;
                return party;
            },
            true },
        { "a party counting more than its capacity", 1, BATTLE_COMM_PARTY,
            [] { return SmallParty(2, { 25, 26, 27 }); }, true },
        { "a creature whose sum fails", 1, BATTLE_COMM_PARTY,
            [] {
                std::vector<u8> party = test::LinkBattlePartner::PartyBlock(25);
                // Flipping every bit is sure to change the byte, whatever the encoded data holds
                // there.
                party[8 + 40] ^= 0xFF; // inside the first creature's blocks
                return party;
            },
            true },
        { "a creature that claims to be decoded", 1, BATTLE_COMM_PARTY,
            [] {
                std::vector<u8> party = test::LinkBattlePartner::PartyBlock(25);
                party[8 + 4] |= 0x3; // both decoded flags: its bytes would be read as they are
                // Spoiled like the case before: the flags must not spare a creature the check of
                // its sum.
                party[8 + 40] ^= 0xFF;
                return party;
            },
            true },
        { "a link record whose name never ends", 1, BATTLE_COMM_LINK_RECORD,
            [] {
                std::vector<u8> record = test::LinkBattlePartner::LinkRecordBlock();
                std::memset(record.data(), 0x41, 16);
                return record;
            },
            true },
        { "link id 4", 4, BATTLE_COMM_VOICE, [] { return std::vector<u8>(BATTLE_COMM_VOICE_SIZE, 1); }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Install(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
            CommState_SetAuxFlag(0);
        // Taken before the delivery, so the comparison holds whatever party the new setup came
        // with.
        const u32 count = Party_GetCount(setup_->parties[1]);
        Deliver(c.netId, c.command, c.block());
        EXPECT_EQ(work_.receivedCount, 0);
        EXPECT_EQ(work_.dropped, 1u);
        // Bad contents raise the flag, while a sender id out of range is dropped without it. Both
        // add one to the dropped count.
        EXPECT_EQ(CommState_GetAuxFlag(), c.raisesError ? 1u : 0u);
        // The spoiled trainer info still carries this id, since only its name was overwritten, so
        // finding it here would mean the block was stored before its check.
        EXPECT_NE(setup_->trainerInfos[1]->id, kRivalId);
        EXPECT_NE(setup_->trainers[1].data.trainerClass, 112u);
        EXPECT_EQ(Party_GetCount(setup_->parties[1]), count) << "the setup's party is untouched";
        BattleSetup_Free(setup_);
        setup_ = nullptr;
    }
}

TEST_F(BattleCommTest, AnotherPlayersLinkRecordJoinsTheSavesListAndTheOwnOnlyCounts)
{
    Install(BATTLE_TYPE_TRAINER | BATTLE_TYPE_LINK);
    ASSERT_EQ(BattleComm_PrepareLinkRecord(&work_), 1u);
    ASSERT_NE(work_.linkRecords, nullptr);
    // The own record comes back from link id 0, as the relay would bring it. It is copied out of
    // the work first, so the handler does not read from the work's own block.
    Deliver(0, BATTLE_COMM_LINK_RECORD, std::vector<u8>(work_.block, work_.block + BATTLE_COMM_LINK_RECORD_SIZE));
    EXPECT_EQ(work_.receivedCount, 1);
    const std::vector<u8> empty(LINK_RECORD_SIZE, 0);
    // New records go in at the front of the list, so looking at the first place is enough.
    EXPECT_EQ(std::memcmp(contacts_, empty.data(), LINK_RECORD_SIZE), 0) << "the own record is not a contact";

    Deliver(1, BATTLE_COMM_LINK_RECORD, test::LinkBattlePartner::LinkRecordBlock());
    EXPECT_EQ(work_.receivedCount, 2);
    u32 id = 0;
    std::memcpy(&id, contacts_ + LINK_RECORD_ID, 4);
    EXPECT_EQ(id, kRivalId);
    // The buffer has one place per link id, each as long as a whole block, so sender 1 begins one
    // block in. The contact list keeps just the first LINK_RECORD_SIZE bytes of it.
    EXPECT_EQ(std::memcmp(work_.linkRecords + BATTLE_COMM_LINK_RECORD_SIZE, contacts_, LINK_RECORD_SIZE), 0)
        << "kept in the sender's receive buffer";
}

TEST_F(BattleCommTest, TheOwnLinkRecordCarriesTheTrainerAndEveryPlayerMet)
{
    TrainerInfo trainer {};
    const u16 name[8] = { 1, 2, 3, 0xFFFF };
    std::memcpy(trainer.name, name, sizeof name);
    trainer.id = 77;
    trainer.language = 2;
    trainer.gameVersion = 11;
    trainer.gender = 1;
    u8 list[LINK_RECORD_COUNT * LINK_RECORD_SIZE] {};
    // Gives each of the 16 players values of its own, so a record copied from the wrong place
    // would show.
    for (u32 n = 0; n < LINK_RECORD_COUNT; n++) {
        u8 *met = list + n * LINK_RECORD_SIZE;
        const u32 metId = 1000 + n;
        std::memcpy(met + LINK_RECORD_ID, &metId, 4);
        met[LINK_RECORD_LANGUAGE] = static_cast<u8>(n);
        met[LINK_RECORD_VERSION] = 10;
        met[LINK_RECORD_GENDER] = static_cast<u8>(n & 1);
    }
    u8 record[BATTLE_COMM_LINK_RECORD_SIZE];
    BattleComm_BuildLinkRecord(&trainer, list, record);
    EXPECT_EQ(std::memcmp(record, name, sizeof name), 0);
    // 77 fits in the lowest byte, which is why one byte is enough to check the id.
    EXPECT_EQ(record[LINK_RECORD_ID], 77);
    EXPECT_EQ(record[LINK_RECORD_LANGUAGE], 2);
    EXPECT_EQ(record[LINK_RECORD_VERSION], 11);
    EXPECT_EQ(record[LINK_RECORD_GENDER], 1);
    u32 last = 0;
    // The last of the 16 players is checked, as a loop that stops early would miss it: its id is
    // 1000 + 15.
    std::memcpy(&last, record + LINK_RECORD_MET_IDS + 4 * 15, 4);
    EXPECT_EQ(last, 1015u);
    // Three bytes belong to each player met. For player 15 they start at 45, where the language 15
    // is; the gender, 15 & 1 = 1, is at 47.
    EXPECT_EQ(record[LINK_RECORD_MET_BYTES + 3 * 15], 15);
    EXPECT_EQ(record[LINK_RECORD_MET_BYTES + 3 * 15 + 2], 1);
}

TEST_F(BattleCommTest, AKnownPlayersRecordReplacesItsOldOneAtTheFront)
{
    u8 list[LINK_RECORD_COUNT * LINK_RECORD_SIZE] {};
    auto record = [](u32 id, u8 mark) {
        std::vector<u8> r(LINK_RECORD_SIZE, 0);
        std::memcpy(r.data() + LINK_RECORD_ID, &id, 4);
        // The mark tells a new record from an old one with the same id.
        r[LINK_RECORD_SIZE - 1] = mark;
        return r;
    };
    // Seventeen records go into sixteen places: id 17 ends at the front, id 2 at the back, and id
    // 1 is pushed out.
    for (u32 id = 1; id <= 17; id++) {
        LinkRecords_Add(list, record(id, 1).data(), 1);
    }
    auto idAt = [&](u32 n) {
        u32 id = 0;
        std::memcpy(&id, list + n * LINK_RECORD_SIZE + LINK_RECORD_ID, 4);
        return id;
    };
    EXPECT_EQ(idAt(0), 17u);
    EXPECT_EQ(idAt(15), 2u) << "the oldest dropped out";
    // Id 9 sits at index 8. Its old record is taken out before the new one goes in front, so ids
    // 17 to 10 move back by one and ids 8 to 2 stay where they are.
    LinkRecords_Add(list, record(9, 2).data(), 1);
    EXPECT_EQ(idAt(0), 9u);
    EXPECT_EQ(list[LINK_RECORD_SIZE - 1], 2) << "the new record";
    EXPECT_EQ(idAt(15), 2u) << "nobody else left";
    u32 nines = 0;
    for (u32 n = 0; n < LINK_RECORD_COUNT; n++) {
        nines += idAt(n) == 9 ? 1 : 0;
    }
    EXPECT_EQ(nines, 1u);
}

} // namespace
