/*
 * Draws textured quads through the geometry engine, using a manager's fixed pools of quads,
 * textures and palettes. Textures and palettes are loaded first, each taking a free slot and a
 * VRAM key. A quad added afterwards copies their VRAM addresses and points at the texture slot's
 * attributes, so both slots have to stay loaded while the quad is drawn. Key 0 marks a free
 * texture or palette slot, inUse 0 a free quad. The setters only change the record, which takes
 * effect at the next Sprite3D_DrawAll.
 */
#include "game/graphics/scene3d/sprite3d.h"

#include "g3/g3_commands.h"
#include "game/graphics/scene3d/projection.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "soft_sprite/soft_sprite.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u16 kWhite = 0x7FFF;
constexpr u8 kOpaque = 31;

// A cleared quad is free, hidden and without texParams. Its scale is 0, so Sprite3D_Add has to set
// one.
void ClearQuad(Sprite3D *quad)
{
    std::memset(quad, 0, sizeof *quad);
    quad->color = kWhite;
    quad->alpha = kOpaque;
}

// Key 0 returns the slot to the pool but does not give the VRAM back; Sprite3D_FreeTexture frees
// the key before it calls this.
void ClearTexture(Sprite3DTexture *texture)
{
    texture->key = 0;
    std::memset(&texture->proxy, 0, sizeof texture->proxy);
    ImageProxy_Init(&texture->proxy);
}

void ClearPalette(Sprite3DPalette *palette)
{
    palette->key = 0;
    std::memset(&palette->proxy, 0, sizeof palette->proxy);
    PaletteProxy_Init(&palette->proxy);
}

// A size of 0 becomes 4 bytes, so a pool with a count of 0 still asks for a real block and a null
// result can be read as a failure.
void *Alloc(u32 heapId, u32 size)
{
    return Heap_AllocFromHead(heapId, size == 0 ? 4 : size);
}

void DrawQuad(const Sprite3D &q)
{
    const ImageAttributes &a = *q.texParams;
    GX_PushMatrix();
    GX_MaterialDiffAmb(q.color, kWhite, 1);
    GX_MaterialSpecEmi(0x4210, 0, 0);
    GX_TexImageParam(a.pixelFormat, 1, a.sizeS, a.sizeT, 0, 0, a.color0Mode, q.textureAddress);
    // A palette number steps by 32 bytes, which is 16 colours of 2 bytes: number 3 adds 96 to the
    // base.
    GX_TexPlttBase(q.paletteAddress + q.paletteNumber * 32, a.pixelFormat);
    GX_PolygonAttr(0, 0, 3, 0, q.alpha, 0);
    // The matrix commands act on the vertices in reverse order: the centre is moved to the origin,
    // the quad is scaled and turned there, then put in its place. With x 10, centerX 16 and width
    // 32, the left edge is at 10 at unit scale and at 26 - 32 = -6 at scale 2.
    GX_Translate((q.x + q.centerX) * FX_ONE, (q.y + q.centerY) * FX_ONE, q.z * FX_ONE);
    GX_RotateZ(Math_SinAngle(q.rotation), Math_CosAngle(q.rotation));
    GX_Scale(q.scaleX, q.scaleY, FX_ONE);
    GX_Translate(-q.centerX * FX_ONE, -q.centerY * FX_ONE, 0);
    // A flip swaps the texture coordinates and leaves the corners alone: at width 32, s runs from
    // 32 to 0.
    s32 s0 = q.flipS != 0 ? q.width : 0;
    s32 s1 = q.flipS != 0 ? 0 : q.width;
    s32 t0 = q.flipT != 0 ? q.height : 0;
    s32 t1 = q.flipT != 0 ? 0 : q.height;
    Sprite2D_DrawQuad(0, 0, 0, q.width, q.height, s0, t0, s1, t1);
    GX_PopMatrix(1);
}

} // namespace

Sprite3DManager *Sprite3D_NewManager(const Sprite3DManagerTemplate *t)
{
    auto *manager = static_cast<Sprite3DManager *>(Alloc(t->heapId, sizeof(Sprite3DManager)));
    if (manager == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    manager->quads = static_cast<Sprite3D *>(Alloc(t->heapId, sizeof(Sprite3D) * t->quadCount));
    manager->textures = static_cast<Sprite3DTexture *>(Alloc(t->heapId, sizeof(Sprite3DTexture) * t->textureCount));
    manager->palettes = static_cast<Sprite3DPalette *>(Alloc(t->heapId, sizeof(Sprite3DPalette) * t->paletteCount));
    if (manager->quads == nullptr || manager->textures == nullptr || manager->palettes == nullptr) {
        Debug_AssertFailed();
        // All three pools were tried before the check, so some of them may exist; those are freed,
        // then the record.
        for (void *block : { static_cast<void *>(manager->quads), static_cast<void *>(manager->textures),
                 static_cast<void *>(manager->palettes) }) {
            if (block != nullptr) {
                Heap_Free(block);
            }
        }
        Heap_Free(manager);
        return nullptr;
    }
    manager->quadCount = t->quadCount;
    manager->textureCount = t->textureCount;
    manager->paletteCount = t->paletteCount;
    // The slots are cleared before the manager is handed out, since the searches for a free slot
    // rely on inUse and key being 0.
    for (u32 i = 0; i < t->quadCount; ++i) {
        ClearQuad(&manager->quads[i]);
    }
    for (u32 i = 0; i < t->textureCount; ++i) {
        ClearTexture(&manager->textures[i]);
    }
    for (u32 i = 0; i < t->paletteCount; ++i) {
        ClearPalette(&manager->palettes[i]);
    }
    return manager;
}

// Frees the heap blocks only. The VRAM keys are known only to the slots, so
// Sprite3D_FreeAllTextures and Sprite3D_FreeAllPalettes have to run first.
void Sprite3D_FreeManager(Sprite3DManager *manager)
{
    if (manager == nullptr || manager->quads == nullptr || manager->textures == nullptr
        || manager->palettes == nullptr) {
        Debug_AssertFailed();
        return;
    }
    Heap_Free(manager->quads);
    Heap_Free(manager->textures);
    Heap_Free(manager->palettes);
    Heap_Free(manager);
}

Sprite3DTexture *Sprite3D_LoadTexture(const Sprite3DTextureRequest *request)
{
    Sprite3DManager *manager = request->manager;
    const CharacterData *characters = request->characters;
    Sprite3DTexture *slot = nullptr;
    // Stops at the first free slot; a null manager or a full pool leaves slot null for the check
    // below.
    for (u32 i = 0; manager != nullptr && i < manager->textureCount && slot == nullptr; ++i) {
        if (manager->textures[i].key == 0) {
            slot = &manager->textures[i];
        }
    }
    if (slot == nullptr || characters == nullptr || characters->mapping != G2D_MAPPING_2D) {
        Debug_AssertFailed();
        return nullptr;
    }
    TexVramKey key = Gfd_AllocTexVram(characters->size, 0, 0);
    if (key == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Stored only once the VRAM is obtained, so a failed load leaves the slot free.
    slot->key = key;
    ImageProxy_LoadCharacters2D(characters, TexVramKey_GetAddress(key), VRAM_KIND_TEXTURE, &slot->proxy);
    return slot;
}

// Quads made from this texture keep its old address and a pointer to the attributes that are reset
// here, so remove them first. A slot that is already empty frees no key.
void Sprite3D_FreeTexture(Sprite3DTexture *texture)
{
    if (texture == nullptr) {
        return;
    }
    if (texture->key != 0) {
        Gfd_FreeTexVram(texture->key);
    }
    ClearTexture(texture);
}

void Sprite3D_FreeAllTextures(Sprite3DManager *manager)
{
    for (u32 i = 0; manager != nullptr && i < manager->textureCount; ++i) {
        if (manager->textures[i].key != 0) {
            Sprite3D_FreeTexture(&manager->textures[i]);
        }
    }
}

Sprite3DPalette *Sprite3D_LoadPalette(const Sprite3DPaletteRequest *request)
{
    Sprite3DManager *manager = request->manager;
    PaletteBlock *palette = request->palette;
    Sprite3DPalette *slot = nullptr;
    for (u32 i = 0; manager != nullptr && i < manager->paletteCount && slot == nullptr; ++i) {
        if (manager->palettes[i].key == 0) {
            slot = &manager->palettes[i];
        }
    }
    if (slot == nullptr || palette == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The size comes from the request, not from the palette block: a count of 4 asks for 128
    // bytes.
    PlttVramKey key = Gfd_AllocPlttVram(request->paletteCount * 32, 0, 0);
    if (key == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    slot->key = key;
    // The load copies the block's size; no more than the key holds, and
    // never past the palette's own colours.
    u32 size = palette->size;
    // With a 128-byte key, a 512-byte palette is loaded as 128 bytes and a 64-byte one stays at
    // 64.
    palette->size = PlttVramKey_GetSize(key) < size ? PlttVramKey_GetSize(key) : size;
    PaletteProxy_LoadPalette(palette, PlttVramKey_GetAddress(key), VRAM_KIND_TEXTURE, &slot->proxy);
    // The block is the caller's; left lowered, its size would cut short a later load into a larger
    // key.
    palette->size = size;
    return slot;
}

void Sprite3D_FreePalette(Sprite3DPalette *palette)
{
    if (palette == nullptr) {
        return;
    }
    if (palette->key != 0) {
        Gfd_FreePlttVram(palette->key);
    }
    ClearPalette(palette);
}

void Sprite3D_FreeAllPalettes(Sprite3DManager *manager)
{
    for (u32 i = 0; manager != nullptr && i < manager->paletteCount; ++i) {
        if (manager->palettes[i].key != 0) {
            Sprite3D_FreePalette(&manager->palettes[i]);
        }
    }
}

Sprite3D *Sprite3D_Add(const Sprite3DTemplate *t)
{
    Sprite3DManager *manager = t->manager;
    Sprite3D *quad = nullptr;
    for (u32 i = 0; manager != nullptr && i < manager->quadCount && quad == nullptr; ++i) {
        if (manager->quads[i].inUse == 0) {
            quad = &manager->quads[i];
        }
    }
    // Both slots must be loaded, as their VRAM locations are copied below. The free quad has not
    // been touched yet, so a refusal uses up nothing.
    if (quad == nullptr || t->texture == nullptr || t->texture->key == 0 || t->palette == nullptr
        || t->palette->key == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    const ImageAttributes &a = t->texture->proxy.attributes;
    ClearQuad(quad);
    // The size attribute is an exponent: sizeS 2 gives 8 << 2 = 32, and the range is 8 to 1024.
    quad->width = static_cast<s16>(8 << (a.sizeS & 7));
    quad->height = static_cast<s16>(8 << (a.sizeT & 7));
    quad->centerX = static_cast<s16>(quad->width / 2);
    quad->centerY = static_cast<s16>(quad->height / 2);
    quad->scaleX = FX_ONE;
    quad->scaleY = FX_ONE;
    quad->x = t->x;
    quad->y = t->y;
    quad->z = t->z;
    // Clamped while still signed: 40 becomes 31 and -1 becomes 0, where a bare cast would turn -1
    // into 255.
    quad->alpha = static_cast<u8>(t->alpha < 0 ? 0 : (t->alpha > kOpaque ? kOpaque : t->alpha));
    quad->rotation = t->rotation;
    quad->paletteNumber = t->paletteNumber;
    Sprite3D_SetTexParams(quad, &a);
    Sprite3D_SetTextureAddress(quad, ImageProxy_GetVramLocation(&t->texture->proxy, VRAM_KIND_TEXTURE));
    Sprite3D_SetPaletteAddress(quad, PaletteProxy_GetVramLocation(&t->palette->proxy, VRAM_KIND_TEXTURE));
    quad->inUse = 1;
    // Separate from inUse: a quad hidden through the draw flag keeps its slot.
    quad->draw = 1;
    return quad;
}

// The next Sprite3D_Add may hand out the same record, so the pointer must not be used after this.
// The texture and palette stay loaded for other quads.
void Sprite3D_Remove(Sprite3D *quad)
{
    if (quad != nullptr) {
        ClearQuad(quad);
    }
}

void Sprite3D_DrawAll(Sprite3DManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    GX_PushMatrix();
    for (u32 i = 0; i < manager->quadCount; ++i) {
        const Sprite3D &quad = manager->quads[i];
        // Quads are sent in pool order, not by z. The texParams test also skips a free slot whose
        // draw flag was set after its removal.
        if (quad.draw != 0 && quad.texParams != nullptr) {
            DrawQuad(quad);
        }
    }
    GX_PopMatrix(1);
}

void Sprite3D_SetDrawFlag(Sprite3D *quad, s32 flag)
{
    if (quad == nullptr) {
        Debug_AssertFailed();
        return;
    }
    quad->draw = flag;
}

void Sprite3D_SetPosition(Sprite3D *quad, s16 x, s16 y)
{
    if (quad != nullptr) {
        quad->x = x;
        quad->y = y;
    }
}

Sprite3DPoint Sprite3D_GetPosition(const Sprite3D *quad)
{
    return quad != nullptr ? Sprite3DPoint { quad->x, quad->y } : Sprite3DPoint {};
}

// The centre is measured from the quad's unscaled top left corner. Changing it moves nothing at
// unit scale and rotation 0, since DrawQuad adds it and takes it off again.
void Sprite3D_SetCenter(Sprite3D *quad, s16 x, s16 y)
{
    if (quad != nullptr) {
        quad->centerX = x;
        quad->centerY = y;
    }
}

void Sprite3D_SetScale(Sprite3D *quad, s32 scaleX, s32 scaleY)
{
    if (quad != nullptr) {
        quad->scaleX = scaleX;
        quad->scaleY = scaleY;
    }
}

// The size sets the texture coordinates as well as the corners, so a smaller one crops: width 16
// on a 32-wide texture shows its first 16 columns. The centre stays where it was and has to be set
// again to turn about the new middle.
void Sprite3D_SetSize(Sprite3D *quad, s16 width, s16 height)
{
    if (quad != nullptr) {
        quad->width = width;
        quad->height = height;
    }
}

Sprite3DPoint Sprite3D_GetSize(const Sprite3D *quad)
{
    return quad != nullptr ? Sprite3DPoint { quad->width, quad->height } : Sprite3DPoint {};
}

void Sprite3D_SetDepth(Sprite3D *quad, s32 z)
{
    if (quad != nullptr) {
        quad->z = z;
    }
}

s32 Sprite3D_GetDepth(const Sprite3D *quad)
{
    return quad != nullptr ? quad->z : 0;
}

void Sprite3D_SetAlpha(Sprite3D *quad, u8 alpha)
{
    if (quad != nullptr) {
        quad->alpha = alpha > kOpaque ? kOpaque : alpha;
    }
}

void Sprite3D_SetColor(Sprite3D *quad, u16 color)
{
    if (quad != nullptr) {
        quad->color = color;
    }
}

// The table lookup drops the low four bits, so the drawn angle changes in steps of 16.
void Sprite3D_SetRotation(Sprite3D *quad, u16 angle)
{
    if (quad != nullptr) {
        quad->rotation = angle;
    }
}

void Sprite3D_SetFlip(Sprite3D *quad, u32 axis, s32 flag)
{
    if (quad == nullptr) {
        return;
    }
    if (axis == 0) {
        quad->flipS = flag;
    } else if (axis == 1) {
        quad->flipT = flag;
    }
}

// Keeps the pointer, not a copy, so params has to live as long as the quad uses it. Null keeps the
// quad from being drawn.
void Sprite3D_SetTexParams(Sprite3D *quad, const ImageAttributes *params)
{
    if (quad != nullptr) {
        quad->texParams = params;
    }
}

void Sprite3D_SetTextureAddress(Sprite3D *quad, u32 address)
{
    if (quad != nullptr) {
        quad->textureAddress = address;
    }
}

void Sprite3D_SetPaletteAddress(Sprite3D *quad, u32 address)
{
    if (quad != nullptr) {
        quad->paletteAddress = address;
    }
}

// Counts in 32-byte steps from the quad's palette address, and should stay below the paletteCount
// the palette was loaded with.
void Sprite3D_SetPaletteNumber(Sprite3D *quad, u32 number)
{
    if (quad != nullptr) {
        quad->paletteNumber = number;
    }
}
