// The migration park's reception commands on block-32 fixtures: whether six
// creatures wait, a visit's flag and points, and the move into partly full
// boxes, which happens whole (from the current box on, wrapping) or, when
// the boxes lack room for all, not at all.
#include "game/data/creature/box_creature.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/migrated_creatures.h"
#include "game/data/storage/party.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// A visit started with kind 0 raises this flag, and it is down again once the longer script has
// gone on through kinds 1 and 2.
constexpr u32 kFlagParkVisit = 2425;
// Indexed by store slot. Each species appears twice, three slots apart, so sums over the store
// count every species' points two times.
constexpr u32 kStoreSpecies[6] = { 10, 11, 12, 10, 11, 12 };

// Each test starts from a store with six creatures and empty boxes. Expected values come from the
// archives written in SetUp, so a change to a record there changes the sums the tests spell out.
class MigrationCommandsTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        std::vector<test::Bytes> species(495, test::SpeciesRecord({}));
        species[10] = test::SpeciesRecord({ .types = { 1, 1 } });
        species[11] = test::SpeciesRecord({ .types = { 1, 2 } });
        species[12] = test::SpeciesRecord({ .types = { 3, 3 } });
        test::WriteGameArchive(2, species);
        test::WriteGameArchive(3, std::vector<test::Bytes>(8, test::GrowthCurve({})));
        test::Bytes park(493 * 6);
        auto record = [&park](u32 s, u8 land, u8 water, u8 points, u8 weight) {
            // Rows are six bytes and start at species 1, so species 10 sits at byte 54. Species 0
            // has no row, and passing it would wrap the unsigned index far past the buffer.
            u8 *row = &park[(s - 1) * 6];
            row[0] = land;
            row[1] = water;
            row[2] = points;
            row[3] = weight;
        };
        record(10, 1, 0, 30, 5);
        record(11, 0, 2, 40, 6);
        record(12, 3, 0, 50, 7);
        test::WriteGameArchive(131, { park });
        store_ = SaveData_GetMigratedCreatures(save_);
        boxes_ = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
        // FillBoxesExcept skips its listed places instead of clearing them, so they are free only
        // because the boxes were emptied here.
        BoxStorage_InitEmpty(boxes_);
        // The store's creatures are built without an owner, which lets the storing test recognise
        // this id as one the command wrote.
        TrainerInfo_SetId(SaveData_GetTrainerInfo(save_), 0x00BEEF01);
        FillStore();
    }

    void FillStore()
    {
        MigratedCreatures_Clear(store_);
        for (u32 slot = 0; slot < 6; ++slot) {
            store_->creatures[slot] = test::MakeCreature({ .species = kStoreSpecies[slot] });
        }
    }

    // Every box place filled but the ones listed (box, slot).
    void FillBoxesExcept(const std::vector<std::pair<u32, u32>> &free)
    {
        // Species 1 is not among the store's species, so a filler can't pass for a creature that
        // was moved in.
        CreatureRecord filler = test::MakeCreature({ .species = 1 });
        for (u32 box = 0; box < BOX_STORAGE_BOX_COUNT; ++box) {
            for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; ++slot) {
                if (std::find(free.begin(), free.end(), std::pair { box, slot }) == free.end()) {
                    BoxStorage_SetCreature(boxes_, static_cast<s32>(box), slot, Creature_GetBoxForm(&filler));
                }
            }
        }
    }

    u32 BoxSpecies(u32 box, u32 slot)
    {
        return BoxStorage_GetSlotValue(boxes_, static_cast<s32>(box), slot, CREATURE_VALUE_SPECIES, nullptr);
    }

    // Tests read variables and storage right after this returns, so they count on script 1 having
    // finished within the call. Each call writes the scripts anew, which lets one test run several
    // builders.
    void RunNow(const ScriptBuilder &b)
    {
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }

    MigratedCreatures *store_ = nullptr;
    BoxStorage *boxes_ = nullptr;
};

TEST_F(MigrationCommandsTest, SixWaitingCreaturesAreNeededForTheCheck)
{
    ScriptBuilder b;
    b.Script().Op(ScriptOp::CheckMigratedCreatures).Var(0x4000);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 1);
    // The gap is in slot 4 while slot 5 stays filled, so looking at the last slot alone would not
    // give the expected 0.
    Creature_Clear(&store_->creatures[4]);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 0);
    MigratedCreatures_Clear(store_);
    RunNow(b);
    EXPECT_EQ(Var(0x4000), 0);
}

TEST_F(MigrationCommandsTest, AVisitSetsItsFlagAndReportsItsPoints)
{
    ScriptBuilder b;
    b.Script()
        .Op(ScriptOp::MigrationParkVisit).Value(0)
        .Op(ScriptOp::GetMigrationParkPoints).Value(0).Var(0x4000)
        .Op(ScriptOp::MigrationParkVisit).Value(1)
        .Op(ScriptOp::GetMigrationParkPoints).Value(1).Var(0x4001)
        .Op(ScriptOp::GetMigrationParkPoints).Value(2).Var(0x4002)
        .Op(ScriptOp::GetMigrationParkPoints).Value(3).Var(0x4003)
        .Op(ScriptOp::GetMigrationParkPoints).Value(4).Var(0x4004)
        .Op(ScriptOp::MigrationParkVisit).Value(2)
        .Op(ScriptOp::End);
    // The mark has to outlive both runs: kind 4 is expected to write nothing, not even 0.
    Var(0x4004) = 0xAAAA;
    // The flag is down again by the end of the longer script, so the raised state needs a short
    // run of its own to be seen.
    ScriptBuilder start;
    start.Script().Op(ScriptOp::MigrationParkVisit).Value(0).Op(ScriptOp::End);
    RunNow(start);
    EXPECT_TRUE(Flag(kFlagParkVisit));
    RunNow(b);
    // Any line the script engine logged fails the test, so the unknown kind must also pass without
    // a message.
    for (const std::string &line : test::ScriptLogLines()) {
        ADD_FAILURE() << line;
    }
    EXPECT_EQ(Var(0x4000), 30 + 40 + 50 + 30 + 40 + 50);
    // The visit took no clock time: the full 2,000.
    EXPECT_EQ(Var(0x4001), 2000);
    EXPECT_EQ(Var(0x4002), 0) << "nothing caught";
    // Kind 3 is the total of the other three: 240 for the creatures, 2,000 for time and 0 for
    // catches.
    EXPECT_EQ(Var(0x4003), 2240);
    EXPECT_EQ(Var(0x4004), 0xAAAA) << "an unknown kind leaves the var";
    EXPECT_FALSE(Flag(kFlagParkVisit));
}

TEST_F(MigrationCommandsTest, StoringFillsTheFreePlacesFromTheCurrentBoxOn)
{
    FillBoxesExcept({ { 17, 28 }, { 17, 29 }, { 0, 0 }, { 0, 1 }, { 0, 2 }, { 5, 9 } });
    // The walk starts at box 17, takes its two places, then goes on at box 0. Without the wrap,
    // four of the six creatures would find no place.
    BoxStorage_SetCurrentBox(boxes_, 17);
    ScriptBuilder b;
    b.Script().Op(ScriptOp::StoreMigratedCreatures);
    RunNow(b);
    EXPECT_EQ(MigratedCreatures_CountFilled(store_), 0u);
    EXPECT_EQ(BoxSpecies(17, 28), kStoreSpecies[0]);
    EXPECT_EQ(BoxSpecies(17, 29), kStoreSpecies[1]);
    EXPECT_EQ(BoxSpecies(0, 0), kStoreSpecies[2]);
    EXPECT_EQ(BoxSpecies(0, 1), kStoreSpecies[3]);
    EXPECT_EQ(BoxSpecies(0, 2), kStoreSpecies[4]);
    EXPECT_EQ(BoxSpecies(5, 9), kStoreSpecies[5]);
    EXPECT_EQ(BoxStorage_GetSlotValue(boxes_, 5, 9, CREATURE_VALUE_OWNER_ID, nullptr), 0x00BEEF01u)
        << "met by the player";
    IndexProgress *progress = SaveData_GetIndexProgress(save_);
    for (u32 species : { 10u, 11u, 12u }) {
        EXPECT_NE(IndexProgress_IsCaught(progress, species), 0u) << species;
    }
}

TEST_F(MigrationCommandsTest, WithoutRoomForAllSixNoneLeavesTheStore)
{
    FillBoxesExcept({ { 3, 0 }, { 3, 1 }, { 9, 4 }, { 12, 29 }, { 17, 0 } });
    // Whole copies are compared because a partial move could fill the five free places and still
    // leave the sixth creature waiting.
    const BoxStorage before = *boxes_;
    const MigratedCreatures storeBefore = *store_;
    ScriptBuilder b;
    b.Script().Op(ScriptOp::StoreMigratedCreatures);
    RunNow(b);
    EXPECT_EQ(std::memcmp(&before, boxes_, sizeof before), 0) << "the boxes are as they were";
    EXPECT_EQ(std::memcmp(&storeBefore, store_, sizeof storeBefore), 0) << "all six still wait";
    // Five waiting fit the five places: an empty store slot is not stored.
    Creature_Clear(&store_->creatures[2]);
    RunNow(b);
    EXPECT_EQ(MigratedCreatures_CountFilled(store_), 0u);
    EXPECT_EQ(BoxSpecies(3, 0), kStoreSpecies[0]);
    EXPECT_EQ(BoxSpecies(3, 1), kStoreSpecies[1]);
    // With store slot 2 empty, slot 3 takes the third free place: later creatures close up and no
    // place is left open for the gap.
    EXPECT_EQ(BoxSpecies(9, 4), kStoreSpecies[3]);
    EXPECT_EQ(BoxSpecies(12, 29), kStoreSpecies[4]);
    EXPECT_EQ(BoxSpecies(17, 0), kStoreSpecies[5]);
}

} // namespace
