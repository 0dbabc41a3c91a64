// The party menu run as an application on a party of the test's making,
// driven by key and touch scripts: the panels' reading (hostile records
// among them), the cursor tables and their walks, the touch buttons, the
// switch with its slide, the command lists by mode and creature, field
// moves handed back with the overworld's answer, and HP sharing.
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/graphics/display.h"
#include "reg/reg_display.h"
#include "game/party_screens/status_icon.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/text_screen.h"
#include "support/game_heaps.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/party_menu_data.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/archive_builder.h"
#include "support/sprite_list_builder.h"
#include "game/graphics/sprites/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Start allocates the launch arguments and the process from this heap, and Finish frees them.
// Heap_Free takes just the pointer, so Finish need not name the heap again.
constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr u16 kCut = 15;
// In the command lists of these tests Fly's row is 17 and Cut's is 16. The overworld is asked with
// the row counted from 16, so Fly arrives at Check as position 1 and ends the menu with the first
// field-move result plus 1.
constexpr u16 kFly = 19;
constexpr u16 kTackle = 33;
constexpr u16 kSoftBoiled = 135;
constexpr u16 kMilkDrink = 208;
// A creature holding this item gets the mail command in place of the item command, which changes
// what the third row of its command menu opens.
constexpr u16 kMail = 137;

// The defaults describe a healthy creature at full HP with no item and no moves, so a test case
// names just what differs. The cases use designated initialisers, which C++ accepts only in
// declaration order; moving a field breaks the initialisers that name it together with a field it
// passed.
struct Member {
    u16 species = 25;
    u16 hp = 20;
    u16 maxHp = 20;
    u16 level = 10;
    u32 status = 0;
    bool egg = false;
    u16 item = 0;
    u16 capsule = 0;
    // Written into the four move slots from the front, so entries past the fourth are dropped by
    // Add. A 0 inside the list makes an empty slot with a move behind it.
    std::vector<u16> moves {};
};

// The overworld's answers, set by each test.
struct FieldAnswers {
    // What Check returns. In the field-move test 0 lets the move end the menu, and the other
    // values used keep it open with a message.
    u32 check = 0;
    // Starts at 99, a position no test expects, so a test that compares it with 1 also proves that
    // the menu did ask.
    u32 checkedPosition = 99;
    bool map493 = false;
    // Handed to the menu by address. The menu writes its journal entry into this very object,
    // where the HP sharing test can look for it.
    JournalPage page {};
};
// The callbacks ignore their context pointer, so the answers have to live in one object at file
// level. SetUp resets it before each test; within a test, a loop over cases has to set again
// whatever it changes.
FieldAnswers sAnswers;

// Keeps the position it was asked about before answering, so a test can check the question as well
// as the reaction to the answer.
u32 Check(void *, u32 position)
{
    sAnswers.checkedPosition = position;
    return sAnswers.check;
}

bool IsOnMap493(void *)
{
    return sAnswers.map493;
}

void *JournalPageOf(void *)
{
    return &sAnswers.page;
}

// Filled by position, so the three functions must stand in the order in which PartyMenuFieldAccess
// declares its members. It is registered by address and has static storage, so it outlives each
// test that uses it.
const PartyMenuFieldAccess kAccess = { Check, IsOnMap493, JournalPageOf };
// Just something with an address to pass as the overworld. The three callbacks never read what
// they are given, so its value does not matter.
int sFieldSystem = 0;

// A test fills party_ with Add, starts a menu with Start or Open, drives it with Play or Frame,
// reads args_, Menu() and State(), and closes with Finish. The order matters: after Finish args_
// is null and Menu() returns null, so results have to be compared before it. A loop over several
// cases needs one Finish per case, because Start overwrites both pointers without freeing what
// they held.
class PartyMenuTest : public testing::Test {
protected:
    test::TempDir dir_;
    // The arguments point at this object and do not copy it, so the menu's changes show here
    // directly. Rebuild it between menus, after Finish, and not while one is running.
    Party party_ {};
    PartyMenuArgs *args_ = nullptr;
    Process *process_ = nullptr;
    // Becomes true once Process_Run reports the end. The process and the arguments still exist at
    // that point and stay until Finish, which is what lets a test read the result of a menu that
    // has ended. Finish leaves the flag standing; Start clears it.
    bool ended_ = false;

    void SetUp() override
    {
        test::ResetTextSystems();
        // The wipe functions take no handle, so a wipe is shared by all tests in the program. One
        // left running by an earlier test would otherwise reach into this one.
        ScreenWipe_Abort();
        test::WritePartyMenuData();
        // All 500 records are alike, so creatures of different species differ by their number
        // alone and a test can use the species to tell which creature stands where.
        test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(test::SpeciesFields {})));
        // The item modes read the item table at opening; without it the
        // archive layer would wait on the cartridge dialog for ever.
        test::WriteGameArchive(15, std::vector<test::Bytes>(ITEM_COUNT, test::ItemRecord({})));
        test::WriteGameArchive(33, std::vector<test::Bytes>(500, test::Bytes { 0xFF, 0xFF }));
        test::WriteGameArchive(34, std::vector<test::Bytes>(500, test::Bytes(44, 0)));
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        PartyMenu_RegisterFieldAccess(&kAccess);
        sAnswers = FieldAnswers {};
    }

    void TearDown() override
    {
        // Closing comes first, while the field access is still registered, because the menu goes
        // on running for some frames inside Finish. A test that has already called Finish loses
        // nothing, since a second call returns at once.
        Finish();
        PartyMenu_RegisterFieldAccess(nullptr);
    }

    void Add(const Member &m)
    {
        CreatureRecord creature = test::MakeCreature({ .species = m.species });
        // One u32 carries each value in turn, because Creature_SetValue takes an address. Narrower
        // members of Member are widened here before they are passed, so the callee does not read
        // beyond a u16.
        u32 value = m.maxHp;
        Creature_SetValue(&creature, CREATURE_VALUE_MAX_HP, &value);
        value = m.hp;
        Creature_SetValue(&creature, CREATURE_VALUE_HP, &value);
        value = m.level;
        Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &value);
        value = m.status;
        Creature_SetValue(&creature, CREATURE_VALUE_STATUS, &value);
        value = m.egg ? 1 : 0;
        Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &value);
        value = m.item;
        Creature_SetValue(&creature, CREATURE_VALUE_HELD_ITEM, &value);
        value = m.capsule;
        Creature_SetValue(&creature, CREATURE_VALUE_CAPSULE_ID, &value);
        // Relies on the four move value ids being consecutive: move i goes to
        // CREATURE_VALUE_MOVE_1 + i. The bound of 4 keeps a longer list from writing into whatever
        // id follows.
        for (u32 i = 0; i < m.moves.size() && i < 4; ++i) {
            value = m.moves[i];
            Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + i, &value);
        }
        Party_AddCreature(&party_, &creature);
    }

    // The party of four the demonstration shows.
    void AddPartyOfFour()
    {
        // Species 1 to 4 stand in slots 0 to 3, so a creature's species is its starting slot plus
        // 1; the switch test reads the exchange from that. Slot 0 is poisoned at half HP, slot 1
        // is an egg, slot 2 has fainted, and slot 3 is at full HP with two field moves behind
        // Tackle.
        Add({ .species = 1, .hp = 15, .maxHp = 30, .status = 0x08 });
        Add({ .species = 2, .egg = true });
        Add({ .species = 3, .hp = 0, .maxHp = 25 });
        Add({ .species = 4, .hp = 40, .maxHp = 40, .moves = { kTackle, kFly, kCut } });
    }

    // Creates the process but runs no frame, so the state machine has not begun when this returns.
    // The arguments are zeroed first, which makes a resultAction of 0 the value a test sees if the
    // menu never writes one.
    void Start(u8 mode, u8 slot = 0, u8 layout = 0)
    {
        args_ = static_cast<PartyMenuArgs *>(Heap_AllocFromHead(kHeap, sizeof(PartyMenuArgs)));
        std::memset(args_, 0, sizeof(*args_));
        args_->party = &party_;
        args_->mode = mode;
        args_->slot = slot;
        args_->byte = layout;
        args_->fieldSystem = &sFieldSystem;
        process_ = Process_Create(&PartyMenu_ProcessTemplate, args_, kHeap);
        ended_ = false;
    }

    // Null without a process, and also when the process holds no data. State() has no such check
    // and needs a live process.
    PartyMenu *Menu() { return process_ != nullptr ? static_cast<PartyMenu *>(Process_GetData(process_)) : nullptr; }

    u32 State() { return process_->subState; }

    // One frame in a fixed order: input is read, the process runs on it, then the main tasks, the
    // wipe and last the vertical-blank tasks. Running the process before the others lets sprites
    // and wipes show in the same frame what the menu has just decided.
    void Frame()
    {
        Input_Update();
        // A process that has reported its end must not be run again, but the tasks and the wipe
        // below still go on. The test that starts a new wipe after the menu is gone depends on
        // that.
        if (!ended_) {
            ended_ = Process_Run(process_) != 0;
        }
        SysTask_RunList(SysTask_GetMainList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }

    // Plays the script, then idles up to extra frames or until the end.
    bool Play(const test::InputScript &script, u32 extra = 0)
    {
        // One script step per frame, stopping as soon as the menu ends, so later steps are left
        // unplayed rather than applied to a finished process.
        for (size_t i = 0; i < script.Size() && !ended_; ++i) {
            script.Apply(i);
            Frame();
        }
        // Without the release, a script that ends with a key or the pen down would hold it through
        // the idle frames below.
        test::ReleaseAllInput();
        for (u32 i = 0; i < extra && !ended_; ++i) {
            Frame();
        }
        return ended_;
    }

    // Past the opening wipe to the panel choice.
    void Open(u8 mode, u8 slot = 0, u8 layout = 0)
    {
        Start(mode, slot, layout);
        // The limit of 30 frames turns an opening that hangs into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 30 && !ended_ && State() != PARTY_MENU_STATE_INPUT; ++i) {
            Frame();
        }
        // A failing ASSERT returns from Open alone and the calling test carries on. Tests that
        // would follow a null pointer next therefore check Menu() or the sprites again themselves.
        ASSERT_FALSE(ended_);
        ASSERT_EQ(State(), PARTY_MENU_STATE_INPUT);
    }

    bool RunToEnd(u32 frames = 40)
    {
        // An empty script has no steps, so this is nothing but idle frames. The answer is true if
        // the menu ended within them.
        return Play(test::InputScript {}, frames);
    }

    // Closes in three stages: B for up to 40 frames, then the closing state set by hand, then up
    // to 40 idle frames for the fade. Pressing B can overwrite the result and the slot in args_,
    // another reason to compare them beforehand.
    void Finish()
    {
        if (process_ == nullptr) {
            return;
        }
        for (int i = 0; i < 40 && !ended_; ++i) {
            // Alternates between steps 0 and 1 of a one-press script, so B is pressed anew again
            // and again instead of being held. That gets through several layers, for example a
            // question, then a command menu, then the panels.
            test::InputScript {}.Press(SIM_BUTTON_B).Apply(i % 2);
            Frame();
        }
        // A menu that cannot be cancelled is closed by its last states.
        if (!ended_ && Menu() != nullptr && State() < PARTY_MENU_STATE_CLOSE) {
            // Reached just by states below the closing one, so a menu that is already fading is
            // not sent back to the start of its fade.
            process_->subState = PARTY_MENU_STATE_CLOSE;
        }
        for (int i = 0; i < 40 && !ended_; ++i) {
            Frame();
        }
        test::ReleaseAllInput();
        // The process goes first because it was given args_; freeing the arguments before it would
        // leave it with a dangling pointer. Clearing process_ is what turns a later Finish into a
        // no-op.
        Process_Free(process_);
        process_ = nullptr;
        Heap_Free(args_);
        args_ = nullptr;
    }

    std::vector<u8> Commands()
    {
        PartyMenu *menu = Menu();
        // Copies the used part of the array alone. Entries from commandCount on may be left over
        // from an earlier list and must not take part in a comparison.
        return std::vector<u8>(menu->commands, menu->commands + menu->commandCount);
    }

    // Reads the party record and not the panel, so it shows what the menu really stored, whatever
    // is drawn.
    u32 Hp(u32 slot) { return Creature_GetValue(Party_GetCreature(&party_, slot), CREATURE_VALUE_HP, nullptr); }
    u32 Species(u32 slot)
    {
        return Creature_GetValue(Party_GetCreature(&party_, slot), CREATURE_VALUE_SPECIES, nullptr);
    }
};

TEST(StatusIconTest, PrecedenceRunsFaintedPoisonSleepBurnFreezeParalysis)
{
    struct Case {
        u32 hp;
        u32 status;
        u32 kind;
    };
    // Each row sets a stronger condition against a weaker one. 0 HP beats poison. 0x88 with the
    // low bits 0x07 set is poisoned, not asleep. 0x13 has low bits 3 beside 0x10, and sleep beats
    // the burn. 0x30 holds burn and freeze and gives burn; 0x60 holds freeze and paralysis and
    // gives freeze. 0x80 by itself counts as poison, and 0x100 alone gives no icon.
    const Case cases[] = {
        { 0, 0x08, STATUS_ICON_FAINTED }, { 5, 0x88 | 0x07, STATUS_ICON_POISONED }, { 5, 0x80, STATUS_ICON_POISONED },
        { 5, 0x13, STATUS_ICON_ASLEEP }, { 5, 0x30, STATUS_ICON_BURNED }, { 5, 0x60, STATUS_ICON_FROZEN },
        { 5, 0x40, STATUS_ICON_PARALYSED }, { 5, 0x100, STATUS_ICON_NONE }, { 5, 0, STATUS_ICON_NONE },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StatusIcon_GetForValues(c.hp, c.status), c.kind) << c.hp << " " << c.status;
    }
}

TEST_F(PartyMenuTest, ThePartyOfFourShowsStatusEggFaintedAndFullPanels)
{
    AddPartyOfFour();
    Open(PARTY_MENU_MODE_FIELD);
    const PartyMenu *menu = Menu();
    const PartyMenuPanel *p = menu->panels;
    // statusWord holds more than the kind, so it is masked before the comparison.
    EXPECT_EQ(p[0].statusWord & PARTY_MENU_STATUS_KIND_MASK, PARTY_MENU_STATUS_POISONED) << "a mark, no level";
    // Sequence 5 goes with a status condition and is used whatever the HP; by HP alone, 15 of 30
    // would pick another one.
    EXPECT_EQ(p[0].iconSequence, 5);
    // 15 of 30 HP is half, and half of the 48-pixel bar is 24.
    EXPECT_EQ(p[0].hpBarPixels, 24);
    EXPECT_EQ(p[1].egg, 1);
    EXPECT_EQ(p[1].hpBarFrame, 0) << "an egg shows its name only";
    EXPECT_EQ(p[2].statusWord & PARTY_MENU_STATUS_KIND_MASK, PARTY_MENU_STATUS_FAINTED);
    // The palette depends on the creature and on the cursor. Slot 2 has fainted, slot 0 has the
    // cursor and slot 3 has neither, which gives three different palettes below.
    EXPECT_EQ(p[2].palette, PARTY_MENU_PALETTE_FAINTED);
    EXPECT_EQ(p[2].iconSequence, 0) << "a still icon";
    EXPECT_EQ(p[3].hpBarPixels, PARTY_MENU_HP_BAR_WIDTH);
    EXPECT_EQ(p[3].iconSequence, 1);
    EXPECT_EQ(p[0].palette, PARTY_MENU_PALETTE_SELECTED) << "the cursor's panel";
    EXPECT_EQ(p[3].palette, PARTY_MENU_PALETTE_NORMAL);
    EXPECT_EQ(p[4].present, 0);
    EXPECT_EQ(p[5].present, 0);
    // Prompt 29 is the text of the plain panel choice. The other tests look for it to tell that
    // the menu is really back there, and not merely in the same state with an old text.
    EXPECT_EQ(menu->prompt, 29);
    // Sixteen tiles of 8 pixels are 128, the distance between the two columns. The right column
    // also stands one tile lower, which is why its icons rest at y 24 in the first row where the
    // left one has 16.
    EXPECT_EQ(p[1].tileX, 16);
    EXPECT_EQ(p[1].tileY, 1);
    // 30 + 2 across and 16 + 2 down. The cursor starts on slot 0, so its icon has the highlight
    // offset.
    EXPECT_EQ(p[0].iconX, 32) << "highlighted: 2 pixels right and down";
    EXPECT_EQ(p[0].iconY, 18);
}

TEST_F(PartyMenuTest, HostileRecordsGiveDefinedPanels)
{
    // Several values are out of range at once: HP far above the maximum, a level of 250, and item
    // and capsule numbers beyond the usual. The panel has to hold HP to 30, which also holds the
    // bar to its full width and picks the full-HP sequence.
    Add({ .species = 1, .hp = 999, .maxHp = 30, .level = 250, .item = 9999, .capsule = 200 });
    Add({ .species = 0 });
    Add({ .species = 494 });
    Add({ .species = 0xFFFF });
    Add({ .species = 5 });
    Add({ .species = 6 });
    // Written after the Add calls, which need the true count to fill the slots. A reader that
    // trusted 200 would run past the end of the party's array.
    party_.count = 200; // a count above the slots
    // Launch slot 2 holds species 494 and so has an empty panel. The cursor falls back to slot 0,
    // the first one with a creature.
    Open(PARTY_MENU_MODE_FIELD, 2);
    const PartyMenu *menu = Menu();
    EXPECT_EQ(menu->panels[0].hp, 30) << "HP past the maximum shows as full";
    EXPECT_EQ(menu->panels[0].hpBarPixels, PARTY_MENU_HP_BAR_WIDTH) << "never wider than the bar";
    EXPECT_EQ(menu->panels[0].iconSequence, 1);
    for (u32 slot : { 1u, 2u, 3u }) {
        EXPECT_EQ(menu->panels[slot].present, 0) << "kind 0 or past the table: an empty panel " << slot;
    }
    EXPECT_EQ(menu->panels[4].present, 1);
    EXPECT_EQ(menu->cursor, 0) << "the launch slot's panel is empty: the first creature";
    // The empty panels cannot be reached or chosen.
    test::InputScript down;
    down.Press(SIM_BUTTON_DOWN);
    // Even slots form the left column, odd ones the right. Down from 0 would come to 2, which is
    // empty here, so the walk goes on to 4.
    Play(down);
    EXPECT_EQ(menu->cursor, 4);
}

TEST_F(PartyMenuTest, LaunchValuesOutsideTheirRangesAreMended)
{
    AddPartyOfFour();
    struct Case {
        u8 mode;
        u8 slot;
        u8 layout;
        u8 cursor;
        u8 menuLayout;
    };
    // Slots 9 and 7 are no party slots at all, while 5 is a real slot that four creatures leave
    // empty; all three give cursor 0. The fourth row shows that a bad layout does not spoil a good
    // slot: 7 becomes 0, and cursor 3 stays. The last row keeps both of its values because both
    // are valid.
    const Case cases[] = {
        { PARTY_MENU_MODE_FIELD, 9, 0, 0, 0 },
        { PARTY_MENU_MODE_FIELD, 7, 0, 0, 0 },
        { PARTY_MENU_MODE_FIELD, 5, 0, 0, 0 },
        { PARTY_MENU_MODE_FIELD, 3, 7, 3, 0 },
        { PARTY_MENU_MODE_CHOOSE, 2, 2, 2, 2 },
    };
    for (const Case &c : cases) {
        Open(c.mode, c.slot, c.layout);
        EXPECT_EQ(Menu()->cursor, c.cursor) << int(c.slot);
        EXPECT_EQ(Menu()->layout, c.menuLayout) << int(c.layout);
        Finish();
    }
    // Modes past the table end at once, answering nothing.
    for (u8 mode : { u8 { 24 }, u8 { 99 }, u8 { 0x7F } }) {
        // 24 is the first number past the table. 0x7F is the largest mode that leaves bit 7 clear,
        // the bit that forbids cancelling and is not part of the mode's number.
        Start(mode, 3);
        EXPECT_TRUE(RunToEnd(3)) << int(mode);
        // Both fields still have what Start put there, the zeroed result and the launch slot.
        EXPECT_EQ(args_->resultAction, 0);
        EXPECT_EQ(args_->slot, 3);
        Finish();
    }
}

TEST_F(PartyMenuTest, ChoosingOneCreatureEndsWithTheSlotOrTheCancelSlot)
{
    AddPartyOfFour();
    struct Case {
        const char *name;
        u8 mode;
        test::InputScript keys;
        bool ends;
        // Has two meanings. When the keys end the menu it is the slot handed back in args_; when
        // they do not, it is the panel on which the cursor must still stand.
        u8 slot;
        test::InputScript then {}; // what leaves a menu that goes on
        u8 finalSlot = 0;
    };
    // Slot 1 is the egg. Mode 20 refuses it and stays open, so Left and A then take slot 0. In
    // mode 21 A opens a command menu of summary, egg and cancel, so one Down and A choose the egg
    // row and end with slot 1. The rows that B cannot leave must go on with the cursor unmoved and
    // then still end through a proper choice.
    const Case cases[] = {
        { "mode 3, A on slot 1 (an egg)", PARTY_MENU_MODE_CHOOSE,
            test::InputScript {}.Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A), true, 1 },
        { "mode 3, B", PARTY_MENU_MODE_CHOOSE, test::InputScript {}.Press(SIM_BUTTON_B), true,
            PARTY_MENU_SLOT_CANCEL },
        { "mode 20 refuses the egg", PARTY_MENU_MODE_CHOOSE_NO_EGG,
            test::InputScript {}.Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A), false, 1,
            test::InputScript {}.Press(SIM_BUTTON_LEFT).Press(SIM_BUTTON_A), 0 },
        { "mode 20, A on slot 3", PARTY_MENU_MODE_CHOOSE_NO_EGG,
            test::InputScript {}.Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A), true, 3 },
        { "mode 21 cannot be left with B", PARTY_MENU_MODE_CHOOSE_EGG, test::InputScript {}.Press(SIM_BUTTON_B),
            false, 0,
            test::InputScript {}.Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(
                SIM_BUTTON_A),
            1 },
        { "bit 7 cannot be left with B", PARTY_MENU_MODE_CHOOSE | PARTY_MENU_MODE_NO_CANCEL,
            test::InputScript {}.Press(SIM_BUTTON_B), false, 0, test::InputScript {}.Press(SIM_BUTTON_A), 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.mode);
        // The idle frames give the closing fade time to finish; ended_ turns true after it, not on
        // the key press.
        Play(c.keys, 20);
        EXPECT_EQ(ended_, c.ends);
        if (c.ends) {
            EXPECT_EQ(args_->resultAction, 0);
            EXPECT_EQ(args_->slot, c.slot);
        } else {
            EXPECT_EQ(Menu()->cursor, c.slot);
            EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
        }
        // A menu that refused the first keys must not be stuck. The second script has to end it
        // normally, with result 0 and the final slot.
        if (!c.ends) {
            Play(c.then, 20);
            EXPECT_TRUE(ended_);
            EXPECT_EQ(args_->resultAction, 0);
            EXPECT_EQ(args_->slot, c.finalSlot);
        }
        Finish();
    }
}

TEST_F(PartyMenuTest, CursorWalksFollowTheTablesAndThePreferredSlots)
{
    struct Case {
        const char *name;
        std::vector<u16> species; // 0: an empty slot
        u8 mode;
        u8 start;
        // The panel the cursor was on before it moved to a button. Leaving the button, the walk
        // uses it to pick a column.
        u8 lastPanel;
        std::vector<SimButton> keys;
        u8 cursor;
        // Sounds counted over the whole walk: one for each key that moved the cursor, and 0 where
        // there was nowhere to go.
        u32 sounds;
    };
    // The first rows peel off creatures to show the preference going up from confirm after slot 3:
    // six creatures give 5, five leave slot 5 empty and give 3, three give 1. With slot 1 empty as
    // well, the left column is searched from the bottom and gives 2. From cancel, slot 0 as the
    // last panel leads up to 2, the lowest filled one on the left, and slot 1 leads down to 1, the
    // top of the right column.
    const Case cases[] = {
        { "up from confirm after slot 3: 5", { 1, 1, 1, 1, 1, 1 }, PARTY_MENU_MODE_SELECT, 6, 3, { SIM_BUTTON_UP }, 5,
            1 },
        { "then 3", { 1, 1, 1, 1, 1 }, PARTY_MENU_MODE_SELECT, 6, 3, { SIM_BUTTON_UP }, 3, 1 },
        { "then 1", { 1, 1, 1 }, PARTY_MENU_MODE_SELECT, 6, 3, { SIM_BUTTON_UP }, 1, 1 },
        { "then the left column from the bottom", { 1, 0, 1 }, PARTY_MENU_MODE_SELECT, 6, 3, { SIM_BUTTON_UP }, 2,
            1 },
        { "up from cancel after slot 0", { 1, 1, 1, 1 }, PARTY_MENU_MODE_FIELD, 7, 0, { SIM_BUTTON_UP }, 2, 1 },
        { "down from cancel after slot 1", { 1, 1, 1, 1 }, PARTY_MENU_MODE_FIELD, 7, 1, { SIM_BUTTON_DOWN }, 1, 1 },
        { "down skips empty panels to the button", { 1, 1, 1 }, PARTY_MENU_MODE_FIELD, 2, 2, { SIM_BUTTON_DOWN }, 7,
            1 },
        { "a single creature in mode 21 moves nothing", { 1 }, PARTY_MENU_MODE_CHOOSE_EGG, 0, 0,
            { SIM_BUTTON_UP, SIM_BUTTON_DOWN, SIM_BUTTON_LEFT, SIM_BUTTON_RIGHT }, 0, 0 },
        { "a single creature: right walks to the button, down comes back", { 1 }, PARTY_MENU_MODE_FIELD, 0, 0,
            { SIM_BUTTON_RIGHT, SIM_BUTTON_DOWN }, 0, 2 },
        { "right from slot 5 to cancel", { 1, 1, 1, 1, 1, 1 }, PARTY_MENU_MODE_FIELD, 5, 5, { SIM_BUTTON_RIGHT }, 7,
            1 },
        { "layout 2's partner row", { 1, 1, 1, 1 }, PARTY_MENU_MODE_FIELD, 0, 0, { SIM_BUTTON_LEFT }, 1, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        party_ = Party {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        for (u16 s : c.species) {
            Add({ .species = s });
        }
        // The layout is taken from the case's name, so renaming that row without keeping the words
        // "layout 2" would quietly run it with layout 0.
        const bool layout2 = std::string(c.name).find("layout 2") != std::string::npos;
        const bool selection = c.mode == PARTY_MENU_MODE_SELECT;
        // Starts of 6 and 7 are the confirm and cancel buttons and not party slots, so such a menu
        // opens on slot 0 and gets its cursor moved further down.
        Open(selection ? u8 { PARTY_MENU_MODE_FIELD } : c.mode, c.start < 6 ? c.start : 0, layout2 ? 2 : 0);
        PartyMenu *menu = Menu();
        ASSERT_NE(menu, nullptr);
        if (selection) {
            // The selection modes run through the stand-in: their table is
            // taken on a running menu.
            menu->mode = c.mode;
            // Has to follow the change of mode, since the buttons and the cursor table are chosen
            // by it. With the field mode's setup, 6 would not be a button to start from.
            PartyMenu_SetupButtons(menu);
        }
        if (c.start >= 6) {
            PartyMenu_SetCursor(menu, c.start);
        }
        // These two are set after PartyMenu_SetCursor, so that whatever the call does to them
        // cannot leak into the walk. Before it, the case's last panel might be replaced and its
        // sound counted.
        menu->lastPanel = c.lastPanel;
        menu->soundCount = 0;
        test::InputScript keys;
        for (SimButton key : c.keys) {
            keys.Press(key);
        }
        Play(keys);
        EXPECT_EQ(menu->cursor, c.cursor);
        EXPECT_EQ(menu->soundCount, c.sounds) << "a walk that comes back plays nothing";
        Finish();
    }
}

TEST_F(PartyMenuTest, TouchingAButtonEndsWithTheSummaryButTransparentPixelsDoNothing)
{
    AddPartyOfFour();
    struct Case {
        const char *name;
        u8 mode;
        u16 x;
        u16 y;
        bool ends;
        u8 result;
        u8 slot;
    };
    // The buttons are 40 pixels wide with their centre 20 in, and rows lie 56 apart: slot 1 is
    // centred at (228, 44), slot 3 at (228, 100) and slot 4 at (28, 156). (209, 25) is one pixel
    // inside slot 1's rectangle, whose corner is at (208, 24), but on a transparent pixel. With
    // four creatures slot 4 is empty, so its centre does nothing.
    const Case cases[] = {
        { "slot 1's ball", PARTY_MENU_MODE_FIELD, 228, 44, true, PARTY_MENU_RESULT_SUMMARY, 1 },
        { "slot 3's ball", PARTY_MENU_MODE_FIELD, 228, 100, true, PARTY_MENU_RESULT_SUMMARY, 3 },
        { "slot 1's transparent corner", PARTY_MENU_MODE_FIELD, 209, 25, false, 0, 0 },
        { "between the buttons", PARTY_MENU_MODE_FIELD, 120, 44, false, 0, 0 },
        { "an empty slot's button", PARTY_MENU_MODE_FIELD, 28, 156, false, 0, 0 },
        { "mode 20 has no touch buttons", PARTY_MENU_MODE_CHOOSE_NO_EGG, 228, 100, false, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.mode);
        Play(test::InputScript {}.Touch(c.x, c.y), 20);
        EXPECT_EQ(ended_, c.ends);
        if (c.ends) {
            EXPECT_EQ(args_->resultAction, c.result);
            EXPECT_EQ(args_->slot, c.slot);
        } else {
            // The rows that do nothing have slot 0, where the cursor began; a touch that is
            // ignored must not move it either.
            EXPECT_EQ(Menu()->cursor, c.slot);
        }
        Finish();
    }
}

TEST_F(PartyMenuTest, MissingGraphicsAreLoggedAndTheMenuEndsOnItsKeys)
{
    // Without the button tiles nothing is drawn on the lower screen to touch;
    // with them the buttons answer whatever else is missing.
    for (u32 members : { 0u, 2u, 10u, 16u }) {
        SCOPED_TRACE(members);
        test::ResetTextSystems();
        test::WritePartyMenuGraphics(members);
        party_ = Party {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        AddPartyOfFour();
        Open(PARTY_MENU_MODE_FIELD);
        // The same point as slot 1's ball in the touch test, so with the tiles present this ends
        // with the summary of slot 1.
        Play(test::InputScript {}.Touch(228, 44), 20);
        // Of the counts tried, 0 and 2 do not reach the button tiles, while 10 and 16 do.
        EXPECT_EQ(ended_, members > 3);
        if (!ended_) {
            // The way round by keys: Right to slot 1, A for its command menu, A again for the
            // summary, which is the first row. Both routes must give the same result and slot.
            Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A).Press(SIM_BUTTON_A), 20);
        }
        EXPECT_TRUE(ended_);
        EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_SUMMARY);
        EXPECT_EQ(args_->slot, 1);
        Finish();
    }
}

TEST_F(PartyMenuTest, CommandListsFollowTheModeAndTheCreature)
{
    // Command numbers as the menu stores them. Field moves have their own range from 16 on, which
    // is why 17, 16 and 30 appear as plain numbers in the first list.
    enum : u8 { kSwitch = 0, kSummary = 1, kItem = 2, kMailMenu = 5, kCancel = 9, kEgg = 15 };
    struct Case {
        const char *name;
        u8 mode;
        Member member;
        bool map493;
        std::vector<u8> commands;
        s16 header;
    };
    // Field moves stand between summary and switch in the order of the move slots, so Fly before
    // Cut gives 17, 16; Tackle adds no row. An egg loses both its field moves and the item row. On
    // map 493 switching, items and field moves are all gone. In the row with a gap the moves are
    // Tackle, 0, Cut: reading stops at the 0, and Cut never gets its command.
    const Case cases[] = {
        { "two field moves in move-slot order", PARTY_MENU_MODE_FIELD,
            { .moves = { kTackle, kFly, kCut, kSoftBoiled } }, false, { kSummary, 17, 16, 30, kSwitch, kItem, kCancel },
            37 },
        { "a mail holder", PARTY_MENU_MODE_FIELD, { .item = kMail }, false, { kSummary, kSwitch, kMailMenu, kCancel },
            37 },
        { "an egg", PARTY_MENU_MODE_FIELD, { .egg = true, .moves = { kCut } }, false, { kSummary, kSwitch, kCancel },
            37 },
        { "map 493", PARTY_MENU_MODE_FIELD, { .moves = { kCut } }, true, { kSummary, kCancel }, 37 },
        { "map 493, an egg", PARTY_MENU_MODE_FIELD, { .egg = true }, true, { kSummary, kCancel }, 37 },
        { "moves end at the first empty slot", PARTY_MENU_MODE_FIELD, { .moves = { kTackle, 0, kCut } }, false,
            { kSummary, kSwitch, kItem, kCancel }, 37 },
        { "mode 1", PARTY_MENU_MODE_SUMMARY_ONLY, { .moves = { kCut } }, false, { kSummary, kCancel }, 37 },
        { "mode 4", PARTY_MENU_MODE_SUMMARY_NO_CANCEL, {}, false, { kSummary, kCancel }, 37 },
        { "mode 21, an egg", PARTY_MENU_MODE_CHOOSE_EGG, { .egg = true }, false, { kSummary, kEgg, kCancel }, 198 },
        { "mode 21, not an egg", PARTY_MENU_MODE_CHOOSE_EGG, {}, false, { kSummary, kCancel }, 37 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        party_ = Party {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Add(c.member);
        // Set before Open so that the answer is in place for every frame in which the menu might
        // ask for it.
        sAnswers.map493 = c.map493;
        Open(c.mode);
        Play(test::InputScript {}.Press(SIM_BUTTON_A));
        EXPECT_EQ(State(), PARTY_MENU_STATE_COMMANDS);
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(Menu()->header, c.header);
        EXPECT_EQ(Menu()->cursorPalette, 1);
        Finish();
    }
}

TEST_F(PartyMenuTest, CommandsEndWithTheirResultsOrGoBackToThePanels)
{
    struct Case {
        const char *name;
        Member member;
        std::vector<SimButton> keys;
        bool ends;
        u8 result;
        u32 state;
        s16 prompt;
    };
    // Without field moves the rows are summary, switch, item or mail, cancel. Two Downs and A open
    // the item menu, where the first row gives and the second takes. Taking with nothing held
    // shows a message that needs one more A. For cancel, a single Up from the first row wraps
    // round to the last.
    const Case cases[] = {
        { "summary", {}, { SIM_BUTTON_A, SIM_BUTTON_A }, true, PARTY_MENU_RESULT_SUMMARY, 0, 0 },
        { "item, give", {}, { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A }, true,
            PARTY_MENU_RESULT_GIVE, 0, 0 },
        { "item, take with nothing held: 81, then the panels", {},
            { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A },
            false, 0, PARTY_MENU_STATE_INPUT, 29 },
        { "B in the item menu: the panels, not the commands", {},
            { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_B }, false, 0,
            PARTY_MENU_STATE_INPUT, 29 },
        { "mail, read", { .item = kMail }, { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_A },
            true, PARTY_MENU_RESULT_READ_MAIL, 0, 0 },
        { "mail, take, kept: no to both questions, then the panels", { .item = kMail },
            { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A, SIM_BUTTON_B,
                SIM_BUTTON_B },
            false, 0, PARTY_MENU_STATE_INPUT, 29 },
        { "cancel", {}, { SIM_BUTTON_A, SIM_BUTTON_UP, SIM_BUTTON_A }, false, 0, PARTY_MENU_STATE_INPUT, 29 },
        { "B", {}, { SIM_BUTTON_A, SIM_BUTTON_B }, false, 0, PARTY_MENU_STATE_INPUT, 29 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        party_ = Party {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Add(c.member);
        Add({});
        Open(PARTY_MENU_MODE_FIELD);
        test::InputScript keys;
        for (SimButton key : c.keys) {
            // A few frames for a question to open.
            keys.Press(key).Wait(3);
        }
        Play(keys, 20);
        EXPECT_EQ(ended_, c.ends);
        if (c.ends) {
            EXPECT_EQ(args_->resultAction, c.result);
            // None of the scripts moves off slot 0 before opening the commands, so that slot comes
            // back even though the keys moved through the rows.
            EXPECT_EQ(args_->slot, 0);
        } else {
            EXPECT_EQ(State(), c.state);
            EXPECT_EQ(Menu()->prompt, c.prompt);
            // The state and the prompt alone would not notice a command menu left open on top of
            // the panels.
            EXPECT_FALSE(Menu()->commandMenuOpen);
        }
        Finish();
    }
}

TEST_F(PartyMenuTest, FieldMovesEndWithTheirResultOrExplainWhyNot)
{
    struct Case {
        u32 check;
        bool ends;
        s16 message;
    };
    // The answer 0 ends the menu and has no message. 1 to 4 each have their text, and 9, which
    // lies outside them, is treated like 1 and shows 104.
    const Case cases[] = { { 0, true, -1 }, { 1, false, 104 }, { 2, false, 76 }, { 3, false, 196 },
        { 4, false, 102 }, { 9, false, 104 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.check);
        party_ = Party {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Add({ .moves = { kTackle, kFly } });
        Add({});
        sAnswers.check = c.check;
        Open(PARTY_MENU_MODE_FIELD);
        Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A), 20);
        // Tackle has no row, so Fly is the second row after summary and one Down reaches it. Its
        // command 17 becomes 17 - 16 = 1 for the overworld.
        EXPECT_EQ(sAnswers.checkedPosition, 1u) << "the fly row";
        // Holds for the refused cases too: the result is written before the answer is looked at.
        // That is why the way out by B below must be seen to set it back to 0.
        EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_FIELD_MOVE_FIRST + 1);
        EXPECT_EQ(ended_, c.ends);
        if (!c.ends) {
            EXPECT_EQ(Menu()->shownMessage, c.message);
            EXPECT_EQ(State(), PARTY_MENU_STATE_MESSAGE_TO_INPUT);
            Play(test::InputScript {}.Press(SIM_BUTTON_A));
            EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
            EXPECT_EQ(Menu()->prompt, 29);
            // A later way out overwrites the result.
            Play(test::InputScript {}.Press(SIM_BUTTON_B), 20);
            EXPECT_TRUE(ended_);
            EXPECT_EQ(args_->resultAction, 0);
        } else {
            EXPECT_EQ(args_->slot, 0);
        }
        Finish();
    }
}

TEST_F(PartyMenuTest, NoOverworldAccessRefusesEveryFieldMove)
{
    // Takes back what SetUp registered, and has to come before Open. With no one to ask, the menu
    // must refuse with 104, the text that answer 1 also gives, instead of calling through a null
    // pointer.
    PartyMenu_RegisterFieldAccess(nullptr);
    Add({ .moves = { kCut } });
    Open(PARTY_MENU_MODE_FIELD);
    Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A));
    EXPECT_FALSE(ended_);
    EXPECT_EQ(Menu()->shownMessage, 104);
}

TEST_F(PartyMenuTest, SwitchingExchangesTheCreaturesAfterTheSlide)
{
    AddPartyOfFour();
    Open(PARTY_MENU_MODE_FIELD, 3);
    // Commands of slot 3: summary, fly, cut, switch, item, cancel.
    Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN, 3).Press(SIM_BUTTON_A));
    ASSERT_EQ(State(), PARTY_MENU_STATE_SWITCH_CHOICE);
    PartyMenu *menu = Menu();
    EXPECT_EQ(menu->prompt, 30);
    // The source panel keeps its own palette while the cursor goes off to find the partner, and
    // the second cursor stays behind on it.
    EXPECT_EQ(menu->panels[3].palette, PARTY_MENU_PALETTE_SWITCH);
    EXPECT_TRUE(menu->switchCursorShown);
    Play(test::InputScript {}.Press(SIM_BUTTON_LEFT));
    EXPECT_EQ(menu->cursor, 2);
    // Up from slot 2 is slot 0, in the same column, so the switch is between 3 as the source and 0
    // as the target.
    Play(test::InputScript {}.Press(SIM_BUTTON_UP).Press(SIM_BUTTON_A));
    ASSERT_EQ(State(), PARTY_MENU_STATE_SWITCH_ANIMATION);
    // The target stands first and the source second, so entry 0 is the slot chosen last.
    EXPECT_EQ(menu->switching.slots[0], 0);
    EXPECT_EQ(menu->switching.slots[1], 3);
    // The frame after A played step 0's sound; then eight frames of the slide.
    EXPECT_EQ(menu->switching.step, 1);
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    // One count per frame and 8 pixels per count: after eight frames both panels are 64 pixels
    // out, each toward the edge on its own side.
    EXPECT_EQ(menu->switching.counter, 8);
    EXPECT_EQ(menu->panels[0].slide, -64) << "the left column slides left";
    EXPECT_EQ(menu->panels[3].slide, 64) << "the right column slides right";
    EXPECT_EQ(menu->panels[0].iconSequence, 0) << "the swapped icons hold still";
    // Waits for the state to change instead of counting on an exact length; the limit of 40 makes
    // a switch that never ends fail below.
    for (int i = 0; i < 40 && State() == PARTY_MENU_STATE_SWITCH_ANIMATION; ++i) {
        Frame();
    }
    EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
    // First the records, then the panels. The party must really be reordered, and the panels must
    // have been read again from it while keeping their places on the screen.
    EXPECT_EQ(Species(0), 4u);
    EXPECT_EQ(Species(3), 1u);
    EXPECT_EQ(menu->panels[0].species, 4);
    EXPECT_EQ(menu->panels[0].tileX, 0) << "each slot keeps its place";
    EXPECT_EQ(menu->panels[3].tileX, 16);
    EXPECT_EQ(menu->panels[0].slide, 0);
    EXPECT_EQ(menu->prompt, 29);
    // A flag that stayed set would make the next choice of a panel look like the second half of a
    // switch.
    EXPECT_EQ(menu->flags & PARTY_MENU_FLAG_SWITCHING, 0);
    std::vector<u16> sounds(menu->sounds, menu->sounds + menu->soundCount);
    // The sound belongs to both halves of the animation: once at step 0, when the panels leave,
    // and once more before they have settled.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), PARTY_MENU_SOUND_SWITCH), 2);
}

TEST_F(PartyMenuTest, TheHpBarFrameFollowsItsCreatureInASwitch)
{
    // The egg's panel has no HP bar frame and its partner's has one. After the switch the frame
    // must have moved from slot 1 to slot 0; a frame tied to the slot would leave the egg with a
    // bar.
    Add({ .species = 7, .egg = true });
    Add({ .species = 8, .hp = 5, .maxHp = 10 });
    Open(PARTY_MENU_MODE_FIELD);
    // The egg's commands: summary, switch, cancel.
    Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A).Press(SIM_BUTTON_RIGHT)
             .Press(SIM_BUTTON_A),
        60);
    PartyMenu *menu = Menu();
    EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
    EXPECT_EQ(Species(0), 8u);
    EXPECT_EQ(menu->panels[0].hpBarFrame, 1);
    // 5 of 10 HP is half the bar again, this time on the panel that showed an egg before.
    EXPECT_EQ(menu->panels[0].hpBarPixels, 24);
    EXPECT_EQ(menu->panels[1].hpBarFrame, 0);
    EXPECT_EQ(menu->panels[1].egg, 1);
}

TEST_F(PartyMenuTest, ChoosingTheSourceAgainCancelsTheSwitch)
{
    struct Case {
        const char *name;
        test::InputScript keys;
    };
    // Four ways to say no. (28, 44) is the centre of slot 0's own touch button. Up from slot 0
    // goes straight to the cancel button, since nothing stands above the first row.
    const Case cases[] = {
        { "A on the source", test::InputScript {}.Press(SIM_BUTTON_A) },
        { "B", test::InputScript {}.Press(SIM_BUTTON_B) },
        { "touching the source", test::InputScript {}.Touch(28, 44) },
        { "A on the cancel button", test::InputScript {}.Press(SIM_BUTTON_UP).Press(SIM_BUTTON_A) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        party_ = Party {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Add({ .species = 1 });
        Add({ .species = 2 });
        Open(PARTY_MENU_MODE_FIELD);
        Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A));
        ASSERT_EQ(State(), PARTY_MENU_STATE_SWITCH_CHOICE);
        Play(c.keys);
        EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
        // Neither record may have moved, and the second cursor must be gone; otherwise the source
        // would still look picked.
        EXPECT_EQ(Species(0), 1u);
        EXPECT_EQ(Species(1), 2u);
        EXPECT_FALSE(Menu()->switchCursorShown);
        EXPECT_EQ(Menu()->prompt, 29);
        Finish();
    }
}

TEST_F(PartyMenuTest, HpSharingMovesAFifthOrWhatTheTargetMisses)
{
    struct Case {
        const char *name;
        Member source;
        Member target;
        // 138 is given before any target can be chosen and 131 after choosing one, so the two
        // refusals leave the menu in different states.
        s16 refusal;    // -1: accepted
        u32 sourceHp;
        u32 targetHp;
        u16 shown;
    };
    // The share is a fifth of the source's maximum, 50 / 5 = 10. With 10 HP the source has just
    // the share itself and is refused. With 50 it gives 10: 50 becomes 40 and 5 becomes 15. A
    // target at 47 of 50 misses 3, so 3 move and both sides show it: 47 and 50. Fainted and full
    // targets get nothing, and the source keeps its 50.
    const Case cases[] = {
        { "10 of 50 cannot share", { .hp = 10, .maxHp = 50, .moves = { kSoftBoiled } }, { .hp = 5, .maxHp = 50 }, 138,
            10, 5, 0 },
        { "a fifth moves", { .hp = 50, .maxHp = 50, .moves = { kSoftBoiled } }, { .hp = 5, .maxHp = 50 }, -1, 40, 15,
            10 },
        { "only the missing HP moves", { .hp = 50, .maxHp = 50, .moves = { kMilkDrink } }, { .hp = 47, .maxHp = 50 },
            -1, 47, 50, 3 },
        { "a fainted target", { .hp = 50, .maxHp = 50, .moves = { kSoftBoiled } }, { .hp = 0, .maxHp = 50 }, 131, 50, 0,
            0 },
        { "a full target", { .hp = 50, .maxHp = 50, .moves = { kSoftBoiled } }, { .hp = 50, .maxHp = 50 }, 131, 50, 50,
            0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        party_ = Party {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        // Blanked for each case, so an entry written by an earlier case cannot pass for one of
        // this case.
        sAnswers.page = JournalPage {};
        Add(c.source);
        Add(c.target);
        Open(PARTY_MENU_MODE_FIELD);
        Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A));
        PartyMenu *menu = Menu();
        // This refusal comes as soon as the move is picked, with no target asked for, so the steps
        // below do not apply to it.
        if (c.refusal == 138) {
            EXPECT_EQ(menu->shownMessage, 138);
            EXPECT_EQ(State(), PARTY_MENU_STATE_MESSAGE_TO_INPUT);
            Finish();
            continue;
        }
        ASSERT_EQ(State(), PARTY_MENU_STATE_HP_SHARE);
        EXPECT_EQ(menu->prompt, 36);
        // The HP run across a little at a time before the message appears; the 120 frames leave
        // room for that.
        Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A), 120);
        if (c.refusal == 131) {
            EXPECT_EQ(menu->shownMessage, 131);
            Play(test::InputScript {}.Press(SIM_BUTTON_A));
            EXPECT_EQ(menu->prompt, 36) << "the player chooses again";
            EXPECT_EQ(State(), PARTY_MENU_STATE_HP_SHARE);
        } else {
            EXPECT_EQ(menu->shownMessage, 64);
            // The amount in the message is what really moved, 3 in the case of the nearly full
            // target, and not the fifth that was offered.
            EXPECT_EQ(menu->shareShownAmount, c.shown);
            const JournalPage empty {};
            // Compared with a blank page byte by byte. Any difference will do, so the test does
            // not depend on what the entry contains.
            EXPECT_NE(std::memcmp(&sAnswers.page, &empty, sizeof(JournalPage)), 0) << "a journal entry";
            Play(test::InputScript {}.Press(SIM_BUTTON_A));
            EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
            EXPECT_EQ(menu->prompt, 29);
        }
        EXPECT_EQ(Hp(0), c.sourceHp);
        EXPECT_EQ(Hp(1), c.targetHp);
        Finish();
    }
}

TEST_F(PartyMenuTest, TheSourceItselfIsRefusedForSharing)
{
    Add({ .hp = 50, .maxHp = 50, .moves = { kSoftBoiled } });
    Add({ .hp = 5, .maxHp = 50 });
    Open(PARTY_MENU_MODE_FIELD);
    // After the move is picked the cursor is still on slot 0, so the last A chooses the source as
    // its own target. It gets 131, the same text as a full or fainted target.
    Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A).Press(SIM_BUTTON_A));
    EXPECT_EQ(Menu()->shownMessage, 131);
    EXPECT_EQ(Hp(0), 50u);
}

TEST_F(PartyMenuTest, AnExitDuringTheOpeningWipeLeavesTheWipeNothingOfHeap12)
{
    AddPartyOfFour();
    Start(PARTY_MENU_MODE_FIELD);
    // Init alone: the wipe's first tasks are still queued.
    Process_Run(process_);
    ASSERT_FALSE(ScreenWipe_IsDone());
    // Jumps to the exit while the wipe is under way, then runs the process until it reports its
    // end. The tasks and the wipe do not advance in this loop, so they are left exactly as the
    // first frame queued them.
    process_->state = PROCESS_STATE_EXIT;
    while (Process_Run(process_) == 0) {
    }
    // Set by hand because the process was run directly and not through Frame. Without it, the
    // frames below and Finish would run a process that is already over.
    ended_ = true;
    // The next wipe cancels what the last one left queued.
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 3, 3, SCREEN_WIPE_BLACK, 6, 1, kHeap);
    for (int i = 0; i < 30 && !ScreenWipe_IsDone(); ++i) {
        Frame();
    }
    // The new wipe has to complete with the menu gone. If a left-over task still used memory of
    // the menu's heap, these frames are where it would show.
    EXPECT_TRUE(ScreenWipe_IsDone());
}

// The panel-choice modes, the selection modes and the contest run the
// menu itself; the selection modes show both buttons.
TEST_F(PartyMenuTest, TheChoiceSelectionAndContestModesRunTheMenu)
{
    Add({ .species = 7 });
    Add({ .species = 8, .egg = true });
    for (u8 mode : { PARTY_MENU_MODE_FIELD, PARTY_MENU_MODE_SUMMARY_ONLY, PARTY_MENU_MODE_SELECT, PARTY_MENU_MODE_CHOOSE,
             PARTY_MENU_MODE_SUMMARY_NO_CANCEL, PARTY_MENU_MODE_CONTEST, PARTY_MENU_MODE_FACILITY,
             PARTY_MENU_MODE_CHOOSE_NO_EGG, PARTY_MENU_MODE_CHOOSE_EGG, PARTY_MENU_MODE_FACILITY_C,
             PARTY_MENU_MODE_FACILITY_DE }) {
        SCOPED_TRACE(int(mode));
        Open(mode);
        ASSERT_NE(Menu(), nullptr) << "the menu runs";
        // Compared for equality in the next check, so it works both ways: these four modes must
        // show the confirm button and the others in the list must not.
        const bool selection = mode == PARTY_MENU_MODE_SELECT || mode == PARTY_MENU_MODE_FACILITY
            || mode == PARTY_MENU_MODE_FACILITY_C || mode == PARTY_MENU_MODE_FACILITY_DE;
        EXPECT_EQ(Menu()->confirmShown, selection);
        Finish();
    }
}

// The sprites' state as drawn: position in pixels, animation, whether shown.
struct SpriteLook {
    // Tells a sprite that was never made from one that is made but hidden; both have shown set to
    // false.
    bool made;
    bool shown;
    s32 x;
    s32 y;
    u32 animation;
};

// Accepts null and gives a look that is not shown, so tests can ask about a sprite whose data was
// missing without a check of their own.
SpriteLook LookOf(const Sprite *sprite)
{
    if (sprite == nullptr) {
        return { false, false, 0, 0, 0 };
    }
    const FixedVec3 *p = Sprite_GetPosition(sprite);
    // Positions are fixed-point numbers with 12 fraction bits, so 4096 is one pixel: a stored
    // 131072 gives 32.
    return { true, Sprite_GetDrawFlag(sprite) != 0, p->x / 4096, p->y / 4096, Sprite_GetAnimation(sprite) };
}

// The menu keeps its sprite set behind an untyped pointer, null when the set could not be made.
// Callers have to test the result before they use a member.
PartyMenuSprites *SpritesOf(PartyMenu *menu)
{
    return menu != nullptr ? static_cast<PartyMenuSprites *>(menu->sprites) : nullptr;
}

TEST_F(PartyMenuTest, SpritesStandOnThePanelsAndButtons)
{
    Add({ .species = 1, .hp = 15, .maxHp = 30, .status = 0x08 });
    Add({ .species = 2, .egg = true });
    Add({ .species = 3, .hp = 0, .maxHp = 25 });
    // The item and capsule of slot 3 bring out both marks, which the other three creatures leave
    // hidden.
    Add({ .species = 4, .hp = 40, .maxHp = 40, .item = kMail, .capsule = 13 });
    Open(PARTY_MENU_MODE_FIELD, 3);
    PartyMenuSprites *sprites = SpritesOf(Menu());
    ASSERT_NE(sprites, nullptr);
    struct Expect {
        const char *name;
        const Sprite *sprite;
        SpriteLook look;
    };
    // Places follow from slot 0: 128 further right for the right column, which is 8 lower, and 48
    // down per row. Icon 0 rests at (30, 16), so icon 5 is at 30 + 128 = 158 and 16 + 8 + 96 =
    // 120. Ball 3 is at 16 + 128 = 144 and 14 + 8 + 48 = 70. Hidden sprites have their places
    // checked as well, since they must already be right when they are shown.
    const Expect expects[] = {
        // Slot 3's panel shape; the highlighted icon 2 lower and righter.
        { "cursor", sprites->cursor, { true, true, 192, 81, 0 } },
        { "switch cursor", sprites->switchCursor, { true, false, 64, 72, 2 } },
        { "confirm", sprites->confirm, { true, false, 232, 168, 2 } },
        { "cancel alone, 8 higher", sprites->cancel, { true, true, 232, 176, 0 } },
        { "ball 0", sprites->balls[0], { true, true, 16, 14, 0 } },
        { "ball 3, highlighted", sprites->balls[3], { true, true, 144, 70, 1 } },
        { "ball 4, no creature", sprites->balls[4], { true, false, 16, 110, 0 } },
        { "icon 0, poisoned", sprites->icons[0], { true, true, 30, 16, 5 } },
        { "icon 2, fainted", sprites->icons[2], { true, true, 30, 64, 0 } },
        { "icon 5, no creature", sprites->icons[5], { true, false, 158, 120, 0 } },
        { "poisoned mark", sprites->status[0], { true, true, 36, 44, PARTY_MENU_STATUS_POISONED } },
        { "fainted mark", sprites->status[2], { true, true, 36, 92, PARTY_MENU_STATUS_FAINTED } },
        { "no status mark", sprites->status[3], { true, false, 164, 100, 0 } },
        { "egg without mark", sprites->status[1], { true, false, 164, 52, 0 } },
        { "mail mark at icon + 8", sprites->items[3], { true, true, 166, 80, 1 } },
        { "no item", sprites->items[0], { true, false, 38, 24, 0 } },
        // An unknown capsule id still shows the mark, 8 right of the item's.
        { "capsule 13", sprites->capsules[3], { true, true, 174, 80, 2 } },
        { "no capsule", sprites->capsules[0], { true, false, 46, 24, 2 } },
    };
    for (const Expect &e : expects) {
        SCOPED_TRACE(e.name);
        const SpriteLook look = LookOf(e.sprite);
        EXPECT_EQ(look.made, e.look.made);
        EXPECT_EQ(look.shown, e.look.shown);
        EXPECT_EQ(look.x, e.look.x);
        EXPECT_EQ(look.animation, e.look.animation);
        if (e.sprite != sprites->icons[3]) {
            EXPECT_EQ(look.y, e.look.y);
        }
    }
    // Up to slot 1, then onto the cancel button: the cursor hides and the
    // button lights; back on slot 0 the first panel's shape.
    Play(test::InputScript {}.Press(SIM_BUTTON_UP).Press(SIM_BUTTON_UP));
    EXPECT_EQ(Menu()->cursor, 7);
    EXPECT_FALSE(LookOf(sprites->cursor).shown);
    EXPECT_EQ(LookOf(sprites->cancel).animation, 1u);
    EXPECT_EQ(LookOf(sprites->balls[3]).animation, 0u);
    // Right from the cancel button leads to slot 0. Its panel has its own shape, so the cursor
    // changes to animation 1 and moves to x 64, and the icon takes the highlight: 30 + 2 = 32.
    Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT));
    EXPECT_EQ(Menu()->cursor, 0);
    EXPECT_EQ(LookOf(sprites->cursor).animation, 1u);
    EXPECT_EQ(LookOf(sprites->cursor).x, 64);
    EXPECT_EQ(LookOf(sprites->cancel).animation, 0u);
    EXPECT_EQ(LookOf(sprites->icons[0]).x, 32);
}

TEST_F(PartyMenuTest, IconsMoveByTheirHpAndAFaintedOneStandsStill)
{
    struct Case {
        const char *name;
        Member member;
        u32 sequence;
        u32 frameLength; // 0: never moves
    };
    // With a maximum of 40 the limits are 20 and 8: 30 lies above half, 12 above a fifth and 2
    // below both. Sleep takes sequence 5 though the HP are full, and fainting takes 0, the one
    // that stands still. 90 of 40 is cut to the maximum first and moves like a full one.
    const Case cases[] = {
        { "full", { .hp = 40, .maxHp = 40 }, 1, test::kPartyMenuIconFrameLengths[0] },
        { "above half", { .hp = 30, .maxHp = 40 }, 2, test::kPartyMenuIconFrameLengths[1] },
        { "above a fifth", { .hp = 12, .maxHp = 40 }, 3, test::kPartyMenuIconFrameLengths[2] },
        { "low", { .hp = 2, .maxHp = 40 }, 4, test::kPartyMenuIconFrameLengths[3] },
        { "asleep", { .hp = 40, .maxHp = 40, .status = 2 }, 5, 24 },
        { "fainted", { .hp = 0, .maxHp = 40 }, 0, 0 },
        { "HP above the maximum", { .hp = 90, .maxHp = 40 }, 1, test::kPartyMenuIconFrameLengths[0] },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        party_ = Party {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        Add(c.member);
        Add({ .species = 7 });
        // The cursor on slot 1: slot 0's icon moves without the hop.
        Open(PARTY_MENU_MODE_FIELD, 1);
        PartyMenuSprites *sprites = SpritesOf(Menu());
        ASSERT_NE(sprites, nullptr);
        Sprite *icon = sprites->icons[0];
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(Sprite_GetAnimation(icon), c.sequence);
        // Frames until the icon's picture changes, from a fresh frame 0.
        const u16 start = Sprite_GetAnimFrame(icon);
        u32 frames = 0;
        // Stops at the first change and keeps the number of frames it took. If 60 pass without
        // one, frames stays 0, which is the right answer for the fainted icon alone.
        for (u32 i = 1; i <= 60 && frames == 0; ++i) {
            Frame();
            if (Sprite_GetAnimFrame(icon) != start) {
                frames = i;
            }
        }
        if (c.frameLength == 0) {
            EXPECT_EQ(frames, 0u);
        } else {
            // Within one length: the count began during the opening.
            EXPECT_GE(frames, 1u);
            // An upper limit and not an exact length, because part of the first picture's time had
            // already gone by when the menu reached its choice.
            EXPECT_LE(frames, c.frameLength);
        }
        // The resting height with no highlight. An icon that hopped, or took the offset of the
        // chosen one, would be off it.
        EXPECT_EQ(LookOf(icon).y, 16);
        Finish();
    }
}

// 0 while neither continuation has run, 1 after yes and 2 after no. Set back to 0 before each
// case, because the loop that plays the keys stops on it.
u32 sYesNoAnswer;
// A continuation gives the state to go on with. The two return different states, so the test can
// tell that the returned value is really used and not just that the right function was called.
u32 AnsweredYes(PartyMenu *)
{
    sYesNoAnswer = 1;
    return PARTY_MENU_STATE_CLOSE;
}
u32 AnsweredNo(PartyMenu *)
{
    sYesNoAnswer = 2;
    return PARTY_MENU_STATE_INPUT;
}

// A question of state 26 opens the yes/no menu; its answer runs the yes or
// the no continuation, which gives the next state.
TEST_F(PartyMenuTest, AYesNoQuestionRunsTheContinuationOfItsAnswer)
{
    Add({ .species = 7 });
    struct Case {
        const char *name;
        test::InputScript keys;
        u32 answer;
        u32 state; // after the answer
    };
    const Case cases[] = {
        { "A on yes", test::InputScript {}.Press(SIM_BUTTON_A), 1, PARTY_MENU_STATE_CLOSE },
        { "A on no", test::InputScript {}.Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A), 2, PARTY_MENU_STATE_INPUT },
        { "B", test::InputScript {}.Press(SIM_BUTTON_B), 2, PARTY_MENU_STATE_INPUT },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sYesNoAnswer = 0;
        Open(PARTY_MENU_MODE_FIELD);
        // PartyMenu_AskYesNo returns the state that waits with the question. Storing it here does
        // by hand what a state of the menu does by returning it.
        process_->subState = PartyMenu_AskYesNo(Menu(), AnsweredYes, AnsweredNo);
        Frame();
        EXPECT_EQ(State(), PARTY_MENU_STATE_YES_NO);
        EXPECT_NE(Menu()->yesNo, nullptr);
        // Ends with the frame in which the answer came, so the state is looked at before the menu
        // can move far from it.
        for (size_t i = 0; i < c.keys.Size() && sYesNoAnswer == 0; ++i) {
            c.keys.Apply(i);
            Frame();
        }
        test::ReleaseAllInput();
        EXPECT_EQ(sYesNoAnswer, c.answer);
        EXPECT_EQ(Menu()->yesNo, nullptr) << "the menu went with the answer";
        // After yes the menu may already have stepped from the closing state into the fade, so
        // both are accepted.
        EXPECT_TRUE(State() == c.state || State() == PARTY_MENU_STATE_CLOSING) << State();
        Finish();
    }
}

// A menu that ends while its question is open still ends through its
// closing fade (the question is freed before the layers it draws on).
TEST_F(PartyMenuTest, AnEndWithTheQuestionOpenFreesIt)
{
    Add({ .species = 7 });
    Open(PARTY_MENU_MODE_FIELD);
    process_->subState = PartyMenu_AskYesNo(Menu(), AnsweredYes, AnsweredNo);
    Frame();
    ASSERT_NE(Menu()->yesNo, nullptr);
    // Skips the answer altogether, so the question's menu still exists when the closing begins and
    // has to be freed by the closing itself.
    process_->subState = PARTY_MENU_STATE_CLOSE;
    EXPECT_TRUE(RunToEnd());
    Finish();
}

// BG0 goes to the 3D engine and comes back to its text layer; asking the
// same way twice changes nothing, and a menu that ends with BG0 still 3D
// frees the engine's state and gives BG0 back to 2D.
TEST_F(PartyMenuTest, Bg0GoesToThe3dEngineAndComesBack)
{
    Add({ .species = 7 });
    // The first round gives BG0 back before closing. The second leaves it 3D, so the menu's own
    // exit has to do it.
    for (bool restoreBeforeTheEnd : { true, false }) {
        SCOPED_TRACE(restoreBeforeTheEnd);
        Open(PARTY_MENU_MODE_FIELD);
        ASSERT_NE(Display_GetMainLayers() & DISPLAY_LAYER_BG0, 0u);
        // Taken with the menu open and BG0 still 2D. Going to 3D and back must return to this
        // number exactly, so a block kept by either direction shows.
        const u32 blocks = Heap_GetBlockCount(PARTY_MENU_HEAP);
        // The argument 0 hands BG0 to the 3D engine and 1 brings its text layer back.
        PartyMenu_SetBg0For3D(Menu(), 0);
        EXPECT_TRUE(PartyMenu_IsBg0For3D(Menu()));
        EXPECT_NE(DisplayRegisters.main.dispcnt & DISPCNT_BG0_3D, 0u);
        EXPECT_EQ(Display_GetMainLayers() & DISPLAY_LAYER_BG0, 0u) << "hidden while it turns";
        const u32 blocks3d = Heap_GetBlockCount(PARTY_MENU_HEAP);
        PartyMenu_SetBg0For3D(Menu(), 0);
        EXPECT_EQ(Heap_GetBlockCount(PARTY_MENU_HEAP), blocks3d) << "a second call makes nothing more";
        if (restoreBeforeTheEnd) {
            PartyMenu_SetBg0For3D(Menu(), 1);
            EXPECT_FALSE(PartyMenu_IsBg0For3D(Menu()));
            EXPECT_EQ(DisplayRegisters.main.dispcnt & DISPCNT_BG0_3D, 0u);
            EXPECT_EQ(Heap_GetBlockCount(PARTY_MENU_HEAP), blocks) << "the 3D state freed, the tilemap made again";
            PartyMenu_SetBg0For3D(Menu(), 1);
            EXPECT_EQ(Heap_GetBlockCount(PARTY_MENU_HEAP), blocks);
        }
        Finish();
        // True for both rounds: the bit in the register must be clear once the menu is gone,
        // whoever cleared it. Left set, it would show up in the first check of the display made by
        // the next user of BG0.
        EXPECT_EQ(DisplayRegisters.main.dispcnt & DISPCNT_BG0_3D, 0u);
    }
}

// B starts the closing fade; the icons still move through its frames
// instead of standing still until the menu ends.
TEST_F(PartyMenuTest, IconsGoOnMovingDuringTheClosingFade)
{
    Add({ .hp = 40, .maxHp = 40 });
    Add({ .species = 7 });
    // The cursor stands on slot 1, so the icon of slot 0 is watched without the highlight's hop.
    // Being at full HP it moves with the first of the frame lengths.
    Open(PARTY_MENU_MODE_FIELD, 1);
    PartyMenuSprites *sprites = SpritesOf(Menu());
    ASSERT_NE(sprites, nullptr);
    Sprite *icon = sprites->icons[0];
    ASSERT_NE(icon, nullptr);
    Play(test::InputScript {}.Press(SIM_BUTTON_B));
    for (int i = 0; i < 10 && !ended_ && State() != PARTY_MENU_STATE_CLOSING; ++i) {
        Frame();
    }
    ASSERT_EQ(State(), PARTY_MENU_STATE_CLOSING);
    const u16 start = Sprite_GetAnimFrame(icon);
    bool moved = false;
    // One frame more than a picture lasts, so an icon that is still moving must change within the
    // loop wherever in its picture the count began.
    for (u32 i = 0; i < test::kPartyMenuIconFrameLengths[0] + 1 && !ended_ && !moved; ++i) {
        Frame();
        // The end is tested before the sprite is read, because the icon belongs to the menu and
        // must not be touched once that is over.
        moved = !ended_ && Sprite_GetAnimFrame(icon) != start;
    }
    EXPECT_TRUE(moved) << "the icon stood still in the fade";
    Finish();
}

TEST_F(PartyMenuTest, TheChosenIconHopsAndIconsFollowTheirCreaturesThroughASwitch)
{
    Add({ .species = 1 });
    Add({ .species = 2 });
    Open(PARTY_MENU_MODE_FIELD);
    PartyMenuSprites *sprites = SpritesOf(Menu());
    ASSERT_NE(sprites, nullptr);
    // Slot 0 is chosen: its icon (32, 18 with the highlight) is 3 higher on
    // frame 0 and 1 lower on the other.
    for (int i = 0; i < 10; ++i) {
        const s32 y = LookOf(sprites->icons[0]).y;
        // 18 - 3 = 15 on frame 0 and 18 + 1 = 19 otherwise. The height is read together with the
        // animation frame before the next Frame, so the two belong to the same moment.
        EXPECT_EQ(y, Sprite_GetAnimFrame(sprites->icons[0]) == 0 ? 15 : 19);
        Frame();
    }
    // The icon that is not chosen keeps its resting height: 16, plus 8 for the right column.
    EXPECT_EQ(LookOf(sprites->icons[1]).y, 24);
    const u32 first = sprites->iconKeys[0];
    const u32 second = sprites->iconKeys[1];
    // If the two keys were equal, the exchange checked at the end would prove nothing.
    EXPECT_NE(first, second);
    // Summary, switch, item, cancel: switch, then slot 1.
    Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A));
    ASSERT_EQ(State(), PARTY_MENU_STATE_SWITCH_CHOICE);
    const SpriteLook switchCursor = LookOf(sprites->switchCursor);
    EXPECT_TRUE(switchCursor.shown);
    EXPECT_EQ(switchCursor.x, 64);
    EXPECT_EQ(switchCursor.y, 25);
    EXPECT_EQ(switchCursor.animation, 3u);
    Play(test::InputScript {}.Press(SIM_BUTTON_RIGHT).Press(SIM_BUTTON_A), 8);
    ASSERT_EQ(State(), PARTY_MENU_STATE_SWITCH_ANIMATION);
    // Mid-slide: both icons still, out toward their columns' edges.
    EXPECT_FALSE(LookOf(sprites->cursor).shown);
    EXPECT_EQ(Sprite_GetAnimation(sprites->icons[0]), 0u);
    // Counted from 30 and not 32: during the slide the icon has lost its highlight offset and
    // follows its panel's slide alone.
    EXPECT_EQ(LookOf(sprites->icons[0]).x, 30 + Menu()->panels[0].slide);
    EXPECT_LT(Menu()->panels[0].slide, 0);
    // Slot 1's icon rests at 158, or 160 with the highlight. Being past 160 can therefore come
    // from the slide alone.
    EXPECT_GT(LookOf(sprites->icons[1]).x, 160);
    Play(test::InputScript {}, 40);
    EXPECT_EQ(State(), PARTY_MENU_STATE_INPUT);
    EXPECT_EQ(sprites->iconKeys[0], second);
    EXPECT_EQ(sprites->iconKeys[1], first);
    // The icons have changed places along with their creatures, but the balls belong to the slots
    // and must be back at their own columns.
    EXPECT_EQ(LookOf(sprites->balls[0]).x, 16);
    EXPECT_EQ(LookOf(sprites->balls[1]).x, 144);
}

TEST_F(PartyMenuTest, ATouchShowsThePressEffectOnTheButtonBriefly)
{
    AddPartyOfFour();
    Open(PARTY_MENU_MODE_FIELD);
    PartyMenuSprites *sprites = SpritesOf(Menu());
    ASSERT_NE(sprites, nullptr);
    EXPECT_FALSE(LookOf(sprites->press).shown);
    // Switch from slot 0, touching slot 1's button: tiles (26, 3), its
    // centre 20 pixels in, on the lower screen 192 pixels down the plane.
    Play(test::InputScript {}.Press(SIM_BUTTON_A).Press(SIM_BUTTON_DOWN).Press(SIM_BUTTON_A));
    ASSERT_EQ(State(), PARTY_MENU_STATE_SWITCH_CHOICE);
    // The touch hits the middle of the button, so the press effect, which is centred on the
    // button, must come up at the same x and y.
    Play(test::InputScript {}.Touch(228, 44));
    ASSERT_EQ(State(), PARTY_MENU_STATE_SWITCH_ANIMATION);
    const SpriteLook press = LookOf(sprites->press);
    EXPECT_TRUE(press.shown);
    EXPECT_EQ(press.x, 228);
    EXPECT_EQ(press.y, 44 + 192);
    // Hidden once its animation reaches frame 2, a frame at a time.
    u32 frames = 0;
    // The limit of 10 ends the loop if the effect never hides, and the check below, at most 3
    // frames, then fails.
    while (frames < 10 && !ended_ && LookOf(sprites->press).shown) {
        EXPECT_LT(Sprite_GetAnimFrame(sprites->press), 2);
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, 1u);
    EXPECT_LE(frames, 3u);
    EXPECT_FALSE(LookOf(sprites->press).shown);
}

TEST_F(PartyMenuTest, MissingSpriteDataIsLoggedAndTheMenuStillEnds)
{
    struct Case {
        const char *name;
        // Run after a full set of data has been written, so each case spoils one thing and nothing
        // else is missing.
        std::function<void()> damage;
        // False when one of the lists is missing altogether and no set can be made. With single
        // members missing or a list cut short the set exists, and the sprites concerned are left
        // out.
        bool sprites; // the sprite set is made
        bool icons;   // the icons show
        const char *log;
    };
    const Case cases[] = {
        { "no character list", [] { std::remove("data/plist_chr.resdat"); }, false,
            false, "plist_chr.resdat is missing" },
        { "no header list", [] { std::remove("data/plist_h.cldat"); }, false, false, "plist_h.cldat is missing" },
        { "no animation list", [] { std::remove("data/plist_canm.resdat"); }, false, false, "is missing" },
        // Member 7 (the slots' first image) alone: the icons keep it unshown.
        { "a short icon archive", [] { test::WritePartyMenuIcons(8); }, true, false, "icon member 8 is missing" },
        { "no icon layouts", [] { test::WritePartyMenuIcons(2); }, true, false, "sprite header 4 is missing" },
        { "empty icon members", [] { test::WriteGameArchive(test::kPartyMenuIconArchive,
                                         std::vector<test::Bytes>(test::kPartyMenuIconMembers)); },
            true, false, "sprite header 4 is missing" },
        { "a header list of three", [] { test::WriteDataFile("data/plist_h.cldat",
                                             test::HeaderListFile({ { 0, 0, 0, 0, -1, -1, 0, 0 },
                                                 { 0, 0, 0, 1, -1, -1, 0, 0 }, { 0, 0, 0, 2, -1, -1, 0, 0 } })); },
            true, false, "sprite header 3 is missing" },
        // The icons draw from the icon archive and still show.
        { "no sprite animations in archive 20", [] { test::WritePartyMenuGraphics(23); }, true, true,
            "sprite header 0 is missing" },
        { "a cut character list", [] { test::WriteDataFile("data/plist_chr.resdat", test::Bytes(3, 0)); }, true,
            false, "sprite header 0 is missing" },
        { "a cut header list", [] { test::WriteDataFile("data/plist_h.cldat", test::Bytes(20, 0)); }, true, false,
            "sprite header" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the damage of the case before; otherwise the faults would add up and a later log
        // line could come from an earlier case.
        test::WritePartyMenuData();
        c.damage();
        party_ = Party {};
        Party_InitWithCapacity(&party_, PARTY_CAPACITY);
        AddPartyOfFour();
        // Captures the opening alone, which is where the data is read, so the expected line must
        // be logged by then.
        testing::internal::CaptureStderr();
        Open(PARTY_MENU_MODE_FIELD, 3);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        PartyMenuSprites *sprites = SpritesOf(Menu());
        EXPECT_EQ(sprites != nullptr, c.sprites);
        if (sprites != nullptr) {
            for (u32 slot = 0; slot < 6; ++slot) {
                // Slots 4 and 5 are empty, so their icons stay hidden even where the icons work.
                EXPECT_EQ(LookOf(sprites->icons[slot]).shown, c.icons && slot < 4) << slot;
            }
        }
        // Walk, open and close the command menu, then choose the summary.
        Play(test::InputScript {}.Press(SIM_BUTTON_UP).Press(SIM_BUTTON_A).Press(SIM_BUTTON_B).Press(SIM_BUTTON_A)
                 .Press(SIM_BUTTON_A),
            20);
        EXPECT_TRUE(ended_);
        EXPECT_EQ(args_->resultAction, PARTY_MENU_RESULT_SUMMARY);
        EXPECT_EQ(args_->slot, 1);
        Finish();
    }
}

} // namespace

// Every one of the 24 modes opens on a party with an egg and ends, by B or
// its own last states, giving back every block of the menu's heap. The
// item, learning and evolution modes read their tables at opening, so the
// fixture writes them (a missing one would wait on the cartridge dialog).
TEST_F(PartyMenuTest, EveryModeOpensAndEndsGivingBackItsHeap)
{
    Add({ .species = 7 });
    Add({ .species = 8, .egg = true });
    // Counted before the first mode starts and compared after each one, so a block that is not
    // given back is reported under the mode that kept it.
    const u32 blocks = Heap_GetBlockCount(PARTY_MENU_HEAP);
    for (u8 mode = 0; mode < PARTY_MENU_MODE_COUNT; ++mode) {
        SCOPED_TRACE(int(mode));
        Start(mode);
        // Waits like Open but makes no demand on the state, since some modes do not come to the
        // panel choice. Finish then takes the menu from wherever it is.
        for (int i = 0; i < 30 && !ended_ && State() != PARTY_MENU_STATE_INPUT; ++i) {
            Frame();
        }
        Finish();
        // Finish frees the process but leaves ended_ alone, so this still tells whether the menu
        // ended by itself before it was freed.
        EXPECT_TRUE(ended_) << "the menu ended";
        EXPECT_EQ(Heap_GetBlockCount(PARTY_MENU_HEAP), blocks);
    }
}
