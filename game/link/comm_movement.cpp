/*
 * Keeps one word that pausing clears entirely, while resuming sets just its mark bit.
 */
#include "game/link/comm_movement.h"

namespace {

u16 sLocalMovement;

} // namespace

void CommLink_PauseMovement()
{
    sLocalMovement = 0;
}

void CommLink_ResumeMovement()
{
    sLocalMovement |= COMM_MOVEMENT_RESUMED;
}

u16 CommLink_GetLocalMovement()
{
    return sLocalMovement;
}
