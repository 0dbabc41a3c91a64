/*
 * Stores one address per memory kind; VramLocation_Init has to run first, because a zeroed record
 * would read as loaded at address 0 for every kind.
 */
#include "image_proxy/vram_location.h"

void VramLocation_Init(VramLocation *location)
{
    for (u32 &address : location->addresses) {
        address = VRAM_LOCATION_NONE;
    }
}

void VramLocation_Set(VramLocation *location, u32 kind, u32 address)
{
    if (kind < VRAM_KIND_COUNT) {
        location->addresses[kind] = address;
    }
}

u32 VramLocation_Get(const VramLocation *location, u32 kind)
{
    return kind < VRAM_KIND_COUNT ? location->addresses[kind] : VRAM_LOCATION_NONE;
}

bool VramLocation_IsSet(const VramLocation *location, u32 kind)
{
    return VramLocation_Get(location, kind) != VRAM_LOCATION_NONE;
}
