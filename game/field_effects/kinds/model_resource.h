#pragma once
// The model record of the field effects' small models: a model file read
// from an open archive, one model of its set, its texture block, and the
// textures put into VRAM by a one-shot V-blank task (so the first textured
// draw comes a frame after the load).
//
// Bounds: a member that cannot be read or fails the file check leaves the
// record empty; the model is looked up in the set's dictionary only inside
// the member's bytes, so a count, offset or entry size that points past it
// gives no model. Freeing a record whose task has not run cancels the task.
//
// Sources: model_resource.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct ModelSet;
struct Model;
struct SysTask;
struct TextureBlock;

struct ModelResource {
    u32 texturesBound;
    void *file;
    ModelSet *modelSet;
    Model *model;
    TextureBlock *textureBlock;
    u32 fileSize;
    SysTask *textureTask;
};

inline constexpr u32 MODEL_RESOURCE_TEXTURE_PRIORITY = 0xFFFF;

void ModelResource_Load(ModelResource *resource, u32 modelIndex, ArchiveHandle *archive, u32 member, u32 heapId,
    int fromTail);
// Null (reported) when the V-blank list is full; the model then draws
// without its textures.
void ModelResource_LoadTexturesLater(ModelResource *resource);
void ModelResource_Free(ModelResource *resource);

// Model n of a set lying inside file[0, fileSize); null when n is at or past
// the dictionary's count or any part of the lookup leaves the file.
Model *ModelResource_FindModel(const void *file, u32 fileSize, const ModelSet *set, u32 n);
