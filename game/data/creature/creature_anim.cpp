/*
 * Looks up a species' animation record in the archive and hands out its parts: single bytes, the
 * motion sequence, or a started animation. Every getter goes through ReadRecord, which reads the
 * archive again on each call and keeps nothing between calls. PartOf turns the face into an offset
 * within the record; the three bytes after the face parts are read without it. A failed read
 * leaves zeros, so the byte getters need no error path, while the motion getter has to write its
 * own end mark.
 */
#include "game/data/creature/creature_anim.h"

#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/system/files/archive.h"

#include <cstring>

namespace {

constexpr u32 kElevation = 86;
constexpr u32 kShadowXOffset = 87;
constexpr u32 kShadowSize = 88;
constexpr u32 kKind = 0;
constexpr u32 kStartDelay = 1;
constexpr u32 kMotion = 2;
static_assert(CREATURE_ANIM_MOTION_SIZE == CREATURE_SPRITE_FRAME_SCRIPT_LENGTH * sizeof(CreatureSpriteFrame));
static_assert(kMotion + CREATURE_ANIM_MOTION_SIZE < CREATURE_ANIM_FACE_PART_SIZE);
static_assert(2 * CREATURE_ANIM_FACE_PART_SIZE == kElevation);

// The species' record; false, and all zeros, when it cannot be read.
bool ReadRecord(ArchiveHandle *archive, u32 species, u8 *record)
{
    std::memset(record, 0, CREATURE_ANIM_RECORD_SIZE);
    u32 offset = 0;
    u32 size = 0;
    if (archive == nullptr || !Archive_LocateMember(archive, 0, &offset, &size)) {
        return false;
    }
    // The end is worked out in 64 bits so that a huge species number cannot wrap round and pass. A
    // member of 178 bytes takes species 0 and 1 (ends 89 and 178) and refuses species 2 (end 267).
    u64 end = (u64 { species } + 1) * CREATURE_ANIM_RECORD_SIZE;
    if (end > size) {
        return false;
    }
    if (Archive_ReadAt(archive, offset + species * CREATURE_ANIM_RECORD_SIZE, CREATURE_ANIM_RECORD_SIZE, record)
        != CREATURE_ANIM_RECORD_SIZE) {
        // A short read may have filled some of the bytes, so the buffer is cleared again to keep a
        // failed record all zeros.
        std::memset(record, 0, CREATURE_ANIM_RECORD_SIZE);
        return false;
    }
    return true;
}

u32 PartOf(u32 face)
{
    return face == 0 ? CREATURE_ANIM_FACE_PART_SIZE : 0;
}

u8 ReadByte(ArchiveHandle *archive, u32 species, u32 index, u8 *out)
{
    u8 record[CREATURE_ANIM_RECORD_SIZE];
    // The result can be dropped because a failed read has zeroed the record.
    ReadRecord(archive, species, record);
    if (out != nullptr) {
        *out = record[index];
    }
    return record[index];
}

} // namespace

void CreatureAnim_GetKind(ArchiveHandle *archive, u8 *out, u32 species, u32 face)
{
    ReadByte(archive, species, PartOf(face) + kKind, out);
}

void CreatureAnim_GetMotion(ArchiveHandle *archive, CreatureSpriteFrame *out, u32 species, u32 face)
{
    if (out == nullptr) {
        return;
    }
    u8 record[CREATURE_ANIM_RECORD_SIZE];
    bool present = ReadRecord(archive, species, record);
    std::memcpy(out, record + PartOf(face) + kMotion, CREATURE_ANIM_MOTION_SIZE);
    if (!present) {
        out[0].frame = -1;  // nothing to play: end at once
    }
}

void CreatureAnim_GetElevation(ArchiveHandle *archive, s8 *out, u32 species)
{
    u8 value = ReadByte(archive, species, kElevation, nullptr);
    if (out != nullptr) {
        *out = static_cast<s8>(value);
    }
}

void CreatureAnim_GetShadowXOffset(ArchiveHandle *archive, s8 *out, u32 species)
{
    u8 value = ReadByte(archive, species, kShadowXOffset, nullptr);
    if (out != nullptr) {
        *out = static_cast<s8>(value);
    }
}

void CreatureAnim_GetShadowSize(ArchiveHandle *archive, u8 *out, u32 species)
{
    ReadByte(archive, species, kShadowSize, out);
}

// Gives the byte unsigned: 0xFE is 254 here but -2 from CreatureAnim_GetElevation.
u8 SpeciesSpriteRecord_ReadByte86(ArchiveHandle *archive, u8 *out, u32 species)
{
    return ReadByte(archive, species, kElevation, out);
}

u8 SpeciesSpriteRecord_ReadByte87(ArchiveHandle *archive, u8 *out, u32 species)
{
    return ReadByte(archive, species, kShadowXOffset, out);
}

u8 SpeciesSpriteRecord_ReadByte88(ArchiveHandle *archive, u8 *out, u32 species)
{
    return ReadByte(archive, species, kShadowSize, out);
}

void CreatureAnim_Start(ArchiveHandle *archive, CreatureSpriteAnimPlayer *player, CreatureSprite *picture,
    u32 species, u32 face, u32 mirror, u32 slot)
{
    if (player == nullptr || picture == nullptr) {
        return;
    }
    u8 record[CREATURE_ANIM_RECORD_SIZE];
    // An unreadable record still starts an animation, with id 0 and no delay.
    ReadRecord(archive, species, record);
    CreatureSpriteAnimSpec spec {};
    spec.animationId = record[PartOf(face) + kKind];
    spec.startDelay = record[PartOf(face) + kStartDelay];
    spec.mirror = mirror != 0 ? 1 : 0;
    CreatureSpriteAnim_Start(player, picture, &spec, slot);
}
