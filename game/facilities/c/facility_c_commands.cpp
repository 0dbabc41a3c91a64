// Facility C's script commands: 118, 139-149 and 199.
#include "game/facilities/c/facility_c.h"

#include "game/battle/battle_app.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_challenge_commands.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/field/battles/battle_setup.h"
#include "game/graphics/display.h"
#include "game/sound/sound.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

using Thread = FacilityScriptThread;
using Operand = FacilityOperand;

constexpr u32 kBg2Bit = 1u << 2;
constexpr u32 kBattleScene = 5;
constexpr u32 kBattleMusic = 1119;

FacilitySoftReset sSoftReset;

constexpr auto Host = FacilityCommand_Host;
constexpr auto Store = FacilityCommand_Store;

// Another facility's challenge is no state of these commands.
constexpr auto State = FacilityCommand_State<FacilityCChallenge, FacilityC_IsLive>;
constexpr auto Challenge = FacilityCommand_Challenge<FacilityCChallenge, FacilityC_IsLive, 'C'>;

// The operand is read before the challenge is looked up, so a script without a challenge still has
// it taken. The variable then keeps its old value.
s32 GetSpeciesRecord(Thread *t)
{
    const auto var = FacilityScriptThread_ReadOperands(t, Operand::Var);
    FacilityCChallenge *c = var ? Challenge(t) : nullptr;
    if (c != nullptr) {
        Store(*var, static_cast<u16>(FacilityCChallenge_UpdateSpeciesRecord(c)));
    }
    return 1;
}

s32 NewChallenge(Thread *t)
{
    const auto operands
        = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value, Operand::Value);
    if (!operands) {
        return 0;
    }
    const auto [resume, mode, slot1, slot2] = *operands;
    // Room must be made before the new challenge is built. If that is refused, the facility state
    // stays as MakeRoom left it and nothing is allocated.
    if (!FacilityCommand_MakeRoom<State, FacilityCChallenge_Free, 'C'>(t)) {
        return 0;
    }
    FacilityCChallenge *c = FacilityCChallenge_New(FacilitySystem_GetArgs(Host(t))->save, static_cast<u8>(resume),
        static_cast<u8>(mode), static_cast<u8>(slot1), static_cast<u8>(slot2));
    // New may return null, and that is stored as well. The other commands then find no challenge
    // and do nothing.
    FacilitySystem_SetFacilityState(Host(t), c);
    return 0;
}

s32 DrawOpponent(Thread *t)
{
    // The value itself is not used, but the script carries the operand, so it must be read.
    const auto value = FacilityScriptThread_ReadOperands(t, Operand::Value);
    FacilityCChallenge *c = value ? Challenge(t) : nullptr;
    if (c != nullptr) {
        FacilityCChallenge_DrawOpponent(c);
    }
    return 0;
}

s32 OpenTypeScreen(Thread *t)
{
    FacilityCChallenge *c = Challenge(t);
    if (c == nullptr) {
        return 0;
    }
    FacilityC_OpenTypeScreen(Host(t), c);
    return 1;
}

s32 EndBattle(Thread *t)
{
    FacilityCChallenge *c = Challenge(t);
    if (c == nullptr || c->setup == nullptr) {
        return 0;
    }
    // The result is read before the setup that holds it is freed. Clearing the pointer afterwards
    // keeps a second call, or FacilityCChallenge_Free, from freeing it again.
    c->lastWon = FacilityBattle_IsWin(c->setup->result) ? 1 : 0;
    FacilityBattle_Free(c->setup);
    c->setup = nullptr;
    return 0;
}

s32 StartBattle(Thread *t)
{
    FacilityCChallenge *c = Challenge(t);
    if (c == nullptr) {
        return 0;
    }
    // A setup left over from an earlier battle is freed here, as the pointer is about to be
    // replaced.
    if (c->setup != nullptr) {
        FacilityBattle_Free(c->setup);
    }
    c->setup = FacilityC_CreateBattleSetup(c, FacilitySystem_GetArgs(Host(t)));
    Sound_SetSceneAndPlayBgm(kBattleScene, kBattleMusic, 1);
    // Without a setup no battle starts, though the music has already changed. The child app works
    // on the setup, so it has to stay alive until command 143 takes the result.
    if (c->setup != nullptr) {
        FacilitySystem_StartChildApp(Host(t), &BattleApp_ProcessTemplate, c->setup, 0, nullptr);
    }
    return 1;
}

// The operand a picks the first or second trainer of the current battle, and anything above 1
// gives 0. The trainer starts zeroed because the class is read from it even when the load fails.
u16 OpponentGraphics(const FacilityCChallenge *c, u8 a)
{
    if (a > 1) {
        return 0;
    }
    FacilityTrainer trainer {};
    FacilityTrainerData *data = FacilityTrainer_Load(&trainer,
        c->trainerIds[2 * (c->battleIndex % FACILITY_C_BATTLES) + a], FACILITY_HEAP, FACILITY_TRAINER_ARCHIVE);
    if (data != nullptr) {
        Heap_Free(data);
    }
    return FacilityTrainer_GetActorGraphics(static_cast<u8>(trainer.trainerClass));
}

// Writes back the items noted when the challenge was made, straight into the save's party. An item
// used up or swapped since then is undone, and a creature that held nothing is set to 0 again.
void RestoreHeldItems(FacilityCChallenge *c)
{
    for (u32 i = 0; i < FacilityC_GetPartySize(c->mode); ++i) {
        CreatureRecord *creature = FacilityC_GetEnteredCreature(c, i);
        if (creature != nullptr) {
            const u32 item = c->heldItems[i];
            Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &item);
        }
    }
}

// Runs one numbered sub-operation. Those that answer write to var, and a number not listed does
// nothing. The battle index is wrapped to 0-9 for array access, since it can stand at 10 between
// the last battle and the cleared round.
void Operation(FacilityCChallenge *c, u8 op, u8 a, u16 *var)
{
    const u8 b = c->battleIndex % FACILITY_C_BATTLES;
    switch (op) {
    case 2:
        // A value past the last mode becomes 3, so 7 gives mode 3 and the mode stays a valid row
        // of the rank table.
        c->mode = a < FACILITY_C_MODES ? a : 3;
        break;
    case 3:
        Store(var, c->screenResult);
        break;
    case 4:
        Store(var, c->streak);
        break;
    case 5:
        // The streak stops at 9,999. The round does not follow it here and moves only when a round
        // is cleared.
        if (c->streak < FACILITY_C_COUNT_MAX) {
            c->streak++;
        }
        break;
    case 7:
        sSoftReset.Run(0);
        break;
    case 9:
        Store(var, FacilityCSavedChallenge_IsSuspended(c->saved) ? 1 : 0);
        break;
    case 10:
        // Kind 2 suspends the challenge and leaves the species streak and the continue flag alone.
        FacilityCChallenge_Save(c, 2);
        break;
    case 14:
        // After the tenth battle this answers 10, which tells the script the round is over.
        // Sub-operation 22 then sets the index back to 0.
        c->battleIndex++;
        Store(var, c->battleIndex);
        break;
    case 15: {
        const CreatureRecord *lead = FacilityC_GetEnteredCreature(c, 0);
        Store(var, lead != nullptr ? static_cast<u16>(Creature_GetValue(lead, CREATURE_VALUE_SPECIES, nullptr)) : 0);
        break;
    }
    case 17:
        Store(var, c->mode);
        break;
    case 19:
        // Mode 2 answers a fixed 10 in place of its round.
        Store(var, c->mode == 2 ? 10 : c->round);
        break;
    case 20:
        Store(var, OpponentGraphics(c, a));
        break;
    case 21:
        FacilityCChallenge_ResetRanks(c);
        break;
    case 22:
        FacilityCChallenge_ClearRound(c);
        break;
    case 23:
        Store(var, c->battleIndex);
        break;
    case 24:
        Store(var, c->partnerValue);
        break;
    case 27:
        RestoreHeldItems(c);
        break;
    case 28: {
        // Raises the type just beaten by one rank and stops at 10, where it can't be picked any
        // more. Sub-operation 35 can bring the ranks back down once all types are there.
        const u8 rank = FacilityC_GetRank(c, c->chosenCell);
        if (rank < FACILITY_C_RANK_MAX) {
            FacilityC_SetRank(c, c->chosenCell, rank + 1);
        }
        break;
    }
    case 29:
        // The entries are registered before the table is set with this challenge as its context.
        // FacilityCChallenge_Free releases that context again.
        FacilityC_RegisterLinkEntries();
        FacilityLink_SetCommandTable(c);
        break;
    case 30:
        Store(var, Facility_IsLinkMode(c->mode) ? 1 : 0);
        break;
    case 31:
        // The sense is inverted: operand 0 shows the layer, any other value hides it.
        Display_ToggleMainLayers(kBg2Bit, a == 0 ? 1 : 0);
        break;
    case 32:
        // Loads both trainers of the current battle into opponents. Command 149 prints from there,
        // so this has to run after the draw and before any trainer text.
        for (u32 i = 0; i < 2; ++i) {
            FacilityTrainer_Init(
                &c->opponents[i].trainer, c->trainerIds[2 * b + i], FACILITY_HEAP, FACILITY_TRAINER_ARCHIVE);
        }
        break;
    case 33:
        Store(var, FacilityC_GetRank(c, c->chosenCell));
        break;
    case 34:
        Store(var, FacilityC_GetRoundAward(c));
        break;
    case 35:
        FacilityCChallenge_ResetClearedRanks(c);
        break;
    case 36:
        // Has to run before command 140, which needs the root for the opponent's level in every
        // mode but 2.
        FacilityCChallenge_StoreLevelRoot(c);
        break;
    case 37:
        Store(var, FacilityC_GetBossCue(c));
        break;
    default:
        break;
    }
}

s32 OperationCmd(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::U8, Operand::U8, Operand::Var);
    FacilityCChallenge *c = operands ? Challenge(t) : nullptr;
    if (c != nullptr) {
        // The third operand is part of the script's layout and is read only to reach the variable
        // behind it.
        const auto [op, a, unused, var] = *operands;
        (void)unused;
        Operation(c, op, a, var);
    }
    return 0;
}

s32 PrintTrainerText(Thread *t)
{
    const auto n = FacilityScriptThread_ReadOperands(t, Operand::U8);
    FacilityCChallenge *c = State(t);
    // Only two opponents are kept, so an index above 1 is refused before the array is touched.
    if (!n || c == nullptr || *n > 1) {
        return 0;
    }
    // The phrase is copied byte for byte into the type the printer takes, which works only while
    // both have the same size.
    static_assert(sizeof(FacilityTrainerText) == sizeof(FacilityPhrase));
    FacilityTrainerText text;
    std::memcpy(&text, &c->opponents[*n].trainer.intro, sizeof text);
    return FacilityMessage_PrintTrainerText(t, &text);
}

s32 RecordTvTopic(Thread *t)
{
    FacilityCChallenge *c = Challenge(t);
    // Only mode 0 records a topic. In the other modes the command does nothing.
    if (c != nullptr && c->mode == 0) {
        FacilityC_RecordTvTopic(c);
    }
    return 0;
}

constexpr auto SendLink = &FacilityCommand_SendLinkData<Challenge, FacilityCChallenge_SendLinkMessage>;
constexpr auto WaitLinkPair = &FacilityCommand_WaitLinkPair<State, true>;
constexpr auto FreeChallenge = &FacilityCommand_FreeChallenge<State, FacilityCChallenge_Free>;
constexpr auto GetBattleWon = &FacilityCommand_GetBattleWon<Challenge>;

} // namespace

void FacilityC_SetSoftReset(void (*reset)(u32 parameter))
{
    sSoftReset.hook = reset;
}

// Pairs each command number with its handler. The entry with a null handler marks the end, so new
// commands go before it.
const FacilityCommandEntry FacilityScript_FacilityCCommands[] = { { 118, GetSpeciesRecord }, { 139, NewChallenge },
    { 140, DrawOpponent }, { 141, FreeChallenge }, { 142, OpenTypeScreen }, { 143, EndBattle },
    { 144, StartBattle }, { 145, OperationCmd }, { 146, GetBattleWon }, { 147, SendLink }, { 148, WaitLinkPair },
    { 149, PrintTrainerText }, { 199, RecordTvTopic }, { 0, nullptr } };
