#include "game/online/online_apps.h"

#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"

namespace {

u32 sExchangeResult;

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 ExchangeMain(Process *process, u32 *)
{
    if (auto *args = static_cast<TradeExchangeArgs *>(Process_GetArgs(process)); args != nullptr) {
        args->result = sExchangeResult;
    }
    sExchangeResult = 0;
    return 1;
}

} // namespace

bool OnlineProfile_IsValid(SaveData *save)
{
    const SystemData *system = save != nullptr ? SaveData_GetSystemData(save) : nullptr;
    return system != nullptr && SystemData_GetFirstProfileId(system) != 0;
}

const ProcessTemplate TradeExchange_ProcessTemplate { StepDone, ExchangeMain, StepDone, -1 };
const ProcessTemplate Globe_ProcessTemplate { StepDone, StepDone, StepDone, -1 };

void TradeExchange_SetStandInResult(u32 result)
{
    sExchangeResult = result;
}
