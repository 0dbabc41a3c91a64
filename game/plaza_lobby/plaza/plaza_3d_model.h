#pragma once
// Two 3D helpers of the plaza: loading a model file whose textures stay in
// VRAM while its copy lives (read at the tail of the heap, kept at its
// head, so that the temporary block does not split the heap), and the view
// test of a 3D object drawn with a model, at the object's position, scale
// and rotation. A member that is no sound model file leaves the record
// empty (reported once, as every refused member is); the view test of an
// empty record is 0.
//
// Main thread. Sources: plaza_3d_model.cpp.
#include "game/graphics/scene3d/model3d.h"
#include "zul/types.h"

struct ArchiveHandle;

// The record is {model file, model set, model, texture block}.
void Plaza3D_LoadModelFile(Model3DResource *holder, ArchiveHandle *archive, u32 member, u32 heapId);
// Uploads a loaded file's textures (binding its models to them when asked),
// moves the file to the head of the heap and frees the loaded block; the
// copy's texture block holds the VRAM keys. Without room for the copy the
// keys are given back and the result is null.
void *Plaza3D_KeepUploaded(void *loaded, u32 size, u32 heapId, bool bindModels);
// Gives the textures' VRAM back and frees the file; nothing when empty.
void Plaza3D_FreeModelFile(Model3DResource *holder);
u32 Plaza3D_IsObjectInView(const Model3DResource *model, const Model3DObject *object);
