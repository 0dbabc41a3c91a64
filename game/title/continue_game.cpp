#include "game/title/continue_game.h"

namespace {

s32 ContinueGame_Main(Process *process, u32 *subState)
{
    return 0;
}

} // namespace

const ProcessTemplate ContinueGame_ProcessTemplate = {
    nullptr,
    ContinueGame_Main,
    nullptr,
    -1,
};
