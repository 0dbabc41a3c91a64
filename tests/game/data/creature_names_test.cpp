// Every creature operation the other subsystems call, under the name they
// call it by.
#include "game/data/box_creature.h"
#include "game/data/box_creature_clear.h"
#include "game/data/creature.h"
#include "game/data/creature_anim.h"
#include "game/data/creature_cry.h"
#include "game/data/creature_evolution.h"
#include "game/data/creature_forms.h"
#include "game/data/creature_friendship.h"
#include "game/data/creature_growth.h"
#include "game/data/creature_icon.h"
#include "game/data/creature_init.h"
#include "game/data/creature_items.h"
#include "game/data/creature_met.h"
#include "game/data/creature_moves.h"
#include "game/data/creature_picture.h"
#include "game/data/creature_queries.h"
#include "game/data/creature_stats.h"

#include <gtest/gtest.h>

namespace {

// Takes a pointer to a function of whatever signature, with F deduced from the argument. Deduction
// needs one unambiguous function, so a name that has two overloads does not compile here until a
// cast picks one of them.
template <typename F>
bool Exists(F *function)
{
    // The address of an existing function is never null, so at run time this comes out true for
    // each entry. The real test happens earlier: a name without a declaration stops the compiler,
    // and taking the address means the program needs a definition as well, which is normally
    // noticed when linking.
    return function != nullptr;
}

// Nothing is called here, so no save, heap or archive has to be set up. Apart from the two casts,
// signatures are not compared: a changed parameter list still compiles, while a renamed or removed
// function breaks the build. After the two casts the entries follow byte order, in which capitals
// sort before the underscore, so the CreatureAnim_ names come before the Creature_ names.
TEST(CreatureNames, EveryOperationExistsUnderItsName)
{
    using BoxFormOf = BoxCreatureRecord *(*)(CreatureRecord *);
    using ConstBoxFormOf = const BoxCreatureRecord *(*)(const CreatureRecord *);
    // The accessor has a const and a non-const overload under one name. The cast selects one by
    // its exact type, so this pair also fixes the parameter and return types.
    EXPECT_TRUE(Exists(static_cast<BoxFormOf>(&Creature_GetBoxForm)));
    // The const overload must hand back a pointer to const; a version returning a writable record
    // from a const creature would not match this type.
    EXPECT_TRUE(Exists(static_cast<ConstBoxFormOf>(&Creature_GetBoxForm)));
    // From here on each name must stay free of overloads. Adding a second function under one of
    // them makes F ambiguous, and its entry then needs a cast like the two above.
    EXPECT_TRUE(Exists(&BoxCreature_AddMove));
    EXPECT_TRUE(Exists(&BoxCreature_CalcLevel));
    EXPECT_TRUE(Exists(&BoxCreature_Clear));
    EXPECT_TRUE(Exists(&BoxCreature_Decode));
    EXPECT_TRUE(Exists(&BoxCreature_Encode));
    EXPECT_TRUE(Exists(&BoxCreature_GetGender));
    EXPECT_TRUE(Exists(&BoxCreature_GetIconMember));
    // The plain, Alt and InSet names are three separate entry points; having one of them does not
    // satisfy the lines for the others.
    EXPECT_TRUE(Exists(&BoxCreature_GetPictureYOffset));
    EXPECT_TRUE(Exists(&BoxCreature_GetPictureYOffsetAlt));
    EXPECT_TRUE(Exists(&BoxCreature_GetPictureYOffsetInSet));
    EXPECT_TRUE(Exists(&BoxCreature_GetStructSize));
    EXPECT_TRUE(Exists(&BoxCreature_GetValue));
    EXPECT_TRUE(Exists(&BoxCreature_PushMove));
    EXPECT_TRUE(Exists(&BoxCreature_ResetFormForDayCare));
    EXPECT_TRUE(Exists(&BoxCreature_SetForm));
    EXPECT_TRUE(Exists(&BoxCreature_SetValue));
    EXPECT_TRUE(Exists(&BoxCreature_SwapMoves));
    EXPECT_TRUE(Exists(&BoxCreature_ToCreature));
    EXPECT_TRUE(Exists(&BoxCreature_UpdateItemForm));
    EXPECT_TRUE(Exists(&BoxCreature_UpdatePlateForm));
    EXPECT_TRUE(Exists(&CreatureAnim_GetElevation));
    EXPECT_TRUE(Exists(&CreatureAnim_GetKind));
    EXPECT_TRUE(Exists(&CreatureAnim_GetMotion));
    EXPECT_TRUE(Exists(&CreatureAnim_GetShadowSize));
    EXPECT_TRUE(Exists(&CreatureAnim_GetShadowXOffset));
    EXPECT_TRUE(Exists(&CreatureAnim_Start));
    // The names ending in 2 and 3 are functions of their own and not overloads, so each needs its
    // own definition even if the bodies were to agree.
    EXPECT_TRUE(Exists(&CreatureIcon_GetAnimMemberIndex));
    EXPECT_TRUE(Exists(&CreatureIcon_GetAnimMemberIndex2));
    EXPECT_TRUE(Exists(&CreatureIcon_GetAnimMemberIndex3));
    EXPECT_TRUE(Exists(&CreatureIcon_GetCellMemberIndex));
    EXPECT_TRUE(Exists(&CreatureIcon_GetCellMemberIndex2));
    EXPECT_TRUE(Exists(&CreatureIcon_GetCellMemberIndex3));
    EXPECT_TRUE(Exists(&CreatureIcon_GetCreaturePalette));
    EXPECT_TRUE(Exists(&CreatureIcon_GetForm));
    EXPECT_TRUE(Exists(&CreatureIcon_GetMemberIndex));
    EXPECT_TRUE(Exists(&CreatureIcon_GetPaletteIndex));
    EXPECT_TRUE(Exists(&CreatureIcon_GetPaletteMemberIndex));
    EXPECT_TRUE(Exists(&CreatureSprite_GetYOffset));
    EXPECT_TRUE(Exists(&CreatureSprite_MakeTemplate));
    EXPECT_TRUE(Exists(&Creature_AddValue));
    EXPECT_TRUE(Exists(&Creature_ApplyItem));
    EXPECT_TRUE(Exists(&Creature_CalcLevel));
    EXPECT_TRUE(Exists(&Creature_CalcStatValues));
    EXPECT_TRUE(Exists(&Creature_CalcStats));
    EXPECT_TRUE(Exists(&Creature_CanLearnMachineMove));
    EXPECT_TRUE(Exists(&Creature_ChangeForm479));
    EXPECT_TRUE(Exists(&Creature_Clear));
    EXPECT_TRUE(Exists(&Creature_ClearBallCapsule));
    EXPECT_TRUE(Exists(&Creature_Copy));
    EXPECT_TRUE(Exists(&Creature_CopyBoxPart));
    EXPECT_TRUE(Exists(&Creature_Decode));
    EXPECT_TRUE(Exists(&Creature_DeleteMoveSlot));
    EXPECT_TRUE(Exists(&Creature_Encode));
    EXPECT_TRUE(Exists(&Creature_GetCapsule));
    EXPECT_TRUE(Exists(&Creature_GetEvolution));
    EXPECT_TRUE(Exists(&Creature_GetExpProgressPercent));
    // This name is spelt Flavor while Creature_LikesFlavour below is spelt Flavour. Callers use
    // both spellings as they stand, so making them uniform in one place breaks this list.
    EXPECT_TRUE(Exists(&Creature_GetFlavorPreference));
    EXPECT_TRUE(Exists(&Creature_GetForm));
    EXPECT_TRUE(Exists(&Creature_GetGender));
    EXPECT_TRUE(Exists(&Creature_GetIconMember));
    EXPECT_TRUE(Exists(&Creature_GetNature));
    EXPECT_TRUE(Exists(&Creature_GetPictureHeightOffset));
    // Record size and struct size are asked for under two names, and both have to remain.
    EXPECT_TRUE(Exists(&Creature_GetRecordSize));
    EXPECT_TRUE(Exists(&Creature_GetStructSize));
    EXPECT_TRUE(Exists(&Creature_GetValue));
    EXPECT_TRUE(Exists(&Creature_Init));
    // The four InitWith functions differ by name and not by parameters, which is what lets each be
    // listed without a cast.
    EXPECT_TRUE(Exists(&Creature_InitWithGender));
    EXPECT_TRUE(Exists(&Creature_InitWithGenderAndNature));
    EXPECT_TRUE(Exists(&Creature_InitWithNature));
    EXPECT_TRUE(Exists(&Creature_InitWithPersonalityAndIvs));
    EXPECT_TRUE(Exists(&Creature_IsCured));
    EXPECT_TRUE(Exists(&Creature_IsInfected));
    EXPECT_TRUE(Exists(&Creature_IsShiny));
    EXPECT_TRUE(Exists(&Creature_LikesFlavour));
    EXPECT_TRUE(Exists(&Creature_MakeGenderedPersonality));
    EXPECT_TRUE(Exists(&Creature_MakeSpriteTemplate));
    EXPECT_TRUE(Exists(&Creature_MakeSpriteTemplateAlt));
    EXPECT_TRUE(Exists(&Creature_MakeSpriteTemplateForFace));
    EXPECT_TRUE(Exists(&Creature_MeetsFormChangeCondition));
    EXPECT_TRUE(Exists(&Creature_New));
    EXPECT_TRUE(Exists(&Creature_PlayBattleCry));
    EXPECT_TRUE(Exists(&Creature_PlayCry));
    EXPECT_TRUE(Exists(&Creature_PlayCryOrRecording));
    EXPECT_TRUE(Exists(&Creature_RecalcAbility));
    EXPECT_TRUE(Exists(&Creature_ReplaceMoveInSlot));
    // SetCatchData and SetCaughtData differ by a few letters but are two functions; merging them
    // would remove a name listed here.
    EXPECT_TRUE(Exists(&Creature_SetCatchData));
    EXPECT_TRUE(Exists(&Creature_SetCaughtData));
    EXPECT_TRUE(Exists(&Creature_SetFormAndRecalc));
    EXPECT_TRUE(Exists(&Creature_SetMetData));
    EXPECT_TRUE(Exists(&Creature_SetMoveInSlot));
    EXPECT_TRUE(Exists(&Creature_SetMoveSlot));
    EXPECT_TRUE(Exists(&Creature_SetPersonality));
    EXPECT_TRUE(Exists(&Creature_SetSpecies487Form1));
    EXPECT_TRUE(Exists(&Creature_SetTrainerMemo));
    EXPECT_TRUE(Exists(&Creature_SetValue));
    EXPECT_TRUE(Exists(&Creature_SetWildHeldItem));
    EXPECT_TRUE(Exists(&Creature_StoreBoxPart));
    EXPECT_TRUE(Exists(&Creature_SwapMoves));
    EXPECT_TRUE(Exists(&Creature_TryLearnLevelMove));
    EXPECT_TRUE(Exists(&Creature_TryLevelUp));
    EXPECT_TRUE(Exists(&Creature_UpdateAbility));
    EXPECT_TRUE(Exists(&Creature_UpdateFriendship));
    // The held-item and item variants are both required, next to the BoxCreature_ function that
    // shares the second one's ending.
    EXPECT_TRUE(Exists(&Creature_UpdateHeldItemForm));
    EXPECT_TRUE(Exists(&Creature_UpdateItemForm));
    EXPECT_TRUE(Exists(&Creature_UseItem));
    EXPECT_TRUE(Exists(&Party_AdvanceVirusDays));
    EXPECT_TRUE(Exists(&Party_ApplyItem));
    EXPECT_TRUE(Exists(&Party_CanUseItem));
    EXPECT_TRUE(Exists(&Party_RefreshSpecies487Forms));
    EXPECT_TRUE(Exists(&Party_SpreadValue154));
    EXPECT_TRUE(Exists(&Party_TestValue154));
    EXPECT_TRUE(Exists(&Party_TrySetValue154));
    EXPECT_TRUE(Exists(&Personality_IsShiny));
    EXPECT_TRUE(Exists(&Personality_MakeShinyForTrainer));
    // The number in each of these names is part of the name the callers use, so it cannot be
    // changed on one side alone.
    EXPECT_TRUE(Exists(&SpeciesSpriteRecord_ReadByte86));
    EXPECT_TRUE(Exists(&SpeciesSpriteRecord_ReadByte87));
    EXPECT_TRUE(Exists(&SpeciesSpriteRecord_ReadByte88));
}

} // namespace
