#pragma once
// Cells to hardware OAM entries, optionally through a 2x2 affine matrix
// (rotation and scale about each OBJ's centre) and a translation, and the
// OAM attribute operations the 2D layers share. Entries are the hardware's
// four attributes (reg/reg_oam.h); positions are 20.12.
//
// Effects are values in the entry's first 32-bit word (attribute 0 |
// attribute 1 << 16): 256 affine, 768 double-size affine, and for other
// entries the hide bit 512 with the flip bits 0x10000000 (horizontal) and
// 0x20000000 (vertical). Affine parameter indexes above 31 are refused.
#include "fx/fx_types.h"
#include "g2d_resource/g2d_records.h"
#include "reg/reg_oam.h"
#include "zul/types.h"

inline constexpr u32 OAM_EFFECT_NONE = 0;
inline constexpr u32 OAM_EFFECT_AFFINE = 256;
inline constexpr u32 OAM_EFFECT_HIDE = 512;
inline constexpr u32 OAM_EFFECT_AFFINE_DOUBLE = 768;
inline constexpr u32 OAM_EFFECT_FLIP_H = 0x10000000;
inline constexpr u32 OAM_EFFECT_FLIP_V = 0x20000000;
inline constexpr u32 OAM_AFFINE_INDEX_LIMIT = 32;

// Writes min(the cell's OBJ count, capacity) entries and returns that
// number; attribute 3 of each destination is left alone. A null cell has
// no OBJs; an affine index above 31 with a matrix writes nothing.
u32 Cell_MakeOams(OamEntry *destination, u32 capacity, const Cell *cell, const FixedMtx22 *matrix,
    const FixedVec2 *translation, u16 affineIndex, bool doubleSize);

// v x M, rounded: x' = (m00 x + m10 y + 4096) >> 12, y' likewise, in 64 bits.
void Cell_TransformPosition(const FixedVec2 *position, const FixedMtx22 *matrix, FixedVec2 *out);
// Moves a transformed top-left corner so that the OBJ turns about its
// centre (and, in double size, to the corner of the doubled area).
void Cell_CorrectAffineCentre(FixedVec2 *position, const OamEntry *entry, const FixedMtx22 *matrix, bool doubleSize);

void Oam_SetPosition(OamEntry *entry, s32 x, s32 y);
// x from 9 bits (256-511 negative), y from 8 bits (128-255 negative), x 4096.
void Oam_GetPosition(const OamEntry *entry, FixedVec2 *position);
// False, leaving the entry, for an affine effect with an index above 31.
bool Oam_SetEffect(OamEntry *entry, u32 effect, u32 affineIndex);
u32 Oam_GetEffect(const OamEntry *entry);
u32 Oam_GetWidth(const OamEntry *entry);
u32 Oam_GetHeight(const OamEntry *entry);
void Oam_SetMode(OamEntry *entry, u32 mode, u32 palette);
void Oam_SetMosaic(OamEntry *entry, bool on);
