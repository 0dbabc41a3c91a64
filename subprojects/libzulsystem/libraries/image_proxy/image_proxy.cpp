/*
 * Copies character images into video memory and records in a proxy where they went and how to draw
 * them. LoadCharacters sets the display's OBJ mapping, copies the characters and fills the proxy;
 * SetupForTransfer leaves out the copy, and SetupFromCharacters only fills the proxy. A proxy has
 * one address per kind but a single set of attributes, so setting it up for a second kind keeps
 * the first address and overwrites the attributes. ImageProxy_Init has to come first, as a setup
 * writes the address of just one kind.
 */
#include "image_proxy/image_proxy.h"

#include "gx/gx_load.h"
#include "os/os_cache.h"
#include "reg/reg_display.h"

namespace {

// Texture size code of a width or height in characters; 0 for other values.
u32 SizeCode(u32 characters)
{
    // A code c stands for 8 << c texels: 8 characters of 8 texels give code 3, which is 64 texels.
    // A single character needs no case, because its code is the default 0.
    switch (characters) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 16:
        return 4;
    case 32:
        return 5;
    default:
        return 0;
    }
}

// Only the mapping bits are taken from the file's word, so a stray value
// cannot switch other display features.
void SetObjMapping(u32 kind, u32 mapping)
{
    u32 *dispcnt = nullptr;
    if (kind == VRAM_KIND_MAIN_OBJ) {
        dispcnt = &DisplayRegisters.main.dispcnt;
    } else if (kind == VRAM_KIND_SUB_OBJ) {
        dispcnt = &DisplayRegisters.sub.dispcnt;
    } else {
        // Texture memory has no OBJ mapping, so for that kind, or an unknown one, neither display
        // register changes.
        return;
    }
    *dispcnt = (*dispcnt & ~G2D_MAPPING_BITS) | (mapping & G2D_MAPPING_BITS);
}

} // namespace

void ImageProxy_Init(ImageProxy *proxy)
{
    VramLocation_Init(&proxy->location);
}

void ImageProxy_SetVramLocation(ImageProxy *proxy, u32 kind, u32 address)
{
    VramLocation_Set(&proxy->location, kind, address);
}

u32 ImageProxy_GetVramLocation(const ImageProxy *proxy, u32 kind)
{
    return VramLocation_Get(&proxy->location, kind);
}

bool ImageProxy_HasVramLocation(const ImageProxy *proxy, u32 kind)
{
    return VramLocation_IsSet(&proxy->location, kind);
}

void Characters_Load(const CharacterData *characters, u32 address, u32 kind)
{
    // A DMA copy reads main memory and not the data cache, so bytes still in the cache have to be
    // written back before the load or old data would be copied.
    OS_FlushDataCacheRange(characters->data, characters->size);
    switch (kind) {
    case VRAM_KIND_TEXTURE:
        // Texture memory cannot be written by the CPU while it is assigned to the 3D engine, so
        // the load has to stay between the Begin and End calls.
        GX_BeginLoadTex();
        GX_LoadTex(characters->data, address, characters->size);
        GX_EndLoadTex();
        break;
    case VRAM_KIND_MAIN_OBJ:
        GX_LoadMainObjChar(characters->data, address, characters->size);
        break;
    case VRAM_KIND_SUB_OBJ:
        GX_LoadSubObjChar(characters->data, address, characters->size);
        break;
    default:
        break;
    }
}

void ImageProxy_SetupFromCharacters(const CharacterData *characters, u32 address, u32 kind, ImageProxy *proxy)
{
    ImageAttributes &attributes = proxy->attributes;
    // Outside the 2D mapping, width and height are stored as they stand, as size codes. For 2D
    // data they are counts of characters and need converting.
    if (characters->mapping != G2D_MAPPING_2D) {
        attributes.sizeS = characters->width;
        attributes.sizeT = characters->height;
    } else {
        attributes.sizeS = SizeCode(characters->width);
        attributes.sizeT = SizeCode(characters->height);
    }
    attributes.pixelFormat = characters->pixelFormat;
    attributes.extendedPalette = 0;
    attributes.color0Mode = 1;
    attributes.mapping = characters->mapping;
    ImageProxy_SetVramLocation(proxy, kind, address);
}

void ImageProxy_SetupForTransfer(const CharacterData *characters, u32 address, u32 kind, ImageProxy *proxy)
{
    SetObjMapping(kind, characters->mapping);
    ImageProxy_SetupFromCharacters(characters, address, kind, proxy);
}

void ImageProxy_LoadCharacters(const CharacterData *characters, u32 address, u32 kind, ImageProxy *proxy)
{
    SetObjMapping(kind, characters->mapping);
    Characters_Load(characters, address, kind);
    ImageProxy_SetupFromCharacters(characters, address, kind, proxy);
}

void ImageProxy_LoadCharacters2D(const CharacterData *characters, u32 address, u32 kind, ImageProxy *proxy)
{
    ImageProxy_LoadCharacters(characters, address, kind, proxy);
}

bool ImageProxy_IsMappingValid(u32 kind, u32 mapping)
{
    // The range test relies on the one-dimensional mapping constants rising with their boundary.
    // The texture kind gets the same limit as the main engine.
    u32 limit = kind == VRAM_KIND_SUB_OBJ ? G2D_MAPPING_1D_128K : G2D_MAPPING_1D_256K;
    return mapping >= G2D_MAPPING_1D_32K && mapping <= limit;
}

bool ImageProxy_FitsMapping(const CharacterData *characters, bool check)
{
    if (!check) {
        return true;
    }
    // The limits are inclusive: 65536 bytes fit the 64K mapping and 65537 do not.
    switch (characters->mapping) {
    case G2D_MAPPING_2D:
    case G2D_MAPPING_1D_32K:
        return characters->size <= 32 * 1024;
    case G2D_MAPPING_1D_64K:
        return characters->size <= 64 * 1024;
    case G2D_MAPPING_1D_128K:
        return characters->size <= 128 * 1024;
    case G2D_MAPPING_1D_256K:
        return characters->size <= 256 * 1024;
    default:
        return false;
    }
}
