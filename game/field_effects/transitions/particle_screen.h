#pragma once
// The particle screen of the versus transitions: the field frozen as a
// darkened still on BG3 (a direct-colour bitmap of the picture captured at
// Init, a quarter bright) with BG2 as a text layer for a name, and the 3D
// engine on BG0 drawing only particles. The display switches at the
// V-blank of the frame in which Go is called and is ready one frame later;
// Free gives the field its BG layers and its map drawing back.
//
// Bounds: one instance at a time. Calls out of order (a second Init,
// anything without an instance, loading twice, emitting or freeing without
// particles) are reported and change nothing. The texture and palette
// allocators stop at the banks mapped for them (texture bank A 128 KiB,
// palette bank E 64 KiB): past them a texture draws untextured. On this
// host the capture is stored, not performed, so BG3 shows the cleared bank.
// Everything lives in heap 4; main thread.
//
// Sources: particle_screen.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct FieldSystem;
struct ParticleSystem;
struct SysTask;

inline constexpr u32 PARTICLE_SCREEN_HEAP = 4;
inline constexpr u32 PARTICLE_SCREEN_TEXTURE_BYTES = 128 * 1024;
inline constexpr u32 PARTICLE_SCREEN_PALETTE_BYTES = 64 * 1024;

struct ParticleScreen {
    u16 state;  // 0 made, 1 waiting for go, 2 switched
    u16 ready;
    u8 go;
    FieldSystem *fieldSystem;
    ParticleSystem *particles;
    void *work;
    u32 textureBytes;
    u32 paletteBytes;
    SysTask *vblankTask;
    SysTask *mainTask;
};

void ParticleScreen_Init(FieldSystem *fieldSystem);
void ParticleScreen_Go();
u32 ParticleScreen_IsReady();
void ParticleScreen_LoadParticles(ArchiveHandle *archive, u32 member);
void ParticleScreen_Emit(u32 count);
// 1 when no emitter lives (or there are no particles).
u32 ParticleScreen_Update();
u32 ParticleScreen_IsIdle();
u32 ParticleScreen_Draw();
void ParticleScreen_FreeParticles();
void ParticleScreen_Free();

// The allocators handed to the particle system; the failure value of the
// particle library when out of order or past the bank.
u32 ParticleScreen_AllocTexture(u32 size, u32 flag);
u32 ParticleScreen_AllocPalette(u32 size, u32 flag);

// The instance, for tests; null when none.
const ParticleScreen *ParticleScreen_Get();
