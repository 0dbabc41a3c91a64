#pragma once
// Compiling and linking the host's GL programs.
#include "zul/types.h"

// Compiles both stages and links them; a failed compile or link prints its
// log and still returns the program, so start-up goes on.
u32 SIM_BuildProgram(const char *vertexSource, const char *fragmentSource, const char *name);
