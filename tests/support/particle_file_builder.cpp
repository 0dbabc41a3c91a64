/*
 * Serialises emitter definitions and textures into one in-memory byte image. BuildParticleFile
 * lays down a zeroed header, then the definitions, then the textures, and records the offset of
 * each block as it begins. Definitions grow the image through the append helpers, while texture
 * blocks are sized first and then filled in place. The remaining functions produce specs to feed
 * it.
 */
#include "support/particle_file_builder.h"

#include <cstring>

namespace test {

namespace {

// Copies the object's memory as it stands, so the struct's own layout, padding included, becomes
// the file layout. Block must be trivially copyable.
template <typename Block>
void Append(std::vector<u8> &out, const Block &block)
{
    const auto *bytes = reinterpret_cast<const u8 *>(&block);
    out.insert(out.end(), bytes, bytes + sizeof block);
}

// Overwrites four bytes that must already exist, low byte first: 0x11223344 is stored as 44 33 22
// 11.
void Put32(std::vector<u8> &out, u32 offset, u32 value)
{
    for (u32 i = 0; i < 4; ++i) {
        out[offset + i] = static_cast<u8>(value >> (8 * i));
    }
}

template <typename Block>
void AppendIf(std::vector<u8> &out, const std::optional<Block> &block)
{
    if (block.has_value()) {
        Append(out, *block);
    }
}

} // namespace

ParticleDefinitionSpec BasicParticleDefinition()
{
    ParticleDefinitionSpec spec;
    ParticleDefinition &d = spec.base;
    d.perEmission = 4096;
    d.axis[1] = 4096;
    d.color = 0x7FFF;
    d.baseScale = 4096;
    d.aspect = 4096;
    d.lifetime = 30;
    d.interval = 1;
    d.baseAlpha = 31;
    d.airResistance = 128;
    d.loopPeriod = 1;
    return spec;
}

ParticleDefinitionSpec ParticleDefinitionOf(u32 shape, u32 drawType)
{
    ParticleDefinitionSpec spec = BasicParticleDefinition();
    // Replaces the whole flag word. The bits for optional blocks are added later, in
    // BuildParticleFile. Shape 5 with draw type 2 gives 0x25.
    spec.base.flags = (shape & 0xF) | (drawType & 3) << 4;
    return spec;
}

// Each value is masked to its field, so one that is too large loses its high bits instead of
// spilling into its neighbour. Format 2, both size codes 1 and colour0 1 give 0x10112.
u32 ParticleTextureParams(u32 format, u32 widthCode, u32 heightCode, u32 repeat, u32 flip, u32 colour0, bool shared,
    u32 sharedIndex)
{
    return (format & 0xF) | (widthCode & 0xF) << 4 | (heightCode & 0xF) << 8 | (repeat & 3) << 12 | (flip & 3) << 14
        | (colour0 & 1) << 16 | (shared ? 1u : 0u) << 17 | (sharedIndex & 0xFF) << 18;
}

ParticleTextureSpec DiscTexture(u32 widthCode, u32 heightCode, u16 colour)
{
    ParticleTextureSpec spec;
    u32 width = 8u << widthCode;
    u32 height = 8u << heightCode;
    spec.params = ParticleTextureParams(2, widthCode, heightCode, 0, 0, 1);
    spec.texels.assign(width * height / 4, 0);
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            // Doubled coordinates keep the centre between pixels in integers: at width 8, x runs
            // from -7 to 7. The test below is the ellipse equation multiplied through by (width *
            // height) squared, so unequal sides give an ellipse. For 8 x 8, pixel (3, 0) is inside
            // (1 + 49 < 64) and the corner is not (49 + 49).
            s32 dx = static_cast<s32>(2 * x + 1) - static_cast<s32>(width);
            s32 dy = static_cast<s32>(2 * y + 1) - static_cast<s32>(height);
            s64 rx = static_cast<s64>(dx) * height;
            s64 ry = static_cast<s64>(dy) * width;
            s64 r = static_cast<s64>(width) * height;
            if (rx * rx + ry * ry < r * r) {
                u32 i = y * width + x;
                // Four texels share a byte, the leftmost in the low bits: texel 5 sets bit 2 of
                // byte 1.
                spec.texels[i / 4] |= static_cast<u8>(1u << (2 * (i & 3)));
            }
        }
    }
    spec.palette = { 0, 0, static_cast<u8>(colour), static_cast<u8>(colour >> 8), 0, 0, 0, 0 };
    return spec;
}

ParticleFileImage BuildParticleFile(const std::vector<ParticleDefinitionSpec> &definitions,
    const std::vector<ParticleTextureSpec> &textures)
{
    ParticleFileImage image;
    std::vector<u8> &out = image.bytes;
    out.assign(PARTICLE_FILE_HEADER_SIZE, 0);
    out[8] = static_cast<u8>(definitions.size());
    out[9] = static_cast<u8>(definitions.size() >> 8);
    out[10] = static_cast<u8>(textures.size());
    out[11] = static_cast<u8>(textures.size() >> 8);
    for (const ParticleDefinitionSpec &spec : definitions) {
        image.definitionOffsets.push_back(static_cast<u32>(out.size()));
        ParticleDefinition base = spec.base;
        const bool present[] = { spec.scale.has_value(), spec.color.has_value(), spec.alpha.has_value(),
            spec.texture.has_value(), spec.child.has_value(), spec.gravity.has_value(), spec.randomForce.has_value(),
            spec.magnet.has_value(), spec.spin.has_value(), spec.collision.has_value(), spec.converge.has_value() };
        // Runs parallel to present: entry i is the flag bit of block i, so both lists must keep
        // the same order.
        const u32 bits[] = { 8, 9, 10, 11, 16, 24, 25, 26, 27, 28, 29 };
        for (u32 i = 0; i < 11; ++i) {
            // Also clears bits, so a flag set by hand in the spec without its block does not reach
            // the file.
            base.flags = present[i] ? base.flags | 1u << bits[i] : base.flags & ~(1u << bits[i]);
        }
        Append(out, base);
        // An absent block takes no space, so the flags alone tell which blocks follow the base.
        AppendIf(out, spec.scale);
        AppendIf(out, spec.color);
        AppendIf(out, spec.alpha);
        AppendIf(out, spec.texture);
        AppendIf(out, spec.child);
        AppendIf(out, spec.gravity);
        AppendIf(out, spec.randomForce);
        AppendIf(out, spec.magnet);
        AppendIf(out, spec.spin);
        AppendIf(out, spec.collision);
        AppendIf(out, spec.converge);
    }
    for (const ParticleTextureSpec &t : textures) {
        u32 start = static_cast<u32>(out.size());
        image.textureOffsets.push_back(start);
        u32 texelSize = static_cast<u32>(t.texels.size());
        u32 paletteSize = static_cast<u32>(t.palette.size());
        // Rounds up to a multiple of 4, so 37 bytes become 40; the zero padding comes after the
        // palette.
        u32 blockSize = (PARTICLE_TEXTURE_HEADER_SIZE + texelSize + paletteSize + 3) & ~3u;
        out.resize(start + blockSize, 0);
        Put32(out, start + 4, t.params);
        Put32(out, start + 8, texelSize);
        // Counted from the start of this block, not of the file; 0 when there is no palette.
        Put32(out, start + 12, paletteSize != 0 ? PARTICLE_TEXTURE_HEADER_SIZE + texelSize : 0);
        Put32(out, start + 16, paletteSize);
        Put32(out, start + 28, blockSize);
        if (texelSize != 0) {
            std::memcpy(&out[start + PARTICLE_TEXTURE_HEADER_SIZE], t.texels.data(), texelSize);
        }
        if (paletteSize != 0) {
            std::memcpy(&out[start + PARTICLE_TEXTURE_HEADER_SIZE + texelSize], t.palette.data(), paletteSize);
        }
    }
    return image;
}

} // namespace test
