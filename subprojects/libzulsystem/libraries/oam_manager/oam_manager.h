#pragma once
// The OAM manager: shares each target's 128 OAM entries and 32 affine
// parameter sets among users. Every target (0 main engine, 1 sub engine, 2
// software, drawn as textured quads) has a middleware-side OAM buffer and
// reservation tables; a manager reserves contiguous ranges, is filled from
// the front during a frame, and is applied (copied into the OAM image, then
// hidden again) once per frame. Entries keep their order of appending.
//
// A manager is never released on its own: reservations last until the next
// OamManager_ResetAll, also those of a setup that failed half-way. Entry
// indexes above 127, affine indexes above 31 and targets above 2 are
// refused (0, false or 0xFFFE) without touching the tables or buffers.
#include "fx/fx_types.h"
#include "image_proxy/image_proxy.h"
#include "reg/reg_oam.h"
#include "zul/types.h"

enum OamTarget : u32 {
    OAM_TARGET_MAIN = 0,
    OAM_TARGET_SUB = 1,
    OAM_TARGET_SOFTWARE = 2,
    OAM_TARGET_COUNT = 3,
};

inline constexpr u32 OAM_MANAGER_ENTRY_COUNT = 128;
inline constexpr u32 OAM_MANAGER_AFFINE_COUNT = 32;
inline constexpr u16 OAM_MANAGER_FREE = 0xFFFF;
// What the affine appends return when full; as an index: "no affine set".
inline constexpr u16 OAM_MANAGER_NO_AFFINE = 0xFFFE;

// Valid when last >= first and next <= last + 1.
struct OamArea {
    u16 first;
    u16 last;
    u16 next;
};

struct OamManager {
    u32 target;
    OamArea entries;
    OamArea affine;
    s16 ownerId;
    u32 wholeRange;  // 1: the range is transferred as one block, affine sets as they lie
    u32 depthStep;   // software target: automatic depth step while drawing, 0 = none
};

void OamManager_ResetAll();
int OamManager_Init(OamManager *manager, u32 firstEntry, u32 entryCount, u32 firstAffine, u32 affineCount, u32 target);
int OamManager_InitRange(OamManager *manager, u32 firstEntry, u32 lastEntry, u32 target);
// Adds affine sets under the manager's id; clears the whole-range flag.
int OamManager_InitAffine(OamManager *manager, u32 firstAffine, u32 lastAffine);
// The entries and the affine sets whose parameters lie in them.
int OamManager_InitWholeRange(OamManager *manager, u32 firstEntry, u32 entryCount, u32 target);

// 1, or 0 storing nothing when fewer than count entries are left.
int OamManager_EntryAttrs(OamManager *manager, const OamEntry *entries, u32 count);
// For an affine entry the index (unless OAM_MANAGER_NO_AFFINE) goes into
// attribute 1; 0 when full or for an index above 31.
int OamManager_EntryAttrWithAffine(OamManager *manager, const OamEntry *entry, u16 affineIndex);
// The matrix as the next affine set (20.12 >> 4); its index, or
// OAM_MANAGER_NO_AFFINE when the affine area is full.
u16 OamManager_EntryAffine(OamManager *manager, const FixedMtx22 *matrix);
bool OamManager_SetAffine(u32 target, const FixedMtx22 *matrix, u32 index);
// Each parameter x 16; false, leaving the matrix, for a bad target or index.
bool OamManager_GetAffine(u32 target, u32 index, FixedMtx22 *matrix);

void OamManager_Transfer(const OamManager *manager);
void OamManager_Reset(OamManager *manager);
void OamManager_Apply(OamManager *manager);

u32 OamManager_GetEntriesLeft(const OamManager *manager);
u32 OamManager_GetAffineLeft(const OamManager *manager);
// Null for a target above 2.
OamEntry *OamManager_GetBuffer(u32 target);

// Draws the used entries of a manager as textured quads: plain entries as
// OBJs (with their flips), affine ones with their affine set from the
// target's buffer; entries hidden by the effect bits are not drawn.
void OamManager_DrawSoftware(const OamManager *manager, const ImageAttributes *attributes, u32 textureBase,
    u32 paletteBase);
