// A person's trade from an 80-byte record: every field of the creature
// built, its level from the creature given, the slot replaced and recorded,
// the time of day for the animation, offers that cannot open, and the
// script commands running a trade on the home map.
#include "game/field_events/facilities/in_game_trade.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/storage/party.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/creature_data_tree.h"
#include "support/display_hardware.h"
#include "support/map_data_builder.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// Checks trades made from hand-built records at three levels: direct calls, the field task on a
// walking field, and the script commands on the home map. An offer opened by InGameTrade_New holds
// the record, the partner and the creature. Preparing the animation builds that creature from the
// record and a party slot, and applying the trade writes it over the slot. Data files are written
// before an offer or a field is opened, because those read them. The opener of an offer frees it:
// the test itself, or a command in the script test. Party slots count from zero throughout.
constexpr u32 kHeap = 11;

// Packs twenty words into one trade record, low byte first, so 0x0001E240 becomes 40 E2 01 00.
// Word n lands at byte 4n: the two marker words 7 and 17 fall at offsets 28 and 68, where the
// tests find them as unused28 and unused68.
std::vector<u8> TradeRecord(u32 species, u32 requested)
{
    // In order: species, six IVs from HP on, a marker, owner id, five contest values, personality,
    // held item, owner gender, a marker, language and the species asked for. The expected values
    // in the tests are these numbers, so a change here has to be made there too.
    const u32 words[20] = { species, 31, 30, 29, 28, 27, 26, 0xDEAD, 0x0001E240, 10, 20, 30, 40, 50, 0x00BC614E, 0x0000009D,
        1, 0xBEEF, 2, requested };
    std::vector<u8> bytes;
    for (u32 word : words) {
        for (u32 i = 0; i < 4; i++) {
            bytes.push_back(static_cast<u8>(word >> (8 * i)));
        }
    }
    return bytes;
}

// The trade archive has four members, the last one a byte short, and the party holds two creatures
// of species 25 at levels 12 and 37. The levels differ so that a test can tell which slot a built
// creature took its level from.
class InGameTradeTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        fields.growthRate = 1;
        test::WriteCreatureDataTree(fields);
        std::vector<test::Codes> names(test::kCreatureDataSpecies, test::GameText("Name"));
        // Trade 0 takes its creature's nickname from entry 0 and its partner's name from entry 4.
        // All eight names differ, so a wrong index shows.
        std::vector<test::Codes> trade = { test::GameText("Zed"), test::GameText("Ada"), test::GameText("Bo"),
            test::GameText("Cy"), test::GameText("Wanda"), test::GameText("Ollie"), test::GameText("Pim"),
            test::GameText("Longername") };
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
            { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) },
                { IN_GAME_TRADE_BANK, test::BuildMessageBank(trade, 0x1234) } });
        std::vector<u8> shortRecord = TradeRecord(3, 4);
        // 79 bytes cut off the top byte of the last word, the species asked for, so member 3
        // exists but is no complete record.
        shortRecord.resize(79);
        test::WriteGameArchive(IN_GAME_TRADE_ARCHIVE, { TradeRecord(133, 25), TradeRecord(7, 8), TradeRecord(1, 2), shortRecord });
        test::WriteDataFile("arm9.bin", test::BuildProgramImage(4'000, {}));
        test::WriteDataFile("arm9ovt.bin", {});
        MapHeader_LocateTables();
        save_ = test::StartSaveContainer();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // save_ without a check of their own.
        ASSERT_NE(save_, nullptr);
        // Offers are allocated from this heap, so it has to exist before the first
        // InGameTrade_New.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000), 0);
        field_.saveData = save_;
        // A plain pointer to another member: location_ has to live as long as field_ is in use.
        field_.location = &location_;
        party_ = SaveData_GetParty(save_);
        Party_Init(party_);
        for (u32 level : { 12u, 37u }) {
            CreatureRecord creature;
            Creature_Init(&creature, 25, level, 5, 1, 0x1000 + level, 1, 0x5555);
            Party_AddCreature(party_, &creature);
        }
    }
    // Numbers come back as the return value, so no buffer is passed. The name fields need one and
    // are read with Creature_GetValue directly.
    u32 Value(const CreatureRecord *creature, u32 field) { return Creature_GetValue(creature, field, nullptr); }

    // Declared first, so it is built before the other members and destroyed after them.
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    Location location_ { 3, -1, 0, 0, 0 };
    FieldSystem field_ {};
    Party *party_ = nullptr;
};

TEST_F(InGameTradeTest, TheOfferReadsItsRecordAndItsPartner)
{
    InGameTrade *trade = InGameTrade_New(kHeap, 0);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(InGameTrade_GetOfferedSpecies(trade), 133u);
    EXPECT_EQ(InGameTrade_GetRequestedSpecies(trade), 25u);
    EXPECT_EQ(trade->record->unused28, 0xDEADu);
    EXPECT_EQ(trade->record->unused68, 0xBEEFu);
    const test::Codes wanda = test::GameText("Wanda");
    // Six codes are compared, the five letters and the end mark that GameText adds, so a name that
    // runs on fails too.
    EXPECT_EQ(std::vector<u16>(TrainerInfo_GetNameChars(trade->partner), TrainerInfo_GetNameChars(trade->partner) + 6),
        wanda);
    EXPECT_EQ(TrainerInfo_GetGender(trade->partner), 1u);
    InGameTrade_Free(trade);
}

TEST_F(InGameTradeTest, TheCreatureBuiltHasEveryFieldOfTheRecordAtTheGivenLevel)
{
    InGameTrade *trade = InGameTrade_New(kHeap, 0);
    ASSERT_NE(trade, nullptr);
    TradeAnimArgs args {};
    CreatureRecord sent;
    CreatureRecord received;
    // Slot 1 supplies the level, 37, and the record supplies the species. The call fills the
    // caller's sent and received and points args into them, so both have to outlive args.
    InGameTrade_PrepareAnimation(&field_, trade, 1, &args, &sent, &received);
    const CreatureRecord *made = trade->creature;
    EXPECT_EQ(Value(made, CREATURE_VALUE_SPECIES), 133u);
    EXPECT_EQ(Value(made, CREATURE_VALUE_LEVEL), 37u);
    EXPECT_EQ(Value(made, CREATURE_VALUE_PERSONALITY), 0x00BC614Eu);
    EXPECT_EQ(Value(made, CREATURE_VALUE_OWNER_ID), 0x0001E240u);
    const u32 ivs[6] = { 31, 30, 29, 28, 27, 26 };
    for (u32 i = 0; i < 6; i++) {
        // The six fields have consecutive ids from HP on, in the order of words 1 to 6 of the
        // record.
        EXPECT_EQ(Value(made, CREATURE_VALUE_IV_HP + i), ivs[i]) << i;
    }
    for (u32 i = 0; i < 5; i++) {
        // The values step by ten, so two swapped contest fields would show: i = 2 expects 30.
        EXPECT_EQ(Value(made, CREATURE_VALUE_CONTEST_FIRST + i), 10 * (i + 1)) << i;
    }
    EXPECT_EQ(Value(made, CREATURE_VALUE_HELD_ITEM), 0x9Du);
    EXPECT_EQ(Value(made, CREATURE_VALUE_OWNER_GENDER), 1u);
    EXPECT_EQ(Value(made, CREATURE_VALUE_LANGUAGE), 2u);
    EXPECT_EQ(Value(made, CREATURE_VALUE_NICKNAMED), 1u);
    // Met mode 1 only dates eggs: a hatched creature's met data stays as built.
    EXPECT_EQ(Value(made, CREATURE_VALUE_MET_LOCATION), 0u);
    u16 nickname[11] = {};
    Creature_GetValue(made, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    EXPECT_EQ(std::vector<u16>(nickname, nickname + 4), test::GameText("Zed"));
    u16 owner[8] = {};
    Creature_GetValue(made, CREATURE_VALUE_OWNER_NAME_CHARS, owner);
    EXPECT_EQ(std::vector<u16>(owner, owner + 6), test::GameText("Wanda"));
    EXPECT_FALSE(Creature_IsShiny(made));

    // Compared byte for byte, so fields that have no check of their own above have to match as
    // well.
    EXPECT_EQ(std::memcmp(&received, made, sizeof received), 0);
    // Preparing leaves the party alone: slot 1 still holds the old creature, and sent is a copy of
    // it.
    EXPECT_EQ(std::memcmp(&sent, Party_GetCreature(party_, 1), sizeof sent), 0);
    // The animation gets the box part of the two copies, not of the party's own record, so
    // replacing the slot does not change what it shows.
    EXPECT_EQ(args.sentCreature, Creature_GetBoxForm(&sent));
    EXPECT_EQ(args.receivedCreature, Creature_GetBoxForm(&received));
    EXPECT_EQ(args.partner, trade->partner);
    EXPECT_EQ(args.mode, 1u);

    // The slot replaced, the creature indexed and logged on the watch.
    const u32 logged = WatchSaveData_CountHistory(SaveData_GetWatchSaveData(save_));
    // Puts in the creature that the preparation built, so preparing for the same slot has to come
    // first for the level to fit.
    InGameTrade_Apply(&field_, trade, 1);
    EXPECT_EQ(std::memcmp(Party_GetCreature(party_, 1), made, sizeof(CreatureRecord)), 0);
    EXPECT_EQ(Value(Party_GetCreature(party_, 0), CREATURE_VALUE_SPECIES), 25u);
    EXPECT_EQ(IndexProgress_IsCaught(SaveData_GetIndexProgress(save_), 133), 1u);
    EXPECT_EQ(WatchSaveData_CountHistory(SaveData_GetWatchSaveData(save_)), logged + 1);
    u32 species = 0;
    u32 icon = 0;
    // The count before the trade is the zero-based index of the entry that the trade added.
    WatchSaveData_GetHistoryEntry(SaveData_GetWatchSaveData(save_), logged, &species, &icon);
    EXPECT_EQ(species, 133u);

    // The same offer at another slot gives another level.
    InGameTrade_PrepareAnimation(&field_, trade, 0, &args, &sent, &received);
    // Slot 0 still holds its level 12 creature, and the second preparation builds trade->creature
    // afresh from it.
    EXPECT_EQ(Value(trade->creature, CREATURE_VALUE_LEVEL), 12u);
    InGameTrade_Free(trade);
}

TEST_F(InGameTradeTest, TheTimeOfDayOfTheAnimation)
{
    // Hours 4 to 16 give 0, hours 17 to 19 give 1, and hours 20 to 3 give 2, so the last span runs
    // across midnight.
    const u32 expected[24] = { 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2 };
    for (s32 hour = 0; hour < 24; hour++) {
        EXPECT_EQ(InGameTrade_TimeOfDay(hour), expected[hour]) << hour;
    }
    InGameTrade *trade = InGameTrade_New(kHeap, 1);
    ASSERT_NE(trade, nullptr);
    // The hour has to be set before the preparation, which reads the save's clock: 18 lies in 17
    // to 19 and gives 1.
    SaveData_GetSaveClock(save_)->time.hour = 18;
    TradeAnimArgs args {};
    CreatureRecord sent;
    CreatureRecord received;
    // Offer 1 asks for species 8 while slot 0 holds species 25. The preparation still fills in the
    // animation for the slot it is given.
    InGameTrade_PrepareAnimation(&field_, trade, 0, &args, &sent, &received);
    EXPECT_EQ(args.timeOfDay, 1u);
    InGameTrade_Free(trade);
}

TEST_F(InGameTradeTest, ATradeIdAboveThreeOrAShortRecordOpensNoOffer)
{
    test::AssertCounter asserts;
    EXPECT_EQ(InGameTrade_New(kHeap, 4), nullptr);
    EXPECT_EQ(InGameTrade_New(kHeap, 0xFFFFFFFF), nullptr);
    // One assertion for each refused id. 0xFFFFFFFF is what -1 becomes as an unsigned id, so it
    // too lies above three.
    EXPECT_EQ(asserts.count(), 2);
    // Id 3 is in range, but its archive member has 79 bytes. The assertions were counted before
    // this call, so the test does not settle whether it raises one.
    EXPECT_EQ(InGameTrade_New(kHeap, 3), nullptr);
    InGameTradeRecord record {};
    const std::vector<u8> bytes = TradeRecord(1, 2);
    // The length is passed beside the bytes, so 79 is refused although the eightieth byte is there
    // in the buffer.
    EXPECT_EQ(InGameTradeRecord_Read(&record, bytes.data(), 79), 0u);
    EXPECT_EQ(InGameTradeRecord_Read(&record, bytes.data(), 80), 1u);
    EXPECT_EQ(record.requestedSpecies, 2u);
    // A null offer answers species 0 instead of being read.
    EXPECT_EQ(InGameTrade_GetOfferedSpecies(nullptr), 0u);
    // A slot past the party changes nothing.
    InGameTrade *trade = InGameTrade_New(kHeap, 2);
    ASSERT_NE(trade, nullptr);
    // A copy by value, since a pointer into the party would compare the slot with itself.
    CreatureRecord before = *Party_GetCreature(party_, 1);
    InGameTrade_Apply(&field_, trade, 6);
    EXPECT_EQ(std::memcmp(&before, Party_GetCreature(party_, 1), sizeof before), 0);
    InGameTrade_Free(trade);
}

} // namespace

namespace {

// A two-step task that plays the caller of a trade. Its first call starts the trade as a child on
// slot 1, and its next call returns 1, which ends it. The offer comes in as env and still belongs
// to the test.
s32 TradeParent(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    auto *trade = static_cast<InGameTrade *>(FieldTask_GetEnv(task));
    if (*state == 0) {
        // Advanced before the child starts, so that the next call finishes instead of starting a
        // second trade.
        ++*state;
        InGameTrade_StartTask(task, trade, 1, kHeap);
        return 0;
    }
    return 1;
}

// The creature data, the names and one trade record (species 133, level 25)
// that the task tests run on.
void WriteTaskTradeData()
{
    test::SpeciesFields fields;
    fields.baseStats = { 50, 50, 50, 50, 50, 50 };
    fields.growthRate = 1;
    test::WriteCreatureDataTree(fields);
    std::vector<test::Codes> names(test::kCreatureDataSpecies, test::GameText("Name"));
    // All eight entries are alike, since the tests on this data check no names.
    std::vector<test::Codes> trade(8, test::GameText("Kim"));
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) },
            { IN_GAME_TRADE_BANK, test::BuildMessageBank(trade, 0x1234) } });
    // With one member in the archive, trade 0 is the one offer that opens. It gives species 133
    // for species 25, which both party creatures are.
    test::WriteGameArchive(IN_GAME_TRADE_ARCHIVE, { TradeRecord(133, 25) });
}

// Runs the trade through the task interface and checks the outcome alone. The next task test
// follows the way there state by state.
TEST(InGameTradeTask, TheTaskReplacesTheSlotAndReopensTheMap)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    WriteTaskTradeData();
    test::WalkField walk;
    ASSERT_TRUE(walk.Start());
    // A result of 60 means that the map did not open within the limit.
    ASSERT_LT(walk.RunUntilOpen(60), 60);
    Party *party = SaveData_GetParty(walk.save);
    // Empties the party of the walk's save, so that the creatures added below land in slots 0 and
    // 1.
    Party_Init(party);
    for (u32 level : { 12u, 37u }) {
        CreatureRecord creature;
        Creature_Init(&creature, 25, level, 5, 1, 0x1000 + level, 1, 0x5555);
        Party_AddCreature(party, &creature);
    }
    InGameTrade *offer = InGameTrade_New(kHeap, 0);
    ASSERT_NE(offer, nullptr);
    FieldTask_Start(walk.field, TradeParent, offer);
    int frames = 0;
    // The limit turns a task that hangs into a failed check instead of an endless test.
    while (FieldSystem_HasTask(walk.field) && frames < 3000) {
        walk.Frame();
        ++frames;
    }
    EXPECT_LT(frames, 3000);
    EXPECT_TRUE(FieldSystem_IsMapActive(walk.field));
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_SPECIES, nullptr), 133u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_LEVEL, nullptr), 37u);
    // The task leaves the offer to its opener, so it is freed here, after the last task has ended.
    InGameTrade_Free(offer);
    walk.Close();
}

// Like TradeParent, but it starts the trade through the field system instead of through the task,
// so both entry points get a run.
s32 TradeByFieldParent(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        ++*state;
        InGameTrade_Start(FieldTask_GetFieldSystem(task), static_cast<InGameTrade *>(FieldTask_GetEnv(task)), 1, kHeap);
        return 0;
    }
    return 1;
}

// The trade task's record anywhere in the field's chain, or null.
const InGameTradeTask *TradeTaskOf(FieldSystem *field)
{
    // The current task comes first and its parents follow. While the map close or the film runs as
    // a child, the trade task is found further up the chain.
    for (FieldTask *task = field->task; task != nullptr; task = task->parent) {
        // env has no type of its own, so the function pointer is what shows that the cast is
        // right.
        if (task->function == InGameTrade_Task) {
            return static_cast<const InGameTradeTask *>(task->env);
        }
    }
    return nullptr;
}

// One state a frame: the trade is applied and recorded before the fade,
// the trade film runs on the closed map, and the
// map is back when the task frees its record.
TEST(InGameTradeTask, TheStatesApplyFadeCloseRunTheSceneOpenFadeAndFree)
{
    test::TempDir dir;
    test::ResetDisplayHardware();
    WriteTaskTradeData();
    test::WalkField walk;
    ASSERT_TRUE(walk.Start());
    ASSERT_LT(walk.RunUntilOpen(60), 60);
    // Set before the trade starts, since the preparation reads it: 21 lies in 20 to 3 and gives
    // time of day 2.
    SaveData_GetSaveClock(walk.save)->time.hour = 21;
    Party *party = SaveData_GetParty(walk.save);
    Party_Init(party);
    for (u32 level : { 12u, 37u }) {
        CreatureRecord creature;
        Creature_Init(&creature, 25, level, 5, 1, 0x1000 + level, 1, 0x5555);
        Party_AddCreature(party, &creature);
    }
    const IndexProgress *index = SaveData_GetIndexProgress(walk.save);
    // The species has to be uncaught at the start, or the later check that the trade records it
    // would prove nothing.
    ASSERT_EQ(IndexProgress_IsCaught(index, 133), 0u);
    InGameTrade *offer = InGameTrade_New(kHeap, 0);
    ASSERT_NE(offer, nullptr);
    // Taken after the offer is opened, so the offer's own blocks are in the count, and the final
    // comparison has to come before the offer is freed.
    const u32 blocks = Heap_GetBlockCount(kHeap);
    FieldTask_Start(walk.field, TradeByFieldParent, offer);

    // What one frame left behind. The values are copied because the task has freed its record by
    // the time they are checked.
    struct Frame {
        u32 state;
        bool mapRunning;
        u32 slotSpecies;
        u32 caught;
        bool filmHeaps;
    };
    std::vector<Frame> frames;
    // Shows after the loop that the record was seen at all. It is not followed there, as the
    // record is freed by then.
    const void *args = nullptr;
    // 99 is none of the times of day 0 to 2, so a value that was not copied fails the check.
    u32 timeOfDay = 99;
    u32 filmFrames = 0;
    bool filmMusic = false;
    for (int n = 0; n < 3000 && FieldSystem_HasTask(walk.field); ++n) {
        walk.Frame();
        // Null in frames where the trade task is not in the chain, such as when the parent
        // finishes alone.
        if (const InGameTradeTask *work = TradeTaskOf(walk.field)) {
            args = &work->args;
            timeOfDay = work->args.timeOfDay;
            frames.push_back({ work->state, FieldSystem_IsMapProcessRunning(walk.field),
                Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_SPECIES, nullptr),
                IndexProgress_IsCaught(index, 133), Heap_Exists(TRADE_ANIM_HEAP_ID) });
            if (Heap_Exists(TRADE_ANIM_HEAP_ID)) {
                filmFrames++;
                // Stays true once set: one film frame in sound scene 3 is enough.
                filmMusic = filmMusic || Sound_GetScene() == 3;
            }
        }
    }
    ASSERT_FALSE(FieldSystem_HasTask(walk.field));
    ASSERT_FALSE(frames.empty());
    std::vector<u32> states;
    for (const Frame &f : frames) {
        // A run of one state shrinks to one entry, so 0, 0, 1, 1, 1 gives 0, 1, while a state
        // entered again later would appear twice.
        if (states.empty() || states.back() != f.state) {
            states.push_back(f.state);
        }
        // State 0 gives the slot to the partner's creature and records it.
        const bool applied = f.state > IN_GAME_TRADE_APPLY;
        EXPECT_EQ(f.slotSpecies, applied ? 133u : 25u) << "state " << f.state;
        EXPECT_EQ(f.caught != 0, applied) << "state " << f.state;
        // A state seen is the next to run: the one before may still have
        // its child (the close, the scene) in hand.
        if (f.state <= IN_GAME_TRADE_SCENE || f.state >= IN_GAME_TRADE_FADE_IN) {
            // That leaves the open state as the one where the film's heap may exist: the scene
            // state moves on first, and its child plays while the record already reads open.
            EXPECT_FALSE(f.filmHeaps) << "the film runs only between the close and the open, state " << f.state;
        }
        if (f.state == IN_GAME_TRADE_OPEN_MAP) {
            EXPECT_FALSE(f.mapRunning) << "the scene runs on the closed map";
        }
    }
    EXPECT_EQ(states, (std::vector<u32> { IN_GAME_TRADE_APPLY, IN_GAME_TRADE_FADE_OUT, IN_GAME_TRADE_CLOSE_MAP, IN_GAME_TRADE_SCENE,
                          IN_GAME_TRADE_OPEN_MAP, IN_GAME_TRADE_FADE_IN, IN_GAME_TRADE_FREE }));
    // The film of an exchange ran while the map was closed.
    EXPECT_GE(filmFrames, 7u) << "the trade film ran on the closed map";
    EXPECT_TRUE(filmMusic) << "with its own sound scene";
    EXPECT_FALSE(Heap_Exists(TRADE_ANIM_SCENE_HEAP_ID));
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(timeOfDay, 2u) << "21:00 is night";
    EXPECT_TRUE(FieldSystem_IsMapActive(walk.field));
    EXPECT_EQ(Heap_GetBlockCount(kHeap), blocks) << "both copies and the record are freed";
    InGameTrade_Free(offer);
    walk.Close();
}

} // namespace

namespace {

// Script variables that carry results out to the test: the two species, and a mark that the script
// got past the trade.
constexpr u16 kOffered = 0x4001;
constexpr u16 kRequested = 0x4002;
constexpr u16 kAfterTrade = 0x4003;

// Commands 550-554 on the running home map: the offer opens, reports both
// species, trades the first party slot through the map's close and reopen
// and is freed.
class InGameTradeScript : public test::SceneField {
protected:
    void WriteExtraData() override
    {
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        fields.growthRate = 1;
        test::WriteCreatureDataTree(fields);
        // Trade 1 is there as well, so loading the wrong id would show as species 7 and 8.
        test::WriteGameArchive(IN_GAME_TRADE_ARCHIVE, { TradeRecord(133, 25), TradeRecord(7, 8) });
    }
    std::map<u32, std::vector<u8>> ExtraBanks() override
    {
        std::vector<test::Codes> names(test::kCreatureDataSpecies, test::GameText("Name"));
        std::vector<test::Codes> trade(8, test::GameText("Kim"));
        // The banks are handed back to the base fixture here, where the other setups write the
        // message archive themselves.
        return { { MESSAGE_BANK_SPECIES_NAMES, test::BuildMessageBank(names, 0x4321) },
            { IN_GAME_TRADE_BANK, test::BuildMessageBank(trade, 0x1234) } };
    }
};

TEST_F(InGameTradeScript, TheCommandsTradeTheSlotAndFreeTheOffer)
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    // The load comes first because the commands after it work on the offer it opened, and the free
    // comes once nothing uses the offer.
    b.Op(test::ScriptOp::LoadInGameTrade).U8(0);
    b.Op(test::ScriptOp::GetTradeOfferedSpecies).Var(kOffered);
    b.Op(test::ScriptOp::GetTradeWantedSpecies).Var(kRequested);
    // Slot 1 counted from zero: the level 37 creature goes, and the level 12 one in slot 0 stays.
    b.Op(test::ScriptOp::RunInGameTrade).Value(1);
    b.Op(test::ScriptOp::FreeInGameTrade);
    // Takes effect only if the script carries on after the map was closed and opened again.
    b.Op(test::ScriptOp::SetVar).Var(kAfterTrade).U16(1).Op(test::ScriptOp::End);
    Open(b.Build(), { "HELLO" });
    Party *party = SaveData_GetParty(save_);
    Party_Init(party);
    for (u32 level : { 12u, 37u }) {
        CreatureRecord creature;
        Creature_Init(&creature, 25, level, 5, 1, 0x1000 + level, 1, 0x5555);
        Party_AddCreature(party, &creature);
    }
    // Taken before the script opens its offer, unlike in the task test, so an offer left unfreed
    // would raise the count.
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD);
    ScriptManager_Start(fieldSystem_, 100, nullptr);
    EXPECT_LT(RunUntilFree(3000), 3000);
    EXPECT_EQ(Var(kOffered), 133);
    EXPECT_EQ(Var(kRequested), 25);
    EXPECT_EQ(Var(kAfterTrade), 1);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_SPECIES, nullptr), 133u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_LEVEL, nullptr), 37u);
    EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_SPECIES, nullptr), 25u);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), blocks) << "the offer was given back";
}

} // namespace
