#pragma once
// Palette proxies: where a palette was loaded for each VRAM kind, and the
// loaders that put a PaletteBlock there, whole or through the file's
// compressed-palette table.
#include "g2d_resource/g2d_records.h"
#include "image_proxy/vram_location.h"
#include "zul/types.h"

struct PaletteProxy {
    u32 format;
    u32 extendedPalette;
    VramLocation location;
};

void PaletteProxy_Init(PaletteProxy *proxy);
void PaletteProxy_SetVramLocation(PaletteProxy *proxy, u32 kind, u32 address);
u32 PaletteProxy_GetVramLocation(const PaletteProxy *proxy, u32 kind);
bool PaletteProxy_HasVramLocation(const PaletteProxy *proxy, u32 kind);

// All the palette's bytes at the address (the OBJ kinds load into the
// extended palette when the palette's flag says so); format, flag and the
// kind's location go into the proxy.
void PaletteProxy_LoadPalette(const PaletteBlock *palette, u32 address, u32 kind, PaletteProxy *proxy);
// Stored palette i lands at address + stride x destination i, the stride
// being 32 bytes for 16-colour palettes and 512 otherwise; a table entry
// beyond the stored colours is skipped.
void PaletteProxy_LoadPaletteCompressed(const PaletteBlock *palette, const PaletteIndexTable *table, u32 address, u32 kind, PaletteProxy *proxy);
void Palette_Load(const PaletteBlock *palette, u32 address, u32 kind);
void Palette_LoadCompressed(const PaletteBlock *palette, const PaletteIndexTable *table, u32 address, u32 kind);
void PaletteProxy_SetupFromPalette(const PaletteBlock *palette, u32 address, u32 kind, PaletteProxy *proxy);
