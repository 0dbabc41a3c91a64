#pragma once
// Loaders that copy caller data into the display memory images. Palettes,
// OAM, OBJ and BG data go straight to the engine images at a byte offset;
// extended palettes, textures, texture palettes and the clear image live in
// the bank image and load inside a begin / load / end bracket that takes the
// purpose's banks away while the copy runs. Every copy completes before the
// call returns. A load that would run past its destination (or has none in
// the current mode or assignment) writes nothing.
#include "zul/types.h"

void GX_LoadMainBgPalette(const void *source, u32 offset, u32 size);
void GX_LoadMainObjPalette(const void *source, u32 offset, u32 size);
void GX_LoadSubBgPalette(const void *source, u32 offset, u32 size);
void GX_LoadSubObjPalette(const void *source, u32 offset, u32 size);

void GX_LoadMainOam(const void *source, u32 offset, u32 size);
void GX_LoadSubOam(const void *source, u32 offset, u32 size);

void GX_LoadMainObjChar(const void *source, u32 offset, u32 size);
void GX_LoadSubObjChar(const void *source, u32 offset, u32 size);

// At the BG's screen (or bitmap) area plus the offset.
void GX_LoadMainBg0Screen(const void *source, u32 offset, u32 size);
void GX_LoadMainBg1Screen(const void *source, u32 offset, u32 size);
void GX_LoadMainBg2Screen(const void *source, u32 offset, u32 size);
void GX_LoadMainBg3Screen(const void *source, u32 offset, u32 size);
void GX_LoadSubBg0Screen(const void *source, u32 offset, u32 size);
void GX_LoadSubBg1Screen(const void *source, u32 offset, u32 size);
void GX_LoadSubBg2Screen(const void *source, u32 offset, u32 size);
void GX_LoadSubBg3Screen(const void *source, u32 offset, u32 size);

// At the BG's character area plus the offset.
void GX_LoadMainBg0Char(const void *source, u32 offset, u32 size);
void GX_LoadMainBg1Char(const void *source, u32 offset, u32 size);
void GX_LoadMainBg2Char(const void *source, u32 offset, u32 size);
void GX_LoadMainBg3Char(const void *source, u32 offset, u32 size);
void GX_LoadSubBg0Char(const void *source, u32 offset, u32 size);
void GX_LoadSubBg1Char(const void *source, u32 offset, u32 size);
void GX_LoadSubBg2Char(const void *source, u32 offset, u32 size);
void GX_LoadSubBg3Char(const void *source, u32 offset, u32 size);

// Extended palettes: slot s of a BG extended palette starts at s x 8 KiB,
// its palette p at + p x 512.
void GX_BeginLoadMainBgExtPalette();
void GX_LoadMainBgExtPalette(const void *source, u32 offset, u32 size);
void GX_EndLoadMainBgExtPalette();
void GX_BeginLoadMainObjExtPalette();
void GX_LoadMainObjExtPalette(const void *source, u32 offset, u32 size);
void GX_EndLoadMainObjExtPalette();
void GX_BeginLoadSubBgExtPalette();
void GX_LoadSubBgExtPalette(const void *source, u32 offset, u32 size);
void GX_EndLoadSubBgExtPalette();
void GX_BeginLoadSubObjExtPalette();
void GX_LoadSubObjExtPalette(const void *source, u32 offset, u32 size);
void GX_EndLoadSubObjExtPalette();

// Textures: the offset counts through the texture banks as one space, even
// when they are not adjacent in the bank image.
void GX_BeginLoadTex();
void GX_LoadTex(const void *source, u32 offset, u32 size);
void GX_EndLoadTex();

void GX_BeginLoadTexPltt();
void GX_LoadTexPltt(const void *source, u32 offset, u32 size);
void GX_EndLoadTexPltt();

// The clear image: colour in the first bank of two, depth 128 KiB after it.
// A colour load needs both banks assigned.
void GX_BeginLoadClearImage();
void GX_LoadClearImageColor(const void *source, u32 size);
void GX_LoadClearImageDepth(const void *source, u32 size);
void GX_EndLoadClearImage();

// Where each texture bank mask puts the texture space, and which bank
// starts the texture palette space; filled once before the game starts.
void GX_InitTexSlotTable();
void GX_InitTexPlttSlotTable();
// The host's names for the two fills.
inline void GX_ResetTextureMapping() { GX_InitTexSlotTable(); }
inline void GX_ResetTexturePaletteMapping() { GX_InitTexPlttSlotTable(); }

// Forgets every open bracket.
void GX_ResetLoadState();
