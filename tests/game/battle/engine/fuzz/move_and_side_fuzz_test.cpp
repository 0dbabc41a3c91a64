// Seeded random battler records, move slots, move memory, side words,
// weights, terrains and move records under scripts of the commands for
// stat stages, battler states, move power and type, called, copied and
// restricted moves and side and field conditions (with random operands,
// and now and then any opcode): no fault, the machine's bounds kept.
#include "../plain_battlers_fixture.h"
#include "game/data/storage/party.h"
#include "support/fuzz.h"
#include "support/game_data_builder.h"

#include <random>
#include <vector>

namespace {

using test::Bytes;

constexpr u32 kCallCap = 64;
// Seven commands in eight come from this list, the eighth is any number from 0 to 223.
constexpr u32 kOpcodes[] = { 62, 81, 82, 83, 87, 88, 89, 92, 94, 95, 97, 104, 105, 109, 113, 117, 118, 125, 129, 131,
    133, 137, 138, 142, 151, 152, 154, 155, 158, 159, 160, 180, 211, 51, 63, 64, 65, 77, 93, 96, 98, 100, 103, 106,
    110, 111, 112, 114, 115, 119, 120, 126, 130, 134, 136, 139, 140, 141, 146, 148, 149, 150, 153, 156, 157, 164, 169,
    170, 171, 172, 201, 209 };

// Six kinds of operand with equal chances: two small ranges, the value 255, 0 to 23, a signed step
// from -4 to 4, and a full random word. The step is made signed before 4 is taken away, so -1 is
// stored as 0xFFFFFFFF.
u32 Word(std::mt19937 &random)
{
    switch (random() % 6) {
    case 0: return random() % 4;
    case 1: return random() % 8;
    case 2: return 255;
    case 3: return random() % 24;
    case 4: return static_cast<u32>(static_cast<s32>(random() % 9) - 4);
    default: return random();
    }
}

// Mixes very low ids, ids within the move table, the ten from 100 to 109, and any 16-bit number,
// which may lie past the table. The two narrow ranges make it likely that a slot and a remembered
// move hold the same id, a match that independent wide draws would hardly ever give.
u16 Move(std::mt19937 &random)
{
    switch (random() % 4) {
    case 0: return static_cast<u16>(random() % 8);
    case 1: return static_cast<u16>(random() % MOVE_COUNT);
    case 2: return static_cast<u16>(100 + random() % 10);
    default: return static_cast<u16>(random());
    }
}

// The number of operands, 0 to 4, is drawn without regard to the opcode. A command may thus take
// the next opcode as its operand, or leave an operand to be run as an opcode. At most this gives
// 12 commands of 5 words and the closing 222, or 61 words.
Bytes RandomScript(std::mt19937 &random)
{
    std::vector<u32> words;
    const u32 commands = 1 + random() % 12;
    for (u32 i = 0; i < commands; i++) {
        words.push_back(random() % 8 == 0 ? random() % 224 : kOpcodes[random() % std::size(kOpcodes)]);
        const u32 operands = random() % 5;
        for (u32 j = 0; j < operands; j++) {
            words.push_back(Word(random));
        }
    }
    words.push_back(222);
    Bytes bytes;
    for (u32 word : words) {
        for (u32 b = 0; b < 4; b++) {
            bytes.push_back(static_cast<u8>(word >> (8 * b)));
        }
    }
    return bytes;
}

class MoveAndSideFuzzTest : public test::PlainBattlersFixture { };

TEST_F(MoveAndSideFuzzTest, RandomRecordsAndSideWordsKeepTheCommandsInBounds)
{
    const u32 count = test::FuzzCount();
    // Kept outside the loop on purpose: members 1 to 299 last until the next multiple of 16, while
    // member 0 is replaced for each input.
    std::map<u32, Bytes> members;
    for (u32 index = 0; index < count; index++) {
        std::mt19937 random(0x5EED'0124u + index);
        if (index % 16 == 0) {
            // Two members in three hold the single word 222, stored lowest byte first, so that a
            // call into another sub-script often comes straight back. The range of 300 covers the
            // numbers that commands may ask for by themselves.
            for (u32 m = 0; m < 300; m++) {
                members[m] = random() % 3 == 0 ? RandomScript(random) : Bytes { 222, 0, 0, 0 };
            }
            std::map<u32, Bytes> moves;
            for (u32 m = 0; m < 16; m++) {
                moves[m] = RandomScript(random);
            }
            test::WriteBattleScripts(BATTLE_SCRIPT_MOVE_ARCHIVE, moves);
            // The random move records stay in the context for the inputs that follow, so a replay
            // has to start from the last multiple of 16.
            for (u32 m = 0; m < MOVE_COUNT; m++) {
                for (u8 &byte : c_->aiArea.moveTable[m].bytes) {
                    byte = static_cast<u8>(random() % 3 == 0 ? random() % 4 : random());
                }
            }
        }
        if (random() % 2 == 0) {
            Single();
        } else {
            Double();
        }
        // Fields are overwritten one by one from here. Assigning a fresh BattleContext, as the
        // script test does, would also drop the move table filled above.
        system_.outcome = 0;
        for (s32 *word : { &c_->attacker, &c_->defender, &c_->faintingBattler, &c_->switchingBattler,
                 &c_->effectTarget, &c_->msgBattler }) {
            *word = random() % 6 == 0 ? 255 : static_cast<s32>(random() % 5);
        }
        c_->currentMove = Move(random);
        c_->startedMove = Move(random);
        c_->startedMoveKept = Move(random);
        c_->fieldConditions = random();
        c_->turnNumber = static_cast<s32>(random());
        c_->turnCount = static_cast<s32>(random() % 300);
        c_->effectId = static_cast<s32>(random() % 60);
        c_->effectSource = static_cast<s32>(random() % 8);
        c_->effectFlags = random();
        system_.terrain = random() % 3 == 0 ? random() : random() % 16;
        for (u32 side = 0; side < 2; side++) {
            c_->sideConditions[side] = random();
            // The first draw is widened to 64 bits before the shift, as shifting a 32-bit value by
            // 32 is undefined.
            c_->sideCounters[side] = (static_cast<u64>(random()) << 32) | random();
        }
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            BattlerRecord &r = B(b);
            for (u32 slot = 0; slot < 4; slot++) {
                r.moves[slot] = Move(random);
                r.pp[slot] = static_cast<u8>(random());
            }
            // Only one of the four entries changes per input; the others keep what the setup or an
            // earlier input left there. The stat stages below are treated the same way, one in
            // eight.
            r.ppUps[random() % 4] = static_cast<u8>(random());
            r.weight = random() % 3 == 0 ? random() : random() % 5000;
            r.statStages[random() % 8] = static_cast<s8>(random() % 3 == 0 ? random() : random() % 13);
            r.genderAndOrigin = static_cast<u8>(random());
            r.heldItem = static_cast<u16>(random() % 4 == 0 ? random() : 0);
            r.hp = static_cast<s32>(random() % 3 == 0 ? 0 : random() % 400);
            // A maximum of 0 comes up in at least a quarter of the records, and HP is drawn apart
            // from it, so anything that scales by maximum HP has to handle zero.
            r.maxHp = random() % 4 == 0 ? 0 : random() % 65536;
            r.type1 = static_cast<u8>(random());
            r.type2 = static_cast<u8>(random() % 20);
            r.ability = static_cast<u8>(random() % 125);
            r.status = random();
            r.volatileStatus = random();
            r.battlerEffectFlags = random();
            r.counterWordA = random();
            r.counterWordB = random();
            r.disabledMove = Move(random);
            r.forcedMove = Move(random);
            // Two thirds are real slots, 0 to 3; the rest can be any 16-bit number and must not be
            // used as an index unchecked.
            r.forcedMoveSlot = static_cast<u16>(random() % 3 == 0 ? random() : random() % 4);
            r.scriptHalfWord = Move(random);
            c_->lastMoveUsed[b] = Move(random);
            c_->lastMoveStarted[b] = Move(random);
            c_->lastMoveAgainst[b] = Move(random);
            for (u32 user = 0; user < BATTLE_MAX_BATTLERS; user++) {
                c_->lastMoveByPair[b][user] = random() % 2 == 0 ? 0 : Move(random);
            }
            c_->chosenSlot[b] = static_cast<u16>(random() % 3 == 0 ? random() : random() % 4);
            // Values in braces are evaluated from left to right, so the draws keep a fixed order.
            // The third one runs from -1 to 6, again with the cast before the subtraction.
            c_->actions[b] = { static_cast<s32>(random() % 2 == 0 ? 39 : 13), static_cast<s32>(random() % 6),
                static_cast<s32>(random() % 8) - 1, static_cast<s32>(random() % 6) };
            c_->moveStates[b].flags = static_cast<u16>(random());
            c_->hitRecords[b].flags = random();
            c_->partySlot[b] = static_cast<u8>(random() % 8);
        }
        // The loaded script is new for each input, and the whole archive is written again so that
        // it takes effect.
        members[0] = RandomScript(random);
        test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, members);
        BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, 0);
        u32 calls = 0;
        // Stops when the script reports its end or at the cap, whichever comes first, and neither
        // is a failure. The checks cover each call after which the script is still running.
        while (calls < kCallCap && BattleScript_Exec(&system_, c_) != 1) {
            calls++;
            ASSERT_GE(c_->callDepth, 0) << "input " << index;
            ASSERT_LE(c_->callDepth, 4) << "input " << index;
            ASSERT_GE(c_->scriptPos, 0) << "input " << index;
            ASSERT_LE(c_->scriptPos, c_->scriptWords) << "input " << index;
        }
    }
}

} // namespace
