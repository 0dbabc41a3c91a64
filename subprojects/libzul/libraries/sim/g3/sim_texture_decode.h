#pragma once
// Decoders of the handheld's texture formats into RGBA (8 bits a channel),
// texels in order, row after row. Texels hold width x height texels packed
// as the format says (SIM_GetTextureDataSize bytes); palettes are 256
// little-endian 15-bit colours (512 bytes), so no index reads past them.
#include "zul/types.h"

enum TextureFormat : u32 {
    TEXTURE_FORMAT_NONE = 0,
    TEXTURE_FORMAT_A3I5 = 1,
    TEXTURE_FORMAT_PLTT4 = 2,
    TEXTURE_FORMAT_PLTT16 = 3,
    TEXTURE_FORMAT_PLTT256 = 4,
    TEXTURE_FORMAT_COMP4X4 = 5,
    TEXTURE_FORMAT_A5I3 = 6,
    TEXTURE_FORMAT_DIRECT = 7,
};

constexpr u32 TEXTURE_PALETTE_BYTES = 512;

// Texel bytes of a width x height texture in the format.
u32 SIM_GetTextureDataSize(u32 format, u32 width, u32 height);

void SIM_DecodeTextureA3I5(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height);
void SIM_DecodeTexture4Colour(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height,
                              bool colour0Transparent);
void SIM_DecodeTexture16Colour(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height,
                               bool colour0Transparent);
void SIM_DecodeTexture256Colour(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height,
                                bool colour0Transparent);
void SIM_DecodeTextureA5I3(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height);
void SIM_DecodeTextureDirect(const u8 *texels, u8 *rgba, u32 width, u32 height);

// Picks the decoder by format into an output zeroed beforehand. Format 5
// (4x4 compressed) and format 0 leave it all zero, alpha 0 everywhere.
void SIM_DecodeTexture(u32 format, const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height,
                       bool colour0Transparent);
