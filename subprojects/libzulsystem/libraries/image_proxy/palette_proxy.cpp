/*
 * Copies palette colours into video memory and notes in a proxy the address for the kind, the
 * format and the extended-palette flag. Every copy goes through LoadPaletteBytes, which picks the
 * loader from the kind and the palette's own flag; Palette_Load makes one copy of the whole block,
 * Palette_LoadCompressed one per usable table entry. Format and flag are shared by all kinds of a
 * proxy, so the latest setup decides them.
 */
#include "image_proxy/palette_proxy.h"

#include "gx/gx_load.h"
#include "os/os_cache.h"

namespace {

void LoadPaletteBytes(const PaletteBlock *palette, u32 sourceOffset, u32 address, u32 size, u32 kind)
{
    const u8 *source = reinterpret_cast<const u8 *>(palette->colors) + sourceOffset;
    // The range is written back before the load, because a DMA copy would miss colours that are
    // still in the data cache.
    OS_FlushDataCacheRange(source, size);
    switch (kind) {
    case VRAM_KIND_TEXTURE:
        GX_BeginLoadTexPltt();
        GX_LoadTexPltt(source, address, size);
        GX_EndLoadTexPltt();
        break;
    case VRAM_KIND_MAIN_OBJ:
        // Extended palettes lie in video memory banks that the CPU cannot write while the display
        // uses them, hence the Begin and End calls; the standard palette memory needs none.
        if (palette->extendedPalette != 0) {
            GX_BeginLoadMainObjExtPalette();
            GX_LoadMainObjExtPalette(source, address, size);
            GX_EndLoadMainObjExtPalette();
        } else {
            GX_LoadMainObjPalette(source, address, size);
        }
        break;
    case VRAM_KIND_SUB_OBJ:
        if (palette->extendedPalette != 0) {
            GX_BeginLoadSubObjExtPalette();
            GX_LoadSubObjExtPalette(source, address, size);
            GX_EndLoadSubObjExtPalette();
        } else {
            GX_LoadSubObjPalette(source, address, size);
        }
        break;
    default:
        break;
    }
}

} // namespace

void PaletteProxy_Init(PaletteProxy *proxy)
{
    VramLocation_Init(&proxy->location);
}

void PaletteProxy_SetVramLocation(PaletteProxy *proxy, u32 kind, u32 address)
{
    VramLocation_Set(&proxy->location, kind, address);
}

u32 PaletteProxy_GetVramLocation(const PaletteProxy *proxy, u32 kind)
{
    return VramLocation_Get(&proxy->location, kind);
}

bool PaletteProxy_HasVramLocation(const PaletteProxy *proxy, u32 kind)
{
    return VramLocation_IsSet(&proxy->location, kind);
}

void Palette_Load(const PaletteBlock *palette, u32 address, u32 kind)
{
    LoadPaletteBytes(palette, 0, address, palette->size, kind);
}

void Palette_LoadCompressed(const PaletteBlock *palette, const PaletteIndexTable *table, u32 address, u32 kind)
{
    u32 stride = palette->format == G2D_PALETTE_FORMAT_16 ? 32 : 512;
    for (u32 i = 0; i < table->count; ++i) {
        u64 source = u64 { stride } * i;
        // Stored palettes lie one after another, so once one passes the end, all later ones do
        // too. With a stride of 32 and a size of 80, two palettes are loaded and the partial third
        // is not.
        if (source + stride > palette->size) {
            break;
        }
        // With address 0x100, stride 32 and destination 3, the palette lands at 0x160. The table's
        // values need not rise, so an entry beyond 32 bits is skipped without ending the loop.
        u64 destination = u64 { address } + u64 { stride } * table->destinations[i];
        if (destination > 0xFFFFFFFFu) {
            continue;
        }
        LoadPaletteBytes(palette, static_cast<u32>(source), static_cast<u32>(destination), stride, kind);
    }
}

void PaletteProxy_SetupFromPalette(const PaletteBlock *palette, u32 address, u32 kind, PaletteProxy *proxy)
{
    proxy->format = palette->format;
    proxy->extendedPalette = palette->extendedPalette;
    PaletteProxy_SetVramLocation(proxy, kind, address);
}

void PaletteProxy_LoadPalette(const PaletteBlock *palette, u32 address, u32 kind, PaletteProxy *proxy)
{
    Palette_Load(palette, address, kind);
    PaletteProxy_SetupFromPalette(palette, address, kind, proxy);
}

void PaletteProxy_LoadPaletteCompressed(const PaletteBlock *palette, const PaletteIndexTable *table, u32 address, u32 kind, PaletteProxy *proxy)
{
    Palette_LoadCompressed(palette, table, address, kind);
    PaletteProxy_SetupFromPalette(palette, address, kind, proxy);
}
