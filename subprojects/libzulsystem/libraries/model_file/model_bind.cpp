/*
 * Connects the materials of a model to texels and palettes in VRAM, and disconnects them again. An
 * entry of a texture or palette list names a run of materials and carries a bound flag. Binding
 * finds the matching item in a texture block, combines its offset with the block's VRAM keys,
 * writes the result into the listed materials and sets the flag. Releasing clears the flag and,
 * for textures, the address bits too. Set-up ties this together in a fixed order: check, allocate,
 * store keys, upload, bind. The keys must be in the block before binding reads them.
 */
#include "model_file/model_file.h"

#include "fx/fx.h"

namespace {

// Release uses this bit to tell which entries to undo. Bulk binding and the by-name calls leave an
// entry alone while it is set.
constexpr u8 kBound = 1;

u8 *Bytes(void *p)
{
    return static_cast<u8 *>(p);
}

ResourceDict *TextureList(MaterialsBlock *materials)
{
    if (materials == nullptr || materials->textureDictOffset == 0) {
        return nullptr;
    }
    return reinterpret_cast<ResourceDict *>(Bytes(materials) + materials->textureDictOffset);
}

ResourceDict *PaletteList(MaterialsBlock *materials)
{
    if (materials == nullptr || materials->paletteDictOffset == 0) {
        return nullptr;
    }
    return reinterpret_cast<ResourceDict *>(Bytes(materials) + materials->paletteDictOffset);
}

// Resolves each index byte of the entry through the material dictionary and calls visit on the
// records found. An index with no material is passed over.
template <typename Visit>
void ForEachListedMaterial(MaterialsBlock *materials, const MaterialListItem *item, Visit visit)
{
    const u8 *list = Bytes(materials) + item->listOffset;
    for (u32 k = 0; k < item->count; ++k) {
        if (Material *material = Model_GetMaterial(materials, list[k])) {
            visit(material);
        }
    }
}

// The stored size over the reference size; a reference of 0 keeps 1.
s32 Magnification(u32 stored, u32 reference)
{
    if (stored == reference || reference == 0) {
        return FX_ONE;
    }
    // Both sizes are scaled alike, so the quotient is a fixed-point ratio: 128 stored over 64
    // referenced gives 2 * FX_ONE. The shifts fit in s32, as the stored size is at most 2047 and
    // the reference at most 65535.
    return FX_Div(static_cast<s32>(stored << 12), static_cast<s32>(reference << 12));
}

void BindTextureEntry(MaterialsBlock *materials, MaterialListItem *item, const TextureBlock *block,
    const TextureDictItem *texture)
{
    bool is4x4 = ((texture->imageParam >> 26) & 7) == TEX_FORMAT_4X4;
    // 4x4-compressed texels live in their own allocation, so the format decides which key supplies
    // the base. Only the low 16 bits of the key are an offset here.
    u32 base = (is4x4 ? block->tex4x4Key : block->texKey) & 0xFFFF;
    u32 width = texture->extra & 0x7FF;
    u32 height = (texture->extra >> 11) & 0x7FF;
    ForEachListedMaterial(materials, item, [&](Material *material) {
        // The base is added, not ORed, because both parts are offsets: base 0x100 and item offset
        // 0x20 give 0x120. The sum is then ORed in, so the material's own repeat, flip and
        // transform bits survive.
        material->texImageParam |= base + texture->imageParam;
        material->widthMagnification = Magnification(width, material->referenceWidth);
        material->heightMagnification = Magnification(height, material->referenceHeight);
    });
    item->flags |= kBound;
}

// Puts the listed materials back to having no texture: offset, size and format bits go, and both
// magnifications return to one, ready for a later bind to OR in new values.
void ReleaseTextureEntry(MaterialsBlock *materials, MaterialListItem *item)
{
    ForEachListedMaterial(materials, item, [](Material *material) {
        material->texImageParam &= MATERIAL_TEX_PARAM_KEEP;
        material->widthMagnification = FX_ONE;
        material->heightMagnification = FX_ONE;
    });
    item->flags &= static_cast<u8>(~kBound);
}

void BindPaletteEntry(MaterialsBlock *materials, MaterialListItem *item, const TextureBlock *block,
    const PaletteDictItem *palette)
{
    u32 address = PlttVramKey_GetAddress(block->plttKey);
    // A 4-colour palette base counts 8-byte units, other bases 16-byte units. At address 0x200
    // with offset 4, the first case gives 64 + 4 = 68 and the second 32 + 2 = 34.
    u32 base = (palette->flags & 1) != 0 ? address / 8 + palette->offset : ((address / 16) & 0x7FFF) + palette->offset / 2u;
    ForEachListedMaterial(materials, item, [&](Material *material) { material->paletteBase = static_cast<u16>(base); });
    item->flags |= kBound;
}

} // namespace

// Binds by name and goes on past a missing one, so the result is 1 only if the block has every
// listed name. A model without a list has nothing to bind and gives 1; a list without a block
// gives 0.
int Model_BindTextures(Model *model, TextureBlock *block)
{
    MaterialsBlock *materials = Model_GetMaterials(model);
    ResourceDict *list = TextureList(materials);
    if (list == nullptr || block == nullptr) {
        return list == nullptr ? 1 : 0;
    }
    int result = 1;
    for (u32 i = 0; i < list->count; ++i) {
        TextureDictItem *texture = TextureBlock_FindTexture(block, ResourceDict_GetName(list, i));
        auto *item = static_cast<MaterialListItem *>(ResourceDict_GetData(list, i));
        if (texture == nullptr) {
            result = 0;
        } else if ((item->flags & kBound) == 0) {
            BindTextureEntry(materials, item, block, texture);
        }
    }
    return result;
}

// Follows the same rules as Model_BindTextures, on the palette list.
int Model_BindPalettes(Model *model, TextureBlock *block)
{
    MaterialsBlock *materials = Model_GetMaterials(model);
    ResourceDict *list = PaletteList(materials);
    if (list == nullptr || block == nullptr) {
        return list == nullptr ? 1 : 0;
    }
    int result = 1;
    for (u32 i = 0; i < list->count; ++i) {
        PaletteDictItem *palette = TextureBlock_FindPalette(block, ResourceDict_GetName(list, i));
        auto *item = static_cast<MaterialListItem *>(ResourceDict_GetData(list, i));
        if (palette == nullptr) {
            result = 0;
        } else if ((item->flags & kBound) == 0) {
            BindPaletteEntry(materials, item, block, palette);
        }
    }
    return result;
}

// The name must be in both the model's list and the block. An entry that is already bound is left
// as it is and gives 0.
int Model_BindTextureByName(Model *model, TextureBlock *block, const ResourceName *name)
{
    MaterialsBlock *materials = Model_GetMaterials(model);
    auto *item = static_cast<MaterialListItem *>(ResourceDict_FindByName(TextureList(materials), name));
    TextureDictItem *texture = TextureBlock_FindTexture(block, name);
    if (item == nullptr || texture == nullptr || (item->flags & kBound) != 0) {
        return 0;
    }
    BindTextureEntry(materials, item, block, texture);
    return 1;
}

int Model_BindTextureByIndex(Model *model, TextureBlock *block, u32 entry, u32 texture)
{
    MaterialsBlock *materials = Model_GetMaterials(model);
    auto *item = static_cast<MaterialListItem *>(ResourceDict_GetData(TextureList(materials), entry));
    TextureDictItem *found = TextureBlock_GetTexture(block, texture);
    // A texture index outside the block binds nothing.
    if (item == nullptr || found == nullptr) {
        return 0;
    }
    BindTextureEntry(materials, item, block, found);
    return 1;
}

int Model_BindPaletteByName(Model *model, TextureBlock *block, const ResourceName *name)
{
    MaterialsBlock *materials = Model_GetMaterials(model);
    auto *item = static_cast<MaterialListItem *>(ResourceDict_FindByName(PaletteList(materials), name));
    PaletteDictItem *palette = TextureBlock_FindPalette(block, name);
    if (item == nullptr || palette == nullptr || (item->flags & kBound) != 0) {
        return 0;
    }
    BindPaletteEntry(materials, item, block, palette);
    return 1;
}

// Pairs the two by position, so the list entry and the palette need not share a name. An entry
// already bound gives 0.
int Model_BindPaletteByIndex(Model *model, TextureBlock *block, u32 entry, u32 palette)
{
    MaterialsBlock *materials = Model_GetMaterials(model);
    auto *item = static_cast<MaterialListItem *>(ResourceDict_GetData(PaletteList(materials), entry));
    PaletteDictItem *found = TextureBlock_GetPalette(block, palette);
    if (item == nullptr || found == nullptr || (item->flags & kBound) != 0) {
        return 0;
    }
    BindPaletteEntry(materials, item, block, found);
    return 1;
}

void Model_ReleaseTextures(Model *model)
{
    MaterialsBlock *materials = Model_GetMaterials(model);
    ResourceDict *list = TextureList(materials);
    for (u32 i = 0; list != nullptr && i < list->count; ++i) {
        auto *item = static_cast<MaterialListItem *>(ResourceDict_GetData(list, i));
        // Entries never bound are skipped, so their materials keep the values they were loaded
        // with.
        if ((item->flags & kBound) != 0) {
            ReleaseTextureEntry(materials, item);
        }
    }
}

// Clearing the flag is enough here: paletteBase is assigned whole by the next bind, not ORed, so
// the stale value does no harm to it.
void Model_ReleasePalettes(Model *model)
{
    ResourceDict *list = PaletteList(Model_GetMaterials(model));
    for (u32 i = 0; list != nullptr && i < list->count; ++i) {
        static_cast<MaterialListItem *>(ResourceDict_GetData(list, i))->flags &= static_cast<u8>(~kBound);
    }
}

// Gives 1 only when the entry exists and was bound, so a second call for the same name gives 0.
int Model_ReleaseTextureByName(Model *model, const ResourceName *name)
{
    MaterialsBlock *materials = Model_GetMaterials(model);
    auto *item = static_cast<MaterialListItem *>(ResourceDict_FindByName(TextureList(materials), name));
    if (item == nullptr || (item->flags & kBound) == 0) {
        return 0;
    }
    ReleaseTextureEntry(materials, item);
    return 1;
}

int Model_ReleasePaletteByName(Model *model, const ResourceName *name)
{
    auto *item = static_cast<MaterialListItem *>(ResourceDict_FindByName(PaletteList(Model_GetMaterials(model)), name));
    if (item == nullptr || (item->flags & kBound) == 0) {
        return 0;
    }
    item->flags &= static_cast<u8>(~kBound);
    return 1;
}

int ModelSet_BindTextureBlock(ModelSet *set, TextureBlock *block)
{
    int result = 1;
    ResourceDict *models = ModelSet_GetDict(set);
    for (u32 i = 0; models != nullptr && i < models->count; ++i) {
        Model *model = ModelSet_GetModel(set, i);
        // The non-short-circuit & lets one model's failure lower the result while the remaining
        // textures, palettes and models are still bound.
        result &= Model_BindTextures(model, block);
        result &= Model_BindPalettes(model, block);
    }
    return result;
}

void ModelSet_ReleaseTextureBlock(ModelSet *set)
{
    ResourceDict *models = ModelSet_GetDict(set);
    for (u32 i = 0; models != nullptr && i < models->count; ++i) {
        Model *model = ModelSet_GetModel(set, i);
        Model_ReleaseTextures(model);
        Model_ReleasePalettes(model);
    }
}

int ModelFile_Setup(void *file, u32 length)
{
    // Everything after this follows offsets stored in the file, so the check has to come first.
    if (ModelFile_Check(file, length) == 0) {
        return 0;
    }
    u32 magic = static_cast<ModelFileHeader *>(file)->magic;
    if (magic != MODEL_FILE_MAGIC_MODEL && magic != MODEL_FILE_MAGIC_TEXTURE) {
        return 1;  // animation files need no set-up
    }
    TextureBlock *block = ModelFile_GetTextureBlock(file);
    // A model file may come without textures of its own; that is still a success, with its
    // materials left unbound.
    if (block == nullptr) {
        return 1;
    }
    u32 texSize = TextureBlock_GetTexSize(block);
    u32 tex4x4Size = TextureBlock_GetTex4x4Size(block);
    u32 plttSize = TextureBlock_GetPlttSize(block);
    // Key 0 stands both for a part of size 0, which is not allocated, and for a failed allocation.
    // The test below therefore looks at size and key together.
    TexVramKey texKey = texSize != 0 ? Gfd_AllocTexVram(texSize, 0, 0) : 0;
    TexVramKey tex4x4Key = tex4x4Size != 0 ? Gfd_AllocTexVram(tex4x4Size, 1, 0) : 0;
    PlttVramKey plttKey = plttSize != 0 ? Gfd_AllocPlttVram(plttSize, TextureBlock_Is4ColorPltt(block), 0) : 0;
    if ((texSize != 0 && texKey == 0) || (tex4x4Size != 0 && tex4x4Key == 0) || (plttSize != 0 && plttKey == 0)) {
        // All or nothing: whichever keys were obtained are given back before failing, and the
        // block has not been touched yet.
        if (plttKey != 0) {
            Gfd_FreePlttVram(plttKey);
        }
        if (tex4x4Key != 0) {
            Gfd_FreeTexVram(tex4x4Key);
        }
        if (texKey != 0) {
            Gfd_FreeTexVram(texKey);
        }
        return 0;
    }
    // Uploading and binding both work from the keys held in the block, so these are stored first.
    TextureBlock_SetTexKeys(block, texKey, tex4x4Key);
    TextureBlock_SetPlttKey(block, plttKey);
    TextureBlock_LoadTextures(block, 1);
    TextureBlock_LoadPalettes(block, 1);
    if (magic == MODEL_FILE_MAGIC_MODEL) {
        // The result is not passed on: a texture or palette name missing from the block does not
        // make set-up fail.
        ModelSet_BindTextureBlock(ModelFile_GetModelSet(file), block);
    }
    return 1;
}

void ModelFile_Release(void *file)
{
    if (file == nullptr) {
        return;
    }
    u32 magic = static_cast<ModelFileHeader *>(file)->magic;
    if (magic != MODEL_FILE_MAGIC_MODEL && magic != MODEL_FILE_MAGIC_TEXTURE) {
        return;
    }
    TextureBlock *block = ModelFile_GetTextureBlock(file);
    if (block == nullptr) {
        return;
    }
    // Materials let go of their addresses before the VRAM behind them is freed.
    if (magic == MODEL_FILE_MAGIC_MODEL) {
        ModelSet_ReleaseTextureBlock(ModelFile_GetModelSet(file));
    }
    PlttVramKey plttKey = TextureBlock_ReleasePlttKey(block);
    TexVramKey texKey = 0;
    TexVramKey tex4x4Key = 0;
    TextureBlock_ReleaseTexKeys(block, &texKey, &tex4x4Key);
    // A zero key means that part was never allocated, so there is nothing to free.
    if (plttKey != 0) {
        Gfd_FreePlttVram(plttKey);
    }
    if (tex4x4Key != 0) {
        Gfd_FreeTexVram(tex4x4Key);
    }
    if (texKey != 0) {
        Gfd_FreeTexVram(texKey);
    }
}
