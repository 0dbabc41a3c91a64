// The party menu's item modes run as an application on a party and bag of
// the test's making, driven by keys: the item categories, HP counted up on
// the panel, revive-all, the PP list, stat items, the evolution item, the
// level gain with its stat window and move walk, machines, the relaunches
// after the summary (modes 7 and 8) and the form-change effect.
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/clock.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/index_progress.h"
#include "support/assert_counter.h"
#include "support/game_data_builder.h"
#include "support/game_heaps.h"
#include "support/host_clock.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/move_particle_data.h"
#include "support/party_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Runs the party menu's process frame by frame against data the fixture writes to a temporary
// folder, then checks the menu's fields, the bag, the party and the argument record. Start makes
// the record and the process, Frame advances the process, its tasks and the wipe by one step, and
// the waiting helpers are loops over Frame that stop on a state or a message. Party, bag and index
// bytes belong to the test and are changed by the menu through pointers, so a result can be read
// while the menu still runs. Finish has to come before another Start, because Start overwrites the
// process and record pointers without freeing them. The level tests derive from the same fixture
// and add helpers for the stat window and the messages after it.
constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Kinds.
constexpr u16 kPlain = 10;     // learns 40 and 41 at level 11, evolves at 12
constexpr u16 kEvolver = 11;   // evolves into 12 at level 11
constexpr u16 kEvolved = 12;
constexpr u16 kStone = 13;     // evolves into 14 with item kEvolveStone
constexpr u16 kItemForm = 487;
constexpr u16 kTwoForm = 492;

// Items.
enum Item : u16 {
    kRevive = 20,       // HP on a fainted creature
    kPotion = 21,       // 20 HP
    kFullRestore = 22,  // all cures and HP
    kFullHeal = 23,     // all cures
    kLowerAndPp = 32,   // lowers attack effort and restores every move's PP
    kReviveAll = 24,
    kRareCandy = 25,
    kPpListItem34 = 26, // one PP-up by the item rules
    kPpListItem36 = 27, // PP of one move
    kLowerAttack = 28,
    kEvolveStone = 29,
    kNoUse = 30,
    kAntidote = 31,
    kMachine5 = 333,    // machine index 5
    kHiddenMachine = 420,
    kFormItem = 466,
};

constexpr u16 kTackle = 33;
constexpr u16 kCut = 15;       // a hidden machine's move
constexpr u16 kNewMove = 40;
constexpr u16 kSecondMove = 41;

// Only the address is used, to give the argument record a field system pointer; the access
// functions below take a pointer and ignore it.
int sFieldSystem = 0;
// The bytes of the index record that the menu reaches through IndexProgressOf. They are static and
// outlive each test, so SetUp initialises them again; otherwise a kind caught in one test would
// still be caught in the next.
std::array<u8, 804> sIndex {};

u32 PlaceName(void *) { return 7; }
u32 EvolutionLocation(void *) { return 0; }
void *IndexProgressOf(void *) { return sIndex.data(); }
u32 NoFieldMove(void *, u32) { return 1; }

// The menu gets field answers through this table instead of from a running field. It is registered
// by address, so it has static storage and stays valid for every frame in which the menu may call
// it.
const PartyMenuFieldAccess kAccess = { NoFieldMove, nullptr, nullptr, PlaceName, EvolutionLocation,
    IndexProgressOf };

// Builds the item table with the item number as index. Each inner map goes from a parameter number
// to its value, and an item without an entry keeps the record that an empty map gives. Item 466
// and the machines have no entry here, so what the menu does with them follows from the item
// number and the mode, not from parameters.
std::vector<test::Bytes> ItemRecords()
{
    std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
    const std::map<u32, std::map<u32, s32>> params = {
        { kRevive, { { 14, 1 }, { 23, 1 }, { 38, 1 }, { 54, 255 } } },
        { kPotion, { { 14, 1 }, { 38, 1 }, { 54, 20 } } },
        { kFullRestore, { { 14, 1 }, { 15, 1 }, { 16, 1 }, { 17, 1 }, { 18, 1 }, { 19, 1 }, { 20, 1 }, { 38, 1 },
                            { 54, 255 } } },
        { kFullHeal, { { 14, 1 }, { 15, 1 }, { 16, 1 }, { 17, 1 }, { 18, 1 }, { 19, 1 }, { 20, 1 } } },
        { kReviveAll, { { 14, 1 }, { 23, 1 }, { 24, 1 }, { 38, 1 }, { 54, 255 } } },
        { kRareCandy, { { 14, 1 }, { 25, 1 } } },
        { kPpListItem34, { { 14, 1 }, { 34, 1 } } },
        { kPpListItem36, { { 14, 1 }, { 36, 1 }, { 55, 10 } } },
        { kLowerAttack, { { 14, 1 }, { 40, 1 }, { 49, -10 }, { 45, 1 }, { 46, 1 }, { 56, 10 }, { 57, 10 } } },
        { kEvolveStone, { { 14, 1 }, { 26, 1 } } },
        { kNoUse, { { 14, 1 } } },
        { kAntidote, { { 14, 1 }, { 16, 1 } } },
        { kLowerAndPp, { { 14, 1 }, { 40, 1 }, { 49, -10 }, { 37, 1 }, { 55, 10 } } },
    };
    for (const auto &[item, values] : params) {
        items[item] = test::ItemRecord(values);
    }
    return items;
}

class PartyMenuItemsTest : public testing::Test {
protected:
    test::TempDir dir_;
    test::HostClock clock_ { "UTC0" };
    Party party_ {};
    Bag bag_ {};
    PartyMenuArgs *args_ = nullptr;
    Process *process_ = nullptr;
    // Set once Process_Run returns non-zero. The waiting loops stop on it, and Frame no longer
    // runs the process after it.
    bool ended_ = false;

    void SetUp() override
    {
        // Ten o'clock lies within the hours in which item 466 works; the test at 21 o'clock sets
        // the time again and expects a refusal. Clock_Init follows each change of the host time so
        // that the game clock starts from the new value.
        clock_.SetUtc(2009, 3, 14, 10, 0, 0);
        Clock_Init();
        // Text and wipe state are global to the program. A test that ended in the middle of a wipe
        // would otherwise leave it running for the next one.
        test::ResetTextSystems();
        ScreenWipe_Abort();
        test::WritePartyMenuData();
        test::SpeciesFields fields {};
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        // Every kind can learn machine indexes 5 and 92. Item 333 is index 5, and counting on from
        // it item 420 is index 92 and item 334 is index 6, so the first two can teach and 334 is
        // refused.
        fields.machines = { 5, 92 };
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(fields)));
        // The experience needed for level n is n cubed: 1000 at level 10 and 1331 at level 11. The
        // curve has 101 entries because index 0 is part of it.
        std::array<u32, 101> cube {};
        for (u32 n = 0; n <= 100; n++) {
            cube[n] = n * n * n;
        }
        test::WriteGameArchive(3, { test::GrowthCurve(cube) });
        std::vector<test::Bytes> learnsets(500, test::LearnsetMember({}));
        // Entries 1 and 2 share level 11, so one level gain has two moves to offer. The position
        // in this list is what learnState counts: after entry 1 has been read it is 2, which
        // points at the second move.
        learnsets[kPlain] = test::LearnsetMember({ { 1, kTackle }, { 11, kNewMove }, { 11, kSecondMove } });
        learnsets[kEvolver] = test::LearnsetMember({ { 1, kTackle } });
        test::WriteGameArchive(33, learnsets);
        // Moves 0 to 469 exist, each with 10 PP. The tests that teach a move check for those 10
        // PP, and move 999 is the number past the end of the table.
        std::vector<test::Bytes> moves(470, test::MoveRecord({ .pp = 10 }));
        test::WriteGameArchive(9, moves);
        std::vector<test::Bytes> evolutions(500, test::EvolutionMember({}));
        // Each entry is method, parameter and target. Kind 11 evolves by method 4 at level 11 into
        // 12, and kind 13 by method 7 with the stone into 14; the same method numbers and targets
        // are expected back in the argument record.
        evolutions[kEvolver] = test::EvolutionMember({ { 4, 11, kEvolved } });
        evolutions[kStone] = test::EvolutionMember({ { 7, kEvolveStone, 14 } });
        test::WriteGameArchive(34, evolutions);
        test::WriteGameArchive(15, ItemRecords());
        // Member 0 has three bursts and member 1 has two. The number of active emitters therefore
        // tells which member the effect loaded: three for kind 487, two for kind 492.
        test::WriteParticleArchive(FORM_CHANGE_ARCHIVE,
            { { 0, test::BurstsParticleResource(3) }, { 1, test::BurstsParticleResource(2) } });
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        IndexProgress_Init(sIndex.data());
        PartyMenu_RegisterFieldAccess(&kAccess);
    }

    // Finish still runs frames of the menu, so the access table is taken away only after the
    // process has been freed.
    void TearDown() override
    {
        Finish();
        PartyMenu_RegisterFieldAccess(nullptr);
    }

    // Returns the party's own copy, not the local record, so a later Put on the result changes
    // what the menu sees. The party needs a free slot, because the new creature is taken to be the
    // last one counted.
    CreatureRecord &Add(u16 species, u32 level = 10, std::vector<u16> moves = { kTackle })
    {
        CreatureRecord creature;
        Creature_Init(&creature, species, level, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 0x12345678);
        // All four slots are written, with 0 for those not given. The test thus decides the whole
        // move list, whatever Creature_Init put there for the level.
        for (u32 i = 0; i < 4; ++i) {
            Creature_SetMoveSlot(&creature, i < moves.size() ? moves[i] : 0, i);
        }
        Party_AddCreature(&party_, &creature);
        return *Party_GetCreature(&party_, Party_GetCount(&party_) - 1);
    }

    // The setter reads its value through a pointer; the parameter is a local u32, so its address
    // is good for the length of the call and callers can pass plain numbers.
    static void Put(CreatureRecord &creature, u32 field, u32 value) { Creature_SetValue(&creature, field, &value); }
    static u32 Get(const CreatureRecord &creature, u32 field) { return Creature_GetValue(&creature, field, nullptr); }
    CreatureRecord &At(u32 slot) { return *Party_GetCreature(&party_, slot); }

    // Needs the previous menu to be finished. Tests set move, moveSlot and learnState on args_
    // after this call and before the first Frame; that works because creating the process does not
    // yet run the menu, which reads the record through the pointer later.
    void Start(u8 mode, u16 item, u8 slot = 0)
    {
        args_ = static_cast<PartyMenuArgs *>(Heap_AllocFromHead(kHeap, sizeof(PartyMenuArgs)));
        // Heap memory comes with no set contents, so the record is cleared first. Fields that a
        // test does not set, resultAction among them, then start at 0.
        std::memset(args_, 0, sizeof(*args_));
        args_->party = &party_;
        args_->bag = &bag_;
        args_->mode = mode;
        args_->slot = slot;
        args_->item = item;
        args_->fieldSystem = &sFieldSystem;
        process_ = Process_Create(&PartyMenu_ProcessTemplate, args_, kHeap);
        ended_ = false;
    }

    // Null while there is no process. The helpers also test it for null on each round before they
    // read a menu field, since the menu's data need not be there on the first frames. State has no
    // such check and needs a process.
    PartyMenu *Menu() { return process_ != nullptr ? static_cast<PartyMenu *>(Process_GetData(process_)) : nullptr; }
    u32 State() { return process_->subState; }

    // One frame in a fixed order: input first so the menu sees this frame's keys, then the
    // process, the main tasks, the wipe and last the tasks of the vertical blank. After the
    // process has ended, the tasks and the wipe still go on.
    void Frame()
    {
        Input_Update();
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Frames until the state is reached (or the end); false when it is not.
    bool RunTo(u32 state, u32 frames = 60)
    {
        // The state is tested before a frame is run, so a state that is already reached costs no
        // frame.
        for (u32 i = 0; i < frames && !ended_; ++i) {
            if (Menu() != nullptr && State() == state) {
                return true;
            }
            Frame();
        }
        // Looks once more, because the last frame of the loop may be the one that reached the
        // state.
        return !ended_ && Menu() != nullptr && State() == state;
    }

    // Takes two frames, one with the button down and one with it up, so that pressing the same
    // button twice gives two separate presses. Whatever a test reads after this is the menu two
    // frames on, for example a count that has already moved by one.
    void Press(SimButton button)
    {
        test::InputScript script;
        script.Press(button);
        script.Apply(0);
        Frame();
        test::ReleaseAllInput();
        Frame();
    }

    bool RunToEnd(u32 frames = 60)
    {
        for (u32 i = 0; i < frames && !ended_; ++i) {
            Frame();
        }
        return ended_;
    }

    // The message shown once the menu waits on it in the state.
    s16 MessageAt(u32 state, u32 frames = 120)
    {
        // Like RunTo this looks before it runs a frame, so a message that is still up from before
        // is returned at once. A negative shownMessage means that none is shown, and -2 is
        // returned when the menu ends or time runs out, a value that no test expects.
        for (u32 i = 0; i < frames && !ended_; ++i) {
            if (Menu() != nullptr && State() == state && Menu()->shownMessage >= 0) {
                return Menu()->shownMessage;
            }
            Frame();
        }
        return -2;
    }

    void Finish()
    {
        // Tests that start several menus call this themselves and TearDown calls it again, so a
        // second call has to do nothing.
        if (process_ == nullptr) {
            return;
        }
        for (int i = 0; i < 60 && !ended_; ++i) {
            // Sixty frames with B down on the even ones and up on the odd ones, so up to thirty
            // separate presses back out of lists, questions and messages.
            test::InputScript {}.Press(SIM_BUTTON_B).Apply(i % 2);
            Frame();
        }
        // If B did not lead out, the menu is sent straight to its closing state. The comparison
        // relies on the order of the states: from PARTY_MENU_STATE_CLOSE on it is already closing
        // and must not be started again.
        if (!ended_ && Menu() != nullptr && State() < PARTY_MENU_STATE_CLOSE) {
            process_->subState = PARTY_MENU_STATE_CLOSE;
        }
        for (int i = 0; i < 40 && !ended_; ++i) {
            Frame();
        }
        test::ReleaseAllInput();
        // The process goes before the argument record, since the menu holds a pointer to that
        // record for as long as it exists.
        Process_Free(process_);
        process_ = nullptr;
        Heap_Free(args_);
        args_ = nullptr;
    }

    u32 InBag(u16 item) { return Bag_GetItemQuantity(&bag_, item, kHeap); }
    // Three by default; the tests that expect 3 or 2 left in the bag count from this number.
    void Stock(u16 item, u32 count = 3) { Bag_TryAddItem(&bag_, item, count, kHeap); }
};

TEST_F(PartyMenuItemsTest, TheCategoryComesFromTheFirstRuleThatApplies)
{
    struct Case {
        const char *name;
        std::map<u32, s32> params;
        u32 category;
    };
    // Several cases set more than one parameter to fix the order of the rules: 30 with 38 gives 0
    // and not 11, and 24 with 25 gives 1 and not 2. Two cures match neither a single-cure rule nor
    // the one for all six, so only 38 decides between 11 and 28. For effort, a raise of 51 gives
    // 15, which is 36 less, while lowering 49 or 53 gives 19 or 23, which is 30 less.
    const Case cases[] = {
        { "not a creature item", { { 38, 1 } }, 28 },
        { "a battle boost wins over HP", { { 14, 1 }, { 30, 1 }, { 38, 1 } }, 0 },
        { "revive-all", { { 14, 1 }, { 24, 1 }, { 25, 1 } }, 1 },
        { "a level", { { 14, 1 }, { 25, 1 }, { 38, 1 } }, 2 },
        { "sleep alone", { { 14, 1 }, { 15, 1 } }, 3 },
        { "confusion alone", { { 14, 1 }, { 20, 1 } }, 8 },
        { "all six cures with HP", { { 14, 1 }, { 15, 1 }, { 16, 1 }, { 17, 1 }, { 18, 1 }, { 19, 1 }, { 20, 1 }, { 38, 1 } },
            11 },
        { "all six cures", { { 14, 1 }, { 15, 1 }, { 16, 1 }, { 17, 1 }, { 18, 1 }, { 19, 1 }, { 20, 1 } }, 9 },
        { "two cures fall through to HP", { { 14, 1 }, { 15, 1 }, { 16, 1 }, { 38, 1 } }, 11 },
        { "two cures and nothing else", { { 14, 1 }, { 15, 1 }, { 16, 1 } }, 28 },
        { "parameter 21", { { 14, 1 }, { 21, 1 } }, 10 },
        { "speed effort up", { { 14, 1 }, { 51, 10 } }, 15 },
        { "the first non-zero effort decides", { { 14, 1 }, { 49, -10 }, { 50, 10 } }, 19 },
        { "special defence down", { { 14, 1 }, { 53, -1 } }, 23 },
        { "evolution", { { 14, 1 }, { 26, 1 } }, 24 },
        { "PP of one move", { { 14, 1 }, { 34, 1 } }, 25 },
        { "PP of every move", { { 14, 1 }, { 35, 1 } }, 26 },
        { "a raise of every move", { { 14, 1 }, { 37, 1 } }, 27 },
        { "nothing", { { 14, 1 } }, 28 },
    };
    std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
    // Each case becomes item 100 plus its index in a table that replaces the one from SetUp. All
    // records are written before the first lookup, because the archive is written as a whole.
    for (u32 i = 0; i < std::size(cases); ++i) {
        items[100 + i] = test::ItemRecord(cases[i].params);
    }
    test::WriteGameArchive(15, items);
    for (u32 i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(PartyMenu_GetItemCategory(100 + i), cases[i].category) << cases[i].name;
    }
    EXPECT_EQ(PartyMenu_GetItemCategory(ITEM_COUNT), 28u) << "an item past the table";
    EXPECT_EQ(PartyMenu_GetItemCategory(0xFFFF), 28u);
}

TEST_F(PartyMenuItemsTest, AnHpItemAtZeroHpCountsUpFromZeroAndSays70)
{
    Add(kPlain);
    CreatureRecord &hurt = Add(kPlain);
    Put(hurt, CREATURE_VALUE_HP, 0);
    Stock(kRevive, 2);
    Start(PARTY_MENU_MODE_FOR_ITEM, kRevive);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
    EXPECT_EQ(Menu()->prompt, 32);
    Press(SIM_BUTTON_RIGHT);
    ASSERT_EQ(Menu()->cursor, 1);
    Press(SIM_BUTTON_A);
    const u16 maxHp = Menu()->panels[1].maxHp;
    ASSERT_GT(maxHp, 4);
    EXPECT_EQ(Get(At(1), CREATURE_VALUE_HP), maxHp) << "the creature is healed at once";
    std::vector<u16> shown;
    // Records the panel's HP before each frame until the message appears. The limit of maxHp + 5
    // frames stops the loop if the count never gets there. The panel lags behind on purpose here:
    // the creature's own HP is already full.
    for (u32 i = 0; i < maxHp + 5u && State() == PARTY_MENU_STATE_ITEM_EFFECT && Menu()->shownMessage < 0; ++i) {
        shown.push_back(Menu()->panels[1].hp);
        Frame();
    }
    ASSERT_GE(shown.size(), 3u);
    for (u32 i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], shown[i - 1] + 1) << "one HP a frame";
    }
    // Press has run two frames by now, so the count may have taken its first step; 0 and 1 are
    // both right as the first value seen.
    EXPECT_LE(shown.front(), 1);
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_ITEM_EFFECT), 70);
    EXPECT_EQ(Menu()->panels[1].hp, maxHp);
    EXPECT_EQ(InBag(kRevive), 1u);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, 0);
}

TEST_F(PartyMenuItemsTest, HpItemsSayTheAmountOrOnlyTheCure)
{
    struct Case {
        const char *name;
        u16 item;
        u32 hp;       // below the maximum by this much; 0 full
        u32 status;
        s16 message;
    };
    const Case cases[] = {
        { "20 HP restored", kPotion, 25, 0, 64 },
        { "only the status cured", kFullRestore, 0, 0x08, 71 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each starts from an empty party; without this the second
        // creature would land in slot 1 while the cursor starts on slot 0.
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        CreatureRecord &creature = Add(kPlain, 30);
        const u32 maxHp = Get(creature, CREATURE_VALUE_MAX_HP);
        // Level 30 keeps the maximum above the 25 points taken off; the subtraction is unsigned
        // and would wrap round for a smaller maximum. With 25 missing and 20 restored the potion
        // does not fill the creature up, and the full restore case takes off nothing, so only its
        // status is left to cure.
        Put(creature, CREATURE_VALUE_HP, maxHp - c.hp);
        Put(creature, CREATURE_VALUE_STATUS, c.status);
        Stock(c.item);
        Start(PARTY_MENU_MODE_FOR_ITEM, c.item);
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
        Press(SIM_BUTTON_A);
        EXPECT_EQ(MessageAt(PARTY_MENU_STATE_ITEM_EFFECT), c.message);
        EXPECT_EQ(Menu()->panels[0].statusWord & PARTY_MENU_STATUS_KIND_MASK, PARTY_MENU_STATUS_NONE);
        EXPECT_EQ(Get(At(0), CREATURE_VALUE_STATUS), 0u);
        Finish();
    }
}

TEST_F(PartyMenuItemsTest, ReviveAllHealsTheFaintedInSlotOrderAndIsUsedOnce)
{
    struct Case {
        const char *name;
        std::vector<bool> fainted;
        std::vector<u8> revived;
    };
    const Case cases[] = {
        { "nobody fainted", { false, false }, {} },
        { "two fainted", { false, true, false, true }, { 1, 3 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        for (bool fainted : c.fainted) {
            CreatureRecord &creature = Add(kPlain);
            if (fainted) {
                Put(creature, CREATURE_VALUE_HP, 0);
            }
        }
        Stock(kReviveAll, 2);
        Start(PARTY_MENU_MODE_FOR_ITEM, kReviveAll);
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_REVIVE_ALL));
        EXPECT_EQ(Menu()->prompt, -1) << "no prompt for revive-all";
        std::vector<u8> order;
        // Each round either confirms one revived creature or lets a single frame pass. Eight
        // rounds limit the loop, and it ends early on message 105, on a timeout or when the menu
        // closes.
        for (int step = 0; step < 8 && !ended_; ++step) {
            const s16 message = MessageAt(PARTY_MENU_STATE_REVIVE_ALL, 200);
            if (message == 105 || message < 0) {
                break;
            }
            // Message 70 alone is not enough, as it is also there in other sub-steps. In sub-step
            // 3 the panel has finished counting and A leads on, so each creature enters the list
            // once: with slots 1 and 3 fainted the order is 1, 3.
            if (message == 70 && Menu()->effectSubStep == 3) {
                order.push_back(Menu()->cursor);
                EXPECT_EQ(Menu()->panels[Menu()->cursor].hp, Get(At(Menu()->cursor), CREATURE_VALUE_MAX_HP));
                Press(SIM_BUTTON_A);
            } else {
                Frame();
            }
        }
        EXPECT_EQ(order, c.revived);
        if (c.revived.empty()) {
            EXPECT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_EFFECT));
            EXPECT_EQ(Menu()->shownMessage, 105);
            EXPECT_EQ(Menu()->cursor, PARTY_MENU_SLOT_CANCEL);
            Press(SIM_BUTTON_A);
        }
        EXPECT_TRUE(RunToEnd());
        EXPECT_EQ(args_->resultAction, 0);
        // One item serves the whole party: two creatures revived take the count from 2 to 1, and
        // with nobody fainted both remain.
        EXPECT_EQ(InBag(kReviveAll), c.revived.empty() ? 2u : 1u);
        for (u32 slot = 0; slot < c.fainted.size(); ++slot) {
            EXPECT_GT(Get(At(slot), CREATURE_VALUE_HP), 0u) << slot;
        }
        Finish();
    }
}

TEST_F(PartyMenuItemsTest, ThePpListSkipsEmptySlotsAndBGoesBackToTheChoice)
{
    Add(kPlain, 10, { kTackle, 0, kNewMove, 0 });
    Stock(kPpListItem34);
    Start(PARTY_MENU_MODE_FOR_ITEM, kPpListItem34);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
    Press(SIM_BUTTON_A);
    ASSERT_EQ(State(), PARTY_MENU_STATE_PP_LIST);
    EXPECT_EQ(Menu()->header, 41);
    EXPECT_EQ(Menu()->moveListCursor, 0);
    // Moves are in slots 0 and 2 only. Down goes from 0 over the empty slot 1 to 2, a second Down
    // finds nothing below and stays, and Up goes back to 0.
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(Menu()->moveListCursor, 2) << "slot 1 is empty";
    Press(SIM_BUTTON_DOWN);
    EXPECT_EQ(Menu()->moveListCursor, 2) << "no wrap without four moves";
    Press(SIM_BUTTON_UP);
    EXPECT_EQ(Menu()->moveListCursor, 0);
    Press(SIM_BUTTON_B);
    EXPECT_EQ(State(), PARTY_MENU_STATE_ITEM_TARGET);
    EXPECT_EQ(Menu()->prompt, 32);
    Press(SIM_BUTTON_A);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_WAIT_AND_CLOSE), 72);
    // The fields of the four moves follow each other, so adding 2 reads the third move. The first
    // move is read as well, to show that the list's cursor and not slot 0 decided which move was
    // changed.
    EXPECT_EQ(Get(At(0), CREATURE_VALUE_PP_UPS_1 + 2), 1u) << "the item's effect on the chosen move";
    EXPECT_EQ(Get(At(0), CREATURE_VALUE_PP_UPS_1), 0u);
    EXPECT_EQ(InBag(kPpListItem34), 2u);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
}

TEST_F(PartyMenuItemsTest, AFullListWrapsAndARaiseOfAMaxedMoveSays105)
{
    Add(kPlain, 10, { kTackle, kCut, kNewMove, kSecondMove });
    Stock(kPpListItem36);
    Start(PARTY_MENU_MODE_FOR_ITEM, kPpListItem36);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
    Press(SIM_BUTTON_A);
    ASSERT_EQ(State(), PARTY_MENU_STATE_PP_LIST);
    EXPECT_EQ(Menu()->header, 40);
    Press(SIM_BUTTON_UP);
    EXPECT_EQ(Menu()->moveListCursor, 3) << "four moves wrap";
    // Nothing has used up PP of this new creature, so the item has nothing to give back: the menu
    // says 105 and all three stay in the bag.
    Press(SIM_BUTTON_A);
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_WAIT_AND_CLOSE), 105);
    EXPECT_EQ(InBag(kPpListItem36), 3u);
}

TEST_F(PartyMenuItemsTest, StatLoweringSaysWhetherEffortAndFriendshipChanged)
{
    struct Case {
        const char *name;
        u16 item;
        u32 effort;
        u32 friendship;
        s16 message;
    };
    const Case cases[] = {
        { "effort and friendship", kLowerAttack, 20, 50, 110 },
        { "effort, friendship at its top", kLowerAttack, 20, 255, 111 },
        { "no effort lost, the PP taken", kLowerAndPp, 0, 50, 112 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        CreatureRecord &creature = Add(kPlain);
        // The effort fields follow each other from HP, so adding 1 gives attack, the effort that
        // both items lower.
        Put(creature, CREATURE_VALUE_EFFORT_HP + 1, c.effort);
        Put(creature, CREATURE_VALUE_FRIENDSHIP, c.friendship);
        // In the third case effort is already 0, so the PP are all the item can change. Leaving 2
        // of 10 makes sure it has an effect and the menu gets to message 112 instead of refusing
        // with 105.
        Put(creature, CREATURE_VALUE_PP_1, 2);
        Stock(c.item);
        Start(PARTY_MENU_MODE_FOR_ITEM, c.item);
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
        Press(SIM_BUTTON_A);
        EXPECT_EQ(MessageAt(PARTY_MENU_STATE_ITEM_EFFECT), c.message);
        Finish();
    }
}

TEST_F(PartyMenuItemsTest, AnItemWithNoEffectSays105AndStaysInTheBag)
{
    Add(kPlain);
    Add(kPlain);
    Put(At(1), CREATURE_VALUE_EGG_FLAG, 1);
    Stock(kAntidote);
    Start(PARTY_MENU_MODE_FOR_ITEM, kAntidote);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
    Press(SIM_BUTTON_RIGHT);
    // Cleared after the cursor has moved, so that the first sound in the list belongs to the A
    // press on the egg.
    Menu()->soundCount = 0;
    Press(SIM_BUTTON_A);
    EXPECT_EQ(State(), PARTY_MENU_STATE_ITEM_TARGET) << "an egg is refused";
    ASSERT_GE(Menu()->soundCount, 1);
    EXPECT_EQ(Menu()->sounds[0], PARTY_MENU_SOUND_REFUSED);
    Press(SIM_BUTTON_LEFT);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Menu()->shownMessage, 105);
    EXPECT_EQ(Menu()->cursor, PARTY_MENU_SLOT_CANCEL);
    Press(SIM_BUTTON_B);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, 0);
    EXPECT_EQ(args_->slot, PARTY_MENU_SLOT_CANCEL);
    EXPECT_EQ(InBag(kAntidote), 3u);
}

TEST_F(PartyMenuItemsTest, AnEvolutionItemEndsWithResult8AndTheTarget)
{
    Add(kPlain);
    Add(kStone);
    Stock(kEvolveStone);
    // The same item is tried twice. Kind 10 has no evolution entry and gets 105 without using up
    // the stone; the second menu starts with the cursor on slot 1, where kind 13 evolves, so of
    // the three stones one is gone at the end.
    Start(PARTY_MENU_MODE_EVOLUTION_ITEM, kEvolveStone);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Menu()->shownMessage, 105) << "the first does not evolve with it";
    Finish();
    Start(PARTY_MENU_MODE_EVOLUTION_ITEM, kEvolveStone, 1);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_EVOLVE_ITEM);
    EXPECT_EQ(args_->evolutionTarget, 14);
    EXPECT_EQ(args_->evolutionMethod, 7u);
    EXPECT_EQ(args_->slot, 1);
    EXPECT_EQ(InBag(kEvolveStone), 2u);
}

// The level gain: 193, the gains, the totals, then the walk.
class PartyMenuLevelTest : public PartyMenuItemsTest {
protected:
    // Leaves the menu with the stat window closed and the new level's moves still to come. Four
    // presses of A lead there: choosing the creature, leaving message 193, going from gains to
    // totals and closing. A failed ASSERT in here returns only from this helper, so the calling
    // test runs on.
    void GainLevel(u8 slot = 0)
    {
        Stock(kRareCandy);
        Start(PARTY_MENU_MODE_FOR_ITEM, kRareCandy, slot);
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
        Press(SIM_BUTTON_A);
        ASSERT_EQ(MessageAt(PARTY_MENU_STATE_ITEM_EFFECT), 193);
        Press(SIM_BUTTON_A);
        ASSERT_TRUE(Menu()->statWindowShown);
        EXPECT_FALSE(Menu()->statTotalsShown);
        Press(SIM_BUTTON_A);
        EXPECT_TRUE(Menu()->statTotalsShown);
        Press(SIM_BUTTON_A);
        EXPECT_FALSE(Menu()->statWindowShown);
    }

    // Frames until a message of the walk or a question is up.
    s16 NextMessage()
    {
        // Runs a frame before looking, unlike MessageAt, so the menu can move on from the message
        // that was just confirmed. In the item effect state only sub-steps from 5 on count, which
        // leaves out the level message itself.
        for (int i = 0; i < 20 && !ended_; ++i) {
            Frame();
            const bool waits = State() == PARTY_MENU_STATE_YES_NO || State() == PARTY_MENU_STATE_WAIT_AND_CLOSE
                || (State() == PARTY_MENU_STATE_ITEM_EFFECT && Menu()->effectSubStep >= 5);
            if (waits && Menu()->shownMessage >= 0) {
                return Menu()->shownMessage;
            }
        }
        return -2;
    }
};

TEST_F(PartyMenuLevelTest, TwoMovesAtTheNewLevelAreBothAnnounced)
{
    CreatureRecord &creature = Add(kPlain, 10);
    // Saved before the level gain, because creature refers to the party's record and would show
    // the new attack afterwards. Index 1 of the gains and totals is attack.
    const u32 before = Get(creature, CREATURE_VALUE_ATTACK);
    GainLevel();
    EXPECT_EQ(Get(At(0), CREATURE_VALUE_LEVEL), 11u);
    EXPECT_EQ(Menu()->statGains[1], Get(At(0), CREATURE_VALUE_ATTACK) - before);
    EXPECT_EQ(Menu()->statTotals[1], Get(At(0), CREATURE_VALUE_ATTACK));
    EXPECT_EQ(NextMessage(), 194);
    EXPECT_EQ(args_->move, kNewMove);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(NextMessage(), 194);
    EXPECT_EQ(args_->move, kSecondMove);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, 0) << "kind 10 does not evolve";
    // Only slot 0 was filled, so the two moves go into slots 1 and 2 in the order of the learnset,
    // without a question.
    EXPECT_EQ(Get(At(0), CREATURE_VALUE_MOVE_1 + 1), kNewMove);
    EXPECT_EQ(Get(At(0), CREATURE_VALUE_MOVE_1 + 2), kSecondMove);
    EXPECT_EQ(InBag(kRareCandy), 2u);
}

TEST_F(PartyMenuLevelTest, FourMovesAskAndNoToGivingUpAsksAgain)
{
    Add(kPlain, 10, { kTackle, kCut, 50, 51 });
    GainLevel();
    EXPECT_EQ(NextMessage(), 52);
    ASSERT_EQ(State(), PARTY_MENU_STATE_YES_NO);
    Press(SIM_BUTTON_B); // no: give up learning it?
    EXPECT_EQ(NextMessage(), 55);
    Press(SIM_BUTTON_B); // no: asked again
    EXPECT_EQ(NextMessage(), 52);
    Press(SIM_BUTTON_A); // yes: forget one
    EXPECT_EQ(NextMessage(), 59);
    // Message 59 closes the menu on A. The choice of the move to forget is made elsewhere, so the
    // menu hands over by its result, the move and the learn state.
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_FORGET_FOR_LEVEL);
    EXPECT_EQ(args_->move, kNewMove);
    // Entries 0 and 1 have been read, so the walk continues at index 2. A relaunch in mode 8 with
    // this value asks about move 41 next and does not offer move 40 again.
    EXPECT_EQ(args_->learnState, 2u) << "past the first level-11 entry";
}

TEST_F(PartyMenuLevelTest, GivingUpGoesOnWithTheNextMoveOfTheLevel)
{
    Add(kPlain, 10, { kTackle, kCut, 50, 51 });
    GainLevel();
    EXPECT_EQ(NextMessage(), 52);
    Press(SIM_BUTTON_B);
    EXPECT_EQ(NextMessage(), 55);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(NextMessage(), 58);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(NextMessage(), 52);
    EXPECT_EQ(args_->move, kSecondMove);
}

TEST_F(PartyMenuLevelTest, AnEvolutionAfterTheWalkEndsWithResult9)
{
    // This kind's learnset has nothing at level 11, so no message comes after the stat window and
    // the menu ends by itself with the evolution in its arguments.
    Add(kEvolver, 10);
    GainLevel();
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_EVOLVE_LEVEL);
    EXPECT_EQ(args_->evolutionTarget, kEvolved);
    EXPECT_EQ(args_->evolutionMethod, 4u);
}

TEST_F(PartyMenuLevelTest, TheRelaunchInMode8TeachesIntoTheSlotAndGoesOnFromTheLearnState)
{
    struct Case {
        const char *name;
        u8 moveSlot;
        u32 learnState;
        u16 move;
        std::vector<s16> messages;
    };
    // A moveSlot of 4 means that no slot was chosen and leads to question 55; 200 is brought down
    // to 4 in the record itself. With slot 2 the menu says 60 and 61, then asks 52 about move 41,
    // the entry at learn state 2. Move 999 cannot be written, so that case goes straight to the
    // same question.
    const Case cases[] = {
        { "slot 2", 2, 2, kNewMove, { 60, 61, 52 } },
        { "none chosen", 4, 2, kNewMove, { 55 } },
        { "a slot past 4 counts as 4", 200, 2, kNewMove, { 55 } },
        { "a move past the table: the walk goes on", 1, 2, 999, { 52 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        CreatureRecord &creature = Add(kPlain, 11, { kTackle, kCut, 50, 51 });
        (void)creature;
        Start(PARTY_MENU_MODE_LEARN_MOVE, 0);
        args_->moveSlot = c.moveSlot;
        args_->learnState = c.learnState;
        args_->move = c.move;
        std::vector<s16> shown;
        for (u32 i = 0; i < c.messages.size(); ++i) {
            shown.push_back(NextMessage());
            // Messages 60 and 61 wait for A before the next one comes. The questions 52 and 55
            // stand last in their lists, so they are left unanswered and Finish backs out of them.
            if (shown.back() == 60 || shown.back() == 61) {
                Press(SIM_BUTTON_A);
            }
        }
        EXPECT_EQ(shown, c.messages);
        EXPECT_LE(args_->moveSlot, 4);
        if (c.moveSlot == 2 || c.move == 999) {
            EXPECT_EQ(args_->move, kSecondMove) << "the walk goes on with the next entry";
        }
        if (c.moveSlot == 2) {
            EXPECT_EQ(Get(At(0), CREATURE_VALUE_MOVE_1 + 2), kNewMove);
            EXPECT_EQ(Get(At(0), CREATURE_VALUE_PP_1 + 2), 10u);
            EXPECT_EQ(args_->move, kSecondMove) << "the walk goes on with the next entry";
        } else {
            EXPECT_EQ(Get(At(0), CREATURE_VALUE_MOVE_1 + 2), 50u);
        }
        Finish();
    }
}

TEST_F(PartyMenuLevelTest, ALearnStatePastTheLearnsetEndsTheWalk)
{
    Add(kPlain, 11, { kTackle, kCut, 50, 51 });
    Start(PARTY_MENU_MODE_LEARN_MOVE, 0);
    args_->moveSlot = 4;
    args_->move = kNewMove;
    // Far beyond the three entries of the learnset. After giving up on the move, the walk has to
    // take such an index as the end of the list instead of reading an entry there, so the menu
    // closes with result 0.
    args_->learnState = 0xFFFFFFF0u;
    EXPECT_EQ(NextMessage(), 55);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(NextMessage(), 58);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, 0);
}

TEST_F(PartyMenuItemsTest, MachinesTeachOrSayWhyNot)
{
    struct Case {
        const char *name;
        u16 item;
        u16 move;
        std::vector<u16> known;
        s16 message;
        u32 left;     // of 3 in the bag
        s32 taughtSlot;
    };
    // Item 334 is machine index 6, which no kind here can learn, and 500 is no machine at all;
    // both give the same message as a move past the table. Only a move that was really taught uses
    // up the item, from 3 to 2, and the hidden machine stays at 3 even then.
    const Case cases[] = {
        { "into the first free slot", kMachine5, 80, { kTackle }, 61, 2, 1 },
        { "a hidden move's machine is kept", kHiddenMachine, kCut, { kTackle, 0, 0, 0 }, 61, 3, 1 },
        { "already known", kMachine5, 80, { 80, kTackle }, 63, 3, -1 },
        { "cannot learn", kMachine5 + 1, 80, { kTackle }, 62, 3, -1 },
        { "an item past the machines", 500, 80, { kTackle }, 62, 3, -1 },
        { "a move past the table", kMachine5, 999, { kTackle }, 62, 3, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Bag_Init(&bag_);
        Add(kPlain, 10, c.known);
        Stock(c.item);
        Start(PARTY_MENU_MODE_TEACH_ITEM, c.item);
        // The move comes from the arguments and is not worked out from the item, which is why the
        // cases can pair any item with any move.
        args_->move = c.move;
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_MACHINE_TARGET));
        EXPECT_EQ(Menu()->prompt, 33);
        Press(SIM_BUTTON_A);
        EXPECT_EQ(MessageAt(PARTY_MENU_STATE_WAIT_AND_CLOSE), c.message);
        // The bag is read only for item numbers that the item table has.
        if (c.item < ITEM_COUNT) {
            EXPECT_EQ(InBag(c.item), c.left);
        }
        if (c.taughtSlot >= 0) {
            EXPECT_EQ(Get(At(0), CREATURE_VALUE_MOVE_1 + c.taughtSlot), c.move);
            EXPECT_EQ(Get(At(0), CREATURE_VALUE_PP_1 + c.taughtSlot), 10u);
        }
        Press(SIM_BUTTON_A);
        EXPECT_TRUE(RunToEnd());
        EXPECT_EQ(args_->resultAction, 0);
        Finish();
    }
}

TEST_F(PartyMenuItemsTest, AMachineOnFourMovesAsksForTheSummaryAndMode7Finishes)
{
    // One party and one bag serve all four menus of this test, so each part builds on the last:
    // the first only asks and keeps the machine, the second writes move 80 into slot 1 and takes
    // the count from 3 to 2, and the other two must leave both as they are.
    Add(kPlain, 10, { kTackle, kCut, 50, 51 });
    Stock(kMachine5);
    Start(PARTY_MENU_MODE_TEACH_ITEM, kMachine5);
    args_->move = 80;
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_MACHINE_TARGET));
    Press(SIM_BUTTON_A);
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_YES_NO), 52);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_WAIT_AND_CLOSE), 59);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_FORGET_FOR_MACHINE);
    Finish();

    // The summary chose slot 1.
    Start(PARTY_MENU_MODE_LEARN_ITEM, kMachine5);
    args_->move = 80;
    args_->moveSlot = 1;
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_WRITE_MOVE), 60);
    EXPECT_EQ(Menu()->cursorPalette, 1);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_WAIT_AND_CLOSE), 61);
    EXPECT_EQ(Get(At(0), CREATURE_VALUE_MOVE_1 + 1), 80u);
    EXPECT_EQ(InBag(kMachine5), 2u);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, 0);
    Finish();

    // None chosen: give up? no asks 52 again; then yes to giving up.
    Start(PARTY_MENU_MODE_LEARN_ITEM, kMachine5);
    args_->move = 71;
    args_->moveSlot = 4;
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_YES_NO), 55);
    Press(SIM_BUTTON_B);
    // Both questions use the same state and MessageAt looks before it runs a frame, so one more
    // frame gives the old question time to make way for the new one.
    Frame();
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_YES_NO), 52);
    Press(SIM_BUTTON_B);
    Frame();
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_YES_NO), 55);
    Press(SIM_BUTTON_A);
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_WAIT_AND_CLOSE), 58);
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, 0);
    EXPECT_EQ(InBag(kMachine5), 2u);
    Finish();

    // A move past the table has nothing to teach: the menu ends at once.
    Start(PARTY_MENU_MODE_LEARN_ITEM, kMachine5);
    args_->move = 999;
    args_->moveSlot = 1;
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, 0);
    EXPECT_EQ(Get(At(0), CREATURE_VALUE_MOVE_1 + 1), 80u);
    EXPECT_EQ(InBag(kMachine5), 2u);
}

// The form-change item: kind 492 in form 0 takes form 1 through the effect.
TEST_F(PartyMenuItemsTest, TheFormChangeItemRunsTheEffectAndMarksTheCreatureCaught)
{
    Add(kPlain);
    CreatureRecord &two = Add(kTwoForm, 20);
    // Set here and in the test at 21 o'clock, so that the refusal there comes from the hour and
    // not from this value.
    Put(two, CREATURE_VALUE_EVENT, 1);
    Stock(kFormItem);
    Start(PARTY_MENU_MODE_FOR_ITEM, kFormItem, 1);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
    Press(SIM_BUTTON_A);
    ASSERT_EQ(State(), PARTY_MENU_STATE_FORM_CHANGE_ITEM);
    // For this item the field holds the form to change to, not a kind.
    EXPECT_EQ(args_->evolutionTarget, 1);
    auto *effect = static_cast<FormChangeEffect *>(Menu()->formChange);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->slot, 1);
    EXPECT_FALSE(FormChangeEffect_Start(Menu())) << "a second start is refused";
    EXPECT_EQ(Menu()->formChange, effect) << "and the running one goes on";
    Frame();
    EXPECT_EQ(Creature_GetForm(&At(1)), 1u) << "the form changes first";
    EXPECT_EQ(effect->swapFrame, 35);
    EXPECT_EQ(effect->particleMember, 1);
    EXPECT_EQ(IndexProgress_IsCaught(reinterpret_cast<IndexProgress *>(sIndex.data()), kTwoForm), 1u);
    EXPECT_EQ(Menu()->panels[1].form, 0) << "the icon waits for the swap frame";
    s32 swappedAt = -1;
    // The null check has to come first: effect is the test's own copy of the pointer, and its
    // state cannot be read once the menu has dropped the effect. The loop also ends when the
    // effect goes past state 5, the one in which the sparkles run.
    for (int i = 0; i < 80 && Menu()->formChange != nullptr && effect->state <= 5; ++i) {
        Frame();
        if (swappedAt < 0 && Menu()->panels[1].form == 1) {
            swappedAt = effect->frame;
        }
    }
    EXPECT_EQ(swappedAt, 35);
    EXPECT_EQ(MessageAt(PARTY_MENU_STATE_WAIT_AND_CLOSE, 200), 202);
    EXPECT_EQ(Menu()->formChange, nullptr);
    EXPECT_EQ(InBag(kFormItem), 3u) << "not consumed";
    Press(SIM_BUTTON_A);
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(args_->resultAction, 0);
}

TEST_F(PartyMenuItemsTest, TheFormChangeItemOutsideItsHoursDoesNothing)
{
    clock_.SetUtc(2009, 3, 14, 21, 0, 0);
    Clock_Init();
    CreatureRecord &two = Add(kTwoForm, 20);
    Put(two, CREATURE_VALUE_EVENT, 1);
    Stock(kFormItem);
    Start(PARTY_MENU_MODE_FOR_ITEM, kFormItem);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_ITEM_TARGET));
    Press(SIM_BUTTON_A);
    EXPECT_EQ(Menu()->shownMessage, 105);
    EXPECT_EQ(Creature_GetForm(&At(0)), 0u);
}

// Kind 487 follows its held item, kind 492 takes form 1, through the same
// effect with their emitters, sounds and swap frames.
TEST_F(PartyMenuItemsTest, TheEffectFollowsTheKindsRulesAndWaitsForItsSparkles)
{
    struct Case {
        const char *name;
        u16 kind;
        u32 item;
        u32 form;
        u16 particleFrames; // how long the sparkles of the resource live
        u32 emitters;
        u16 sound;
        s32 swapFrame;
        u32 fewestFrames;
    };
    // The fewest frames are five before the sparkles, the sparkle frames and four after. A swap on
    // frame 65 means frames 0 to 65, so 5 + 66 + 4 = 75; frame 35 gives 5 + 36 + 4 = 45. Sparkles
    // that live 120 frames outlast the swap, so their own length counts: 5 + 120 + 4 = 129.
    const Case cases[] = {
        { "holding item 112", kItemForm, 112, 1, 12, 3, 1363, 65, 5 + 66 + 4 },
        { "holding nothing", kItemForm, 0, 0, 12, 3, 1363, 65, 5 + 66 + 4 },
        { "kind 492 always form 1", kTwoForm, 0, 1, 12, 2, 1364, 35, 5 + 36 + 4 },
        { "sparkles that outlive the swap frame are waited for", kTwoForm, 0, 1, 120, 2, 1364, 35, 5 + 120 + 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteParticleArchive(FORM_CHANGE_ARCHIVE, { { 0, test::BurstsParticleResource(3, c.particleFrames) },
                                                            { 1, test::BurstsParticleResource(2, c.particleFrames) } });
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        CreatureRecord &creature = Add(c.kind, 30);
        // Starts the creature in the opposite form, so the check on the form proves a real change.
        // The held item is set only afterwards, which leaves it to the effect to work out the form
        // from it.
        Creature_SetFormAndRecalc(&creature, 1 - c.form);
        Put(creature, CREATURE_VALUE_HELD_ITEM, c.item);
        IndexProgress_Init(sIndex.data());
        Start(PARTY_MENU_MODE_FIELD, 0);
        ASSERT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
        Menu()->soundCount = 0;
        // Started directly from the ordinary field mode, without an item. The loop below then
        // calls FormChangeEffect_Run itself once a round, so the rounds count the effect's own
        // frames.
        ASSERT_TRUE(FormChangeEffect_Start(Menu()));
        auto *effect = static_cast<FormChangeEffect *>(Menu()->formChange);
        u32 frames = 0;
        s32 mostEmitters = 0;
        s32 swapFrame = 0;
        u32 count = 0;
        while (count == 0 && frames < 400) {
            // Read before the effect runs, because the last run releases it and the values are
            // needed after the loop. The highest number of emitters is kept, since they do not all
            // have to be active on each frame.
            if (effect->state == 5 && effect->particles != nullptr) {
                mostEmitters = std::max(mostEmitters,
                    ParticleSystem_GetActiveEmitterCount(static_cast<ParticleSystem *>(effect->particles)));
                swapFrame = effect->swapFrame;
            }
            count = FormChangeEffect_Run(Menu());
            ++frames;
        }
        EXPECT_EQ(Creature_GetForm(&At(0)), c.form);
        EXPECT_EQ(IndexProgress_IsCaught(reinterpret_cast<IndexProgress *>(sIndex.data()), c.kind), 1u);
        EXPECT_EQ(static_cast<u32>(mostEmitters), c.emitters);
        EXPECT_EQ(swapFrame, c.swapFrame);
        ASSERT_GE(Menu()->soundCount, 1);
        EXPECT_EQ(Menu()->sounds[0], c.sound);
        EXPECT_GE(frames, c.fewestFrames);
        EXPECT_EQ(Menu()->formChange, nullptr);
        EXPECT_EQ(Menu()->shownMessage, 202);
        Finish();
    }
}

} // namespace

namespace {

// Another kind fails the check and runs on with no sparkles and no sound;
// a second start while one runs is refused with a failed check too.
TEST_F(PartyMenuItemsTest, AnotherKindRunsTheEffectWithoutSparkles)
{
    Add(kPlain);
    Start(PARTY_MENU_MODE_FIELD, 0);
    ASSERT_TRUE(RunTo(PARTY_MENU_STATE_INPUT));
    test::AssertCounter asserts;
    Menu()->soundCount = 0;
    ASSERT_TRUE(FormChangeEffect_Start(Menu()));
    EXPECT_FALSE(FormChangeEffect_Start(Menu()));
    // One failed check so far, from the refused second start. The unknown kind is noticed only
    // while the effect runs, which brings the count to 2 further down.
    EXPECT_EQ(asserts.count(), 1);
    u32 frames = 0;
    // The effect runs in the condition, so frames counts only the calls that did not finish it,
    // and the limit of 100 catches an effect that never ends.
    while (FormChangeEffect_Run(Menu()) == 0 && frames < 100) {
        ++frames;
    }
    EXPECT_LT(frames, 100u);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(Menu()->soundCount, 0);
    EXPECT_EQ(Creature_GetForm(&At(0)), 0u);
    EXPECT_EQ(Menu()->formChange, nullptr);
}

} // namespace

namespace {

// The panels' mode lines: machines (mode 6) and evolution items (mode 16).
TEST_F(PartyMenuItemsTest, PanelsSayWhoCanLearnTheMachineOrEvolveWithTheItem)
{
    // Slot 0 can learn move 80, slot 1 already knows it, slot 2 is the kind that evolves with the
    // stone and slot 3 is an egg. That a move is known is said ahead of whether the machine fits,
    // so slot 1 shows 177 for machine 334 too, and the egg counts as unable in both modes.
    Add(kPlain, 10, { kTackle });
    Add(kPlain, 10, { 80, kTackle });
    Add(kStone, 10);
    Put(Add(kPlain), CREATURE_VALUE_EGG_FLAG, 1);
    struct Case {
        const char *name;
        u8 mode;
        u16 item;
        std::vector<s16> lines;
    };
    const Case cases[] = {
        { "machine 5", PARTY_MENU_MODE_TEACH_ITEM, kMachine5, { 175, 177, 175, 176 } },
        { "a machine none can learn", PARTY_MENU_MODE_TEACH_ITEM, kMachine5 + 1, { 176, 177, 176, 176 } },
        { "the stone", PARTY_MENU_MODE_EVOLUTION_ITEM, kEvolveStone, { 179, 179, 178, 179 } },
        { "another mode has none", PARTY_MENU_MODE_FOR_ITEM, kEvolveStone, { -1, -1, -1, -1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.mode, c.item);
        args_->move = 80;
        // The machine mode waits for its target in a state of its own; the other modes used here
        // share the item target state.
        ASSERT_TRUE(RunTo(c.mode == PARTY_MENU_MODE_TEACH_ITEM ? PARTY_MENU_STATE_MACHINE_TARGET
                                                              : PARTY_MENU_STATE_ITEM_TARGET));
        std::vector<s16> lines;
        for (u32 slot = 0; slot < 4; ++slot) {
            lines.push_back(PartyMenu_GetPanelModeLine(Menu(), slot));
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(PartyMenu_GetPanelModeLine(Menu(), 4), -1) << "no creature";
        Finish();
    }
}

} // namespace
