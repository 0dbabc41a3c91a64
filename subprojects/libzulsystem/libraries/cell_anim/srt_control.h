#pragma once
// Scale, rotation and translation of the element a cell animation shows,
// with flags saying which were set. The setters act only on a control of
// kind 1 (every user initialises it so).
#include "fx/fx_types.h"
#include "zul/types.h"

inline constexpr u32 SRT_CONTROL_KIND_ACTIVE = 1;

inline constexpr u16 SRT_FLAG_SCALE = 2;
inline constexpr u16 SRT_FLAG_ROTATION = 4;
inline constexpr u16 SRT_FLAG_TRANSLATION = 8;

struct SrtControl {
    u32 kind;
    s32 scaleX;  // 20.12
    s32 scaleY;
    s16 translationX;  // pixels
    s16 translationY;
    u16 rotation;  // 65,536 steps per turn
    u16 flags;
};

// Scales 1.0, no rotation or translation, no flags.
void SrtControl_Init(SrtControl *control, u32 kind);
void SrtControl_SetTranslation(SrtControl *control, s16 x, s16 y);
void SrtControl_SetRotation(SrtControl *control, u16 angle);
void SrtControl_SetScale(SrtControl *control, s32 sx, s32 sy);
// The rotation, then the scales.
void SrtControl_MakeMatrix(const SrtControl *control, FixedMtx22 *matrix);
// Resets the control, then takes what an animation element of that kind
// (the low byte of its sequence's type) carries; read by copy, since
// elements lie in the file at its alignment.
void SrtControl_SetFromElement(SrtControl *control, u32 elementKind, const void *element);
