// Facility B's script commands, 92-107.
#include "game/facilities/b/facility_b.h"

#include "game/battle/battle_app.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_challenge_commands.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string_template.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using Thread = FacilityScriptThread;
using Operand = FacilityOperand;

constexpr u32 kScrollLayer = 2;
constexpr u32 kPaletteLayer = 3;
constexpr u32 kScrollPriority = 5;

// Holds the reset that sub-operation 7 runs; FacilityB_SetSoftReset changes its hook.
FacilitySoftReset sSoftReset;

constexpr auto Host = FacilityCommand_Host;
constexpr auto Store = FacilityCommand_Store;

// Another facility's challenge is no state of these commands.
constexpr auto State = FacilityCommand_State<FacilityBChallenge, FacilityB_IsLive>;
constexpr auto Challenge = FacilityCommand_Challenge<FacilityBChallenge, FacilityB_IsLive, 'B'>;

s32 CreateChallenge(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value);
    if (!operands) {
        return 0;
    }
    const auto [resume, mode, level] = *operands;
    FacilityAppArgs *args = FacilitySystem_GetArgs(Host(t));
    // Has to come before the creation. FacilityB_FreeChallenge clears the live pointer, so
    // releasing an old challenge afterwards would cut off the new one.
    if (!FacilityCommand_MakeRoom<State, FacilityB_FreeChallenge, 'B'>(t)) {
        return 0;
    }
    FacilityBChallenge *b
        = FacilityB_CreateChallenge(args->save, static_cast<u8>(resume), static_cast<u8>(mode), static_cast<u8>(level));
    // A failed creation stores null here, and the later commands then find no challenge and do
    // nothing.
    FacilitySystem_SetFacilityState(Host(t), b);
    return 0;
}

s32 PrepareRound(Thread *t)
{
    const auto flag = FacilityScriptThread_ReadOperands(t, Operand::Value);
    FacilityBChallenge *b = flag ? Challenge(t) : nullptr;
    if (b != nullptr) {
        FacilityB_PrepareRound(b, *flag);
    }
    return 0;
}

s32 OpenScreen(Thread *t, u8 kind)
{
    FacilityBChallenge *b = Challenge(t);
    if (b == nullptr) {
        return 0;
    }
    // Clears the rental picks left from the start of the round. A leftover of 2 or more in the
    // partner's place would make FacilityB_ApplySwap carry out a swap nobody made.
    if (kind == FACILITY_B_SCREEN_SWAP) {
        std::fill(std::begin(b->screenResults), std::end(b->screenResults), 0);
    }
    FacilityB_OpenScreen(Host(t), b, kind);
    return 1;
}

s32 OpenRentalScreen(Thread *t)
{
    return OpenScreen(t, FACILITY_B_SCREEN_RENTAL);
}

s32 OpenSwapScreen(Thread *t)
{
    return OpenScreen(t, FACILITY_B_SCREEN_SWAP);
}

s32 EndBattle(Thread *t)
{
    FacilityBChallenge *b = Challenge(t);
    if (b == nullptr || b->setup == nullptr) {
        return 0;
    }
    // The result lives in the setup, so it is copied out before the setup is freed. Nulling the
    // pointer keeps FacilityB_FreeChallenge from freeing it again and turns a second call into a
    // no-op.
    b->lastWon = FacilityBattle_IsWin(b->setup->result) ? 1 : 0;
    FacilityBattle_Free(b->setup);
    b->setup = nullptr;
    return 0;
}

s32 StartBattle(Thread *t)
{
    FacilityBChallenge *b = Challenge(t);
    if (b == nullptr) {
        return 0;
    }
    // A setup that EndBattle never collected is released before its pointer is overwritten.
    if (b->setup != nullptr) {
        FacilityBattle_Free(b->setup);
    }
    b->setup = FacilityB_CreateBattleSetup(b, FacilitySystem_GetArgs(Host(t)));
    if (b->setup != nullptr) {
        FacilitySystem_StartChildApp(Host(t), &BattleApp_ProcessTemplate, b->setup, 0, nullptr);
    }
    return 1;
}

// Moves the layer down by one on each run. The offset goes 254, 255, 0, a cycle of 256 steps.
void ScrollTask(SysTask *task, void *data)
{
    auto *b = static_cast<FacilityBChallenge *>(data);
    // The layer went with its room: the task goes too.
    if (b->system == nullptr || !b->system->sceneExists || b->system->scene != b->scrollScene) {
        SysTask_Remove(task);
        // Tells sub-operation 32 and FacilityB_FreeChallenge that there is no task left to remove,
        // and lets sub-operation 31 start a new one.
        b->scrollTask = nullptr;
        return;
    }
    BgConfig *bg = FacilityScene_GetBgConfig(b->scrollScene);
    const s32 y = Bg_GetYOffset(bg, kScrollLayer);
    if (y >= 255) {
        Bg_ScheduleSetOffset(bg, kScrollLayer, BG_OP_SET_Y, 0);
    } else {
        Bg_ScheduleSetOffset(bg, kScrollLayer, BG_OP_ADD_Y, 1);
    }
}

// Serves sub-operations 15 (species), 16 (a move) and 17 (first type). Species and moves are read
// from the facility creature directly; the type needs a full record, which is built at the
// facility level and freed again.
u16 NextCreatureValue(FacilityBChallenge *b, u8 a, u8 bMove, u8 op)
{
    if (a >= FACILITY_B_SIDE) {
        return 0;
    }
    const FacilityCreature &c = b->next.creatures[a];
    switch (op) {
    case 15:
        return static_cast<u16>(FacilityCreature_GetSpecies(&c));
    case 16:
        return bMove < 4 ? c.moves[bMove] : 0;
    default: {
        CreatureRecord *record = Creature_New(FACILITY_HEAP);
        if (record == nullptr) {
            return 0;
        }
        FacilityCreature_ToCreature(&c, record, Facility_LevelCode(FacilityB_GetLevel(b->level)));
        const u16 type = static_cast<u16>(Creature_GetValue(record, CREATURE_VALUE_TYPE_1, nullptr));
        Heap_Free(record);
        return type;
    }
    }
}

u16 TrainerActor(FacilityBChallenge *b, u8 a)
{
    if (a > 1) {
        return 0;
    }
    // Trainer a = 0 uses the first run of seven ids, a = 1 the second: in the battle with index 2
    // these are entries 2 and 9.
    const u32 index = b->battleIndex % FACILITY_B_BATTLES + FACILITY_B_BATTLES * a;
    FacilityTrainer trainer {};
    FacilityTrainerData *data
        = FacilityTrainer_Load(&trainer, b->trainerIds[index], FACILITY_HEAP, FACILITY_TRAINER_ARCHIVE);
    // Only the trainer class is needed, and that sits in the local struct, so the loaded data can
    // go at once. The struct starts zeroed, so the class has a value even if nothing was loaded.
    if (data != nullptr) {
        Heap_Free(data);
    }
    return FacilityTrainer_GetActorGraphics(static_cast<u8>(trainer.trainerClass));
}

// Carries out one sub-operation of command 99. Those with a result put it in var, the others leave
// var alone. The numbers come from the script, so they must not be reassigned; gaps such as 6, 8
// and 25 do nothing.
void Access(Thread *t, FacilityBChallenge *b, u8 op, u8 a, u8 bb, u16 *var)
{
    switch (op) {
    case 0:
        b->scriptByte = a;
        break;
    case 1:
        // Level and mode are held to 0-1 and 0-3 as in FacilityB_CreateChallenge, since FlagBit
        // and the record ids are built from them.
        b->level = a != 0 ? 1 : 0;
        break;
    case 2:
        b->mode = a <= 3 ? a : 3;
        break;
    case 3:
        Store(var, a < FACILITY_B_RENTALS ? b->screenResults[a] : 0);
        break;
    case 4:
        Store(var, b->streak);
        break;
    case 5:
        // Counts a win up to 9,999. roundCount doesn't follow; it moves only in
        // FacilityB_ClearRound.
        if (b->streak < FACILITY_B_COUNT_MAX) {
            b->streak++;
        }
        break;
    case 7:
        sSoftReset.Run(0);
        break;
    case 9:
        Store(var, FacilityBSaved_IsSaved(b->saved) ? 1 : 0);
        break;
    case 10:
        FacilityB_SaveProgress(b, 2);
        break;
    case 14:
        // Not wrapped: after the seventh battle the script gets 7. Array accesses take the index
        // modulo 7 until FacilityB_ClearRound resets it.
        b->battleIndex++;
        Store(var, b->battleIndex);
        break;
    case 15:
    case 16:
    case 17:
        Store(var, NextCreatureValue(b, a, bb, op));
        break;
    case 18:
        Store(var, FacilityB_GetCommonType(b));
        break;
    case 19:
        Store(var, FacilityB_GetEffectiveWins(b));
        break;
    case 20:
        Store(var, TrainerActor(b, a));
        break;
    case 21:
        FacilityB_SaveProgress(b, 1);
        break;
    case 22:
        FacilityB_ClearRound(b);
        break;
    case 23:
        Store(var, b->battleIndex);
        break;
    case 24:
        Store(var, b->partnerA);
        break;
    case 26:
        Store(var, b->partnerB);
        break;
    case 27:
        FacilityB_RegisterLinkEntries();
        // The challenge itself is the link context, which is why FacilityB_FreeChallenge releases
        // the context before anything else.
        FacilityLink_SetCommandTable(b);
        break;
    case 28:
        Store(var, Facility_IsLinkMode(b->mode) ? 1 : 0);
        break;
    case 29:
        Store(var, b->mode);
        break;
    case 30: {
        FacilityScene *scene = FacilitySystem_GetScene(Host(t));
        BgConfig *bg = scene != nullptr ? FacilityScene_GetBgConfig(scene) : nullptr;
        if (bg != nullptr) {
            Bg_SetTilemapRectPalette(bg, kPaletteLayer, 3, 10, 26, 11, a);
            Bg_ScheduleTilemapCopy(bg, kPaletteLayer);
        }
        break;
    }
    case 31: {
        FacilitySystem *host = Host(t);
        FacilityScene *scene = host->sceneExists ? FacilitySystem_GetScene(host) : nullptr;
        // One scroll task at a time: a second one would move the layer twice as fast, and the
        // pointer to the first would be lost.
        if (scene == nullptr || b->scrollTask != nullptr) {
            break;
        }
        // Stored before the task is created because the task compares them with the current room
        // on every run.
        b->system = host;
        b->scrollScene = scene;
        b->scrollTask = SysTask_Create(ScrollTask, b, kScrollPriority);
        break;
    }
    case 32:
        if (b->scrollTask != nullptr) {
            SysTask_Remove(b->scrollTask);
            b->scrollTask = nullptr;
        }
        break;
    case 33:
        // Fills both opponents of the current battle. PrintTrainerText reads its text from here,
        // so this has to run before it.
        for (u32 i = 0; i < 2; ++i) {
            FacilityTrainer_Init(&b->opponents[i].trainer,
                b->trainerIds[b->battleIndex % FACILITY_B_BATTLES + FACILITY_B_BATTLES * i], FACILITY_HEAP,
                FACILITY_TRAINER_ARCHIVE);
        }
        break;
    case 34: {
        // Limited to the creatures really present, as the party may be smaller than the mode's
        // size. Without a string template the loop ends before its first step.
        const u32 n = std::min<u32>(FacilityB_GetPartySize(b->mode), Party_GetCount(b->playerParty));
        for (u32 i = 0; i < n && t->engine->stringTemplate != nullptr; ++i) {
            StringTemplate_SetSpeciesName(
                t->engine->stringTemplate, i, Creature_GetBoxForm(Party_GetCreature(b->playerParty, i)));
        }
        break;
    }
    case 35:
        Store(var, FacilityB_GetRoundAward(b));
        break;
    case 36:
        // Raises only the challenge's swap count; unlike FacilityB_ApplySwap it leaves the game
        // record untouched.
        if (b->swapCount < FACILITY_B_COUNT_MAX) {
            b->swapCount++;
        }
        break;
    case 37:
        Store(var, FacilityB_GetBossCue(b));
        break;
    case 38:
        FacilityB_AppendPartnerCreatures(b);
        break;
    case 39:
        FacilityB_RebuildNextOpponents(b);
        break;
    case 40:
        FacilityB_BuildRentalParty(b);
        break;
    case 41:
        // Hands out the old value before setting the flag, so the first call gives 0 and later
        // ones in the same challenge give 1.
        Store(var, b->onceFlag);
        b->onceFlag = 1;
        break;
    default:
        break;
    }
}

s32 AccessCmd(Thread *t)
{
    // Operands are read before the challenge is looked up, so the script moves past them even when
    // there is nothing to act on.
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::U8, Operand::U8, Operand::Var);
    FacilityBChallenge *b = operands ? Challenge(t) : nullptr;
    if (b != nullptr) {
        const auto [op, a, bb, var] = *operands;
        Access(t, b, op, a, bb, var);
    }
    return 0;
}

// Turns a function that takes just the challenge into a script command, so the table can name the
// FacilityB_ functions directly.
template <auto Step> constexpr auto OnChallenge = &FacilityCommand_OnChallenge<Challenge, Step>;

s32 PrintTrainerText(Thread *t)
{
    const auto n = FacilityScriptThread_ReadOperands(t, Operand::U8);
    FacilityBChallenge *b = State(t);
    // There are two opponents, so 1 is the highest number accepted.
    if (!n || b == nullptr || *n > 1) {
        return 0;
    }
    static_assert(sizeof(FacilityTrainerText) == sizeof(FacilityPhrase));
    FacilityTrainerText text;
    // The two types are distinct but equal in size, which the assertion guards; copying the bytes
    // avoids reading one through a pointer to the other.
    std::memcpy(&text, &b->opponents[*n].trainer.intro, sizeof text);
    return FacilityMessage_PrintTrainerText(t, &text);
}

constexpr auto SendLinkData = &FacilityCommand_SendLinkData<Challenge, FacilityB_SendLinkData>;
constexpr auto WaitLinkData = &FacilityCommand_WaitLinkPair<State, true>;
constexpr auto FreeChallenge = &FacilityCommand_FreeChallenge<State, FacilityB_FreeChallenge>;
constexpr auto GetBattleResult = &FacilityCommand_GetBattleWon<Challenge>;

} // namespace

void FacilityB_SetSoftReset(void (*reset)(u32 parameter))
{
    sSoftReset.hook = reset;
}

// The pair { 0, nullptr } ends the table and must stay last. Commands 101, 102 and 103 depend on
// each other in that order: 102 needs the set ids that 101 puts aside and the opponent party that
// 103 replaces.
const FacilityCommandEntry FacilityScript_FacilityBCommands[] = { { 92, CreateChallenge }, { 93, PrepareRound },
    { 94, FreeChallenge }, { 95, OpenRentalScreen }, { 96, EndBattle }, { 97, StartBattle }, { 98, OpenSwapScreen },
    { 99, AccessCmd }, { 100, OnChallenge<FacilityB_BuildBattleParties> },
    { 101, OnChallenge<FacilityB_DrawNextOpponent> }, { 102, OnChallenge<FacilityB_ApplySwap> },
    { 103, OnChallenge<FacilityB_RebuildOpponentParty> }, { 104, GetBattleResult }, { 105, SendLinkData },
    { 106, WaitLinkData }, { 107, PrintTrainerText }, { 0, nullptr } };
