#pragma once
// The ball-capsule seal editor: the twelve capsules of save block 21 in a
// grid with the party icon of each holder, seals taken from a paged case
// and dragged onto and off the capsule under the cursor, a preview of the
// capsule on a creature, and the choice of a capsule to attach (the caller
// then runs the party menu and stores it). A process template whose
// argument block is a CapsuleEditorArgs that the caller keeps.
//
// Bounds: seal ids above 80 in a capsule show as no seal, case counts above
// 99 read as 99, capsule ids outside 1-12 on a creature are ignored; a
// party slot not below the count is a failed check and reads slot 0.
//
// Sources: capsule_editor.cpp, capsule_editor_grid.cpp,
// capsule_editor_placement.cpp, capsule_editor_display.cpp,
// capsule_editor_sprites.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BallCapsules;
struct CreatureRecord;
struct Options;
struct Party;
struct SaveData;

inline constexpr u32 CAPSULE_EDITOR_PARTY_SLOTS = 6;

enum CapsuleEditorResult : u8 {
    CAPSULE_EDITOR_LEFT = 0,
    CAPSULE_EDITOR_ATTACH = 1,
};

struct CapsuleEditorArgs {
    s32 partyCount;
    CreatureRecord *creatures[CAPSULE_EDITOR_PARTY_SLOTS];
    Party *party;
    BallCapsules *capsules;
    Options *options;
    SaveData *saveData;
    u8 capsuleIndex; // in: where the cursor starts; out: where it ended
    u8 result;
};

CreatureRecord *CapsuleEditorArgs_GetCreature(const CapsuleEditorArgs *args, u32 slot);
u8 CapsuleEditorArgs_GetCapsuleIndex(const CapsuleEditorArgs *args);
void CapsuleEditorArgs_SetCapsuleIndex(CapsuleEditorArgs *args, u8 index);
u8 CapsuleEditorArgs_GetResult(const CapsuleEditorArgs *args);
void CapsuleEditorArgs_SetResult(CapsuleEditorArgs *args, u8 result);

extern const ProcessTemplate CapsuleEditor_ProcessTemplate;
