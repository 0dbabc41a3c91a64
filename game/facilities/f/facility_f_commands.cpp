// Facility F's script commands: 132-138 on the tower's challenge, 170-182
// of the friend reception.
#include "game/facilities/f/facility_f.h"

#include "game/battle/battle_app.h"
#include "game/data/records/game_records.h"
#include "game/facilities/b/facility_b.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_challenge_commands.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/field/battles/battle_setup.h"
#include "game/link/comm_command.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/main_loop.h"

#include <cstring>

namespace {

using Thread = FacilityScriptThread;
using Operand = FacilityOperand;

constexpr u32 kBattleMusicScene = 5;
constexpr u32 kBattleMusic = 1119;
constexpr u8 kDecisionBit = 0x08;

// Run by sub-operation 2 of command 132. FacilityF_SetSoftReset replaces its hook.
FacilitySoftReset sSoftReset;

constexpr auto Host = FacilityCommand_Host;
constexpr auto Store = FacilityCommand_Store;

// The current state when it is a live tower record; anything else
// (another facility's state, a reception, none) is no challenge here.
BattleTower *Tower(Thread *t)
{
    void *state = FacilitySystem_GetFacilityState(Host(t));
    // The state is an untyped pointer that may belong to another facility, so the other kinds are
    // ruled out before the cast. Only then is the magic word read, as it has a meaning in a tower
    // record alone.
    if (state == nullptr || FacilityB_IsLive(state) || FacilityFReception_IsLive(state)) {
        return nullptr;
    }
    auto *tower = static_cast<BattleTower *>(state);
    return tower->magic == BATTLE_TOWER_MAGIC ? tower : nullptr;
}

// The counterpart of Tower for the friend reception. Both look at the same state pointer of the
// facility system, so at most one of them finds its record at a time.
FacilityFReception *Reception(Thread *t)
{
    void *state = FacilitySystem_GetFacilityState(Host(t));
    return FacilityFReception_IsLive(state) ? static_cast<FacilityFReception *>(state) : nullptr;
}

// Logs when no table is registered. A registered table may still lack single members, so callers
// test the member they need as well.
const FacilityFTowerCalls *Calls()
{
    const FacilityFTowerCalls *calls = FacilityF_GetTowerCalls();
    if (calls == nullptr) {
        Facility_Log("facility F: the tower's rules are not registered");
    }
    return calls;
}

// The tower's rules decide the amount, and missing rules count as 0 points. The same amount goes
// to the TV total, the game record and the script variable, which receives its low 16 bits.
void AwardPoints(Thread *t, BattleTower *tower, u16 *r)
{
    const FacilityFTowerCalls *calls = Calls();
    const u32 points = calls != nullptr && calls->awardPoints != nullptr ? calls->awardPoints(tower) : 0;
    SaveData *save = FacilitySystem_GetArgs(Host(t))->save;
    const FacilityFieldCalls *field = FacilityApp_GetFieldCalls();
    if (field != nullptr && field->addTvFacilityPoints != nullptr) {
        field->addTvFacilityPoints(save, points);
    }
    if (save != nullptr) {
        GameRecords_Add(SaveData_GetGameRecords(save), FACILITY_F_GAME_RECORD_POINTS, points);
    }
    Store(r, static_cast<u16>(points));
}

// Runs one sub-operation of command 132 on a tower that the caller has already checked.
// Sub-operations that answer nothing leave r as it was, so a script must not read it after those.
void Access(Thread *t, BattleTower *tower, u16 op, u16 v, u16 *r)
{
    FacilityAppArgs *args = FacilitySystem_GetArgs(Host(t));
    // Fetched without a log, since many sub-operations do not need the tower's rules. The cases
    // that do call Calls() first, which logs a missing table and keeps calls from being used while
    // null.
    const FacilityFTowerCalls *calls = FacilityF_GetTowerCalls();
    switch (op) {
    case 2:
        sSoftReset.Run(0);
        break;
    case 33:
        Store(r, tower->battleNumber);
        break;
    case 34:
        Store(r, FacilityF_NextBattle(tower));
        break;
    case 35:
        // The number passes 7 once sub-operation 34 has counted the seventh battle: a win at
        // battle 7 makes it 8 and sets the flag. Nothing here clears the flag, so later queries
        // still answer 1 even if the number changes.
        if (tower->battleNumber >= TOWER_SET_BATTLES + 1) {
            tower->flags |= TOWER_FLAG_SET_COMPLETE;
        }
        Store(r, (tower->flags & TOWER_FLAG_SET_COMPLETE) != 0 ? 1 : 0);
        break;
    case 36:
        Store(r, FacilityF_GetStreakTotal(tower));
        break;
    case 37:
        if (Calls() != nullptr && calls->recordLoss != nullptr) {
            calls->recordLoss(tower, args->save);
        }
        break;
    case 38:
        if (Calls() != nullptr && calls->recordSetCleared != nullptr) {
            calls->recordSetCleared(tower, args->save, static_cast<JournalPage *>(args->journalPage));
        }
        break;
    case 39:
        if (Calls() != nullptr && calls->saveChallenge != nullptr) {
            calls->saveChallenge(tower);
        }
        break;
    case 40:
        // Has to come before the opponent graphics, the intro text and the battle of this round,
        // which all read the opponents it fills.
        FacilityF_PrepareOpponents(tower, args->save);
        break;
    case 41:
        Store(r, FacilityF_GetOpponentGraphics(tower, v));
        break;
    case 43:
        Store(r, tower->mode);
        break;
    case 44:
        FacilityF_SetScriptBits(tower, v);
        break;
    case 46:
        AwardPoints(t, tower, r);
        break;
    case 55:
        Store(r, FacilityF_GetPartnerGraphics(tower, v));
        break;
    case 58:
        std::memset(tower->receiveBuffer, 0, sizeof tower->receiveBuffer);
        break;
    case 59:
        tower->expectedKind = static_cast<u8>(v);
        break;
    default:
        Facility_Log("facility F: no sub-operation %u of 132", op);
        Debug_AssertFailed();
        break;
    }
}

// Sub-operation 100 is answered before the tower check because it asks whether any facility state
// exists: 1 for none, 0 for a state of whatever kind. The others need a live tower and otherwise
// leave r alone.
s32 ChallengeAccess(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::Value, Operand::Var);
    if (!operands) {
        return 0;
    }
    const auto [op, v, r] = *operands;
    BattleTower *tower = Tower(t);
    if (op == 100) {
        Store(r, FacilitySystem_GetFacilityState(Host(t)) == nullptr ? 1 : 0);
        return 0;
    }
    if (tower == nullptr) {
        Facility_Log("facility F command without a challenge");
        return 0;
    }
    Access(t, tower, op, v, r);
    return 0;
}

// Prints the intro phrase of opponent 0 or 1 from the bank that FacilityF_GetMessageBank picks for
// the mode.
s32 PrintIntro(Thread *t)
{
    const auto n = FacilityScriptThread_ReadOperands(t, Operand::U8);
    BattleTower *tower = Tower(t);
    if (!n || tower == nullptr || *n > 1) {
        return 0;
    }
    // The phrase is copied byte for byte into the message system's own type, so the two must keep
    // the same size. A change to either layout stops the build here.
    static_assert(sizeof(FacilityTrainerText) == sizeof(FacilityPhrase));
    FacilityTrainerText text;
    std::memcpy(&text, &tower->opponents[*n].trainer.intro, sizeof text);
    return FacilityMessage_PrintTrainerTextFromBank(t, &text, FacilityF_GetMessageBank(tower->mode));
}

// A state of another kind stays for its own commands.
bool HoldsOtherState(Thread *t, bool (*isOwn)(Thread *))
{
    // An empty state passes as well as an own one, so a create command can run on a fresh system
    // and a free command can be repeated.
    if (FacilitySystem_GetFacilityState(Host(t)) == nullptr || isOwn(t)) {
        return false;
    }
    Facility_Log("facility F command while another facility's state lives");
    return true;
}

bool HoldsTower(Thread *t)
{
    return Tower(t) != nullptr;
}

bool HoldsReception(Thread *t)
{
    return Reception(t) != nullptr;
}

// Releases the challenge from the inside out: the battle set-up first, since the tower holds the
// pointer to it, then the tower, then the system's state pointer. A state of another kind is left
// untouched.
void FreeTower(Thread *t)
{
    if (HoldsOtherState(t, HoldsTower)) {
        return;
    }
    BattleTower *tower = Tower(t);
    if (tower != nullptr) {
        FacilityBattle_Free(tower->setup);
        tower->setup = nullptr;
        const FacilityFTowerCalls *calls = Calls();
        if (calls != nullptr && calls->free != nullptr) {
            calls->free(tower);
        }
    }
    FacilitySystem_SetFacilityState(Host(t), nullptr);
}

s32 FreeChallenge(Thread *t)
{
    FreeTower(t);
    return 0;
}

// Builds a new set-up and hands it to the battle as a child application. The tower keeps the
// pointer while the battle runs, and EndBattle reads the result from it. If no set-up can be
// built, neither the music nor the battle starts.
s32 StartBattle(Thread *t)
{
    BattleTower *tower = Tower(t);
    if (tower == nullptr) {
        return 0;
    }
    // A set-up still held from an earlier start is released before its pointer is overwritten.
    FacilityBattle_Free(tower->setup);
    tower->setup = FacilityF_CreateBattleSetup(tower, FacilitySystem_GetArgs(Host(t)));
    if (tower->setup != nullptr) {
        Sound_SetSceneAndPlayBgm(kBattleMusicScene, kBattleMusic, 1);
        FacilitySystem_StartChildApp(Host(t), &BattleApp_ProcessTemplate, tower->setup, 0, nullptr);
    }
    return 1;
}

s32 EndBattle(Thread *t)
{
    const auto r = FacilityScriptThread_ReadOperands(t, Operand::Var);
    BattleTower *tower = r ? Tower(t) : nullptr;
    if (tower == nullptr || tower->setup == nullptr) {
        return 0;
    }
    // The result lives in the set-up, so it has to be read before the set-up is freed below. A
    // script that calls this a second time finds no set-up and gets no new answer.
    const u16 won = FacilityBattle_IsWin(tower->setup->result) ? 1 : 0;
    Store(*r, won);
    tower->answer = won;
    FacilityBattle_Free(tower->setup);
    tower->setup = nullptr;
    return 0;
}

// Puts the player's choice into the tower's flags and shares the outgoing word with the partner. r
// becomes 1 when the send was accepted and 0 when it was not, so the script can try again.
s32 SendDecision(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::Value, Operand::Var);
    BattleTower *tower = operands ? Tower(t) : nullptr;
    if (tower == nullptr) {
        return 0;
    }
    const auto [op, v, r] = *operands;
    if (op == 2) {
        // The link rule works on a small copy of the flags. It may change them, so they are
        // written back before the outgoing word is copied to the start of the send buffer.
        FacilityFLinkDecision decision { tower->flags, 0 };
        FacilityF_SetLinkDecision(&decision, v);
        tower->flags = decision.flags;
        std::memcpy(tower->sendBuffer, &decision.outgoing, sizeof decision.outgoing);
    } else {
        Facility_Log("facility F: no sub-operation %u of 137", op);
        Debug_AssertFailed();
    }
    if (CommTiming_SendSharedData(Comm_GetCurrentNetId(), tower->sendBuffer) != 0) {
        Store(r, 1);
        return 0;
    }
    Store(r, 0);
    return 1;
}

// Wait callback of command 138: 0 keeps waiting and 1 ends the wait. A challenge that has gone
// ends it too, since no answer could then be stored.
s32 DecisionArrived(Thread *t)
{
    BattleTower *tower = Tower(t);
    if (tower == nullptr) {
        return 1;
    }
    // The link has two players with ids 0 and 1, so 1 minus the own id is the partner. Null means
    // that the partner's block is not there yet.
    const auto *block = static_cast<const u8 *>(CommTiming_GetSharedData(1 - Comm_GetCurrentNetId()));
    if (block == nullptr) {
        return 0;
    }
    if (t->waitVars[0] == 2) {
        u16 word;
        std::memcpy(&word, block, sizeof word);
        // The own choice comes from the flags that SendDecision updated, so 137 has to run before
        // this wait for the two choices to be combined correctly.
        const FacilityFLinkDecision own { tower->flags, 0 };
        Store(FacilityScriptThread_GetVarPtr(t, t->waitVars[1]), FacilityF_GetLinkDecision(&own, word));
    } else {
        Facility_Log("facility F: no sub-operation %u of 138", t->waitVars[0]);
        Debug_AssertFailed();
    }
    return 1;
}

// The second operand is read as a plain variable number, not as a pointer. It waits in waitVars
// and is turned into a pointer when the partner's word arrives.
s32 WaitDecision(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::U16);
    if (!operands || Tower(t) == nullptr) {
        return 0;
    }
    t->waitVars[0] = std::get<0>(*operands);
    t->waitVars[1] = std::get<1>(*operands);
    return FacilityScriptThread_SetWait(t, DecisionArrived);
}

// Replaces a reception that is already open, freeing the old one before the new one is allocated.
// If there is no room the state becomes null, and later reception commands find no reception.
s32 NewReception(Thread *t)
{
    if (HoldsOtherState(t, HoldsReception)) {
        return 0;
    }
    FacilityFReception_Free(Reception(t));
    FacilitySystem_SetFacilityState(Host(t), FacilityFReception_New(FacilitySystem_GetArgs(Host(t))->save));
    return 0;
}

// Clears the state pointer just when it held a reception, so a tower or another facility's state
// survives a stray call.
s32 FreeReception(Thread *t)
{
    FacilityFReception *reception = Reception(t);
    if (reception != nullptr) {
        FacilityFReception_Free(reception);
        FacilitySystem_SetFacilityState(Host(t), nullptr);
    }
    return 0;
}

// r is written in either case: 1 for a queued message, and 0 for a refused one or when no
// reception is open.
s32 ReceptionSend(Thread *t)
{
    const auto operands
        = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Value, Operand::Var);
    if (!operands) {
        return 0;
    }
    const auto [op, a, b, r] = *operands;
    FacilityFReception *reception = Reception(t);
    Store(r, reception != nullptr ? static_cast<u16>(FacilityFReception_Send(reception, op, a, b)) : 0);
    return 1;
}

// The shared pair wait of the facility commands, given Reception as the way to find its record.
// Command 181 uses the same helper's arrival check with Tower.
constexpr auto WaitReceptionPair = &FacilityCommand_WaitLinkPair<Reception, false>;

s32 IsPartnerKind(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Var);
    FacilityFReception *reception = operands ? Reception(t) : nullptr;
    if (reception != nullptr) {
        const auto [k, r] = *operands;
        Store(r, reception->partnerKind == k ? 1 : 0);
    }
    return 0;
}

// Runs one step of the party and summary screens and stores that step's result. Without a
// reception r keeps its old value.
s32 ReceptionScreen(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Value, Operand::Value, Operand::Var);
    FacilityFReception *reception = operands ? Reception(t) : nullptr;
    if (reception == nullptr) {
        return 0;
    }
    // The first operand has no use here but must still be read, because operands are taken from
    // the script in order and the next command starts after the last one.
    const auto [unused, step, r] = *operands;
    // The field system and the result variable are set before the step runs, because the step
    // works from the reception's fields.
    reception->fieldSystem = FacilitySystem_GetArgs(Host(t))->fieldSystem;
    reception->resultVar = r;
    Store(r, FacilityFReception_ScreenStep(Host(t), reception, static_cast<u8>(step)));
    return 1;
}

s32 ReadPartyChoice(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::Var, Operand::Var);
    FacilityFReception *reception = operands ? Reception(t) : nullptr;
    if (reception != nullptr) {
        const auto [first, second] = *operands;
        FacilityFReception_ReadParty(reception, first, second);
    }
    return 0;
}

s32 PartnerValue58(Thread *t)
{
    const auto r = FacilityScriptThread_ReadOperands(t, Operand::Var);
    FacilityFReception *reception = r ? Reception(t) : nullptr;
    if (reception != nullptr) {
        Store(*r, reception->partnerValue58);
    }
    return 0;
}

// The third operand is read to keep the script position right and then ignored. r may come back
// unchanged, as some sub-operations store nothing.
s32 ReceptionAccess(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U8, Operand::U8, Operand::U8, Operand::Var);
    FacilityFReception *reception = operands ? Reception(t) : nullptr;
    if (reception != nullptr) {
        const auto [op, b, unused, r] = *operands;
        FacilityFReception_Access(reception, op, b, r);
    }
    return 0;
}

s32 StartFriendChallenge(Thread *t)
{
    FacilityFReception *reception = Reception(t);
    if (reception == nullptr) {
        return 0;
    }
    // The state is cleared first because the next call frees the reception, and the system must
    // not be left pointing at it meanwhile. The new tower then takes its place, or null if none
    // could be made.
    FacilitySystem_SetFacilityState(Host(t), nullptr);
    FacilitySystem_SetFacilityState(Host(t), FacilityF_StartFriendChallenge(reception, Comm_GetCurrentNetId()));
    return 0;
}

// Sends the whole trainerIds array to the partner as link message 41. r is 1 when it was queued,
// and 0 when it was refused or there is no tower.
s32 SendTrainerIds(Thread *t)
{
    const auto r = FacilityScriptThread_ReadOperands(t, Operand::Var);
    BattleTower *tower = r ? Tower(t) : nullptr;
    if (!r) {
        return 0;
    }
    u16 queued = 0;
    if (tower != nullptr) {
        // The ids are staged in the tower's send buffer, so a larger trainer array must fail to
        // build here instead of writing past its end.
        static_assert(sizeof tower->trainerIds <= sizeof tower->sendBuffer);
        std::memcpy(tower->sendBuffer, tower->trainerIds, sizeof tower->trainerIds);
        queued = Comm_SendCommand(FacilityLink_CommandOf(41), tower->sendBuffer, sizeof tower->trainerIds) != 0;
    }
    Store(*r, queued);
    return 1;
}

// Waits until the link pair check succeeds for the tower. Without a tower it returns 0 and sets no
// wait, so the script is not held for good.
s32 WaitTowerPair(Thread *t)
{
    return Tower(t) != nullptr ? FacilityScriptThread_SetWait(t, FacilityCommand_LinkPairArrived<Tower>) : 0;
}

} // namespace

void FacilityF_SetSoftReset(void (*reset)(u32 parameter))
{
    sSoftReset.hook = reset;
}

// The null handler marks the end of the table and has to stay last. Commands 134 and 182 share one
// handler, so a challenge begun from the reception is freed in the same way as one of the
// overworld's.
const FacilityCommandEntry FacilityScript_FacilityFCommands[] = { { 132, ChallengeAccess }, { 133, PrintIntro },
    { 134, FreeChallenge }, { 135, StartBattle }, { 136, EndBattle }, { 137, SendDecision }, { 138, WaitDecision },
    { 170, NewReception }, { 171, FreeReception }, { 172, ReceptionSend }, { 173, WaitReceptionPair },
    { 174, IsPartnerKind }, { 175, ReceptionScreen }, { 176, ReadPartyChoice }, { 177, PartnerValue58 },
    { 178, ReceptionAccess }, { 179, StartFriendChallenge }, { 180, SendTrainerIds }, { 181, WaitTowerPair },
    { 182, FreeChallenge }, { 0, nullptr } };
