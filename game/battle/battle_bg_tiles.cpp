/*
 * Builds a copy of the battle background's tile pixels with both platforms painted into it, and
 * frees it again. The build allocates a pixel and a palette buffer on first use, refills them,
 * expands the platforms' 4-bit pixels over the pixel copy and then hides the platform sprites. The
 * battle system holds both buffers until they are freed.
 */
#include "game/battle/battle_system.h"

#include "game/system/memory/heap.h"

#include "reg/reg_memory.h"

#include <cstring>

namespace {

constexpr u32 kTileBytes = 64;
constexpr u32 kRowBytes = 2'048;
constexpr u32 kCopySource = 0x10000;
// Added to a nibble of 1 to 15, it gives the pixel values 113 to 127.
constexpr u32 kNibbleBase = 112;

// A nibble of the platform's 4-bit tiles, low nibble first; 0 (leave the
// destination) past the end of the data.
u32 Nibble(const u8 *chars, u32 size, s32 byte, u32 k)
{
    if (byte < 0 || static_cast<u32>(byte) >= size) {
        return 0;
    }
    return (k & 1) == 0 ? chars[byte] & 0xF : chars[byte] >> 4;
}

void Put(u8 *destination, u32 nibble)
{
    if (nibble != 0) {
        *destination = static_cast<u8>(nibble + kNibbleBase);
    }
}

} // namespace

void BattleBgTiles_MergePlatforms(u8 *copy, const BattlePlatformChars *near, const BattlePlatformChars *far)
{
    for (s32 r = 20; r <= 27; r++) {
        for (s32 c = 16; c <= 31; c++) {
            // The data holds two blocks of 8 by 8 tiles, 32 bytes a tile: row 20, column 16 gives
            // 5120 + 512 - 5632 = 0, and column 24 gives 5120 + 768 - 3840 = 2048, the second
            // block.
            const s32 base = r * 256 + c * 32 - (c <= 23 ? 5'632 : 3'840);
            u8 *tile = copy + r * kRowBytes + c * kTileBytes;
            for (u32 k = 0; k < kTileBytes; k++) {
                Put(tile + k, Nibble(far->chars, far->size, base + static_cast<s32>(k / 2), k));
            }
        }
    }
    // 0x9800 is 19 * 2048, the start of row 19; the first 1024 data bytes fill its 32 tiles.
    for (u32 i = 0; i < 2'048; i++) {
        Put(copy + 0x9800 + i, Nibble(near->chars, near->size, static_cast<s32>(i / 2), i));
    }
    for (s32 r = 28; r <= 31; r++) {
        for (s32 c = 0; c <= 23; c++) {
            // Goes on behind row 19's data: row 28, column 0 gives 7168 - 6144 = 1024, and column
            // 8 gives 2048, as each group of eight columns takes 1024 bytes.
            const s32 base = (c % 8) * 32 + (c / 8) * 1'024 + r * 256 - 6'144;
            u8 *tile = copy + r * kRowBytes + c * kTileBytes;
            for (u32 k = 0; k < kTileBytes; k++) {
                Put(tile + k, Nibble(near->chars, near->size, base + static_cast<s32>(k / 2), k));
            }
        }
    }
}

bool BattleSystem_BuildBgTileCopy(
    BattleSystem *system, const u16 *palette, const BattlePlatformChars *near, const BattlePlatformChars *far)
{
    if (system->bgTileCopy == nullptr) {
        system->bgTileCopy = static_cast<u8 *>(Heap_AllocFromHead(BATTLE_HEAP, BATTLE_BG_TILE_COPY_SIZE));
    }
    if (system->bgPaletteCopy == nullptr) {
        system->bgPaletteCopy = static_cast<u8 *>(Heap_AllocFromHead(BATTLE_HEAP, BATTLE_BG_PALETTE_COPY_SIZE));
    }
    // A buffer that did get its memory stays with the system, for a later build or the free.
    if (system->bgTileCopy == nullptr || system->bgPaletteCopy == nullptr) {
        return false;
    }
    std::memcpy(system->bgTileCopy, MainBgImage + kCopySource, BATTLE_BG_TILE_COPY_SIZE);
    if (palette != nullptr) {
        std::memcpy(system->bgPaletteCopy, palette, BATTLE_BG_PALETTE_COPY_SIZE);
    }
    BattleBgTiles_MergePlatforms(system->bgTileCopy, near, far);
    // The background now carries the platforms: their sprites would
    // draw them twice.
    for (BattlePlatform &platform : system->platforms) {
        BattlePlatform_SetVisible(&platform, 0);
    }
    return true;
}

void BattleSystem_FreeBgTileCopy(BattleSystem *system)
{
    if (system->bgTileCopy != nullptr) {
        Heap_Free(system->bgTileCopy);
        system->bgTileCopy = nullptr;
    }
    if (system->bgPaletteCopy != nullptr) {
        Heap_Free(system->bgPaletteCopy);
        system->bgPaletteCopy = nullptr;
    }
}
