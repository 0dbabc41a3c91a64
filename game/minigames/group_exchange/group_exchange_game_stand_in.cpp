// The exchange game until it is built: it ends at once and exchanges nothing.
#include "game/minigames/group_exchange/group_exchange_game.h"

namespace {

s32 Done(Process *, u32 *)
{
    return 1;
}

} // namespace

const ProcessTemplate gPlateExchangeApp = { Done, Done, Done, -1 };
