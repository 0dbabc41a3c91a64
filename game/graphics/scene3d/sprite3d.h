#pragma once
// Textured 3D quads: flat pictures drawn with the 3D engine so that they
// can be rotated, scaled, tinted and made translucent freely, under the 2D
// view the caller has set up (Sprite2D_SetupView). A manager holds a fixed
// number of quads, texture slots (a character image in texture VRAM) and
// palette slots (a palette in palette VRAM); each quad shows one texture
// with one palette at an integer screen position and depth.
//
// An exhausted pool, a failed allocation, VRAM that cannot be had or a
// character image that is not two-dimensional gives null and touches no
// VRAM; setters given a null quad do nothing and getters answer 0. Slots
// must outlive the quads that use them; freeing a manager leaves its keys
// to the caller. Main thread only.
#include "g2d_resource/g2d_records.h"
#include "image_proxy/image_proxy.h"
#include "image_proxy/palette_proxy.h"
#include "tex_vram/tex_vram.h"
#include "zul/types.h"

struct Sprite3DTexture {
    TexVramKey key;  // 0: free
    ImageProxy proxy;
};

struct Sprite3DPalette {
    PlttVramKey key;  // 0: free
    PaletteProxy proxy;
};

struct Sprite3D {
    s16 x;  // top-left corner, pixels
    s16 y;
    s16 centerX;  // rotation and scaling centre from the corner
    s16 centerY;
    s16 width;
    s16 height;
    s32 scaleX;  // 20.12
    s32 scaleY;
    s32 z;
    u16 rotation;
    s32 inUse;
    s32 draw;
    const ImageAttributes *texParams;
    u32 textureAddress;
    u32 paletteAddress;
    u32 paletteNumber;  // 32 bytes each
    s32 flipS;
    s32 flipT;
    u16 color;
    u8 alpha;  // 0-31; larger values are taken as 31
};

struct Sprite3DManager {
    Sprite3D *quads;
    u32 quadCount;
    Sprite3DTexture *textures;
    u32 textureCount;
    Sprite3DPalette *palettes;
    u32 paletteCount;
};

struct Sprite3DManagerTemplate {
    u32 quadCount;
    u32 textureCount;
    u32 paletteCount;
    u32 heapId;
};

struct Sprite3DTextureRequest {
    Sprite3DManager *manager;
    const CharacterData *characters;
};

struct Sprite3DPaletteRequest {
    Sprite3DManager *manager;
    PaletteBlock *palette;
    u32 paletteCount;
};

struct Sprite3DTemplate {
    Sprite3DManager *manager;
    const Sprite3DTexture *texture;
    const Sprite3DPalette *palette;
    s16 x;
    s16 y;
    u16 rotation;
    s32 alpha;
    s32 z;
    u16 paletteNumber;
};

struct Sprite3DPoint {
    s16 x;
    s16 y;
};

Sprite3DManager *Sprite3D_NewManager(const Sprite3DManagerTemplate *manager);
void Sprite3D_FreeManager(Sprite3DManager *manager);
Sprite3DTexture *Sprite3D_LoadTexture(const Sprite3DTextureRequest *request);
void Sprite3D_FreeTexture(Sprite3DTexture *texture);
void Sprite3D_FreeAllTextures(Sprite3DManager *manager);
// Copies paletteCount x 32 bytes, or the whole palette when it is shorter.
Sprite3DPalette *Sprite3D_LoadPalette(const Sprite3DPaletteRequest *request);
void Sprite3D_FreePalette(Sprite3DPalette *palette);
void Sprite3D_FreeAllPalettes(Sprite3DManager *manager);
Sprite3D *Sprite3D_Add(const Sprite3DTemplate *quad);
void Sprite3D_Remove(Sprite3D *quad);
void Sprite3D_DrawAll(Sprite3DManager *manager);

void Sprite3D_SetDrawFlag(Sprite3D *quad, s32 flag);
void Sprite3D_SetPosition(Sprite3D *quad, s16 x, s16 y);
Sprite3DPoint Sprite3D_GetPosition(const Sprite3D *quad);
void Sprite3D_SetCenter(Sprite3D *quad, s16 x, s16 y);
void Sprite3D_SetScale(Sprite3D *quad, s32 scaleX, s32 scaleY);
void Sprite3D_SetSize(Sprite3D *quad, s16 width, s16 height);
Sprite3DPoint Sprite3D_GetSize(const Sprite3D *quad);
void Sprite3D_SetDepth(Sprite3D *quad, s32 z);
s32 Sprite3D_GetDepth(const Sprite3D *quad);
void Sprite3D_SetAlpha(Sprite3D *quad, u8 alpha);
void Sprite3D_SetColor(Sprite3D *quad, u16 color);
void Sprite3D_SetRotation(Sprite3D *quad, u16 angle);
// axis 0 mirrors S (left-right), 1 mirrors T.
void Sprite3D_SetFlip(Sprite3D *quad, u32 axis, s32 flag);
void Sprite3D_SetTexParams(Sprite3D *quad, const ImageAttributes *params);
void Sprite3D_SetTextureAddress(Sprite3D *quad, u32 address);
void Sprite3D_SetPaletteAddress(Sprite3D *quad, u32 address);
void Sprite3D_SetPaletteNumber(Sprite3D *quad, u32 number);
