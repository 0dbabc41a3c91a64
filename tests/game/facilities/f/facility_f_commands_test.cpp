// Facility F's commands from room scripts: the tower's challenge counters,
// actors and records (132-136), and the friend reception's records,
// exchanges and screens (170-179), with their refusals.
#include "tests/game/facilities/facility_fixture.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/storage/party.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/f/facility_f.h"
#include "game/field/battles/battle_setup.h"
#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/online/online_match.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "support/facility_b_data.h"
#include "support/tower_archive_builder.h"

#include <cstring>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

// Script variables are numbered from here: kVar + n lands in localVars[n] of the first thread,
// which Run copies to locals_[n].
constexpr u16 kVar = 0x8000;

// Builds a creature from a cleared record. Level and experience are both written, with the
// experience taken from the species' own growth table, so the two agree and a later level cap has
// a true starting point.
CreatureRecord Levelled(u32 species, u32 level)
{
    CreatureRecord c;
    Creature_Clear(&c);
    const u32 experience = Species_GetExpForLevel(species, level);
    Creature_SetValue(&c, CREATURE_VALUE_SPECIES, &species);
    Creature_SetValue(&c, CREATURE_VALUE_EXPERIENCE, &experience);
    Creature_SetValue(&c, CREATURE_VALUE_LEVEL, &level);
    return c;
}

// Both kinds of facility state hang on the same untyped pointer, args_.facilityState, and a test
// owns at most one at a time. A loop that makes a state per case closes the engine and frees the
// state before the next case.
class FacilityFCommandsTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityBData();
        test::UsePlainMapHeaders();
        // A fixed seed makes the opponents and sets drawn in these tests the same on each run.
        Random_SetSeed(5);
    }

    void TearDown() override
    {
        // The engine closes before the state goes, so no script thread is left that could still
        // reach a freed tower or reception.
        CloseEngine();
        FreeState();
        FacilityFixture::TearDown();
    }

    // Asks first whether the pointer is a live reception and takes anything else that is not null
    // for a tower. A state of another facility must therefore be freed and the pointer cleared
    // before this runs, as the last test does.
    void FreeState()
    {
        if (FacilityFReception_IsLive(args_.facilityState)) {
            FacilityFReception_Free(static_cast<FacilityFReception *>(args_.facilityState));
        } else if (args_.facilityState != nullptr) {
            auto *tower = static_cast<BattleTower *>(args_.facilityState);
            // The setup is reached through the tower, so it has to go first; after the next call
            // the tower can no longer be read.
            FacilityBattle_Free(tower->setup);
            FacilityF_GetTowerCalls()->free(tower);
        }
        args_.facilityState = nullptr;
    }

    // Hands the new tower to args_, which owns it from then on. The old pointer is overwritten
    // without being freed, so call FreeState first when a state exists.
    BattleTower *NewTower(u8 mode)
    {
        auto *tower = FacilityF_GetTowerCalls()->create(save_, 0, mode);
        args_.facilityState = tower;
        return tower;
    }

    BattleTower *Tower() { return static_cast<BattleTower *>(args_.facilityState); }
    FacilityFReception *Reception() { return static_cast<FacilityFReception *>(args_.facilityState); }

    // Appends command 132 with its sub-operation, its operand and the variable for the answer.
    // Calls whose answer does not matter pass 0 as the variable.
    static FacilityScriptBuilder &Access(FacilityScriptBuilder &b, u16 op, u16 v, u16 var)
    {
        return b.Number(132).U16(op).U16(v).Var(var);
    }

    // Appends command 178: sub-operation, kind, a byte that these tests leave at 0, and the
    // answer's variable. It shares its name with the accessor above; the arguments tell the two
    // apart.
    static FacilityScriptBuilder &Reception(FacilityScriptBuilder &b, u8 op, u8 bb, u16 var)
    {
        return b.Number(178).U8(op).U8(bb).U8(0).Var(var);
    }

    // One script run to its last command (local 7 marks it, a few frames
    // at most); the locals afterwards.
    void Run(FacilityScriptBuilder &b)
    {
        // The mark goes in after the caller's commands, so it appears once they have all been
        // passed. Local 7 is taken by it, which leaves locals 0 to 6 for a test's own answers. The
        // builder is changed here, so each one serves for a single run.
        Preset(b, kVar + 7, 0xBEEF);
        // Pauses the thread right after the mark. If it ran off its end instead, the thread could
        // be gone before its locals are copied, and they would read as zeros.
        b.Op(FacilityOp::YieldFrame).U16(0);
        ASSERT_NE(Open(b), nullptr);
        // The loop gives up after eight frames without failing by itself; a script that is still
        // waiting shows up in the expectations on its locals.
        for (int frame = 0; frame < 8; ++frame) {
            Frame();
            if (system_.engine->threads[0] == nullptr || system_.engine->threads[0]->localVars[7] == 0xBEEF) {
                break;
            }
        }
        // A missing thread gives zeros, so a 0 here does not by itself prove that a command wrote
        // it. Tests of commands that must leave a variable alone preset it to 77 for that reason.
        for (u16 i = 0; i < 8; ++i) {
            locals_[i] = system_.engine->threads[0] != nullptr ? system_.engine->threads[0]->localVars[i] : 0;
        }
    }

    // The slot comes from friendSlot, which depends on the current online partner. Set the partner
    // before using this or SetRecord, or the value lands in another slot than the one the commands
    // look at.
    u32 Record(u32 id) const
    {
        return FacilityData_GetRecord(SaveData_GetFacilityData(save_), id, FacilityF_GetTowerCalls()->friendSlot(id));
    }

    void SetRecord(u32 id, u32 value)
    {
        FacilityData_SetRecord(SaveData_GetFacilityData(save_), id, FacilityF_GetTowerCalls()->friendSlot(id), value);
    }

    u16 locals_[8] {};
};

TEST(FacilityFCommandTable, TheTowerAndReceptionCommandsAreBuilt)
{
    // Both ranges include their ends. A number in them that falls back to the placeholder handler
    // fails here, and the message gives the number.
    for (u16 n = 132; n <= 138; ++n) {
        EXPECT_NE(FacilityScript_GetCommand(n), FacilityCmd_NotBuilt) << n;
    }
    for (u16 n = 170; n <= 182; ++n) {
        EXPECT_NE(FacilityScript_GetCommand(n), FacilityCmd_NotBuilt) << n;
    }
}

TEST(FacilityFRecordIds, KindsOutsideOneToSixNameNoRecord)
{
    // The record numbers do not rise with the kind: kind 4 has streak 135 while kind 5 has 123.
    // The pairs are therefore listed one by one, and 0, 7 and 255 probe both sides of the valid
    // range, where 0 stands for no record.
    const struct {
        u32 kind, streak, flag;
    } cases[] = { { 0, 0, 0 }, { 1, 113, 100 }, { 2, 115, 102 }, { 3, 119, 104 }, { 4, 135, 108 }, { 5, 123, 106 },
        { 6, 143, 110 }, { 7, 0, 0 }, { 255, 0, 0 } };
    for (const auto &c : cases) {
        EXPECT_EQ(FacilityRecordId_FriendStreakByKind(c.kind), c.streak) << c.kind;
        EXPECT_EQ(FacilityRecordId_FriendFlagByKind(c.kind), c.flag) << c.kind;
    }
}

TEST_F(FacilityFCommandsTest, RecordZeroIsNeitherReadNorWritten)
{
    // Record 0 is the tower's best single streak: kind 9's checks leave it.
    FacilityData_SetRecord(SaveData_GetFacilityData(save_), 0, FACILITY_OWN_SLOT, 42);
    // The stored 42 must not come through: for the friend functions number 0 means no record and
    // reads as 0, although record 0 exists in the save.
    EXPECT_EQ(FacilityF_GetFriendRecord(save_, 0), 0u);
    FacilityF_SetFriendRecord(save_, 0, 0);
    FacilityScriptBuilder b;
    b.Label().Number(170);
    Preset(b, kVar, 77);
    // Kind 9 has no streak record, so its own streak counts as 0 and equals the partner's 0 in a
    // fresh reception, which gives 1. The preset 77 shows that the command really wrote the
    // answer.
    Reception(b, 11, 9, kVar);
    Reception(b, 12, 9, kVar + 1);
    Run(b);
    EXPECT_EQ(locals_[0], 1) << "no record equals the partner's 0";
    EXPECT_EQ(FacilityData_GetRecord(SaveData_GetFacilityData(save_), 0, FACILITY_OWN_SLOT), 42u);
}

TEST_F(FacilityFCommandsTest, StreakCountersAndRoundEnd)
{
    BattleTower *tower = NewTower(TOWER_MODE_SINGLE);
    ASSERT_NE(tower, nullptr);
    // Five below the top of a u16. The seventh win makes the sum 65,530 + 7 = 65,537, so
    // sub-operation 36 answers the cap 0xFFFF and not the wrapped value 1.
    tower->startStreak = 65'530;
    tower->battleNumber = 7;
    tower->wins = 6;
    const u32 seed = tower->seed = 3;
    FacilityScriptBuilder b;
    b.Label();
    Access(b, 35, 0, kVar);     // battle 7: not yet
    Access(b, 34, 0, kVar + 1); // 7 wins, battle 8
    Access(b, 36, 0, kVar + 2); // 65,537 does not fit
    Access(b, 35, 0, kVar + 3);
    Access(b, 33, 0, kVar + 4);
    Access(b, 43, 0, kVar + 5);
    Run(b);
    EXPECT_EQ(locals_[0], 0);
    EXPECT_EQ(locals_[1], 8);
    EXPECT_EQ(locals_[2], 0xFFFF);
    EXPECT_EQ(locals_[3], 1);
    EXPECT_EQ(locals_[4], 8);
    EXPECT_EQ(locals_[5], TOWER_MODE_SINGLE);
    EXPECT_EQ(tower->wins, 7);
    // Sub-operation 34 steps the random state exactly once: 3 * 48,828,125 + 1 = 146,484,376. The
    // arithmetic is unsigned, so larger seeds wrap at 32 bits.
    EXPECT_EQ(tower->seed, seed * 48'828'125u + 1);
    // Once complete, complete for good.
    tower->battleNumber = 1;
    // Just the engine is closed here. The tower stays in args_, so the second script asks the same
    // tower and gets 1 even though its battle number is back at 1; completion is remembered apart
    // from the counter.
    CloseEngine();
    FacilityScriptBuilder again;
    again.Label();
    Access(again, 35, 0, kVar);
    Run(again);
    EXPECT_EQ(locals_[0], 1);
}

TEST_F(FacilityFCommandsTest, ModeSixKeepsItsRandomStateAcrossBattles)
{
    BattleTower *tower = NewTower(TOWER_MODE_FRIEND_MULTI);
    ASSERT_NE(tower, nullptr);
    // Sub-operation 34 still moves the battle from 1 to 2 in this mode, but the seed must come out
    // as 99, without the step that the single mode takes.
    tower->seed = 99;
    FacilityScriptBuilder b;
    b.Label();
    Access(b, 34, 0, kVar);
    Run(b);
    EXPECT_EQ(locals_[0], 2);
    EXPECT_EQ(tower->seed, 99u);
}

TEST_F(FacilityFCommandsTest, PartnerAndPlayerGraphics)
{
    // With the operand at 1 the partner is asked for: in the multi mode the index picks the
    // graphics, and in the link mode the partner's gender does, whatever the index. Operand 0 goes
    // by the player's own gender. A request with no match, such as index 7 or operand 9, answers
    // 0.
    const struct {
        u8 mode, gender, partnerGender, index;
        u16 v, graphics;
    } cases[] = {
        { TOWER_MODE_MULTI, 0, 0, 3, 1, 143 },
        { TOWER_MODE_MULTI, 0, 0, 0, 1, 141 },
        { TOWER_MODE_MULTI, 0, 0, 4, 1, 144 },
        { TOWER_MODE_MULTI, 0, 0, 7, 1, 0 }, // no partner 7
        { TOWER_MODE_MULTI, 0, 0, 3, 2, 3 },
        { TOWER_MODE_LINK_MULTI, 0, 1, 5, 1, 97 },
        { TOWER_MODE_LINK_MULTI, 0, 0, 5, 1, 0 },
        { TOWER_MODE_SINGLE, 1, 0, 0, 0, 97 },
        { TOWER_MODE_SINGLE, 0, 1, 0, 9, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " v " << c.v << " index " << int(c.index));
        BattleTower *tower = NewTower(c.mode);
        ASSERT_NE(tower, nullptr);
        tower->gender = c.gender;
        tower->partnerGender = c.partnerGender;
        // The partner's index sits in the top three bits of the flags: 3 becomes 0x60 and 7
        // becomes 0xE0, the largest that fits. The lower five bits are 0 here.
        tower->flags = static_cast<u8>(c.index << 5);
        FacilityScriptBuilder b;
        b.Label();
        Access(b, 55, c.v, kVar);
        Run(b);
        EXPECT_EQ(locals_[0], c.graphics);
        CloseEngine();
        FreeState();
    }
}

TEST_F(FacilityFCommandsTest, ScriptBitsStateCheckAndUnknownSubOperations)
{
    BattleTower *tower = NewTower(TOWER_MODE_DOUBLE);
    ASSERT_NE(tower, nullptr);
    // Bit 0 and the index bits are already up while bits 1 to 4 are down. Sub-operation 44 with
    // operand 7 must then give 0xE7: bits 3 and 4 stay down and the index survives.
    tower->flags = 0xE1;
    FacilityScriptBuilder b;
    b.Label();
    Access(b, 44, 7, 0);
    Access(b, 100, 0, kVar);
    Preset(b, kVar + 1, 77);
    // A bad opponent number and an unknown sub-operation are refused differently: the first writes
    // 0 over the 77, the second leaves the variable as it was.
    Access(b, 41, 2, kVar + 1); // no opponent 2
    Preset(b, kVar + 2, 77);
    Access(b, 99, 0, kVar + 2); // no such sub-operation
    Run(b);
    EXPECT_EQ(tower->flags, 0xE1 | 0x06) << "bits 1-2 only";
    EXPECT_EQ(locals_[0], 0);
    EXPECT_EQ(locals_[1], 0);
    EXPECT_EQ(locals_[2], 77);
    CloseEngine();
    // Now there is no state at all. Sub-operation 100 is the check for that and still answers,
    // with 1, while 33 has no tower to read and leaves its variable at 77.
    FreeState();
    FacilityScriptBuilder none;
    none.Label();
    Access(none, 100, 0, kVar);
    Preset(none, kVar + 1, 77);
    Access(none, 33, 0, kVar + 1);
    Run(none);
    EXPECT_EQ(locals_[0], 1);
    EXPECT_EQ(locals_[1], 77);
}

TEST_F(FacilityFCommandsTest, IntroWithoutAStateOrPastOpponentOneDoesNotWait)
{
    // The value is both the operand and the choice of case: 0 names a valid opponent but runs with
    // no tower, and 2 has a tower but lies past opponents 0 and 1. In both cases the script must
    // reach the preset of 5 after the command.
    for (const u8 n : { 0, 2 }) {
        SCOPED_TRACE(int(n));
        if (n == 2) {
            ASSERT_NE(NewTower(TOWER_MODE_SINGLE), nullptr);
        }
        FacilityScriptBuilder b;
        b.Label().Number(133).U8(n);
        Preset(b, kVar, 5);
        Run(b);
        EXPECT_EQ(locals_[0], 5) << "the thread went on in the same frame";
        CloseEngine();
        FreeState();
    }
}

TEST_F(FacilityFCommandsTest, OpponentsOfTheLinkedModesShareNoSpeciesOrItem)
{
    const struct {
        u8 mode;
        u8 battle;
        u16 first, second;
    } cases[] = { { TOWER_MODE_SINGLE, 3, 12, 0 }, { TOWER_MODE_LINK_MULTI, 2, 20, 21 },
        { TOWER_MODE_MULTI, 7, 40, 41 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        BattleTower *tower = NewTower(c.mode);
        ASSERT_NE(tower, nullptr);
        tower->battleNumber = c.battle;
        const bool two = c.mode != TOWER_MODE_SINGLE;
        // The linked modes use two trainer ids per battle, the single mode one. Battle 2 reads
        // entries 2 and 3, battle 7 entries 12 and 13, while battle 3 in single mode reads entry
        // 2.
        const u32 entry = two ? 2 * (c.battle - 1) : c.battle - 1;
        tower->trainerIds[entry] = c.first;
        if (two) {
            tower->trainerIds[entry + 1] = c.second;
        }
        FacilityScriptBuilder b;
        b.Label();
        Access(b, 40, 0, 0);
        Access(b, 41, 0, kVar);
        Run(b);
        EXPECT_EQ(tower->opponents[0].trainer.trainerId, c.first);
        // The first ids, 12, 20 and 40, all lie below 95, so the remainder is the id itself.
        EXPECT_EQ(locals_[0], FacilityTrainer_GetActorGraphics(static_cast<u8>(c.first % 95)));
        if (two) {
            EXPECT_EQ(tower->opponents[1].trainer.trainerId, c.second);
            // Compares each creature of one opponent with each of the other, so a clash between
            // different positions is caught too.
            for (u32 i = 0; i < tower->partySize; ++i) {
                for (u32 j = 0; j < tower->partySize; ++j) {
                    EXPECT_NE(FacilityCreature_GetSpecies(&tower->opponents[0].creatures[i]),
                        FacilityCreature_GetSpecies(&tower->opponents[1].creatures[j]));
                    EXPECT_NE(tower->opponents[0].creatures[i].item, tower->opponents[1].creatures[j].item);
                }
            }
        }
        CloseEngine();
        FreeState();
    }
}

TEST_F(FacilityFCommandsTest, ModesFourAndFiveTakeTheDownloadedOrBuiltInOpponents)
{
    // Downloaded record 2: class 61, species 25 and 26 with items 44 and 45.
    u8 *downloads = reinterpret_cast<u8 *>(SaveData_GetFacilityDownloads(save_));
    // The third record starts at 260 + 456 = 716. Within it creatures are 56 bytes apart, each
    // beginning with its species and then its item as 16-bit words, and the trainer class is the
    // byte at 201.
    u8 *record = downloads + 260 + 228 * 2;
    // Writes the low byte first, one byte at a time, so neither the alignment of the address nor
    // the byte order of the host matters.
    const auto put16 = [](u8 *at, u16 value) {
        at[0] = static_cast<u8>(value);
        at[1] = static_cast<u8>(value >> 8);
    };
    put16(record, 25);
    put16(record + 2, 44);
    put16(record + 56, 26);
    put16(record + 58, 45);
    record[201] = 61;
    const struct {
        u8 mode;
        bool downloaded;
    } cases[] = { { TOWER_MODE_RANKED, false }, { TOWER_MODE_UNRECORDED, false }, { TOWER_MODE_RANKED, true },
        { TOWER_MODE_UNRECORDED, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << (c.downloaded ? " downloaded" : " built in"));
        // This byte decides which source is used. The record itself stays filled in for all four
        // cases, so the first two show that its contents alone are not enough.
        downloads[254] = c.downloaded ? 1 : 0;
        BattleTower *tower = NewTower(c.mode);
        ASSERT_NE(tower, nullptr);
        // Battles count from 1 and blocks from 0, so battle 3 leads to the third downloaded record
        // or to row 2 of the built-in ones.
        tower->battleNumber = 3; // block 2
        FacilityScriptBuilder b;
        b.Label();
        Access(b, 40, 0, 0);
        Run(b);
        const FacilityOpponent &o = tower->opponents[0];
        if (c.downloaded) {
            EXPECT_EQ(o.trainer.trainerId, FACILITY_DOWNLOADED_TRAINER_ID);
            EXPECT_EQ(o.trainer.trainerClass, 61u);
            EXPECT_EQ(FacilityCreature_GetSpecies(&o.creatures[0]), 25u);
            EXPECT_EQ(o.creatures[0].item, 44u);
            EXPECT_EQ(FacilityCreature_GetSpecies(&o.creatures[1]), 26u);
            EXPECT_EQ(o.creatures[1].item, 45u);
            EXPECT_EQ(FacilityCreature_GetSpecies(&o.creatures[3]), 0u) << "the fourth slot stays empty";
        } else {
            EXPECT_EQ(o.trainer.trainerId, FACILITY_BUILT_IN_TRAINER_ID);
            EXPECT_EQ(o.trainer.trainerClass, 11u);
            // Row 2 holds pool creatures 4, 6, 6 and 7.
            const u32 species[4] = { 363, 300, 300, 296 };
            for (u32 i = 0; i < 4; ++i) {
                EXPECT_EQ(FacilityCreature_GetSpecies(&o.creatures[i]), species[i]) << i;
            }
            // Pool creature 6 stands twice in the row and comes out twice with the same item. A
            // built-in row is taken as it stands, without the check for repeated species and
            // items.
            EXPECT_EQ(o.creatures[1].item, 217u);
            EXPECT_EQ(o.creatures[2].item, 217u);
        }
        CloseEngine();
        FreeState();
    }
}

TEST_F(FacilityFCommandsTest, AVersionZeroProfileTakesTheLinkedModesToTheOlderData)
{
    // The older data set: every trainer of class 7 holding sets of species
    // 401-408.
    std::vector<test::TowerTrainerFields> trainers(test::kFacilityBTrainers);
    // The older set is given contents that can be told apart at a glance: one class for all
    // trainers, and set ids that index the eight sets filled in below.
    for (auto &t : trainers) {
        t.trainerClass = 7;
        t.setIds = { 0, 1, 2, 3, 4, 5, 6, 7 };
    }
    std::vector<test::TowerSetFields> sets(8);
    for (u16 i = 0; i < 8; ++i) {
        sets[i].species = static_cast<u16>(401 + i);
        sets[i].item = static_cast<u16>(i + 1);
    }
    test::WriteTowerArchives(trainers, sets, 134, 135);
    const auto info = [](u32 version) {
        CommSessionInfo i {};
        TrainerInfo_Init(&i.trainer);
        TrainerInfo_SetGameVersion(&i.trainer, version);
        return i;
    };
    // Version 0 is a real value in this test, so a partner that sent no profile needs a number
    // outside the unsigned range.
    constexpr int kNoProfile = -1;
    // The older data needs a linked mode and a profile with version 0, and it does not matter
    // which side has it. A partner without a profile does not count as version 0, and the single
    // and multi modes stay on the current data even with 0 on both sides.
    const struct {
        u8 mode;
        u32 own;
        int partner;
        bool older;
    } cases[] = { { TOWER_MODE_LINK_MULTI, TRAINER_GAME_VERSION, 0, true },
        { TOWER_MODE_FRIEND_MULTI, 0, TRAINER_GAME_VERSION, true },
        { TOWER_MODE_FRIEND_MULTI, TRAINER_GAME_VERSION, TRAINER_GAME_VERSION, false },
        { TOWER_MODE_LINK_MULTI, TRAINER_GAME_VERSION, kNoProfile, false },
        { TOWER_MODE_SINGLE, 0, 0, false }, { TOWER_MODE_MULTI, 0, 0, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", versions " << c.own << " " << c.partner);
        // The partner has to be in the session before its profile can be received, and both
        // profiles are in place before the tower is made and sub-operation 40 loads the opponent.
        CommSession_Start(0);
        CommSession_Join(1);
        const CommSessionInfo own = info(c.own);
        CommSession_SetOwnInfo(&own);
        if (c.partner != kNoProfile) {
            const CommSessionInfo partner = info(static_cast<u32>(c.partner));
            ASSERT_EQ(CommSession_Receive(1, COMM_CMD_PLAYER_INFO, &partner, sizeof partner), 1u);
        }
        BattleTower *tower = NewTower(c.mode);
        ASSERT_NE(tower, nullptr);
        tower->battleNumber = 1;
        tower->trainerIds[0] = 30;
        tower->trainerIds[1] = 31;
        FacilityScriptBuilder b;
        b.Label();
        Access(b, 40, 0, 0);
        Run(b);
        EXPECT_EQ(FacilityF_UsesCurrentData(c.mode), c.older ? 0u : 1u);
        EXPECT_EQ(FacilityF_GetMessageBank(c.mode), c.older ? 613u : 614u);
        const FacilityOpponent &o = tower->opponents[0];
        EXPECT_EQ(o.trainer.trainerId, 30u);
        EXPECT_EQ(o.trainer.trainerClass, c.older ? 7u : 30u);
        const u32 species = FacilityCreature_GetSpecies(&o.creatures[0]);
        // Checked in both directions: the older data must give a species from 401 to 408, and the
        // current data must give one outside that range.
        EXPECT_EQ(species >= 401 && species <= 408, c.older) << species;
        CloseEngine();
        FreeState();
        // Ends the session with the case, so the one without a partner profile does not find the
        // profile of the case before it.
        CommSession_End();
    }
}

TEST_F(FacilityFCommandsTest, TheBattleCapsLevelsAtFiftyAndFillsTheModesSlots)
{
    Party *party = SaveData_GetParty(save_);
    Party_Init(party);
    // One level above the cap, one exactly on it and one below. The first becomes 50 in the
    // battle, and the second stays at 50.
    for (const u32 level : { 62u, 50u, 30u }) {
        CreatureRecord c = Levelled(10, level);
        ASSERT_EQ(Party_AddCreature(party, &c), 1u);
    }
    const struct {
        u8 mode;
        u32 playerCount;
        bool slot2, slot3;
    } cases[] = { { TOWER_MODE_SINGLE, 3, false, false }, { TOWER_MODE_MULTI, 2, true, true },
        { TOWER_MODE_LINK_MULTI, 2, false, true }, { TOWER_MODE_FRIEND_MULTI, 2, false, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        BattleTower *tower = NewTower(c.mode);
        ASSERT_NE(tower, nullptr);
        for (u8 i = 0; i < 3; ++i) {
            tower->slots[i] = i;
        }
        for (u32 i = 0; i < 4; ++i) {
            // Deals the species out in turn: opponent 0 gets 20 and 22, opponent 1 gets 21 and 23.
            tower->opponents[i % 2].creatures[i / 2].speciesForm = static_cast<u16>(20 + i);
        }
        tower->candidates[1].creatures[0].speciesForm = 33;
        // Partner index 1 points at the second candidate, whose first creature was just given
        // species 33. That species must turn up in party slot 2, which just the multi mode fills.
        tower->flags = 1 << 5;
        BattleSetup *s = FacilityF_CreateBattleSetup(tower, &args_);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->battleType, FacilityF_GetBattleType(c.mode));
        EXPECT_EQ(s->background, 18u);
        ASSERT_EQ(Party_GetCount(s->parties[0]), c.playerCount);
        const CreatureRecord *first = Party_GetCreature(s->parties[0], 0);
        EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_LEVEL, nullptr), 50u);
        // The cap has to replace the experience along with the level; with the amount for level 62
        // left in place the two would disagree.
        EXPECT_EQ(Creature_GetValue(first, CREATURE_VALUE_EXPERIENCE, nullptr), Species_GetExpForLevel(10, 50));
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(s->parties[0], 1), CREATURE_VALUE_LEVEL, nullptr), 50u);
        EXPECT_EQ(Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_LEVEL, nullptr), 62u)
            << "the party keeps its own";
        EXPECT_EQ(Party_GetCount(s->parties[1]), c.playerCount);
        EXPECT_EQ(Party_GetCount(s->parties[2]), c.slot2 ? 2u : 0u);
        if (c.slot2) {
            EXPECT_EQ(Creature_GetValue(Party_GetCreature(s->parties[2], 0), CREATURE_VALUE_SPECIES, nullptr), 33u);
        }
        EXPECT_EQ(Party_GetCount(s->parties[3]), c.slot3 ? 2u : 0u);
        for (u32 slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(s->trainers[slot].data.aiFlags, 7u) << slot;
        }
        // The setup was made by this test's own call, so the test frees it, before the tower it
        // was built from.
        FacilityBattle_Free(s);
        FreeState();
    }
}

TEST_F(FacilityFCommandsTest, ReceptionRecordChecksByKind)
{
    OnlineMatch_SetPartnerForTests(3);
    struct NoFriend {
        // The partner setting outlives the test, so a destructor puts it back. That also works
        // when a failed ASSERT leaves the test early.
        ~NoFriend() { OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER); }
    } noFriend;
    ASSERT_EQ(FacilityF_GetTowerCalls()->friendSlot(135), 3u);
    // 178/12 for kind 4 with the flag at 0 resets 135-137; 11 compares
    // kind 6's streak with the partner's.
    SetRecord(135, 9);
    SetRecord(136, 8);
    SetRecord(137, 7);
    SetRecord(143, 4);
    SetRecord(110, 1);
    SetRecord(113, 3);
    SetRecord(100, 1);
    FacilityScriptBuilder b;
    b.Label().Number(170);
    // Kind 4's flag, record 108, is still at 0 here, so the check answers 0 and clears the streak
    // together with the two records after it: 9, 8 and 7 all become 0.
    Reception(b, 12, 4, kVar);
    Reception(b, 11, 1, kVar + 1); // 3 against the partner's 0: both go
    Run(b);
    EXPECT_EQ(locals_[0], 0);
    EXPECT_EQ(Record(135), 0u);
    EXPECT_EQ(Record(136), 0u);
    EXPECT_EQ(Record(137), 0u);
    EXPECT_EQ(locals_[1], 0);
    EXPECT_EQ(Record(113), 0u);
    EXPECT_EQ(Record(100), 0u);
    // The reception outlives the engine, and the next script has no command 170, so it works on
    // this same state. Kind 6's own streak is 4, so the comparison now matches.
    Reception()->partnerStreak = 4;
    CloseEngine();
    FacilityScriptBuilder equal;
    equal.Label();
    Reception(equal, 11, 6, kVar);
    // One check uses the flag up. By the rule shown for kind 4, another one after it would find 0
    // and reset the streak.
    Reception(equal, 12, 6, kVar + 1); // the flag is up: cleared, the streak stays
    Run(equal);
    EXPECT_EQ(locals_[0], 1);
    EXPECT_EQ(Record(143), 4u);
    EXPECT_EQ(locals_[1], 1);
    EXPECT_EQ(Record(110), 0u);
    EXPECT_EQ(Record(143), 4u);
}

TEST_F(FacilityFCommandsTest, TheTowersFlagCheckRestartsItsModeSixRounds)
{
    OnlineMatch_SetPartnerForTests(2);
    struct NoFriend {
        ~NoFriend() { OnlineMatch_SetPartnerForTests(ONLINE_MATCH_NO_PARTNER); }
    } noFriend;
    FacilityPlayer *player = SaveData_GetFacilityPlayer(save_);
    const struct {
        u32 flag;
        u16 answer;
        u32 streak, rounds;
    } cases[] = { { 0, 0, 0, 0 }, { 1, 1, 12, 5 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag);
        SetRecord(100, c.flag);
        SetRecord(113, 12);
        FacilityPlayer_SetCounter(player, TOWER_MODE_FRIEND_MULTI, 5);
        // Mode 5's or any other counter is not touched by design of the check; this one, set to 9,
        // stands as the control beside mode 6's counter.
        FacilityPlayer_SetCounter(player, TOWER_MODE_LINK_MULTI, 9);
        FacilityScriptBuilder b;
        b.Label().Number(170);
        Reception(b, 12, 1, kVar);
        Run(b);
        EXPECT_EQ(locals_[0], c.answer);
        EXPECT_EQ(Record(100), 0u);
        EXPECT_EQ(Record(113), c.streak);
        EXPECT_EQ(FacilityPlayer_UpdateCounter(player, TOWER_MODE_FRIEND_MULTI, FACILITY_OP_READ), c.rounds);
        EXPECT_EQ(FacilityPlayer_UpdateCounter(player, TOWER_MODE_LINK_MULTI, FACILITY_OP_READ), 9u)
            << "only mode 6's rounds";
        CloseEngine();
        FreeState();
    }
}

TEST_F(FacilityFCommandsTest, ReceptionDuplicateChecksAndWords)
{
    FacilityFReception *r = FacilityFReception_New(save_);
    ASSERT_NE(r, nullptr);
    args_.facilityState = r;
    r->ownSpecies[0] = 25;
    r->ownSpecies[1] = 26;
    r->ownItems[0] = 100;
    r->ownItems[1] = 101;
    // For kinds 1, 4 and 6 bit 0 tells that the partner's first species is among the player's own,
    // and bit 1 the same for the second: 26 and 25 give 3, 9 and 26 give 2. Kind 5 answers the
    // other way round, 0 for a shared 25 and 1 for a 24 that is not shared. Kinds 2 and 3 leave
    // the output at 77.
    const struct {
        u16 p0, p1;
        u8 kind;
        u16 expected;
    } cases[] = { { 26, 25, 4, 3 }, { 25, 9, 1, 1 }, { 9, 26, 6, 2 }, { 8, 9, 4, 0 }, { 25, 9, 5, 0 },
        { 24, 9, 5, 1 }, { 25, 26, 2, 77 }, { 25, 26, 3, 77 } };
    for (const auto &c : cases) {
        r->partnerSpecies[0] = c.p0;
        r->partnerSpecies[1] = c.p1;
        u16 out = 77;
        FacilityFReception_Access(r, 2, c.kind, &out);
        EXPECT_EQ(out, c.expected) << "kind " << int(c.kind) << " partner " << c.p0 << ", " << c.p1;
    }
    // Words 0 and 1 are the player's species, 4 and 5 the items. The other numbers tried, 2, 3 and
    // 6, must write 0 and not leave the 77.
    const u16 words[] = { 25, 26, 0, 0, 100, 101, 0 };
    for (u8 w = 0; w < std::size(words); ++w) {
        u16 out = 77;
        FacilityFReception_Access(r, 5, w, &out);
        EXPECT_EQ(out, words[w]) << int(w);
    }
}

TEST_F(FacilityFCommandsTest, SendingNoSlotSendsZeros)
{
    Party *party = SaveData_GetParty(save_);
    CreatureRecord c = Levelled(10, 5);
    const u32 item = 30;
    Creature_SetValue(&c, CREATURE_VALUE_HELD_ITEM, &item);
    Party_AddCreature(party, &c);
    Party_AddCreature(party, &c);
    FacilityFReception *r = FacilityFReception_New(save_);
    ASSERT_NE(r, nullptr);
    args_.facilityState = r;
    // Real slots are sent first, so that the zeros checked afterwards must have been written by
    // the second call and are not left over from creation.
    FacilityFReception_Send(r, 2, 0, 1);
    EXPECT_EQ(r->ownSpecies[0], 10);
    EXPECT_EQ(r->ownItems[1], 30);
    // One missing slot empties the whole message, although the second slot still names a creature.
    FacilityFReception_Send(r, 2, FACILITY_F_NO_SLOT, 1);
    const u8 zeros[8] {};
    EXPECT_EQ(std::memcmp(r->sendBuffer, zeros, sizeof zeros), 0);
    EXPECT_EQ(r->ownSpecies[0] + r->ownSpecies[1] + r->ownItems[0] + r->ownItems[1], 0);
    EXPECT_EQ(r->ownSlots[0], FACILITY_F_NO_SLOT);
    EXPECT_EQ(FacilityFReception_Send(r, 3, 1, 1), 0u) << "no sub-operation 3";
}

TEST_F(FacilityFCommandsTest, ReceptionMessagesOfAnySize)
{
    FacilityFReception *r = FacilityFReception_New(save_);
    ASSERT_NE(r, nullptr);
    args_.facilityState = r;
    u8 block[64] {};
    // The same four words serve for each message and are read differently: message 57 takes kind 4
    // and streak 12, while message 59 takes two pairs of species and item, 4 with 12 and 7 with 8.
    const u16 words[4] = { 4, 12, 7, 8 };
    std::memcpy(block, words, sizeof words);
    // The size limit is tested at its edge: 39 bytes are dropped and leave the kind at 0, 40 are
    // accepted, and so is a longer block of 64.
    FacilityFReception_Receive(r, 57, block, 39);
    EXPECT_EQ(r->partnerKind, 0) << "short: dropped";
    FacilityFReception_Receive(r, 57, block, 40);
    EXPECT_EQ(r->partnerKind, 4);
    EXPECT_EQ(r->partnerStreak, 12);
    FacilityFReception_Receive(r, 59, block, 64);
    EXPECT_EQ(r->partnerSpecies[0], 4);
    EXPECT_EQ(r->partnerItems[0], 12);
    EXPECT_EQ(r->partnerSpecies[1], 7);
    EXPECT_EQ(r->partnerItems[1], 8);
    FacilityFReception_Receive(r, 60, block, 40);
    EXPECT_EQ(r->partnerValue60, 4);
    FacilityFReception_Receive(r, 61, nullptr, 40);
    EXPECT_EQ(r->partnerValue61, 0);
    FacilityFReception_Receive(r, 99, block, 40); // no such message: nothing
    FacilityScriptBuilder b;
    b.Label();
    // The partner's kind and value 60 both hold 4 by now, so asking for 4 answers 1 and asking for
    // 5 answers 0.
    b.Number(174).Value(4).Var(kVar);
    b.Number(174).Value(5).Var(kVar + 1);
    Run(b);
    EXPECT_EQ(locals_[0], 1);
    EXPECT_EQ(locals_[1], 0);
}

TEST_F(FacilityFCommandsTest, KindsTwoAndThreeStartNoScreenAndReadAsACancel)
{
    for (const u8 kind : { 2, 3 }) {
        SCOPED_TRACE(int(kind));
        FacilityScriptBuilder b;
        b.Label().Number(170);
        Reception(b, 7, kind, 0);
        // The first screen step answers 255 and starts no child process, so the script can go
        // straight on. Command 176 then reads the 255 and 0 that stand for a cancel.
        b.Number(175).Value(0).Value(0).Var(kVar);
        Preset(b, kVar + 1, 77);
        Preset(b, kVar + 2, 77);
        b.Number(176).Var(kVar + 1).Var(kVar + 2);
        b.Number(171);
        Run(b);
        EXPECT_EQ(locals_[0], 255);
        EXPECT_EQ(locals_[1], 255);
        EXPECT_EQ(locals_[2], 0);
        EXPECT_EQ(system_.child, nullptr);
        EXPECT_EQ(args_.facilityState, nullptr) << "171 freed it";
        CloseEngine();
    }
}

TEST_F(FacilityFCommandsTest, TheLinkedDecisionWaitsForThePartnersBlock)
{
    // The result is 0 just when both sides chose 0; a 1 from either side is enough to make it 1.
    const struct {
        u16 ownDecision;
        u16 partnerWord;
        u16 result;
    } cases[] = { { 0, 0, 0 }, { 0, 1, 1 }, { 1, 0, 1 }, { 1, 1, 1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << c.ownDecision << " partner " << c.partnerWord);
        // A block left from the previous case would satisfy the wait at once, and the check that
        // the script is still waiting would fail.
        CommTiming_ClearSharedData();
        BattleTower *tower = NewTower(TOWER_MODE_LINK_MULTI);
        ASSERT_NE(tower, nullptr);
        FacilityScriptBuilder b;
        b.Label();
        Preset(b, kVar + 1, 77);
        b.Number(137).U16(2).Value(c.ownDecision).Var(kVar);
        b.Number(138).U16(2).U16(kVar + 1);
        b.Op(FacilityOp::YieldFrame).U16(0);
        // Opened by hand and not through Run, because the partner's block has to arrive between
        // two frames, while command 138 is waiting.
        ASSERT_NE(Open(b), nullptr);
        Frame();
        Frame();
        FacilityScriptThread *thread = system_.engine->threads[0];
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(thread->localVars[0], 0) << "no link: not sent";
        // Even with no link the player's own choice is kept, in bit 3 of the flags and in the
        // first byte of the send buffer, where it can later be joined with the partner's word.
        EXPECT_EQ((tower->flags & 0x08) != 0, c.ownDecision != 0);
        EXPECT_EQ(tower->sendBuffer[0], c.ownDecision);
        EXPECT_EQ(thread->localVars[1], 77) << "still waiting for the partner";
        u8 block[COMM_SHARED_BLOCK_SIZE] {};
        block[0] = static_cast<u8>(c.partnerWord);
        // With two players numbered 0 and 1, one minus the own number is the partner's.
        CommTiming_ReceiveSharedData(1 - Comm_GetCurrentNetId(), block);
        Frame();
        Frame();
        EXPECT_EQ(thread->localVars[1], c.result);
        CloseEngine();
        FreeState();
    }
    // The shared blocks are not part of the tower, so freeing it does not clear them for the tests
    // that follow.
    CommTiming_ClearSharedData();
}

TEST_F(FacilityFCommandsTest, ThePartyAndSummaryScreensByKind)
{
    // Kinds 4 and 6 share a menu mode. The pick counts hold one number in each half of the byte: 2
    // and 2 for most kinds, 1 and 1 for kind 5, which also has level 30 in place of 100.
    const struct {
        u8 kind;
        u8 mode, picks, level;
    } cases[] = { { 1, PARTY_MENU_MODE_FACILITY, 0x22, 100 }, { 4, PARTY_MENU_MODE_FACILITY_DE, 0x22, 100 },
        { 5, PARTY_MENU_MODE_FACILITY_C, 0x11, 30 }, { 6, PARTY_MENU_MODE_FACILITY_DE, 0x22, 100 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        FacilityScriptBuilder b;
        b.Label().Number(170);
        Reception(b, 7, c.kind, 0);
        b.Number(175).Value(0).Value(0).Var(kVar);
        Run(b);
        FacilityFReception *r = Reception();
        ASSERT_NE(r, nullptr);
        ASSERT_NE(system_.child, nullptr);
        EXPECT_EQ(system_.child->steps.main, PartyMenu_ProcessTemplate.main);
        auto *party = static_cast<PartyMenuArgs *>(r->partyArgs);
        ASSERT_NE(party, nullptr);
        EXPECT_EQ(party->mode, c.mode);
        EXPECT_EQ(party->pickCounts, c.picks);
        EXPECT_EQ(party->levelValue, c.level);
        // The menu was started but is not played to its end, so the test frees the process and
        // clears the pointer; the next case must find no screen running.
        Process_Free(system_.child);
        system_.child = nullptr;
        CloseEngine();
        FreeState();
    }
}

TEST_F(FacilityFCommandsTest, ScreenStepsCarryTheChoiceAndTheCursor)
{
    FacilityFReception *r = FacilityFReception_New(save_);
    ASSERT_NE(r, nullptr);
    args_.facilityState = r;
    r->kind = 1;
    // Step 0 opens the party menu and step 1 reads how it ended; step 2 opens the summary and step
    // 3 reads that. The answer is the next step to take, so 2 leads to the summary, 0 back to the
    // menu, and 4 means finished.
    auto step = [&](u8 n) { return FacilityFReception_ScreenStep(&system_, r, n); };
    // Stands in for the player closing a screen. The process must be gone before step 1 or 3 reads
    // the arguments it left behind.
    auto endChild = [&] {
        ASSERT_NE(system_.child, nullptr);
        Process_Free(system_.child);
        system_.child = nullptr;
    };
    // The player asks for creature 3's summary, then confirms slots 2 and 4.
    ASSERT_EQ(step(0), 0);
    endChild();
    auto *party = static_cast<PartyMenuArgs *>(r->partyArgs);
    party->slot = 3;
    // The menu counts its picks from 1, and 0 means none. ReadParty gives them counted from 0, so
    // 2 and 4 come out as 1 and 3.
    party->selection[0] = 2;
    party->selection[1] = 4;
    EXPECT_EQ(step(1), 2);
    EXPECT_EQ(r->cursor, 3);
    EXPECT_EQ(r->partyArgs, nullptr);
    ASSERT_EQ(step(2), 0);
    EXPECT_EQ(system_.child->steps.main, SummaryScreen_ProcessTemplate.main);
    endChild();
    static_cast<SummaryScreenArgs *>(r->summaryArgs)->index = 1;
    EXPECT_EQ(step(3), 0);
    EXPECT_EQ(r->cursor, 1);
    ASSERT_EQ(step(0), 0);
    endChild();
    party = static_cast<PartyMenuArgs *>(r->partyArgs);
    EXPECT_EQ(party->slot, 1) << "the screen starts on the cursor";
    EXPECT_EQ(party->selection[0], 2) << "and with the choice so far";
    // Slots from 6 up are the menu's buttons and not creatures: 6 confirms and 7, used below,
    // cancels. Both end with step 4, so only the choice read afterwards tells them apart.
    party->slot = 6;
    EXPECT_EQ(step(1), 4);
    u16 first = 77;
    u16 second = 77;
    FacilityFReception_ReadParty(r, &first, &second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    // A cancel clears the choice.
    ASSERT_EQ(step(0), 0);
    endChild();
    static_cast<PartyMenuArgs *>(r->partyArgs)->slot = 7;
    EXPECT_EQ(step(1), 4);
    FacilityFReception_ReadParty(r, &first, &second);
    EXPECT_EQ(first, 255);
    EXPECT_EQ(r->chosen[0], 0);
    EXPECT_EQ(r->partyArgs, nullptr);
}

TEST_F(FacilityFCommandsTest, TheFriendChallengeTakesTheReceptionsChoices)
{
    FacilityFReception *r = FacilityFReception_New(save_);
    ASSERT_NE(r, nullptr);
    args_.facilityState = r;
    r->ownSlots[0] = 2;
    r->ownSlots[1] = 0;
    r->ownSpecies[0] = 25;
    r->ownSpecies[1] = 26;
    r->ownItems[0] = 5;
    r->ownItems[1] = 6;
    r->partnerSpecies[0] = 40;
    r->partnerSpecies[1] = 41;
    FacilityScriptBuilder b;
    // Command 179 puts a tower in the reception's place, and the next command in the same script
    // already reads the tower's mode. The pointer r must not be used after the run.
    b.Label().Number(179);
    Access(b, 43, 0, kVar);
    Run(b);
    // Has to come before the cast in Tower(), which does not check what the pointer really holds.
    ASSERT_FALSE(FacilityFReception_IsLive(args_.facilityState));
    BattleTower *tower = Tower();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->magic, BATTLE_TOWER_MAGIC);
    EXPECT_EQ(locals_[0], TOWER_MODE_FRIEND_MULTI);
    EXPECT_EQ(tower->slots[0], 2);
    EXPECT_EQ(tower->slots[1], 0);
    EXPECT_EQ(tower->species[1], 26);
    EXPECT_EQ(tower->items[0], 5);
    EXPECT_EQ(tower->partnerSpecies[1], 41);
    // Without a partner's profile the gender is 0, the index (0 + 5) & 7.
    EXPECT_EQ(tower->partnerGender, 0);
    EXPECT_EQ((tower->flags & TOWER_FLAG_PARTNER_INDEX) >> 5, 5);
    // The parent drew the opponents.
    EXPECT_NE(tower->trainerIds[0], TOWER_NO_TRAINER);
}

TEST_F(FacilityFCommandsTest, ForeignStatesAreLeftToTheirOwnCommands)
{
    FacilityBChallenge *b = FacilityB_CreateChallenge(save_, 0, 0, 0);
    ASSERT_NE(b, nullptr);
    args_.facilityState = b;
    FacilityScriptBuilder s;
    // Command 170 must not put a reception over the foreign state, and neither 134 nor 182 may
    // free it. Sub-operation 33 finds no tower and leaves the 77.
    s.Label().Number(170).Number(134).Number(182);
    Preset(s, kVar, 77);
    Access(s, 33, 0, kVar);
    Run(s);
    EXPECT_EQ(args_.facilityState, b);
    EXPECT_EQ(locals_[0], 77);
    CloseEngine();
    // And B's commands leave a tower alone.
    FacilityB_FreeChallenge(b);
    // Cleared by hand, because FreeState would take the freed challenge for a tower.
    args_.facilityState = nullptr;
    BattleTower *tower = NewTower(TOWER_MODE_SINGLE);
    ASSERT_NE(tower, nullptr);
    FacilityScriptBuilder t;
    t.Label().Number(94).Number(92).Value(0).Value(0).Value(0);
    Run(t);
    EXPECT_EQ(args_.facilityState, tower);
}

} // namespace
