// Facility D's script commands: 80-82 (the points windows) and 151-169.
#include "game/facilities/d/facility_d.h"

#include "game/battle/battle_app.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_challenge_commands.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/records/facility_trainer.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/frame/main_loop.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>

namespace {

using Thread = FacilityScriptThread;
using Operand = FacilityOperand;

// Turns Facility D's script commands into calls on the challenge record that the script's host
// holds. A command reads its operands from the thread, fetches the challenge through State or
// Challenge, and returns without effect when one it needs is absent. CreateChallenge installs that
// record, so it has to run before the commands that work on it; the points commands go straight to
// the save data instead. AccessCmd gathers many small reads and writes behind one operation
// number. FacilityDChallenge_CloseMenu works the other way, letting the link code answer through
// the variable named at creation, and the table at the end ties command numbers to handlers.
constexpr u32 kPanelLayer = 3;

// Holds the hook that FacilityD_SetSoftReset installs and operation 7 of Access runs. It belongs
// to the program, not to a challenge, so it outlives them.
FacilitySoftReset sSoftReset;

constexpr auto Host = FacilityCommand_Host;
constexpr auto Store = FacilityCommand_Store;

// Another facility's challenge is no state of these commands.
constexpr auto State = FacilityCommand_State<FacilityDChallenge, FacilityD_IsLive>;
constexpr auto Challenge = FacilityCommand_Challenge<FacilityDChallenge, FacilityD_IsLive, 'D'>;

// Ids from LOCAL up to SHARED and from WAIT up to END belong to a single thread. The range between
// them, SHARED up to WAIT, lives in the engine and outlasts a thread, which is why
// FacilityDChallenge_CloseMenu treats the two kinds differently.
bool IsThreadVar(u16 id)
{
    return (id >= FACILITY_VAR_LOCAL && id < FACILITY_VAR_SHARED) || (id >= FACILITY_VAR_WAIT && id < FACILITY_VAR_END);
}

// Builds the challenge from five values and a variable id. The id is read as a plain U16, not as a
// variable, because it is kept and looked up later, when a menu has to be closed.
s32 CreateChallenge(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(
        t, Operand::Value, Operand::Value, Operand::Value, Operand::Value, Operand::Value, Operand::U16);
    if (!operands) {
        return 0;
    }
    const auto [resume, mode, slot1, slot2, slot3, varId] = *operands;
    FacilityAppArgs *args = FacilitySystem_GetArgs(Host(t));
    // An earlier state is dealt with before the new one is built; when no room can be made,
    // nothing is created and the host's state is left to that call's outcome.
    if (!FacilityCommand_MakeRoom<State, FacilityDChallenge_Free, 'D'>(t)) {
        return 0;
    }
    FacilityDChallenge *d = FacilityDChallenge_New(args->save, static_cast<u8>(resume), static_cast<u8>(mode),
        static_cast<u8>(slot1), static_cast<u8>(slot2), static_cast<u8>(slot3));
    if (d != nullptr) {
        // These three fields let FacilityDChallenge_CloseMenu find the script's result variable
        // again. The thread is noted only for a variable that lives in a thread, since a shared
        // one can be reached through the host's engine alone.
        d->resultVarId = varId;
        d->resultHost = Host(t);
        d->resultThread = IsThreadVar(varId) ? t : nullptr;
    }
    // Runs even when creation gave null, so the host then holds no state and the commands that
    // look for a challenge do nothing.
    FacilitySystem_SetFacilityState(Host(t), d);
    return 0;
}

// The script's resume value is only a wish: a resumed start also needs the saved record to be
// suspended. A nonzero value with an unsuspended record takes the fresh path.
s32 Prepare(Thread *t)
{
    const auto resume = FacilityScriptThread_ReadOperands(t, Operand::Value);
    FacilityDChallenge *d = resume ? Challenge(t) : nullptr;
    if (d == nullptr) {
        return 0;
    }
    // A refused suspended record started fresh: it is prepared fresh too.
    if (*resume != 0 && FacilityDSaved_IsSuspended(d->saved)) {
        FacilityDChallenge_PrepareResumed(d);
    } else {
        FacilityDChallenge_PrepareFresh(d);
    }
    return 0;
}

// One body serves the screen commands; the screen kind is fixed at compile time by the table row.
// It returns 1 only when a challenge exists and the screen was asked for.
template <u8 Kind> s32 OpenScreen(Thread *t)
{
    FacilityDChallenge *d = Challenge(t);
    if (d == nullptr) {
        return 0;
    }
    FacilityD_OpenScreen(Host(t), d, Kind);
    return 1;
}

s32 EndBattle(Thread *t)
{
    FacilityDChallenge *d = Challenge(t);
    if (d != nullptr) {
        FacilityDChallenge_TakeBattleResults(d);
    }
    return 0;
}

// Builds the battle setup from the challenge and hands it to the battle as a child application.
// The setup stays in d->setup, so the challenge keeps hold of it while the battle uses it.
s32 StartBattle(Thread *t)
{
    FacilityDChallenge *d = Challenge(t);
    if (d == nullptr) {
        return 0;
    }
    // The pointer is overwritten below, so the setup of an earlier battle has to be freed first or
    // it would be lost.
    if (d->setup != nullptr) {
        FacilityBattle_Free(d->setup);
    }
    d->setup = FacilityD_CreateBattleSetup(d, FacilitySystem_GetArgs(Host(t)));
    // A setup that could not be built starts no battle, but the command still returns 1, as it
    // does after a start.
    if (d->setup != nullptr) {
        FacilitySystem_StartChildApp(Host(t), &BattleApp_ProcessTemplate, d->setup, 0, nullptr);
    }
    return 1;
}

// Gives the actor graphics for opponent trainer 0 or 1 of the current battle, and 0 for a higher
// number.
u16 TrainerActor(FacilityDChallenge *d, u8 a)
{
    if (a > 1) {
        return 0;
    }
    FacilityTrainer trainer {};
    // trainerIds holds two runs of FACILITY_D_BATTLES ids, one for each trainer. The remainder
    // keeps the battle inside its run: a battleIndex equal to FACILITY_D_BATTLES wraps to entry 0
    // for a = 0 and to entry FACILITY_D_BATTLES for a = 1.
    FacilityTrainerData *data = FacilityTrainer_Load(&trainer,
        d->trainerIds[d->battleIndex % FACILITY_D_BATTLES + FACILITY_D_BATTLES * a], FACILITY_HEAP,
        FACILITY_TRAINER_ARCHIVE);
    // Only the class in the local trainer is needed, so the loaded data is freed at once.
    if (data != nullptr) {
        Heap_Free(data);
    }
    return FacilityTrainer_GetActorGraphics(static_cast<u8>(trainer.trainerClass));
}

// The scene may be absent; the panel code is then called with a null background and has to cope
// with it.
void DrawPanel(Thread *t, FacilityDChallenge *d)
{
    FacilityScene *scene = FacilityScriptEngine_GetScene(t->engine);
    BgConfig *bg = scene != nullptr ? FacilityScene_GetBgConfig(scene) : nullptr;
    const FacilityDRounds rounds { d->mode, d->rounds, d->partnerRounds };
    FacilityD_DrawRoundPanel(bg, &rounds, kPanelLayer);
}

// Carries out one numbered operation. a and b are small arguments, and var receives the answer of
// operations that have one. An unknown number changes nothing and leaves var as it was.
void Access(Thread *t, FacilityDChallenge *d, u8 op, u8 a, u8 b, u16 *var)
{
    switch (op) {
    case 2:
        if (a < 4) {
            d->mode = a;
        } else {
            Facility_Log("facility D mode %u refused", a);
        }
        break;
    case 3:
        Store(var, a < FACILITY_D_SCREEN_RESULTS ? d->screenResults[a] : 0);
        break;
    case 4:
        Store(var, d->streak);
        break;
    case 5:
        // The streak stops at FACILITY_D_COUNT_MAX instead of wrapping to 0.
        if (d->streak < FACILITY_D_COUNT_MAX) {
            d->streak++;
        }
        break;
    case 7:
        sSoftReset.Run(0);
        break;
    case 9:
        Store(var, FacilityDSaved_IsSuspended(d->saved) ? 1 : 0);
        break;
    case 10:
        FacilityDChallenge_Save(d, 2);
        break;
    case 14:
        // The index grows before it is stored, so the script gets the number of the next battle;
        // operation 23 reads it without moving it.
        d->battleIndex++;
        Store(var, d->battleIndex);
        break;
    case 15:
        // The low 11 bits are the species and the bits above them are left out; a slot outside the
        // side answers 0.
        Store(var, a < FACILITY_D_SIDE ? static_cast<u16>(d->creatures[a].speciesForm & 0x7FF) : 0);
        break;
    case 16:
        Store(var, a < FACILITY_D_SIDE && b < 4 ? d->creatures[a].moves[b] : 0);
        break;
    case 17:
        Store(var, d->mode);
        break;
    case 18:
        FacilityDChallenge_GiveBackItems(d);
        break;
    case 19:
        Store(var, FacilityD_GetEffectiveWins(d));
        break;
    case 20:
        Store(var, TrainerActor(d, a));
        break;
    case 21:
        FacilityDChallenge_End(d);
        break;
    case 22:
        FacilityDChallenge_ClearRound(d);
        break;
    case 23:
        Store(var, d->battleIndex);
        break;
    case 24:
        Store(var, d->partnerA);
        break;
    case 25:
        Store(var, d->faintedFlag);
        break;
    case 26:
        Store(var, d->partnerB);
        break;
    case 27: {
        // This pays as well as reports: the score goes to the script and is also credited as
        // points for the mode, so running it twice for a battle pays twice.
        const u16 score = FacilityDChallenge_CalcBattleScore(d);
        Store(var, score);
        FacilityD_EarnPoints(d->owner.save, d->mode, score);
        break;
    }
    case 28:
        FacilityDChallenge_BeginBattle(d);
        break;
    case 29:
        // The entries are registered before the table is installed with this challenge as its
        // context, so an arriving message finds its handler.
        FacilityD_RegisterLinkEntries();
        FacilityLink_SetCommandTable(d);
        break;
    case 30:
        // Takes the child's mark of 6 off a decision: 2 stays 2, and 8, the child's choice of 2,
        // also gives 2. Operation 34 tells whose choice it was.
        Store(var, d->decision < 6 ? d->decision : static_cast<u16>(d->decision - 6));
        break;
    case 31:
        // DecisionArrived takes 0 to mean that nothing is decided yet, so a new round of choices
        // has to start from here or the old decision would end the wait at once.
        d->decision = 0;
        d->partnerChoice = 0;
        d->ownChoice = 0;
        break;
    case 32:
        d->ownChoice = a;
        break;
    case 33:
        FacilityDChallenge_ChargeDecision(d);
        break;
    case 34:
        // Answers 1 in a linked mode when the child's mark and the own first slot disagree.
        // Decision 8 gives 1 where the first slot is 0 and 0 where it is not.
        Store(var, Facility_IsLinkMode(d->mode) && (d->decision >= 6) != (FacilityD_GetOwnFirstSlot() != 0) ? 1 : 0);
        break;
    case 35:
        Store(var, Facility_IsLinkMode(d->mode) ? 1 : 0);
        break;
    case 36:
        DrawPanel(t, d);
        break;
    case 37:
        // Loads both opponent trainers into their blocks, with the same index into trainerIds as
        // TrainerActor. PrintTrainerText takes its text from these blocks.
        for (u32 i = 0; i < 2; ++i) {
            FacilityTrainer_Init(&d->opponentBlocks[i].trainer,
                d->trainerIds[d->battleIndex % FACILITY_D_BATTLES + FACILITY_D_BATTLES * i], FACILITY_HEAP,
                FACILITY_TRAINER_ARCHIVE);
        }
        break;
    case 38:
        Store(var, FacilityD_GetRoundReward(d));
        break;
    case 39: {
        FacilityFlags *flags = SaveData_GetFacilityFlags3(d->owner.save);
        // The old value is read before the flag is set, so the script can tell the first time from
        // later ones. Operation 43 does the same with a flag kept in the challenge.
        Store(var, static_cast<u16>(FacilityFlags3_GetValue(flags, FACILITY_FLAG3_SECOND_BYTE, 0)));
        FacilityFlags3_SetValue(flags, FACILITY_FLAG3_SECOND_BYTE, 0, 1);
        break;
    }
    case 40:
        Store(var, FacilityD_GetBossCue(d));
        break;
    case 41:
        FacilityDChallenge_RebuildOpponents(d);
        break;
    case 42:
        FacilityD_BuildOpponentParty(d);
        break;
    case 43:
        Store(var, d->onceFlag);
        d->onceFlag = 1;
        break;
    case 44:
        FacilityDChallenge_SwapBalance(d, a);
        break;
    default:
        break;
    }
}

// All four operands are read for each operation, so a script has to supply a, b and a variable
// even where the operation ignores them.
s32 AccessCmd(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::U8, Operand::U8, Operand::Var);
    FacilityDChallenge *d = operands ? Challenge(t) : nullptr;
    if (d != nullptr) {
        const auto [op, a, b, var] = *operands;
        Access(t, d, op, a, b, var);
    }
    return 0;
}

template <auto Step> constexpr auto OnChallenge = &FacilityCommand_OnChallenge<Challenge, Step>;

// The wait started by WaitDecision. A challenge that has gone ends the wait, since no decision
// could come any more and the script would hang.
s32 DecisionArrived(Thread *t)
{
    FacilityDChallenge *d = State(t);
    if (d == nullptr) {
        return 1;
    }
    if (d->decision == 0) {
        return 0;
    }
    // The receipts of this exchange are used up, so the next one counts from zero.
    d->receiveCount = 0;
    // The variable is looked up from its id only now, and it gets the raw decision, with the
    // child's 6 still in it.
    Store(FacilityScriptThread_GetVarPtr(t, t->waitVars[0]), d->decision);
    return 1;
}

s32 WaitDecision(Thread *t)
{
    const auto id = FacilityScriptThread_ReadOperands(t, Operand::U16);
    if (!id || State(t) == nullptr) {
        return 0;
    }
    t->waitVars[0] = *id;
    return FacilityScriptThread_SetWait(t, DecisionArrived);
}

// Works without a challenge, because the balance is read from the save data in the host's
// arguments. Modes from 4 up answer 0.
s32 GetPoints(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Var);
    FacilityAppArgs *args = FacilitySystem_GetArgs(Host(t));
    if (operands) {
        const auto [mode, var] = *operands;
        Store(var, mode < 4 ? FacilityD_GetPoints(args->save, static_cast<u8>(mode)) : 0);
    }
    return 0;
}

s32 SpendPoints(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value);
    if (operands) {
        const auto [mode, n] = *operands;
        // The mode is capped before it is narrowed: 256 becomes 255, where a bare cast would turn
        // it into mode 0 and touch a real balance.
        FacilityD_Spend(FacilitySystem_GetArgs(Host(t))->save, static_cast<u8>(std::min<u16>(mode, 255)), n);
    }
    return 0;
}

s32 EarnPoints(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value);
    if (operands) {
        const auto [mode, n] = *operands;
        FacilityD_EarnPoints(FacilitySystem_GetArgs(Host(t))->save, static_cast<u8>(std::min<u16>(mode, 255)), n);
    }
    return 0;
}

s32 PrintTrainerText(Thread *t)
{
    const auto n = FacilityScriptThread_ReadOperands(t, Operand::U8);
    FacilityDChallenge *d = State(t);
    if (!n || d == nullptr || *n > 1) {
        return 0;
    }
    static_assert(sizeof(FacilityTrainerText) == sizeof(FacilityPhrase));
    FacilityTrainerText text;
    // The two types differ but have the same size, which the assertion above holds to, so the
    // bytes are copied into a text of the type the printer takes.
    std::memcpy(&text, &d->opponentBlocks[*n].trainer.intro, sizeof text);
    return FacilityMessage_PrintTrainerText(t, &text);
}

s32 CreateWindows(Thread *t)
{
    // State(t) is passed on unchecked here and in PrintWindows, so both receivers have to accept a
    // null challenge.
    FacilityD_CreatePointsWindows(t->engine, State(t));
    return 0;
}

s32 RemoveWindows(Thread *t)
{
    FacilityD_RemovePointsWindows(t->engine);
    return 0;
}

s32 PrintWindows(Thread *t)
{
    FacilityD_PrintPointsWindows(t->engine, State(t));
    return 0;
}

constexpr auto SendLinkData = &FacilityCommand_SendLinkData<Challenge, FacilityD_SendLinkData>;
constexpr auto WaitLinkData = &FacilityCommand_WaitLinkPair<State, false>;
constexpr auto FreeChallenge = &FacilityCommand_FreeChallenge<State, FacilityDChallenge_Free>;
constexpr auto GetBattleResult = &FacilityCommand_GetBattleWon<Challenge>;

} // namespace

void FacilityD_SetSoftReset(void (*reset)(u32 parameter))
{
    sSoftReset.hook = reset;
}

// Writes FACILITY_MENU_CLOSE into the result variable when the partner has settled a choice while
// a menu is still open here. It does nothing without a host or an engine.
void FacilityDChallenge_CloseMenu(FacilityDChallenge *d)
{
    if (d == nullptr || d->resultHost == nullptr || d->resultHost->engine == nullptr) {
        return;
    }
    FacilityScriptEngine *engine = d->resultHost->engine;
    const u16 id = d->resultVarId;
    if (id >= FACILITY_VAR_SHARED && id < FACILITY_VAR_WAIT) {
        engine->sharedVars[id - FACILITY_VAR_SHARED] = FACILITY_MENU_CLOSE;
        return;
    }
    if (!IsThreadVar(id)) {
        return;
    }
    // A thread's own variable lives only while that thread runs.
    for (FacilityScriptThread *thread : engine->threads) {
        // The noted thread pointer may be stale, so it is only compared with the engine's current
        // threads; the variable is written through the pointer found in the list.
        if (thread != nullptr && thread == d->resultThread && thread->state != FACILITY_THREAD_STOPPED) {
            Store(FacilityScriptThread_GetVarPtr(thread, id), FACILITY_MENU_CLOSE);
            return;
        }
    }
    Facility_Log("facility D result variable 0x%X went with its thread", id);
}

// Pairs a command number with its handler and ends with a null handler. The numbers are what
// scripts hold, so a row may move but its number may not change.
const FacilityCommandEntry FacilityScript_FacilityDCommands[] = { { 80, CreateWindows }, { 81, RemoveWindows },
    { 82, PrintWindows }, { 151, CreateChallenge }, { 152, Prepare }, { 153, FreeChallenge },
    { 154, OpenScreen<FACILITY_D_SCREEN_PARTY> }, { 155, EndBattle }, { 156, StartBattle },
    { 157, OpenScreen<FACILITY_D_SCREEN_OPPONENTS> }, { 158, OnChallenge<FacilityD_BuildOpponentParty> },
    { 159, OnChallenge<FacilityDChallenge_PrepareNextOpponents> }, { 160, AccessCmd }, { 161, GetBattleResult },
    { 162, SendLinkData }, { 163, WaitLinkData }, { 164, OpenScreen<FACILITY_D_SCREEN_NONE> }, { 165, WaitDecision },
    { 166, GetPoints }, { 167, SpendPoints }, { 168, EarnPoints }, { 169, PrintTrainerText }, { 0, nullptr } };
