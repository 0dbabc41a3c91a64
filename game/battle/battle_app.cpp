#include "game/battle/battle_app.h"

#include "game/battle/battle_context.h"
#include "game/data/party.h"
#include "game/field/battle_setup.h"
#include "game/system/memory/process.h"

namespace {

bool sHasOutcome;
BattleAppOutcome sOutcome;
BattleAppHook sHook;
u32 sStarts;

s32 DoNothing(Process *, u32 *)
{
    return 1;
}

const CreatureRecord *FirstOpponent(const BattleSetup *setup)
{
    const Party *party = setup->parties[1];
    return party != nullptr && Party_GetCount(party) > 0 ? Party_GetCreature(party, 0) : nullptr;
}

// The battle's end: what the engine would leave in its battle system,
// written back. A catch fills the TV record in its capture sequence, the
// end of every other battle here.
void WriteOutcome(BattleSetup *setup, u32 result)
{
    BattleSystem system {};
    system.tvRecord = setup->tvRecord;
    system.outcome = static_cast<u8>(result & 0x3F);
    system.tvCounter = sHasOutcome ? sOutcome.tvCounter : 0;
    BattleSystem_WriteTvRecord(&system, FirstOpponent(setup));
    setup->result = system.outcome;
    if (sHasOutcome) {
        setup->caughtSlot = sOutcome.caughtSlot;
        setup->ballCount = sOutcome.ballCount;
        setup->battleStatB = sOutcome.battleStatB;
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
        if (result == BATTLE_RESULT_NONE) {
            return 0;
        }
        WriteOutcome(setup, result);
        return 1;
    }
    WriteOutcome(setup, sHasOutcome ? sOutcome.result : static_cast<u32>(BATTLE_RESULT_WON));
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
