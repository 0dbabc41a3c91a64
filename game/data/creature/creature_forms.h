#pragma once
// Forms and the ability that follows them. The ability is the species' and
// form's second one when personality bit 0 is set and it has one, else the
// first. Species 492 takes forms 0 and 1 by hand; species 487 takes form 1
// while it holds item 112 (or when told to); species 479 takes forms 0-5,
// each bound to a move; species 201 has the letter form (0-27) its
// personality gives; species 493 with ability 121 takes the form of the
// type its held item's hold effect gives (hold effects 126-141, the types
// 1-8 and 10-17; any other item form 0). A form or slot outside its range
// changes nothing, and a call on another species changes nothing either.
//
// Sources: creature_forms.cpp.
#include "game/data/storage/party.h"

inline constexpr u32 SPECIES_FORM_MOVES = 479;
inline constexpr u32 SPECIES_ITEM_FORM = 487;
inline constexpr u32 SPECIES_TWO_FORMS = 492;
inline constexpr u32 SPECIES_LETTERS = 201;
inline constexpr u32 SPECIES_PLATE_FORMS = 493;
inline constexpr u32 ABILITY_PLATE_FORMS = 121;
inline constexpr u32 ITEM_FORM_ITEM = 112;
inline constexpr u32 FORM_MOVES_FORM_COUNT = 6;
inline constexpr u32 FORM_MOVES_DEFAULT_MOVE = 84;
inline constexpr u32 LETTER_FORM_COUNT = 28;

void Creature_UpdateAbility(CreatureRecord *creature);
void Creature_RecalcAbility(CreatureRecord *creature);
void BoxCreature_UpdateAbility(BoxCreatureRecord *creature);

// Species 492: form 0 or 1 and its ability; then the statistics of any
// species. A form above 1 changes nothing.
void Creature_SetFormAndRecalc(CreatureRecord *creature, u32 form);
// Species 492: form 0 or 1 and its ability.
void BoxCreature_SetForm(BoxCreatureRecord *creature, u32 form);
void BoxCreature_ResetFormForDayCare(BoxCreatureRecord *creature, u32 form);

// 1 for species 479 (0 and no change otherwise, or for a form above 5 or a
// fallback slot above 3): its form moves (315, 56, 59, 403, 437 for forms
// 1-5) give way to the new form's, which goes into the first empty slot or
// the fallback slot; an empty slot 0 gets move 84; then the form, ability
// and statistics.
u32 Creature_ChangeForm479(CreatureRecord *creature, u32 form, u32 fallbackSlot);
// The move bound to a form of species 479; 0 for form 0 and out of range.
u32 Form479_GetMove(u32 form);

// Species 487: form 1 while it holds item 112, else 0, with its ability
// (and the statistics on the party form); the form, or -1 for other
// species.
s32 Creature_UpdateItemForm(CreatureRecord *creature);
s32 BoxCreature_UpdateItemForm(BoxCreatureRecord *creature);
// Species 487 only: form 1, ability and statistics.
void Creature_SetSpecies487Form1(CreatureRecord *creature);
// Mode non-zero: every species-487 creature takes form 1; mode 0: each as
// its held item gives.
void Party_RefreshSpecies487Forms(Party *party, u32 mode);

// Species 493 with ability 121: the form its held item gives.
void BoxCreature_UpdatePlateForm(BoxCreatureRecord *creature);
// The same, then the statistics.
void Creature_UpdateHeldItemForm(CreatureRecord *creature);
// The form of species 493 that an item held gives: its hold effect's type.
u32 Item_GetPlateForm(u32 item);

// The letter form of species 201: the low two bits of each personality
// byte, highest byte first, as one 8-bit number mod 28.
u32 Personality_GetLetterForm(u32 personality);
