// Seeded random battle scripts in archives 0, 1 and 30 (opcodes 0-255,
// random operands, offsets, variable ids and selectors) run on random
// contexts to a call cap: no fault, no hang, the machine's bounds kept.
#include "../script_fixture.h"
#include "game/battle/engine/battle_script_commands.h"
#include "game/data/creature/box_creature.h"
#include "game/system/memory/heap.h"
#include "support/fuzz.h"

#include <random>

namespace {

using test::Bytes;

constexpr u32 kMembers = 8;
constexpr u32 kCallCap = 64;

const u32 kBuilt[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 50, 52, 53, 55, 56, 57, 58, 59, 60, 61,
    78, 79, 107, 108, 144, 145, 161, 162, 165, 166, 167, 168, 183, 197, 204, 210, 213, 219, 220, 222 };

u32 RandomWord(std::mt19937 &random)
{
    const u32 pick = random() % 100;
    if (pick < 35) {
        return kBuilt[random() % std::size(kBuilt)];
    }
    if (pick < 45) {
        return random() % 256;
    }
    if (pick < 65) {
        return random() % 12;
    }
    if (pick < 80) {
        return random() % 72;
    }
    if (pick < 90) {
        return static_cast<u32>(static_cast<s32>(random() % 17) - 8);
    }
    if (pick < 95) {
        return 255;
    }
    return random();
}

Bytes RandomScript(std::mt19937 &random)
{
    // Mostly small, now and then at or past the 1,600-byte limit.
    const u32 words = random() % 20 == 0 ? 398 + random() % 4 : random() % 40;
    Bytes bytes;
    for (u32 i = 0; i < words; i++) {
        const u32 word = RandomWord(random);
        for (u32 b = 0; b < 4; b++) {
            bytes.push_back(static_cast<u8>(word >> (8 * b)));
        }
    }
    if (random() % 10 == 0 && !bytes.empty()) {
        bytes.pop_back();
    }
    return bytes;
}

class BattleScriptFuzzTest : public test::ScriptFixture { };

TEST_F(BattleScriptFuzzTest, RandomScriptsKeepTheMachinesBounds)
{
    const u32 count = test::FuzzCount();
    const u32 archives[] = { BATTLE_SCRIPT_MOVE_ARCHIVE, BATTLE_SCRIPT_SUB_ARCHIVE, BATTLE_SCRIPT_EFFECT_ARCHIVE };
    for (u32 index = 0; index < count; index++) {
        std::mt19937 random(0xBA77'1E00u + index);
        if (index % 16 == 0) {
            for (u32 archive : archives) {
                std::map<u32, Bytes> members;
                for (u32 m = 0; m < kMembers; m++) {
                    members[m] = RandomScript(random);
                }
                test::WriteBattleScripts(archive, members);
            }
        }
        if (random() % 2 == 0) {
            Single();
        } else {
            Double();
        }
        system_.battleType |= random() % 4 == 0 ? static_cast<u32>(BATTLE_BIT_LINK) : 0u;
        const u32 battlers = system_.battlerCount;
        system_.outcome = 0;
        *c_ = BattleContext {};
        s32 *words[] = { &c_->attacker, &c_->defender, &c_->faintingBattler, &c_->switchingBattler, &c_->effectTarget,
            &c_->msgBattler, &c_->msgBattler2, &c_->abilityBattler, &c_->selectedBattler };
        for (s32 *word : words) {
            *word = static_cast<s32>(random() % 6 == 0 ? 255 : random() % 6);
        }
        c_->currentMove = static_cast<s32>(random() % 600);
        c_->turnOrderIndex = random() % 6;
        for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
            c_->speedOrder[i] = static_cast<u8>(random() % 5);
            c_->battlers[i].hp = static_cast<s32>(random() % 3);
            c_->battlers[i].maxHp = random() % 3;
            c_->battlers[i].ability = static_cast<u8>(random() % 4);
            c_->battlers[i].species = static_cast<u16>(random() % 500);
            c_->battlers[i].statStages[1] = static_cast<s8>(random() % 16 - 2);
            c_->battlers[i].statStages[2] = static_cast<s8>(random() % 16 - 2);
            // The commands of the entrances, faints and replacements read
            // these: slots past the party, turn flags, replies.
            c_->partySlot[i] = static_cast<u8>(random() % 8);
            c_->battlerTurnFlags[i] = random() % 2;
            c_->replyArea[i][0] = static_cast<u8>(random() % 9);
        }
        c_->absentMask = static_cast<u8>(random() % 16);
        c_->hpChange = static_cast<s32>(random()) >> (random() % 32);
        c_->critMultiplier = static_cast<s32>(random() % 4);
        c_->critStage = static_cast<s32>(random() % 8) - 2;
        c_->typeOverride = static_cast<s32>(random() % 80);
        c_->msgMove = static_cast<s32>(random() % 600);
        c_->powerFactor = static_cast<s32>(random() % 30);
        if (random() % 8 == 0) {
            BattleContext_AddPendingCommand(c_, 0, random() % 4, 1 + random() % 60);
        }
        const u32 archive = archives[random() % 3];
        BattleScript_Load(c_, archive, random() % (kMembers + 1));
        u32 calls = 0;
        while (calls < kCallCap && BattleScript_Exec(&system_, c_) != 1) {
            calls++;
            ASSERT_GE(c_->callDepth, 0) << "input " << index;
            ASSERT_LE(c_->callDepth, 4) << "input " << index;
            ASSERT_GE(c_->scriptPos, 0) << "input " << index;
            ASSERT_LE(c_->scriptPos, c_->scriptWords) << "input " << index;
            ASSERT_LE(c_->scriptWords, static_cast<s32>(BATTLE_SCRIPT_WORDS)) << "input " << index;
        }
        ASSERT_EQ(system_.battlerCount, battlers) << "input " << index;
    }
}

// Whole battles in the application on random scripts: each ends or runs
// to the frame cap without a fault, and an ended battle leaves no heap 5.
TEST_F(BattleScriptFuzzTest, BattlesOnRandomScriptsEndOrRunToTheFrameCap)
{
    const u32 count = std::max(test::FuzzCount() / 100, 20u);
    const u32 types[] = { BATTLE_TYPE_WILD, BATTLE_TYPE_TRAINER, BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE };
    u32 ended = 0;
    for (u32 index = 0; index < count; index++) {
        std::mt19937 random(0x5EED'0000u + index);
        for (u32 archive : { BATTLE_SCRIPT_MOVE_ARCHIVE, BATTLE_SCRIPT_SUB_ARCHIVE, BATTLE_SCRIPT_EFFECT_ARCHIVE }) {
            std::map<u32, Bytes> members;
            for (u32 m = 0; m < kMembers; m++) {
                members[m] = RandomScript(random);
            }
            // The creatures' move, and now and then a plain ending.
            members[33] = random() % 3 == 0 ? test::BattleScriptBuilder().Return().Build() : RandomScript(random);
            test::WriteBattleScripts(archive, members);
        }
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
            setup_ = nullptr;
        }
        // A battle cut off at the cap leaves its heap and tasks behind.
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        const u32 type = types[random() % std::size(types)];
        NewSetup(type);
        const u32 perSide = (type & BATTLE_TYPE_DOUBLE) != 0 ? 2 : 1;
        for (u32 side = 0; side < 2; side++) {
            for (u32 n = 0; n < perSide; n++) {
                CreatureRecord creature = test::MakeBattler({ .species = 7 + side * 9 + n });
                const u32 move = random() % 4 == 0 ? random() % 8 : 33;
                const u32 pp = random() % 3;
                Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
                Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + 4, &pp);
                BattleSetup_AddCreatureToParty(setup_, &creature, side);
            }
        }
        for (u32 n = 0; n < 6; n++) {
            BattleDisplay_QueueReply(random() % 2 == 0 ? 255 : random() % 8);
        }
        const int cap = 150;
        if (BattleFixture::Run(cap) < cap) {
            ended++;
            ASSERT_FALSE(Heap_Exists(BATTLE_HEAP)) << "input " << index;
        }
        BattleDisplay_ResetLog();
    }
    EXPECT_GT(ended, 0u);
}

} // namespace
