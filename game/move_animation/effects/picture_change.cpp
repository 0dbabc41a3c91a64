/*
 * Changes the picture that a move's attacker is shown with, and later puts the saved one back. Two
 * script handlers at the end read a mode word, snapshot the battle context into a record on the
 * stack and pass it to a function that rewrites the sprite. A change saves the sprite's spec,
 * installs a new one, loads tiles into the battle's picture record, then sets the height and, for
 * front pictures, the shadow. Restoring relies on the spec an earlier change saved. The record
 * copies values but shares pointers, so writes through it reach the live sprite and picture.
 */
#include "game/move_animation/effects/picture_change.h"

#include "game/data/creature/creature_picture.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/system/files/archive.h"

namespace {

// Base y by battler type: even types stand low on the screen (112 or 120), odd ones high (50 or
// 42).
constexpr s32 kTypeY[6] = { 112, 50, 112, 50, 120, 42 };
constexpr u16 kNeverFlipped[] = { 99, 120, 125, 159, 201, 215, 315, 335, 359, 389, 406, 407, 467, 468 };
constexpr u32 kPictureDataSize = 89;
constexpr s32 kShadowBase = 36;

bool Odd(u8 type)
{
    return type <= 5 && type % 2 == 1;
}

bool HasMember(u32 archive, u32 member)
{
    return Archive_HasMemberById(archive, member, 1);
}

// Null when the battler has no active sprite: then nothing changes.
CreatureSprite *SpriteOf(const PictureChangeRecord *record, u32 battler)
{
    // Callers cast a signed battler number to u32, so -1 becomes a huge value and is turned away
    // here too.
    if (battler >= MOVE_ANIM_BATTLERS) {
        return nullptr;
    }
    CreatureSprite *sprite = record->creatureSprites[battler];
    return sprite != nullptr && CreatureSprite_IsActive(sprite) ? sprite : nullptr;
}

void SetSpec(CreatureSprite *sprite, const CreaturePictureSpec &spec)
{
    sprite->spec = spec;
    CreatureSprite_RequestReload(sprite);
}

// The member fields are written even when the tiles buffer or the archive member is absent: the
// record then names the new picture while the old tiles stay. picture->member receives the archive
// number, not the character member.
void LoadChars(BattleCreaturePicture *picture, const CreaturePictureSpec &spec, u32 face, u32 species, u32 heapId)
{
    if (picture == nullptr) {
        return;
    }
    if (picture->tiles != nullptr && HasMember(spec.archive, spec.characterMember)) {
        Graphics_LoadCreaturePictureObjChars(spec.archive, spec.characterMember, heapId, picture->tiles,
            spec.personality, false, face, species);
    }
    picture->member = spec.archive;
    picture->paletteMember = spec.paletteMember;
}

// The same height goes into the battle's record, if there is one, and into the sprite's y. Type 1
// with a height of 10 lands at 50 + 10 = 60.
void PlaceOnBase(CreatureSprite *sprite, BattleCreaturePicture *picture, u8 type, s32 height)
{
    if (picture != nullptr) {
        picture->heightOffset = height;
    }
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, CreatureSpriteData_GetTypeCoord(type, 1) + height);
}

void SetShadow(CreatureSprite *sprite, s32 size, s32 y, s32 xOffset, s32 yOffset, s32 elevation)
{
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_SIZE, size);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_Y, y);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_X_OFFSET, xOffset);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_Y_OFFSET, yOffset);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ELEVATION, elevation);
}

// Bytes 86-88 of the kind's record in member 0 of archive 147; false when
// the member is too short to hold it.
bool ReadShadowBytes(u32 species, u8 out[3])
{
    // Widened to 64 bits so that the product can't wrap round and pass the size test. Species 1
    // needs 89 * 2 = 178 bytes, and its three bytes sit at offsets 175 to 177.
    u64 end = static_cast<u64>(kPictureDataSize) * (species + 1);
    if (!HasMember(PICTURE_DATA_ARCHIVE, 0) || Archive_GetMemberSizeById(PICTURE_DATA_ARCHIVE, 0) < end) {
        return false;
    }
    Archive_ReadMemberPartById(out, PICTURE_DATA_ARCHIVE, 0, kPictureDataSize * species + 86, 3);
    return true;
}

} // namespace

void MoveAnim_FillPictureChange(const MoveAnimSystem *system, PictureChangeRecord *record, u32 mode)
{
    const MoveAnimContext *context = system->context;
    *record = {};
    record->battler = context->attacker;
    record->source = mode == 0 ? context->defender : context->attacker;
    for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
        record->pictures[b] = context->pictures[b];
        record->creatureSprites[b] = context->creatureSprites[b];
        record->species[b] = context->species[b];
        record->gender[b] = context->gender[b];
        record->shiny[b] = context->shiny[b];
        record->form[b] = context->form[b];
        record->personality[b] = context->personality[b];
        record->battlerTypes[b] = context->battlerTypes[b];
    }
}

void CreatureSpriteData_ApplyPicture(PictureChangeRecord *record, u32 faceBattler, u32 otherSide, u32 heapId)
{
    u32 a = static_cast<u32>(record->battler);
    u32 s = static_cast<u32>(record->source);
    CreatureSprite *sprite = SpriteOf(record, a);
    if (sprite == nullptr || s >= MOVE_ANIM_BATTLERS || faceBattler >= MOVE_ANIM_BATTLERS) {
        return;
    }
    // Has to come before SetSpec, which overwrites the spec that Restore later brings back.
    CreatureSprite_SaveSpec(sprite);
    // Works as an exclusive or: type 1 shows its front with otherSide 0 and its back with 1, and
    // type 0 the reverse.
    bool front = Odd(record->battlerTypes[faceBattler]) != (otherSide == 1);
    u32 face = front ? CREATURE_FACE_FRONT : CREATURE_FACE_BACK;
    CreaturePictureSpec spec {};
    CreatureSprite_MakeTemplate(&spec, record->species[s], record->gender[s], face, record->shiny[s], record->form[s],
        record->personality[s]);
    SetSpec(sprite, spec);
    BattleCreaturePicture *picture = record->pictures[a];
    LoadChars(picture, spec, face, record->species[s], heapId);
    s32 height = static_cast<s32>(CreatureSprite_GetYOffset(record->species[s], record->gender[s], face,
        record->form[s], record->personality[s]));
    // The looks come from the source but the type from the attacker, so a borrowed picture stands
    // on the attacker's own base.
    u8 type = record->battlerTypes[a];
    PlaceOnBase(sprite, picture, type, height);
    u8 bytes[3];
    // A back picture, or a front one whose record can't be read, keeps the shadow values the
    // sprite had. Bytes 0 and 1 are signed, so 0xFE means -2. With type 1 and height 10 the shadow
    // gets y 50 + 36 = 86 and y offset 36 - 10 = 26.
    if (front && ReadShadowBytes(record->species[s], bytes)) {
        s32 typeY = CreatureSpriteData_GetTypeCoord(type, 1);
        SetShadow(sprite, bytes[2], typeY + kShadowBase, static_cast<s8>(bytes[1]), kShadowBase - height,
            static_cast<s8>(bytes[0]));
    }
}

void CreatureSpriteData_SetFromSource(PictureChangeRecord *record, u32 heapId)
{
    CreatureSpriteData_ApplyPicture(record, static_cast<u32>(record->battler), 0, heapId);
}

void CreatureSpriteData_SetFromSourceOtherSide(PictureChangeRecord *record, u32 heapId)
{
    CreatureSpriteData_ApplyPicture(record, static_cast<u32>(record->battler), 1, heapId);
}

void CreatureSpriteData_SetDecoy(PictureChangeRecord *record, u32 heapId)
{
    u32 a = static_cast<u32>(record->battler);
    CreatureSprite *sprite = SpriteOf(record, a);
    if (sprite == nullptr) {
        return;
    }
    CreatureSprite_SaveSpec(sprite);
    u8 type = record->battlerTypes[a];
    CreaturePictureSpec spec {};
    spec.archive = PICTURE_DECOY_ARCHIVE;
    spec.characterMember = static_cast<u16>(Odd(type) ? CREATURE_PICTURE_SUBSTITUTE_FRONT : CREATURE_PICTURE_SUBSTITUTE_BACK);
    spec.paletteMember = CREATURE_PICTURE_SUBSTITUTE_PALETTE;
    SetSpec(sprite, spec);
    BattleCreaturePicture *picture = record->pictures[a];
    if (picture != nullptr) {
        if (picture->tiles != nullptr && HasMember(spec.archive, spec.characterMember)) {
            Graphics_LoadCreaturePictureObjCharsNoSpots(spec.archive, spec.characterMember, heapId, picture->tiles);
        }
        picture->member = PICTURE_DECOY_ARCHIVE;
        picture->paletteMember = CREATURE_PICTURE_SUBSTITUTE_PALETTE;
    }
    // Stays 0 when the height member is missing, which puts the decoy exactly at its type's base
    // y.
    u8 height = 0;
    u32 heightMember = Odd(type) ? CREATURE_HEIGHT_SUBSTITUTE_FRONT : CREATURE_HEIGHT_SUBSTITUTE_BACK;
    if (HasMember(PICTURE_HEIGHT_ARCHIVE, heightMember)) {
        Archive_ReadMemberUpToById(&height, PICTURE_HEIGHT_ARCHIVE, heightMember, 1);
    }
    PlaceOnBase(sprite, picture, type, height);
    if (Odd(type)) {
        // PlaceOnBase has just set y to base plus height, so y - height is the base again and the
        // shadow falls 36 below it, as in ApplyPicture.
        s32 y = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y);
        SetShadow(sprite, 1, y - height + kShadowBase, 0, kShadowBase - height, 0);
    }
}

void CreatureSpriteData_Restore(PictureChangeRecord *record, u32 heapId)
{
    u32 a = static_cast<u32>(record->battler);
    CreatureSprite *sprite = SpriteOf(record, a);
    if (sprite == nullptr) {
        return;
    }
    // Must run before GetSpec below, because the restored spec's archive and members choose which
    // tiles are loaded.
    CreatureSprite_RestoreSpec(sprite);
    u8 type = record->battlerTypes[a];
    u32 face = Odd(type) ? CREATURE_FACE_FRONT : CREATURE_FACE_BACK;
    const CreaturePictureSpec spec = *CreatureSprite_GetSpec(sprite);
    BattleCreaturePicture *picture = record->pictures[a];
    LoadChars(picture, spec, face, spec.spotSpecies, heapId);
    s32 height = static_cast<s32>(CreatureSprite_GetYOffset(record->species[a], record->gender[a], face,
        record->form[a], record->personality[a]));
    PlaceOnBase(sprite, picture, type, height);
}

s32 CreatureSpriteData_GetTypeCoord(u32 type, u32 coordinate)
{
    return coordinate == 1 && type < 6 ? kTypeY[type] : 0;
}

// Returns 0 for the listed species in any form, and for species 492 only in form 1.
u32 CreatureSpriteData_CanFlip(u32 species, u32 form)
{
    for (u16 never : kNeverFlipped) {
        if (species == never) {
            return 0;
        }
    }
    return species == 492 && form == 1 ? 0 : 1;
}

void MoveAnimOp_ChangePicture(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 mode = MoveAnim_NextWord(system);
    if (system->fault != 0) {
        return;
    }
    PictureChangeRecord record;
    MoveAnim_FillPictureChange(system, &record, mode);
    switch (mode) {
    // Both modes make the same call; they differ only in the source that
    // MoveAnim_FillPictureChange picked from the mode.
    case 0:
    case 1:
        CreatureSpriteData_SetFromSource(&record, system->heapId);
        break;
    case 2:
        CreatureSpriteData_SetDecoy(&record, system->heapId);
        break;
    case 3:
        CreatureSpriteData_SetFromSourceOtherSide(&record, system->heapId);
        break;
    default:
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 68, mode);
        break;
    }
}

void MoveAnimOp_RestorePicture(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    // The word is read to keep the script in step; its value only sets the record's source, which
    // Restore doesn't use.
    u32 mode = MoveAnim_NextWord(system);
    if (system->fault != 0) {
        return;
    }
    PictureChangeRecord record;
    MoveAnim_FillPictureChange(system, &record, mode);
    CreatureSpriteData_Restore(&record, system->heapId);
}
