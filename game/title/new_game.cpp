#include "game/title/new_game.h"

#include "game/graphics/display.h"
#include "game/graphics/screen_wipe.h"

namespace {

s32 NewGame_Init(Process *process, u32 *subState)
{
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    ScreenWipe_SetBackdropColor(0);
    return 1;
}

s32 NewGame_Main(Process *process, u32 *subState)
{
    return 0;
}

} // namespace

const ProcessTemplate NewGame_ProcessTemplate = {
    NewGame_Init,
    NewGame_Main,
    nullptr,
    -1,
};
