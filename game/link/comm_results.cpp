/*
 * Counts the result through CommInfo_CountResult first and calls CommInfo_StoreResults after it,
 * so the new count is in place when the results are stored.
 */
#include "game/link/comm_results.h"

#include "game/link/comm_helpers.h"
#include "game/link/comm_info.h"

void CommInfo_RecordBattleResult(SaveData *save, s32 result)
{
    if (result == COMM_BATTLE_WON) {
        CommInfo_CountResult(COMM_RESULT_WIN, 1);
    } else if (result == COMM_BATTLE_LOST) {
        CommInfo_CountResult(COMM_RESULT_LOSS, 1);
    }
    CommInfo_StoreResults(save);
}

void CommInfo_RecordTrade(SaveData *save, u32 amount)
{
    CommInfo_CountResult(COMM_RESULT_TRADE, amount);
    CommInfo_StoreResults(save);
}
