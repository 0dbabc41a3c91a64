/*
 * Hands a preset exit to the caller: the setter fills one shared result, which Main copies into
 * the launch record and then empties, so it is delivered once.
 */
#include "game/menu_screens/bag_screen.h"

#include "game/data/items/bag.h"

namespace {

struct Result {
    bool set;
    u16 exitAction;
    u16 item;
    u8 extraValue;
};
Result sResult {};

s32 StepDone(Process *, u32 *)
{
    return 1;
}

s32 Main(Process *process, u32 *)
{
    auto *args = static_cast<BagScreenArgs *>(Process_GetArgs(process));
    // Without a launch record, a preset result stays for the next run.
    if (args == nullptr) {
        return 1;
    }
    args->resultAction = sResult.set ? sResult.exitAction : static_cast<u16>(BAG_EXIT_CLOSE);
    args->resultItem = sResult.set ? sResult.item : 0;
    // callerByte keeps its old value when no result was set.
    if (sResult.set) {
        args->callerByte = sResult.extraValue;
    }
    sResult = {};
    return 1;
}

} // namespace

const ProcessTemplate BagScreen_ProcessTemplate { StepDone, Main, StepDone, -1 };

void BagScreen_SetStandInResult(u16 exitAction, u16 item, u8 extraValue)
{
    sResult = { true, exitAction, item, extraValue };
}

void BagScreen_ClearStandInResult()
{
    sResult = {};
}
