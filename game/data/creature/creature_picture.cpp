/*
 * Turns a creature's looks into the archive and member numbers of its picture, palette and height
 * offset. LookOf reads the looks from a record, and Locate maps them to members, using kFormRows
 * for eggs and special forms and plain arithmetic for the rest. The template and height functions
 * both go through Locate, so a picture and its offset agree. The remaining functions check for
 * null or choose the standard or alternate set.
 */
#include "game/data/creature/creature_picture.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/base_stats.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/system/files/archive.h"

namespace {

// Four pictures followed by two palettes. Heights have only four members per species, as a palette
// has none.
constexpr u32 kMembersPerSpecies = 6;
constexpr u32 kHeightsPerSpecies = 4;
constexpr u32 kPaletteOffset = 4;
constexpr u32 kEggOfSpecies490 = 490;

// Pictures in the forms archive: a run of forms of one species, with one
// picture or palette for the whole run when shared.
struct FormRow {
    u16 species;
    u8 firstForm;
    // Inclusive: 1 to 3 is three forms.
    u8 lastForm;
    bool sharedPicture;
    bool sharedPalette;
};

// The order of the rows is the numbering of the forms archive. A row added, moved or resized
// shifts the members of the rows after it, so the table and the archives must change together.
constexpr FormRow kFormRows[] = {
    { SPECIES_EGG, 0, 1, false, false },
    { 386, 1, 3, false, false },
    { 413, 1, 2, false, false },
    { 412, 1, 2, false, false },
    { 422, 1, 1, false, false },
    { 423, 1, 1, false, false },
    { 487, 1, 1, false, false },
    { 492, 1, 1, false, false },
    { 479, 1, 5, false, false },
    { 351, 1, 3, false, false },
    { 201, 1, 27, false, true },
    { 493, 1, 17, true, false },
};

constexpr u32 RowPictures(const FormRow &row)
{
    return row.sharedPicture ? 1 : row.lastForm - row.firstForm + 1u;
}

constexpr u32 RowPalettes(const FormRow &row)
{
    return row.sharedPalette ? 1 : row.lastForm - row.firstForm + 1u;
}

// Worked out at compile time, so the palettes' start in the forms archive follows the table. The
// present rows give 49 pictures.
constexpr u32 CountFormPictures()
{
    u32 count = 0;
    for (const FormRow &row : kFormRows) {
        count += RowPictures(row);
    }
    return count;
}

constexpr u32 kFormPictures = CountFormPictures();

constexpr u32 CountFormPalettes()
{
    u32 count = 0;
    for (const FormRow &row : kFormRows) {
        count += RowPalettes(row);
    }
    return count;
}

// Both runs of members stay clear of the substitute and shadow members.
static_assert(2 * kFormPictures <= CREATURE_HEIGHT_SUBSTITUTE_BACK);
// With 49 pictures and 39 palette pairs, the pictures end before member 98 and the palettes before
// member 176.
static_assert(2 * kFormPictures + 2 * CountFormPalettes() <= CREATURE_PICTURE_SUBSTITUTE_BACK);

// Counts entries and pairs, not members; Locate doubles both to get member numbers.
struct FormPlace {
    u32 picture;  // entry index
    u32 palette;  // palette pair index
};

// Adds up the sizes of the rows passed to find where the matching row begins. Species 412 form 2
// has 2 + 3 + 2 = 7 pictures before its row and a step of 1, so picture 8. Species 493 form 5
// shares picture 48 but has palette 22 + 4 = 26. When no row matches, place is left unchanged.
bool FindForm(u32 species, u32 form, FormPlace *place)
{
    u32 picture = 0;
    u32 palette = 0;
    for (const FormRow &row : kFormRows) {
        if (row.species == species && form >= row.firstForm && form <= row.lastForm) {
            u32 step = form - row.firstForm;
            place->picture = picture + (row.sharedPicture ? 0 : step);
            place->palette = palette + (row.sharedPalette ? 0 : step);
            return true;
        }
        picture += RowPictures(row);
        palette += RowPalettes(row);
    }
    return false;
}

struct Archives {
    u16 ordinary;
    u16 forms;
    u16 ordinaryHeights;
    u16 formHeights;
};

// A set other than the alternate one gives the standard archives.
Archives ArchivesOf(u32 set)
{
    if (set == CREATURE_PICTURE_SET_ALTERNATE) {
        return { CREATURE_PICTURE_ARCHIVE_ALT_ORDINARY, CREATURE_PICTURE_ARCHIVE_ALT_FORMS,
            CREATURE_HEIGHT_ARCHIVE_ALT_ORDINARY, CREATURE_HEIGHT_ARCHIVE_ALT_FORMS };
    }
    return { CREATURE_PICTURE_ARCHIVE_ORDINARY, CREATURE_PICTURE_ARCHIVE_FORMS, CREATURE_HEIGHT_ARCHIVE_ORDINARY,
        CREATURE_HEIGHT_ARCHIVE_FORMS };
}

// The ordinary archive's picture kind 0-3 for a face and gender.
u32 PictureKind(u32 face, u32 gender)
{
    // Back pictures are 0 and 1, front ones 2 and 3, so a front male is 3. A gender that is not
    // female takes the male picture.
    u32 front = face != CREATURE_FACE_BACK ? 2 : 0;
    return front + (gender == CREATURE_GENDER_FEMALE ? 0 : 1);
}

// Numbers above SPECIES_COUNT use species 0, which keeps the computed members within the species'
// range.
u32 OrdinarySpecies(u32 species)
{
    return species <= SPECIES_COUNT ? species : 0;
}

// Where one picture lives: archive, picture member, palette member and the
// height archive and member.
struct PicturePlace {
    u16 archive;
    u16 picture;
    u16 palette;
    u16 heightArchive;
    u16 height;
    bool ordinary;
};

// Tries the forms archive first and falls back to the ordinary one, so an unlisted form shows the
// species' usual picture. The height member has the same number as a form's picture, but for
// ordinary species it is computed with its own step of 4.
PicturePlace Locate(u32 species, u32 gender, u32 face, u32 shiny, u32 form, u32 set)
{
    Archives archives = ArchivesOf(set);
    u32 front = face != CREATURE_FACE_BACK ? 1 : 0;
    FormPlace place {};
    // The egg row holds only forms 0 and 1; without this a higher form would miss it and fall
    // through to the ordinary pictures.
    if (species == SPECIES_EGG && form > 1) {
        form = 0;
    }
    if ((species == SPECIES_EGG || form != 0) && FindForm(species, form, &place)) {
        // Palette pairs start after the pictures. A shiny 493 in form 5 gives 98 + 2 * 26 + 1 =
        // 151, and its front picture is 2 * 48 + 1 = 97. Eggs take the normal palette even when
        // shiny is set, and gender plays no part in this archive.
        u32 palette = 2 * kFormPictures + 2 * place.palette + (shiny != 0 && species != SPECIES_EGG ? 1 : 0);
        return { archives.forms, static_cast<u16>(2 * place.picture + front), static_cast<u16>(palette),
            archives.formHeights, static_cast<u16>(2 * place.picture + front), false };
    }
    u32 base = OrdinarySpecies(species);
    u32 kind = PictureKind(face, gender);
    // Species 25, front, male and shiny: picture 25 * 6 + 3 = 153, palette 150 + 4 + 1 = 155,
    // height 25 * 4 + 3 = 103.
    u32 palette = base * kMembersPerSpecies + kPaletteOffset + (shiny != 0 ? 1 : 0);
    return { archives.ordinary, static_cast<u16>(base * kMembersPerSpecies + kind), static_cast<u16>(palette),
        archives.ordinaryHeights, static_cast<u16>(base * kHeightsPerSpecies + kind), true };
}

struct CreatureLook {
    u32 species;
    u32 gender;
    u32 shiny;
    u32 form;
    u32 personality;
};

// Decoding changes the record, so it is done on a copy and the caller's const record stays as it
// is.
CreatureLook LookOf(const BoxCreatureRecord *creature)
{
    BoxCreatureRecord copy = *creature;
    u32 decoded = BoxCreature_Decode(&copy);
    CreatureLook look {};
    look.species = BoxCreature_GetValue(&copy, CREATURE_VALUE_SPECIES, nullptr);
    look.gender = BoxCreature_GetValue(&copy, CREATURE_VALUE_GENDER, nullptr);
    look.shiny = BoxCreature_IsShiny(&copy) ? 1 : 0;
    look.form = BoxCreature_GetValue(&copy, CREATURE_VALUE_FORM, nullptr);
    look.personality = BoxCreature_GetValue(&copy, CREATURE_VALUE_PERSONALITY, nullptr);
    if (BoxCreature_GetValue(&copy, CREATURE_VALUE_EGG_FLAG, nullptr) != 0) {
        // The form must be chosen before the species is replaced by SPECIES_EGG on the next line.
        // The creature's own form is dropped, so it cannot select a wrong egg.
        look.form = look.species == kEggOfSpecies490 ? 1 : 0;
        look.species = SPECIES_EGG;
        look.shiny = 0;
    }
    BoxCreature_Encode(&copy, decoded);
    return look;
}

} // namespace

void CreatureSprite_MakeTemplateInSet(CreaturePictureSpec *spec, u32 species, u32 gender, u32 face, u32 shiny,
    u32 form, u32 personality, u32 set)
{
    if (spec == nullptr) {
        return;
    }
    PicturePlace place = Locate(species, gender, face, shiny, form, set);
    spec->archive = place.archive;
    spec->characterMember = place.picture;
    spec->paletteMember = place.palette;
    // Pictures from the forms archive, eggs included, get 0 here whatever the species.
    spec->spotSpecies = place.ordinary && Graphics_IsSpottedSpecies(species) ? static_cast<u16>(species) : 0;
    spec->unused = 0;
    spec->personality = personality;
}

void CreatureSprite_MakeTemplate(CreaturePictureSpec *spec, u32 species, u32 gender, u32 face, u32 shiny, u32 form,
    u32 personality)
{
    CreatureSprite_MakeTemplateInSet(spec, species, gender, face, shiny, form, personality,
        CREATURE_PICTURE_SET_STANDARD);
}

u32 CreatureSprite_GetYOffsetInSet(u32 species, u32 gender, u32 face, u32 form, u32 personality, u32 set)
{
    (void)personality;
    // Shininess is passed as 0 because it affects only the palette.
    PicturePlace place = Locate(species, gender, face, 0, form, set);
    // Starts at 0 so that a read that delivers no byte yields an offset of 0.
    u8 height = 0;
    Archive_ReadMemberUpToById(&height, place.heightArchive, place.height, 1);
    return height;
}

u32 CreatureSprite_GetYOffset(u32 species, u32 gender, u32 face, u32 form, u32 personality)
{
    return CreatureSprite_GetYOffsetInSet(species, gender, face, form, personality, CREATURE_PICTURE_SET_STANDARD);
}

// Eggs are resolved in LookOf, so callers pass the record as it is.
void Creature_MakeSpriteTemplateForFace(CreaturePictureSpec *spec, const BoxCreatureRecord *creature, u32 face,
    u32 set)
{
    if (spec == nullptr || creature == nullptr) {
        return;
    }
    CreatureLook look = LookOf(creature);
    CreatureSprite_MakeTemplateInSet(spec, look.species, look.gender, face, look.shiny, look.form, look.personality,
        set);
}

void Creature_MakeSpriteTemplate(CreaturePictureSpec *spec, const CreatureRecord *creature, u32 face)
{
    // The creature is checked here because its box form is fetched before the next function can
    // test it; spec is checked further down.
    if (creature != nullptr) {
        Creature_MakeSpriteTemplateForFace(spec, Creature_GetBoxForm(creature), face, CREATURE_PICTURE_SET_STANDARD);
    }
}

void Creature_MakeSpriteTemplateAlt(CreaturePictureSpec *spec, const CreatureRecord *creature, u32 face)
{
    if (creature != nullptr) {
        Creature_MakeSpriteTemplateForFace(spec, Creature_GetBoxForm(creature), face, CREATURE_PICTURE_SET_ALTERNATE);
    }
}

u32 BoxCreature_GetPictureYOffsetInSet(const BoxCreatureRecord *creature, u32 face, u32 set)
{
    // The 0 returned for no creature looks the same as a real offset of 0, so callers cannot tell
    // them apart.
    if (creature == nullptr) {
        return 0;
    }
    CreatureLook look = LookOf(creature);
    return CreatureSprite_GetYOffsetInSet(look.species, look.gender, face, look.form, look.personality, set);
}

u32 BoxCreature_GetPictureYOffset(const BoxCreatureRecord *creature, u32 face)
{
    return BoxCreature_GetPictureYOffsetInSet(creature, face, CREATURE_PICTURE_SET_STANDARD);
}

u32 BoxCreature_GetPictureYOffsetAlt(const BoxCreatureRecord *creature, u32 face)
{
    return BoxCreature_GetPictureYOffsetInSet(creature, face, CREATURE_PICTURE_SET_ALTERNATE);
}

u32 Creature_GetPictureHeightOffset(const CreatureRecord *creature, u32 face)
{
    return creature != nullptr ? BoxCreature_GetPictureYOffset(Creature_GetBoxForm(creature), face) : 0;
}
