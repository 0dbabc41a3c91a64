#pragma once
// The overworld's model and animation holders, as the 3D model helpers
// read them: the helpers use only the model of a model holder and the
// animation object of an animation holder. The overworld owns, loads and
// frees both. Header-only: a user links the model-drawing library.
#include "game/field_effects/kinds/anim_resource.h"
#include "game/field_effects/kinds/model_resource.h"
#include "model_draw/model_draw.h"
#include "zul/types.h"

#include <cstring>

// The field effects' records (model_resource.h, anim_resource.h).
using FieldModelHolder = ModelResource;
using FieldAnimHolder = AnimResource;

inline void Model3D_InitRenderObj(RenderObject *renderObj, const FieldModelHolder *holder)
{
    std::memset(renderObj, 0, sizeof *renderObj);
    RenderObject_Init(renderObj, holder->model);
}

inline void Model3D_AddAnimHolderToRenderObj(RenderObject *renderObj, const FieldAnimHolder *holder)
{
    if (holder->animObject != nullptr) {
        RenderObject_AddAnimObject(renderObj, holder->animObject);
    }
}

inline void Model3D_InitRenderObjWithAnim(RenderObject *renderObj, const FieldModelHolder *model,
    const FieldAnimHolder *anim)
{
    Model3D_InitRenderObj(renderObj, model);
    Model3D_AddAnimHolderToRenderObj(renderObj, anim);
}
