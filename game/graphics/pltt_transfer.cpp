/*
 * The body is empty, so a call changes no state.
 */
#include "game/graphics/pltt_transfer.h"

void PlttTransfer_Free()
{
}
