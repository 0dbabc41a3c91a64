#pragma once
// What a weather system made outside a running field needs: archive 65
// (support/weather_archive_builder.h, or the members given), the field's
// OBJ VRAM banks (F and G), the OBJ character and palette managers and the OAM pair, as the field map sets
// them up, and a BG configuration with the field's BG2 (screen base 2,
// characters at 2, 32 x 32 text map). Freed again on destruction.
// Header-only.
#include "game/field/process/field_system.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/memory/heap.h"
#include "support/obj_sprite_memory.h"
#include "gx/gx_vram.h"
#include "support/weather_archive_builder.h"

#include <vector>

namespace test {

struct WeatherSpriteMemory : ObjSpriteMemory {
    explicit WeatherSpriteMemory(u32 heapId, const std::vector<std::vector<u8>> &members = WeatherArchiveMembers())
        : ObjSpriteMemory(heapId)
    {
        WriteWeatherArchive(members);
    }
};

// The field's BG2 on a configuration of that heap; the caller frees it.
inline BgConfig *NewWeatherBgConfig(u32 heapId)
{
    BgConfig *config = Bg_NewConfig(heapId);
    BgTemplate t {};
    t.bufferSize = 0x800;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = 2;
    t.charBase = 2;
    t.extPaletteSlot = 1;
    t.priority = 0;
    Bg_InitLayer(config, 2, &t, BG_TYPE_TEXT);
    return config;
}

} // namespace test
