/*
 * Expands the list in sim_gl.h twice: once to define a null pointer per function, once to fill
 * each from SDL. SDL needs a current OpenGL context for the lookup.
 */
#include "sim/sim_gl.h"

#include <SDL.h>
#include <cstdio>

#define SIM_GL_DEFINE(type, name) type sim_##name = nullptr;
SIM_GL_FUNCTIONS(SIM_GL_DEFINE)
#undef SIM_GL_DEFINE

bool SIM_LoadGlFunctions()
{
    // Cleared on a miss and not set again, so one run prints all missing names.
    bool complete = true;
#define SIM_GL_LOAD(type, name)                                                        \
    sim_##name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                 \
    if (sim_##name == nullptr) {                                                       \
        std::printf("OpenGL function %s is missing\n", #name);                         \
        complete = false;                                                              \
    }
    SIM_GL_FUNCTIONS(SIM_GL_LOAD)
#undef SIM_GL_LOAD
    return complete;
}
