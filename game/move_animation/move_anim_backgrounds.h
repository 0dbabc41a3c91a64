#pragma once
// Effect backgrounds of move animations: the 58 sets of archive 7 a
// script may show on layer 3 (a change task blends or fades from the
// battle background copied to layer 2 and back, in six modes), the layer
// scroll or the band wave that rides on a change, the picture background
// (a battler's picture large on layer 2, opcodes 31 and 32) and the blend
// opcodes. A set above 57 loads nothing and a mode above 5 ends the change
// at once; members missing from archive 7 are logged and the layer keeps
// what it showed.
//
// Sources: move_anim_backgrounds.cpp.
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

inline constexpr u32 MOVE_ANIM_BG_SETS = 58;
inline constexpr u32 MOVE_ANIM_BG_ARCHIVE = 7;

enum MoveAnimBgColumn : u32 {
    MOVE_ANIM_BG_CHARS,
    MOVE_ANIM_BG_PALETTE,
    MOVE_ANIM_BG_TILEMAP,
    MOVE_ANIM_BG_TILEMAP_MIRRORED,
    MOVE_ANIM_BG_TILEMAP_CONTEST,
};

// Effect-flag bits of a change (the high half of its mode word).
inline constexpr u32 MOVE_ANIM_BG_START_SCROLL = 1u << 1;
inline constexpr u32 MOVE_ANIM_BG_STOP_SCROLL = 1u << 2;
inline constexpr u32 MOVE_ANIM_BG_START_WAVE = 1u << 5;
inline constexpr u32 MOVE_ANIM_BG_STOP_WAVE = 1u << 6;

struct MoveAnimBgChange {
    u8 state;
    u8 weightA; // evb of modes 0-2, eva of modes 3-5
    u8 weightB;
    u8 targetA;
    u8 targetB;
    u8 colorFlag; // nonzero: fades through white
    u32 set;
    u32 mode;
    u32 effectFlags;
    u32 args[MOVE_ANIM_ARGS];
    u8 flags; // bit 0 a scroll is to be stopped, bit 1 a wave
    MoveAnimSystem *system;
};

inline constexpr u32 MOVE_ANIM_BG_WAVE_BANDS = 16;
inline constexpr u32 MOVE_ANIM_BG_WAVE_BAND_LINES = 8;

enum MoveAnimBgEffectKind : u32 {
    MOVE_ANIM_BG_EFFECT_SCROLL,
    MOVE_ANIM_BG_EFFECT_WAVE,
};

struct MoveAnimBgBand {
    u16 firstLine;
    u16 endLine;
    s16 speed;
    u16 accumulator;
    u32 base;
};

// A scroll or a band wave; both end through the stop flag.
struct MoveAnimBgEffect {
    BgConfig *bgConfig;
    s16 x, y, xSpeed, ySpeed;
    u32 layer;
    u32 stop;
    MoveAnimSystem *system; // whose live-task list holds the effect's task
    u32 kind;
    MoveAnimBgBand bands[MOVE_ANIM_BG_WAVE_BANDS]; // the wave's
    HBlankBufferEffect *buffer;                    // the wave's lines of layer 3's offsets
};

// Opcode 31's follow record: layer 2's offsets track the picture.
struct MoveAnimPictureBgFollow {
    BgConfig *bgConfig;
    u8 counter;
    u8 interval; // 0: every frame
    CreatureSprite *sprite;
    SysTask *task;
};

// A member of the set table; 0 (and a log) for a set above 57 or a column
// above 4.
u32 MoveAnim_GetBgSetMember(u32 set, u32 column);
bool MoveAnim_IsBgSetValid(u32 set);
// False (and a log) for an absent archive or an absent or empty member:
// a read of one would ask the host for the cartridge.
bool MoveAnim_HasGraphicsMember(u32 opcode, u32 archive, u32 member);
// The layer's scroll register back from its configuration, after a per-line
// table stopped: the host's transfer leaves line 0's word in it.
void MoveAnim_RestoreLayerScroll(BgConfig *bg, u32 layer);
// Whether the change is mirrored for the argument word at that index.
bool MoveAnim_IsBgMirrored(const MoveAnimBgChange *change, const MoveAnimSystem *system, u32 argIndex);
// The set's characters, palette 9 and tilemap into a layer; nothing for
// a set above 57.
void MoveAnim_LoadBgSet(const MoveAnimBgChange *change, MoveAnimSystem *system, u32 layer, u32 set);
void MoveAnim_PrepareNormalBgLayer(MoveAnimSystem *system, u32 layer);
void MoveAnim_ResetEffectBgLayer(MoveAnimSystem *system, u32 layer);
// Sets the referenced scroll's stop flag and forgets it (its task frees it).
void MoveAnim_StopBgEffect(MoveAnimSystem *system);
void MoveAnim_ApplyBgEffectFlags(MoveAnimBgChange *change);
// Opcode 32's work, also the end's: the follow task of opcode 31 stopped.
void MoveAnim_StopPictureBgFollow(MoveAnimSystem *system);
