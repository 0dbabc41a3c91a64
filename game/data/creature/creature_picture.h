#pragma once
// Which files make one creature picture: the archive, its character and
// palette members, whether the spot pattern applies and the personality
// value that places the spots. The template builders fill it from species,
// gender, face, shiny flag, form and personality; the picture services
// only copy and read it. A picture's height offset (how many rows its
// base sits above the frame's bottom) is a one-byte member of its own.
//
// Picture sets: set 0 is the standard one (ordinary pictures archive 4,
// forms and eggs 117, height offsets 5 and 121), set 1 the alternate one
// (165, 166, heights 167 and 168); any other set reads as set 0. Face 0 is
// the back picture, any other face the front one; gender 1 takes the
// female picture, every other gender the male one.
//
// Member numbering, one table for both sets:
//   ordinary archive   6 s + 0 back female, + 1 back male, + 2 front
//                      female, + 3 front male, + 4 palette, + 5 shiny
//                      palette, for species s 0-493 (others read as 0)
//   ordinary heights   4 s + the same four picture kinds
//   forms archive      entry k: 2 k back, 2 k + 1 front; then the palette
//                      pairs (normal, shiny) from 2 x the entry count;
//                      248, 249 the substitute's back and front, 250 its
//                      palette, 251 and 252 the shadow strip and colours
//   forms heights      2 k back, 2 k + 1 front; 134, 135 the substitute
// The entries, in order: the egg, species 490's egg, then the forms above
// 0 of 386 (1-3), 413 (1-2), 412 (1-2), 422 (1), 423 (1), 487 (1), 492 (1),
// 479 (1-5), 351 (1-3), 201 (1-27, one palette) and 493 (1-17, one picture,
// a palette each). A form a species lacks reads as form 0.
//
// Sources: creature_picture.cpp.
#include "zul/types.h"

struct BoxCreatureRecord;
struct CreatureRecord;

enum CreaturePictureArchive : u16 {
    CREATURE_PICTURE_ARCHIVE_ORDINARY = 4,
    CREATURE_PICTURE_ARCHIVE_FORMS = 117,  // forms and eggs
    CREATURE_PICTURE_ARCHIVE_ALT_ORDINARY = 165,
    CREATURE_PICTURE_ARCHIVE_ALT_FORMS = 166,
};

enum CreaturePictureHeightArchive : u16 {
    CREATURE_HEIGHT_ARCHIVE_ORDINARY = 5,
    CREATURE_HEIGHT_ARCHIVE_FORMS = 121,
    CREATURE_HEIGHT_ARCHIVE_ALT_ORDINARY = 167,
    CREATURE_HEIGHT_ARCHIVE_ALT_FORMS = 168,
};

enum CreaturePictureSet : u32 {
    CREATURE_PICTURE_SET_STANDARD = 0,
    CREATURE_PICTURE_SET_ALTERNATE = 1,
};

enum CreatureFace : u32 {
    CREATURE_FACE_BACK = 0,
    CREATURE_FACE_FRONT = 2,
};

inline constexpr u32 CREATURE_PICTURE_SUBSTITUTE_BACK = 248;
inline constexpr u32 CREATURE_PICTURE_SUBSTITUTE_FRONT = 249;
inline constexpr u32 CREATURE_PICTURE_SUBSTITUTE_PALETTE = 250;
inline constexpr u32 CREATURE_HEIGHT_SUBSTITUTE_BACK = 134;
inline constexpr u32 CREATURE_HEIGHT_SUBSTITUTE_FRONT = 135;

struct CreaturePictureSpec {
    u16 archive;
    u16 characterMember;
    u16 paletteMember;
    u16 spotSpecies;  // the species number when the spot pattern applies, else 0
    u8 unused;
    u32 personality;
};

// Species 494 is the egg; form 1 of it is species 490's egg.
void CreatureSprite_MakeTemplate(CreaturePictureSpec *spec, u32 species, u32 gender, u32 face, u32 shiny, u32 form,
    u32 personality);
void CreatureSprite_MakeTemplateInSet(CreaturePictureSpec *spec, u32 species, u32 gender, u32 face, u32 shiny,
    u32 form, u32 personality, u32 set);
// The height byte of that picture; 0 when its member is missing.
u32 CreatureSprite_GetYOffset(u32 species, u32 gender, u32 face, u32 form, u32 personality);
u32 CreatureSprite_GetYOffsetInSet(u32 species, u32 gender, u32 face, u32 form, u32 personality, u32 set);

// The creature's own picture: an egg (value 76) shows the egg of its
// species, otherwise its species, gender, shininess, form and personality.
void Creature_MakeSpriteTemplate(CreaturePictureSpec *spec, const CreatureRecord *creature, u32 face);
void Creature_MakeSpriteTemplateAlt(CreaturePictureSpec *spec, const CreatureRecord *creature, u32 face);
void Creature_MakeSpriteTemplateForFace(CreaturePictureSpec *spec, const BoxCreatureRecord *creature, u32 face,
    u32 set);

u32 BoxCreature_GetPictureYOffset(const BoxCreatureRecord *creature, u32 face);
u32 BoxCreature_GetPictureYOffsetAlt(const BoxCreatureRecord *creature, u32 face);
u32 BoxCreature_GetPictureYOffsetInSet(const BoxCreatureRecord *creature, u32 face, u32 set);
u32 Creature_GetPictureHeightOffset(const CreatureRecord *creature, u32 face);
