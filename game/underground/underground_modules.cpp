/*
 * Defines the goods-state and sphere-cursor calls with empty bodies, so calling them changes
 * nothing.
 */
#include "game/underground/underground_modules.h"

void UndergroundGoodsState_Init(SaveData *) {}
void UndergroundGoodsState_Free() {}
void UndergroundGoodsState_Pause() {}
void UndergroundGoodsState_Resume() {}
void UndergroundSphereCursor_New(SaveData *) {}
void UndergroundSphereCursor_Free() {}
