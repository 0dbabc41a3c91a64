#pragma once
// The two 3D helpers of the plaza's scene: loading a model or texture file
// whose textures take VRAM at once and whose bytes end up at the head of
// the heap (read at the tail, then copied, so the passing block does not
// split the heap), and the view test of an object against its model's box.
//
// A member that cannot be read, fails the file check or is neither a model
// nor a texture file leaves the holder empty. Main thread. Sources:
// plaza3d_models.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct Model3DResource;
struct Model3DObject;

// The holder gets the copy, its model set and first model (model files)
// and its texture block with the VRAM keys; Model3D_FreeModel returns them.
void Plaza3D_LoadModelFile(Model3DResource *holder, ArchiveHandle *archive, u32 member, u32 heapId);
// 1 when the model's box, at the object's place, scale and rotation,
// reaches into the view; 0 also without a model.
u32 Plaza3D_IsObjectInView(const Model3DResource *model, const Model3DObject *object);
