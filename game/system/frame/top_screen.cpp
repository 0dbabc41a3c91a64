/*
 * Stores the top-screen setting; changing it here does not touch the display.
 */
#include "game/system/frame/top_screen.h"

namespace {

u8 sTopScreen;

} // namespace

u8 System_GetTopScreen()
{
    return sTopScreen;
}

void System_SetTopScreen(u8 setting)
{
    sTopScreen = setting;
}
