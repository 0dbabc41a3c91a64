/*
 * Maps a creature to the archive member of its icon and to its palette, and names the members
 * shared by all icons. The record functions read species, egg flag and form from a decoded copy
 * and pass them to the functions that take plain numbers. A lookup that finds nothing falls back
 * to a valid member instead of failing.
 */
#include "game/data/creature/creature_icon.h"

#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"

namespace {

constexpr u32 kEggOfSpecies490 = 490;

struct IconFormRow {
    u16 species;
    u8 lastForm;  // forms 1 to lastForm have icons of their own
};

// The order of the rows sets the member numbers, as each row takes lastForm members after those of
// the row before: 201 has 503-529 and 386 has 530-532. A row added or moved in the middle shifts
// all that follow.
constexpr IconFormRow kIconForms[] = {
    { 201, 27 },
    { 386, 3 },
    { 413, 2 },
    { 412, 2 },
    { 422, 1 },
    { 423, 1 },
    { 487, 1 },
    { 492, 1 },
    { 479, 5 },
};

// The member of an icon form, or 0 when the species has no such form.
u32 FormMember(u32 species, u32 form)
{
    // Steps over the forms of earlier rows. For species 412 form 2, 503 + 27 + 3 + 2 gives 535,
    // and form 2 is 536.
    u32 member = CREATURE_ICON_FIRST_FORM;
    for (const IconFormRow &row : kIconForms) {
        if (row.species == species) {
            // Form 0 and forms past the row give 0, which can't be an icon form's member, so
            // callers use it for "none".
            return form >= 1 && form <= row.lastForm ? member + form - 1 : 0;
        }
        member += row.lastForm;
    }
    return 0;
}

struct IconLook {
    u32 species;
    u32 isEgg;
    u32 form;
};

// Decoding changes a record in place, so it is done on a copy and the caller's const record stays
// as it was. The creature must not be null; callers test that first.
IconLook LookOf(const BoxCreatureRecord *creature)
{
    BoxCreatureRecord copy = *creature;
    u32 decoded = BoxCreature_Decode(&copy);
    IconLook look {};
    look.species = BoxCreature_GetValue(&copy, CREATURE_VALUE_SPECIES, nullptr);
    look.isEgg = BoxCreature_GetValue(&copy, CREATURE_VALUE_EGG_FLAG, nullptr) != 0 ? 1 : 0;
    look.form = BoxCreature_GetValue(&copy, CREATURE_VALUE_FORM, nullptr);
    BoxCreature_Encode(&copy, decoded);
    return look;
}

} // namespace

u32 CreatureIcon_GetMemberIndex(u32 species, u32 isEgg, u32 form)
{
    // Tested before the species and form, because an egg's icon must not depend on what is inside,
    // save for species 490.
    if (isEgg != 0) {
        return species == kEggOfSpecies490 ? CREATURE_ICON_EGG_490 : CREATURE_ICON_EGG;
    }
    // Without this bound the sum below would run into other icons: species 494 would give 501, the
    // egg.
    if (species > SPECIES_COUNT) {
        return CREATURE_ICON_NONE;
    }
    u32 member = form != 0 ? FormMember(species, form) : 0;
    return member != 0 ? member : CREATURE_ICON_NONE + species;
}

u32 CreatureIcon_GetPaletteIndex(u32 species, u32 form, u32 isEgg)
{
    (void)species;
    (void)form;
    (void)isEgg;
    return 0;
}

u32 CreatureIcon_GetForm(const BoxCreatureRecord *creature)
{
    if (creature == nullptr) {
        return 0;
    }
    IconLook look = LookOf(creature);
    // The member number serves only as a test here: a nonzero one means that the form has its own
    // icon.
    return FormMember(look.species, look.form) != 0 ? look.form : 0;
}

u32 BoxCreature_GetIconMember(const BoxCreatureRecord *creature)
{
    if (creature == nullptr) {
        return CREATURE_ICON_NONE;
    }
    IconLook look = LookOf(creature);
    return CreatureIcon_GetMemberIndex(look.species, look.isEgg, look.form);
}

u32 Creature_GetIconMember(const CreatureRecord *creature)
{
    return creature != nullptr ? BoxCreature_GetIconMember(Creature_GetBoxForm(creature)) : CREATURE_ICON_NONE;
}

u32 BoxCreature_GetIconPalette(const BoxCreatureRecord *creature)
{
    if (creature == nullptr) {
        return 0;
    }
    IconLook look = LookOf(creature);
    return CreatureIcon_GetPaletteIndex(look.species, look.form, look.isEgg);
}

u32 CreatureIcon_GetCreaturePalette(const CreatureRecord *creature)
{
    return creature != nullptr ? BoxCreature_GetIconPalette(Creature_GetBoxForm(creature)) : 0;
}

u32 CreatureIcon_GetPaletteMemberIndex()
{
    return 0;
}

u32 CreatureIcon_GetAnimMemberIndex()
{
    return 1;
}

u32 CreatureIcon_GetCellMemberIndex()
{
    return 2;
}

u32 CreatureIcon_GetAnimMemberIndex2()
{
    return 3;
}

u32 CreatureIcon_GetCellMemberIndex2()
{
    return 4;
}

u32 CreatureIcon_GetAnimMemberIndex3()
{
    return 5;
}

u32 CreatureIcon_GetCellMemberIndex3()
{
    return 6;
}
