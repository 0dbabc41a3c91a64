#pragma once
// Stands in for the move-animation subsystem's animation system until that
// subsystem is built: the battle creates one at its start, updates its
// particles each drawn frame and deletes it at its end; the record only
// counts those updates. Particle lists keep the effects added to them
// (at most 16; one more is refused with null); an effect ends in the frame
// it starts, and the list logs the resources of the effects it made. The
// move-animation issue replaces it with the animation script machine and
// its particle systems.
//
// Sources: move_anim.cpp.
#include "zul/types.h"

struct MoveAnimSystem {
    u32 heapId;
    u32 particleFrames;
    u32 scriptRunning; // move_anim_effects.h
};

struct BattleCreaturePicture;
struct BgConfig;
struct CreatureSprite;
struct PaletteData;
struct SpriteSystem;

// The situation an animation plays (88 bytes, the battle's wire layout).
struct MoveAnimParams {
    u8 command;
    u8 flag;
    u16 moveId;
    s32 hpChange;
    u16 movePower;
    u16 variant;
    u16 attackerDetail;
    u16 flagHalf; // bit 0 the attacker's shield, bit 1 transformed
    u32 conditionWord;
    u16 attacker;
    u16 defender;
    u16 species[4];
    u8 gender[4];
    u8 shiny[4];
    u8 form[4];
    u32 personality[4];
    u32 statusWord[4];
    u32 effectFlag; // 0 a move, 1 an effect
    u32 effectId;
    u32 background;
};
static_assert(sizeof(MoveAnimParams) == 88);

inline constexpr u32 MOVE_ANIM_MOVE_ARCHIVE = 8;
inline constexpr u32 MOVE_ANIM_EFFECT_ARCHIVE = 63;

// The graphics an animation may draw with.
struct MoveAnimEnvironment {
    SpriteSystem *spriteSystem;
    BgConfig *bgConfig;
    PaletteData *paletteData;
    BattleCreaturePicture *pictures[4];
    u8 battlerTypes[4]; // 255: no such battler
    CreatureSprite *creatureSprites[4];
    u32 battleType;
    u16 species[4];
    u8 gender[4];
    u8 shiny[4];
    u8 form[4];
    u32 personality[4];
    u32 statusWord[4];
    u32 archive;
    // Archive, characters, palette, tilemap, destination colour, palettes.
    u32 restoreBackground[6];
    const void *recordedCry;
    const u8 *backgroundTiles;
    const u8 *backgroundPalette;
};

// Null when the heap has no room.
MoveAnimSystem *MoveAnim_Create(u32 heapId);
void MoveAnim_UpdateParticles(MoveAnimSystem *system);
void MoveAnim_Delete(MoveAnimSystem *system);

inline constexpr u32 MOVE_ANIM_PARTICLE_EFFECTS = 16;

struct MoveAnimParticleEffect {
    u32 resource;
    u32 count;
    u32 started;
};

struct MoveAnimParticleList {
    u32 heapId;
    u32 count;
    MoveAnimParticleEffect effects[MOVE_ANIM_PARTICLE_EFFECTS];
};

// Null when the heap has no room.
MoveAnimParticleList *MoveAnim_CreateParticleList(u32 heapId);
MoveAnimParticleEffect *MoveAnim_AddParticleEffect(MoveAnimParticleList *list, u32 resource, u32 count);
void MoveAnim_StartParticleEffect(MoveAnimParticleEffect *effect);
bool MoveAnim_IsParticleEffectRunning(const MoveAnimParticleEffect *effect);
void MoveAnim_FreeParticleList(MoveAnimParticleList *list);

// The resources of the effects added and the effects started since the
// last reset (the first 8 kept).
struct MoveAnimParticleLog {
    u32 added;
    u32 started;
    u32 resources[8];
};
const MoveAnimParticleLog *MoveAnim_GetParticleLog();
void MoveAnim_ResetParticleLog();
