#pragma once
// Blend fades of both screens' colour-effect brightness. Nothing can start
// a fade yet, so there is no fade to clear or to step.
#include "zul/types.h"

// Called at boot.
void BlendFade_Init();
// Once per game frame after the V-blank wait.
void BlendFade_Update();
