/*
 * Copies the active word out of the field system's radar state by byte offset, so it relies on
 * GrassRadar keeping four u32 fields first.
 */
#include "game/field/encounters/grass_radar_query.h"

#include "game/field/process/field_system.h"
#include "zul/types.h"

#include <cstring>

namespace {

constexpr u32 kActiveOffset = 16;

} // namespace

bool GrassRadar_IsActive(const FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->grassRadar == nullptr) {
        return false;
    }
    u32 active = 0;
    std::memcpy(&active, static_cast<const u8 *>(fieldSystem->grassRadar) + kActiveOffset, sizeof(active));
    return active != 0;
}
