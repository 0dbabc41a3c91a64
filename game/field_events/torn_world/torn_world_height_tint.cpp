/*
 * Tints the background and sprite palettes toward a bluish dark as the player stands higher.
 * TornWorld_UpdateHeightTint picks a level and blends the base colours into the working ones, then
 * sets tintDirty; TornWorld_TransferHeightTint uploads the working colours at the vertical blank
 * and clears it. The base colours must be in place before the first update, because a later load
 * is not noticed until the level changes.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/scripts/vars/vars_flags.h"
#include "gx/gx_load.h"
#include "image_proxy/palette_proxy.h"
#include "os/os_cache.h"

namespace {

constexpr u32 kBgLayer = 2;
constexpr u16 kBgTarget = 8324;     // red 4, green 4, blue 8
constexpr u16 kSpriteTarget = 8390; // red 6, green 6, blue 8
constexpr s32 kBaseHeight = 4259840; // 65 tiles
// About 18.7 tiles a level, so the top level 12 is reached around 65 + 224 = 289 tiles.
constexpr s32 kLevelHeight = 1223338;
constexpr s16 kMaxLevel = 12;
constexpr u32 kLockedMap = 582;
constexpr u16 kProgressVar = 0x4055;
constexpr u16 kLockedProgress = 13;

// colors[]: base and working background colours, then base and working sprite colours.
constexpr u32 kBgColours = 16;
// The whole array takes 16 + 16 + 80 + 80 = 192 entries, and the graphics code fills the base
// ranges at 0 and 32 by number, so both must change together.
constexpr u32 kSpriteColours = 80;
constexpr u32 kBgBase = 0;
constexpr u32 kBgWork = kBgBase + kBgColours;
constexpr u32 kSpriteBase = kBgWork + kBgColours;
constexpr u32 kSpriteWork = kSpriteBase + kSpriteColours;

s16 ClampLevel(s32 level)
{
    return static_cast<s16>(level < 0 ? 0 : (level > kMaxLevel ? kMaxLevel : level));
}

// At 100 tiles this gives (6553600 - 4259840) / 1223338, which is 1. Heights below the base give
// zero or a negative level, which the caller clamps.
s32 HeightLevel(const TornWorldSystem *system)
{
    PlayerAvatar *avatar = TornWorld_GetPlayerAvatar(system);
    if (avatar == nullptr) {
        return 0;
    }
    FixedVec3 position {};
    PlayerAvatar_GetPosition(avatar, &position);
    // 64-bit so a far-off height cannot overflow the subtraction.
    return static_cast<s32>((static_cast<s64>(position.y) - kBaseHeight) / kLevelHeight);
}

} // namespace

// Factor 0 gives a and 16 or more gives b. Red 31 toward 4 at factor 12 is 31 + (-324 >> 4) = 31 -
// 21 = 10.
u16 TornWorld_BlendColor(u16 a, u16 b, u32 factor)
{
    const s32 f = factor > 16 ? 16 : static_cast<s32>(factor);
    u16 result = 0;
    for (u32 shift = 0; shift < 15; shift += 5) {
        const s32 ca = (a >> shift) & 31;
        const s32 cb = (b >> shift) & 31;
        // Arithmetic shift floors toward minus infinity.
        const s32 c = ca + ((f * (cb - ca)) >> 4);
        result = static_cast<u16>(result | (c << shift));
    }
    return result;
}

void TornWorld_InitHeightTint(TornWorldSystem *system)
{
    system->tintLevel = 0;
    system->tintDirty = 0;
    system->tintLocked = 0;
    SaveData *save = system->fieldSystem != nullptr ? system->fieldSystem->saveData : nullptr;
    if (TornWorld_GetMapId(system) == kLockedMap && save != nullptr) {
        const u16 *value = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kProgressVar);
        if (value != nullptr && *value == kLockedProgress) {
            system->tintLocked = 1;
            system->tintLevel = kMaxLevel;
        }
    }
    // No clamped level equals -1, so the first update always blends.
    system->tintApplied = -1;
}

void TornWorld_UpdateHeightTint(TornWorldSystem *system)
{
    if (!system->tintLocked) {
        system->tintLevel = ClampLevel(HeightLevel(system));
    }
    // Needed for a locked level, which TornWorld_SetHeightTintLevel stores unchecked.
    system->tintLevel = ClampLevel(system->tintLevel);
    if (system->tintLevel == system->tintApplied) {
        return;
    }
    const u32 factor = static_cast<u32>(system->tintLevel);
    for (u32 i = 0; i < kBgColours; ++i) {
        // Blends from the base colours each time, so rounding does not pile up from level to
        // level.
        system->colors[kBgWork + i] = TornWorld_BlendColor(system->colors[kBgBase + i], kBgTarget, factor);
    }
    for (u32 i = 0; i < kSpriteColours; ++i) {
        system->colors[kSpriteWork + i] = TornWorld_BlendColor(system->colors[kSpriteBase + i], kSpriteTarget, factor);
    }
    // Set once both working ranges are complete, as it releases them for upload.
    system->tintDirty = 1;
    system->tintApplied = system->tintLevel;
}

void TornWorld_TransferHeightTint(TornWorldSystem *system)
{
    if (!system->tintDirty) {
        return;
    }
    Bg_LoadPalette(kBgLayer, system->colors + kBgWork, kBgColours * 2, 0);
    // Without the block's palette there is nowhere to put the sprite colours.
    const PaletteProxy *proxy = system->sprites.palette != nullptr
        ? SpriteResource_GetPaletteProxy(system->sprites.palette, nullptr)
        : nullptr;
    const u32 location = proxy != nullptr ? PaletteProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ) : VRAM_LOCATION_NONE;
    if (location != VRAM_LOCATION_NONE) {
        // Writes the colours out of the data cache, because a DMA copy reads main memory and could
        // otherwise fetch old ones.
        OS_FlushDataCacheRange(system->colors + kSpriteWork, kSpriteColours * 2);
        GX_LoadMainObjPalette(system->colors + kSpriteWork, location, kSpriteColours * 2);
    }
    // Cleared even if the sprite colours had no place to go; they are then not tried again until
    // the level changes.
    system->tintDirty = 0;
}

void TornWorld_LockHeightTint(TornWorldSystem *system, s16 locked)
{
    system->tintLocked = locked;
}

// Lasts only while the tint is locked; otherwise the next update replaces it with the level from
// the player's height.
void TornWorld_SetHeightTintLevel(TornWorldSystem *system, s16 level)
{
    system->tintLevel = level;
}
