/*
 * Holds the transform of an animation element and turns its rotation and scale into a matrix.
 * SrtControl_SetFromElement resets the control and passes the element's values through the
 * setters, which also record the flags. SrtControl_Init has to come first, because the setters
 * ignore a control of another kind.
 */
#include "cell_anim/srt_control.h"

#include "fx/fx_mtx.h"
#include "fx/fx_trig.h"
#include "g2d_resource/g2d_records.h"

#include <cstring>

void SrtControl_Init(SrtControl *control, u32 kind)
{
    *control = {};
    control->kind = kind;
    control->scaleX = FX_ONE;
    control->scaleY = FX_ONE;
}

void SrtControl_SetTranslation(SrtControl *control, s16 x, s16 y)
{
    if (control->kind == SRT_CONTROL_KIND_ACTIVE) {
        control->translationX = x;
        control->translationY = y;
        control->flags |= SRT_FLAG_TRANSLATION;
    }
}

void SrtControl_SetRotation(SrtControl *control, u16 angle)
{
    if (control->kind == SRT_CONTROL_KIND_ACTIVE) {
        control->rotation = angle;
        control->flags |= SRT_FLAG_ROTATION;
    }
}

void SrtControl_SetScale(SrtControl *control, s32 sx, s32 sy)
{
    if (control->kind == SRT_CONTROL_KIND_ACTIVE) {
        control->scaleX = sx;
        control->scaleY = sy;
        control->flags |= SRT_FLAG_SCALE;
    }
}

void SrtControl_MakeMatrix(const SrtControl *control, FixedMtx22 *matrix)
{
    // The flags are not consulted: parts that were not set still hold the neutral values of
    // SrtControl_Init, so they change nothing.
    FX_Mtx22Rot(matrix, FX_SinAngle(control->rotation), FX_CosAngle(control->rotation));
    FX_Mtx22Scale(matrix, matrix, control->scaleX, control->scaleY);
}

void SrtControl_SetFromElement(SrtControl *control, u32 elementKind, const void *element)
{
    // Without the reset, a translation-only element would keep the scale and rotation of the
    // element before it.
    SrtControl_Init(control, SRT_CONTROL_KIND_ACTIVE);
    switch (elementKind & 0xFF) {
    case ANIM_ELEMENT_SRT: {
        AnimElementSrt e;
        std::memcpy(&e, element, sizeof e);
        SrtControl_SetScale(control, e.scaleX, e.scaleY);
        SrtControl_SetRotation(control, e.rotation);
        SrtControl_SetTranslation(control, e.translationX, e.translationY);
        break;
    }
    case ANIM_ELEMENT_TRANSLATION: {
        AnimElementTranslation e;
        std::memcpy(&e, element, sizeof e);
        SrtControl_SetTranslation(control, e.translationX, e.translationY);
        break;
    }
    // An index element carries no transform, so the control stays neutral.
    default:
        break;
    }
}
