/*
 * Checks the daily slot machine types and several launchers that open an application or a naming
 * task from the field, against a save container and two field heaps. The fixture joins a
 * FieldSystem to a process block, so a launch can be read from the child process slot, the
 * returned arguments or the field's current task. Launched processes are inspected but not
 * stepped. A test that launches repeatedly frees the process, clears the slot and frees the
 * arguments before the next case; a child still in the slot at the end is freed by TearDown.
 */
#include "game/field/menu/field_apps.h"

#include "game/field/menu/item_field_use.h"
#include "game/minigames/minigame_apps.h"
#include "game/treats/treat_case.h"

#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

struct FieldAppsTest : testing::Test {
    test::TempDir dir;
    SaveData *save = nullptr;
    FieldProcessBlock block {};
    FieldSystem field {};

    void SetUp() override
    {
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        // TearDown destroys the two heaps in the reverse of this order, after the child process is
        // gone.
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE);
        field.saveData = save;
        field.processBlock = &block;
    }

    void TearDown() override
    {
        // A test that frees the child itself must also set the slot to null, or the same process
        // would be freed a second time here.
        if (block.childProcess != nullptr) {
            Process_Free(block.childProcess);
        }
        Heap_Destroy(HEAP_ID_FIELD_TASKS);
        Heap_Destroy(HEAP_ID_FIELD);
    }

    // The daily value lives in the save, in the joined trainer group, so writing it is how a test
    // moves on to another day.
    void SetDailyRandom(u32 value) { SaveData_GetTrainerGroups(save)->groups[TRAINER_GROUP_JOINED].dailyRandom = value; }
};

TEST_F(FieldAppsTest, SlotMachineTypesAreADailyShuffleOfTheTable)
{
    SetDailyRandom(0x12345678);
    // The seed is a marker: reading 777 back after the queries shows that the shuffle left the
    // generator as it found it.
    Random_SetSeed(777);
    std::array<s32, 12> today {};
    for (u32 n = 0; n < 12; ++n) {
        today[n] = SlotMachine_GetDailyType(save, n);
        EXPECT_EQ(SlotMachine_GetDailyType(save, n), today[n]) << "the same all day";
    }
    EXPECT_EQ(Random_GetSeed(), 777u) << "the generator's state is restored";
    // Sorting drops the day's order and leaves the counts: one 0, two 1s, three 2s, three 3s, two
    // 4s and one 5, twelve in total. A shuffle that lost or doubled an entry would fail here.
    std::array<s32, 12> sorted = today;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<s32, 12> { 0, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5 }));

    bool changed = false;
    // Up to seven other daily values are tried, and the loop stops at the first that gives some
    // machine a different type. The multiplier is odd, so the wrapping product still differs for
    // each day.
    for (u32 day = 1; day < 8 && !changed; ++day) {
        SetDailyRandom(0x12345678 + day * 0x9E3779B9u);
        for (u32 n = 0; n < 12; ++n) {
            changed = changed || SlotMachine_GetDailyType(save, n) != today[n];
        }
    }
    EXPECT_TRUE(changed) << "another daily value shuffles otherwise";
}

TEST_F(FieldAppsTest, SlotMachineNumbersOfTwelveOrMoreAreRefused)
{
    // Valid numbers are 0 to 11, so 12 is the first one refused. 0xFFFFFFFF is what a -1 becomes
    // as a u32.
    for (u32 n : { 12u, 13u, 255u, 0xFFFFFFFFu }) {
        EXPECT_EQ(SlotMachine_GetDailyType(save, n), -1) << n;
    }
}

TEST_F(FieldAppsTest, ScriptBagOpensOnlyForKindsZeroAndOne)
{
    struct Case {
        u32 kind;
        bool opens;
        u8 pocket;
    };
    // Kind 0 opens pocket 0 and kind 1 opens pocket 4. The pocket of a refused kind is a filler,
    // as the loop goes on before comparing it.
    for (const Case &c : { Case { 0, true, 0 }, Case { 1, true, 4 }, Case { 2, false, 0 }, Case { 99, false, 0 } }) {
        // Declared inside the loop, so the count of one assertion belongs to the current kind
        // alone.
        test::AssertCounter asserts;
        BagScreenArgs *args = FieldApp_OpenBagForScript(&field, c.kind);
        EXPECT_EQ(args != nullptr, c.opens) << c.kind;
        EXPECT_EQ(block.childProcess != nullptr, c.opens) << c.kind;
        if (args == nullptr) {
            EXPECT_EQ(asserts.count(), 1) << c.kind;
            continue;
        }
        EXPECT_EQ(args->mode, BAG_SCREEN_MODE_SCRIPT);
        EXPECT_EQ(args->pockets[0].pocket, c.pocket);
        EXPECT_EQ(args->pockets[1].slots, nullptr) << "one pocket only";
        // The process goes before the arguments it was given, and the slot is cleared so that the
        // next case's null check tells about its own launch.
        Process_Free(block.childProcess);
        block.childProcess = nullptr;
        Heap_Free(args);
    }
}

TEST_F(FieldAppsTest, TheNamingTaskRefusesANicknameForASlotOutsideTheParty)
{
    // The naming call needs a running task as its caller, so a task that does nothing takes that
    // part.
    FieldTask *task = FieldTask_Start(&field, [](FieldTask *) -> s32 { return 0; }, nullptr);
    ASSERT_NE(task, nullptr);
    Party *party = SaveData_GetParty(save);
    ASSERT_EQ(Party_GetCount(party), 0u);
    // 77 is a marker: a refused call must leave the caller's result untouched.
    u16 result = 77;
    // The fifth argument is the party slot. With an empty party even slot 0 is out of range, so
    // the limit is the party's count and not its capacity.
    EXPECT_FALSE(FieldTask_CallNamingScreen(task, NAMING_KIND_NICKNAME, 10, 0, 0, nullptr, &result));
    EXPECT_FALSE(FieldTask_CallNamingScreen(task, NAMING_KIND_NICKNAME, 10, 0, 6, nullptr, &result));
    EXPECT_EQ(field.task, task) << "no child task";
    EXPECT_EQ(result, 77);

    test::PlainCreature plain;
    plain.Put(test::PLAIN_A, 0, 2, 1); // species 1
    const CreatureRecord creature = test::EncodeCreature(plain);
    ASSERT_EQ(Party_AddCreature(party, &creature), 1u);
    // With one creature, slot 1 is the first slot outside the party and slot 0 is accepted.
    EXPECT_FALSE(FieldTask_CallNamingScreen(task, NAMING_KIND_NICKNAME, 10, 0, 1, nullptr, &result));
    EXPECT_TRUE(FieldTask_CallNamingScreen(task, NAMING_KIND_NICKNAME, 10, 0, 0, nullptr, &result));
    EXPECT_NE(field.task, task) << "the naming task runs as the child";
    // A player's name needs no party slot.
    EXPECT_TRUE(FieldTask_CallNamingScreen(field.task, NAMING_KIND_PLAYER, 7, 0, 40, nullptr, &result));
}

} // namespace

namespace {

TEST_F(FieldAppsTest, TheMixerLaunchesCarryTheirModeAndTheLinkRoomsVoiceChat)
{
    struct Case {
        const char *what;
        bool linked;
        u32 mode;
        u32 voiceChat;
        u32 expectedMode;
    };
    // The script launcher passes its mode through, while the linked launcher is expected to give
    // mode 1 and to carry the voice chat value.
    const Case cases[] = {
        { "script mode 0", false, 0, 0, 0 },
        { "script mode 1", false, 1, 0, 1 },
        { "script mode 3", false, 3, 0, 3 },
        { "linked, no voice", true, 0, 0, 1 },
        { "linked, voice", true, 0, 1, 1 },
    };
    // The address of the field serves as a recognisable pointer. The test compares it and does not
    // read through it.
    field.journalPage = &field;
    for (const Case &c : cases) {
        BerryMixingArgs *args = c.linked ? FieldSystem_StartBerryMixingLinked(&field, HEAP_ID_FIELD, c.voiceChat)
                                         : FieldSystem_StartBerryMixingForScript(&field, c.mode, HEAP_ID_FIELD);
        ASSERT_NE(args, nullptr) << c.what;
        ASSERT_NE(block.childProcess, nullptr) << c.what;
        EXPECT_EQ(block.childProcess->steps.main, BerryMixer_ProcessTemplate.main) << c.what;
        EXPECT_EQ(block.childProcess->args, args) << c.what;
        EXPECT_EQ(args->mode, c.expectedMode) << c.what;
        EXPECT_EQ(args->linked, c.linked ? 1u : 0u) << c.what;
        EXPECT_EQ(args->voiceChat, c.voiceChat) << c.what;
        EXPECT_EQ(args->save, save);
        EXPECT_EQ(args->bag, SaveData_GetBag(save));
        EXPECT_EQ(args->journalPage, &field);
        Process_Free(block.childProcess);
        block.childProcess = nullptr;
        Heap_Free(args);
    }
}

TEST_F(FieldAppsTest, TheTreatCaseItemStartsTheFeedingFlowOverTheSavesTreats)
{
    TreatCase *treats = SaveData_GetTreatCase(save);
    TreatCase_Init(treats);
    // The third flavour, index 2, is the one above zero, which gives bit 1 << 2 in the entry's
    // flags. In the next treat, indexes 0 and 4 give 1 | 1 << 4.
    treats->treats[4] = Treat { 2, { 0, 0, 9, 0, 0 }, 120, 0 };
    treats->treats[9] = Treat { 31, { 1, 0, 0, 0, 7 }, 5, 0 };
    auto *args = static_cast<TreatCaseArgs *>(FieldApp_StartSelectCreature(&field));
    ASSERT_NE(args, nullptr);
    ASSERT_NE(block.childProcess, nullptr);
    EXPECT_EQ(block.childProcess->steps.main, TreatFeedingFlowApp.main);
    EXPECT_EQ(args->count, 2);
    EXPECT_EQ(args->filter, TREAT_CASE_ALL_FLAVOURS);
    // The list is packed: case slots 4 and 9 become entries 0 and 1, and each entry keeps the slot
    // it came from.
    EXPECT_EQ(args->entries[0].slot, 4);
    EXPECT_EQ(args->entries[0].flags, TREAT_ENTRY_PRESENT | TREAT_ENTRY_LISTED | 1u << 2);
    EXPECT_EQ(args->entries[1].slot, 9);
    EXPECT_EQ(args->entries[1].kind, 0) << "a kind past the names";
    EXPECT_EQ(args->entries[1].flags, TREAT_ENTRY_PRESENT | TREAT_ENTRY_LISTED | 1u | 1u << 4);
    EXPECT_EQ(args->party, SaveData_GetParty(save));
    EXPECT_EQ(Heap_GetBlockSize(args) >= sizeof(TreatCaseArgs), true);
    // The launcher table is global, so the earlier one is kept and put back at the end; otherwise
    // later tests would see this registration.
    const ItemFieldUseApps *apps = ItemFieldUse_GetApps();
    FieldApp_RegisterItemFieldUses();
    ASSERT_NE(ItemFieldUse_GetApps(), nullptr);
    EXPECT_EQ(ItemFieldUse_GetApps()->selectCreature, FieldApp_StartSelectCreature);
    ItemFieldUse_GetApps()->releaseSelectCreature(args);
    ItemFieldUse_SetApps(apps);
}

} // namespace
