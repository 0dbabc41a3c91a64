/*
 * Loads graphics members of archives and passes their contents to VRAM, palette memory, a proxy or
 * the caller. The public functions wrap an archive id or an open handle in a MemberSource and
 * share the helpers, so both forms behave alike. LoadMember brings the member into a heap block,
 * unpacked if need be, a ResourceFile function finds the wanted data in it, and sizes are cut to
 * what is there before a transfer. Loaders that transfer free the file themselves; functions that
 * return a block leave it to the caller to free.
 */
#include "game/graphics/graphics_load.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "gx/gx_load.h"
#include "mi/mi_lz77.h"
#include "os/os_cache.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

// A member named by archive id or through an open archive.
struct MemberSource {
    // Counts only while archive is null. ByHandle leaves it 0, so ArchiveIdOf is the way to get
    // the id of either form.
    u32 archiveId;
    ArchiveHandle *archive;
};

MemberSource ById(u32 archiveId)
{
    return { archiveId, nullptr };
}

MemberSource ByHandle(ArchiveHandle *archive)
{
    return { 0, archive };
}

u32 MemberSize(const MemberSource &source, u32 member)
{
    return source.archive != nullptr ? Archive_GetMemberSize(source.archive, member)
                                     : Archive_GetMemberSizeById(source.archiveId, member);
}

u32 ArchiveIdOf(const MemberSource &source)
{
    return source.archive != nullptr ? Archive_GetId(source.archive) : source.archiveId;
}

// Every caller takes null as nothing loaded, so a member too large for the
// heap is refused without the fatal screen even while linked.
void *Allocate(u32 heapId, u32 size, bool fromTail)
{
    return fromTail ? Heap_TryAllocFromTail(heapId, size) : Heap_TryAllocFromHead(heapId, size);
}

// The whole member in a block of exactly its size.
void *ReadMember(const MemberSource &source, u32 member, u32 heapId, bool fromTail, u32 *size)
{
    *size = MemberSize(source, member);
    // A size of 0 leaves nothing to read and counts as a failed load.
    if (*size == 0) {
        return nullptr;
    }
    void *block = Allocate(heapId, *size, fromTail);
    if (block == nullptr) {
        GameLog_Print(GAME_LOG_GRAPHICS, "archive %u member %u: no room for its %u bytes in heap %u; not loaded",
            ArchiveIdOf(source), member, *size, heapId);
        return nullptr;
    }
    const u32 read = source.archive != nullptr ? Archive_ReadMember(source.archive, member, block)
                                               : Archive_ReadMemberUpToById(block, source.archiveId, member, *size);
    // A short read gives up the block rather than pass on one that is partly filled. The size
    // output keeps the member's full size, so callers must judge success by the pointer.
    if (read != *size) {
        Heap_Free(block);
        block = nullptr;
    }
    return block;
}

// The header's size when the packed bytes could decode to it, else 0.
u32 UnpackedSize(const void *packed, u32 packedSize)
{
    const s32 claimed = MI_GetLz77DecompressedSize(packed, packedSize);
    // The sign is tested first, so the cast sees only positive values. The second test refuses a
    // header that claims more than the packed bytes could produce, before any memory is taken for
    // it.
    if (claimed <= 0 || static_cast<u32>(claimed) > MI_GetLz77DecodableSize(packed, packedSize)) {
        return 0;
    }
    return static_cast<u32>(claimed);
}

// Any nonzero compressed value means the member is LZ77 packed. The size output may be null;
// otherwise it first gets the size as stored and is replaced by the unpacked size only on success,
// so after a failure it need not be 0.
void *LoadMember(const MemberSource &source, u32 member, int compressed, u32 heapId, int fromTail, u32 *size)
{
    u32 memberSize = 0;
    if (compressed == 0) {
        void *block = ReadMember(source, member, heapId, fromTail == 1, &memberSize);
        if (size != nullptr) {
            *size = memberSize;
        }
        return block;
    }

    // The packed copy is temporary and goes to the tail whatever fromTail says, so freeing it
    // leaves no gap below a result taken from the head. Both blocks exist at once: 3,000 packed
    // bytes that unpack to 8,000 need room for at least 11,000.
    void *packed = ReadMember(source, member, heapId, true, &memberSize);
    if (size != nullptr) {
        *size = memberSize;
    }
    if (packed == nullptr) {
        return nullptr;
    }
    const u32 unpackedSize = UnpackedSize(packed, memberSize);
    if (unpackedSize == 0) {
        GameLog_Print(GAME_LOG_GRAPHICS, "archive %u member %u: a packed header claiming %d bytes from %u; not loaded",
            ArchiveIdOf(source), member, MI_GetLz77DecompressedSize(packed, memberSize), memberSize);
        Heap_Free(packed);
        return nullptr;
    }
    void *unpacked = Allocate(heapId, unpackedSize, fromTail != 0);
    // Both failures go on to the shared free of the packed copy below instead of returning here.
    if (unpacked == nullptr) {
        GameLog_Print(GAME_LOG_GRAPHICS, "archive %u member %u: no room for its %u unpacked bytes in heap %u; not loaded",
            ArchiveIdOf(source), member, unpackedSize, heapId);
    } else if (MI_DecompressLz77(packed, memberSize, unpacked, unpackedSize) != static_cast<s32>(unpackedSize)) {
        // The decoder must report exactly the size in the header; anything else, including an
        // error, discards the result.
        Heap_Free(unpacked);
        unpacked = nullptr;
    }
    Heap_Free(packed);
    if (unpacked != nullptr && size != nullptr) {
        *size = unpackedSize;
    }
    return unpacked;
}

// Size 0 is the whole block; more than the block holds is cut to it.
u32 UsedSize(u32 requested, u32 available)
{
    return requested == 0 || requested > available ? available : requested;
}

// Frees a record built for a loader's own stack holder.
template <typename T>
void DropRecord(T **holder)
{
    ResourceFile_ReleaseHolder(holder);
    *holder = nullptr;
}

u32 ObjMappingMode(u32 dispcnt)
{
    return dispcnt & G2D_MAPPING_BITS;
}

void LoadPaletteToTarget(u32 target, const void *source, u32 offset, u32 size)
{
    // Writes cached data back to main memory before the transfer, because DMA reads memory and
    // does not see the data cache.
    OS_FlushDataCacheRange(source, size);
    switch (target) {
    case GRAPHICS_PALETTE_MAIN_BG:
        GX_LoadMainBgPalette(source, offset, size);
        break;
    case GRAPHICS_PALETTE_MAIN_OBJ:
        GX_LoadMainObjPalette(source, offset, size);
        break;
    case GRAPHICS_PALETTE_MAIN_BG_EXT:
        // The CPU cannot reach extended palette banks while the display engine has them, so each
        // such load is bracketed by its Begin and End calls. Standard palettes need no bracket.
        GX_BeginLoadMainBgExtPalette();
        GX_LoadMainBgExtPalette(source, offset, size);
        GX_EndLoadMainBgExtPalette();
        break;
    case GRAPHICS_PALETTE_MAIN_OBJ_EXT:
        GX_BeginLoadMainObjExtPalette();
        GX_LoadMainObjExtPalette(source, offset, size);
        GX_EndLoadMainObjExtPalette();
        break;
    case GRAPHICS_PALETTE_SUB_BG:
        GX_LoadSubBgPalette(source, offset, size);
        break;
    case GRAPHICS_PALETTE_SUB_OBJ:
        GX_LoadSubObjPalette(source, offset, size);
        break;
    case GRAPHICS_PALETTE_SUB_BG_EXT:
        GX_BeginLoadSubBgExtPalette();
        GX_LoadSubBgExtPalette(source, offset, size);
        GX_EndLoadSubBgExtPalette();
        break;
    case GRAPHICS_PALETTE_SUB_OBJ_EXT:
        GX_BeginLoadSubObjExtPalette();
        GX_LoadSubObjExtPalette(source, offset, size);
        GX_EndLoadSubObjExtPalette();
        break;
    // An unknown target transfers nothing and reports nothing.
    default:
        break;
    }
}

// Returns the size in use after the cut. If the file cannot be loaded or holds no character data,
// the requested size comes back unchanged, so the result does not tell success from failure.
u32 LoadBgTiles(const MemberSource &source, u32 member, BgConfig *config, u32 layer, u32 firstTile, u32 size, int compressed, u32 heapId)
{
    u32 fileSize = 0;
    void *file = LoadMember(source, member, compressed, heapId, 0, &fileSize);
    if (file == nullptr) {
        return size;
    }
    CharacterData *characters = nullptr;
    if (ResourceFile_GetBgCharacterData(file, fileSize, &characters)) {
        size = UsedSize(size, characters->size);
        // Bg_LoadTiles reads size 0 as a compressed source.
        if (size != 0) {
            Bg_LoadTiles(config, layer, characters->data, size, firstTile);
        }
        // The character record is released before the file it was built from.
        DropRecord(&characters);
    }
    Heap_Free(file);
    return size;
}

void LoadBgTilemap(const MemberSource &source, u32 member, BgConfig *config, u32 layer, u32 offset, u32 size, int compressed, u32 heapId)
{
    u32 fileSize = 0;
    // The file is only needed during this call, so it is taken from the tail, away from
    // longer-lived blocks at the head.
    void *file = LoadMember(source, member, compressed, heapId, 1, &fileSize);
    if (file == nullptr) {
        return;
    }
    ScreenBlock *screen = nullptr;
    if (ResourceFile_GetScreenData(file, fileSize, &screen)) {
        size = UsedSize(size, screen->size);
        if (size != 0) {
            // A layer may have no tilemap buffer. If it has one, it gets the same entries as VRAM,
            // so a later transfer from the buffer does not bring back an old map. Only the VRAM
            // load uses the offset.
            if (Bg_GetTilemapBuffer(config, layer) != nullptr) {
                Bg_LoadTilemapBuffer(config, layer, screen->entries, size);
            }
            Bg_LoadTilemapToVram(config, layer, screen->entries, size, offset);
        }
    }
    Heap_Free(file);
}

void LoadPalette(const MemberSource &source, u32 member, u32 target, u32 srcOffset, u32 offset, u32 size, u32 heapId)
{
    u32 fileSize = 0;
    void *file = LoadMember(source, member, 0, heapId, 1, &fileSize);
    if (file == nullptr) {
        return;
    }
    PaletteBlock *palette = nullptr;
    if (ResourceFile_GetPaletteData(file, fileSize, &palette)) {
        // Guards the unsigned subtraction: a 0x40-byte palette with srcOffset 0x60 gives 0 here
        // instead of wrapping to a huge size. With 0x200 bytes, srcOffset 0x20 and size 0, the
        // remaining 0x1E0 bytes are loaded.
        u32 available = palette->size > srcOffset ? palette->size - srcOffset : 0;
        size = UsedSize(size, available);
        if (size != 0) {
            // srcOffset counts bytes, not colours, hence the byte pointer. Skipping one 16-colour
            // palette takes 0x20.
            LoadPaletteToTarget(target, reinterpret_cast<const u8 *>(palette->colors) + srcOffset, offset, size);
        }
    }
    Heap_Free(file);
}

void LoadPaletteToProxy(const MemberSource &source, u32 member, u32 vramType, u32 vramOffset, u32 heapId, PaletteProxy *proxy)
{
    u32 fileSize = 0;
    void *file = LoadMember(source, member, 0, heapId, 1, &fileSize);
    if (file == nullptr) {
        return;
    }
    PaletteBlock *palette = nullptr;
    PaletteIndexTable *table = nullptr;
    if (ResourceFile_GetPaletteData(file, fileSize, &palette)) {
        // The index table is optional. A file that has one is loaded through the compressed form,
        // which takes the table along with the colours; without it the colours load as a plain
        // palette.
        if (ResourceFile_GetPaletteIndexTable(file, fileSize, &table)) {
            PaletteProxy_LoadPaletteCompressed(palette, table, vramOffset, vramType, proxy);
        } else {
            PaletteProxy_LoadPalette(palette, vramOffset, vramType, proxy);
        }
    }
    Heap_Free(file);
}

// Returns the number of bytes handed to the proxy loader, and 0 when the file or its character
// data is not usable. This differs from LoadBgTiles, which returns the requested size in that
// case.
u32 LoadObjImageToProxy(const MemberSource &source, u32 member, int compressed, u32 loader, u32 size, u32 vramType,
    u32 vramOffset, u32 heapId, ImageProxy *proxy, bool currentMapping)
{
    u32 fileSize = 0;
    void *file = LoadMember(source, member, compressed, heapId, 1, &fileSize);
    if (file == nullptr) {
        return 0;
    }
    u32 loaded = 0;
    CharacterData *characters = nullptr;
    if (ResourceFile_GetCharacterData(file, fileSize, &characters)) {
        // The proxy loaders take no size argument, so the cut size is written into the record
        // itself.
        characters->size = UsedSize(size, characters->size);
        // Replaces the file's mapping mode with the one now set in the engine's dispcnt, so the
        // display mode must be set before this load. Other VRAM types keep the mapping from the
        // file.
        if (currentMapping && vramType == VRAM_KIND_MAIN_OBJ) {
            characters->mapping = ObjMappingMode(DisplayRegisters.main.dispcnt);
        } else if (currentMapping && vramType == VRAM_KIND_SUB_OBJ) {
            characters->mapping = ObjMappingMode(DisplayRegisters.sub.dispcnt);
        }
        // Any loader value other than the 2D one selects the plain character loader.
        if (loader == GRAPHICS_IMAGE_LOADER_2D) {
            ImageProxy_LoadCharacters2D(characters, vramOffset, vramType, proxy);
        } else {
            ImageProxy_LoadCharacters(characters, vramOffset, vramType, proxy);
        }
        loaded = characters->size;
        DropRecord(&characters);
    }
    Heap_Free(file);
    return loaded;
}

// Shared body of the Graphics_Get functions. Returns the whole file and sets *out to the part that
// the unpacker finds in it, so the file must stay allocated while *out is in use. If the load or
// the unpacker fails, the result is null and there is no file left to free.
template <typename T, typename Unpacker>
void *GetFile(const MemberSource &source, u32 member, int compressed, T **out, u32 heapId, Unpacker unpack)
{
    *out = nullptr;
    u32 fileSize = 0;
    void *file = LoadMember(source, member, compressed, heapId, 0, &fileSize);
    if (file == nullptr) {
        return nullptr;
    }
    if (!unpack(file, fileSize, out)) {
        Heap_Free(file);
        return nullptr;
    }
    return file;
}

} // namespace

void *Graphics_LoadMember(u32 archiveId, u32 member, int compressed, u32 heapId, int fromTail)
{
    return LoadMember(ById(archiveId), member, compressed, heapId, fromTail, nullptr);
}

void *Graphics_LoadMemberWithSize(u32 archiveId, u32 member, int compressed, u32 heapId, int fromTail, u32 *size)
{
    return LoadMember(ById(archiveId), member, compressed, heapId, fromTail, size);
}

// The unpacked block comes from the head of the heap; only the packed copy passes through the
// tail.
void *Graphics_LoadCompressedMember(u32 archiveId, u32 member, u32 heapId)
{
    return Graphics_LoadMember(archiveId, member, 1, heapId, 0);
}

void *Graphics_LoadMemberFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, u32 heapId, int fromTail)
{
    return LoadMember(ByHandle(archive), member, compressed, heapId, fromTail, nullptr);
}

void *Graphics_LoadMemberFromOpenArchiveWithSize(ArchiveHandle *archive, u32 member, int compressed, u32 heapId, int fromTail, u32 *size)
{
    return LoadMember(ByHandle(archive), member, compressed, heapId, fromTail, size);
}

u32 Graphics_LoadBgTiles(u32 archiveId, u32 member, BgConfig *config, u32 layer, u32 firstTile, u32 size, int compressed, u32 heapId)
{
    return LoadBgTiles(ById(archiveId), member, config, layer, firstTile, size, compressed, heapId);
}

u32 Graphics_LoadBgTilesFromOpenArchive(ArchiveHandle *archive, u32 member, BgConfig *config, u32 layer, u32 firstTile, u32 size, int compressed, u32 heapId)
{
    return LoadBgTiles(ByHandle(archive), member, config, layer, firstTile, size, compressed, heapId);
}

void Graphics_LoadBgTilemap(u32 archiveId, u32 member, BgConfig *config, u32 layer, u32 offset, u32 size, int compressed, u32 heapId)
{
    LoadBgTilemap(ById(archiveId), member, config, layer, offset, size, compressed, heapId);
}

void Graphics_LoadBgTilemapFromOpenArchive(ArchiveHandle *archive, u32 member, BgConfig *config, u32 layer, u32 offset, u32 size, int compressed, u32 heapId)
{
    LoadBgTilemap(ByHandle(archive), member, config, layer, offset, size, compressed, heapId);
}

// Reads from the start of the file's colours; offset is the place in the target palette.
void Graphics_LoadPalette(u32 archiveId, u32 member, u32 target, u32 offset, u32 size, u32 heapId)
{
    LoadPalette(ById(archiveId), member, target, 0, offset, size, heapId);
}

void Graphics_LoadPaletteFromOpenArchive(ArchiveHandle *archive, u32 member, u32 target, u32 offset, u32 size, u32 heapId)
{
    LoadPalette(ByHandle(archive), member, target, 0, offset, size, heapId);
}

void Graphics_LoadPaletteWithSrcOffset(u32 archiveId, u32 member, u32 target, u32 srcOffset, u32 offset, u32 size, u32 heapId)
{
    LoadPalette(ById(archiveId), member, target, srcOffset, offset, size, heapId);
}

void Graphics_LoadPaletteWithSrcOffsetFromOpenArchive(ArchiveHandle *archive, u32 member, u32 target, u32 srcOffset, u32 offset, u32 size, u32 heapId)
{
    LoadPalette(ByHandle(archive), member, target, srcOffset, offset, size, heapId);
}

// Writes straight to OBJ character memory without a proxy. Like the BG tile loader it returns the
// cut size, or the requested size when nothing could be loaded.
u32 Graphics_LoadObjTiles(u32 archiveId, u32 member, u32 screen, u32 offset, u32 size, int compressed, u32 heapId)
{
    u32 fileSize = 0;
    void *file = LoadMember(ById(archiveId), member, compressed, heapId, 1, &fileSize);
    if (file == nullptr) {
        return size;
    }
    CharacterData *characters = nullptr;
    if (ResourceFile_GetCharacterData(file, fileSize, &characters)) {
        size = UsedSize(size, characters->size);
        OS_FlushDataCacheRange(characters->data, size);
        // A screen value other than these two transfers nothing, though the cut size is still
        // returned.
        if (screen == GRAPHICS_OBJ_MAIN) {
            GX_LoadMainObjChar(characters->data, offset, size);
        } else if (screen == GRAPHICS_OBJ_SUB) {
            GX_LoadSubObjChar(characters->data, offset, size);
        }
        DropRecord(&characters);
    }
    Heap_Free(file);
    return size;
}

void Graphics_LoadPaletteToProxy(u32 archiveId, u32 member, u32 vramType, u32 vramOffset, u32 heapId, PaletteProxy *proxy)
{
    LoadPaletteToProxy(ById(archiveId), member, vramType, vramOffset, heapId, proxy);
}

void Graphics_LoadPaletteToProxyFromOpenArchive(ArchiveHandle *archive, u32 member, u32 vramType, u32 vramOffset, u32 heapId, PaletteProxy *proxy)
{
    LoadPaletteToProxy(ByHandle(archive), member, vramType, vramOffset, heapId, proxy);
}

u32 Graphics_LoadObjImageToProxy(u32 archiveId, u32 member, int compressed, u32 loader, u32 size, u32 vramType, u32 vramOffset, u32 heapId, ImageProxy *proxy)
{
    return LoadObjImageToProxy(ById(archiveId), member, compressed, loader, size, vramType, vramOffset, heapId, proxy, false);
}

u32 Graphics_LoadObjImageToProxyFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, u32 loader, u32 size, u32 vramType, u32 vramOffset, u32 heapId, ImageProxy *proxy)
{
    return LoadObjImageToProxy(ByHandle(archive), member, compressed, loader, size, vramType, vramOffset, heapId, proxy, false);
}

// The one variant that takes the mapping mode from the display register instead of the file.
u32 Graphics_LoadObjImageToProxyWithCurrentMapping(u32 archiveId, u32 member, int compressed, u32 loader, u32 size, u32 vramType, u32 vramOffset, u32 heapId, ImageProxy *proxy)
{
    return LoadObjImageToProxy(ById(archiveId), member, compressed, loader, size, vramType, vramOffset, heapId, proxy, true);
}

// Unpacks with the BG form of the character reader, while the OBJ loaders above use
// ResourceFile_GetCharacterData. On success the caller has both the record in *out and the
// returned file to release.
void *Graphics_GetCharData(u32 archiveId, u32 member, int compressed, CharacterData **out, u32 heapId)
{
    return GetFile(ById(archiveId), member, compressed, out, heapId, ResourceFile_GetBgCharacterData);
}

void *Graphics_GetCharDataFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, CharacterData **out, u32 heapId)
{
    return GetFile(ByHandle(archive), member, compressed, out, heapId, ResourceFile_GetBgCharacterData);
}

void *Graphics_GetScreenData(u32 archiveId, u32 member, int compressed, ScreenBlock **out, u32 heapId)
{
    return GetFile(ById(archiveId), member, compressed, out, heapId, ResourceFile_GetScreenData);
}

void *Graphics_GetScreenDataFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, ScreenBlock **out, u32 heapId)
{
    return GetFile(ByHandle(archive), member, compressed, out, heapId, ResourceFile_GetScreenData);
}

// There is no compressed argument: palette members are read as stored, here and in the palette
// loaders above.
void *Graphics_GetPaletteData(u32 archiveId, u32 member, PaletteBlock **out, u32 heapId)
{
    return GetFile(ById(archiveId), member, 0, out, heapId, ResourceFile_GetPaletteData);
}

void *Graphics_GetPaletteDataFromOpenArchive(ArchiveHandle *archive, u32 member, PaletteBlock **out, u32 heapId)
{
    return GetFile(ByHandle(archive), member, 0, out, heapId, ResourceFile_GetPaletteData);
}

void *Graphics_GetCellBank(u32 archiveId, u32 member, int compressed, CellBank **out, u32 heapId)
{
    return GetFile(ById(archiveId), member, compressed, out, heapId, ResourceFile_GetCellBank);
}

void *Graphics_GetCellBankFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, CellBank **out, u32 heapId)
{
    return GetFile(ByHandle(archive), member, compressed, out, heapId, ResourceFile_GetCellBank);
}

void *Graphics_GetCellAnimBank(u32 archiveId, u32 member, int compressed, AnimBank **out, u32 heapId)
{
    return GetFile(ById(archiveId), member, compressed, out, heapId, ResourceFile_GetCellAnimBank);
}

void *Graphics_GetCellAnimBankFromOpenArchive(ArchiveHandle *archive, u32 member, int compressed, AnimBank **out, u32 heapId)
{
    return GetFile(ByHandle(archive), member, compressed, out, heapId, ResourceFile_GetCellAnimBank);
}

// Returns a new 32-byte block with the member's first 16 colours, owned by the caller. Unlike the
// Get functions it still returns the block, filled with zeros, when the member cannot be loaded or
// is no palette; null means only that the block itself could not be allocated.
void *Graphics_LoadPalette16(u32 archiveId, u32 member, u32 heapId)
{
    constexpr u32 kSize = 16 * sizeof(u16);
    void *block = Heap_AllocFromHead(heapId, kSize);
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, kSize);
    u32 fileSize = 0;
    // Taken from the tail, so freeing it leaves no gap behind the result at the head.
    void *file = LoadMember(ById(archiveId), member, 0, heapId, 1, &fileSize);
    if (file == nullptr) {
        Debug_AssertFailed();
        return block;
    }
    PaletteBlock *palette = nullptr;
    if (ResourceFile_GetPaletteData(file, fileSize, &palette)) {
        // Copies no more than the palette holds. One of 8 colours fills 16 bytes, and entries 8 to
        // 15 stay 0 from the memset.
        std::memcpy(block, palette->colors, palette->size < kSize ? palette->size : kSize);
    } else {
        Debug_AssertFailed();
    }
    Heap_Free(file);
    return block;
}
