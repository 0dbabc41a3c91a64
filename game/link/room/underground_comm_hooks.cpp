/*
 * Keeps the registered hook table by pointer, so that table must outlive its use; the pointer is
 * never null.
 */
#include "game/link/room/underground_comm_hooks.h"

namespace {

constexpr UndergroundCommHooks kEmpty {};
const UndergroundCommHooks *sHooks = &kEmpty;

} // namespace

void UndergroundComm_RegisterHooks(const UndergroundCommHooks *hooks)
{
    sHooks = hooks != nullptr ? hooks : &kEmpty;
}

const UndergroundCommHooks &UndergroundComm_GetHooks()
{
    return *sHooks;
}
