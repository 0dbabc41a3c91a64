// Seeded random battle scripts in archives 0, 1 and 30 (opcodes 0-255,
// random operands, offsets, variable ids and selectors) run on random
// contexts to a call cap: no fault, no hang, the machine's bounds kept.
#include "../script_fixture.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_script_commands.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/owner_checks.h"
#include "game/battle/engine/turn_order.h"
#include "game/data/items/item_data.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/creature/box_creature.h"
#include "game/system/memory/heap.h"
#include "support/fuzz.h"
#include "support/game_data_builder.h"

#include <memory>
#include <algorithm>
#include <random>
#include <vector>

namespace {

using test::Bytes;

// Each input loads a member number from 0 to 8, so 8 is one past the eight members that the first
// test writes to each archive.
constexpr u32 kMembers = 8;
// Reaching this cap ends an input without failing it. A random script may loop forever, and the
// bounds are what the test checks.
constexpr u32 kCallCap = 64;

// RandomWord draws from this list by position, so the order of the entries has no effect. A new
// opcode added here gets picked far more often than through the plain 0 to 255 draw.
const u32 kBuilt[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 50, 52, 53, 55, 56, 57, 58, 59, 60, 61,
    78, 79, 107, 108, 144, 145, 161, 162, 165, 166, 167, 168, 183, 197, 204, 210, 213, 219, 220, 222,
    62, 81, 82, 83, 87, 88, 89, 92, 94, 95, 97, 104, 105, 109, 113, 117, 118, 125, 129, 131, 133, 137, 138, 142,
    151, 152, 154, 155, 158, 159, 160, 180, 211,
    45, 46, 47, 48, 68, 80, 99, 102, 116, 123, 127, 135, 163, 173, 174, 187, 188, 200, 202, 203, 217, 221,
    49, 84, 85, 86, 90, 91, 101, 121, 122, 124, 128, 132, 143, 147, 181, 182, 208, 212,
    54, 66, 67, 69, 70, 71, 72, 73, 74, 75, 76, 175, 176, 177, 178, 179, 184, 185, 186, 189, 190, 191, 192, 193, 194,
    195, 196, 198, 199, 205, 206, 207, 214, 215, 216, 218,
    51, 63, 64, 65, 77, 93, 96, 98, 100, 103, 106, 110, 111, 112, 114, 115, 119, 120, 126, 130, 134, 136, 139, 140,
    141, 146, 148, 149, 150, 153, 156, 157, 164, 169, 170, 171, 172, 201, 209 };

// One roll from 0 to 99 picks the kind of word: 35% a listed opcode, 10% any byte, 20% 0 to 11,
// 15% 0 to 71, 10% a signed step, 5% the value 255 and 5% a full random word. The limits are
// cumulative, so a roll of 50 falls through the first two tests and gives 0 to 11. Moving one
// limit changes the share of the band after it too.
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
        // The cast to s32 comes before the subtraction, so the result runs from -8 to 8. As a u32,
        // -8 becomes 0xFFFFFFF8, which a command reading a signed offset takes as a jump
        // backwards.
        return static_cast<u32>(static_cast<s32>(random() % 17) - 8);
    }
    if (pick < 95) {
        return 255;
    }
    return random();
}

// Opcodes and operands are not told apart here: a script is a plain run of RandomWord values, and
// the machine decides what each word means. One script in twenty has 398 to 401 words, which is
// 1,592 to 1,604 bytes and so falls on both sides of the limit. The others have 0 to 39 words, so
// an empty script can occur.
Bytes RandomScript(std::mt19937 &random)
{
    // Mostly small, now and then at or past the 1,600-byte limit.
    const u32 words = random() % 20 == 0 ? 398 + random() % 4 : random() % 40;
    Bytes bytes;
    for (u32 i = 0; i < words; i++) {
        const u32 word = RandomWord(random);
        // Bytes go out lowest first, so the word 0x0102 is stored as 02 01 00 00.
        for (u32 b = 0; b < 4; b++) {
            bytes.push_back(static_cast<u8>(word >> (8 * b)));
        }
    }
    // Dropping one byte leaves a size that is not a multiple of four, so the loader also meets a
    // partial last word. The empty check is needed because pop_back on an empty vector is
    // undefined.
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
        // The seed depends only on the index, which the failure messages print. To replay one
        // input, start from the multiple of 16 at or below it: input 37 runs the scripts that
        // input 32 wrote.
        std::mt19937 random(0xBA77'1E00u + index);
        // Writing archives costs more than filling a context, so sixteen inputs share one set of
        // scripts. In these inputs the scripts take their draws before the context does.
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
        // The link bit is ORed in after the setup call, so it adds to the battle type chosen there
        // instead of replacing it.
        system_.battleType |= random() % 4 == 0 ? static_cast<u32>(BATTLE_BIT_LINK) : 0u;
        // Taken once the battle is set up and compared after the run, since no script may change
        // the number of battlers.
        const u32 battlers = system_.battlerCount;
        system_.outcome = 0;
        *c_ = BattleContext {};
        // Each of these words gets 255 or a number from 0 to 5, whatever the battler count is.
        // Commands therefore also meet words that name no battler, and must check them before
        // using them as an index.
        s32 *words[] = { &c_->attacker, &c_->defender, &c_->faintingBattler, &c_->switchingBattler, &c_->effectTarget,
            &c_->msgBattler, &c_->msgBattler2, &c_->abilityBattler, &c_->selectedBattler };
        for (s32 *word : words) {
            *word = static_cast<s32>(random() % 6 == 0 ? 255 : random() % 6);
        }
        c_->currentMove = static_cast<s32>(random() % 600);
        c_->turnOrderIndex = random() % 6;
        for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
            c_->speedOrder[i] = static_cast<u8>(random() % 5);
            // Current and maximum HP are drawn apart from 0 to 2, so zero is common, and so are a
            // maximum of 0 and an HP above the maximum.
            c_->battlers[i].hp = static_cast<s32>(random() % 3);
            c_->battlers[i].maxHp = random() % 3;
            c_->battlers[i].ability = static_cast<u8>(random() % 4);
            c_->battlers[i].species = static_cast<u16>(random() % 500);
            // The range is -2 to 13, just past both ends of the 0 to 12 that a stage normally
            // spans. A draw of 0 wraps in the unsigned subtraction, and the cast to s8 brings it
            // back to -2.
            c_->battlers[i].statStages[1] = static_cast<s8>(random() % 16 - 2);
            c_->battlers[i].statStages[2] = static_cast<s8>(random() % 16 - 2);
            // The commands of the entrances, faints and replacements read
            // these: slots past the party, turn flags, replies.
            c_->partySlot[i] = static_cast<u8>(random() % 8);
            c_->battlerTurnFlags[i] = random() % 2;
            c_->replyArea[i][0] = static_cast<u8>(random() % 9);
            // The counter-attacks read who hit whom, battler words that
            // may name nobody.
            const u32 from = random() % 4;
            // Damage is stored as a negative number, here 0 to -2, and only one random source per
            // battler gets an entry. The attacker words below are drawn separately, so they need
            // not agree with it.
            c_->moveStates[i].physicalDamageFrom[from] = -static_cast<s32>(random() % 3);
            c_->moveStates[i].lastPhysicalAttacker = static_cast<s32>(random() % 7) - 1;
            c_->moveStates[i].lastHitAttacker = static_cast<s32>(random() % 7) - 1;
            c_->moveStates[i].lastHitDamage = -static_cast<s32>(random() % 3);
        }
        c_->absentMask = static_cast<u8>(random() % 16);
        // The display commands read these: entry HP, hit result, the
        // message number, the wait counter, party orders and actions.
        c_->enemyStartHp = static_cast<u16>(random() % 3 == 0 ? 0 : random());
        c_->moveResultFlags = static_cast<u32>(random());
        c_->msgNumber = static_cast<s32>(random() % 300);
        c_->scriptWaitFrames = static_cast<s32>(random() % 8);
        for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
            for (u8 &slot : c_->partyOrder[i]) {
                // A quarter of the entries can be any byte; the rest are 0 to 5, the slots of a
                // full party.
                slot = static_cast<u8>(random() % 4 == 0 ? random() : random() % 6);
            }
            c_->actions[i].handlerStep = static_cast<s32>(random() % 20);
            c_->battlers[i].battlerEffectFlags = static_cast<u32>(random());
            c_->battlers[i].volatileStatus = static_cast<u32>(random());
        }
        // Plain assignment, unlike the battle type above, so a playback flag from an earlier input
        // does not stay set.
        system_.recordFlags = random() % 4 == 0 ? BATTLE_RECORD_PLAYBACK : 0u;
        // An arithmetic shift by 0 to 31 bits spreads the sizes evenly over the scales and keeps
        // the sign. Without a shift the value may be near either end of s32; a shift of 31 leaves
        // only 0 or -1.
        c_->hpChange = static_cast<s32>(random()) >> (random() % 32);
        c_->critMultiplier = static_cast<s32>(random() % 4);
        c_->critStage = static_cast<s32>(random() % 8) - 2;
        c_->typeOverride = static_cast<s32>(random() % 80);
        c_->msgMove = static_cast<s32>(random() % 600);
        c_->powerFactor = static_cast<s32>(random() % 30);
        // This must follow the reset of the context above, which would otherwise wipe the pending
        // command.
        if (random() % 8 == 0) {
            BattleContext_AddPendingCommand(c_, 0, random() % 4, 1 + random() % 60);
        }
        const u32 archive = archives[random() % 3];
        BattleScript_Load(c_, archive, random() % (kMembers + 1));
        u32 calls = 0;
        // A return value of 1 means the script has finished; after any other value it is called
        // again and goes on from where it stopped. The cap limits the number of calls, not the
        // work inside one, so a loop within a single call would show up as a hanging test.
        while (calls < kCallCap && BattleScript_Exec(&system_, c_) != 1) {
            calls++;
            // These checks run after each call that leaves the script unfinished, so a bad depth
            // or position is reported close to the command that caused it.
            ASSERT_GE(c_->callDepth, 0) << "input " << index;
            ASSERT_LE(c_->callDepth, 4) << "input " << index;
            ASSERT_GE(c_->scriptPos, 0) << "input " << index;
            // Equality is allowed: a position equal to the word count stands just behind the last
            // word.
            ASSERT_LE(c_->scriptPos, c_->scriptWords) << "input " << index;
            ASSERT_LE(c_->scriptWords, static_cast<s32>(BATTLE_SCRIPT_WORDS)) << "input " << index;
        }
        ASSERT_EQ(system_.battlerCount, battlers) << "input " << index;
    }
}

// Random records for the first moves (now and then cut short): ranges,
// accuracies, effects and flags the fight steps must bear.
void WriteRandomMoves(std::mt19937 &random)
{
    std::vector<Bytes> records(40);
    for (Bytes &record : records) {
        // One record in eight is cut to between 0 and 15 bytes, so the reader must cope with a
        // short or empty record. The creatures' usual move, 33, lies within these 40 records.
        record.resize(random() % 8 == 0 ? random() % 16 : 16);
        for (u8 &byte : record) {
            // A third of the bytes are 0 to 2, which makes low field values far more common than
            // an even spread over 256 would.
            byte = static_cast<u8>(random() % 3 == 0 ? random() % 3 : random());
        }
    }
    test::WriteGameArchive(BATTLE_MOVE_ARCHIVE, records);
}

// The sub-scripts the fight steps start, some of them random.
std::map<u32, Bytes> RandomSubScripts(std::mt19937 &random)
{
    static const u32 kFightSubScripts[] = { 1, 2, 7, 15, 16, 17, 19, 20, 21, 38, 42, 90, 180, 255, 256, 258, 278,
        281, 287, 293 };
    std::map<u32, Bytes> members;
    for (u32 m = 0; m < kMembers; m++) {
        if (random() % 4 == 0) {
            members[m] = RandomScript(random);
        }
    }
    // Numbers 1, 2 and 7 are also below kMembers, so they get a second chance here, and a second
    // script replaces the first.
    for (u32 sub : kFightSubScripts) {
        if (random() % 4 == 0) {
            members[sub] = RandomScript(random);
        }
    }
    return test::StandardSubScripts(members);
}

// Whole battles in the application on random scripts and move records:
// each ends or runs to the frame cap without a fault, and an ended battle
// leaves no heap 5.
TEST_F(BattleScriptFuzzTest, BattlesOnRandomScriptsEndOrRunToTheFrameCap)
{
    // A whole battle costs far more than one script, so a hundredth of the usual count is run, but
    // at least 20: a count of 1,000 gives 20 battles and 5,000 gives 50.
    const u32 count = std::max(test::FuzzCount() / 100, 20u);
    const u32 types[] = { BATTLE_TYPE_WILD, BATTLE_TYPE_TRAINER, BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE };
    u32 ended = 0;
    u32 hit = 0;
    for (u32 index = 0; index < count; index++) {
        std::mt19937 random(0x5EED'0000u + index);
        for (u32 archive : { BATTLE_SCRIPT_MOVE_ARCHIVE, BATTLE_SCRIPT_SUB_ARCHIVE, BATTLE_SCRIPT_EFFECT_ARCHIVE }) {
            std::map<u32, Bytes> members = archive == BATTLE_SCRIPT_SUB_ARCHIVE ? RandomSubScripts(random)
                                                                                 : std::map<u32, Bytes> {};
            // The condition on the archive skips this loop for the sub-scripts, which
            // RandomSubScripts has already filled.
            for (u32 m = 0; m < kMembers && archive != BATTLE_SCRIPT_SUB_ARCHIVE; m++) {
                members[m] = RandomScript(random);
            }
            // The creatures' move, and now and then a plain ending; every
            // fourth battle's move throws a ball (or not) and waits first.
            members[33] = random() % 3 == 0 ? test::BattleScriptBuilder().Return().Build() : RandomScript(random);
            // Battles 3, 7, 11 and so on get the capture commands. The operand alternates between
            // them: 3 / 4 % 2 is 0, 7 / 4 % 2 is 1, and 11 / 4 % 2 is 0 again.
            if (index % 4 == 3) {
                test::Bytes capture = test::BattleScriptBuilder()
                                          .Op(test::kBtlStartCaptureSequence, { index / 4 % 2 })
                                          .Op(test::kBtlWaitForEngineTask)
                                          .Build();
                // The earlier script is appended behind the capture, so its commands run only once
                // the wait is over.
                capture.insert(capture.end(), members[33].begin(), members[33].end());
                members[33] = capture;
            }
            test::WriteBattleScripts(archive, members);
        }
        WriteRandomMoves(random);
        // The setup has to be freed before the heaps are reset below, as its pointer would be
        // stale afterwards. Setting it to null prevents a second free.
        if (setup_ != nullptr) {
            BattleSetup_Free(setup_);
            setup_ = nullptr;
        }
        // A battle cut off at the cap leaves its heap and tasks behind.
        test::ResetGameHeaps();
        // Tasks left by a cut-off battle would otherwise run in this battle's frames, through the
        // SysTask_RunList call below, on memory that has been reset.
        SysTask_InitSystemLists();
        const u32 type = types[random() % std::size(types)];
        NewSetup(type);
        const u32 perSide = (type & BATTLE_TYPE_DOUBLE) != 0 ? 2 : 1;
        for (u32 side = 0; side < 2; side++) {
            for (u32 n = 0; n < perSide; n++) {
                // Species differ by side and place: 7 and 8 on side 0, 16 and 17 on side 1.
                CreatureRecord creature = test::MakeBattler({ .species = 7 + side * 9 + n });
                // Three creatures in four know move 33, whose script was prepared above. The
                // others know one of 0 to 7, the numbers of the random move scripts.
                const u32 move = random() % 4 == 0 ? random() % 8 : 33;
                // With 0 to 2 PP a creature starts without a usable move or soon runs out, so
                // battles reach that case within the frame cap.
                const u32 pp = random() % 3;
                Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1, &move);
                Creature_SetValue(&creature, CREATURE_VALUE_MOVE_1 + 4, &pp);
                BattleSetup_AddCreatureToParty(setup_, &creature, side);
            }
        }
        // Now and then the player answers as the AI does.
        for (u32 n = random() % 3 == 0 ? 6 : 0; n < 6; n++) {
            // Two battles in three queue six replies, half of them 255 and the rest 0 to 7. In the
            // others the loop starts at 6 and queues nothing.
            BattleDisplay_QueueReply(random() % 2 == 0 ? 255 : random() % 8);
        }
        const int cap = 150;
        // Cleared before the process starts, so that the steps searched below belong to this
        // battle alone.
        BattleController_ResetStepTrace();
        // The system tasks run each frame: the capture and experience
        // tasks the random scripts start take their turns.
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        int frames = 0;
        // The frame count does not rise on the call that ends the battle. An end on the 150th call
        // leaves 149 frames and counts as finished, while a battle still running after 150 calls
        // leaves the count equal to the cap.
        while (frames < cap && Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            frames++;
        }
        Process_Free(process);
        const bool finished = frames < cap;
        // The trace is read after the process is freed, so it must not live in the battle's own
        // heap.
        const BattleStepTrace *trace = BattleController_GetStepTrace();
        if (std::find(trace->steps, trace->steps + trace->count, 28) != trace->steps + trace->count) {
            hit++;
        }
        if (finished) {
            ended++;
            // Only a finished battle is held to this, since one stopped at the cap never got to
            // free its heap.
            ASSERT_FALSE(Heap_Exists(BATTLE_HEAP)) << "input " << index;
        }
        test::ResetDisplayLog();
    }
    // Without these two checks the test could pass while each battle stalled at its start. They
    // need only one battle each, as most random scripts may well lead nowhere.
    EXPECT_GT(ended, 0u);
    EXPECT_GT(hit, 0u) << "some battles reach the hit-outcome step";
}

// The turn-order, ability, escape and item rules on random battlers with
// random item data: abilities, hold effects, powers, stages and items past
// the table never read out of bounds, divide by zero or loop.
TEST_F(BattleScriptFuzzTest, RulesOnRandomItemsAndAbilitiesKeepTheirBounds)
{
    const u32 count = std::max(test::FuzzCount() / 10, 50u);
    // The context borrows this pointer and does not own it. The same table is refilled for each
    // input.
    auto items = std::make_unique<ItemTable>();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, { { 0, test::BattleScriptBuilder().Return().Build() } });
    for (u32 index = 0; index < count; index++) {
        std::mt19937 random(0x17E3'0000u + index);
        for (ItemData &record : items->records) {
            for (u8 &byte : record.bytes) {
                // Two bytes in three are zero, so many item fields stay at zero and the others
                // stand out singly.
                byte = random() % 3 == 0 ? static_cast<u8>(random()) : 0;
            }
        }
        random() % 2 == 0 ? Single() : Double();
        const u32 typeBits[] = { 0x1, 0x4, 0x8, 0x10, 0x20, 0x80, 0x200 };
        // Each bit is added with a chance of one in five, independently, so mixed battle types
        // occur that normal play may never build.
        for (const u32 bit : typeBits) {
            system_.battleType |= random() % 5 == 0 ? bit : 0;
        }
        *c_ = BattleContext {};
        // One input in eight has no item table at all, and the rules must then work without item
        // data.
        c_->aiArea.itemTable = random() % 8 == 0 ? nullptr : items.get();
        c_->attacker = static_cast<s32>(random() % 6 == 0 ? 255 : random() % 4);
        c_->defender = static_cast<s32>(random() % 6 == 0 ? 255 : random() % 4);
        c_->fieldConditions = static_cast<u32>(random());
        c_->sideConditions[0] = static_cast<u32>(random());
        c_->sideConditions[1] = static_cast<u32>(random());
        c_->turnCount = static_cast<s32>(random() % 20);
        c_->escapeAttempts = static_cast<u8>(random());
        for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
            BattlerRecord &r = c_->battlers[i];
            r.hp = static_cast<s32>(random() % 4 == 0 ? 0 : random() % 300);
            r.maxHp = random() % 8 == 0 ? 0 : random() % 300;
            r.speed = static_cast<u16>(random());
            r.ability = static_cast<u8>(random());
            // A quarter of the items are any 16-bit number, so ids at or past ITEM_COUNT reach the
            // table lookups.
            r.heldItem = static_cast<u16>(random() % 4 == 0 ? random() : random() % ITEM_COUNT);
            r.status = static_cast<u32>(random());
            r.volatileStatus = static_cast<u32>(random());
            r.battlerEffectFlags = static_cast<u32>(random());
            r.counterWordB = static_cast<u32>(random());
            r.type1 = static_cast<u8>(random() % 20);
            r.type2 = static_cast<u8>(random() % 20);
            r.species = static_cast<u16>(random() % 500);
            r.personality = static_cast<u32>(random());
            for (s8 &stage : r.statStages) {
                // A quarter of the stages are any signed byte, from -128 to 127, so a rule that
                // indexes by stage must limit it first.
                stage = static_cast<s8>(random() % 4 == 0 ? random() : random() % 13);
            }
            for (u32 slot = 0; slot < 4; slot++) {
                r.moves[slot] = static_cast<u16>(random() % 600);
                r.pp[slot] = static_cast<u8>(random() % 40);
            }
            c_->actions[i].kind = static_cast<s32>(random() % 6);
            c_->actions[i].handlerStep = static_cast<s32>(12 + random() % 30);
            c_->chosenSlot[i] = static_cast<u16>(random());
            c_->battlerRandom[i] = static_cast<u16>(random());
            c_->partySlot[i] = static_cast<u8>(random() % 8);
        }
        const u32 b = random() % 5;
        BattleMessage message {};
        // The three ordering calls come before the loop that checks the orders they fill. That
        // loop tests the range only, not that each battler appears once.
        BattleController_OrderActions(&system_, c_);
        BattleRules_SortTurnOrder(&system_, c_);
        BattleContext_ComputeSpeedOrder(&system_, c_);
        for (u32 i = 0; i < system_.battlerCount; i++) {
            ASSERT_LT(c_->actionOrder[i], system_.battlerCount) << "input " << index;
            ASSERT_LT(c_->speedOrder[i], system_.battlerCount) << "input " << index;
        }
        // Results are dropped from here on, because the calls are made only to show that they
        // return. State changed by one call, such as an item used up, is what the next one sees.
        BattleRules_CompareTurnOrder(&system_, c_, b, random() % 4, random() % 2 == 0);
        BattleRules_CountAbility(&system_, c_, random() % 12, b, random() % 256);
        BattleRules_CheckEscapeBlocked(&system_, c_, b, &message);
        BattleRules_TryEscape(&system_, c_, b);
        Battler_IsTrapped(&system_, c_, b);
        Battler_CheckAbilityStatusCure(&system_, c_, b, random() % 2 == 0);
        Battler_GetHeldItemHpStatusScript(&system_, c_, b, nullptr);
        Battler_RunHeldItemHpStatusCheck(&system_, c_, b);
        Battler_RunTurnEndHealItem(&system_, c_, b);
        Battler_RunTurnEndStatusItem(&system_, c_, b);
        BattleRules_EatTargetItem(&system_, c_, b);
        BattleRules_ApplyThrownItem(&system_, c_, b);
        BattleRules_CanSwitch(&system_, c_, b);
        Battler_HasTakeableItem(&system_, c_, b);
        BattleRules_LevelChanceSucceeds(&system_, c_);
        Battler_GetGaugeAlertKind(c_, b, 0, 0);
        // The mask keeps the battler within 0 to 3, so a drawn 4 becomes 0. The slot is not masked
        // and may be as high as 7.
        BattleContext_MoveSlotToFront(&system_, c_, b & 3, random() % 8);
    }
}

} // namespace
