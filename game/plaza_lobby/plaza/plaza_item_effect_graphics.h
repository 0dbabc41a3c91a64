#pragma once
// The item effects' graphics: the 15 piece models, the 39 texture files
// and the 16 piece animations of the plaza's other-graphics archive, loaded
// once for the visit and shared by every effect slot, with the 39 parts
// that pair a model with a texture file and up to two animations. A member
// that is missing or refused leaves its model, texture or animation out:
// a piece of a part without its model draws nothing, an animation that is
// missing counts no frames (playing it once ends at once).
//
// Main thread. Sources: plaza_item_effect_graphics.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct PlazaEffectGraphics;

inline constexpr u32 PLAZA_EFFECT_PARTS = 39;

// Null when the heap has no room for the record.
PlazaEffectGraphics *PlazaEffectGraphics_Create(u32 heapId);
void PlazaEffectGraphics_Delete(PlazaEffectGraphics *graphics);
// Frames x 4096 of the part's animation A (0) or B (1); 0 without one.
s32 PlazaEffectGraphics_GetFrameCount(const PlazaEffectGraphics *graphics, u32 part, u32 animation);
// The frame the part's animation A was last drawn with (the record is
// shared by every piece of that part).
s32 PlazaEffectGraphics_GetLastFrame(const PlazaEffectGraphics *graphics, u32 part);
// 1 when the part has a model to draw.
u32 PlazaEffectGraphics_HasModel(const PlazaEffectGraphics *graphics, u32 part);

struct PlazaEffectPieceDraw {
    u32 part;
    FixedVec3 position;
    const s32 *frames; // two
    u32 polygonId;
    u16 angleY;
    u8 alpha; // 0-31
};
// 1 when the piece was sent to the 3D engine.
u32 PlazaEffectGraphics_DrawPiece(PlazaEffectGraphics *graphics, const PlazaEffectPieceDraw *piece);
