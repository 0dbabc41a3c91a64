/*
 * Returns at once, so calling it any number of times changes nothing.
 */
#include "game/online/online_frame.h"

void HLX_ProcessFrame()
{
}
