/*
 * Checks the changes made to a battler's record and to the context's memory of it: adding to
 * numbered values, switching out, resetting, starting a turn, recording moves and participants.
 * Values are mostly set and read by id, which also reaches fields packed into shared words. The
 * switch and reset tests start from one tangled state set by TieUp and differ in what they expect
 * to remain; bit 8 of battleFlags chooses between a plain switch and one that passes state on. A
 * last test feeds random records through the same functions.
 */
#include "game/battle/engine/battler_changes.h"

#include "game/data/storage/party.h"
#include "plain_battlers_fixture.h"
#include "support/assert_counter.h"

#include <cstdint>
#include <random>
#include <string>

namespace {

constexpr u32 kMoveWith20Pp = 33;

class BattlerChangesTest : public test::PlainBattlersFixture {
protected:
    void SetUp() override
    {
        PlainBattlersFixture::SetUp();
        // All moves get a default record except 33, so the PP limits expected below come from this
        // archive.
        std::vector<test::Bytes> moves(MOVE_COUNT, test::MoveRecord({}));
        moves[kMoveWith20Pp] = test::MoveRecord({ .pp = 20 });
        test::WriteGameArchive(BATTLE_MOVE_ARCHIVE, moves);
    }

    u32 Get(u32 battler, u32 id) { return BattleContext_GetBattlerValue(c_, battler, id, nullptr); }
    void Set(u32 battler, u32 id, u32 value) { BattleContext_SetBattlerValue(c_, battler, id, &value); }

    // The engine-to-display ring's messages: {battler, command, value}.
    std::vector<std::array<u32, 3>> Sent()
    {
        std::vector<std::array<u32, 3>> sent;
        // Reading empties the ring, so a second call returns only what was sent since. The message
        // is copied out before the advance gives up its place.
        while (const u8 *message = BattleRing_Peek(&system_.queue1)) {
            const u8 *p = message + BATTLE_RING_HEADER_SIZE;
            // The battler comes from the header's byte 1. The payload is a command byte and then a
            // value with its lowest byte first, so bytes 39, 3, 0, 0, 0 read as command 39 and
            // value 3.
            sent.push_back({ message[1], p[0], static_cast<u32>(p[1] | p[2] << 8 | p[3] << 16 | p[4] << 24) });
            BattleRing_Advance(&system_.queue1);
        }
        return sent;
    }

    // Battler 1 tied to battler 0 in every way the switch and reset rules
    // know, and battler 0 with conditions and memory of its own.
    void TieUp()
    {
        BattlerRecord &foe = B(1);
        foe.volatileStatus = 1u << 26 | 1u << 16 | 1u << 13;
        // The zero is a real reference, as it names battler 0 by index. The same holds for values
        // 76 and 74 below.
        Set(1, 77, 0); // blocked by battler 0
        Set(1, 76, 0); // held by battler 0
        foe.battlerEffectFlags = 1u << 3;
        Set(1, 74, 0);
        BattlerRecord &own = B(0);
        own.statStages[1] = 9;
        own.volatileStatus = 1u << 3 | 1u << 20 | 1u << 24 | 1u << 12 | 0x2;
        own.battlerEffectFlags = 1u << 2 | 1u << 10 | 1u << 6;
        own.shieldHp = 25;
        Set(0, 61, 5);
        Set(0, 66, 2);
        Set(0, 79, 3);
        Set(0, 81, 6);
        own.scriptTurn = 4;
        own.movesUsed[0] = 10;
        c_->lastMoveUsed[0] = 5;
        c_->lastMoveHitBy[0] = 6;
        c_->lastAttackerOf[0] = 1;
        // The first index is the target and the second the user, so battler 0 appears once in each
        // role and both entries have to go.
        c_->lastMoveByPair[0][1] = 7;
        c_->lastMoveByPair[1][0] = 8;
        c_->lastMoveAgainst[1] = 9;
        c_->repeatMove[0] = 11;
        // Bit 8 is battler 0's and bit 9 is not, so a clear that is too wide would be noticed.
        c_->fieldConditions = 1u << 8 | 1u << 9;
        c_->aiArea.state.seenMoves[0][0] = 12;
        c_->aiArea.state.knownAbilities[0] = 13;
        c_->aiArea.state.knownItems[0] = 14;
        // Entry is recorded as the turn after this one, hence the 7 expected later.
        c_->turnCount = 6;
    }

    // Expected after a plain switch, a passed-on switch and a reset alike. It relies on TieUp's
    // values, among them turn 6.
    void ExpectMemoryCleared()
    {
        EXPECT_EQ(c_->lastMoveUsed[0], 0);
        EXPECT_EQ(c_->lastMoveHitBy[0], 0);
        // Cleared to the no-battler value and not to 0, because 0 would name battler 0 as the
        // attacker.
        EXPECT_EQ(c_->lastAttackerOf[0], BATTLE_NO_BATTLER);
        EXPECT_EQ(c_->lastMoveByPair[0][1], 0) << "as target";
        EXPECT_EQ(c_->lastMoveByPair[1][0], 0) << "as user";
        EXPECT_EQ(c_->lastMoveAgainst[1], 0) << "of a battler on the other side";
        EXPECT_EQ(c_->repeatMove[0], 0);
        EXPECT_EQ(c_->fieldConditions, 1u << 9) << "only its own field bit";
        EXPECT_EQ(c_->aiArea.state.seenMoves[0][0], 0);
        EXPECT_EQ(c_->aiArea.state.knownAbilities[0], 0);
        EXPECT_EQ(c_->aiArea.state.knownItems[0], 0);
        EXPECT_EQ(B(0).entryTurn, 7u);
        EXPECT_EQ(B(0).entryTurn2, 7u);
        EXPECT_EQ(Get(0, 72), 1u) << "bit 0 of turn 7";
    }
};

TEST_F(BattlerChangesTest, AddingKeepsEveryValueWithinItsField)
{
    struct Case {
        u32 id;
        u32 start;
        s32 amount;
        u32 result;
    };
    // Two rules apply. Stages (19, 25) stop at 0 and 12, value 44 at 0 and 255, and HP (47) at 0
    // and the maximum; the other ids wrap to their field's width, as 30 + 3 = 33 becomes 1 in five
    // bits. With extreme amounts only the low bits count: INT32_MAX ends in 0xFF, so value 43 goes
    // from 10 to 265, which is 9 in eight bits, and INT32_MIN has no low 16 bits, so value 1 stays
    // 100.
    const Case cases[] = {
        { 19, 2, -3, 0 },
        { 19, 8, 9, 12 },
        { 25, 6, 1, 7 },
        { 44, 230, 40, 255 },
        { 44, 20, -40, 0 },
        { 47, 90, 30, 100 }, // the maximum is 100
        { 47, 90, 10, 100 },
        { 47, 10, -30, 0 },  // a loss past the HP left stops at 0
        { 10, 30, 3, 1 },    // 5-bit wrap
        { 15, 0, -1, 31 },
        { 1, 0xFFFF, 1, 0 }, // 16-bit
        { 5, 100, -1, 99 },
        { 43, 255, 1, 0 },
        { 35, 3, 1, 4 },
        { 48, 100, 5, 105 },
        { 50, 1000, 250, 1250 },
        { 61, 7, 1, 0 },     // 3 bits
        { 63, 3, 2, 1 },     // 2 bits
        { 78, 4, 5, 1 },
        { 80, 0, -1, 7 },
        { 87, 5, 2, 7 },
        { 90, 10, -4, 6 },
        { 96, 1, 1, 0 },
        { 97, 0, 3, 1 },
        { 98, 31, 1, 0 },
        // Any 32-bit amount, without overflow.
        { 19, 12, INT32_MAX, 12 },
        { 19, 0xFF, 1, 0 }, // a stage stored as -1
        { 44, 255, INT32_MIN, 0 },
        { 47, 50, INT32_MAX, 100 },
        { 47, 50, INT32_MIN, 0 },
        { 1, 100, INT32_MIN, 100 },
        { 43, 10, INT32_MAX, 9 },
        { 31, 0, INT32_MAX, 0 }, // no move: the maximum is 0
        { 87, 0xFFFF'FFFF, INT32_MAX, 0x7FFF'FFFE },
    };
    for (const Case &c : cases) {
        // A fresh record for each case keeps earlier results out and gives the maximum HP of 100
        // that the HP cases count on.
        Plain(0);
        Set(0, c.id, c.start);
        BattleContext_AddBattlerValue(c_, 0, c.id, c.amount);
        EXPECT_EQ(Get(0, c.id), c.result) << c.id << " " << c.start << " " << c.amount;
    }
}

TEST_F(BattlerChangesTest, AddingLeavesTheNeighboursOfAPackedField)
{
    // All ones is the hardest start: adding 1 to the full field at bits 10 to 14 carries, and
    // without masking that carry would run on through every bit above it.
    B(0).individualValues = 0xFFFF'FFFF;
    BattleContext_AddBattlerValue(c_, 0, 12, 1);
    EXPECT_EQ(B(0).individualValues, 0xFFFF'FFFFu & ~(0x1Fu << 10)) << "only the defense value wraps to 0";
    B(0).counterWordA = 0xFFFF'FFFF;
    BattleContext_AddBattlerValue(c_, 0, 67, 1);
    EXPECT_EQ(B(0).counterWordA, 0xFFFF'FFFFu & ~(0x7u << 15));
    // 31 + 2 = 33 keeps only its low five bits, 1. The flag just above them, 0x20, must not take
    // the carry.
    B(0).formFlags = 0x20 | 31;
    BattleContext_AddBattlerValue(c_, 0, 98, 2);
    EXPECT_EQ(B(0).formFlags, 0x20 | 1) << "the shiny bit stays";
    B(0).entryChecksDone = 0xFFFF;
    BattleContext_AddBattlerValue(c_, 0, 96, 1);
    EXPECT_EQ(B(0).entryChecksDone, 0xFFFF & ~(1u << 6));
}

TEST_F(BattlerChangesTest, PpStaysBetweenZeroAndTheSlotsMaximum)
{
    struct Case {
        u32 ppUps;
        u32 start;
        s32 amount;
        u32 result;
    };
    const Case cases[] = {
        { 0, 15, 10, 20 },
        { 0, 15, 3, 18 },
        { 3, 15, 30, 32 }, // 20 + 20 x 3 / 5
        { 0, 3, -5, 0 },   // not a wrap to the maximum
        { 0, 3, -3, 0 },
    };
    for (const Case &c : cases) {
        // Id 33 addresses move slot 2. The limit is worked out from that slot's move and PP ups,
        // so both must be set before the amount is added; 15 + 30 = 45 is then cut to 32.
        B(0).moves[2] = kMoveWith20Pp;
        B(0).ppUps[2] = static_cast<u8>(c.ppUps);
        B(0).pp[2] = static_cast<u8>(c.start);
        BattleContext_AddBattlerValue(c_, 0, 33, c.amount);
        EXPECT_EQ(B(0).pp[2], c.result) << c.start << " " << c.amount;
    }
}

TEST_F(BattlerChangesTest, IdsOutsideTheTableAndBattlersPastThreeChangeNothing)
{
    test::AssertCounter asserts;
    const BattlerRecord before = B(0);
    // Being readable or settable by id does not make a value addable: 72 is read and 81 is set
    // elsewhere in these tests, yet adding to either is refused. Each of the 14 ids asserts once.
    for (u32 id : { 0u, 6u, 16u, 26u, 29u, 39u, 45u, 52u, 72u, 81u, 91u, 99u, 100u, 250u }) {
        BattleContext_AddBattlerValue(c_, 0, id, 1);
    }
    EXPECT_EQ(std::memcmp(&before, &B(0), sizeof before), 0);
    EXPECT_EQ(asserts.count(), 14);
    // Battler 4 is the first index past the records, and id 19 is valid, so the assert comes from
    // the battler alone.
    BattleContext_AddBattlerValue(c_, 4, 19, 1);
    EXPECT_EQ(asserts.count(), 15);
}

TEST_F(BattlerChangesTest, ParticipantsAreMarkedPerEnemyPosition)
{
    // Bits 2 and 3 mark battlers 2 and 3 as absent. A participant is stored as a bit numbered by
    // party slot, so battler 0 in slot 2 sets bit 2, and enemy battlers 1 and 3 have entries 0 and
    // 1.
    c_->absentMask = 0x0C; // a single battle
    c_->partySlot[0] = 2;
    BattleRules_MarkParticipants(&system_, c_, 1);
    EXPECT_EQ(c_->expParticipants[0], 1u << 2);
    EXPECT_EQ(c_->expParticipants[1], 0u);

    Double();
    c_->absentMask = 0;
    c_->partySlot[2] = 4;
    BattleRules_MarkParticipants(&system_, c_, 3);
    EXPECT_EQ(c_->expParticipants[1], 1u << 2 | 1u << 4) << "both player battlers against the far position";
    BattleRules_ClearParticipants(c_, 3);
    EXPECT_EQ(c_->expParticipants[1], 0u);
    EXPECT_EQ(c_->expParticipants[0], 1u << 2) << "the other position kept";

    for (u32 type : { 0x4Au, 0x4Bu }) {
        system_.battleType = type;
        // Entry 0 still holds bit 2 from the first mark; without this clear the check would pass
        // even if nothing were marked.
        BattleRules_ClearParticipants(c_, 1);
        BattleRules_MarkParticipants(&system_, c_, 1);
        EXPECT_EQ(c_->expParticipants[0], 1u << 2) << "battler 0 only in type " << type;
    }
    system_.battleType = BATTLE_BIT_DOUBLE;
    BattleRules_ClearParticipants(c_, 1);
    // With battler 0 absent only battler 2 is left, and its party slot 4 gives bit 4.
    c_->absentMask = 1u << 0;
    BattleRules_MarkParticipants(&system_, c_, 1);
    EXPECT_EQ(c_->expParticipants[0], 1u << 4) << "an absent player battler takes no part";
    BattleRules_ClearParticipants(c_, 1);
    B(1).hp = 0;
    BattleRules_MarkParticipants(&system_, c_, 1);
    EXPECT_EQ(c_->expParticipants[0], 0u) << "against a fainted enemy";
    // HP is restored so that the enemy's absence is the only reason left for marking no one.
    B(1).hp = 10;
    c_->absentMask = 1u << 1;
    BattleRules_MarkParticipants(&system_, c_, 1);
    EXPECT_EQ(c_->expParticipants[0], 0u) << "against an absent enemy";
}

TEST_F(BattlerChangesTest, ChargingLocksTheMoveAndCancellingClearsItsBits)
{
    c_->currentMove = 76;
    Battler_BeginCharge(c_, 1);
    EXPECT_EQ(B(1).volatileStatus, 1u << 12);
    EXPECT_EQ(c_->lockedMove[1], 76u);

    // Starting from all ones, one comparison shows both the bits that must go and those that must
    // stay.
    B(1).volatileStatus = 0xFFFF'FFFF;
    B(1).battlerEffectFlags = 0xFFFF'FFFF;
    B(1).counterWordA = 0xFFFF'FFFF;
    Battler_CancelCharge(c_, 1);
    EXPECT_EQ(B(1).volatileStatus, ~(1u << 8 | 1u << 9 | 1u << 12));
    EXPECT_EQ(B(1).battlerEffectFlags, ~(1u << 6 | 1u << 7 | 1u << 18 | 1u << 29));
    EXPECT_EQ(Get(1, 67), 0u);
    EXPECT_EQ(Get(1, 68), 0u);
    // Values 66 and 69 sit beside the two cleared counters and keep their full values, 3 in two
    // bits and 7 in three.
    EXPECT_EQ(Get(1, 66), 3u) << "the neighbours stay";
    EXPECT_EQ(Get(1, 69), 7u);
}

TEST_F(BattlerChangesTest, StatusIconTakesTheFirstMatchingBit)
{
    struct Case {
        u32 status;
        u32 icon;
    };
    // The bits are tried from the lowest up, so 0x4 wins over bit 6 and bit 4 also wins over bit
    // 6. Bit 7 shares the poison icon; bits 8 to 11 do not change that icon and give none by
    // themselves.
    const Case cases[] = {
        { 0, BATTLE_STATUS_ICON_NONE },
        { 0x3, BATTLE_STATUS_ICON_SLEEP },
        { 0x4 | 1u << 6, BATTLE_STATUS_ICON_SLEEP },
        { 1u << 3, BATTLE_STATUS_ICON_POISON },
        { 1u << 4, BATTLE_STATUS_ICON_BURN },
        { 1u << 5, BATTLE_STATUS_ICON_FREEZE },
        { 1u << 6, BATTLE_STATUS_ICON_PARALYSIS },
        { 1u << 7 | 0x500, BATTLE_STATUS_ICON_POISON },
        { 1u << 4 | 1u << 6, BATTLE_STATUS_ICON_BURN },
        { 0xF00, BATTLE_STATUS_ICON_NONE },
    };
    for (const Case &c : cases) {
        B(0).status = c.status;
        EXPECT_EQ(Battler_GetStatusIconCode(c_, 0), c.icon) << std::hex << c.status;
    }
}

TEST_F(BattlerChangesTest, AnItemUsedUpIsForgottenAndTheCreatureWrittenBack)
{
    c_->partySlot[1] = 3;
    c_->aiArea.state.knownItems[1] = 40;
    B(1).heldItem = 40;
    // The first call comes while the item is still held, so what is known about it must stay; only
    // an empty heldItem makes the record wrong.
    BattleRules_AfterItemUsedUp(&system_, c_, 1);
    EXPECT_EQ(c_->aiArea.state.knownItems[1], 40) << "still held";
    B(1).heldItem = 0;
    BattleRules_AfterItemUsedUp(&system_, c_, 1);
    EXPECT_EQ(c_->aiArea.state.knownItems[1], 0);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    // The write-back carries the party slot in the low bits of byte 1.
    for (const auto &entry : sent) {
        EXPECT_EQ(entry[0], 1u);
        EXPECT_EQ(entry[1], 39u);
        // Sent puts the first byte after the command lowest in the value, so masking with 0xF
        // leaves the party slot, 3.
        EXPECT_EQ(entry[2] & 0xF, 3u);
    }
}

TEST_F(BattlerChangesTest, APlainSwitchReleasesTheFoesAndClearsEverything)
{
    TieUp();
    BattleContext_SwitchOutBattler(&system_, c_, 0);
    const BattlerRecord &foe = B(1);
    EXPECT_EQ(foe.volatileStatus, 0u) << "blocking, attraction and hold released";
    EXPECT_EQ(foe.battlerEffectFlags, 0u);
    const BattlerRecord &own = B(0);
    // The switch code runs after the next creature is loaded, so resetting stages here would undo
    // what the load decided.
    EXPECT_EQ(own.statStages[1], 9) << "stages are the load's to reset";
    EXPECT_EQ(own.volatileStatus, 0u);
    EXPECT_EQ(own.battlerEffectFlags, 0u);
    EXPECT_EQ(own.shieldHp, 0u);
    EXPECT_EQ(own.counterWordB, 0u);
    EXPECT_EQ(Get(0, 61), 0u);
    EXPECT_EQ(own.movesUsed[0], 0);
    EXPECT_EQ(own.scriptTurn, 0u);
    EXPECT_EQ(c_->actions[0].handlerStep, static_cast<s32>(BATTLE_ACTION_NONE));
    ExpectMemoryCleared();
}

TEST_F(BattlerChangesTest, APassedOnSwitchKeepsTheListedState)
{
    TieUp();
    B(0).battlerEffectFlags |= 1u << 23;
    B(0).attack = 50;
    B(0).defense = 70;
    // Must be set before the call: this bit makes the switch keep the listed conditions and
    // counters instead of clearing them.
    c_->battleFlags = 1u << 8;
    BattleContext_SwitchOutBattler(&system_, c_, 0);
    const BattlerRecord &foe = B(1);
    EXPECT_EQ(foe.volatileStatus & (1u << 26), 1u << 26) << "still blocked";
    EXPECT_EQ(foe.volatileStatus & (1u << 16 | 1u << 13), 0u) << "attraction and hold are ties, released";
    // A plain switch clears both bits; here the foe's bit 3 is traded for bit 4, so the tie is
    // carried over in another form.
    EXPECT_EQ(foe.battlerEffectFlags, 1u << 4) << "bit 3 becomes bit 4";
    const BattlerRecord &own = B(0);
    EXPECT_EQ(own.statStages[1], 9);
    EXPECT_EQ(own.volatileStatus, 1u << 20 | 1u << 24 | 0x2) << "bit 3 and the charge go";
    EXPECT_EQ(own.battlerEffectFlags, 1u << 2 | 1u << 10 | 1u << 23);
    EXPECT_EQ(own.shieldHp, 25u);
    EXPECT_EQ(Get(0, 66), 2u);
    EXPECT_EQ(Get(0, 79), 3u);
    EXPECT_EQ(Get(0, 81), 6u);
    EXPECT_EQ(Get(0, 61), 0u) << "not a passed-on counter";
    EXPECT_EQ(own.scriptTurn, 0u);
    // The stats went in as 50 and 70. The exchange goes with bit 23 being among the flags kept, so
    // dropping the flag would also lose the swap.
    EXPECT_EQ(own.attack, 70) << "bit 23 swaps attack and defense";
    EXPECT_EQ(own.defense, 50);
    ExpectMemoryCleared();
}

// A switch-in loads the new creature, then resets the battler for the
// field: state passed on must come through the load.
TEST_F(BattlerChangesTest, StatePassedOnComesThroughTheLoadOfTheNextCreature)
{
    CreatureRecord creature = test::MakeBattler({ .species = 25, .hp = 30, .level = 12 });
    Party party;
    Party_Init(&party);
    // Added twice because the load below takes party slot 1, the second place.
    Party_AddCreature(&party, &creature);
    Party_AddCreature(&party, &creature);
    system_.parties[0] = &party;
    system_.parties[1] = &party;
    for (bool passOn : { true, false }) {
        Plain(0);
        B(0).statStages[1] = 9;
        B(0).volatileStatus = 1u << 20 | 1u << 3;
        B(0).battlerEffectFlags = 1u << 21 | 1u << 7;
        B(0).shieldHp = 25;
        Set(0, 79, 3);
        Set(0, 61, 5);
        // Set before the load, since the load already decides whether the stages stay at 9 or
        // return to 6. The switch-out after it then settles the conditions, flags and counters.
        c_->battleFlags = passOn ? 1u << 8 : 0;
        BattleContext_LoadBattler(&system_, c_, 0, 1);
        BattleContext_SwitchOutBattler(&system_, c_, 0);
        EXPECT_EQ(B(0).species, 25u);
        EXPECT_EQ(B(0).hp, 30);
        EXPECT_EQ(B(0).statStages[1], passOn ? 9 : 6) << passOn;
        // Bit 20 is one of the conditions passed on and bit 3 is not, so even a passed-on switch
        // leaves exactly one of the two.
        EXPECT_EQ(B(0).volatileStatus, passOn ? 1u << 20 : 0u) << passOn;
        EXPECT_EQ(B(0).battlerEffectFlags, passOn ? 1u << 21 : 0u) << passOn;
        EXPECT_EQ(B(0).shieldHp, passOn ? 25u : 0u) << passOn;
        EXPECT_EQ(Get(0, 79), passOn ? 3u : 0u) << passOn;
        EXPECT_EQ(Get(0, 61), 0u) << passOn;
    }
}

TEST_F(BattlerChangesTest, AResetStartsTheBattlerAfresh)
{
    TieUp();
    c_->moveStates[0].flags = 0xFF;
    c_->battlerTurnFlags[0] = 0x3;
    c_->battleFlags = 1u << 8; // a reset passes nothing on
    BattleContext_ResetBattler(&system_, c_, 0);
    const BattlerRecord &own = B(0);
    // Unlike a switch-out, a reset sets the stages itself. Six is the neutral middle of the 0 to
    // 12 range.
    for (s8 stage : own.statStages) {
        EXPECT_EQ(stage, 6);
    }
    EXPECT_EQ(own.volatileStatus, 0u);
    EXPECT_EQ(own.battlerEffectFlags, 0u);
    EXPECT_EQ(own.shieldHp, 0u);
    EXPECT_EQ(Get(0, 66), 0u);
    EXPECT_EQ(c_->moveStates[0].flags, 0);
    // Only bit 0 is cleared: 0x3 becomes 0x2.
    EXPECT_EQ(c_->battlerTurnFlags[0], 0x2u);
    // The foe's bit 26 goes too, although the pass-on flag is set; a passed-on switch would have
    // kept it.
    EXPECT_EQ(B(1).volatileStatus, 0u) << "the foe released";
    EXPECT_EQ(B(1).battlerEffectFlags, 1u << 3) << "a reset leaves the foe's bound bits";
    ExpectMemoryCleared();
}

TEST_F(BattlerChangesTest, TheTurnStartClearsTheTurnsRecords)
{
    struct Case {
        const char *name;
        u32 status;
        u32 volatileBefore;
        u32 scriptTurn;
        s32 turnCount;
        u32 volatileAfter;
    };
    // Bit 22 depends on value 87, held in scriptTurn: 3 + 1 = 4 is below turn 5, so the bit goes,
    // while 4 + 1 = 5 is not below it, so the bit stays. A status of 2 lies in the sleep bits; a
    // status of bit 3 does not, and there the charge is kept.
    const Case cases[] = {
        { "bit 3 goes", 0, 1u << 3 | 1u << 1, 10, 5, 1u << 1 },
        { "bit 22 goes when word 87 + 1 is below the turn", 0, 1u << 22, 3, 5, 0 },
        { "bit 22 stays at word 87 + 1 = the turn", 0, 1u << 22, 4, 5, 1u << 22 },
        { "asleep: the charge is cancelled, bits 10 and 11 go", 2, 1u << 12 | 1u << 8 | 0xC00 | 1u << 5, 10, 1,
            1u << 5 },
        { "awake: the charge and bits 10 and 11 stay", 1u << 3, 1u << 12 | 0xC00, 10, 1, 1u << 12 | 0xC00 },
    };
    for (const Case &c : cases) {
        // Battler 2 is used so that the reset has to reach past the first two records.
        Plain(2);
        B(2).status = c.status;
        B(2).volatileStatus = c.volatileBefore;
        B(2).scriptTurn = c.scriptTurn;
        c_->turnCount = c.turnCount;
        c_->moveStates[2].flags = 7;
        c_->moveStates[2].lastHitDamage = 30;
        c_->moveFailFlags[2] = 0x1FF;
        c_->sideCounters[0] = 0x3F'FFFF;
        // Only bit 20 goes. Bit 40 guards the upper half of the 64-bit word, which a mask built in
        // 32 bits would wipe.
        c_->sideCounters[1] = u64 { 1 } << 20 | u64 { 1 } << 40;
        BattleContext_ResetTurnRecords(&system_, c_);
        EXPECT_EQ(B(2).volatileStatus, c.volatileAfter) << c.name;
        EXPECT_EQ(c_->moveStates[2].flags, 0) << c.name;
        EXPECT_EQ(c_->moveStates[2].lastHitDamage, 0) << c.name;
        EXPECT_EQ(c_->moveFailFlags[2], 0u) << c.name;
        EXPECT_EQ(c_->sideCounters[0], 0x2F'FFFFu) << c.name;
        EXPECT_EQ(c_->sideCounters[1], u64 { 1 } << 40) << c.name;
    }
}

TEST_F(BattlerChangesTest, MoveFailureAndMoveStatus)
{
    // Bit 9 lies just outside the bits that count as a failure; bits 0 and 8, tried next, each
    // count by themselves.
    c_->moveFailFlags[1] = 1u << 9;
    EXPECT_FALSE(Battler_MoveFailedThisTurn(c_, 1));
    c_->moveFailFlags[1] = 1u << 8;
    EXPECT_TRUE(Battler_MoveFailedThisTurn(c_, 1));
    c_->moveFailFlags[1] = 1u << 0;
    EXPECT_TRUE(Battler_MoveFailedThisTurn(c_, 1));

    c_->moveResultFlags = 0xFFFF;
    c_->critMultiplier = 2;
    c_->battleFlags = 0xFFFF'FFFF;
    BattleContext_ResetMoveStatus(&system_, c_);
    EXPECT_EQ(c_->moveResultFlags, 0u);
    // Reset to 1 and not to 0, because a multiplier of 0 would wipe out whatever it scales.
    EXPECT_EQ(c_->critMultiplier, 1);
    EXPECT_EQ(c_->battleFlags, ~(1u << 20));
}

TEST_F(BattlerChangesTest, AFaintAgainstAFoeThirtyLevelsAboveIsTheStrongerEvent)
{
    struct Case {
        bool twoASide;
        u32 own;
        u32 foe;      // battler 1 (kind 1 or 3)
        u32 otherFoe; // battler 3 (kind 5)
        u32 battler;
        u32 event;
    };
    // A gap of exactly 30 counts: 50 - 20 is enough and 49 - 20 is not. The foe must be the higher
    // one, and in a double battle either foe will do, so 60 against 20 decides while 45 leaves a
    // gap of 25.
    const Case cases[] = {
        { false, 20, 50, 0, 0, BATTLE_FAINT_EVENT_STRONG_FOE },
        { false, 20, 49, 0, 0, BATTLE_FAINT_EVENT },
        { false, 50, 20, 0, 0, BATTLE_FAINT_EVENT },
        { false, 20, 50, 0, 1, 0 }, // an enemy's faint changes nothing
        { true, 20, 40, 60, 0, BATTLE_FAINT_EVENT_STRONG_FOE },
        { true, 20, 60, 40, 2, BATTLE_FAINT_EVENT_STRONG_FOE },
        { true, 20, 40, 45, 0, BATTLE_FAINT_EVENT },
    };
    for (const Case &c : cases) {
        if (c.twoASide) {
            Double();
        } else {
            Single();
        }
        B(c.battler).level = static_cast<u8>(c.own);
        // When the fainted battler is 1 this replaces the level just written, which does no harm
        // as an enemy's faint gives 0 at any level.
        B(1).level = static_cast<u8>(c.foe);
        B(3).level = static_cast<u8>(c.otherFoe);
        EXPECT_EQ(BattleRules_GetFaintFriendshipEvent(&system_, c_, c.battler), c.event)
            << c.own << " " << c.foe << " " << c.otherFoe;
    }
}

TEST_F(BattlerChangesTest, MovesUsedAreRecordedOnceAndAtMostFour)
{
    c_->attacker = 1;
    // The repeats of 10 and 20 and the move 387 take no slot, so 10, 20, 30 and 40 fill all four
    // and 50 finds no room.
    for (u32 move : { 10u, 20u, 10u, 387u, 30u, 20u, 40u, 50u }) {
        c_->startedMove = static_cast<s32>(move);
        BattleContext_AddMoveUsed(&system_, c_);
    }
    EXPECT_EQ(Get(1, 78), 4u);
    EXPECT_EQ(B(1).movesUsed[0], 10);
    EXPECT_EQ(B(1).movesUsed[1], 20);
    EXPECT_EQ(B(1).movesUsed[2], 30);
    EXPECT_EQ(B(1).movesUsed[3], 40);

    // A count the scripts set past four writes nowhere.
    Plain(1);
    // Seven is the most this three-bit count can hold, and used as an index it would point past
    // the four slots. Comparing the whole record catches a write to a field behind them.
    Set(1, 78, 7);
    const BattlerRecord before = B(1);
    c_->startedMove = 60;
    BattleContext_AddMoveUsed(&system_, c_);
    EXPECT_EQ(std::memcmp(&before, &B(1), sizeof before), 0);
}

// Whatever the scripts left in the records, the changes stay within them.
TEST_F(BattlerChangesTest, RandomRecordsAndAmountsNeverTrap)
{
    test::AssertCounter asserts;
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 random(214);
    for (int round = 0; round < 3000; round++) {
        round % 2 == 0 ? Single() : Double();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            // Filling the record byte by byte reaches every field, giving stages, HP and counters
            // that normal play would not produce.
            auto *bytes = reinterpret_cast<u8 *>(&B(b));
            for (size_t n = 0; n < sizeof(BattlerRecord); n++) {
                bytes[n] = static_cast<u8>(random());
            }
        }
        c_->battleFlags = static_cast<u32>(random());
        c_->turnCount = static_cast<s32>(random());
        // Values 4 and 5 are past the last battler on purpose, as are b = 4 and some of the ids
        // below. Those raise asserts, so the assert count is not compared in this test.
        c_->attacker = static_cast<s32>(random() % 6);
        c_->startedMove = static_cast<s32>(random() % 500);
        for (u32 n = 0; n < BATTLE_MAX_BATTLERS; n++) {
            // A slot may be as high as 255, far more than a 32-bit word has bits, so marking
            // participants must cope with a slot it cannot shift by.
            c_->partySlot[n] = static_cast<u8>(random());
        }
        c_->absentMask = static_cast<u8>(random());
        const u32 b = random() % 5;
        const u32 id = random() % 102;
        BattleContext_AddBattlerValue(c_, b, id, static_cast<s32>(random()));
        // Only the stage just added to is checked, because the others still hold random bytes.
        // Even a wild starting value must end up within 0 to 12.
        if (b < BATTLE_MAX_BATTLERS && id >= 18 && id <= 25) {
            EXPECT_TRUE(B(b).statStages[id - 18] >= 0 && B(b).statStages[id - 18] <= 12);
        }
        // HP is signed, so its upper limit can be checked only when the random maximum fits a
        // signed value.
        if (b < BATTLE_MAX_BATTLERS && id == 47 && B(b).maxHp <= INT32_MAX) {
            EXPECT_TRUE(B(b).hp >= 0 && static_cast<u32>(B(b).hp) <= B(b).maxHp);
        }
        BattleRules_MarkParticipants(&system_, c_, b);
        BattleRules_ClearParticipants(c_, static_cast<u32>(random()));
        BattleContext_AddMoveUsed(&system_, c_);
        Battler_GetStatusIconCode(c_, b);
        // One of the wider changes runs on the same random record each round, after the additions
        // and marks have worked on it.
        switch (random() % 4) {
        case 0: BattleContext_SwitchOutBattler(&system_, c_, b); break;
        case 1: BattleContext_ResetBattler(&system_, c_, b); break;
        case 2: BattleContext_ResetTurnRecords(&system_, c_); break;
        default: Battler_CancelCharge(c_, b); break;
        }
        BattleRules_GetFaintFriendshipEvent(&system_, c_, b);
    }
}

} // namespace
