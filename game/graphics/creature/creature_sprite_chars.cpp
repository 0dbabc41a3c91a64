/*
 * Turns creature picture and palette files into the shared texture canvas and palette that a
 * sprite manager shows. For an active slot marked for rebuild, the picture is loaded, unscrambled,
 * spotted, flipped or pixelated into a strip, and copied to the slot's place on the canvas.
 * Palettes are held twice, unfaded and shown, so that fades blend from the originals. Both rebuild
 * passes act on flags in the sprites and raise the manager's pending flags. The shadow strip fills
 * the entire canvas first, so it has to be loaded before slot pictures are placed.
 */
#include "game/graphics/creature/creature_sprite.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/creature/creature_sprite_internal.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_color.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

using namespace creature_sprite_detail;

namespace {

constexpr u32 kMultiplier = 1103515245;
constexpr u32 kIncrement = 24691;
// A picture row holds two frames side by side at two texels per byte, so one 80-texel frame takes
// 40 bytes.
constexpr u32 kFrameBytes = CREATURE_PICTURE_ROW_BYTES / 2;

struct SpotRun {
    u8 left, right;  // inclusive
};

// Rows beyond rowCount are zero filler, not runs, so loops must stop at rowCount.
struct SpotShape {
    u8 top;
    u8 rowCount;
    SpotRun rows[10];
};

// Texel positions in the first frame for a displacement of 0; the personality moves each shape by
// -8 to +7 in both directions. The order matters, because shape k is placed by byte k.
const SpotShape kSpots[4] = {
    { 15, 8, { { 27, 30 }, { 26, 31 }, { 25, 32 }, { 25, 32 }, { 25, 32 }, { 25, 32 }, { 26, 31 }, { 27, 30 } } },
    { 17, 8, { { 51, 54 }, { 50, 55 }, { 49, 56 }, { 49, 56 }, { 49, 56 }, { 49, 56 }, { 50, 55 }, { 51, 54 } } },
    { 33, 9,
        { { 30, 32 }, { 29, 33 }, { 28, 34 }, { 28, 34 }, { 28, 34 }, { 28, 34 }, { 28, 34 }, { 29, 33 },
            { 30, 32 } } },
    { 33, 10,
        { { 43, 45 }, { 41, 47 }, { 40, 48 }, { 40, 48 }, { 40, 48 }, { 40, 48 }, { 40, 48 }, { 40, 48 },
            { 41, 47 }, { 43, 45 } } },
};

u16 ReadWord(const u8 *bytes, u32 index)
{
    // Built from single bytes, low byte first, so neither alignment nor the byte order of the
    // machine matters.
    return static_cast<u16>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

void WriteWord(u8 *bytes, u32 index, u16 value)
{
    bytes[2 * index] = static_cast<u8>(value);
    bytes[2 * index + 1] = static_cast<u8>(value >> 8);
}

// Texel (x, y) of the 160 x 80 picture; positions outside it are skipped.
void SpotTexel(u8 *characters, s32 x, s32 y)
{
    if (x < 0 || y < 0 || x >= static_cast<s32>(CREATURE_PICTURE_WIDTH) || y >= static_cast<s32>(CREATURE_PICTURE_HEIGHT)) {
        return;
    }
    u8 &byte = characters[y * CREATURE_PICTURE_ROW_BYTES + x / 2];
    // The low nibble is the left texel of the pair, so odd x positions use the high one.
    u32 shift = (x & 1) != 0 ? 4 : 0;
    u32 colour = (byte >> shift) & 15;
    // Moves colours 1 to 3 to 6 to 8 and leaves the rest, the background colour 0 included. As 6
    // to 8 are outside the tested range, texels where two spots overlap are changed once.
    if (colour >= 1 && colour <= 3) {
        byte = static_cast<u8>((byte & ~(15u << shift)) | (colour + 5) << shift);
    }
}

void DrawSpotsAt(u8 *characters, u32 personality, s32 shift)
{
    for (u32 k = 0; k < 4; ++k) {
        // Each byte of the personality places one spot, with x in the low nibble and y in the high
        // one. A byte of 0x2F gives dx = 15 - 8 = 7 and dy = 2 - 8 = -6, while 0x88 leaves the
        // shape where the table has it.
        u32 placement = (personality >> (8 * k)) & 0xFF;
        s32 dx = static_cast<s32>(placement & 15) - 8 + shift;
        s32 dy = static_cast<s32>(placement >> 4) - 8;
        const SpotShape &shape = kSpots[k];
        for (u32 row = 0; row < shape.rowCount; ++row) {
            for (s32 x = shape.rows[row].left; x <= shape.rows[row].right; ++x) {
                SpotTexel(characters, x + dx, static_cast<s32>(shape.top + row) + dy);
            }
        }
    }
}

u8 SwapNibbles(u8 byte)
{
    // Reversing the order of bytes alone would leave each pair of texels unmirrored.
    return static_cast<u8>(byte << 4 | byte >> 4);
}

// The mirrored byte within its own 80-texel frame.
u32 MirroredColumn(u32 c)
{
    // Frames are mirrored in place and not exchanged: column 0 reads 39 and 39 reads 0, while 40
    // reads 79 and 79 reads 40.
    return c < kFrameBytes ? kFrameBytes - 1 - c : 3 * kFrameBytes - 1 - c;
}

// The picture as the slot shows it: 80 rows of both frames.
void BuildStrip(const u8 *source, u32 flagWord, u8 *strip)
{
    bool flipH = (flagWord & CREATURE_SPRITE_FLAG_FLIP_H) != 0;
    bool flipV = (flagWord & CREATURE_SPRITE_FLAG_FLIP_V) != 0;
    u32 mosaic = (flagWord >> CREATURE_SPRITE_FLAG_MOSAIC_SHIFT) & 15;
    const u32 width = CREATURE_PICTURE_ROW_BYTES;
    const u32 last = CREATURE_PICTURE_HEIGHT - 1;
    for (u32 r = 0; r < CREATURE_PICTURE_HEIGHT; ++r) {
        for (u32 c = 0; c < width; ++c) {
            u8 &out = strip[r * width + c];
            if (flipH) {
                out = SwapNibbles(source[(flipV ? last - r : r) * width + MirroredColumn(c)]);
            } else if (flipV) {
                out = source[(last - r) * width + c];
            } else if (mosaic == 0) {
                // A mosaic of m makes blocks of 2m by 2m texels, which is m bytes wide. For m = 1
                // each byte repeats its left texel, and the next row copies it.
                out = source[r * width + c];
            } else if (r % (2 * mosaic) == 0 && c % mosaic == 0) {
                u8 low = source[r * width + c] & 15;
                out = static_cast<u8>(low | low << 4);
            } else if (r % (2 * mosaic) == 0) {
                // Reads what was written earlier in the strip, to the left here and above in the
                // last branch, so the loops must run row by row from left to right.
                out = strip[r * width + c - 1];
            } else {
                out = strip[(r - 1) * width + c];
            }
        }
    }
}

// Slots 0-2 take rows 80 x slot on, bytes 0-79; slot 3 its frame 0 in
// bytes 80-119 of rows 0-79 and its frame 1 in those of rows 80-159.
void PlaceStrip(u8 *canvas, u32 slot, const u8 *strip)
{
    // In bytes, which is 256 texels at four bits each.
    const u32 canvasRow = 128;
    for (u32 r = 0; r < CREATURE_PICTURE_HEIGHT; ++r) {
        const u8 *row = strip + r * CREATURE_PICTURE_ROW_BYTES;
        // Three strips of 80 bytes stack on the left. The fourth would not fit below them in the
        // same layout as drawn here, so its frames are stacked in the column beside them.
        if (slot < 3) {
            std::memcpy(canvas + (80 * slot + r) * canvasRow, row, CREATURE_PICTURE_ROW_BYTES);
        } else {
            std::memcpy(canvas + r * canvasRow + 80, row, kFrameBytes);
            std::memcpy(canvas + (80 + r) * canvasRow + 80, row + kFrameBytes, kFrameBytes);
        }
    }
}

void KeepFormats(CreatureSpriteManager *manager, const CharacterData *characters)
{
    // There is one record for the entire canvas, so the picture loaded last decides its formats.
    manager->canvasRecord.pixelFormat = characters->pixelFormat;
    manager->canvasRecord.mapping = characters->mapping;
    manager->canvasRecord.characterFormat = characters->characterFormat;
}

// The first 16 colours of a palette member, zero past its end. False when
// it cannot be read.
bool LoadSixteenColours(CreatureSpriteManager *manager, u32 archive, u32 member, u16 *colours)
{
    PaletteBlock *palette = nullptr;
    void *file = Graphics_GetPaletteData(archive, member, &palette, manager->heapId);
    if (file == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    // The size is in bytes, two per colour. A palette of 8 colours fills entries 0 to 7 and leaves
    // 8 to 15 zero.
    u32 count = palette->size / 2 < 16 ? palette->size / 2 : 16;
    std::memset(colours, 0, 32);
    std::memcpy(colours, palette->colors, count * 2);
    manager->paletteRecord.format = palette->format;
    Heap_Free(file);
    return true;
}

void PutPaletteSlot(CreatureSpriteManager *manager, u32 slot, const u16 *colours)
{
    // Both copies are set, so the colours show unfaded until the next fade step blends them again.
    std::memcpy(manager->palette + 16 * slot, colours, 32);
    std::memcpy(manager->unfadedPalette + 16 * slot, colours, 32);
}

void ReloadPalette(CreatureSpriteManager *manager, u32 slot)
{
    CreatureSprite &sprite = manager->sprites[slot];
    u16 colours[16];
    if (LoadSixteenColours(manager, sprite.spec.archive, sprite.spec.paletteMember, colours)) {
        PutPaletteSlot(manager, slot, colours);
    }
    u32 kind = ShadowKind(&sprite);
    // The shadow palette sits in palette slot kind + 3, so sprites with the same shadow kind share
    // it, and a reload or fade of one changes the shadow colours of the others. The colours buffer
    // is reused, since the sprite's own have already been stored.
    if (HasShadowSlot(kind)
        && LoadSixteenColours(manager, CREATURE_SHADOW_ARCHIVE, CREATURE_SHADOW_PALETTE_MEMBER, colours)) {
        PutPaletteSlot(manager, kind + 3, colours);
    }
}

void StepFade(CreatureSpriteManager *manager, u32 slot)
{
    CreatureSprite &sprite = manager->sprites[slot];
    // A delay of d spends d calls waiting between blends, so a blend happens every d + 1 calls.
    if (sprite.fadeWait != 0) {
        sprite.fadeWait--;
        return;
    }
    sprite.fadeWait = sprite.fadeDelay;
    u16 colour = static_cast<u16>(sprite.fadeColor);
    // Blends from the unfaded colours, not from the last result, so rounding does not build up
    // over a fade.
    Palette_BlendColors(manager->unfadedPalette + 16 * slot, manager->palette + 16 * slot, 16, sprite.fadeFraction, colour);
    u32 kind = ShadowKind(&sprite);
    if (HasShadowSlot(kind)) {
        u32 shadowSlot = kind + 3;
        Palette_BlendColors(manager->unfadedPalette + 16 * shadowSlot, manager->palette + 16 * shadowSlot, 16,
            sprite.fadeFraction, colour);
    }
    // The comparison comes after the blend, so the target itself is shown before the flag drops.
    // From 0 to 2 there are blends at 0, 1 and 2, and the third ends the fade; equal values still
    // blend once.
    if (sprite.fadeFraction == sprite.fadeTarget) {
        sprite.flagWord &= ~CREATURE_SPRITE_FLAG_FADING;
    } else if (sprite.fadeFraction < sprite.fadeTarget) {
        sprite.fadeFraction++;
    } else {
        sprite.fadeFraction--;
    }
    manager->palettePending = 1;
}

} // namespace

namespace creature_sprite_detail {

// On success the caller owns the file and must hand both pointers to FreePictureFile. On null
// there is nothing left to release.
void *LoadPictureFile(u32 archive, u32 member, u32 heapId, CharacterData **characters)
{
    void *file = Graphics_GetCharData(archive, member, 0, characters, heapId);
    if (file == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The later steps read and write the whole picture without checking its length, so a short one
    // is refused here.
    if ((*characters)->size < CREATURE_PICTURE_BYTES) {
        Debug_AssertFailed();
        FreePictureFile(file, characters);
        return nullptr;
    }
    return file;
}

void FreePictureFile(void *file, CharacterData **characters)
{
    // The holder is released before the file's memory, and the caller's pointer is left null.
    ResourceFile_ReleaseHolder(characters);
    *characters = nullptr;
    Heap_Free(file);
}

void LoadShadowStrip(CreatureSpriteManager *manager)
{
    CharacterData *characters = nullptr;
    void *file = LoadPictureFile(CREATURE_SHADOW_ARCHIVE, CREATURE_SHADOW_CHARACTER_MEMBER, manager->heapId, &characters);
    if (file == nullptr) {
        return;
    }
    KeepFormats(manager, characters);
    u8 *source = static_cast<u8 *>(characters->data);
    CreatureSprite_UnscrambleChars(source, 0);
    // Overwrites the whole canvas, slot pictures included, with the first byte. Unscrambling
    // forward always makes that byte 0, because the first word is combined with itself.
    std::memset(manager->canvas, source[0], CREATURE_SPRITE_CANVAS_SIZE);
    for (u32 r = 0; r < CREATURE_PICTURE_HEIGHT; ++r) {
        // Copies the first frame to rows 160 to 239, bytes 80 to 119, just below the two frames of
        // slot 3.
        std::memcpy(manager->canvas + (160 + r) * 128 + 80, source + r * CREATURE_PICTURE_ROW_BYTES, kFrameBytes);
    }
    FreePictureFile(file, &characters);
}

void RebuildCharacters(CreatureSpriteManager *manager)
{
    for (u32 slot = 0; slot < CREATURE_SPRITE_SLOT_COUNT; ++slot) {
        CreatureSprite &sprite = manager->sprites[slot];
        if ((sprite.flags & CREATURE_SPRITE_ACTIVE) == 0 || (sprite.flags & CREATURE_SPRITE_REBUILD_CHARS) == 0) {
            continue;
        }
        // Cleared before loading, so a picture that cannot be read is reported once and not tried
        // again in each pass; the canvas keeps the slot's old contents.
        sprite.flags &= static_cast<u8>(~CREATURE_SPRITE_REBUILD_CHARS);
        CharacterData *characters = nullptr;
        void *file = LoadPictureFile(sprite.spec.archive, sprite.spec.characterMember, manager->heapId, &characters);
        if (file == nullptr) {
            continue;
        }
        KeepFormats(manager, characters);
        u8 *source = static_cast<u8 *>(characters->data);
        // The order is fixed: spots test real colour numbers, so the data must be unscrambled, and
        // their positions are those of the unflipped picture, so they come before BuildStrip.
        CreatureSprite_UnscrambleChars(source, sprite.spec.archive);
        CreatureSprite_ApplySpots(source, &sprite.spec);
        // Static to keep a whole picture off the stack. The slots share it in turn, which works
        // because BuildStrip writes every byte and PlaceStrip copies it out at once.
        static u8 strip[CREATURE_PICTURE_BYTES];
        BuildStrip(source, sprite.flagWord, strip);
        PlaceStrip(manager->canvas, slot, strip);
        FreePictureFile(file, &characters);
        manager->texturePending = 1;
    }
}

void RebuildPalettes(CreatureSpriteManager *manager)
{
    for (u32 slot = 0; slot < CREATURE_SPRITE_SLOT_COUNT; ++slot) {
        CreatureSprite &sprite = manager->sprites[slot];
        if ((sprite.flags & CREATURE_SPRITE_ACTIVE) == 0) {
            continue;
        }
        // Reloading goes before the fade step, so a sprite that is fading has its new colours
        // blended in the same pass when a blend is due.
        if ((sprite.paletteFlags & CREATURE_SPRITE_RELOAD_PALETTE) != 0) {
            sprite.paletteFlags &= static_cast<u8>(~CREATURE_SPRITE_RELOAD_PALETTE);
            ReloadPalette(manager, slot);
            manager->palettePending = 1;
        }
        if ((sprite.flagWord & CREATURE_SPRITE_FLAG_FADING) != 0) {
            StepFade(manager, slot);
        }
    }
}

} // namespace creature_sprite_detail

void CreatureSprite_UnscrambleChars(void *characters, u32 archiveId)
{
    u8 *bytes = static_cast<u8 *>(characters);
    bool backward = archiveId == 165 || archiveId == 166;
    // The first word processed seeds the stream and decodes to 0. Because of that, this must run
    // exactly once per loaded picture: a second run would start from 0 and scramble the data with
    // a different stream.
    u32 state = ReadWord(bytes, backward ? CREATURE_PICTURE_WORDS - 1 : 0);
    for (u32 k = 0; k < CREATURE_PICTURE_WORDS; ++k) {
        u32 i = backward ? CREATURE_PICTURE_WORDS - 1 - k : k;
        // The state is a full 32 bits and wraps on multiplication, but only its low 16 bits are
        // combined with a word. The steps depend on each other, so words must be taken in this
        // order.
        WriteWord(bytes, i, static_cast<u16>(ReadWord(bytes, i) ^ state));
        state = state * kMultiplier + kIncrement;
    }
}

void CreaturePicture_DrawSpots(u8 *characters, u32 personality, bool bothFrames)
{
    DrawSpotsAt(characters, personality, 0);
    if (bothFrames) {
        // The same shapes and displacements are drawn again 66 texels to the right; SpotTexel
        // drops whatever falls outside the picture.
        DrawSpotsAt(characters, personality, 66);
    }
}

void CreatureSprite_ApplySpots(u8 *characters, const CreaturePictureSpec *spec)
{
    if (spec->spotSpecies != 0) {
        CreaturePicture_DrawSpots(characters, spec->personality, true);
    }
}
