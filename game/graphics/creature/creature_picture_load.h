#pragma once
// Creature pictures cut into BG or OBJ tiles, for screens that show a
// picture as a 2D image instead of a 3D quad. Each loader reads the
// picture member from the head of the heap, unscrambles it, spots it when
// asked (spot mode 2 and a spotted species), copies a rectangle of 8 x 8
// tiles out of the stored bitmap and frees the file.
//
// Row-major output is the rectangle's tiles row by row, 32 bytes each.
// OBJ order is for 10 x 10-tile rectangles only: the upper-left 8 x 8
// block, the right 2 x 4 blocks, the lower 4 x 2 blocks, then the
// lower-right 2 x 2. A missing member, a picture shorter than 160 x 80
// texels, an empty rectangle or one outside the picture, or OBJ order of another size
// is refused after the failed check: the buffer is left alone, and the
// allocating loaders return null.
#include "zul/types.h"

inline constexpr u32 CREATURE_PICTURE_SPOT_MODE_SPOTS = 2;
inline constexpr u32 CREATURE_PICTURE_OBJ_BYTES = 3200;  // 10 x 10 tiles

struct PictureRect {
    s32 x;  // in tiles
    s32 y;
    s32 width;
    s32 height;
};

bool Graphics_IsSpottedSpecies(u32 species);

void Graphics_LoadCreaturePictureCharsNoSpots(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width,
    s32 height, void *buffer);
void *Graphics_LoadCreaturePictureCharsNoSpotsAlloc(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width,
    s32 height);
void Graphics_LoadCreaturePictureRectNoSpots(u32 archiveId, u32 member, u32 heapId, const PictureRect *rect,
    void *buffer);
void Graphics_LoadCreaturePictureObjCharsNoSpots(u32 archiveId, u32 member, u32 heapId, void *buffer);
void *Graphics_LoadCreaturePictureObjCharsAlloc(u32 archiveId, u32 member, u32 heapId);
void Graphics_LoadCreaturePictureChars(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width, s32 height,
    void *buffer, u32 personality, bool bothFrames, u32 spotMode, u32 species);
void *Graphics_LoadCreaturePictureCharsAlloc(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width,
    s32 height, u32 personality, bool bothFrames, u32 spotMode, u32 species);
void Graphics_LoadCreaturePictureRect(u32 archiveId, u32 member, u32 heapId, s32 x, s32 y, s32 width, s32 height,
    void *buffer, u32 personality, bool bothFrames, u32 spotMode, u32 species);
void Graphics_LoadCreaturePictureRectToBuffer(u32 archiveId, u32 member, u32 heapId, const PictureRect *rect,
    void *buffer, u32 personality, bool bothFrames, u32 spotMode, u32 species);
void Graphics_LoadCreaturePictureObjChars(u32 archiveId, u32 member, u32 heapId, void *buffer, u32 personality,
    bool bothFrames, u32 spotMode, u32 species);
