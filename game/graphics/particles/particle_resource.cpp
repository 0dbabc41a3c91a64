/*
 * Turns a resource file in memory into the manager's definition and texture tables, then uploads
 * texels and palettes to VRAM. FileFits walks the whole file first, and the building code relies
 * on that walk instead of checking again. The tables point into the file, so it has to stay in
 * place as long as they are used. Loading comes first, then textures, then palettes: the palette
 * pass can withdraw hasVram from a texture, and a texture pass run later would set it again.
 */
#include "game/graphics/particles/particle_internal.h"

#include "gx/gx_load.h"
#include "tex_vram/tex_vram.h"

#include <cstring>

using namespace particle_detail;

namespace {

// Built byte by byte, low byte first, so neither the alignment nor the host's byte order matters.
u32 Read16(const u8 *p)
{
    return static_cast<u32>(p[0] | p[1] << 8);
}

// The copy avoids reading through a cast pointer. It takes the host's byte order, so it agrees
// with Read16 on a little-endian host.
u32 Read32(const u8 *p)
{
    u32 value;
    std::memcpy(&value, p, 4);
    return value;
}

// The texture block's fields by offset.
struct TextureFields {
    u32 params;
    u32 texelSize;
    // Counted from the start of the block, whereas the texels follow the block header directly.
    u32 paletteOffset;
    u32 paletteSize;
    // The distance to the next texture block, header included.
    u32 blockSize;
};

// Reads up to byte 32 of the block, so the caller must know that the header lies inside the file.
TextureFields ReadTexture(const u8 *block)
{
    return { Read32(block + 4), Read32(block + 8), Read32(block + 12), Read32(block + 16), Read32(block + 28) };
}

// The bytes a definition takes with its optional blocks.
u32 DefinitionSize(u32 flags)
{
    u32 size = sizeof(ParticleDefinition);
    // BuildEntry steps over the same blocks, and the next definition is looked for at this size. A
    // bit in this range for which BuildEntry takes no block therefore needs a size of 0 from
    // ParticleFile_BlockSize.
    for (u32 bit = 8; bit < 30; ++bit) {
        if ((flags >> bit & 1) != 0) {
            size += ParticleFile_BlockSize(bit);
        }
    }
    return size;
}

// Sizes the behaviour array that BuildEntry fills. Flags of 0x05000000 have bits 24 and 26 set and
// give 2.
u32 BehaviorCount(u32 flags)
{
    u32 count = 0;
    for (u32 kind = 0; kind < PARTICLE_BEHAVIOR_KINDS; ++kind) {
        count += flags >> (24 + kind) & 1;
    }
    return count;
}

// Every count and block against the file's length, before anything is
// built: a file that does not fit is refused whole.
bool FileFits(const u8 *file, u32 size)
{
    // The alignment is needed because the definitions and their blocks are later used in place as
    // structs.
    if (file == nullptr || size < PARTICLE_FILE_HEADER_SIZE || (reinterpret_cast<uintptr_t>(file) & 3) != 0) {
        return false;
    }
    u32 definitions = Read16(file + 8);
    u32 textures = Read16(file + 10);
    // Kept in 64 bits so that adding a size from the file cannot wrap round and pass the
    // comparison.
    u64 offset = PARTICLE_FILE_HEADER_SIZE;
    for (u32 i = 0; i < definitions; ++i) {
        // The fixed part must fit before its flags are read, and the flags then tell how much more
        // the definition takes.
        if (offset + sizeof(ParticleDefinition) > size) {
            return false;
        }
        offset += DefinitionSize(Read32(file + offset));
        if (offset > size) {
            return false;
        }
    }
    for (u32 i = 0; i < textures; ++i) {
        if (offset + PARTICLE_TEXTURE_HEADER_SIZE > size) {
            return false;
        }
        TextureFields t = ReadTexture(file + offset);
        u64 block = size - offset;
        // The texels must end inside the block, and so must a palette if there is one. In a block
        // of 100 bytes a palette at 80 with 32 bytes would end at 112, so the file is refused. The
        // offset of an empty palette is not looked at.
        bool fits = t.blockSize >= PARTICLE_TEXTURE_HEADER_SIZE && t.blockSize <= block
            && u64 { PARTICLE_TEXTURE_HEADER_SIZE } + t.texelSize <= t.blockSize
            && (t.paletteSize == 0 || u64 { t.paletteOffset } + t.paletteSize <= t.blockSize);
        if (!fits) {
            return false;
        }
        offset += t.blockSize;
    }
    // Bytes left over after the last texture do not matter.
    return true;
}

// Points the entry at the definition and its optional blocks without copying them, so writing
// through the entry changes the file's own data. The entry must be cleared beforehand, and the
// array must have room for BehaviorCount items.
void BuildEntry(ParticleResourceEntry *entry, u8 *at, ParticleBehavior *behaviors)
{
    auto *d = reinterpret_cast<ParticleDefinition *>(at);
    entry->definition = d;
    at += sizeof(ParticleDefinition);
    // Returns the block for a flag bit and moves past it, or null without moving. The blocks lie
    // in order of their bits, so the calls below must keep that order; swapping two would hand
    // each the other's data.
    auto take = [&](u32 bit) -> u8 * {
        if ((d->flags >> bit & 1) == 0) {
            return nullptr;
        }
        u8 *block = at;
        at += ParticleFile_BlockSize(bit);
        return block;
    };
    entry->scaleAnim = reinterpret_cast<ParticleScaleAnim *>(take(8));
    entry->colorAnim = reinterpret_cast<ParticleColorAnim *>(take(9));
    entry->alphaAnim = reinterpret_cast<ParticleAlphaAnim *>(take(10));
    entry->textureAnim = reinterpret_cast<ParticleTextureAnim *>(take(11));
    entry->child = reinterpret_cast<ParticleChildBlock *>(take(16));
    entry->behaviors = behaviors;
    for (u32 kind = 0; kind < PARTICLE_BEHAVIOR_KINDS; ++kind) {
        if (u8 *block = take(24 + kind)) {
            // Present behaviours are packed without gaps in kind order.
            // ParticleSystem_FindEmitterBehavior counts flag bits to find its index and depends on
            // this.
            behaviors[entry->behaviorCount++] = { BehaviorForKind(kind), block };
        }
    }
}

// The clearing is relied on: behaviour counts start at 0, and textures count as having no VRAM
// until an upload succeeds.
void *AllocCleared(ParticleManager *manager, u32 size)
{
    void *block = manager->alloc(size);
    if (block != nullptr) {
        std::memset(block, 0, size);
    }
    return block;
}

// Returns a key rather than an address, with 0 for a refusal; LoadTexturesWith turns it into an
// address when fromKey is set.
u32 DefaultTextureKey(u32 size, u32 is4x4)
{
    return Gfd_AllocTexVram(size, is4x4, 0);
}

u32 DefaultPaletteKey(u32 size, u32 is4Color)
{
    return Gfd_AllocPlttVram(size, is4Color, 0);
}

// The defaults keep no key; a refused allocation leaves the texture
// without VRAM rather than writing over address 0.
void LoadTexturesWith(ParticleManager *manager, ParticleVramAllocFunc alloc, bool fromKey)
{
    // The uploads have to stay between the begin and end calls, so a texture that fails is skipped
    // with continue rather than a return.
    GX_BeginLoadTex();
    for (u32 i = 0; i < manager->textureCount; ++i) {
        ParticleTextureEntry &entry = manager->textures[i];
        if ((entry.params & PARTICLE_TEX_SHARED) != 0) {
            u32 shared = ParticleTex_SharedIndex(entry.params);
            // Just an earlier texture can be shared, since a later one has no address yet. If
            // texture 3 names texture 1 it takes over that address; if texture 1 names texture 3
            // it is drawn untextured.
            bool earlier = shared < i && manager->textures[shared].hasVram != 0;
            entry.textureAddress = earlier ? manager->textures[shared].textureAddress : 0;
            entry.hasVram = earlier ? 1 : 0;
            continue;
        }
        TextureFields t = ReadTexture(entry.block);
        u32 address = alloc(t.texelSize, ParticleTex_Format(entry.params) == 5 ? 1 : 0);
        // The two allocators fail differently: an address of 0 is valid and a refusal is
        // PARTICLE_VRAM_ALLOC_FAILED, while for keys 0 is the refusal.
        if (!fromKey && address == PARTICLE_VRAM_ALLOC_FAILED) {
            entry.hasVram = 0;
            continue;
        }
        if (fromKey) {
            if (address == 0) {
                entry.hasVram = 0;
                continue;
            }
            address = TexVramKey_GetAddress(address);
        }
        GX_LoadTex(entry.block + PARTICLE_TEXTURE_HEADER_SIZE, address, t.texelSize);
        entry.textureAddress = address;
        entry.hasVram = 1;
    }
    GX_EndLoadTex();
}

// Goes through shared textures as well, so a texture that borrows another's texels can still bring
// its own palette.
void LoadPalettesWith(ParticleManager *manager, ParticleVramAllocFunc alloc, bool fromKey)
{
    GX_BeginLoadTexPltt();
    for (u32 i = 0; i < manager->textureCount; ++i) {
        ParticleTextureEntry &entry = manager->textures[i];
        TextureFields t = ReadTexture(entry.block);
        entry.paletteAddress = 0;
        // No palette to upload; the address stays 0 and the texture keeps its VRAM.
        if (t.paletteSize == 0) {
            continue;
        }
        u32 address = alloc(t.paletteSize, ParticleTex_Format(entry.params) == 2 ? 1 : 0);
        if (!fromKey && address == PARTICLE_VRAM_ALLOC_FAILED) {
            // Without its palette the texture's colours would be another's.
            entry.hasVram = 0;
            continue;
        }
        if (fromKey) {
            if (address == 0) {
                continue;
            }
            address = PlttVramKey_GetAddress(address);
        }
        GX_LoadTexPltt(entry.block + t.paletteOffset, address, t.paletteSize);
        entry.paletteAddress = address;
    }
    GX_EndLoadTexPltt();
}

} // namespace

// The counts are zeroed first and set again only after both tables are complete. After a failure
// part way, every index is therefore unknown and creating an emitter returns null.
int ParticleManager_LoadResource(ParticleManager *manager, void *file, u32 size)
{
    auto *bytes = static_cast<u8 *>(file);
    manager->definitionCount = 0;
    manager->textureCount = 0;
    if (!FileFits(bytes, size)) {
        return 0;
    }
    u32 definitions = Read16(bytes + 8);
    u32 textures = Read16(bytes + 10);
    auto *entries = static_cast<ParticleResourceEntry *>(
        AllocCleared(manager, static_cast<u32>(sizeof(ParticleResourceEntry) * definitions)));
    if (entries == nullptr && definitions != 0) {
        return 0;
    }
    u32 offset = PARTICLE_FILE_HEADER_SIZE;
    for (u32 i = 0; i < definitions; ++i) {
        // The flags are needed before BuildEntry runs, to size the behaviour array it fills.
        u32 flags = Read32(bytes + offset);
        ParticleBehavior *behaviors = nullptr;
        if (u32 count = BehaviorCount(flags)) {
            behaviors = static_cast<ParticleBehavior *>(AllocCleared(manager, sizeof(ParticleBehavior) * count));
            if (behaviors == nullptr) {
                return 0;
            }
        }
        BuildEntry(&entries[i], bytes + offset, behaviors);
        offset += DefinitionSize(flags);
    }
    auto *entriesT = static_cast<ParticleTextureEntry *>(
        AllocCleared(manager, static_cast<u32>(sizeof(ParticleTextureEntry) * textures)));
    if (entriesT == nullptr && textures != 0) {
        return 0;
    }
    // The offset carries on from the last definition, as the texture blocks follow directly.
    for (u32 i = 0; i < textures; ++i) {
        TextureFields t = ReadTexture(bytes + offset);
        ParticleTextureEntry &entry = entriesT[i];
        entry.block = bytes + offset;
        entry.params = t.params;
        // The codes are powers of two counted from 8: code 0 is 8 texels and code 3 is 1 << 6, or
        // 64.
        entry.width = static_cast<u16>(1u << (ParticleTex_WidthCode(t.params) + 3));
        entry.height = static_cast<u16>(1u << (ParticleTex_HeightCode(t.params) + 3));
        offset += t.blockSize;
    }
    manager->resources = entries;
    manager->textures = entriesT;
    manager->definitionCount = static_cast<u16>(definitions);
    manager->textureCount = static_cast<u16>(textures);
    return 1;
}

void ParticleManager_LoadTextures(ParticleManager *manager, ParticleVramAllocFunc alloc)
{
    LoadTexturesWith(manager, alloc, false);
}

void ParticleManager_LoadPalettes(ParticleManager *manager, ParticleVramAllocFunc alloc)
{
    LoadPalettesWith(manager, alloc, false);
}

void ParticleManager_LoadTexturesDefault(ParticleManager *manager)
{
    LoadTexturesWith(manager, DefaultTextureKey, true);
}

void ParticleManager_LoadPalettesDefault(ParticleManager *manager)
{
    LoadPalettesWith(manager, DefaultPaletteKey, true);
}
