#include "game/battle/battle_app.h"

#include "game/battle/battle_context.h"
#include "game/battle/battle_setup_access.h"
#include "game/data/storage/party.h"
#include "game/system/memory/process.h"

namespace {

// The setup's result codes: none yet, won.
constexpr u32 kResultNone = 0;
constexpr u32 kResultWon = 1;

bool sHasOutcome;
BattleAppOutcome sOutcome;
BattleAppHook sHook;
u32 sStarts;

s32 DoNothing(Process *, u32 *)
{
    return 1;
}

const CreatureRecord *FirstOpponent(const BattleSetupAccess *access, const BattleSetup *setup)
{
    const Party *party = access->getParty(setup, 1);
    return party != nullptr && Party_GetCount(party) > 0 ? Party_GetCreature(party, 0) : nullptr;
}

// The battle's end: what the engine would leave in its battle system,
// written back. A catch fills the TV record in its capture sequence, the
// end of every other battle here.
// Without the overworld's door there is no setup to write into.
void WriteOutcome(BattleSetup *setup, u32 result)
{
    const BattleSetupAccess *access = Battle_GetSetupAccess();
    if (access == nullptr) {
        return;
    }
    BattleSystem system {};
    system.tvRecord = access->getTvRecord(setup);
    system.outcome = static_cast<u8>(result & 0x3F);
    system.tvCounter = sHasOutcome ? sOutcome.tvCounter : 0;
    BattleSystem_WriteTvRecord(&system, FirstOpponent(access, setup));
    access->writeResult(setup, system.outcome);
    if (sHasOutcome) {
        access->writeOutcome(setup, sOutcome.caughtSlot, sOutcome.ballCount, sOutcome.battleStatB);
    }
}

} // namespace

const ProcessTemplate BattleApp_ProcessTemplate = { DoNothing, BattleApp_Main, DoNothing, BATTLE_APP_OVERLAY };

s32 BattleApp_Main(Process *process, u32 *subState)
{
    auto *setup = static_cast<BattleSetup *>(Process_GetArgs(process));
    if (setup == nullptr) {
        return 1;
    }
    const u32 frame = (*subState)++;
    if (frame == 0) {
        sStarts++;
    }
    if (sHook != nullptr) {
        const u32 result = sHook(setup, frame);
        if (result == kResultNone) {
            return 0;
        }
        WriteOutcome(setup, result);
        return 1;
    }
    WriteOutcome(setup, sHasOutcome ? sOutcome.result : kResultWon);
    return 1;
}

void BattleApp_SetOutcome(const BattleAppOutcome *outcome)
{
    sHasOutcome = outcome != nullptr;
    sOutcome = outcome != nullptr ? *outcome : BattleAppOutcome{};
}

void BattleApp_SetHook(BattleAppHook hook)
{
    sHook = hook;
}

u32 BattleApp_CountStarts(bool reset)
{
    const u32 starts = sStarts;
    if (reset) {
        sStarts = 0;
    }
    return starts;
}
