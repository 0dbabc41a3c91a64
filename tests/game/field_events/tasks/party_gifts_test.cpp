// A new egg into the party: its species, trainer and met place, and the
// refusals of a full party, an unknown species and no save.
#include "game/field_events/tasks/party_gifts.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/data/world/location_id.h"
#include "game/scripts/engine/script_fixture.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"

#include <gtest/gtest.h>

namespace {

// The inherited save_ is where eggs go; Value reads a stored field back from the party slot, so
// the checks see the record as it was kept.
class PartyGifts : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        test::WriteCreatureDataTree({ .growthRate = 1 });
    }
    Party *PartyOf() { return SaveData_GetParty(save_); }
    u32 Value(u32 slot, u32 field) { return Creature_GetValue(Party_GetCreature(PartyOf(), slot), field, nullptr); }
};

TEST_F(PartyGifts, ANewEggIsThePlayersFromTheGivenPlace)
{
    // Taken before both gifts, so a record left behind by either one would raise the count.
    const u32 blocks = Heap_GetBlockCount(32);
    // The last two numbers are the range arguments of the met place: 2 and 1 must read back as
    // LocationId_FromRange(2, 1).
    ASSERT_EQ(Party_GiveNewEgg(save_, 25, 7, 2, 1), 1u);
    ASSERT_EQ(Party_GiveNewEgg(save_, 133, 0, 1, 3), 1u);
    EXPECT_EQ(Heap_GetBlockCount(32), blocks) << "the temporary record is freed";
    ASSERT_EQ(Party_GetCount(PartyOf()), 2u);
    const TrainerInfo *player = SaveData_GetTrainerInfo(save_);
    EXPECT_EQ(Value(0, CREATURE_VALUE_SPECIES), 25u);
    EXPECT_EQ(Value(0, CREATURE_VALUE_EGG_FLAG), 1u);
    // The value goes in before the met data, whose mode 4 clears it again.
    EXPECT_EQ(Value(0, CREATURE_VALUE_EGG_LOCATION), 0u);
    EXPECT_EQ(Value(0, CREATURE_VALUE_MET_LOCATION), LocationId_FromRange(2, 1));
    // The expected owner is the low half of the trainer's id: 0x00051234 would give 0x1234.
    EXPECT_EQ(Value(0, CREATURE_VALUE_OWNER_ID), TrainerInfo_GetId(player) & 0xFFFF);
    EXPECT_EQ(Value(1, CREATURE_VALUE_SPECIES), 133u);
    EXPECT_EQ(Value(1, CREATURE_VALUE_MET_LOCATION), LocationId_FromRange(1, 3));
}

TEST_F(PartyGifts, AFullPartyAnUnknownSpeciesOrNoSaveTakesNoEgg)
{
    // The party is still empty here, so these three refusals cannot come from a lack of room.
    EXPECT_EQ(Party_GiveNewEgg(nullptr, 25, 0, 2, 1), 0u);
    EXPECT_EQ(Party_GiveNewEgg(save_, 0, 0, 2, 1), 0u);
    EXPECT_EQ(Party_GiveNewEgg(save_, 494, 0, 2, 1), 0u);
    EXPECT_EQ(Party_GetCount(PartyOf()), 0u);
    const CreatureRecord filler = test::MakeCreature({ .species = 1 });
    while (Party_GetCount(PartyOf()) < PARTY_CAPACITY) {
        // The assert ends the test on a refused add; otherwise the count would stand still and the
        // loop would not end.
        ASSERT_EQ(Party_AddCreature(PartyOf(), &filler), 1u);
    }
    // Species 25 was accepted in the other test, which leaves the full party as the reason.
    EXPECT_EQ(Party_GiveNewEgg(save_, 25, 0, 2, 1), 0u);
    EXPECT_EQ(Party_GetCount(PartyOf()), PARTY_CAPACITY);
}

} // namespace
