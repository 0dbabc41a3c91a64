/*
 * Finds the parts of a loaded file by following stored offsets, and returns pointers into the
 * file's own bytes, so they last only as long as that buffer. A lookup goes from file to block,
 * then through a dictionary to a record. Null passes along the chain, so a caller can test just
 * the final result. Offsets are not compared with the file's length here.
 */
#include "model_file/model_file.h"

namespace {

u8 *Bytes(void *p)
{
    return static_cast<u8 *>(p);
}

// Dictionary items that locate a record start with its u32 offset.
u32 Offset(const void *item)
{
    return *static_cast<const u32 *>(item);
}

} // namespace

void *ModelFile_GetBlock(void *file, u32 n)
{
    if (file == nullptr) {
        return nullptr;
    }
    auto *header = static_cast<ModelFileHeader *>(file);
    if (n >= header->blockCount) {
        return nullptr;
    }
    // With a 16-byte header, block 1 has its offset at byte 20.
    u32 offset = *reinterpret_cast<u32 *>(Bytes(file) + header->headerSize + 4 * n);
    return Bytes(file) + offset;
}

ModelSet *ModelFile_GetModelSet(void *file)
{
    return static_cast<ModelSet *>(ModelFile_GetBlock(file, 0));
}

TextureBlock *ModelFile_GetTextureBlock(void *file)
{
    if (file == nullptr) {
        return nullptr;
    }
    auto *header = static_cast<ModelFileHeader *>(file);
    // A lone block is the texture block only in a texture file. Otherwise it is block 1, and a
    // file with no blocks gets null from ModelFile_GetBlock.
    if (header->blockCount != 1) {
        return static_cast<TextureBlock *>(ModelFile_GetBlock(file, 1));
    }
    return header->magic == MODEL_FILE_MAGIC_TEXTURE ? static_cast<TextureBlock *>(ModelFile_GetBlock(file, 0)) : nullptr;
}

ResourceDict *ModelSet_GetDict(ModelSet *set)
{
    return set == nullptr ? nullptr : reinterpret_cast<ResourceDict *>(Bytes(set) + 8);
}

Model *ModelSet_GetModel(ModelSet *set, u32 n)
{
    // A null set yields a null item, so the addition below is never reached with it.
    void *item = ResourceDict_GetData(ModelSet_GetDict(set), n);
    return item == nullptr ? nullptr : reinterpret_cast<Model *>(Bytes(set) + Offset(item));
}

Model *ModelFile_GetModelByIndex(void *file, u32 n)
{
    return ModelSet_GetModel(ModelFile_GetModelSet(file), n);
}

Model *ModelFile_GetModelByName(void *file, const ResourceName *name)
{
    ModelSet *set = ModelFile_GetModelSet(file);
    void *item = ResourceDict_FindByName(ModelSet_GetDict(set), name);
    return item == nullptr ? nullptr : reinterpret_cast<Model *>(Bytes(set) + Offset(item));
}

ResourceDict *Model_GetNodeDict(Model *model)
{
    return model == nullptr ? nullptr : reinterpret_cast<ResourceDict *>(Bytes(model) + sizeof(Model));
}

MaterialsBlock *Model_GetMaterials(Model *model)
{
    return model == nullptr ? nullptr : reinterpret_cast<MaterialsBlock *>(Bytes(model) + model->materialsOffset);
}

void *Model_GetShapes(Model *model)
{
    return model == nullptr ? nullptr : Bytes(model) + model->shapesOffset;
}

Material *Model_GetMaterial(MaterialsBlock *materials, u32 n)
{
    if (materials == nullptr) {
        return nullptr;
    }
    void *item = ResourceDict_GetData(reinterpret_cast<ResourceDict *>(Bytes(materials) + 4), n);
    // The offset counts from the block start, not from the dictionary 4 bytes in.
    return item == nullptr ? nullptr : reinterpret_cast<Material *>(Bytes(materials) + Offset(item));
}

Shape *Model_GetShape(void *shapes, u32 n)
{
    void *item = ResourceDict_GetData(static_cast<ResourceDict *>(shapes), n);
    return item == nullptr ? nullptr : reinterpret_cast<Shape *>(Bytes(shapes) + Offset(item));
}

NodeSrt *Model_GetNodeSrt(ResourceDict *nodeInfo, u32 n)
{
    void *item = ResourceDict_GetData(nodeInfo, n);
    // Offsets count from the node-info dictionary itself, not from the model.
    return item == nullptr ? nullptr : reinterpret_cast<NodeSrt *>(Bytes(nodeInfo) + Offset(item));
}

const void *Shape_GetDisplayList(const Shape *shape)
{
    return shape == nullptr ? nullptr : reinterpret_cast<const u8 *>(shape) + shape->displayListOffset;
}
