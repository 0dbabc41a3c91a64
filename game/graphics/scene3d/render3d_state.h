#pragma once
// The 3D engine state of an application: made in its init step, freed in
// its exit step. Making it resets the 3D engine model, installs a texture
// and a palette VRAM manager as the process-wide VRAM hooks (their work
// memory on the application's heap) and applies a display set-up. The
// overworld and a few scenes share one ready-made state.
//
// A state that cannot get its record or work memory is not made: null is
// returned and neither the engine nor the VRAM hooks are touched. The hooks
// stay installed after Render3D_Free, so an application frees its state
// only after every texture and palette key it holds. Main thread only.
#include "zul/types.h"

struct Render3DState {
    u32 heapId;
    void *texWork;   // null with the frame texture manager
    void *plttWork;  // null with the frame palette manager
};

using Render3DSetupFunc = void (*)();

inline constexpr u8 RENDER3D_KEEP_BG0_PRIORITY = 0xFF;

// What a screen chooses in the usual 3D display set-up. The rest is the same
// for all: no alpha test or edge marking, a clear colour of alpha 0 at the
// farthest depth, the whole screen as viewport.
struct Render3DSetup {
    u8 bg0Priority = RENDER3D_KEEP_BG0_PRIORITY;  // the keep value leaves it as it is
    u8 shading = 0;  // 0 toon, 1 highlight
    u8 smooth = 1;   // alpha blending and anti-aliasing
    u8 showBg0 = 1;  // 0 leaves BG0's visibility as it is
    u8 fogOff = 1;   // 0 leaves the fog switch as it is
    u16 clearColour = 0;  // 15-bit, black by default
};

// Block records of the linked managers per 128 KiB texture slot and per
// 8 KiB of palette memory.
inline constexpr u32 RENDER3D_TEX_RECORDS_PER_SLOT = 128;
inline constexpr u32 RENDER3D_PLTT_RECORDS_PER_UNIT = 256;
inline constexpr u32 RENDER3D_PLTT_UNIT_SIZE = 0x2000;

Render3DState *Render3D_New(u32 heapId, u32 useFrameTexManager, u32 texSlotCount, u32 useFramePlttManager,
    u32 plttUnits, Render3DSetupFunc setup);
void Render3D_Free(Render3DState *state);
// Null when the shared state could not be made.
Render3DState *Render3D_InitShared(u32 heapId);
void Render3D_FreeShared();
Render3DState *Render3D_GetShared();
void Render3D_SetupDefault();
// Each step writes a register or bit of its own: one order serves every screen.
void Render3D_ApplySetup(const Render3DSetup &setup);
// Waits for the geometry engine and resets it for a new scene.
void Render3D_ResetGeometry();
