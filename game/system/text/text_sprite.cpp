/*
 * Turns the pixels of a window into a group of hardware sprites and handles that group as one
 * object. A layout is made first by cutting the window's size into shapes; creation then takes a
 * free slot from the manager, loads each piece's tiles to the next VRAM address and adds one
 * sprite per piece. A slot counts as free exactly while its pieces pointer is null, and creation,
 * deletion and the setters rely on that. The manager must exist before the first text sprite and
 * outlast the last one, because it owns both the slots and the cell files.
 */
#include "game/system/text/text_sprite.h"

#include "fx/fx_types.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/bg/window.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/vram_location.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <cstring>

namespace {

struct Shape {
    u8 width;
    u8 height;
};

// The index is the shape number stored in layout pieces, and also the member number in the cell
// archive and the index into cellBanks. The order is the search order of ChooseShape as well, so
// moving an entry changes both which cell is drawn and how windows are cut.
const Shape kShapes[TEXT_SPRITE_SHAPE_COUNT] = {
    { 8, 8 }, { 8, 4 }, { 4, 8 }, { 4, 4 }, { 4, 2 }, { 4, 1 },
    { 2, 4 }, { 2, 2 }, { 2, 1 }, { 1, 4 }, { 1, 2 }, { 1, 1 },
};

// One 8 x 8-pixel tile at 4 bits per pixel, matching the 16-colour format given to the character
// data.
constexpr u32 kTileBytes = 32;
constexpr s32 kSubScreen = 2;
// Both screens share one sprite plane; the sub screen's part starts below the 192 lines of the
// main screen.
constexpr s32 kSubScreenOffset = 192;
// A band leaves at most two places pending (a 3-tile-wide place in an
// 8-tile band); room to spare.
constexpr u32 kMaxPending = 8;

struct Region {
    u32 x, y, w, h;
};

// Takes the first entry that fits both ways, so the table's order decides. A place of 10 x 2 tiles
// skips the four shapes that are 4 or 8 high and gets index 4, which is 4 x 2.
u32 ChooseShape(u32 w, u32 h)
{
    for (u32 i = 0; i < TEXT_SPRITE_SHAPE_COUNT; i++) {
        if (kShapes[i].width <= w && kShapes[i].height <= h) {
            return i;
        }
    }
    // A place of at least 1 x 1 tile has already matched the last entry, so this is reached only
    // when a side is zero.
    return TEXT_SPRITE_SHAPE_COUNT - 1;
}

// Calls place (x, y, shape) for every piece in placement order. A place to
// the right of a piece is as high as the piece: what lies below it, across
// the whole width, comes next, so two places never overlap.
template <typename Place>
void CutWindow(u32 width, u32 height, Place place)
{
    for (u32 top = 0; top < height;) {
        // The band gets the height of the shape that fits at its left edge, so its first piece
        // fills it from top to bottom and nothing is left below that piece.
        u32 bandHeight = kShapes[ChooseShape(width, height - top)].height;
        Region pending[kMaxPending];
        u32 pendingCount = 0;
        Region cursor { 0, top, width, bandHeight };
        for (;;) {
            u32 shape = ChooseShape(cursor.w, cursor.h);
            u32 sw = kShapes[shape].width;
            u32 sh = kShapes[shape].height;
            place(cursor.x, cursor.y, shape);
            // With 11 x 8 tiles the 8 x 8 piece leaves 3 x 8 to its right. That place takes 2 x 4
            // at (8, 0) and puts 1 x 4 at (10, 0) aside, then takes 2 x 4 at (8, 4) and puts 1 x 4
            // at (10, 4) aside, so two places wait at once.
            if (cursor.w > sw) {
                if (pendingCount < kMaxPending) {
                    pending[pendingCount++] = { cursor.x + sw, cursor.y, cursor.w - sw, sh };
                } else {
                    Debug_AssertFailed();
                }
            }
            // What lies below goes first, and then the place put aside last. This order is part of
            // the result: sprite i of a text sprite belongs to piece i of its layout.
            if (cursor.h > sh) {
                cursor = { cursor.x, cursor.y + sh, cursor.w, cursor.h - sh };
            } else if (pendingCount > 0) {
                cursor = pending[--pendingCount];
            } else {
                break;
            }
        }
        top += bandHeight;
    }
}

// Reads the register at each call, so a size worked out before the object mapping is changed no
// longer fits pieces loaded after it. A screen other than 2 counts as main.
u32 MappingOf(s32 screen)
{
    u32 dispcnt = screen == kSubScreen ? DisplayRegisters.sub.dispcnt : DisplayRegisters.main.dispcnt;
    return dispcnt & G2D_MAPPING_BITS;
}

u32 TilesOf(u32 shape, u32 mapping)
{
    u32 unit = 1;
    switch (mapping) {
    case G2D_MAPPING_1D_64K:
        unit = 2;
        break;
    case G2D_MAPPING_1D_128K:
        unit = 4;
        break;
    case G2D_MAPPING_1D_256K:
        unit = 8;
        break;
    default:
        break;
    }
    // Shape sizes and units are all powers of two, so the larger of them is a whole number of
    // units and the next piece starts on an address the mapping can express. A 1 x 1 piece takes 4
    // tiles, or 128 bytes, in the 128 KiB mapping.
    return std::max<u32>(kShapes[shape].width * kShapes[shape].height, unit);
}

u32 VramKindOf(s32 screen)
{
    return screen == kSubScreen ? VRAM_KIND_SUB_OBJ : VRAM_KIND_MAIN_OBJ;
}

// LoadPiece copies without checks of its own, so the buffer must hold the full rectangle: 10 x 2
// tiles need at least 640 bytes.
bool IsDrawable(const Window *window)
{
    return window != nullptr && window->pixels != nullptr && window->width != 0 && window->height != 0
        && u32 { window->width } * window->height * kTileBytes <= window->pixelsSize;
}

// The piece's tiles, row by row, into VRAM at address; the proxy records
// where. False when the heap had no room for the block.
bool LoadPiece(const Window *window, const TextSpriteLayoutPiece &piece, s32 screen, u32 address, u32 heapId,
    ImageProxy *proxy)
{
    const Shape &shape = kShapes[piece.shape];
    u32 mapping = MappingOf(screen);
    u32 size = TilesOf(piece.shape, mapping) * kTileBytes;
    u8 *block = static_cast<u8 *>(Heap_AllocFromTail(heapId, size));
    if (block == nullptr) {
        return false;
    }
    // The mapping's unit can make the block larger than the shape; the tiles past the shape are
    // then loaded as zeros and not as old heap contents.
    std::memset(block, 0, size);
    const u8 *pixels = static_cast<const u8 *>(window->pixels);
    for (u32 row = 0; row < shape.height; row++) {
        for (u32 column = 0; column < shape.width; column++) {
            // The window stores its tiles in rows of its full width, while the block stores them
            // in rows of the piece's width. In a window 10 tiles wide, a 2 x 2 piece at (8, 0)
            // collects tiles 8, 9, 18 and 19.
            u32 tile = (piece.tileY + row) * window->width + piece.tileX + column;
            std::memcpy(block + (row * shape.width + column) * kTileBytes, pixels + tile * kTileBytes, kTileBytes);
        }
    }
    CharacterData chars { shape.height, shape.width, G2D_PIXEL_FORMAT_16_COLORS, mapping, 0, size, block };
    ImageProxy_Init(proxy);
    ImageProxy_LoadCharacters(&chars, address, VramKindOf(screen), proxy);
    Heap_Free(block);
    return true;
}

// Gives the fixed-point position of one piece from the text sprite's own position and the piece's
// offset. It reads parent and screen, so these must be set before the first sprite is made.
FixedVec3 PlanePosition(const TextSprite *textSprite, const TextSpritePiece &piece)
{
    s32 x = textSprite->x + piece.x;
    s32 y = textSprite->y + piece.y;
    // The parent's position is taken as it stands in the sprite plane, so no screen offset is
    // added here.
    if (textSprite->parent != nullptr) {
        const FixedVec3 *parent = Sprite_GetPosition(textSprite->parent);
        return { x * FX_ONE + parent->x, y * FX_ONE + parent->y, 0 };
    }
    // A piece at y 10 on the sub screen lands at 202 in the plane.
    if (textSprite->screen == kSubScreen) {
        y += kSubScreenOffset;
    }
    return { x * FX_ONE, y * FX_ONE, 0 };
}

void ApplyPosition(TextSprite *textSprite)
{
    for (s32 i = 0; i < textSprite->pieceCount; i++) {
        FixedVec3 position = PlanePosition(textSprite, textSprite->pieces[i]);
        Sprite_SetPosition(textSprite->pieces[i].sprite, &position);
    }
}

// Shared body of the setters that pass one value on to all pieces. A slot without pieces is
// reported, which also catches a text sprite that has been deleted.
template <typename Op>
void ForEachPiece(TextSprite *textSprite, Op op)
{
    if (textSprite == nullptr || textSprite->pieces == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (s32 i = 0; i < textSprite->pieceCount; i++) {
        op(textSprite->pieces[i].sprite);
    }
}

// The slot is not claimed here; it stays free until the caller stores a pieces pointer in it.
TextSprite *FreeSlot(TextSpriteManager *manager)
{
    for (s32 i = 0; i < manager->slotCount; i++) {
        if (manager->slots[i].pieces == nullptr) {
            return &manager->slots[i];
        }
    }
    return nullptr;
}

} // namespace

u32 TextSprite_GetShapeWidth(u32 shape)
{
    return shape < TEXT_SPRITE_SHAPE_COUNT ? kShapes[shape].width : 0;
}

u32 TextSprite_GetShapeHeight(u32 shape)
{
    return shape < TEXT_SPRITE_SHAPE_COUNT ? kShapes[shape].height : 0;
}

TextSpriteManager *TextSprite_NewManager(s32 slotCount, u32 heapId)
{
    if (slotCount <= 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *manager = static_cast<TextSpriteManager *>(Heap_AllocFromHead(heapId, sizeof(TextSpriteManager)));
    if (manager == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Zeroed before anything else is loaded, so that TextSprite_FreeManager can take down a
    // half-built manager by skipping the null pointers.
    std::memset(manager, 0, sizeof *manager);
    u32 slotsSize = static_cast<u32>(slotCount) * sizeof(TextSprite);
    manager->slots = static_cast<TextSprite *>(Heap_AllocFromHead(heapId, slotsSize));
    bool loaded = manager->slots != nullptr;
    if (loaded) {
        std::memset(manager->slots, 0, slotsSize);
        manager->slotCount = slotCount;
    }
    // Stops at the first file that fails, which leaves the later entries null. The shape number
    // serves as the member number.
    for (u32 i = 0; loaded && i < TEXT_SPRITE_SHAPE_COUNT; i++) {
        manager->cellFiles[i] = Graphics_GetCellBank(TEXT_SPRITE_ARCHIVE_ID, i, 0, &manager->cellBanks[i], heapId);
        loaded = manager->cellFiles[i] != nullptr;
    }
    if (!loaded) {
        Debug_AssertFailed();
        TextSprite_FreeManager(manager);
        return nullptr;
    }
    return manager;
}

// Does not go through the slots: text sprites still in use must be deleted before this, or their
// sprites and piece arrays stay behind.
void TextSprite_FreeManager(TextSpriteManager *manager)
{
    if (manager == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (void *file : manager->cellFiles) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    if (manager->slots != nullptr) {
        Heap_Free(manager->slots);
    }
    // Goes last, since the file and slot pointers are read from this block.
    Heap_Free(manager);
}

TextSpriteLayout *TextSprite_NewLayoutOfSize(u32 width, u32 height, u32 heapId)
{
    // Pieces keep their tile coordinates in bytes, hence the limit of 255 per side.
    if (width == 0 || height == 0 || width > 255 || height > 255) {
        Debug_AssertFailed();
        return nullptr;
    }
    u32 count = 0;
    // The cut runs twice with the same size: once to count the pieces for the allocation and once
    // to store them. Both runs must give the same number, or the second would write past the
    // block.
    CutWindow(width, height, [&](u32, u32, u32) { count++; });
    auto *layout = static_cast<TextSpriteLayout *>(
        Heap_AllocFromTail(heapId, sizeof(TextSpriteLayout) + count * sizeof(TextSpriteLayoutPiece)));
    if (layout == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The pieces lie directly behind the layout in the same block, so a single free releases both
    // and a layout must not be copied by value and then outlive the first.
    layout->pieces = reinterpret_cast<TextSpriteLayoutPiece *>(layout + 1);
    layout->count = 0;
    CutWindow(width, height, [&](u32 x, u32 y, u32 shape) {
        layout->pieces[layout->count++] = { static_cast<u8>(x), static_cast<u8>(y), static_cast<u8>(shape) };
    });
    return layout;
}

// Uses the window's size only, so windows of equal size give equal layouts whatever their pixels
// are.
TextSpriteLayout *TextSprite_NewLayout(const Window *window, u32 heapId)
{
    if (window == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return TextSprite_NewLayoutOfSize(window->width, window->height, heapId);
}

void TextSprite_FreeLayout(TextSpriteLayout *layout)
{
    if (layout != nullptr) {
        Heap_Free(layout);
    }
}

// Adds up the same amounts by which TextSprite_NewFromLayout advances its address. A 10 x 2 window
// is cut into 4 x 2, 4 x 2 and 2 x 2: 20 tiles or 640 bytes, but 768 bytes in the 256 KiB mapping,
// where the last piece takes 8 tiles.
u32 TextSprite_GetLayoutCharSize(const TextSpriteLayout *layout, s32 screen)
{
    if (layout == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    u32 mapping = MappingOf(screen);
    u32 size = 0;
    for (u32 i = 0; i < layout->count; i++) {
        size += TilesOf(layout->pieces[i].shape, mapping) * kTileBytes;
    }
    return size;
}

// Builds a layout only to measure it, so it needs some room in the heap for a moment; 0 means that
// the layout could not be made.
u32 TextSprite_GetCharSize(const Window *window, s32 screen, u32 heapId)
{
    TextSpriteLayout *layout = TextSprite_NewLayout(window, heapId);
    if (layout == nullptr) {
        return 0;
    }
    u32 size = TextSprite_GetLayoutCharSize(layout, screen);
    TextSprite_FreeLayout(layout);
    return size;
}

// Checks everything that needs no memory first, then allocates the pieces, then claims the slot. A
// failure before the claim leaves the manager as it was.
TextSprite *TextSprite_NewFromLayout(const TextSpriteTemplate *spriteTemplate, const TextSpriteLayout *layout)
{
    const TextSpriteTemplate *t = spriteTemplate;
    if (t == nullptr || t->manager == nullptr || layout == nullptr || t->list == nullptr || t->paletteProxy == nullptr
        || !IsDrawable(t->window)) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The layout comes from the caller and may belong to a window of another size; a piece
    // reaching over this window's edge would make LoadPiece read the wrong tiles.
    for (u32 i = 0; i < layout->count; i++) {
        const TextSpriteLayoutPiece &piece = layout->pieces[i];
        if (piece.shape >= TEXT_SPRITE_SHAPE_COUNT || piece.tileX + kShapes[piece.shape].width > t->window->width
            || piece.tileY + kShapes[piece.shape].height > t->window->height) {
            Debug_AssertFailed();
            return nullptr;
        }
    }
    TextSprite *textSprite = FreeSlot(t->manager);
    if (textSprite == nullptr || layout->count == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    u32 piecesSize = layout->count * sizeof(TextSpritePiece);
    auto *pieces = static_cast<TextSpritePiece *>(Heap_AllocFromHead(t->heapId, piecesSize));
    if (pieces == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(pieces, 0, piecesSize);
    *textSprite = { pieces, 0, t->parent, t->x, t->y, t->screen };

    // The count in the slot is 0 at this point and grows only with finished sprites, so it tells
    // cleanup how far the loop came.
    u32 mapping = MappingOf(t->screen);
    u32 address = t->charOffset;
    for (u32 i = 0; i < layout->count; i++) {
        const TextSpriteLayoutPiece &piece = layout->pieces[i];
        ImageProxy proxy;
        if (!LoadPiece(t->window, piece, t->screen, address, t->heapId, &proxy)) {
            break;
        }
        // Pieces lie one after the other from charOffset on, padding included.
        address += TilesOf(piece.shape, mapping) * kTileBytes;
        SpriteResourceHeader header {};
        header.imageProxy = &proxy;
        header.paletteProxy = t->paletteProxy;
        header.cellBank = t->manager->cellBanks[piece.shape];
        header.bgPriority = t->bgPriority;
        // The offset in pixels must be stored before PlanePosition is called with this piece, as
        // it is added to the text sprite's position.
        TextSpritePiece &made = pieces[textSprite->pieceCount];
        made.x = piece.tileX * 8;
        made.y = piece.tileY * 8;
        SpriteTemplate spriteT {};
        spriteT.list = t->list;
        spriteT.header = &header;
        spriteT.position = PlanePosition(textSprite, made);
        spriteT.affineScale = { FX_ONE, FX_ONE, FX_ONE };
        spriteT.priority = t->listPriority;
        spriteT.vramType = static_cast<s32>(VramKindOf(t->screen));
        spriteT.heapId = t->heapId;
        made.sprite = Sprite_Add(&spriteT);
        if (made.sprite == nullptr) {
            break;
        }
        // Counted only once its sprite exists, so TextSprite_Delete never meets a null sprite.
        textSprite->pieceCount++;
    }
    // Either all pieces exist or none: after a break, the sprites made so far are removed and the
    // slot is free again.
    if (textSprite->pieceCount != static_cast<s32>(layout->count)) {
        Debug_AssertFailed();
        TextSprite_Delete(textSprite);
        return nullptr;
    }
    return textSprite;
}

TextSprite *TextSprite_New(const TextSpriteTemplate *spriteTemplate)
{
    if (spriteTemplate == nullptr || spriteTemplate->window == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    TextSpriteLayout *layout = TextSprite_NewLayout(spriteTemplate->window, spriteTemplate->heapId);
    if (layout == nullptr) {
        return nullptr;
    }
    TextSprite *textSprite = TextSprite_NewFromLayout(spriteTemplate, layout);
    // The layout was needed only during creation and is released whether or not that worked.
    TextSprite_FreeLayout(layout);
    return textSprite;
}

// The text sprite itself is not freed, because it is a slot in the manager's array.
void TextSprite_Delete(TextSprite *textSprite)
{
    if (textSprite == nullptr || textSprite->pieces == nullptr) {
        Debug_AssertFailed();
        return;
    }
    for (s32 i = 0; i < textSprite->pieceCount; i++) {
        Sprite_Remove(textSprite->pieces[i].sprite);
    }
    Heap_Free(textSprite->pieces);
    // Makes the pieces pointer null, which hands the slot back to FreeSlot; the caller's pointer
    // may soon refer to another text sprite.
    std::memset(textSprite, 0, sizeof *textSprite);
}

void TextSprite_DeleteThis(TextSprite *textSprite)
{
    TextSprite_Delete(textSprite);
}

void TextSprite_UpdateFromWindow(TextSprite *textSprite, const TextSpriteLayout *layout, const Window *window,
    u32 heapId)
{
    if (textSprite == nullptr || textSprite->pieces == nullptr || layout == nullptr || !IsDrawable(window)
        || layout->count != static_cast<u32>(textSprite->pieceCount)) {
        Debug_AssertFailed();
        return;
    }
    u32 kind = VramKindOf(textSprite->screen);
    // Layout and sprites are matched by index, so this needs the layout used for creation or one
    // made from the same size. Only the number of pieces is compared.
    for (u32 i = 0; i < layout->count; i++) {
        const TextSpriteLayoutPiece &piece = layout->pieces[i];
        if (piece.shape >= TEXT_SPRITE_SHAPE_COUNT || piece.tileX + kShapes[piece.shape].width > window->width
            || piece.tileY + kShapes[piece.shape].height > window->height) {
            Debug_AssertFailed();
            return;
        }
        // The address comes from the sprite, since the text sprite keeps no character offset. The
        // mapping must be the one used at creation, or pieces could take more room than they were
        // given.
        u32 address = ImageProxy_GetVramLocation(Sprite_GetImageProxy(textSprite->pieces[i].sprite), kind);
        ImageProxy proxy;
        LoadPiece(window, piece, textSprite->screen, address, heapId, &proxy);
    }
}

void TextSprite_SetPosition(TextSprite *textSprite, s32 x, s32 y)
{
    if (textSprite == nullptr || textSprite->pieces == nullptr) {
        Debug_AssertFailed();
        return;
    }
    textSprite->x = x;
    textSprite->y = y;
    ApplyPosition(textSprite);
}

// Returns the stored values: relative to the parent if there is one, and without the 192 lines
// added for the sub screen.
void TextSprite_GetPosition(const TextSprite *textSprite, s32 *x, s32 *y)
{
    if (textSprite == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *x = textSprite->x;
    *y = textSprite->y;
}

// The stored x and y are kept but change their meaning at once, to offsets from the new parent or,
// with null, to screen pixels. The parent is read at each later move, so it must be replaced here
// before it is removed.
void TextSprite_SetParent(TextSprite *textSprite, Sprite *parent)
{
    if (textSprite == nullptr || textSprite->pieces == nullptr) {
        Debug_AssertFailed();
        return;
    }
    textSprite->parent = parent;
    ApplyPosition(textSprite);
}

// Moves of the parent are not noticed by themselves; this must be called after each one. Without a
// parent it quietly does nothing.
void TextSprite_FollowParent(TextSprite *textSprite)
{
    if (textSprite != nullptr && textSprite->pieces != nullptr && textSprite->parent != nullptr) {
        ApplyPosition(textSprite);
    }
}

void TextSprite_SetDrawFlag(TextSprite *textSprite, u8 flag)
{
    ForEachPiece(textSprite, [&](Sprite *sprite) { Sprite_SetDrawFlag(sprite, flag); });
}

// Sets the priority against the backgrounds, while TextSprite_SetListPriority sets the one the
// sprite has in its list.
void TextSprite_SetPriority(TextSprite *textSprite, u8 bgPriority)
{
    ForEachPiece(textSprite, [&](Sprite *sprite) { Sprite_SetOamPriority(sprite, bgPriority); });
}

void TextSprite_SetListPriority(TextSprite *textSprite, u16 priority)
{
    ForEachPiece(textSprite, [&](Sprite *sprite) { Sprite_SetPriority(sprite, priority); });
}

void TextSprite_SetPalette(TextSprite *textSprite, u32 palette)
{
    ForEachPiece(textSprite, [&](Sprite *sprite) { Sprite_SetExplicitPalette(sprite, palette); });
}

void TextSprite_SetPaletteOffset(TextSprite *textSprite, u32 offset)
{
    ForEachPiece(textSprite, [&](Sprite *sprite) { Sprite_SetPaletteOffset(sprite, offset); });
}

void TextSprite_SetPaletteOffsetFromBase(TextSprite *textSprite, u32 offset)
{
    ForEachPiece(textSprite, [&](Sprite *sprite) { Sprite_SetPaletteOffsetFromBase(sprite, offset); });
}

void TextSprite_SetObjMode(TextSprite *textSprite, s32 mode)
{
    ForEachPiece(textSprite, [&](Sprite *sprite) { Sprite_SetObjMode(sprite, mode); });
}
