/*
 * Turns packed texels into RGBA bytes, with SIM_DecodeTexture choosing the decoder by format. The
 * indexed formats share DecodeIndexed, which expands the palette once and then looks each texel
 * up; the others expand a colour per texel. Nothing is kept between calls, and the caller provides
 * the output, which needs 4 x width x height bytes.
 */
#include "sim/g3/sim_texture_decode.h"

#include "reg/reg_color.h"

namespace {

struct Rgba {
    u8 r, g, b, a;
};

// Red sits in the lowest five bits, then green, then blue. The shifted values still carry the
// fields above, so this relies on Color_5To8 using the low five bits alone.
Rgba Expand(u16 colour, u8 alpha)
{
    return { Color_5To8(colour), Color_5To8(colour >> 5), Color_5To8(colour >> 10), alpha };
}

u16 ColourAt(const u8 *palette, u32 index)
{
    return static_cast<u16>(palette[2 * index] | palette[2 * index + 1] << 8);
}

void Put(u8 *rgba, u32 texel, Rgba colour)
{
    // Widened before it indexes, so that four times a large texel number does not wrap at 32 bits.
    u8 *out = rgba + 4 * static_cast<u64>(texel);
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    out[3] = colour.a;
}

// The first `entries` palette colours expanded, entry 0 see-through when
// colour 0 is transparent.
void ExpandPalette(const u8 *palette, u32 entries, bool colour0Transparent, Rgba *out)
{
    for (u32 i = 0; i < entries; ++i) {
        out[i] = Expand(ColourAt(palette, i), 255);
    }
    if (colour0Transparent) {
        out[0].a = 0;
    }
}

// The leftmost texel is in the lowest bits of a byte. At 2 bits, texel 5 is in byte 5 / 4 = 1,
// shifted down by (5 % 4) * 2 = 2. Bits must be 2, 4 or 8, so that texels fill whole bytes and the
// 256 colours suffice.
void DecodeIndexed(const u8 *texels, const u8 *palette, u8 *rgba, u32 count, u32 bits, bool colour0Transparent)
{
    Rgba colours[256];
    u32 entries = 1u << bits;
    ExpandPalette(palette, entries, colour0Transparent, colours);
    u32 perByte = 8 / bits;
    u32 mask = entries - 1;
    for (u32 texel = 0; texel < count; ++texel) {
        u32 index = (texels[texel / perByte] >> ((texel % perByte) * bits)) & mask;
        Put(rgba, texel, colours[index]);
    }
}

} // namespace

u32 SIM_GetTextureDataSize(u32 format, u32 width, u32 height)
{
    u32 texels = width * height;
    switch (format) {
    case TEXTURE_FORMAT_PLTT4:
        return texels / 4;
    case TEXTURE_FORMAT_PLTT16:
        return texels / 2;
    case TEXTURE_FORMAT_DIRECT:
        return texels * 2;
    // One byte a texel; formats without a decoder get this size too.
    default:
        return texels;
    }
}

void SIM_DecodeTextureA3I5(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height)
{
    u32 count = width * height;
    for (u32 texel = 0; texel < count; ++texel) {
        u8 byte = texels[texel];
        u32 a = byte >> 5;
        // The 3-bit alpha is widened to 5 bits by repeating its top bits, then moved up to 8: 5
        // gives 22 and then 176, and 7 gives 31 and then 248, the highest alpha here.
        Put(rgba, texel, Expand(ColourAt(palette, byte & 0x1F), static_cast<u8>(((a << 2) | (a >> 1)) << 3)));
    }
}

void SIM_DecodeTexture4Colour(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height,
                              bool colour0Transparent)
{
    DecodeIndexed(texels, palette, rgba, width * height, 2, colour0Transparent);
}

void SIM_DecodeTexture16Colour(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height,
                               bool colour0Transparent)
{
    DecodeIndexed(texels, palette, rgba, width * height, 4, colour0Transparent);
}

void SIM_DecodeTexture256Colour(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height,
                                bool colour0Transparent)
{
    DecodeIndexed(texels, palette, rgba, width * height, 8, colour0Transparent);
}

void SIM_DecodeTextureA5I3(const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height)
{
    u32 count = width * height;
    for (u32 texel = 0; texel < count; ++texel) {
        u8 byte = texels[texel];
        // The index is the low three bits and the alpha the upper five, left in place with the
        // index bits cleared: 31 gives 248.
        Put(rgba, texel, Expand(ColourAt(palette, byte & 0x7), static_cast<u8>((byte >> 3) << 3)));
    }
}

void SIM_DecodeTextureDirect(const u8 *texels, u8 *rgba, u32 width, u32 height)
{
    u32 count = width * height;
    for (u32 texel = 0; texel < count; ++texel) {
        // The texels are 16-bit colours themselves, so they are read as if they were the palette,
        // with the texel number as index.
        Put(rgba, texel, Expand(ColourAt(texels, texel), 255));
    }
}

void SIM_DecodeTexture(u32 format, const u8 *texels, const u8 *palette, u8 *rgba, u32 width, u32 height,
                       bool colour0Transparent)
{
    switch (format) {
    case TEXTURE_FORMAT_A3I5:
        SIM_DecodeTextureA3I5(texels, palette, rgba, width, height);
        break;
    case TEXTURE_FORMAT_PLTT4:
        SIM_DecodeTexture4Colour(texels, palette, rgba, width, height, colour0Transparent);
        break;
    case TEXTURE_FORMAT_PLTT16:
        SIM_DecodeTexture16Colour(texels, palette, rgba, width, height, colour0Transparent);
        break;
    case TEXTURE_FORMAT_PLTT256:
        SIM_DecodeTexture256Colour(texels, palette, rgba, width, height, colour0Transparent);
        break;
    case TEXTURE_FORMAT_A5I3:
        SIM_DecodeTextureA5I3(texels, palette, rgba, width, height);
        break;
    case TEXTURE_FORMAT_DIRECT:
        SIM_DecodeTextureDirect(texels, rgba, width, height);
        break;
    default:
        break;
    }
}
