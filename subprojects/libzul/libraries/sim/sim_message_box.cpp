#include "sim/sim_message_box.h"

#include <SDL.h>
#include <cstdio>
#include <utility>

namespace {

SimMessageBoxHandler sHandler;

} // namespace

void SIM_ShowInfoMessageBox(const char *title, const char *text)
{
    if (sHandler) {
        sHandler(title, text);
        return;
    }
    // Without a display the box cannot appear; the text still reaches the player.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr) != 0) {
        std::printf("%s: %s\n", title, text);
        std::fflush(stdout);
    }
}

SimMessageBoxHandler SIM_SetMessageBoxHandler(SimMessageBoxHandler handler)
{
    return std::exchange(sHandler, std::move(handler));
}
