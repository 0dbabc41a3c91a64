#pragma once
// Creating an application's sprite system and its managers, and preparing
// the global OBJ character, palette and OAM managers for both screens.
// The sprite machinery itself is the graphics services'
// (game/graphics/sprite_system.h). Null arguments call Debug_AssertFailed
// where the caller could not have meant them, and the call does nothing.
#include "game/graphics/sprites/sprite_system.h"
#include "zul/types.h"

// First entry, entry count, first affine set, affine count: main, then sub.
struct SpriteRenderingTemplate {
    s32 values[8];
};

struct SpriteCharTemplate {
    u32 taskCount;
    u32 mainVramSize;
    u32 subVramSize;
    u32 mainMapping;
    u32 subMapping;
};

SpriteSystem *SpriteSystem_New(u32 heapId);
SpriteManager *SpriteSystem_NewManager(SpriteSystem *system);
SpriteRenderer *SpriteSystem_GetRenderer(SpriteSystem *system);
int SpriteSystem_InitRendering(SpriteSystem *system, const SpriteRenderingTemplate *rendering,
    const SpriteCharTemplate *chars, s32 paletteCount);
int SpriteSystem_InitSpriteList(SpriteSystem *system, SpriteManager *manager, s32 maxSprites);
