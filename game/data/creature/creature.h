#pragma once
// The creature record of the party: 236 bytes, the boxed record
// (box_creature.h) followed by the 100-byte party part (status, level,
// capsule id, HP and stats, mail, capsule), XORed with the stream seeded
// with the personality. Fields are read and written by the boxed form's
// ids; 160-171 reach the party part. Decode and Encode bracket a run of
// accesses so that the reads in between need no decoding of their own; a
// copy or conversion always comes out closed.
//
// Sources: creature.cpp. Rules: creature_stats.h, creature_moves.h,
// creature_init.h.
#include "game/data/creature/box_creature.h"

inline constexpr u32 CREATURE_RECORD_SIZE = 236;
inline constexpr u32 CREATURE_PARTY_WORDS = 50;
inline constexpr u32 CREATURE_MAIL_SIZE = 56;
inline constexpr u32 CREATURE_CAPSULE_SIZE = 24;

struct CreatureRecord {
    BoxCreatureRecord box;
    u16 party[CREATURE_PARTY_WORDS]; // scrambled unless decoded
};
static_assert(sizeof(CreatureRecord) == 236);

u32 Creature_GetStructSize();
u32 Creature_GetRecordSize();

// A cleared record from the heap's head; null when the heap has no room.
CreatureRecord *Creature_New(u32 heapId);
void Creature_Clear(CreatureRecord *creature);
void Creature_Copy(const CreatureRecord *source, CreatureRecord *destination);
BoxCreatureRecord *Creature_GetBoxForm(CreatureRecord *creature);
const BoxCreatureRecord *Creature_GetBoxForm(const CreatureRecord *creature);
void Creature_StoreBoxPart(const CreatureRecord *creature, BoxCreatureRecord *boxed);
void Creature_CopyBoxPart(const CreatureRecord *source, BoxCreatureRecord *destination);
// The boxed record with a cleared party part (no status or capsule, an
// empty mail), its level and statistics worked out, at full HP.
void BoxCreature_ToCreature(const BoxCreatureRecord *boxed, CreatureRecord *creature);

// 1 when it decoded either part; Encode with that result.
u32 Creature_Decode(CreatureRecord *creature);
void Creature_Encode(CreatureRecord *creature, u32 decoded);

u32 Creature_GetValue(const CreatureRecord *creature, u32 field, void *out);
void Creature_SetValue(CreatureRecord *creature, u32 field, const void *value);
// Adds a signed amount to a number field, kept within the field's range
// (HP within 0 and the maximum HP, PP within 0 and the slot's maximum).
void Creature_AddValue(CreatureRecord *creature, u32 field, s32 amount);
// Re-keys both parts for a new personality; the data and sum stay.
void Creature_SetPersonality(CreatureRecord *creature, u32 personality);

u32 Creature_GetGender(const CreatureRecord *creature);
u32 Creature_GetForm(const CreatureRecord *creature);

// The entry check of box_creature_clear.h on a party record.
u32 Creature_CheckEntry(CreatureRecord *creature);
