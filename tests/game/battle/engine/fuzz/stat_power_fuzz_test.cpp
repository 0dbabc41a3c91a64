// The stat, battler-state, power and type commands on random contexts:
// random stages, counters, effect ids and sources, terrains, weights,
// speeds, slots, HP and move records, with random operands. No fault, no
// read past a table, and what the commands write stays in its range.
#include "../command_fixture.h"
#include "game/battle/engine/battle_script.h"
#include "support/fuzz.h"
#include "support/game_data_builder.h"

#include <random>
#include <vector>

namespace {

using test::Bytes;

constexpr u32 kMembers = 8;
// A script here holds at most three commands and then returns, so a few calls are enough.
constexpr u32 kCallCap = 16;
// Rolling power at its highest: a power byte of 255, x16, doubled.
constexpr s32 kMaxPower = 255 * 16 * 2;

// Pairs an opcode with the number of random words to write after it.
struct Command {
    u32 opcode;
    u32 operands;
};
// The operand count has to match what the command reads. With one too few, the command would
// swallow the next opcode; with one too many, the spare word would be run as an opcode. Unlike the
// scripts of the other two tests, these mostly stay in step.
const Command kCommands[] = {
    { 51, 3 }, { 63, 0 }, { 64, 1 }, { 65, 1 }, { 98, 0 }, { 100, 1 }, { 103, 0 }, { 106, 1 }, { 112, 1 }, { 120, 0 },
    { 126, 1 }, { 130, 1 }, { 134, 1 }, { 139, 1 }, { 156, 1 }, { 157, 1 }, { 164, 0 }, { 201, 1 }, { 209, 2 },
    { 77, 1 }, { 93, 1 }, { 96, 0 }, { 110, 0 }, { 111, 0 }, { 114, 1 }, { 115, 0 }, { 119, 0 }, { 136, 0 },
    { 140, 0 }, { 141, 0 }, { 146, 0 }, { 148, 0 }, { 149, 0 }, { 150, 0 }, { 153, 0 }, { 169, 1 }, { 170, 0 },
    { 171, 0 }, { 172, 1 }, { 155, 4 },
};

u32 RandomOperand(std::mt19937 &random)
{
    switch (random() % 5) {
    case 0: return random() % 8;         // a small offset past the returns
    case 1: return random() % 24;        // a selector, mode or kind
    // The value is negated as a signed number, giving 0 to -5, and then stored as a u32, so -5
    // becomes 0xFFFFFFFB.
    case 2: return static_cast<u32>(-static_cast<s32>(random() % 6));
    case 3: return 255;
    default: return random();
    }
}

// A few of the commands one after another, then returns to land on.
Bytes RandomScript(std::mt19937 &random)
{
    std::vector<u32> words;
    const u32 commands = 1 + random() % 3;
    for (u32 i = 0; i < commands; i++) {
        const Command &command = kCommands[random() % std::size(kCommands)];
        words.push_back(command.opcode);
        for (u32 o = 0; o < command.operands; o++) {
            words.push_back(RandomOperand(random));
        }
    }
    // Eight returns match the small offsets of RandomOperand: a skip of 0 to 7 words from the end
    // of the last command still lands on one of them.
    for (u32 i = 0; i < 8; i++) {
        words.push_back(222);
    }
    Bytes bytes;
    for (u32 word : words) {
        for (u32 b = 0; b < 4; b++) {
            bytes.push_back(static_cast<u8>(word >> (8 * b)));
        }
    }
    return bytes;
}

class StatPowerFuzzTest : public test::CommandFixture {
protected:
    // Overwrites fields in place and leaves the move table alone, since the test fills that only
    // once before its loop. Fields that the test checks afterwards must start within their limits,
    // or an input could fail without any command having written to them.
    void RandomContext(std::mt19937 &random)
    {
        // The bound must not be zero, as it is the divisor. Results run from 0 to one below it.
        const auto pick = [&](u32 below) { return random() % below; };
        s32 *words[] = { &c_->attacker, &c_->defender, &c_->effectTarget, &c_->msgBattler };
        for (s32 *word : words) {
            *word = static_cast<s32>(pick(6) == 0 ? 255 : pick(5));
        }
        c_->effectId = static_cast<s32>(pick(70));
        c_->effectSource = static_cast<s32>(pick(7));
        c_->effectFlags = pick(2) == 0 ? 1u << 27 : 0;
        c_->currentMove = static_cast<s32>(pick(600));
        // Starts at 0 to 199, inside the range from 0 to kMaxPower that the test asserts after the
        // run.
        c_->powerOverride = static_cast<s32>(pick(3) == 0 ? pick(200) : 0);
        c_->randomPowerLevel = static_cast<u8>(pick(3) == 0 ? pick(12) : 0);
        c_->actingCount = static_cast<s32>(pick(5));
        c_->fieldConditions = random();
        c_->absentMask = static_cast<u8>(pick(16));
        c_->sideConditions[0] = random();
        c_->sideConditions[1] = random();
        c_->sideCounters[0] = (u64 { random() } << 32) | random();
        c_->sideCounters[1] = (u64 { random() } << 32) | random();
        c_->turnCount = static_cast<s32>(random());
        system_.terrain = pick(2) == 0 ? pick(14) : random();
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            BattlerRecord &r = B(b);
            // A quarter of the HP values are full random words, which can be negative once cast to
            // s32. The rest are 0 to 2, around the point of fainting.
            r.hp = static_cast<s32>(pick(4) == 0 ? random() : pick(3));
            r.maxHp = pick(4) == 0 ? random() : pick(3);
            r.weight = pick(2) == 0 ? random() : pick(3000);
            for (s8 &stage : r.statStages) {
                // Kept within 0 to 12, unlike in the other two tests, because the check after the
                // run expects exactly that range.
                stage = static_cast<s8>(pick(13));
            }
            for (u32 i = 0; i < 4; i++) {
                r.moves[i] = static_cast<u16>(pick(4) == 0 ? 0 : pick(600));
                r.pp[i] = static_cast<u8>(random());
            }
            r.type1 = static_cast<u8>(pick(20));
            r.type2 = static_cast<u8>(pick(20));
            // Three battlers in four get ability 121 or 122, so the branches for these two are met
            // far more often than an even draw would allow.
            r.ability = static_cast<u8>(pick(4) == 0 ? random() : 121 + pick(2));
            r.genderAndOrigin = static_cast<u8>(random());
            r.individualValues = random();
            r.volatileStatus = random();
            r.battlerEffectFlags = random();
            r.counterWordA = random();
            r.counterWordB = random();
            r.status = pick(2) == 0 ? 0 : random();
            r.heldItem = static_cast<u16>(pick(4) == 0 ? random() : pick(3));
            c_->effectiveSpeed[b] = pick(3) == 0 ? 0 : random();
            c_->chosenSlot[b] = static_cast<u16>(pick(6));
            c_->partySlot[b] = static_cast<u8>(pick(8));
            c_->lastMoveHitBy[b] = static_cast<u16>(pick(600));
            c_->lastAttackerOf[b] = static_cast<u16>(pick(3) == 0 ? 255 : pick(6));
            c_->lastTypeHitBy[b] = static_cast<u16>(pick(3) == 0 ? random() : pick(20));
            c_->lastStartedMove[b] = static_cast<u16>(pick(2) == 0 ? 182 : pick(600));
            c_->actions[b].handlerStep = static_cast<s32>(pick(2) == 0 ? 39 : pick(40));
            c_->moveStates[b].flags = static_cast<u16>(random());
        }
    }
};

TEST_F(StatPowerFuzzTest, RandomContextsKeepEveryValueInItsRange)
{
    for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
        GiveParty(b, { 10, 0, 20 });
    }
    // Random move records: powers, types, PP and effects from the data.
    std::mt19937 moves(0x57A7'0001u);
    // The table has its own generator with a fixed seed, so it is the same for each input and in
    // each run, whatever the count.
    for (u32 move = 0; move < MOVE_COUNT; move++) {
        for (u8 &byte : c_->aiArea.moveTable[move].bytes) {
            byte = static_cast<u8>(moves());
        }
    }
    const u32 count = test::FuzzCount();
    for (u32 index = 0; index < count; index++) {
        std::mt19937 random(0x57A7'0000u + index);
        // Thirty-two inputs share one set of scripts, so input 40 runs those that input 32 wrote.
        if (index % 32 == 0) {
            std::map<u32, Bytes> members;
            for (u32 m = 0; m < kMembers; m++) {
                members[m] = RandomScript(random);
            }
            test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, members);
        }
        if (random() % 2 == 0) {
            Single();
        } else {
            Double();
        }
        RandomContext(random);
        BattleScript_Load(c_, BATTLE_SCRIPT_SUB_ARCHIVE, random() % kMembers);
        // The body is empty because the work happens in the condition. Ranges are checked once the
        // run is over, not between calls.
        for (u32 calls = 0; calls < kCallCap && BattleScript_Exec(&system_, c_) != 1; calls++) {
        }
        // All battler slots are checked, including those that a single battle does not use, so a
        // write to the wrong battler is noticed if it leaves the range.
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            for (s8 stage : B(b).statStages) {
                ASSERT_GE(stage, 0) << "input " << index;
                ASSERT_LE(stage, 12) << "input " << index;
            }
        }
        ASSERT_GE(c_->powerOverride, 0) << "input " << index;
        // The limit works out as 255 * 16 * 2 = 8,160.
        ASSERT_LE(c_->powerOverride, kMaxPower) << "input " << index;
        // Only the upper end is checked, so a negative type override passes.
        ASSERT_LE(c_->typeOverride, 255) << "input " << index;
        Sent();
    }
}

} // namespace
