#include "game/battle/battle_app_link.h"

#include "game/battle/battle_setup_access.h"
#include "game/battle/battle_system.h"
#include "game/system/memory/process.h"

namespace {

// A link battle that shows intros and a result screen.
bool HasIntros(u32 battleType, u32 recordFlags)
{
    return (battleType & BATTLE_BIT_LINK) != 0 && (recordFlags & BATTLE_RECORD_PLAYBACK) == 0
        && (battleType & BATTLE_BIT_FIXED_LINK) == 0;
}

} // namespace

void BattleApp_InitLinkWait(Process *)
{
}

u32 BattleApp_RunLinkExchange(Process *process)
{
    auto *setup = static_cast<BattleSetup *>(Process_GetArgs(process));
    BattleSetupView view;
    const BattleSetupAccess *access = Battle_GetSetupAccess();
    if (Battle_ReadSetup(setup, &view) && access->writeExchangeWord != nullptr) {
        access->writeExchangeWord(setup, view.ownNetId, BATTLE_LINK_EXCHANGE_WORD);
    }
    return 1;
}

void BattleApp_FreeLinkWait(Process *)
{
}

u32 BattleApp_StartPairingIntro(BattleSystem *system)
{
    return (system->battleType & BATTLE_BIT_FOUR_PLAYERS) != 0 ? 1 : 0;
}

u32 BattleApp_StartVersusIntro(BattleSystem *system)
{
    return HasIntros(system->battleType, system->recordFlags) ? 1 : 0;
}

u32 BattleApp_WaitIntro(BattleSystem *)
{
    return 1;
}

u32 BattleApp_StartResultScreen(BattleSetup *setup)
{
    BattleSetupView view;
    return Battle_ReadSetup(setup, &view) && HasIntros(view.battleType, view.recordFlags) ? 1 : 0;
}

u32 BattleApp_WaitResultScreen(BattleSetup *)
{
    return 1;
}
