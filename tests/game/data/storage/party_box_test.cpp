/*
 * Exercises the party and the box storage inside a started save. Party tests fill slots in order
 * and check that count, order and emptied slots agree after each operation; box tests store
 * creatures, search for space and compare the storage bytes with the save's changed mark. Bad
 * slots and boxes are part of the contract: the calls mostly raise a counted assert, hand back an
 * empty result and leave the stored data alone. Box arguments are signed because -1 means the
 * current box, so the outcome of such a call depends on the box selected before it.
 */
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"

#include "game/data/creature/box_creature_clear.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// The value arrives as the return, so no out buffer is given. The overload below does the same for
// the shorter box record, which lets the tests compare both kinds alike.
u32 SpeciesOf(const CreatureRecord *creature)
{
    return Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
}

u32 SpeciesOf(const BoxCreatureRecord *creature)
{
    return BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
}

CreatureRecord Species(u32 species)
{
    return test::MakeCreature({ .species = species });
}

// Party slots by species; the count is what the party says.
std::vector<u32> Slots(const Party *party)
{
    std::vector<u32> species;
    // Bounded by the reported count, because asking for a slot past it raises an assert and would
    // upset the counts the tests take.
    for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
        species.push_back(SpeciesOf(Party_GetCreature(party, slot)));
    }
    return species;
}

// Gives each test a new save and a small move table; the pointers handed out by its helpers belong
// to that save and are not freed.
struct PartyBoxTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;

    void SetUp() override
    {
        std::vector<test::Bytes> moves;
        // Move m has m + 5 base PP, so move 4 has 9 and move 10 has 15. The PP sums in the healing
        // and storing tests rest on this.
        for (u32 m = 0; m < 20; m++) {
            moves.push_back(test::MoveRecord({ .pp = static_cast<u8>(m + 5) }));
        }
        test::WriteGameArchive(9, moves);
        save = test::StartSaveContainer();
        // Starts the mark from zero, so that a later 1 can only come from what the test does.
        save->boxesChanged = 0;
    }

    // Appends to whatever the party already holds. A caller that needs exactly these species must
    // start from an empty party, as the table test does with Party_Init.
    Party *Filled(std::vector<u32> species)
    {
        Party *party = SaveData_GetParty(save);
        for (u32 s : species) {
            // The record dies at the end of each pass, so the party has to keep its own copy.
            CreatureRecord creature = Species(s);
            EXPECT_EQ(Party_AddCreature(party, &creature), 1u);
        }
        return party;
    }

    BoxStorage *Boxes()
    {
        return static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    }
};

TEST_F(PartyBoxTest, ANewGameHasAnEmptyPartyAndClearedBoxes)
{
    Party *party = SaveData_GetParty(save);
    EXPECT_EQ(Party_GetCapacity(party), PARTY_CAPACITY);
    EXPECT_EQ(Party_GetCount(party), 0u);
    // Walks the array itself, since Party_GetCreature would not reach these slots while the count
    // is 0.
    for (CreatureRecord &creature : party->creatures) {
        EXPECT_EQ(Creature_CheckEntry(&creature), 1u) << "a cleared record, not a bad egg";
    }
    BoxStorage *boxes = Boxes();
    EXPECT_EQ(BoxStorage_GetCurrentBox(boxes), 0u);
    EXPECT_EQ(BoxStorage_CountOccupied(boxes), 0u);
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; box++) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
            ASSERT_EQ(BoxCreature_CheckEntry(&boxes->creatures[box][slot]), 1u) << box << "/" << slot;
        }
        EXPECT_EQ(BoxStorage_GetWallpaper(boxes, static_cast<s32>(box)), 0u);
    }
    EXPECT_EQ(BoxStorage_CountUnlockedWallpapers(boxes), 0u);
}

TEST_F(PartyBoxTest, PartyOperationsAsTables)
{
    // The result field is the number of asserts the operation must raise, not its return value;
    // the operations check their own return values where they matter.
    struct Case {
        const char *name;
        std::vector<u32> start;
        void (*op)(Party *);
        u32 result;
        std::vector<u32> after;
    };
    // Adding to a full party is an ordinary refusal and returns 0 without an assert, while a slot
    // past the count returns 0 with one. Replacing a slot with an empty record works as a removal:
    // { 1, 2 } with slot 1 emptied becomes { 1 }, so the count drops as well.
    const Case cases[] = {
        { "add to a full party", { 1, 2, 3, 4, 5, 6 }, [](Party *p) { CreatureRecord c = Species(7); EXPECT_EQ(Party_AddCreature(p, &c), 0u); }, 0, { 1, 2, 3, 4, 5, 6 } },
        { "remove the middle", { 1, 2, 3, 4 }, [](Party *p) { EXPECT_EQ(Party_RemoveCreature(p, 1), 1u); }, 0, { 1, 3, 4 } },
        { "remove the last", { 1, 2 }, [](Party *p) { EXPECT_EQ(Party_RemoveCreature(p, 1), 1u); }, 0, { 1 } },
        { "remove past the count", { 1, 2 }, [](Party *p) { EXPECT_EQ(Party_RemoveCreature(p, 2), 0u); }, 1, { 1, 2 } },
        { "replace with a creature", { 1, 2 }, [](Party *p) { CreatureRecord c = Species(9); EXPECT_EQ(Party_ReplaceCreature(p, 0, &c), 1u); }, 0, { 9, 2 } },
        { "replace with an empty record", { 1, 2 }, [](Party *p) { CreatureRecord c; Creature_Clear(&c); Party_ReplaceCreature(p, 1, &c); }, 0, { 1 } },
        { "replace past the count", { 1 }, [](Party *p) { CreatureRecord c = Species(9); EXPECT_EQ(Party_ReplaceCreature(p, 1, &c), 0u); }, 1, { 1 } },
        { "swap", { 1, 2, 3 }, [](Party *p) { EXPECT_EQ(Party_SwapSlots(p, 0, 2), 1u); }, 0, { 3, 2, 1 } },
        { "swap past the count", { 1, 2 }, [](Party *p) { EXPECT_EQ(Party_SwapCreatures(p, 0, 5), 0u); }, 1, { 1, 2 } },
    };
    for (const Case &c : cases) {
        // All rows share the party of the one save, so it is emptied before each. The counter is
        // made only after the filling, to count the asserts of the operation alone.
        Party_Init(SaveData_GetParty(save));
        Party *party = Filled(c.start);
        test::AssertCounter asserts;
        c.op(party);
        EXPECT_EQ(Slots(party), c.after) << c.name;
        EXPECT_EQ(asserts.count(), static_cast<int>(c.result)) << c.name;
        // After a removal the vacated end must be empty too, not a leftover copy of the creature
        // that moved down. The array is read directly, because Party_GetCreature would hand out a
        // scratch record here.
        for (u32 slot = Party_GetCount(party); slot < PARTY_CAPACITY; slot++) {
            EXPECT_EQ(Creature_GetValue(&party->creatures[slot], CREATURE_VALUE_HAS_SPECIES, nullptr), 0u) << c.name << " slot " << slot;
        }
    }
}

TEST_F(PartyBoxTest, ASlotPastTheCountReachesAScratchRecordNotTheParty)
{
    Party *party = Filled({ 1, 2 });
    test::AssertCounter asserts;
    // Slots 2 and 5 lie inside the array but past the count of 2; 6 and 1000 lie outside the
    // array. All four must act alike, with one assert each.
    for (u32 slot : { 2u, 5u, 6u, 1000u }) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        EXPECT_EQ(SpeciesOf(creature), 0u) << slot;
        u32 species = 99;
        // Dirties the record on purpose: the next pass expects species 0 again, which holds only
        // if the scratch record is cleared at each hand-out.
        Creature_SetValue(creature, CREATURE_VALUE_SPECIES, &species);
    }
    EXPECT_EQ(asserts.count(), 4);
    EXPECT_EQ(Slots(party), (std::vector<u32> { 1, 2 }));
    // Slot 2 was the first one asked for, so a write that had reached the party would show up
    // here.
    EXPECT_EQ(SpeciesOf(&party->creatures[2]), 0u);
    EXPECT_EQ(SpeciesOf(Party_GetCreature(party, 3)), 0u) << "cleared again on the next hand-out";

    // The count is limited on reading: 200 gives 6. Healing must use the limited count too, or it
    // would run past the six records; nothing is compared afterwards, the call only has to return.
    party->count = 200; // a hostile stored count
    EXPECT_EQ(Party_GetCount(party), PARTY_CAPACITY);
    Party_HealAll(party);
}

TEST_F(PartyBoxTest, HealingFillsHpPpAndClearsStatusButLeavesEggs)
{
    Party *party = Filled({ 1, 2 });
    u32 egg = 1;
    Creature_SetValue(&party->creatures[1], CREATURE_VALUE_EGG_FLAG, &egg);
    // Goes over all six records, also those past the count of 2; the checks below look at slot 0
    // and the egg in slot 1.
    for (CreatureRecord &creature : party->creatures) {
        // Pairs of field and value. Move 4 has no PP left, and move 10 has 1 PP and three PP ups,
        // so healing has to work out the maximum for each move instead of adding to what is there.
        u32 values[][2] = { { CREATURE_VALUE_MAX_HP, 50 }, { CREATURE_VALUE_HP, 3 }, { CREATURE_VALUE_STATUS, 0x40 },
            { CREATURE_VALUE_MOVE_1, 4 }, { CREATURE_VALUE_MOVE_1 + 1, 10 }, { CREATURE_VALUE_PP_UPS_1 + 1, 3 },
            { CREATURE_VALUE_PP_1, 0 }, { CREATURE_VALUE_PP_1 + 1, 1 } };
        for (auto &[field, value] : values) {
            Creature_SetValue(&creature, field, &value);
        }
    }
    Party_HealAll(party);
    const CreatureRecord *healed = &party->creatures[0];
    EXPECT_EQ(Creature_GetValue(healed, CREATURE_VALUE_HP, nullptr), 50u);
    EXPECT_EQ(Creature_GetValue(healed, CREATURE_VALUE_STATUS, nullptr), 0u);
    EXPECT_EQ(Creature_GetValue(healed, CREATURE_VALUE_PP_1, nullptr), 9u);
    // Each PP up adds a fifth of the base: 15 + 15 * 3 / 5 = 24. Move 4 above has no ups and
    // returns to its base of 9.
    EXPECT_EQ(Creature_GetValue(healed, CREATURE_VALUE_PP_1 + 1, nullptr), 15u + 15u * 3 / 5);
    // No move was put in this slot, so healing must leave it without PP.
    EXPECT_EQ(Creature_GetValue(healed, CREATURE_VALUE_PP_1 + 2, nullptr), 0u);
    // The record must still pass its own check after the writes.
    EXPECT_EQ(Creature_CheckEntry(&party->creatures[0]), 1u);
    // The egg keeps the 3 HP it was given, out of 50.
    EXPECT_EQ(Creature_GetValue(&party->creatures[1], CREATURE_VALUE_HP, nullptr), 3u);

    EXPECT_EQ(Party_HasSpecies(party, 2), 1u) << "eggs count";
    EXPECT_EQ(Party_HasSpecies(party, 3), 0u);
    EXPECT_EQ(Party_GetFirstNonEgg(party), &party->creatures[0]);
    EXPECT_EQ(Party_GetHighestLevel(party), 1u);
    // The egg gets the higher level, 90, so a search that forgot to skip eggs would return 90
    // instead of 42.
    u32 level = 42;
    Creature_SetValue(&party->creatures[0], CREATURE_VALUE_LEVEL, &level);
    level = 90;
    Creature_SetValue(&party->creatures[1], CREATURE_VALUE_LEVEL, &level);
    EXPECT_EQ(Party_GetHighestLevel(party), 42u) << "not the egg's";
}

TEST_F(PartyBoxTest, AdvancingMinutesLeavesThePartyAsItWas)
{
    // No timed state of a party creature is known beyond the virus days.
    Party *party = Filled({ 25, 492, 7 });
    // A full copy, so the byte comparison at the end also covers the count and the unused slots.
    auto before = std::make_unique<Party>(*party);
    // Three days and five minutes, 4325 in all, so full days pass as well as a remainder. A
    // negative span and a null party follow, and neither may touch this party.
    Party_AdvanceMinutes(party, 1'440 * 3 + 5, nullptr);
    Party_AdvanceMinutes(party, -60, nullptr);
    Party_AdvanceMinutes(nullptr, 10, nullptr);
    EXPECT_EQ(std::memcmp(party, before.get(), sizeof(Party)), 0);
}

TEST_F(PartyBoxTest, StoringWrapsFromTheCurrentBoxAndPreparesTheCreature)
{
    BoxStorage *boxes = Boxes();
    // Fills the last box and the first, 30 creatures each, so that a search starting at box 17 has
    // to wrap and then go on.
    for (u32 box : { 17u, 0u }) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
            CreatureRecord filler = Species(1);
            BoxStorage_SetCreature(boxes, static_cast<s32>(box), slot, &filler.box);
        }
    }
    BoxStorage_SetCurrentBox(boxes, 17);
    // Filling and selecting have already set the mark; it is cleared so that the check after
    // TryStore speaks for that call alone.
    save->boxesChanged = 0;
    EXPECT_EQ(BoxStorage_FindBoxWithSpace(boxes), 1u) << "17 full, then 0 full, then 1";

    CreatureRecord creature = test::MakeCreature({ .species = 492, .form = 1 });
    u32 move = 10, pp = 0, ups = 2;
    Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
    Creature_SetValue(&creature, CREATURE_VALUE_PP_UPS_1, &ups);
    Creature_SetValue(&creature, CREATURE_VALUE_PP_1, &pp);
    // Searches from the current box, so the creature lands in box 1, slot 0. What is stored
    // differs from what was passed: the form of species 492 goes back to 0 and the PP is refilled,
    // 15 + 15 * 2 / 5 = 21.
    EXPECT_EQ(BoxStorage_TryStore(boxes, &creature.box), 1u);
    EXPECT_EQ(SaveData_AreBoxesChanged(save), 1u);
    const BoxCreatureRecord *stored = BoxStorage_GetCreature(boxes, 1, 0);
    EXPECT_EQ(SpeciesOf(stored), 492u);
    EXPECT_EQ(BoxCreature_GetValue(stored, CREATURE_VALUE_FORM, nullptr), 0u);
    EXPECT_EQ(BoxCreature_GetValue(stored, CREATURE_VALUE_PP_1, nullptr), 15u + 15u * 2 / 5);
    EXPECT_EQ(BoxCreature_CheckEntry(const_cast<BoxCreatureRecord *>(stored)), 1u);

    CreatureRecord other = test::MakeCreature({ .species = 300, .form = 2 });
    // Unlike TryStore, this call does not go on to another box when the one named is full.
    EXPECT_EQ(BoxStorage_StoreInBox(boxes, BOX_STORAGE_CURRENT_BOX, &other.box), 0u) << "box 17 is full";
    EXPECT_EQ(BoxStorage_StoreInBox(boxes, 2, &other.box), 1u);
    EXPECT_EQ(BoxCreature_GetValue(BoxStorage_GetCreature(boxes, 2, 0), CREATURE_VALUE_FORM, nullptr), 2u) << "only 492 loses its form";
    EXPECT_EQ(BoxStorage_CountCreaturesInBox(boxes, BOX_STORAGE_CURRENT_BOX), 30u);
    // Two full boxes of 30, the creature in box 1 and the one in box 2 make 62.
    EXPECT_EQ(BoxStorage_CountOccupied(boxes), 62u);

    // Overwrites every slot, so that no space is left for the failing searches below.
    for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; box++) {
        for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
            BoxStorage_SetCreature(boxes, static_cast<s32>(box), slot, &other.box);
        }
    }
    EXPECT_EQ(BoxStorage_FindBoxWithSpace(boxes), BOX_STORAGE_BOX_COUNT);
    EXPECT_EQ(BoxStorage_TryStore(boxes, &other.box), 0u);
    // The start place is both input and output. On failure the box comes back as 18, one past the
    // last, so a caller must look at the return value before using it.
    s32 box = 4, slot = 7;
    EXPECT_EQ(BoxStorage_FindFreeSlot(boxes, &box, &slot), 0u);
    EXPECT_EQ(box, 18);
    // Opens two gaps, box 2 slot 29 and box 17 slot 3; the current box is still 17. The first
    // search starts at box 3 and meets the later gap first.
    BoxStorage_ClearSlot(boxes, 2, 29);
    BoxStorage_ClearCreature(boxes, BOX_STORAGE_CURRENT_BOX, 3);
    box = 3;
    slot = 0;
    EXPECT_EQ(BoxStorage_FindFreeSlot(boxes, &box, &slot), 1u);
    EXPECT_EQ(box, 17);
    EXPECT_EQ(slot, 3);
    // Starts one slot after the gap in box 17, so that gap is passed over and the search has to
    // come round to box 2.
    box = 17;
    slot = 4;
    EXPECT_EQ(BoxStorage_FindFreeBox(boxes, &box, &slot), 1u) << "wraps after box 17";
    EXPECT_EQ(box, 2);
    EXPECT_EQ(slot, 29);
}

TEST_F(PartyBoxTest, EveryChangeMarksTheBoxesChangedAndBadPlacesChangeNothing)
{
    BoxStorage *boxes = Boxes();
    CreatureRecord creature = Species(5);
    String *name = String_New(32, kHeap);
    String_CopyChars(name, test::GameText("Home").data());
    // One call with the number of asserts it must raise and the mark it must leave, 1 for changed
    // and 0 for untouched.
    struct Change {
        const char *name;
        void (*op)(BoxStorage *, const BoxCreatureRecord *, const String *);
        int asserts;
        u32 marks;
    };
    // The rows run in order on the same storage and build on each other. The first selects box 3,
    // so -1 means box 3 from then on; "clear" empties the slot "store" filled in box 9; "value"
    // marks the creature "set" put in box 3, slot 29. Naming box 18 is the one refusal here
    // without an assert. Moving a row can break the later rows or the checks after the loop.
    const Change changes[] = {
        { "current box", [](BoxStorage *b, const BoxCreatureRecord *, const String *) { BoxStorage_SetCurrentBox(b, 3); }, 0, 1 },
        { "current box 18", [](BoxStorage *b, const BoxCreatureRecord *, const String *) { BoxStorage_SetCurrentBox(b, 18); }, 1, 0 },
        { "set", [](BoxStorage *b, const BoxCreatureRecord *c, const String *) { BoxStorage_SetCreature(b, -1, 29, c); }, 0, 1 },
        { "set slot 30", [](BoxStorage *b, const BoxCreatureRecord *c, const String *) { BoxStorage_SetCreature(b, -1, 30, c); }, 1, 0 },
        { "set box 18", [](BoxStorage *b, const BoxCreatureRecord *c, const String *) { BoxStorage_SetCreature(b, 18, 0, c); }, 1, 0 },
        { "set box -2", [](BoxStorage *b, const BoxCreatureRecord *c, const String *) { BoxStorage_SetCreature(b, -2, 0, c); }, 1, 0 },
        { "store", [](BoxStorage *b, const BoxCreatureRecord *c, const String *) { EXPECT_EQ(BoxStorage_StoreInBox(b, 9, c), 1u); }, 0, 1 },
        { "clear", [](BoxStorage *b, const BoxCreatureRecord *, const String *) { BoxStorage_ClearCreature(b, 9, 0); }, 0, 1 },
        { "clear slot 30", [](BoxStorage *b, const BoxCreatureRecord *, const String *) { BoxStorage_ClearCreature(b, 5, 30); }, 1, 0 },
        { "value", [](BoxStorage *b, const BoxCreatureRecord *, const String *) { u32 v = 3; BoxStorage_SetCreatureValue(b, 3, 29, CREATURE_VALUE_MARKINGS, &v); }, 0, 1 },
        { "name", [](BoxStorage *b, const BoxCreatureRecord *, const String *n) { BoxStorage_SetBoxName(b, -1, n); }, 0, 1 },
        { "name box 18", [](BoxStorage *b, const BoxCreatureRecord *, const String *n) { BoxStorage_SetBoxName(b, 18, n); }, 0, 0 },
        { "wallpaper", [](BoxStorage *b, const BoxCreatureRecord *, const String *) { BoxStorage_SetWallpaper(b, 1, 16); }, 0, 1 },
        { "wallpaper 24", [](BoxStorage *b, const BoxCreatureRecord *, const String *) { BoxStorage_SetWallpaper(b, 1, 24); }, 1, 0 },
        { "unlock", [](BoxStorage *b, const BoxCreatureRecord *, const String *) { BoxStorage_UnlockWallpaper(b, 7); }, 0, 1 },
        { "unlock 8", [](BoxStorage *b, const BoxCreatureRecord *, const String *) { BoxStorage_UnlockWallpaper(b, 8); }, 1, 0 },
    };
    for (const Change &c : changes) {
        // A byte copy of the whole storage. The mark is a field of the save and not of this block,
        // so setting it does not count as a difference.
        std::vector<u8> before(reinterpret_cast<u8 *>(boxes), reinterpret_cast<u8 *>(boxes) + sizeof(BoxStorage));
        save->boxesChanged = 0;
        test::AssertCounter asserts;
        c.op(boxes, &creature.box, name);
        EXPECT_EQ(asserts.count(), c.asserts) << c.name;
        EXPECT_EQ(SaveData_AreBoxesChanged(save), c.marks) << c.name;
        std::vector<u8> after(reinterpret_cast<u8 *>(boxes), reinterpret_cast<u8 *>(boxes) + sizeof(BoxStorage));
        // Holds both ways: a refused call may not write a byte, and a row expected to mark must
        // really alter something, so a new row needs a value that differs from the stored one.
        EXPECT_EQ(before != after, c.marks == 1) << c.name << ": only a marked change writes";
    }
    EXPECT_EQ(SpeciesOf(BoxStorage_GetCreature(boxes, 3, 29)), 5u);
    EXPECT_EQ(BoxStorage_GetSlotValue(boxes, -1, 29, CREATURE_VALUE_MARKINGS, nullptr), 3u);
    EXPECT_EQ(SpeciesOf(BoxStorage_GetCreature(boxes, 9, 0)), 0u) << "stored, then cleared";
    String *read = String_New(32, kHeap);
    BoxStorage_GetBoxName(boxes, 3, read);
    EXPECT_EQ(test::Codes(String_GetChars(read), String_GetChars(read) + String_GetLength(read)), test::GameChars("Home"));
    EXPECT_EQ(BoxStorage_GetWallpaper(boxes, 1), 24u) << "choice 16 is extra wallpaper 0";
    EXPECT_EQ(BoxStorage_IsWallpaperUnlocked(boxes, 7), 1u);
    EXPECT_EQ(BoxStorage_CountUnlockedWallpapers(boxes), 1u);

    // The counters in the loop are gone by now. The five reads below each name a bad box, slot or
    // wallpaper, and each must give an empty answer and one assert.
    test::AssertCounter asserts;
    EXPECT_EQ(SpeciesOf(BoxStorage_GetCreature(boxes, 18, 0)), 0u);
    EXPECT_EQ(SpeciesOf(BoxStorage_GetCreature(boxes, 3, 30)), 0u);
    EXPECT_EQ(BoxStorage_CountCreaturesInBox(boxes, 18), 0u);
    EXPECT_EQ(BoxStorage_GetWallpaper(boxes, 18), 0u);
    EXPECT_EQ(BoxStorage_IsWallpaperUnlocked(boxes, 8), 0u);
    EXPECT_EQ(asserts.count(), 5);
    String_Free(name);
    String_Free(read);
}

TEST_F(PartyBoxTest, WallpaperChoicesAndHostileCurrentBox)
{
    BoxStorage *boxes = Boxes();
    // Choices 0 to 15 are stored as they are and 16 to 23 are stored 8 higher, so 16 gives 24 and
    // 23 gives 31. Reading back returns the stored number, not the choice.
    for (auto [choice, stored] : { std::pair { 0u, 0u }, { 15u, 15u }, { 16u, 24u }, { 23u, 31u } }) {
        BoxStorage_SetWallpaper(boxes, 4, choice);
        EXPECT_EQ(BoxStorage_GetWallpaper(boxes, 4), stored) << choice;
    }
    // Written past the setter, which would refuse it. The number must read as box 0, and -1 must
    // follow the same rule, so the creature lands in box 0 instead of outside the array.
    boxes->currentBox = 0xFFFF;
    CreatureRecord creature = Species(8);
    EXPECT_EQ(BoxStorage_GetCurrentBox(boxes), 0u);
    EXPECT_EQ(BoxStorage_StoreInBox(boxes, -1, &creature.box), 1u);
    EXPECT_EQ(SpeciesOf(BoxStorage_GetCreature(boxes, 0, 0)), 8u);
}

} // namespace
