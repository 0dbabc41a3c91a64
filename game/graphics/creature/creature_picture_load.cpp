/*
 * Loads a creature picture from an archive and copies a rectangle of it out as 32-byte tiles,
 * either row by row or in the order a set of hardware sprites reads them. The public loaders
 * differ only in their arguments: they build a rectangle and a spot setting, then go through
 * LoadTiles, or through LoadTilesAlloc when the caller wants a new buffer. The file is loaded,
 * checked against the rectangle, unscrambled, optionally spotted, copied and freed within one
 * call, so no state is kept between calls.
 */
#include "game/graphics/creature/creature_picture_load.h"

#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_internal.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

using namespace creature_sprite_detail;

namespace {

constexpr u32 kTileBytes = 32;
// Side of the square picture in tiles; sprite order works only for this size.
constexpr s32 kObjTiles = 10;
// Ends the list below and is never itself a match.
constexpr u32 kSpottedSpeciesEnd = 495;
constexpr u16 kSpottedSpecies[] = { 327, kSpottedSpeciesEnd };

// Splits the 10 x 10 square into sprite-sized blocks, in tiles and in output order. They cover
// each tile once: 64 + 8 + 8 + 8 + 8 + 4 = 100.
const PictureRect kObjParts[6] = {
    { 0, 0, 8, 8 }, { 8, 0, 2, 4 }, { 8, 4, 2, 4 }, { 0, 8, 4, 2 }, { 4, 8, 4, 2 }, { 8, 8, 2, 2 },
};

struct Spots {
    bool draw;
    u32 personality;
    bool bothFrames;
};

constexpr Spots kNoSpots { false, 0, false };

// Spots need both the right mode and a listed species; with that mode, 327 gives draw = true and
// any unlisted species gives false.
Spots SpotsFor(u32 spotMode, u32 species, u32 personality, bool bothFrames)
{
    bool draw = spotMode == CREATURE_PICTURE_SPOT_MODE_SPOTS && Graphics_IsSpottedSpecies(species);
    return { draw, personality, bothFrames };
}

bool Fits(const PictureRect &rect, const CharacterData *characters)
{
    // 64-bit sums and products keep a large x or width from wrapping past the bounds checks.
    const s64 width = characters->width;
    const s64 height = characters->height;
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0) {
        return false;
    }
    if (s64 { rect.x } + rect.width > width || s64 { rect.y } + rect.height > height) {
        return false;
    }
    // The header's dimensions must also be backed by data: 20 x 10 tiles need at least 6400 bytes.
    return width * height * kTileBytes <= characters->size;
}

// Row-major: tile (c, r) is eight 4-byte rows of the bitmap, W x 4 bytes apart.
void ExtractTiles(const u8 *bitmap, u32 bitmapWidth, const PictureRect &rect, u8 *out)
{
    const u32 stride = bitmapWidth * 4;
    for (s32 r = rect.y; r < rect.y + rect.height; ++r) {
        for (s32 c = rect.x; c < rect.x + rect.width; ++c) {
            for (u32 k = 0; k < 8; ++k) {
                // Four bytes are one 8-pixel row of a 4-bit tile. In a bitmap 20 tiles wide the
                // stride is 80, so row 3 of tile (1, 2) is at 4 + 19 * 80 = 1524.
                std::memcpy(out, bitmap + c * 4 + (r * 8 + k) * stride, 4);
                out += 4;
            }
        }
    }
}

// Input is 100 row-major tiles. The second block starts at output tile 64 and takes source tiles
// 8, 9, 18, 19 and so on. The two buffers must not overlap, since output tile 8 is source tile 10
// and would overwrite a tile still needed.
void ReorderForObj(const u8 *tiles, u8 *out)
{
    for (const PictureRect &part : kObjParts) {
        for (s32 r = part.y; r < part.y + part.height; ++r) {
            for (s32 c = part.x; c < part.x + part.width; ++c) {
                std::memcpy(out, tiles + (c + kObjTiles * r) * kTileBytes, kTileBytes);
                out += kTileBytes;
            }
        }
    }
}

// Everything is checked before the output is touched.
bool LoadTiles(u32 archiveId, u32 member, u32 heapId, const PictureRect &rect, const Spots &spots, bool objOrder,
    void *buffer)
{
    // The block table assumes a 10 x 10 source. Only the size is fixed: x = 10 can select the next
    // ten columns if the picture has them.
    if (objOrder && (rect.width != kObjTiles || rect.height != kObjTiles)) {
        Debug_AssertFailed();
        return false;
    }
    CharacterData *characters = nullptr;
    void *file = LoadPictureFile(archiveId, member, heapId, &characters);
    if (file == nullptr) {
        return false;
    }
    if (!Fits(rect, characters)) {
        Debug_AssertFailed();
        FreePictureFile(file, &characters);
        return false;
    }
    u8 *bitmap = static_cast<u8 *>(characters->data);
    // Spots go onto the unscrambled bitmap, so this comes first. Both steps precede the copy,
    // which reads the same bitmap.
    CreatureSprite_UnscrambleChars(bitmap, archiveId);
    if (spots.draw) {
        CreaturePicture_DrawSpots(bitmap, spots.personality, spots.bothFrames);
    }
    bool loaded = true;
    if (!objOrder) {
        ExtractTiles(bitmap, characters->width, rect, static_cast<u8 *>(buffer));
    } else {
        // Row-major tiles are staged here because the reorder cannot run in place. If the
        // allocation fails, the caller's buffer stays unwritten and the file is still freed below.
        u8 *temporary = static_cast<u8 *>(Heap_AllocFromHead(heapId, CREATURE_PICTURE_OBJ_BYTES));
        if (temporary != nullptr) {
            ExtractTiles(bitmap, characters->width, rect, temporary);
            ReorderForObj(temporary, static_cast<u8 *>(buffer));
            Heap_Free(temporary);
        } else {
            loaded = false;
        }
    }
    FreePictureFile(file, &characters);
    return loaded;
}

// Returns a buffer the caller must release with Heap_Free, or null on failure. A 10 x 10 rectangle
// takes 3200 bytes.
void *LoadTilesAlloc(u32 archiveId, u32 member, u32 heapId, const PictureRect &rect, const Spots &spots, bool objOrder)
{
    // Sides are checked before the size is computed, as a negative product would become a huge
    // unsigned size.
    if (rect.width <= 0 || rect.height <= 0 || rect.width > 0x7FFF || rect.height > 0x7FFF) {
        Debug_AssertFailed();
        return nullptr;
    }
    void *buffer = Heap_AllocFromHead(heapId, static_cast<u32>(rect.width * rect.height) * kTileBytes);
    if (buffer == nullptr) {
        return nullptr;
    }
    // A failed load gives the buffer back here, so the caller never owns a partial result.
    if (!LoadTiles(archiveId, member, heapId, rect, spots, objOrder, buffer)) {
        Heap_Free(buffer);
        return nullptr;
    }
    return buffer;
}

constexpr PictureRect kWholeFirstFrame { 0, 0, kObjTiles, kObjTiles };

} // namespace

bool Graphics_IsSpottedSpecies(u32 species)
{
    for (u16 entry : kSpottedSpecies) {
        // Stops before comparing, so passing 495 returns false.
        if (entry == kSpottedSpeciesEnd) {
            break;
        }
        if (entry == species) {
            return true;
        }
    }
    return false;
}

// Row-major copy into the caller's buffer, which must hold width * height * 32 bytes. Failure is
// not reported; the buffer just keeps its old contents.
void Graphics_LoadCreaturePictureCharsNoSpots(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width,
    s32 height, void *buffer)
{
    LoadTiles(archiveId, member, heapId, { x, y, width, height }, kNoSpots, false, buffer);
}

void *Graphics_LoadCreaturePictureCharsNoSpotsAlloc(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width,
    s32 height)
{
    return LoadTilesAlloc(archiveId, member, heapId, { x, y, width, height }, kNoSpots, false);
}

// Sprite order, so the rectangle must be 10 x 10; another size asserts and writes nothing. The
// pointer is dereferenced unchecked and must not be null.
void Graphics_LoadCreaturePictureRectNoSpots(u32 archiveId, u32 member, u32 heapId, const PictureRect *rect,
    void *buffer)
{
    LoadTiles(archiveId, member, heapId, *rect, kNoSpots, true, buffer);
}

void Graphics_LoadCreaturePictureObjCharsNoSpots(u32 archiveId, u32 member, u32 heapId, void *buffer)
{
    LoadTiles(archiveId, member, heapId, kWholeFirstFrame, kNoSpots, true, buffer);
}

// Draws no spots, although the name does not say so.
void *Graphics_LoadCreaturePictureObjCharsAlloc(u32 archiveId, u32 member, u32 heapId)
{
    return LoadTilesAlloc(archiveId, member, heapId, kWholeFirstFrame, kNoSpots, true);
}

void Graphics_LoadCreaturePictureChars(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width, s32 height,
    void *buffer, u32 personality, bool bothFrames, u32 spotMode, u32 species)
{
    LoadTiles(archiveId, member, heapId, { x, y, width, height }, SpotsFor(spotMode, species, personality, bothFrames),
        false, buffer);
}

void *Graphics_LoadCreaturePictureCharsAlloc(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width,
    s32 height, u32 personality, bool bothFrames, u32 spotMode, u32 species)
{
    return LoadTilesAlloc(archiveId, member, heapId, { x, y, width, height },
        SpotsFor(spotMode, species, personality, bothFrames), false);
}

// Unlike the Chars loaders, this writes sprite order, so width and height must both be 10.
void Graphics_LoadCreaturePictureRect(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width, s32 height,
    void *buffer, u32 personality, bool bothFrames, u32 spotMode, u32 species)
{
    LoadTiles(archiveId, member, heapId, { x, y, width, height }, SpotsFor(spotMode, species, personality, bothFrames),
        true, buffer);
}

void Graphics_LoadCreaturePictureRectToBuffer(u32 archiveId, u32 member, u32 heapId, const PictureRect *rect,
    void *buffer, u32 personality, bool bothFrames, u32 spotMode, u32 species)
{
    LoadTiles(archiveId, member, heapId, *rect, SpotsFor(spotMode, species, personality, bothFrames), true, buffer);
}

// Takes the 10 x 10 tiles at the picture's top left, with spots if mode and species call for them;
// the buffer needs 3200 bytes.
void Graphics_LoadCreaturePictureObjChars(u32 archiveId, u32 member, u32 heapId, void *buffer, u32 personality,
    bool bothFrames, u32 spotMode, u32 species)
{
    LoadTiles(archiveId, member, heapId, kWholeFirstFrame, SpotsFor(spotMode, species, personality, bothFrames), true,
        buffer);
}
