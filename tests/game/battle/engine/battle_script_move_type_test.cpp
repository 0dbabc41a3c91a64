// Commands 77, 93, 169, 170 and 171: the attacker's own types changed by
// its moves, by the last hit and by the terrain; the terrain's move and
// added effect.
#include "game/battle/engine/battle_script_power_commands.h"

#include "command_fixture.h"
#include "support/assert_counter.h"
#include "support/battle_script_builder.h"

#include <set>

namespace {

using test::BattleScriptBuilder;

constexpr u32 kChangeTypeToOwnMove = 77;
constexpr u32 kChangeTypeToResist = 93;
constexpr u32 kChangeTypeByTerrain = 169;
constexpr u32 kPickTerrainMove = 170;
constexpr u32 kSetTerrainSecondaryEffect = 171;
// Operation 7 makes UpdateVar store the given value, and variable 23 is the place where Branches
// leaves its mark.
constexpr u32 kSet = 7;
constexpr u32 kVarWhere = 23;

constexpr u32 kWater = 11;
constexpr u32 kGrass = 12;
constexpr u32 kDragon = 16;
constexpr u32 kGhost = 7;

// Battler 0 attacks and battler 1 defends, until the last test takes the attacker away. Move 10
// shares type 1 with the attacker and the other moves bring types it does not have, so a case can
// be put together from move numbers alone.
class BattleScriptMoveTypeTest : public test::CommandFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so that the values below are laid over its state and not
        // the other way round.
        test::CommandFixture::SetUp();
        c_->attacker = 0;
        c_->defender = 1;
        SetMove(10, { .type = 1 });
        SetMove(11, { .type = kWater });
        SetMove(12, { .type = 9 });
        SetMove(13, { .type = kGrass });
        SetMove(160, { .type = 14 });
        Types(0, 1, 1);
    }

    void Types(u32 battler, u8 first, u8 second)
    {
        B(battler).type1 = first;
        B(battler).type2 = second;
    }
    // Clears the four slots first, so that a short list leaves no move of the case before. The
    // index is not checked, so a list must not be longer than the slots. A 0 in the list makes an
    // empty slot on purpose.
    void Moves(std::initializer_list<u16> moves)
    {
        u32 i = 0;
        for (u16 &slot : B(0).moves) {
            slot = 0;
        }
        for (u16 move : moves) {
            B(0).moves[i++] = move;
        }
    }
    // Tells whether the command jumped to its label. The variable is cleared first, because a 1
    // from an earlier run would look like a jump. Falling through reaches the first Return and
    // leaves the 0; the label's path stores 1.
    bool Branches(u32 opcode)
    {
        BattleScript_WriteVar(&system_, c_, kVarWhere, 0);
        Run(BattleScriptBuilder().Op(opcode, { "yes" }).Return().Label("yes").UpdateVar(kSet, kVarWhere, 1).Return());
        return Var(kVarWhere) == 1;
    }
};

TEST_F(BattleScriptMoveTypeTest, TheOwnMoveTypeIsAMoveOfANewType)
{
    struct Case {
        const char *name;
        std::initializer_list<u16> moves;
        u8 type1;
        u8 type2;
        u8 ability;
        bool branches;
        // The types the random choice may end on; left empty where the command branches and
        // changes nothing.
        std::set<u32> types;
    };
    // Own types and move 160 are left out of the choice. With types 4 and 11, moves 11 and 13
    // offer water and grass; water is already the second type, so grass alone remains. Type 9
    // counts as 7 for a ghost and as 0 for others. A 0 in the first slot ends the count, so the
    // water move behind it is not found and the command branches.
    const Case cases[] = {
        { "only move 160 and own-type moves", { 160, 10, 10 }, 1, 1, 0, true, {} },
        { "one water move among them", { 10, 160, 11 }, 1, 1, 0, false, { kWater } },
        { "two new types", { 11, 13, 10, 160 }, 1, 1, 0, false, { kWater, kGrass } },
        { "the shifting type is plain for others", { 12 }, 1, 1, 0, false, { 0 } },
        { "the shifting type is a ghost's own", { 12, 10 }, kGhost, 1, 0, true, {} },
        { "slots after an empty one are not counted", { 0, 11 }, 1, 1, 0, true, {} },
        { "ability 121", { 11 }, 1, 1, 121, true, {} },
        { "the second type counts too", { 11, 13 }, 4, kWater, 0, false, { kGrass } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The choice is random, so each case has to hold from several generator states.
        for (u32 seed : { 1u, 77u, 4242u }) {
            system_.randomState = seed;
            Moves(k.moves);
            // Set again for each seed, since a successful run has overwritten both types.
            Types(0, k.type1, k.type2);
            B(0).ability = k.ability;
            // 99 is none of the types in use, so finding it afterwards shows that the branch left
            // the message number alone.
            c_->msgNumber = 99;
            EXPECT_EQ(Branches(kChangeTypeToOwnMove), k.branches);
            if (k.branches) {
                EXPECT_EQ(B(0).type1, k.type1);
                EXPECT_EQ(B(0).type2, k.type2);
                EXPECT_EQ(c_->msgNumber, 99);
            } else {
                // Both types become the new one, and the message number carries it for the text.
                EXPECT_EQ(B(0).type1, B(0).type2);
                // The plus turns the u8 into an int, which prints as a number and not as a
                // character.
                EXPECT_TRUE(k.types.count(B(0).type1) == 1) << "type " << +B(0).type1;
                EXPECT_EQ(c_->msgNumber, B(0).type1);
            }
        }
    }
}

TEST_F(BattleScriptMoveTypeTest, TheResistingTypeComesFromTheChartRowsOfTheLastHit)
{
    SetMove(55, { .effect = 0, .type = kWater });
    // Same type as move 55, but with effect 26, which makes the command look at whether the move's
    // user is still locked.
    SetMove(56, { .effect = 26, .type = kWater });
    struct Case {
        const char *name;
        u16 hitBy;
        u16 user;
        bool userLocked;
        u8 type1;
        u8 type2;
        u8 ability;
        u16 hitType;
        bool branches;
        std::set<u32> types;
    };
    // Against a water hit the chart offers water, grass and dragon. A battler that is already
    // water and grass can take neither again, which leaves dragon. In the last case move 55 is
    // still a water move but the recorded type is 9, so it is the record that decides and not the
    // move's own type.
    const Case cases[] = {
        { "a water hit", 55, 1, false, 1, 1, 0, kWater, false, { kWater, kGrass, kDragon } },
        { "only dragon is left", 55, 1, false, kWater, kGrass, 0, kWater, false, { kDragon } },
        { "no hit yet", 0, 1, false, 1, 1, 0, kWater, true, {} },
        { "no user", 55, 255, false, 1, 1, 0, kWater, true, {} },
        { "a staged move whose user is still locked", 56, 1, true, 1, 1, 0, kWater, true, {} },
        { "a staged move once released", 56, 1, false, 1, 1, 0, kWater, false, { kWater, kGrass, kDragon } },
        { "ability 121", 55, 1, false, 1, 1, 121, kWater, true, {} },
        { "a type no row resists", 55, 1, false, 1, 1, 0, 9, true, {} },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Types(0, k.type1, k.type2);
        B(0).ability = k.ability;
        // Bit 12 is the lock. It goes on battler 1, the user of the hit in the cases that have
        // one.
        B(1).volatileStatus = k.userLocked ? 1u << 12 : 0;
        // The three records are indexed by the battler that was hit, here the attacker itself.
        c_->lastMoveHitBy[0] = k.hitBy;
        c_->lastAttackerOf[0] = k.user;
        c_->lastTypeHitBy[0] = k.hitType;
        system_.randomState = 1;
        EXPECT_EQ(Branches(kChangeTypeToResist), k.branches);
        if (k.branches) {
            EXPECT_EQ(B(0).type1, k.type1);
        } else {
            EXPECT_EQ(B(0).type1, B(0).type2);
            EXPECT_TRUE(k.types.count(B(0).type1) == 1) << "type " << +B(0).type1;
            EXPECT_EQ(c_->msgNumber, B(0).type1);
        }
    }
}

// With no row to find, the random search has to give up, and a pass over the rows in order then
// settles that there is none.
TEST_F(BattleScriptMoveTypeTest, WithoutAResistingRowTheDrawsStopAtAThousand)
{
    SetMove(55, { .type = 9 });
    c_->lastMoveHitBy[0] = 55;
    c_->lastAttackerOf[0] = 1;
    c_->lastTypeHitBy[0] = 9;
    system_.randomState = 1;
    EXPECT_TRUE(Branches(kChangeTypeToResist));
    u32 state = 1;
    for (u32 draw = 0; draw < 1000; draw++) {
        // Replays the generator by hand; the u32 arithmetic wraps at 32 bits. Equal states after
        // 1,000 steps mean that the command drew exactly that often and that the ordered pass drew
        // nothing.
        state = state * 1'103'515'245u + 24'691u;
    }
    EXPECT_EQ(system_.randomState, state) << "1,000 draws, then the rows in order";
}

TEST_F(BattleScriptMoveTypeTest, TheTerrainGivesTypeMoveAndAddedEffect)
{
    struct Case {
        u32 terrain;
        u8 type;
        s32 move;
        u32 effect;
    };
    // Terrains 12, 13, 24 and 200 give the same row as 9, so high numbers fall back to type 0,
    // move 161 and effect 5.
    const Case cases[] = {
        { 0, 4, 89, 27 }, { 1, 4, 89, 27 }, { 2, 12, 402, 1 }, { 3, 12, 402, 1 }, { 4, 5, 157, 8 }, { 5, 5, 157, 8 },
        { 6, 15, 59, 4 }, { 7, 11, 56, 22 }, { 8, 15, 58, 4 }, { 9, 0, 161, 5 }, { 10, 4, 426, 24 }, { 11, 2, 403, 28 },
        { 12, 0, 161, 5 }, { 13, 0, 161, 5 }, { 24, 0, 161, 5 }, { 200, 0, 161, 5 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "terrain " << k.terrain);
        system_.terrain = k.terrain;
        // Types 1 and 3 appear in no row, so each terrain brings a new type and the command does
        // not branch.
        Types(0, 1, 3);
        B(0).ability = 0;
        EXPECT_FALSE(Branches(kChangeTypeByTerrain));
        EXPECT_EQ(B(0).type1, k.type);
        EXPECT_EQ(B(0).type2, k.type);
        EXPECT_EQ(c_->msgNumber, k.type);
        Run(BattleScriptBuilder().Op(kPickTerrainMove).Op(kSetTerrainSecondaryEffect).Return());
        EXPECT_EQ(c_->msgMove, k.move);
        // The effect number is stored with bit 31 set beside it.
        EXPECT_EQ(c_->effectRequest[1], k.effect | 1u << 31);
    }

    // Terrain 7 gives type 11. Holding it as the second type is enough to branch, and the first
    // type stays 3.
    system_.terrain = 7;
    Types(0, 3, kWater);
    EXPECT_TRUE(Branches(kChangeTypeByTerrain)) << "already of the terrain's type (second type)";
    EXPECT_EQ(B(0).type1, 3);
    // Types 3 and 4 would allow the change, so the branch here comes from ability 121 alone.
    Types(0, 3, 4);
    B(0).ability = 121;
    EXPECT_TRUE(Branches(kChangeTypeByTerrain));
    EXPECT_EQ(B(0).type1, 3);
}

TEST_F(BattleScriptMoveTypeTest, NoAttackerBranchesWithoutChanges)
{
    for (u32 opcode : { kChangeTypeToOwnMove, kChangeTypeToResist, kChangeTypeByTerrain }) {
        SCOPED_TRACE(opcode);
        // Made anew in each round, so that each command has to account for one assertion of its
        // own.
        test::AssertCounter asserts;
        c_->attacker = 255;
        EXPECT_TRUE(Branches(opcode));
        EXPECT_EQ(asserts.count(), 1);
    }
}

} // namespace
