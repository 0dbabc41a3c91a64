// The rematch item's use task on the ground field with trainers placed by
// map events: the result codes, the missing charge in slot 0, the box of
// candidates around the player, unbeaten trainers' emotes, beaten ones made
// ready by the draw with their period flag, and the table's search in the
// program files with its one printed line.
#include "game/field_events/battles/rematch.h"

#include "game/data/trainers/trainer_data.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_script.h"
#include "game/field/process/field_map.h"
#include "game/field_effects/progress/rematch_steps.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/field_ground.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/trainer_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr s32 kPx = 20;
constexpr s32 kPz = 20;
// Script numbers and trainer ids run in step: script 3000 belongs to trainer 1, 3001 to trainer 2.
constexpr u16 kFirstTrainerScript = 3000; // trainer 1

// A test places trainers around the player, sets beaten flags and calls Use, which runs the item's
// task to its end under a small parent task. The task writes its code to result_ and its words to
// words_, which the tests then read together with the charge and the trainers' movement types.
class RematchUseTest : public test::FieldGround {
protected:
    void SetUp() override
    {
        test::FieldGround::SetUp();
        // The tests below measure this heap's free size and fill it up, so it has to exist before
        // a use starts. A fatal failure in SetUp keeps the test body from running.
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
        // Single-battle trainers: nobody has a partner.
        test::WriteGameArchive(TRAINER_ARCHIVE_DATA, std::vector<test::Bytes>(8, test::TrainerRecord({})));
        vars_ = SaveData_GetVarsFlags(save_);
        words_ = StringTemplate_NewEx(8, 64, HEAP_ID_FIELD);
        ASSERT_NE(words_, nullptr);
    }

    void TearDown() override
    {
        // Released before the base fixture is torn down, in the reverse order of SetUp.
        StringTemplate_Free(words_);
        test::FieldGround::TearDown();
    }

    // Trainers n = 1.. at the given tiles (scripts 3000 + n - 1), trainer type 1.
    void PlaceTrainers(const std::vector<std::pair<s32, s32>> &tiles)
    {
        // The index serves as the local id, so the objects can be found again by their place in
        // the list. Tile 0 of the list gets local id 0 and script 3000, which makes it trainer 1.
        test::ZoneEvents events;
        for (u16 i = 0; i < tiles.size(); i++) {
            events.objects.push_back({ i, 11, 2, static_cast<u16>(kFirstTrainerScript + i), 1,
                static_cast<u16>(tiles[i].first), static_cast<u16>(tiles[i].second) });
        }
        Place(kPx, kPz, 1, events);
        auto *manager = static_cast<MapObjectManager *>(field_.mapObjectManager);
        for (u32 i = 0; i < tiles.size(); i++) {
            MapObject *object = MapObjectManager_FindByLocalId(manager, i);
            // A fatal assertion leaves only this helper. The calling test goes on, so its later
            // lookups can still meet a missing object.
            ASSERT_NE(object, nullptr);
            object->trainerType = 1;
        }
    }

    // Takes the index from zero, while Beat takes the trainer id from one: Trainer(0) is the one
    // marked by Beat(1).
    MapObject *Trainer(u32 i)
    {
        return MapObjectManager_FindByLocalId(static_cast<MapObjectManager *>(field_.mapObjectManager), i);
    }

    void Beat(u32 trainer) { VarsFlags_SetFlag(vars_, TRAINER_FLAG_FIRST + trainer); }

    // Runs twice. The first call moves the state to 1, starts the use and returns 0 to stay alive;
    // the next call returns 1 and ends the task. It is static because it is passed as a plain
    // function, so it reaches the fixture through sGround_, which must be set before the task is
    // started.
    static s32 Parent(FieldTask *task)
    {
        u32 *state = FieldTask_GetState(task);
        if (*state == 0) {
            *state = 1;
            Rematch_StartUseTask(task, sGround_->words_, &sGround_->result_);
            return 0;
        }
        return 1;
    }

    // Frames until the use has ended; -1 past the limit.
    int Use(u32 charge)
    {
        SystemVars_SetRematchCharge(vars_, charge);
        // Overwrites the code left by the use before, so a use that writes no result can't pass on
        // an old one.
        result_ = 0xAAAA;
        sGround_ = this;
        FieldTask_Start(&field_, Parent, nullptr);
        // One pass is one frame: the field tasks first, then the system tasks. A use that hangs
        // gives -1 after 300 frames, which fails the callers' check for a count above 0.
        for (int i = 1; i <= 300; i++) {
            FieldSystem_RunTasks(&field_);
            SysTask_RunList(SysTask_GetMainList());
            if (!FieldSystem_HasTask(&field_)) {
                return i;
            }
        }
        return -1;
    }

    // Slot contents are read the way a message would show them: a string holding nothing but the
    // placeholder for slot 0 is formatted, so the result is exactly that slot's text.
    test::Codes Slot0()
    {
        String *source = String_New(16, HEAP_ID_FIELD);
        String *out = String_New(16, HEAP_ID_FIELD);
        const test::Codes placeholder = test::Placeholder(0);
        std::vector<u16> codes(placeholder.begin(), placeholder.end());
        // The copy gets a pointer and no length, so the codes need their end mark.
        codes.push_back(0xFFFF);
        String_CopyChars(source, codes.data());
        StringTemplate_Format(words_, out, source);
        // The characters are copied out before the string that owns them is freed.
        test::Codes text(String_GetChars(out), String_GetChars(out) + String_GetLength(out));
        String_Free(source);
        String_Free(out);
        return text;
    }

    static inline RematchUseTest *sGround_ = nullptr;
    VarsFlags *vars_ = nullptr;
    StringTemplate *words_ = nullptr;
    u16 result_ = 0;
};

TEST_F(RematchUseTest, AnUnchargedItemSaysHowManyStepsAreMissing)
{
    struct Case {
        u32 charge;
        const char *missing;
    };
    // The number shown is 100 less the charge: 37 leaves 63, and 95 leaves a single digit with no
    // padding.
    const Case cases[] = { { 37, "63" }, { 95, "5" }, { 0, "100" } };
    // A beaten trainer right beside the player would be a candidate, so the missing charge is the
    // only thing that stops the use.
    PlaceTrainers({ { kPx + 1, kPz } });
    Beat(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.charge);
        EXPECT_GT(Use(c.charge), 0);
        EXPECT_EQ(result_, REMATCH_USE_NOT_CHARGED);
        EXPECT_EQ(Slot0(), test::GameChars(c.missing));
        EXPECT_EQ(SystemVars_GetRematchCharge(vars_), c.charge) << "the charge is kept";
        EXPECT_NE(Trainer(0)->movementType, REMATCH_MOVEMENT_WISH);
    }
}

TEST_F(RematchUseTest, TheCandidateBoxReachesSevenAcrossSevenUpAndSixDown)
{
    struct Case {
        const char *name;
        s32 x, z;
        u16 result;
    };
    // With the player at 20, 20 the box covers x from 13 to 27 and z from 13 to 26. The tiles 27,
    // 26 and 13, 13 lie just inside; z 27 and x 28 lie one past the edge. The box is not
    // symmetric: it reaches one tile further up than down.
    const Case cases[] = {
        { "right and down corner", kPx + 7, kPz + 6, REMATCH_USE_WORKED },
        { "left and up corner", kPx - 7, kPz - 7, REMATCH_USE_WORKED },
        { "one too far down", kPx, kPz + 7, REMATCH_USE_NO_TRAINER },
        { "one too far right", kPx + 8, kPz, REMATCH_USE_NO_TRAINER },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The round before left its player and trainer on the field, and they have to go before
        // the next placing. The first round has none yet.
        if (field_.playerAvatar != nullptr) {
            FieldSystem_FreePlayerAndObjects(&field_);
        }
        PlaceTrainers({ { c.x, c.z } });
        EXPECT_GT(Use(REMATCH_FULL), 0);
        EXPECT_EQ(result_, c.result);
        // The charge is spent only when the use worked; finding nobody leaves it full.
        EXPECT_EQ(SystemVars_GetRematchCharge(vars_), c.result == REMATCH_USE_WORKED ? 0u : REMATCH_FULL);
    }
}

TEST_F(RematchUseTest, UnbeatenTrainersReactButNoneBecomesReady)
{
    PlaceTrainers({ { kPx + 1, kPz }, { kPx - 2, kPz + 3 } });
    // Taken after the trainers are placed, so the comparison at the end covers only what the use
    // itself allocates.
    const u32 free = Heap_GetFreeSize(HEAP_ID_FIELD_MAP);
    const int frames = Use(REMATCH_FULL);
    // Fatal, because the checks below mean nothing if the use never ended.
    ASSERT_GT(frames, 0);
    EXPECT_GT(frames, 4) << "the emotes were waited for";
    EXPECT_EQ(result_, REMATCH_USE_WORKED);
    EXPECT_EQ(SystemVars_GetRematchCharge(vars_), 0u);
    EXPECT_FALSE(SystemFlags_IsRematchActive(vars_));
    EXPECT_NE(Trainer(0)->movementType, REMATCH_MOVEMENT_WISH);
    EXPECT_NE(Trainer(1)->movementType, REMATCH_MOVEMENT_WISH);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_MAP), free) << "work and watchers freed";
}

TEST_F(RematchUseTest, BeatenTrainersAreMadeReadyByTheDraw)
{
    // Seeds whose first draw keeps the trainer (at most 49) or passes it by.
    u32 keep = 0;
    // 0 means not found yet, which is why the seeds are tried from 1.
    u32 pass = 0;
    // Each seed is stored in keep or pass by its first draw modulo 100, with 49 still keeping the
    // trainer. The loop stops once both are filled, so the tests hold for whatever sequence the
    // generator gives.
    for (u32 seed = 1; seed < 200 && (keep == 0 || pass == 0); seed++) {
        Random_SetSeed(seed);
        (Random_Next() % 100 <= 49 ? keep : pass) = seed;
    }
    ASSERT_NE(keep, 0u);
    ASSERT_NE(pass, 0u);
    PlaceTrainers({ { kPx + 1, kPz } });
    Beat(1);
    // Seeded directly before the use, after the placing, so that the use's first draw is the one
    // examined above. A draw in between would shift the outcome.
    Random_SetSeed(pass);
    EXPECT_GT(Use(REMATCH_FULL), 0);
    EXPECT_EQ(result_, REMATCH_USE_NONE_REACTED);
    EXPECT_FALSE(SystemFlags_IsRematchActive(vars_));

    Random_SetSeed(keep);
    EXPECT_GT(Use(REMATCH_FULL), 0);
    EXPECT_EQ(result_, REMATCH_USE_WORKED);
    EXPECT_EQ(Trainer(0)->movementType, REMATCH_MOVEMENT_WISH);
    EXPECT_TRUE(SystemFlags_IsRematchActive(vars_));

    // Already ready: nothing reacts.
    Random_SetSeed(keep);
    // The seed is the one that kept the trainer a moment ago, so it is the trainer's ready state
    // and not the draw that leaves nobody to react.
    EXPECT_GT(Use(REMATCH_FULL), 0);
    EXPECT_EQ(result_, REMATCH_USE_NONE_REACTED);
}

TEST_F(RematchUseTest, EmotesThatCannotBeWatchedAreNotWaitedFor)
{
    PlaceTrainers({ { kPx + 1, kPz }, { kPx + 2, kPz } });
    // Use can't serve here, because the heap has to be filled between the first frame and the
    // rest; its steps are written out instead.
    SystemVars_SetRematchCharge(vars_, REMATCH_FULL);
    sGround_ = this;
    FieldTask_Start(&field_, Parent, nullptr);
    // This single run lets the parent start the use, whose own work must be allocated before the
    // heap is filled.
    FieldSystem_RunTasks(&field_);
    // The use's work is made; nothing else fits in heap 4 from here on.
    std::vector<void *> filler;
    // Takes 16-byte blocks until the allocation returns null, and keeps them so they can be given
    // back at the end.
    while (void *block = Heap_AllocFromHead(HEAP_ID_FIELD_MAP, 16)) {
        filler.push_back(block);
    }
    // Made after the filling, whose last allocation fails on purpose.
    test::AssertCounter asserts;
    int frames = 0;
    for (; frames < 100 && FieldSystem_HasTask(&field_); frames++) {
        FieldSystem_RunTasks(&field_);
        SysTask_RunList(SysTask_GetMainList());
    }
    EXPECT_LT(frames, 100) << "the use ended";
    EXPECT_EQ(result_, REMATCH_USE_WORKED) << "the unbeaten trainers still reacted";
    // The allocations that fail during the use are reported by an assertion, yet the use must
    // still end with its normal result.
    EXPECT_GE(asserts.count(), 1);
    for (void *block : filler) {
        Heap_Free(block);
    }
}

std::vector<u8> TableBytes()
{
    // Rows that are not put below stay all zero.
    std::vector<u8> bytes(REMATCH_TABLE_SIZE, 0);
    auto put = [&bytes](u32 row, std::vector<u16> cells) {
        for (u32 i = 0; i < cells.size(); i++) {
            // A row is six 16-bit cells of 12 bytes in all, low byte first. 627 is 0x0273, and in
            // row 1, column 1 it lands as 0x73 at byte 14 and 0x02 at byte 15.
            bytes[row * 12 + i * 2] = static_cast<u8>(cells[i]);
            bytes[row * 12 + i * 2 + 1] = static_cast<u8>(cells[i] >> 8);
        }
    };
    put(0, { 14, 14, 0, 0, 0, 0 });
    put(1, { 21, 627, 628, 0xFFFF, 629, 0 });
    // The built-in rows have no entry for 30, so an answer for this id shows that the program's
    // table is in use.
    put(2, { 30, 700, 0, 0, 0, 0 });
    put(3, { 45, 0xFFFF, 630, 631, 0xFFFF, 632 });
    put(9, { 554, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 638 });
    put(239, { 605, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 778 });
    return bytes;
}

TEST(RematchTableSearch, TheTableIsFoundOnceByItsKnownRows)
{
    // Six bytes in front and ten behind make the table start at offset 6, so a search that only
    // looked at the start of the data would miss it.
    std::vector<u8> program(6, 0x55);
    const std::vector<u8> table = TableBytes();
    program.insert(program.end(), table.begin(), table.end());
    program.resize(program.size() + 10, 0);
    u32 matches = 0;
    EXPECT_EQ(Rematch_FindTable(program.data(), static_cast<u32>(program.size()), &matches), 6);
    EXPECT_EQ(matches, 1u);
    std::vector<u8> changed = program;
    // Flips the lowest bit of the last cell in row 239, at byte 2884, and turns 778 into 779. One
    // wrong known cell is enough to refuse the table.
    changed[6 + 239 * 12 + 10] ^= 1;
    EXPECT_EQ(Rematch_FindTable(changed.data(), static_cast<u32>(changed.size()), &matches), -1);
    EXPECT_EQ(matches, 0u);
    // The size ends one byte before the table does, so the search must refuse it rather than read
    // past the given size.
    EXPECT_EQ(Rematch_FindTable(program.data(), REMATCH_TABLE_SIZE - 1 + 6, &matches), -1);
    EXPECT_EQ(Rematch_FindTable(nullptr, 0, &matches), -1);
}

TEST(RematchTableSearch, LocatingReadsTheProgramOrFallsBackWithOneLine)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    FieldSystem field {};
    field.saveData = save;
    MapObject object {};
    object.movementType = REMATCH_MOVEMENT_WISH;

    // The first file is the bare table and the overlay file is empty, so the table can only come
    // from the first.
    test::WriteDataFile("arm9.bin", TableBytes());
    test::WriteDataFile("arm9ovt.bin", {});
    testing::internal::CaptureStdout();
    Rematch_LocateTable();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(Rematch_IsTableFromProgram());
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 30), 30) << "tier 1 locked: column 0";
    VarsFlags_SetFlag(SaveData_GetVarsFlags(save), SYSFLAG_REMATCH_TIER_1);
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 30), 700) << "a row only the program holds";

    // 64 bytes can't hold the table. Locating again must also drop the table found before, which
    // the lookup of 30 below shows.
    test::WriteDataFile("arm9.bin", std::vector<u8>(64, 0));
    testing::internal::CaptureStdout();
    Rematch_LocateTable();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "The rematch table was not found in the program files; only its known rows are used.\n");
    EXPECT_FALSE(Rematch_IsTableFromProgram());
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 30), 0) << "no known row";
    // The tier 1 flag set earlier still holds, so the built-in row gives stage 1 instead of column
    // 0.
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 21), 627);
    // The table outlives a test, so it is reset here for whatever test runs next.
    Rematch_SetTable(nullptr);
}

} // namespace
