#include "game/battle/engine/rules_stand_ins.h"

#include "game/battle/battle_context.h"
#include "game/data/kinds/move_data.h"
