#pragma once
// The program-file search lives with the game data, which needs it below the
// field; the field's tables keep including it from here.
#include "game/data/blocks/program_files.h"
