/*
 * The body is empty, so a call returns without touching anything.
 */
#include "game/graphics/char_transfer.h"

void CharTransfer_Free()
{
}
