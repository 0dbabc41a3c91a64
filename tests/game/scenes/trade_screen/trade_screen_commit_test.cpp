// The agreed exchange on one side: what the arriving creature becomes, what
// the records learn, what the arguments carry to the film, and the guards.
#include "game/scenes/trade_screen/trade_screen_commit.h"

#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/text/string.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/blocks/block_access.h"
#include "game/data/storage/party.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/host_clock.h"
#include "support/link_seam.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The journal test compares this with a single bit, so it has to be 0 or 1, and 1 can be told from
// a field left at zero.
constexpr u32 kPartnerGender = 1;
constexpr u16 kPartnerName[] = { 'R', 'i', 'o', CHAR_END };

// The lambdas below capture nothing and reach the mark here, so it lives outside the fixture and
// outlasts each test. SetUp therefore puts it back to 0.
u32 sMark = 0;
const TradeMarkAccess kMarkAccess = { [](SaveData *) { return sMark; }, [](SaveData *, u32 mark) { sMark = mark; } };

u32 Get(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

// Creature_SetValue reads the value through a pointer, so the by-value parameter gives callers
// something to pass a plain number through.
void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

// The defaults describe an ordinary creature and the rows name what differs. The capsule starts at
// 3 rather than 0, so a test can see it being cleared, and location 10 is neither the egg's 2002
// nor the special 86.
struct Traded {
    u32 species;
    bool egg = false;
    u32 event = 0;
    u32 metLocation = 10;
    u32 friendship = 12;
    u32 capsule = 3;
};

// Calls the commit without running the screen. The fixture supplies what the commit works on: a
// save, a link, two parties and the arguments, whose pointers lead to members the tests can read
// afterwards.
class TradeCommitTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The date is fixed before the clock starts, because an egg's meeting date and the
        // journal's page for today both come from it.
        clock_.SetUtc(2010, 5, 17, 12, 0, 0);
        // The index reads each species' gender ratio.
        test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_EGG + 1, test::SpeciesRecord({})));
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        Clock_Init();
        // No screen runs here to set up its own heap, so the fixture creates it.
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, TRADE_SCREEN_HEAP, 0x10000));
        SysTask_InitSystemLists();
        Comm_ClearCommandError();
        seam_ = std::make_unique<test::LinkSeam>(0, 1);
        seam_->Start();
        Comm_RequestRelayMode();
        seam_->Frames(3);
        CommInfo_Init(save_, nullptr);
        TradeScreen_RegisterSpecialMark(&kMarkAccess);
        sMark = 0;
        own_ = SaveData_GetParty(save_);
        Party_InitWithCapacity(own_, 6);
        Party_InitWithCapacity(&partner_, 6);
        journal_ = Journal_GetTodayPage(SaveData_GetJournal(save_), 1);
        args_.save = save_;
        args_.journal = journal_;
        args_.records = SaveData_GetGameRecords(save_);
        args_.partnerInfo = &partnerInfo_;
        args_.sentCreature = &sent_;
        args_.receivedCreature = &received_;
        // A successful commit writes the own slot, which may be 0, so -1 stands for no trade yet.
        args_.tradedSlot = -1;
    }

    void TearDown() override
    {
        // The accessor is a global registration, so it is taken back before the next test starts.
        // The link seam then goes before the link state it works with.
        TradeScreen_RegisterSpecialMark(nullptr);
        seam_.reset();
        CommState_Destroy();
    }

    // Has the peer send its trainer info as link id 1, which is what gives the commit a profile to
    // read. Tests that skip this call run with no partner profile.
    void PartnerInfo()
    {
        CommPlayerInfo info {};
        std::memcpy(info.trainer.name, kPartnerName, sizeof kPartnerName);
        info.trainer.id = 31337;
        info.trainer.gender = kPartnerGender;
        std::memset(info.friendKey, 0x42, sizeof info.friendKey);
        ASSERT_EQ(seam_->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE), 1u);
        // The block has to be delivered and stored before the profile can be asked for.
        seam_->Frames(4);
        ASSERT_NE(CommInfo_GetPlayerProfile(1), nullptr);
    }

    static CreatureRecord Make(const Traded &t)
    {
        CreatureRecord creature = test::MakeCreature({ .species = t.species });
        Set(&creature, CREATURE_VALUE_EGG_FLAG, t.egg ? 1 : 0);
        Set(&creature, CREATURE_VALUE_EVENT, t.event);
        Set(&creature, CREATURE_VALUE_MET_LOCATION, t.metLocation);
        Set(&creature, CREATURE_VALUE_FRIENDSHIP, t.friendship);
        Set(&creature, CREATURE_VALUE_CAPSULE_ID, t.capsule);
        return creature;
    }

    // Starts both parties afresh, since a commit changes them. The partner's offered creature goes
    // behind a filler in slot 1, so with the default slots 0 and 1 a mix-up of the two indexes
    // would bring the wrong species.
    void Parties(const std::vector<u32> &own, const Traded &take)
    {
        Party_InitWithCapacity(own_, 6);
        Party_InitWithCapacity(&partner_, 6);
        for (u32 species : own) {
            const CreatureRecord creature = test::MakeCreature({ .species = species });
            Party_AddCreature(own_, &creature);
        }
        const CreatureRecord filler = test::MakeCreature({ .species = 16 });
        Party_AddCreature(&partner_, &filler);
        const CreatureRecord offered = Make(take);
        Party_AddCreature(&partner_, &offered);
    }

    // Returns what the commit returns: 1 when the exchange was made, 0 when it was refused.
    u32 Commit(u32 ownSlot = 0, u32 partnerSlot = 1)
    {
        return TradeScreen_CommitTrade(own_, &partner_, ownSlot, partnerSlot, &args_);
    }

    test::TempDir dir_;
    test::HostClock clock_ { "UTC0" };
    SaveData *save_ = nullptr;
    std::unique_ptr<test::LinkSeam> seam_;
    Party *own_ = nullptr;
    Party partner_ {};
    JournalPage *journal_ = nullptr;
    TrainerInfo partnerInfo_ {};
    CreatureRecord sent_ {};
    CreatureRecord received_ {};
    TradeScreenArgs args_ {};
};

TEST_F(TradeCommitTest, TheArrivingCreatureIsAdjustedToItsNewOwner)
{
    PartnerInfo();
    struct Case {
        const char *what;
        Traded take;
        u32 friendship;
        u32 metLocation;
        bool indexed;
    };
    // 12 rises to 70 and 255 falls to 70, so the friendship is set and not merely raised or
    // capped. The egg keeps its 5, since for an egg the same field counts towards hatching.
    const Case cases[] = {
        { "a creature arrives with friendship 70", { .species = 25, .friendship = 12 }, 70, 10, true },
        { "a tame one too", { .species = 25, .friendship = 255 }, 70, 10, true },
        { "an egg keeps its count, meets at 2002 today", { .species = 175, .egg = true, .friendship = 5 }, 5, 2002,
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Parties({ 133, 1 }, c.take);
        // A copy, because the arriving creature takes over this very slot and a pointer would show
        // that one instead.
        const CreatureRecord given = *Party_GetCreature(own_, 0);
        // The records live in the save and add up over the rows, so each row measures from its own
        // start.
        const u32 tradesBefore = GameRecords_Get(static_cast<GameRecords *>(args_.records), TRADE_RECORD_TRADES);
        ASSERT_EQ(Commit(), 1u);
        const CreatureRecord *arrived = Party_GetCreature(own_, 0);
        EXPECT_EQ(Get(arrived, CREATURE_VALUE_SPECIES), c.take.species);
        EXPECT_EQ(Get(arrived, CREATURE_VALUE_FRIENDSHIP), c.friendship);
        EXPECT_EQ(Get(arrived, CREATURE_VALUE_CAPSULE_ID), 0u) << "no capsule travels";
        EXPECT_EQ(Get(arrived, CREATURE_VALUE_MET_LOCATION), c.metLocation);
        if (c.take.egg) {
            // Years count from 2000, so the fixed date 2010-05-17 is stored as 10, 5 and 17 in
            // three fields in a row.
            EXPECT_EQ(Get(arrived, CREATURE_VALUE_MET_YEAR), 10u);
            EXPECT_EQ(Get(arrived, CREATURE_VALUE_MET_YEAR + 1), 5u);
            EXPECT_EQ(Get(arrived, CREATURE_VALUE_MET_YEAR + 2), 17u);
        }
        IndexProgress *index = SaveData_GetIndexProgress(save_);
        // The egg's species, 175, appears in no other row, so a mark for it would have come from
        // the egg itself. An egg must not give away its kind through the index.
        EXPECT_EQ(IndexProgress_IsSeen(index, c.take.species), c.indexed ? 1u : 0u);
        EXPECT_EQ(IndexProgress_IsCaught(index, c.take.species), c.indexed ? 1u : 0u);
        // The screen's copy of the partner's party holds what was given.
        EXPECT_EQ(std::memcmp(Party_GetCreature(&partner_, 1), &given, sizeof given), 0);
        EXPECT_EQ(Party_GetCount(own_), 2u);
        // The arguments carry both creatures, the partner and the slot.
        EXPECT_EQ(std::memcmp(&sent_, &given, sizeof given), 0);
        // The film gets the creature as it now stands in the party, with the new friendship and no
        // capsule, not the record the partner offered.
        EXPECT_EQ(std::memcmp(&received_, arrived, sizeof received_), 0);
        EXPECT_EQ(partnerInfo_.id, 31337u);
        EXPECT_EQ(partnerInfo_.name[0], 'R');
        EXPECT_EQ(args_.tradedSlot, 0);
        EXPECT_EQ(GameRecords_Get(static_cast<GameRecords *>(args_.records), TRADE_RECORD_TRADES), tradesBefore + 1);
        // The journal's trade entry names the partner and the creature.
        const u8 *entry = journal_->interactions[journal_->interactions[1][0] != 0 ? 1 : 0];
        // The page collects entries from row to row, so the lookup above takes interactions[1]
        // once it is in use and interactions[0] before that.
        EXPECT_EQ(entry[0], JOURNAL_INTERACTION_TRADE);
        EXPECT_EQ(entry[1] & 1, kPartnerGender);
        EXPECT_EQ(entry[2], 'R');
        // The name starts at byte 2 with two bytes for each character, low byte first: R at 2, i
        // at 4, o at 6, and the end code 0xFFFF at 8 and 9.
        EXPECT_EQ(entry[6], 'o');
        EXPECT_EQ(entry[8] | entry[9] << 8, 0xFFFF);
    }
}

TEST_F(TradeCommitTest, TheSpecialMarkIsSetOnceAndOnlyForItsKind)
{
    struct Case {
        const char *what;
        Traded take;
        u32 markBefore;
        u32 markAfter;
    };
    // For 493 either sign is enough, while 492 gets no mark even with both. The last row starts
    // from 2 because writing the usual 1 over it would show.
    const Case cases[] = {
        { "493 with the event flag", { .species = 493, .event = 1 }, 0, 1 },
        { "493 met at 86", { .species = 493, .metLocation = 86 }, 0, 1 },
        { "493 neither", { .species = 493 }, 0, 0 },
        { "another kind with both", { .species = 492, .event = 1, .metLocation = 86 }, 0, 0 },
        { "a mark already set stays", { .species = 493, .event = 1 }, 2, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The mark outlives the row, so it is set anew each time.
        sMark = c.markBefore;
        Parties({ 133, 1 }, c.take);
        ASSERT_EQ(Commit(), 1u);
        EXPECT_EQ(sMark, c.markAfter);
    }
}

TEST_F(TradeCommitTest, TheVoiceRecordingStaysWhileTheOwnPartyHeldItsKind)
{
    struct Case {
        const char *what;
        std::vector<u32> own;
        u32 received;
        bool kept;
    };
    // The search covers the own party as it was before the exchange. That is why a 441 given away
    // in this trade still keeps the recording, and a 441 just received does not.
    const Case cases[] = {
        { "the kind given away still counts", { 441, 1 }, 25, true },
        { "the kind elsewhere in the party", { 1, 441 }, 25, true },
        { "none: cleared", { 1, 4 }, 25, false },
        { "receiving the kind does not keep it", { 1, 4 }, 441, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VoiceRecording *voice = SaveData_GetVoiceRecording(save_);
        // Set again for each row, since an earlier row may have cleared it.
        voice->recorded = 1;
        Parties(c.own, { .species = c.received });
        ASSERT_EQ(Commit(), 1u);
        EXPECT_EQ(voice->recorded, c.kept ? 1u : 0u);
    }
}

TEST_F(TradeCommitTest, AGoneProfileAndBadSlotsTakeTheirSafePaths)
{
    // No partner info: an empty trainer and a journal entry without a name.
    std::memset(&partnerInfo_, 0x5A, sizeof partnerInfo_);
    Parties({ 133, 1 }, { .species = 25 });
    ASSERT_EQ(Commit(), 1u);
    // Bytes the commit left alone would still hold the 0x5A fill, so an exact match shows that the
    // whole trainer record was rewritten.
    TrainerInfo empty {};
    TrainerInfo_Init(&empty);
    EXPECT_EQ(std::memcmp(&partnerInfo_, &empty, sizeof empty), 0);
    const u8 *entry = journal_->interactions[0];
    EXPECT_EQ(entry[0], JOURNAL_INTERACTION_TRADE);
    // The end code stands where the first letter would be, which makes the name empty.
    EXPECT_EQ(entry[2] | entry[3] << 8, 0xFFFF);

    struct Case {
        const char *what;
        u32 ownSlot;
        u32 partnerSlot;
    };
    // Both parties hold two creatures, so slot 2 is the first one past the end. The first two rows
    // pair it with a good slot on the other side, so each side's check is tried by itself.
    for (const Case c : { Case { "own slot past the party", 2, 1 }, Case { "partner slot past the party", 0, 2 },
             Case { "far out", 0xFFFF'FFFF, 0xFFFF'FFFF } }) {
        SCOPED_TRACE(c.what);
        Parties({ 133, 1 }, { .species = 25 });
        Party ownBefore;
        Party_Copy(own_, &ownBefore);
        // The successful commit above left 0 here, so it is reset to show that a refused one does
        // not write it.
        args_.tradedSlot = -1;
        EXPECT_EQ(Commit(c.ownSlot, c.partnerSlot), 0u);
        // A refusal has to come before the first write: the own party must match its copy byte for
        // byte.
        EXPECT_EQ(std::memcmp(&ownBefore, own_, sizeof ownBefore), 0);
        EXPECT_EQ(args_.tradedSlot, -1);
    }
    // The slots are good this time. A missing place for the received creature is reason enough to
    // refuse.
    args_.receivedCreature = nullptr;
    EXPECT_EQ(Commit(), 0u);
    EXPECT_EQ(TradeScreen_CommitTrade(nullptr, &partner_, 0, 1, &args_), 0u);
    // There is no result to check. The call has to return without touching the missing page.
    TradeScreen_AddTradeJournalEntry(nullptr, Party_GetCreature(own_, 0)); // nothing
}

} // namespace
