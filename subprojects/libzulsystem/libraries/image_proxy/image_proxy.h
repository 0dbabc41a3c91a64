#pragma once
// Image proxies: where a character image was loaded for each VRAM kind,
// with the attributes needed to draw it, and the loaders that put a
// CharacterData there through the graphics library.
#include "g2d_resource/g2d_records.h"
#include "image_proxy/vram_location.h"
#include "zul/types.h"

struct ImageAttributes {
    u32 sizeS;  // texture size codes: 0 = 8 texels .. 5 = 256
    u32 sizeT;
    u32 pixelFormat;
    u32 extendedPalette;
    u32 color0Mode;  // 1 = colour 0 transparent
    u32 mapping;
};

struct ImageProxy {
    VramLocation location;
    ImageAttributes attributes;
};

void ImageProxy_Init(ImageProxy *proxy);
void ImageProxy_SetVramLocation(ImageProxy *proxy, u32 kind, u32 address);
u32 ImageProxy_GetVramLocation(const ImageProxy *proxy, u32 kind);
bool ImageProxy_HasVramLocation(const ImageProxy *proxy, u32 kind);

// For the OBJ kinds the engine's OBJ character mapping is first set from
// the data's mapping; then the characters are loaded at the address and the
// proxy filled for the kind.
void ImageProxy_LoadCharacters(const CharacterData *characters, u32 address, u32 kind, ImageProxy *proxy);
void ImageProxy_LoadCharacters2D(const CharacterData *characters, u32 address, u32 kind, ImageProxy *proxy);
// The mapping and the proxy without the load: the characters arrive later
// by VRAM transfer.
void ImageProxy_SetupForTransfer(const CharacterData *characters, u32 address, u32 kind, ImageProxy *proxy);
// Attributes and location only.
void ImageProxy_SetupFromCharacters(const CharacterData *characters, u32 address, u32 kind, ImageProxy *proxy);
void Characters_Load(const CharacterData *characters, u32 address, u32 kind);

// Whether a one-dimensional mapping suits the kind's memory, and whether
// the data's size fits its mapping's boundary (always, without the check flag).
bool ImageProxy_IsMappingValid(u32 kind, u32 mapping);
bool ImageProxy_FitsMapping(const CharacterData *characters, bool check);
