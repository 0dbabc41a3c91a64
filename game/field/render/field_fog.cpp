/*
 * Keeps a copy of the fog settings in memory and sends it to the geometry hardware on every
 * change. Masks choose which fields a call replaces; the others are sent again from the copy, and
 * the getters read that copy, not the hardware.
 */
#include "game/field/render/field_render_state.h"

#include "game/field/process/field_map.h"

#include "g3/g3_engine.h"
#include "game/system/memory/heap.h"
#include "reg/reg_geometry.h"

#include <cstring>

namespace {

void SendFog(const FieldFog *fog)
{
    GX_SetFog(fog->enabled, fog->mode, fog->shift, fog->offset);
}

} // namespace

// Zeroes the copy but sends nothing, so the hardware keeps its earlier fog until a setter runs.
FieldFog *FieldFog_New()
{
    auto *fog = static_cast<FieldFog *>(Heap_AllocFromHead(HEAP_ID_FIELD_MAP, sizeof(FieldFog)));
    if (fog != nullptr) {
        std::memset(fog, 0, sizeof *fog);
    }
    return fog;
}

void FieldFog_Free(FieldFog *fog)
{
    if (fog != nullptr) {
        Heap_Free(fog);
    }
}

void FieldFog_Set(FieldFog *fog, u32 mask, u32 enabled, u32 mode, u32 shift, u32 offset)
{
    if (mask & FIELD_FOG_ENABLE) {
        fog->enabled = enabled;
    }
    if (mask & FIELD_FOG_MODE) {
        fog->mode = mode;
    }
    if (mask & FIELD_FOG_SHIFT) {
        fog->shift = shift;
    }
    if (mask & FIELD_FOG_OFFSET) {
        fog->offset = offset;
    }
    // Sent even when the mask selects nothing, so a mask of 0 simply restores the stored settings.
    SendFog(fog);
}

void FieldFog_SetColor(FieldFog *fog, u32 mask, u16 color, u32 alpha)
{
    if (mask & FIELD_FOG_COLOR) {
        fog->color = color;
    }
    if (mask & FIELD_FOG_ALPHA) {
        fog->alpha = alpha;
    }
    // Colour and alpha share one register and must be written together: 0x7FFF with alpha 31 gives
    // 0x1F7FFF.
    GeometryRegisters.fog_color = (fog->alpha & 0x1F) << 16 | (fog->color & 0x7FFF);
}

void FieldFog_SetTable(FieldFog *fog, const u8 *table)
{
    // Copies the full table size, so the caller's array must be at least that long.
    std::memcpy(fog->table, table, sizeof fog->table);
    GX_SetFogTable(fog->table);
}

u32 FieldFog_GetEnabled(const FieldFog *fog)
{
    return fog->enabled;
}

u32 FieldFog_GetShift(const FieldFog *fog)
{
    return fog->shift;
}

u32 FieldFog_GetOffset(const FieldFog *fog)
{
    return fog->offset;
}

u16 FieldFog_GetColor(const FieldFog *fog)
{
    return fog->color;
}
