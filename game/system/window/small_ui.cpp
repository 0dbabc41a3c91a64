/*
 * Gathers independent helpers for interface screens: loading background graphics from an open
 * archive, working out HP bars, changing a quantity with the keys, starting a fade and looking up
 * icon resources. The archive loaders share one path, in which a member is read whole into a heap
 * block, its data is found inside and sent to the layer, and the block is freed. The remaining
 * functions keep no state between calls.
 */
#include "game/system/window/small_ui.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

namespace {

// This table and kIconPalettes are read with the same icon number and must stay in step: icon 2
// has member 227 and palette 1, icon 6 has member 231 and palette 2.
const u16 kIconMembers[TYPE_ICON_COUNT] = { 234, 225, 227, 235, 229, 237, 231, 228, 238, 236, 226, 241, 233, 222, 223,
    230, 221, 224, 240, 219, 220, 232, 239 };
const u8 kIconPalettes[TYPE_ICON_COUNT] = { 0, 0, 1, 1, 0, 0, 2, 1, 0, 2, 0, 1, 2, 0, 1, 1, 2, 0, 0, 1, 1, 2, 0 };
const u16 kCategoryMembers[CATEGORY_ICON_COUNT] = { 244, 246, 245 };
const u8 kCategoryPalettes[CATEGORY_ICON_COUNT] = { 0, 1, 0 };
const u16 kCharSizes[12] = { 32, 128, 512, 2048, 64, 128, 256, 1024, 64, 128, 256, 1024 };

// The entry, or the first one after the report when past the table.
template <typename T, u32 N>
u32 Lookup(const T (&table)[N], u32 index)
{
    // N is taken from the table itself, so the limit follows when entries are added.
    if (index >= N) {
        Debug_AssertFailed();
        return table[0];
    }
    return table[index];
}

// A request of 0 means all of the data, and a larger one is cut to what the file has. With 2048
// bytes available, 0 and 4096 both give 2048, and 512 gives 512.
u32 DataSize(u16 requested, u32 available)
{
    return requested == 0 || requested > available ? available : requested;
}

// The whole member in a block of the heap, or null.
void *ReadMember(ArchiveHandle *archive, u32 member, u32 heapId, bool fromTail, u32 *size)
{
    *size = archive != nullptr ? Archive_GetMemberSize(archive, member) : 0;
    // A null archive ends here too, since its size was set to 0.
    if (*size == 0) {
        return nullptr;
    }
    void *block = fromTail ? Heap_AllocFromTail(heapId, *size) : Heap_AllocFromHead(heapId, *size);
    if (block == nullptr) {
        return nullptr;
    }
    // A short read counts as a failure, so callers never parse a partly filled block. The size
    // stays set in that case; the pointer is what tells success.
    if (Archive_ReadMember(archive, member, block) != *size) {
        Heap_Free(block);
        return nullptr;
    }
    return block;
}

void LoadChars(BgConfig *config, void *file, u32 fileSize, u32 layer, u16 size, u16 offset)
{
    CharacterData *chars = nullptr;
    if (ResourceFile_GetCharacterData(file, fileSize, &chars) == 0) {
        return;
    }
    // Size 0 would read the data as a compressed stream.
    u32 bytes = DataSize(size, chars->size);
    if (bytes != 0) {
        Bg_LoadTiles(config, layer, chars->data, bytes, offset);
    }
    ResourceFile_ReleaseHolder(&chars);
}

void LoadTilemap(BgConfig *config, void *file, u32 fileSize, u32 layer, u16 size, u16 offset)
{
    ScreenBlock *screen = nullptr;
    if (ResourceFile_GetScreenData(file, fileSize, &screen) == 0) {
        return;
    }
    u32 bytes = DataSize(size, screen->size);
    if (bytes == 0) {
        return;
    }
    // Layers with a tilemap buffer get the data there as well as in VRAM, so that a later copy of
    // the buffer does not bring back the old map.
    if (Bg_GetTilemapBuffer(config, layer) != nullptr) {
        Bg_LoadTilemapBuffer(config, layer, screen->entries, bytes);
    }
    Bg_LoadTilemapToVram(config, layer, screen->entries, bytes, offset);
}

void LoadPalette(void *file, u32 fileSize, u32 layer, u16 size, u16 offset)
{
    PaletteBlock *palette = nullptr;
    if (ResourceFile_GetPaletteData(file, fileSize, &palette) == 0) {
        return;
    }
    u32 bytes = DataSize(size, palette->size);
    if (bytes != 0) {
        Bg_LoadPalette(layer, palette->colors, bytes, offset);
    }
}

} // namespace

void Graphics_LoadToBgFromArchive(BgConfig *config, u32 heapId, ArchiveHandle *archive, u32 member, u32 layer,
    u32 kind, u16 size, u16 offset)
{
    u32 fileSize = 0;
    // The block is needed only during this call and comes from the tail of the heap, unlike the
    // one in Graphics_LoadScreenDataFromArchive, which is handed out and comes from the head.
    void *file = ReadMember(archive, member, heapId, true, &fileSize);
    if (file == nullptr) {
        return;
    }
    switch (kind) {
    case BG_ARCHIVE_LOAD_CHARS:
        LoadChars(config, file, fileSize, layer, size, offset);
        break;
    case BG_ARCHIVE_LOAD_TILEMAP:
        LoadTilemap(config, file, fileSize, layer, size, offset);
        break;
    case BG_ARCHIVE_LOAD_PALETTE:
        LoadPalette(file, fileSize, layer, size, offset);
        break;
    // An unknown kind loads nothing, but the block is still freed below.
    default:
        break;
    }
    Heap_Free(file);
}

// The caller owns the returned block and frees it when done with the screen data. Whenever null is
// returned, *screen is null too.
void *Graphics_LoadScreenDataFromArchive(ArchiveHandle *archive, u32 member, ScreenBlock **screen, u32 heapId)
{
    *screen = nullptr;
    u32 fileSize = 0;
    void *file = ReadMember(archive, member, heapId, false, &fileSize);
    if (file == nullptr) {
        return nullptr;
    }
    if (ResourceFile_GetScreenData(file, fileSize, screen) == 0) {
        Heap_Free(file);
        *screen = nullptr;
        return nullptr;
    }
    return file;
}

u8 HpBar_GetPixelWidth(u32 value, u32 maximum, u8 width)
{
    if (maximum == 0) {
        return 0;
    }
    // Multiplies before dividing, so that the fraction is not lost: 50 of 100 at width 48 gives
    // 24. The value must not exceed the maximum, or the result can pass the width.
    u8 pixels = static_cast<u8>(width * value / maximum);
    // A value above zero keeps at least one pixel: 1 of 100 at width 48 would round down to 0.
    return pixels == 0 && value != 0 ? 1 : pixels;
}

// Level 3 needs more than half of the width and level 2 more than a fifth. At width 48, 25 pixels
// give 3, 24 and 10 give 2, 9 gives 1, and an empty bar gives 0.
u32 HpBar_GetColourLevelFromPixels(u32 pixels, u32 width)
{
    u32 p = pixels * 256;
    u32 w = width * 256;
    if (w / 2 < p) {
        return 3;
    }
    if (w / 5 < p) {
        return 2;
    }
    return p != 0 ? 1 : 0;
}

u32 HpBar_GetColourLevel(u16 value, u16 maximum, u8 width)
{
    // Full is decided by the values and not by the pixels, so 99 of 100 is level 3. Because this
    // comes first, 0 of 0 counts as full.
    if (value == maximum) {
        return 4;
    }
    return HpBar_GetColourLevelFromPixels(HpBar_GetPixelWidth(value, maximum, width), width);
}

// Up and down step by 1 and wrap around; left and right step by 10 and stop at the ends. With a
// maximum of 20, up from 20 gives 1, down from 1 gives 20, left from 5 gives 1 and right from 15
// gives 20. The maximum must fit in an s16, as the result is stored in one.
u32 Input_AdjustQuantity(s16 *value, u16 maximum)
{
    const s32 before = *value;
    s32 after = before;
    u32 result = 0;
    u32 keys = Input_RepeatKeys();
    if ((keys & INPUT_KEY_UP) != 0) {
        after = before + 1 > maximum ? 1 : before + 1;
        result = 1;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        after = before - 1 <= 0 ? maximum : before - 1;
        result = 2;
    } else if ((keys & INPUT_KEY_LEFT) != 0) {
        after = before - 10 <= 0 ? 1 : before - 10;
        result = 2;
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        after = before + 10 > maximum ? maximum : before + 10;
        result = 1;
    }
    *value = static_cast<s16>(after);
    // The result names the key's direction, so a wrap from 20 to 1 still returns 1. If the value
    // did not move, as with right at the maximum, it is 0.
    return after == before ? 0 : result;
}

void ScreenFade_Start(u8 direction, u32 heapId)
{
    // Direction 0 selects type 1 and any other value type 0; both screens get the same type.
    u32 type = direction == 0 ? 1 : 0;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, 0, 6, 1, heapId);
}

// A code past the table gives 0 after the report, where Lookup would give the first entry.
u32 Obj_GetCharDataSize(u32 code)
{
    if (code >= 12) {
        Debug_AssertFailed();
        return 0;
    }
    return kCharSizes[code];
}

u32 Math_QuarterSquareSum(u32 a, u32 b)
{
    // Rounds down: 3 and 4 give 25 / 4 = 6. The sum of squares must fit in 32 bits, which holds
    // while both are at most 46340.
    return (a * a + b * b) >> 2;
}

u32 TypeIcon_GetCharMember(u32 icon)
{
    return Lookup(kIconMembers, icon);
}

u32 TypeIcon_GetPaletteIndex(u32 icon)
{
    return Lookup(kIconPalettes, icon);
}

// One member serves all icons; TypeIcon_GetPaletteIndex tells them apart.
u32 TypeIcon_GetPaletteMember()
{
    return 74;
}

u32 TypeIcon_GetCellMember()
{
    return 242;
}

u32 TypeIcon_GetAnimMember()
{
    return 243;
}

u32 TypeIcon_GetArchiveId()
{
    return TYPE_ICON_ARCHIVE_ID;
}

u32 CategoryIcon_GetCharMember(u32 category)
{
    return Lookup(kCategoryMembers, category);
}

u32 CategoryIcon_GetPaletteIndex(u32 category)
{
    return Lookup(kCategoryPalettes, category);
}

// The category icons lie in the same archive as the type icons, so both sets of member numbers
// count within it.
u32 CategoryIcon_GetArchiveId()
{
    return TYPE_ICON_ARCHIVE_ID;
}
