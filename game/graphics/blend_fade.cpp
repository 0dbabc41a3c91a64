/*
 * Both functions have empty bodies, so calling them changes no state.
 */
#include "game/graphics/blend_fade.h"

void BlendFade_Init()
{
}

void BlendFade_Update()
{
}
