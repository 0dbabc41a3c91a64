#pragma once
// Inside the evolution scene: the screens' operations the state machine
// calls (evolution_scene_graphics.cpp) and the particle bursts.
#include "game/scenes/evolution/evolution_scene.h"

struct ParticleSystem;

inline constexpr u32 EVOLUTION_PARTICLE_ARCHIVE = 124;
inline constexpr u32 EVOLUTION_PARTICLE_WORK = 0x9000;
// Below this many bytes free (the handheld's figure) no particles are made.
inline constexpr u32 EVOLUTION_PARTICLE_HEAP_NEED = 0x8000;
inline constexpr u16 EVOLUTION_FADE_KINDS = 0xF;
inline constexpr u16 EVOLUTION_FADE_NOT_MESSAGE = 0xF3FF;
inline constexpr u16 EVOLUTION_FADE_EVERY_LINE = 0xFFFF;
inline constexpr u8 EVOLUTION_PICTURE_X = 128;
inline constexpr u8 EVOLUTION_PICTURE_Y = 80;
inline constexpr u8 EVOLUTION_MESSAGE_FRAME_TILE = 1;
inline constexpr u8 EVOLUTION_MESSAGE_FRAME_PALETTE = 10;
inline constexpr u8 EVOLUTION_MESSAGE_PALETTE = 11;

struct EvolutionParticles {
    u32 heapId;
    u32 resourceMember;
    ParticleSystem *system;
};

void EvolutionScene_InitGraphics(EvolutionScene *scene);
void EvolutionScene_FreeLayers(BgConfig *config);
Render3DState *EvolutionScene_Init3D(u32 heapId);
void EvolutionScene_InitBlending();
void EvolutionScene_ReserveVram(EvolutionScene *scene);
void EvolutionScene_ReleaseVram(EvolutionScene *scene);
// The 3D state with its VRAM reservation freed (the VRAM hooks reset), and
// made again with the pictures given their VRAM: a sub-screen with a 3D
// state of its own takes over the VRAM managers and frees their memory.
void EvolutionScene_Free3D(EvolutionScene *scene);
void EvolutionScene_Remake3D(EvolutionScene *scene);
void EvolutionScene_GivePicturesVram(EvolutionScene *scene);
void EvolutionScene_CreatePictures(EvolutionScene *scene);
void EvolutionScene_DrawMessageFrame(EvolutionScene *scene);
void EvolutionScene_DrawParticles();
void EvolutionScene_VBlank(void *scene);

// Null, and nothing made, when the heap has no room or the resource is
// missing.
EvolutionParticles *EvolutionParticles_New(u32 heapId);
// Nothing for null particles or an emitter the resource lacks.
void EvolutionParticles_Start(EvolutionParticles *particles, u32 emitter);
bool EvolutionParticles_IsActive(const EvolutionParticles *particles);
void EvolutionParticles_Free(EvolutionParticles *particles);
