#pragma once
// The species' picture animation records: member 0 of archive 147 holds
// one 89-byte record per species, at 89 x species. Bytes 0-42 are the
// front face's part and 43-85 the back face's, each: the animation kind
// (the animation script to run, also the cry's motion kind and the delay
// screens wait before the cry), the animation's start delay in frames,
// the 40-byte motion sequence (10 frame-script entries) and a spare byte.
// Byte 86 is the elevation (signed: how far the picture is drawn above its
// place), 87 the shadow's x offset (signed) and 88 the shadow's size (0 no
// shadow).
//
// Face 0 is the back, any other face the front; battle callers pass the
// face of a battler type (0 for bit 0 clear, 2 for bit 0 set). A record
// that cannot be read (no handle, a species past the member) reads as
// zeros, and its motion as a sequence that ends at once.
//
// Sources: creature_anim.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct CreatureSprite;
struct CreatureSpriteAnimPlayer;
struct CreatureSpriteFrame;

inline constexpr u32 CREATURE_ANIM_ARCHIVE = 147;
inline constexpr u32 CREATURE_ANIM_RECORD_SIZE = 89;
inline constexpr u32 CREATURE_ANIM_FACE_PART_SIZE = 43;
inline constexpr u32 CREATURE_ANIM_MOTION_SIZE = 40;

void CreatureAnim_GetKind(ArchiveHandle *archive, u8 *out, u32 species, u32 face);
// Ten frame-script entries.
void CreatureAnim_GetMotion(ArchiveHandle *archive, CreatureSpriteFrame *out, u32 species, u32 face);
void CreatureAnim_GetElevation(ArchiveHandle *archive, s8 *out, u32 species);
void CreatureAnim_GetShadowXOffset(ArchiveHandle *archive, s8 *out, u32 species);
void CreatureAnim_GetShadowSize(ArchiveHandle *archive, u8 *out, u32 species);

// Bytes 86, 87 and 88 of the record, also to out.
u8 SpeciesSpriteRecord_ReadByte86(ArchiveHandle *archive, u8 *out, u32 species);
u8 SpeciesSpriteRecord_ReadByte87(ArchiveHandle *archive, u8 *out, u32 species);
u8 SpeciesSpriteRecord_ReadByte88(ArchiveHandle *archive, u8 *out, u32 species);

// Starts the face's animation (its kind as the animation id, its start
// delay) on the picture in the player's slot.
void CreatureAnim_Start(ArchiveHandle *archive, CreatureSpriteAnimPlayer *player, CreatureSprite *picture,
    u32 species, u32 face, u32 mirror, u32 slot);
