/*
 * Turns HP and status bits into one icon kind by testing them in a fixed order, so the first match
 * wins; the creature version reads both values and passes them on.
 */
#include "game/party_screens/status_icon.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"

namespace {

// Two separate bits, 3 and 7; either one counts.
constexpr u32 kPoisonBits = 0x88;
constexpr u32 kSleepBits = 0x07;
constexpr u32 kBurnBit = 0x10;
constexpr u32 kFreezeBit = 0x20;
constexpr u32 kParalysisBit = 0x40;

} // namespace

u32 StatusIcon_GetForValues(u32 hp, u32 status)
{
    // Tested first, so HP 0 with status 0x10 gives fainted, not burned.
    if (hp == 0) {
        return STATUS_ICON_FAINTED;
    }
    if ((status & kPoisonBits) != 0) {
        return STATUS_ICON_POISONED;
    }
    if ((status & kSleepBits) != 0) {
        return STATUS_ICON_ASLEEP;
    }
    if ((status & kBurnBit) != 0) {
        return STATUS_ICON_BURNED;
    }
    if ((status & kFreezeBit) != 0) {
        return STATUS_ICON_FROZEN;
    }
    if ((status & kParalysisBit) != 0) {
        return STATUS_ICON_PARALYSED;
    }
    return STATUS_ICON_NONE;
}

u32 StatusIcon_GetForCreature(const CreatureRecord *creature)
{
    if (creature == nullptr) {
        return STATUS_ICON_NONE;
    }
    return StatusIcon_GetForValues(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr),
        Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr));
}
