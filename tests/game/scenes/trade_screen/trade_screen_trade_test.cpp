// A linked trade that completes, through script command 174 with the
// scripted second screen: both offer and agree, the exchange is written,
// the film plays in exchange mode, a creature holding its trade item
// evolves, the screen opens again and saves both games together, then both
// quit and the partner is registered as a friend. Also the partner that
// leaves during the film, and the friend registration's cases.
#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/records/game_records.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_wireless.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_screen/trade_screen_commit.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/link/comm_field.h"
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"
#include "game/sound/sound.h"
#include "game/sound/sound_state.h"
#include "reg/reg_display.h"
#include "sim/g3/sim_renderer.h"
#include "support/evolution_scene_data.h"
#include "support/fork_run.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/host_clock.h"
#include "support/save_fixture.h"
#include "support/sound_layer.h"
#include "support/trade_anim_data.h"
#include "support/trade_partner.h"
#include "support/wireless_icon_data.h"
#include "trade_screen_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

using test::TradeScreenField;

// Plays one console's side of a linked trade frame by frame against a scripted partner object and
// checks the dialog states, the live save data and the bytes of save.bin. OpenLinkTrade builds the
// common start: clock, field script, partner and both parties. A test then queues the partner's
// moves, presses keys and waits with a frame limit for the state it expects, so a flow that stalls
// fails instead of hanging. The field script's last variable marks the end of the flow. What was
// really saved is read back in a child process, apart from the live data. The derived fixtures put
// off the opening to add a sound layer or a window.
constexpr u16 kSaved = 0x4001;
constexpr u32 kTradeItem = test::kSceneItem;
constexpr u32 kEvolvingKind = 4;
constexpr u32 kEvolvedKind = 5;
constexpr u32 kFriendBook = 437;
// Lies outside the bytes 1 to 32 that Befriend writes and is not zero, so the first byte of a key
// is enough to tell the partner from a filler friend or a blank key.
constexpr u8 kPartnerKey = 0x5A;

// The map is opened again before the save, and the save's result goes to kSaved. kAfterTrade is
// set after both, so a test that reads 1 there knows that the script's save has already run and
// that its result can be checked.
std::vector<u8> TradeAndSaveScript()
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(test::ScriptOp::LockAll).Op(test::ScriptOp::InGameTrade).Op(test::ScriptOp::OpenMap);
    b.Op(test::ScriptOp::SaveGame).Var(kSaved);
    b.Op(test::ScriptOp::SetVar).Var(test::kAfterTrade).U16(1).Op(test::ScriptOp::ReleaseAll).Op(test::ScriptOp::End);
    return b.Build();
}

// GameChars gives the text without an end code, so the placeholder can follow it directly. The end
// code 0xFFFF has to come last, or the name would be cut off.
test::Codes WithName(const std::string &before)
{
    test::Codes codes = test::GameChars(before);
    const test::Codes name = test::Placeholder(0);
    codes.insert(codes.end(), name.begin(), name.end());
    codes.push_back(0xFFFF);
    return codes;
}

// Looks for the record's raw bytes at any offset, so the check does not depend on the save's
// layout. A hit shows that a copy is in the file, not that a load would choose that copy;
// ReloadedSave answers that question.
template <typename Record>
bool FileHolds(const std::vector<u8> &file, const Record &record)
{
    const auto *bytes = reinterpret_cast<const u8 *>(&record);
    return std::search(file.begin(), file.end(), bytes, bytes + sizeof record) != file.end();
}

// save.bin loaded afresh in a child process: its first creature's kind and
// whether roster entry 31 holds the partner, as "kind/partner".
std::string ReloadedSave()
{
    // The child loads the file into save data of its own, so nothing still in the running test's
    // memory can stand in for what was written. Its answer comes back as a line of text, flushed
    // before the child returns.
    const test::ChildResult child = test::ForkRun([] {
        SaveData *save = test::StartSaveContainer();
        if (save == nullptr) {
            return 99;
        }
        const FriendRoster *roster = SaveData_GetFriendRoster(save);
        const u32 kind = Creature_GetValue(Party_GetCreature(SaveData_GetParty(save), 0), CREATURE_VALUE_SPECIES, nullptr);
        std::printf("reloaded %u/%d\n", kind, roster->keys[31].bytes[0] == kPartnerKey ? 1 : 0);
        std::fflush(stdout);
        return 0;
    });
    const size_t at = child.output.find("reloaded ");
    // The marker "reloaded " is nine characters long, so "reloaded 25/0" gives "25/0". Without the
    // marker the whole output is returned, and the failed comparison then shows what the child
    // printed.
    return at == std::string::npos ? child.output : child.output.substr(at + 9, child.output.find('\n', at) - at - 9);
}

// A test may call TearDown and SetUp again on the same object to run several cases. Members such
// as partnerKey_ keep their value across that, while the partner and the roster pointer are set
// anew by OpenLinkTrade.
class LinkTradeTest : public TradeScreenField {
protected:
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::map<u32, std::vector<u8>> banks = test::TradeScreenBanks();
        // The farewell's first message names the creature leaving and the partner.
        std::vector<test::Codes> film = test::TradeSceneMessages();
        // The finished message reads "M0 GO", placeholder 0, "TO", placeholder 2, so both names
        // can be seen in the picture of the farewell.
        film[0] = test::GameChars("M0 GO ");
        for (const test::Codes &part : { test::Placeholder(0), test::GameChars(" TO "), test::Placeholder(2) }) {
            film[0].insert(film[0].end(), part.begin(), part.end());
        }
        film[0].push_back(0xFFFF);
        banks[TRADE_ANIM_MESSAGE_BANK] = test::BuildMessageBank(film, 0x3500);
        banks[EVOLUTION_SCENE_MESSAGE_BANK] = test::BuildMessageBank(test::EvolutionSceneMessages(), 0x1111);
        // The vector has 61 entries so that the highest index used, 60, exists. Messages 57 to 60
        // are the questions the tests compare by number with LastMessage; the entries without a
        // text of their own hold a plain "F".
        std::vector<test::Codes> friends(61, test::GameText("F"));
        friends[11] = test::GameText("CANCEL");
        friends[57] = WithName("ADD ");
        friends[58] = test::GameText("FULL");
        friends[59] = WithName("GIVE UP ");
        friends[60] = WithName("DELETE ");
        banks[675] = test::BuildMessageBank(friends, 0x0675);
        return banks;
    }

    void WriteExtraData() override
    {
        test::WriteTradeScreenData();
        test::WriteTradeSpriteDefaults();
        // These are the four kinds in the two parties, 25 and 133 on the own side and 1 and 4 on
        // the partner's, plus 5, which 4 evolves into. A new kind that is to appear in the film
        // belongs in this list.
        test::WriteTradeSceneArchives({ 1, 4, 5, 25, 133 });
        test::WriteEvolutionSceneGraphics();
        // Each kind starts with an empty evolution list and kind 4 alone gets an entry: traded
        // while holding kTradeItem, it becomes kind 5. Kinds 1 and 25 therefore never evolve,
        // which the tests without an evolution rely on.
        std::vector<test::Bytes> evolutions(test::kCreatureDataSpecies, test::EvolutionMember({}));
        evolutions[kEvolvingKind] = test::EvolutionMember(
            { { EVOLUTION_METHOD_TRADE_ITEM, static_cast<u16>(kTradeItem), static_cast<u16>(kEvolvedKind) } });
        test::WriteGameArchive(34, evolutions);
    }

    void SetUp() override
    {
        if (OpenAtSetUp()) {
            OpenLinkTrade();
        }
    }
    // Window tests open the field in their child process instead.
    virtual bool OpenAtSetUp() { return true; }
    // A failed ASSERT leaves this method but not its caller. Tests that call it directly, rather
    // than through SetUp, have to check opened_ or partner_ themselves before they go on.
    void OpenLinkTrade()
    {
        clock_.SetUtc(2010, 5, 17, 12, 0, 0);
        // A case run again starts from a new game, not the last one's save.
        std::remove("save.bin");
        Open(TradeAndSaveScript(), { "x" });
        ASSERT_TRUE(opened_);
        Clock_Init();
        partner_ = std::make_unique<test::TradePartner>();
        // Set before Link, so that a key changed through partnerKey_ is already in place when the
        // partner joins.
        partner_->friendKeyByte = partnerKey_;
        ASSERT_TRUE(partner_->Link(save_, test::GameText("PAL"), 4242));
        test::FillParty(SaveData_GetParty(save_), { test::TradeCreature(25), test::TradeCreature(133, 30, 0x2040) });
        // The partner's choice of slot decides the path of a test: slot 1 holds this creature with
        // its trade item and leads to an evolution, slot 0 holds kind 1 and does not.
        CreatureRecord evolving = test::TradeCreature(kEvolvingKind, 14, 0x4004);
        const u32 item = kTradeItem;
        Creature_SetValue(&evolving, CREATURE_VALUE_HELD_ITEM, &item);
        test::FillParty(&partner_->party, { test::TradeCreature(1, 12, 0x3003), evolving });
        roster_ = SaveData_GetFriendRoster(save_);
    }

    // Both offer (own slot 0, the partner's slot 1) and both agree.
    bool OfferAndAgree()
    {
        // Both moves are queued before the screen opens, so the script of the partner is complete
        // when the own side starts. The offer names slot 1; the agreement carries no slot.
        partner_->moves.push_back({ 1, TRADE_DECISION_OFFER });
        partner_->moves.push_back({ std::nullopt, TRADE_DECISION_AGREE });
        if (!StartAndBrowse()) {
            ADD_FAILURE() << "no browse";
            return false;
        }
        if (!Offer()) {
            // If the screen has gone, 99 is reported in place of a dialog state, so the failure
            // text never reads through a null screen.
            ADD_FAILURE() << "no offer " << (Screen() ? Screen()->dialogState : 99);
            return false;
        }
        const bool ok = PressIn(TRADE_DIALOG_TRADE_ANSWER, SIM_BUTTON_A);
        if (!ok) {
            ADD_FAILURE() << "no answer " << (Screen() ? Screen()->dialogState : 99) << " msg " << LastMessage();
        }
        return ok;
    }

    // The question of that message open, then the key.
    bool Answer(u32 state, s32 message, SimButton key)
    {
        // A question that does not open within 120 frames returns false. A wrong message is
        // recorded but the key is still pressed, so the rest of the flow runs and can report more.
        if (!RunUntil([this, state] { return InDialog(state); }, 120)) {
            return false;
        }
        EXPECT_EQ(LastMessage(), message);
        return PressIn(state, key);
    }

    // The film is recognised by the main step function of the field's child process. The result is
    // false when there is no child, and also while another process, such as the trade screen, is
    // the child.
    bool FilmRunning()
    {
        const Process *child = fieldSystem_->processBlock != nullptr ? fieldSystem_->processBlock->childProcess
                                                                    : nullptr;
        return child != nullptr && child->steps.main == TradeAnim_ProcessTemplate.main;
    }

    // The film to its end and the evolution through, A held now and then
    // for the scene's messages; true once the screen is back.
    bool ThroughFilmAndEvolution(bool *filmSeen)
    {
        // The screen is looked for before each frame, so an open one ends the loop at once; the
        // first screen has to be gone before the call if the film is to be seen. Outside the film
        // A is held on frames whose index divides by 20, and the 19 frames between release it,
        // which makes each hold a new press. filmSeen is only ever raised, so the caller starts it
        // at false.
        for (int i = 0; i < 20000; ++i) {
            *filmSeen = *filmSeen || FilmRunning();
            if (Screen() != nullptr) {
                return true;
            }
            // The evolution scene's messages wait for a key.
            Frame(i % 20 == 0 && !FilmRunning() ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        return false;
    }

    // Entry i gets a key filled with i + 1, so a friend can still be recognised after the roster
    // has moved: entry 0 has bytes 1, entry 31 has bytes 32. Entries from count on are left as
    // they are, which relies on a new game's roster.
    void Befriend(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            std::memset(roster_->keys[i].bytes, static_cast<int>(i + 1), sizeof(FriendKey));
            roster_->records[i].name[0] = static_cast<u16>(0x100 + i);
            roster_->records[i].name[1] = 0xFFFF;
            roster_->records[i].trainerId = 1000 + i;
        }
    }

    // The trainer id is the one given to Link, so a match shows that the record was stored along
    // with the key and not left over from the entry's former friend.
    bool PartnerAt(u32 entry) const
    {
        return roster_->keys[entry].bytes[0] == kPartnerKey && roster_->records[entry].trainerId == 4242;
    }

    test::HostClock clock_ { "UTC0" };
    // Points into the save data, so it is fetched again each time the field is opened.
    FriendRoster *roster_ = nullptr;
    // Read by OpenLinkTrade alone; a change takes effect at the next SetUp.
    u8 partnerKey_ = kPartnerKey;
};

// Follows one trade from the offer to the reloaded save. The roster is full and the friend book is
// in the bag, so the way out leads through the longest path, in which a friend has to be deleted
// before the partner fits.
TEST_F(LinkTradeTest, ATradeCompletesEvolvesSavesBothAndRegistersThePartner)
{
    Befriend(FRIEND_ROSTER_SIZE);
    FacilityData *facility = SaveData_GetFacilityData(save_);
    // Marks the record of friend 1, the one deleted later. If the records did not move down
    // together with the friends, the 77 would still be at index 1 afterwards.
    FacilityData_SetRecord(facility, FACILITY_FIRST_FRIEND_RECORD, 1, 77);
    ASSERT_EQ(Bag_TryAddItem(SaveData_GetBag(save_), kFriendBook, 1, 0), 1u);
    GameRecords *records = SaveData_GetGameRecords(save_);
    const u32 tradesBefore = GameRecords_Get(records, TRADE_RECORD_TRADES);

    ASSERT_TRUE(OfferAndAgree());
    // The screen leaves with the exchange written.
    ASSERT_TRUE(RunUntil([this] { return Screen() == nullptr; }, 300));
    Party *party = SaveData_GetParty(save_);
    // The swap is already in the party here, but the creature is still kind 4: the evolution comes
    // after the film.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr), kEvolvingKind);
    EXPECT_EQ(GameRecords_Get(records, TRADE_RECORD_TRADES), tradesBefore + 1);
    // The partner's screen now holds what it got, for the next run.
    test::FillParty(&partner_->party, { test::TradeCreature(1, 12, 0x3003), test::TradeCreature(25) });
    const std::vector<u8> before = test::ReadSaveFile();

    bool filmSeen = false;
    ASSERT_TRUE(ThroughFilmAndEvolution(&filmSeen));
    EXPECT_TRUE(filmSeen);
    // The evolved creature stands in the traded slot, its item used up.
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr), kEvolvedKind);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_HELD_ITEM, nullptr), 0u);
    TradeScreen *screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->args->tradeCount, 1);
    EXPECT_EQ(test::ReadSaveFile(), before) << "nothing saved before the next run's linked save";
    // The reopened screen makes the linked save before it gives control back, so reaching the
    // browse state is the sign that the file can be compared.
    ASSERT_TRUE(RunUntil([this] { return Browsing(); }, 1200));
    EXPECT_NE(DisplayRegisters.powcnt & POWCNT_MAIN_ON_TOP, 0) << "the parties back on the upper screen after the film";
    const std::vector<u8> linked = test::ReadSaveFile();
    EXPECT_NE(linked, before);
    EXPECT_TRUE(FileHolds(linked, *party)) << "the linked save holds the new party";
    EXPECT_EQ(Screen()->slots[0].species, kEvolvedKind);

    // Both quit; the roster is full and the friend book in the bag.
    partner_->moves.push_back({ 12, TRADE_DECISION_QUIT });
    // B and then A bring up the quit question, and the A after them answers it with yes.
    Press(SIM_BUTTON_B);
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(PressIn(TRADE_DIALOG_QUIT_ANSWER, SIM_BUTTON_A));
    ASSERT_TRUE(Answer(TRADE_DIALOG_REGISTER_QUESTION, 57, SIM_BUTTON_A));
    ASSERT_TRUE(Answer(TRADE_DIALOG_FULL_QUESTION, 58, SIM_BUTTON_A));
    // The list starts at entry 0, so one step down selects entry 1, whose key bytes are 2.
    ASSERT_TRUE(PressIn(TRADE_DIALOG_DELETE_CHOICE, SIM_BUTTON_DOWN));
    Press(SIM_BUTTON_A); // friend 1
    ASSERT_TRUE(Answer(TRADE_DIALOG_DELETE_QUESTION, 60, SIM_BUTTON_A));
    ASSERT_TRUE(RunUntil([this] { return Var(test::kAfterTrade) == 1; }, 600));
    // The keys were 1, 2, 3 up to 32. With entry 1 removed they close up to 1, 3, 4 up to 32 in
    // entries 0 to 30, which frees entry 31 for the partner.
    EXPECT_TRUE(PartnerAt(31));
    EXPECT_EQ(roster_->keys[0].bytes[0], 1u);
    EXPECT_EQ(roster_->keys[1].bytes[0], 3u) << "later friends moved down";
    EXPECT_EQ(FacilityData_GetRecord(facility, FACILITY_FIRST_FRIEND_RECORD, 1), 0u) << "with their records";
    // The second run's linked save met at 111 and 112; leaving at 19.
    const auto syncs = partner_->Sent(COMM_CMD_SYNC_NO);
    for (u32 point : { COMM_LINKED_SAVE_SYNC_START, COMM_LINKED_SAVE_SYNC_FOOTER, TRADE_SYNC_LEAVE }) {
        // The first byte of a sent block is the number of the meeting point; an empty block has
        // none and is passed over. This shows that each point was sent at least once, not in what
        // order.
        EXPECT_TRUE(std::any_of(syncs.begin(), syncs.end(), [point](const auto &b) { return !b.empty() && b[0] == point; }))
            << point;
    }
    EXPECT_EQ(Var(kSaved), 1u);
    const std::vector<u8> saved = test::ReadSaveFile();
    EXPECT_TRUE(FileHolds(saved, *party));
    EXPECT_TRUE(FileHolds(saved, *roster_)) << "the saved roster holds the partner in entry 31";
    // Kind 5 stands in slot 0 and the partner in roster entry 31, as read by a fresh load and not
    // from this process's memory.
    EXPECT_EQ(ReloadedSave(), "5/1");
}

TEST_F(LinkTradeTest, ACreatureThatDoesNotEvolveGoesStraightBackAndEachTradeCounts)
{
    GameRecords *records = SaveData_GetGameRecords(save_);
    const u32 tradesBefore = GameRecords_Get(records, TRADE_RECORD_TRADES);
    // The partner offers its slot 0, which evolves by no trade.
    partner_->moves.push_back({ 0, TRADE_DECISION_OFFER });
    partner_->moves.push_back({ std::nullopt, TRADE_DECISION_AGREE });
    ASSERT_TRUE(StartAndBrowse());
    ASSERT_TRUE(Offer());
    ASSERT_TRUE(PressIn(TRADE_DIALOG_TRADE_ANSWER, SIM_BUTTON_A));
    // The film has to be running before the next wait starts, because that wait ends as soon as it
    // finds a screen and the first one could still be open.
    ASSERT_TRUE(RunUntil([this] { return FilmRunning(); }, 600));
    bool evolutionHeap = false;
    ASSERT_TRUE(RunUntil(
        [this, &evolutionHeap] {
            // The condition is evaluated between frames, so it also samples what goes on in the
            // gap between film and screen. Heap 26 existing while neither of them runs is taken as
            // the sign of an evolution scene.
            evolutionHeap = evolutionHeap || (!FilmRunning() && Screen() == nullptr && Heap_Exists(26));
            return Screen() != nullptr;
        },
        6000));
    EXPECT_FALSE(evolutionHeap) << "no evolution scene between the film and the screen";
    EXPECT_EQ(Screen()->args->tradeCount, 1);
    Party *party = SaveData_GetParty(save_);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr), 1u);
    EXPECT_EQ(GameRecords_Get(records, TRADE_RECORD_TRADES), tradesBefore + 1);
}

TEST_F(LinkTradeTest, APartnerThatNeverMeetsForTheLinkedSaveLeavesThePreviousSave)
{
    for (const u32 point : { COMM_LINKED_SAVE_SYNC_START, COMM_LINKED_SAVE_SYNC_FOOTER }) {
        SCOPED_TRACE(point);
        // The first round uses the state the framework's SetUp has made; the second needs a new
        // game and a new partner without the first round's missed meeting point.
        if (point != COMM_LINKED_SAVE_SYNC_START) {
            TearDown();
            SetUp();
        }
        // This is the save a later load has to fall back on: its first creature is kind 25 and
        // roster entry 31 does not hold the partner, hence "25/0" below.
        ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
        CommState_SetErrorCheck(1, 1);
        partner_->unreachedSyncs.insert(point);
        ASSERT_TRUE(OfferAndAgree());
        bool filmSeen = false;
        ASSERT_TRUE(ThroughFilmAndEvolution(&filmSeen));
        // The second run waits at the meeting point until its time runs out.
        for (int i = 0; i < 4000 && CommState_GetErrorKind() == 0; ++i) {
            Frame();
        }
        EXPECT_NE(CommState_GetErrorKind(), 0u) << "the link error takes over";
        EXPECT_FALSE(Browsing());
        EXPECT_EQ(ReloadedSave(), "25/0") << "the save before the trade stays the valid one";
    }
}

TEST_F(LinkTradeTest, APartnerLeavingDuringTheFilmLeavesTheSaveAsItWas)
{
    // The game saved with its own party before the link.
    ASSERT_EQ(SaveData_Save(save_), SAVE_RESULT_SUCCESS);
    const std::vector<u8> before = test::ReadSaveFile();
    // Two reads of a missing file would both be empty and compare equal, so the later comparison
    // means something only if there are bytes here.
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(OfferAndAgree());
    ASSERT_TRUE(RunUntil([this] { return FilmRunning(); }, 600));
    // Thirty frames carry the game well into the film before the partner goes, so the loss falls
    // in the film and not in its first frame.
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    CommState_SetErrorCheck(1, 1);
    partner_->Seam().Leave(1);
    for (int i = 0; i < 2000 && CommState_GetErrorKind() == 0; ++i) {
        Frame();
    }
    EXPECT_NE(CommState_GetErrorKind(), 0u) << "the link error takes over";
    // The exchange has already been written to the party in memory by this time; what must not
    // have changed is the file.
    EXPECT_EQ(test::ReadSaveFile(), before);
    EXPECT_EQ(ReloadedSave(), "25/0") << "the own creature, as before the trade";
}

// The home map plays music of its own through the game's sound layer, so
// the music the reopened map plays can be seen.
class LinkTradeMusicTest : public LinkTradeTest {
protected:
    static constexpr u16 kHomeMusic = 1001;
    static constexpr u32 kHomeMap = 415;

    bool OpenAtSetUp() override { return false; }
    void EditTree(test::FieldDataTree &tree) override
    {
        // The row size is taken from an encoded empty row instead of a fixed number, so the offset
        // of row 415 follows the encoder if the row grows.
        const size_t rowSize = test::EncodeMapHeaderRow({}).size();
        u8 *home = tree.headerTable.data() + kHomeMap * rowSize;
        // The day and night music, after the row's first ten bytes.
        for (size_t at : { size_t { 10 }, size_t { 12 } }) {
            // The low byte goes first: 1001 is 0x3E9, stored as 0xE9 and 0x03. Day and night get
            // the same music, so the expected value does not depend on the clock.
            home[at] = static_cast<u8>(kHomeMusic & 0xFF);
            home[at + 1] = static_cast<u8>(kHomeMusic >> 8);
        }
    }
    static test::SoundArchiveDesc Sounds()
    {
        test::SoundArchiveDesc sounds = test::SparseSoundArchive(1200);
        for (u32 music : { u32 { kHomeMusic }, 1085u, 1086u, TRADE_ANIM_MUSIC }) {
            sounds.sequences[music] = test::TimedSequence(0, 0);
        }
        return sounds;
    }
    // The script's mark alone tells that the trade is over; the map has to be active as well
    // before its music can be judged.
    bool MapBack() { return Var(test::kAfterTrade) == 1 && FieldSystem_IsMapActive(fieldSystem_); }
    // The music last asked for: the one a change fades to, else the one playing.
    static u32 RequestedMusic()
    {
        // During a change the current music is still the old one, so reading that alone would
        // report the wrong piece while a fade is running.
        const SoundState &sound = Sound_State();
        return sound.change.active ? sound.change.music : sound.currentBgm;
    }
};

TEST_F(LinkTradeMusicTest, TheReopenedMapPlaysItsOwnMusicWithOrWithoutATrade)
{
    for (const bool trade : { false, true }) {
        SCOPED_TRACE(trade ? "after a trade" : "both quit at once");
        if (trade) {
            // The first round has nothing to tear down, since OpenAtSetUp kept SetUp from opening
            // the field.
            TearDown();
        }
        // Created before the field opens, so that the map's first music already goes through it.
        // It lives for one round, and the next round gets a fresh layer.
        test::SoundLayer sound(Sounds());
        OpenLinkTrade();
        ASSERT_TRUE(opened_);
        ASSERT_EQ(Sound_GetCurrentBgm(), kHomeMusic) << "the map's music before the link";
        if (trade) {
            ASSERT_TRUE(OfferAndAgree());
            ASSERT_TRUE(RunUntil([this] { return Screen() == nullptr; }, 300));
            test::FillParty(&partner_->party, { test::TradeCreature(1, 12, 0x3003), test::TradeCreature(25) });
            bool filmSeen = false;
            ASSERT_TRUE(ThroughFilmAndEvolution(&filmSeen));
            EXPECT_TRUE(filmSeen);
            ASSERT_TRUE(RunUntil([this] { return Browsing(); }, 1200));
            EXPECT_EQ(Sound_GetCurrentBgm(), 1085u) << "the screen's own music after the film";
        } else {
            ASSERT_TRUE(StartAndBrowse());
        }
        partner_->moves.push_back({ 12, TRADE_DECISION_QUIT });
        Press(SIM_BUTTON_B);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(PressIn(TRADE_DIALOG_QUIT_ANSWER, SIM_BUTTON_A));
        ASSERT_TRUE(RunUntil([this] { return MapBack(); }, 900));
        EXPECT_EQ(RequestedMusic(), kHomeMusic);
        EXPECT_EQ(Sound_GetScene(), 4u) << "the field's sound scene";
    }
}

// Both quit at once, without a trade; true once the flow reached the state.
class LinkTradeLeaveTest : public LinkTradeTest {
protected:
    // A true result means that the quit question was answered, not that the flow is over: any
    // friend question comes after it, and Ended waits for the script's last step.
    bool QuitBoth()
    {
        partner_->moves.push_back({ 12, TRADE_DECISION_QUIT });
        if (!StartAndBrowse()) {
            return false;
        }
        Press(SIM_BUTTON_B);
        Press(SIM_BUTTON_A);
        return PressIn(TRADE_DIALOG_QUIT_ANSWER, SIM_BUTTON_A);
    }
    bool Ended() { return RunUntil([this] { return Var(test::kAfterTrade) == 1; }, 600); }
    // Gives the first entry whose key matches, or -1. A second copy further on would go unnoticed,
    // which is why some tests also count the friends.
    s32 PartnerEntry() const
    {
        for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
            if (roster_->keys[i].bytes[0] == kPartnerKey) {
                return static_cast<s32>(i);
            }
        }
        return -1;
    }
};

TEST_F(LinkTradeLeaveTest, WithoutTheFriendBookANewPartnerGoesQuietlyIntoTheFirstFreeEntry)
{
    struct Case {
        const char *what;
        u32 friends;
        s32 entry;
    };
    // Friends fill the roster from entry 0, so the first free entry equals their number: five
    // friends take 0 to 4 and the partner goes to 5. With a full roster there is no free entry and
    // nobody is replaced.
    for (const Case c : { Case { "an empty roster", 0, 0 }, Case { "five friends", 5, 5 },
             Case { "a full roster keeps nobody", FRIEND_ROSTER_SIZE, -1 } }) {
        SCOPED_TRACE(c.what);
        // The case with no friends comes first and uses the game SetUp opened, so the count
        // doubles as the test for a later round. Another case with zero friends would run on the
        // state left by the one before it.
        if (c.friends != 0) {
            TearDown();
            SetUp();
        }
        Befriend(c.friends);
        ASSERT_TRUE(QuitBoth());
        for (u32 state : { TRADE_DIALOG_REGISTER_QUESTION, TRADE_DIALOG_FULL_QUESTION }) {
            // Here the wait is meant to fail: neither question may open in its 60 frames.
            EXPECT_FALSE(RunUntil([this, state] { return InDialog(state); }, 60)) << "nothing asked";
        }
        ASSERT_TRUE(Ended());
        EXPECT_EQ(PartnerEntry(), c.entry);
        if (c.entry >= 0) {
            EXPECT_TRUE(PartnerAt(static_cast<u32>(c.entry)));
            EXPECT_EQ(roster_->records[c.entry].name[0], test::GameText("PAL")[0]);
            EXPECT_EQ(roster_->records[c.entry].gender, 1u);
        }
        EXPECT_EQ(Screen(), nullptr);
    }
}

TEST_F(LinkTradeLeaveTest, WithTheFriendBookEachAnswerLeadsOn)
{
    struct Case {
        const char *what;
        u32 friends;
        std::vector<std::pair<u32, SimButton>> answers; // state, key
        std::vector<s32> messages;                       // shown in the questions, in order
        s32 entry;
        u8 firstKey;  // entry 0's key afterwards
    };
    // Each answer has one message, read while its dialog is open. The delete list keeps message 58
    // on show, so deleting friend 0 gives 57, 58, 58, 60. In that case the keys 1, 2, 3 close up
    // to 2, 3 and so on, which makes entry 0's key 2; in the others entry 0 keeps its key 1.
    const Case cases[] = {
        { "yes with room", 3, { { TRADE_DIALOG_REGISTER_QUESTION, SIM_BUTTON_A } }, { 57 }, 3, 1 },
        { "no", 3, { { TRADE_DIALOG_REGISTER_QUESTION, SIM_BUTTON_B } }, { 57 }, -1, 1 },
        { "full, delete friend 0: the partner lands in 31", FRIEND_ROSTER_SIZE,
            { { TRADE_DIALOG_REGISTER_QUESTION, SIM_BUTTON_A }, { TRADE_DIALOG_FULL_QUESTION, SIM_BUTTON_A },
                { TRADE_DIALOG_DELETE_CHOICE, SIM_BUTTON_A }, { TRADE_DIALOG_DELETE_QUESTION, SIM_BUTTON_A } },
            { 57, 58, 58, 60 }, 31, 2 },
        { "full, no: give up", FRIEND_ROSTER_SIZE,
            { { TRADE_DIALOG_REGISTER_QUESTION, SIM_BUTTON_A }, { TRADE_DIALOG_FULL_QUESTION, SIM_BUTTON_B },
                { TRADE_DIALOG_GIVE_UP_QUESTION, SIM_BUTTON_A } },
            { 57, 58, 59 }, -1, 1 },
        { "the list cancelled, give up's no returns to the full question", FRIEND_ROSTER_SIZE,
            { { TRADE_DIALOG_REGISTER_QUESTION, SIM_BUTTON_A }, { TRADE_DIALOG_FULL_QUESTION, SIM_BUTTON_A },
                { TRADE_DIALOG_DELETE_CHOICE, SIM_BUTTON_B }, { TRADE_DIALOG_GIVE_UP_QUESTION, SIM_BUTTON_B },
                { TRADE_DIALOG_FULL_QUESTION, SIM_BUTTON_B }, { TRADE_DIALOG_GIVE_UP_QUESTION, SIM_BUTTON_A } },
            { 57, 58, 58, 59, 58, 59 }, -1, 1 },
        { "no to the deletion asks to give up", FRIEND_ROSTER_SIZE,
            { { TRADE_DIALOG_REGISTER_QUESTION, SIM_BUTTON_A }, { TRADE_DIALOG_FULL_QUESTION, SIM_BUTTON_A },
                { TRADE_DIALOG_DELETE_CHOICE, SIM_BUTTON_A }, { TRADE_DIALOG_DELETE_QUESTION, SIM_BUTTON_B },
                { TRADE_DIALOG_GIVE_UP_QUESTION, SIM_BUTTON_A } },
            { 57, 58, 58, 60, 59 }, -1, 1 },
    };
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        Befriend(c.friends);
        // The book is what makes the questions appear; without it the partner is stored or dropped
        // with nothing asked.
        ASSERT_EQ(Bag_TryAddItem(SaveData_GetBag(save_), kFriendBook, 1, 0), 1u);
        ASSERT_TRUE(QuitBoth());
        std::vector<s32> shown;
        for (const auto &[state, key] : c.answers) {
            ASSERT_TRUE(RunUntil([this, state] { return InDialog(state); }, 120)) << state;
            // Read before the key is pressed, since the answer can already bring up the next
            // message.
            shown.push_back(LastMessage());
            ASSERT_TRUE(PressIn(state, key));
        }
        EXPECT_EQ(shown, c.messages);
        ASSERT_TRUE(Ended());
        EXPECT_EQ(PartnerEntry(), c.entry);
        EXPECT_EQ(roster_->keys[0].bytes[0], c.firstKey);
        // Three friends and the partner make 4, and three with a refusal stay 3. A full roster
        // that takes the partner would give 33, but one friend was deleted for it, so the sum is
        // held at 32.
        EXPECT_EQ(FriendRoster_CountFriends(roster_), std::min<u32>(c.friends + (c.entry >= 0 ? 1 : 0), 32));
    }
}

TEST_F(LinkTradeLeaveTest, HostileNamesAndMissingInfoTakeTheirDefinedPaths)
{
    // Stored names without end codes list cut at 8; the partner's name in
    // its info has none either.
    Befriend(FRIEND_ROSTER_SIZE);
    for (u32 i = 0; i < FRIEND_ROSTER_SIZE; i++) {
        // Fills the whole name, overwriting the end code that Befriend put in its second place.
        std::fill(std::begin(roster_->records[i].name), std::end(roster_->records[i].name), u16 { 0x123 });
    }
    ASSERT_EQ(Bag_TryAddItem(SaveData_GetBag(save_), kFriendBook, 1, 0), 1u);
    ASSERT_TRUE(QuitBoth());
    ASSERT_TRUE(PressIn(TRADE_DIALOG_REGISTER_QUESTION, SIM_BUTTON_A));
    ASSERT_TRUE(PressIn(TRADE_DIALOG_FULL_QUESTION, SIM_BUTTON_A));
    ASSERT_TRUE(RunUntil([this] { return InDialog(TRADE_DIALOG_DELETE_CHOICE); }, 60));
    // The partner's info goes while it is asked about: its name reads
    // empty and nobody is stored.
    partner_->Seam().Leave(1);
    // The cursor is still on the first entry, so this picks friend 0 for deletion.
    Press(SIM_BUTTON_A);
    ASSERT_TRUE(RunUntil([this] { return InDialog(TRADE_DIALOG_DELETE_QUESTION); }, 60));
    EXPECT_EQ(LastMessage(), 60);
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    Press(SIM_BUTTON_A);
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_EQ(PartnerEntry(), -1);
    // One friend removed and none added leaves 31. Together with the missing partner entry this
    // shows that the deletion went through while the storing did not.
    EXPECT_EQ(FriendRoster_CountFriends(roster_), FRIEND_ROSTER_SIZE - 1) << "the deletion was answered yes";
}

TEST_F(LinkTradeLeaveTest, AKnownOrKeylessPartnerIsNobodyNew)
{
    struct Case {
        const char *what;
        u8 key;
    };
    bool first = true;
    for (const Case c : { Case { "known by its key", kPartnerKey }, Case { "no key at all", 0 } }) {
        SCOPED_TRACE(c.what);
        if (!first) {
            TearDown();
            // Has to change between TearDown and SetUp, because the new partner takes its key
            // while the field is being opened.
            partnerKey_ = c.key;
            SetUp();
        }
        first = false;
        // In the first round this entry is the partner. In the second the partner's key is 0 and
        // does not match it, so the missing key alone accounts for the question not being asked.
        std::memset(roster_->keys[4].bytes, kPartnerKey, sizeof(FriendKey));
        ASSERT_EQ(Bag_TryAddItem(SaveData_GetBag(save_), kFriendBook, 1, 0), 1u);
        ASSERT_TRUE(QuitBoth());
        EXPECT_FALSE(RunUntil([this] { return InDialog(TRADE_DIALOG_REGISTER_QUESTION); }, 60));
        ASSERT_TRUE(Ended());
        // Both rounds expect entry 4, the one written by the test itself; the count of 1 then
        // rules out a second entry for the partner.
        EXPECT_EQ(PartnerEntry(), 4) << "the known entry only";
        EXPECT_EQ(FriendRoster_CountFriends(roster_), 1u);
    }
}

TEST_F(LinkTradeLeaveTest, APartnerThatNeverMeetsAtSync19KeepsTheScreenUntilTheLinkErrors)
{
    // The partner is made a known friend so that no question comes between quitting and the last
    // meeting point.
    std::memset(roster_->keys[4].bytes, kPartnerKey, sizeof(FriendKey));
    ASSERT_EQ(Bag_TryAddItem(SaveData_GetBag(save_), kFriendBook, 1, 0), 1u);
    partner_->unreachedSyncs.insert(TRADE_SYNC_LEAVE);
    ASSERT_TRUE(QuitBoth());
    ASSERT_TRUE(RunUntil([this] { return InDialog(TRADE_DIALOG_FINAL_WAIT); }, 60));
    EXPECT_EQ(LastMessage(), 28);
    for (int i = 0; i < 300; ++i) {
        Frame();
    }
    EXPECT_TRUE(InDialog(TRADE_DIALOG_FINAL_WAIT)) << "no leaving alone";
    // The field script is still waiting behind the trade, so its mark has not been set.
    EXPECT_EQ(Var(test::kAfterTrade), 0u);
    // The link lost while waiting: the error takes over.
    CommState_SetErrorCheck(1, 1);
    partner_->Seam().Leave(1);
    for (int i = 0; i < 300 && CommState_GetErrorKind() == 0; ++i) {
        Frame();
    }
    EXPECT_NE(CommState_GetErrorKind(), 0u);
}

// The same trade in the real window, each moment a state of the game:
// the farewell's message (the own creature leaving, the partner named),
// the screen back after the evolution and the linked save, the friend
// question and the delete list of a full roster.
class LinkTradeGoldenTest : public LinkTradeTest {
protected:
    bool OpenAtSetUp() override { return false; }

    // The link is updated before the process runs, so the game's step sees what arrived. The
    // partner answers after the frame, which means that its reply reaches the game in the next
    // one. An empty button list releases what was held before.
    void WindowFrame(const std::vector<SimButton> &buttons = {})
    {
        test::HoldButtons(buttons);
        test::RunGameFrameWith([this] {
            Comm_Update();
            Process_Run(process_);
            return 0;
        });
        Sound_Update();
        partner_->Seam().Respond();
    }
    // The second frame releases the button, so that two presses of the same button in a row count
    // as two.
    void WindowPress(SimButton button)
    {
        WindowFrame({ button });
        WindowFrame();
    }
    // The condition is asked once more after the loop, so it has to be free of side effects and
    // still hold when asked twice in the same frame.
    bool WindowUntil(const std::function<bool()> &condition, int limit = 900)
    {
        for (int i = 0; i < limit && !condition(); ++i) {
            WindowFrame();
        }
        return condition();
    }
    // Returns 30 when the moment never comes, and otherwise the result of the picture comparison.
    // The comparison gets WindowFrame as its way to draw further frames.
    int Capture(const std::function<bool()> &condition, const char *golden)
    {
        const bool reached = WindowUntil(condition, 9000);
        std::printf("%s %s\n", golden, reached ? "reached" : "never reached");
        if (!reached) {
            return 30;
        }
        return test::CompareEachCompositorWithGolden([this] { WindowFrame(); }, __FILE__, golden);
    }
    // The process data is cast only after the main step function has shown that the child is the
    // film; for another child or none the result is null.
    TradeAnimApp *Film()
    {
        const Process *child = fieldSystem_->processBlock != nullptr ? fieldSystem_->processBlock->childProcess
                                                                    : nullptr;
        return child != nullptr && child->steps.main == TradeAnim_ProcessTemplate.main
            ? static_cast<TradeAnimApp *>(child->data)
            : nullptr;
    }
    // The cursor is animated, so its angle is part of the condition; otherwise the picture would
    // depend on the frame at which browsing began.
    bool InBrowse() { return Browsing() && Screen()->cursorAngle == 180; }
};

TEST_F(LinkTradeGoldenTest, TheFilmTheScreenAfterTheSaveAndTheFriendRegistration)
{
    // The game runs in a child process, so its changes to the fixture never reach this one.
    // Results come back as the exit code and printed lines: 20 to 26 name the step that was not
    // reached, 30 a picture's moment that never came.
    const test::ChildResult child = test::ForkRun([this] {
        test::ResetGeometry();
        test::OpenCaptureWindow();
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        OpenLinkTrade();
        if (!opened_ || partner_ == nullptr) {
            return 20;
        }
        Befriend(FRIEND_ROSTER_SIZE);
        Bag_TryAddItem(SaveData_GetBag(save_), kFriendBook, 1, 0);
        // The film's journey back shows the strength icon: the link asked
        // for the radio's driver, and the icon's files are there.
        CommWireless_StartDriver();
        test::WriteWirelessIconData();
        partner_->moves = { test::TradeMove { 1, TRADE_DECISION_OFFER },
            test::TradeMove { std::nullopt, TRADE_DECISION_AGREE } };
        StartTrade();
        if (!WindowUntil([this] { return Browsing(); })) {
            return 21;
        }
        WindowPress(SIM_BUTTON_A);
        if (!WindowUntil([this] { return InDialog(TRADE_DIALOG_OWN_ANSWER); }, 60)) {
            return 22;
        }
        WindowPress(SIM_BUTTON_DOWN);
        WindowPress(SIM_BUTTON_A);
        // The state alone is not enough: the key is held back until the yes/no menu exists, so
        // that A finds something to answer. The later questions wait in the same way.
        if (!WindowUntil([this] { return InDialog(TRADE_DIALOG_TRADE_ANSWER) && Screen()->yesNo != nullptr; }, 300)) {
            return 23;
        }
        WindowPress(SIM_BUTTON_A);
        int result = Capture(
            [this] {
                const TradeAnimApp *app = Film();
                // The scene pointer's type depends on the scene index, so the cast is made for
                // index 0 alone. The sub-step and the frame count then pin the picture to one
                // fixed moment.
                const auto *scene = app != nullptr && app->sceneIndex == 0
                    ? static_cast<const TradeFarewellScene *>(app->scene)
                    : nullptr;
                return scene != nullptr && scene->subStep == 2 && scene->frames == 20;
            },
            "link_trade_farewell.png");
        // The film on, the evolution through (its messages wait for A),
        // noting the strength icon while the ball comes back.
        bool iconInJourneyBack = false;
        for (int i = 0; i < 12000 && Screen() == nullptr; ++i) {
            const TradeAnimApp *app = Film();
            // Raised once and kept, because the icon need not be on show in the frame where the
            // loop ends.
            iconInJourneyBack = iconInJourneyBack || (app != nullptr && app->sceneIndex == 4 && WirelessIcon_IsShown());
            WindowFrame(app == nullptr && i % 20 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        std::printf("icon in the journey back %d\n", iconInJourneyBack ? 1 : 0);
        // The larger code is kept, so a failed picture does not stop the later ones from being
        // taken and a later success cannot hide it.
        result = std::max(result,
            Capture([this] { return InBrowse() && Screen()->slots[0].species == kEvolvedKind; },
                "link_trade_browse_after_save.png"));
        partner_->moves.push_back({ 12, TRADE_DECISION_QUIT });
        WindowPress(SIM_BUTTON_B);
        WindowPress(SIM_BUTTON_A);
        if (!WindowUntil([this] { return InDialog(TRADE_DIALOG_QUIT_ANSWER) && Screen()->yesNo != nullptr; }, 120)) {
            return 24;
        }
        WindowPress(SIM_BUTTON_A);
        result = std::max(result, Capture([this] {
            return InDialog(TRADE_DIALOG_REGISTER_QUESTION) && Screen()->yesNo != nullptr;
        }, "link_trade_friend_question.png"));
        WindowPress(SIM_BUTTON_A);
        if (!WindowUntil([this] { return InDialog(TRADE_DIALOG_FULL_QUESTION) && Screen()->yesNo != nullptr; }, 120)) {
            return 25;
        }
        WindowPress(SIM_BUTTON_A);
        result = std::max(result, Capture([this] {
            return InDialog(TRADE_DIALOG_DELETE_CHOICE) && Screen()->friends.listMenu != nullptr;
        }, "link_trade_delete_list.png"));
        WindowPress(SIM_BUTTON_A);
        if (!WindowUntil([this] { return InDialog(TRADE_DIALOG_DELETE_QUESTION) && Screen()->yesNo != nullptr; }, 120)) {
            return 26;
        }
        WindowPress(SIM_BUTTON_A);
        // The outcome of this wait is not tested here; if the field's task does not end, the line
        // printed next gives the state that was reached.
        WindowUntil([this] { return !FieldSystem_HasTask(fieldSystem_); }, 900);
        // The parent looks for this exact text with the values 1, 1, 31 and 1, so the format and
        // the search string have to be changed together.
        std::printf("map back %d, after %u, partner at 31 %d\n", FieldSystem_IsMapActive(fieldSystem_) ? 1 : 0,
            Var(test::kAfterTrade), PartnerAt(31) ? 1 : 0);
        std::fflush(stdout);
        return result;
    }, 280);
    std::printf("%s", child.output.c_str());
    // Checked first, because an exit code has a meaning only if the child ended by itself.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("icon in the journey back 1"), std::string::npos);
    EXPECT_NE(child.output.find("map back 1, after 1, partner at 31 1"), std::string::npos);
}

} // namespace
