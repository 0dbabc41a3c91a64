// The tower's reception script on the field: a mode-0 challenge is
// created (475), seeded (57) and given its seven trainers (52); a mode-2
// challenge draws its five partners' parties (56). The ids, species, items
// and personalities are golden values of the tower's draws.
#include "game/field/process/field_system.h"
#include "game/scripts/tower/tower_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

// Runs a short script that sets up a challenge, seeds it and issues one draw command, then
// compares what is left in the field's tower object with recorded text. The player's seed, and the
// party where a test sets one, must be in place before Run, because the script executes inside it.
// Each test joins its drawn values into one string, so a mismatch shows the whole draw at once.
constexpr u16 kDest = 0x4010;

class TowerDrawGoldenTest : public test::TowerFixture {
protected:
    BattleTower *FieldTower() { return static_cast<BattleTower *>(field_.facilityCommandData); }

    void Run(u16 mode, u16 draw)
    {
        ScriptBuilder b;
        // Setup comes first, then command 57, then the draw; with the last two swapped the draw
        // would not start from the fixed seed and the golden values would not hold.
        b.Script().Op(ScriptOp::InitBattleTower).U16(0).U16(mode);
        b.Op(ScriptOp::BattleTowerCommand).U16(57).Value(0).Var(kDest);
        b.Op(ScriptOp::BattleTowerCommand).U16(draw).Value(0).Var(kDest).Op(ScriptOp::End);
        WriteMapScripts(b);
        FieldSystem_RunScriptNow(&field_, 1);
    }
};

TEST_F(TowerDrawGoldenTest, ModeZeroChoosesItsSevenTrainers)
{
    FacilityPlayer_SetSeed(Player(), 0xCAFEBABE);
    Run(TOWER_MODE_SINGLE, 52);
    ASSERT_NE(FieldTower(), nullptr);
    std::string ids;
    for (u32 i = 0; i < TOWER_SET_BATTLES; ++i) {
        ids += std::to_string(FieldTower()->trainerIds[i]) + " ";
    }
    EXPECT_EQ(ids, "57 52 43 73 99 39 117 ");
}

TEST_F(TowerDrawGoldenTest, ModeTwoDrawsItsPartnersParties)
{
    FacilityPlayer_SetSeed(Player(), 0x0BADF00D);
    SetParty({ { 3, 3 }, { 4, 4 } });
    Run(TOWER_MODE_MULTI, 56);
    ASSERT_NE(FieldTower(), nullptr);
    std::string parties;
    char line[96];
    for (u32 i = 0; i < TOWER_CANDIDATES; ++i) {
        // Both creatures of a candidate carry the same owner id, as 3fd3e3e5 twice in the first
        // entry, while their personalities differ.
        for (u32 k = 0; k < 2; ++k) {
            const auto &c = FieldTower()->candidates[i].creatures[k];
            std::snprintf(line, sizeof line, "%u/%u/%08x/%08x ", c.speciesForm, c.item, c.personality, c.ownerId);
            parties += line;
        }
        parties += std::to_string(FieldTower()->fixedItems[i]) + ";";
    }
    EXPECT_EQ(parties, "21/21/41c24dea/3fd3e3e5 24/24/3ba58f1f/3fd3e3e5 0;"
                       "26/26/5a17d180/6176b01c 22/22/9dac9229/6176b01c 0;"
                       "30/30/33e3ca1d/a2fda625 26/26/f1fe563b/a2fda625 0;"
                       "35/35/fa0c7771/85056251 30/30/4d6b35e3/85056251 0;"
                       "8/8/4ed687aa/503b8280 2/2/5b0fa31b/503b8280 0;");
}

} // namespace
