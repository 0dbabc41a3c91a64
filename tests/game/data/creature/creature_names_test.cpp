// Every creature operation the other subsystems call, under the name they
// call it by.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/box_creature_clear.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_cry.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_items.h"
#include "game/data/creature/creature_met.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/creature/creature_queries.h"
#include "game/data/creature/creature_stats.h"

#include <gtest/gtest.h>

namespace {

// F is deduced from the argument as a whole function type, so one template takes addresses of
// functions with unrelated signatures and turns each into a plain bool. That is what lets them
// share one array. Deduction needs a single candidate: the address of an overloaded name does not
// compile here unless a cast has picked the overload first.
template <typename F>
bool Exists(F *function)
{
    // The address of a defined function is never null, so this yields true for whatever has been
    // built. The real demand is made earlier: a name that is not declared in the headers stops the
    // compile, and one that is declared but not defined normally stops the link.
    return function != nullptr;
}

// The operations are named but never called, so the test needs no heaps, archives or records, and
// it proves nothing about their behaviour. Apart from the two casts it does not pin signatures
// either: a changed parameter list still passes, while a renamed or removed operation breaks the
// build of this test. Whoever renames one has to change its entry here along with its callers.
TEST(CreatureNames, EveryOperationExistsUnderItsName)
{
    using BoxFormOf = BoxCreatureRecord *(*)(CreatureRecord *);
    using ConstBoxFormOf = const BoxCreatureRecord *(*)(const CreatureRecord *);
    // The size comes from the initialiser, so an entry can be added or dropped without touching a
    // count. The first two entries name the same function in its mutable and const overloads, and
    // the aliases above give each cast the exact signature to select. Without them the address
    // would be ambiguous. Giving a second overload to another name in the list would make its
    // entry ambiguous too, until it gets a cast of the same sort.
    const bool present[] = {
        Exists(static_cast<BoxFormOf>(&Creature_GetBoxForm)),
        Exists(static_cast<ConstBoxFormOf>(&Creature_GetBoxForm)),
        Exists(&BoxCreature_AddMove),
        Exists(&BoxCreature_CalcLevel),
        Exists(&BoxCreature_Clear),
        Exists(&BoxCreature_Decode),
        Exists(&BoxCreature_Encode),
        Exists(&BoxCreature_GetGender),
        Exists(&BoxCreature_GetIconMember),
        Exists(&BoxCreature_GetPictureYOffset),
        Exists(&BoxCreature_GetPictureYOffsetAlt),
        Exists(&BoxCreature_GetPictureYOffsetInSet),
        Exists(&BoxCreature_GetStructSize),
        Exists(&BoxCreature_GetValue),
        Exists(&BoxCreature_PushMove),
        Exists(&BoxCreature_ResetFormForDayCare),
        Exists(&BoxCreature_SetForm),
        Exists(&BoxCreature_SetValue),
        Exists(&BoxCreature_SwapMoves),
        Exists(&BoxCreature_ToCreature),
        Exists(&BoxCreature_UpdateItemForm),
        Exists(&BoxCreature_UpdatePlateForm),
        Exists(&CreatureAnim_GetElevation),
        Exists(&CreatureAnim_GetKind),
        Exists(&CreatureAnim_GetMotion),
        Exists(&CreatureAnim_GetShadowSize),
        Exists(&CreatureAnim_GetShadowXOffset),
        Exists(&CreatureAnim_Start),
        Exists(&CreatureIcon_GetAnimMemberIndex),
        Exists(&CreatureIcon_GetAnimMemberIndex2),
        Exists(&CreatureIcon_GetAnimMemberIndex3),
        Exists(&CreatureIcon_GetCellMemberIndex),
        Exists(&CreatureIcon_GetCellMemberIndex2),
        Exists(&CreatureIcon_GetCellMemberIndex3),
        Exists(&CreatureIcon_GetCreaturePalette),
        Exists(&CreatureIcon_GetForm),
        Exists(&CreatureIcon_GetMemberIndex),
        Exists(&CreatureIcon_GetPaletteIndex),
        Exists(&CreatureIcon_GetPaletteMemberIndex),
        Exists(&CreatureSprite_GetYOffset),
        Exists(&CreatureSprite_MakeTemplate),
        Exists(&Creature_AddValue),
        Exists(&Creature_ApplyItem),
        Exists(&Creature_CalcLevel),
        Exists(&Creature_CalcStatValues),
        Exists(&Creature_CalcStats),
        Exists(&Creature_CanLearnMachineMove),
        Exists(&Creature_ChangeForm479),
        Exists(&Creature_Clear),
        Exists(&Creature_ClearBallCapsule),
        Exists(&Creature_Copy),
        Exists(&Creature_CopyBoxPart),
        Exists(&Creature_Decode),
        Exists(&Creature_DeleteMoveSlot),
        Exists(&Creature_Encode),
        Exists(&Creature_GetCapsule),
        Exists(&Creature_GetEvolution),
        Exists(&Creature_GetExpProgressPercent),
        Exists(&Creature_GetFlavorPreference),
        Exists(&Creature_GetForm),
        Exists(&Creature_GetGender),
        Exists(&Creature_GetIconMember),
        Exists(&Creature_GetNature),
        Exists(&Creature_GetPictureHeightOffset),
        Exists(&Creature_GetRecordSize),
        Exists(&Creature_GetStructSize),
        Exists(&Creature_GetValue),
        Exists(&Creature_Init),
        Exists(&Creature_InitWithGender),
        Exists(&Creature_InitWithGenderAndNature),
        Exists(&Creature_InitWithNature),
        Exists(&Creature_InitWithPersonalityAndIvs),
        Exists(&Creature_IsCured),
        Exists(&Creature_IsInfected),
        Exists(&Creature_IsShiny),
        Exists(&Creature_LikesFlavour),
        Exists(&Creature_MakeGenderedPersonality),
        Exists(&Creature_MakeSpriteTemplate),
        Exists(&Creature_MakeSpriteTemplateAlt),
        Exists(&Creature_MakeSpriteTemplateForFace),
        Exists(&Creature_MeetsFormChangeCondition),
        Exists(&Creature_New),
        Exists(&Creature_PlayBattleCry),
        Exists(&Creature_PlayCry),
        Exists(&Creature_PlayCryOrRecording),
        Exists(&Creature_RecalcAbility),
        Exists(&Creature_ReplaceMoveInSlot),
        Exists(&Creature_SetCatchData),
        Exists(&Creature_SetCaughtData),
        Exists(&Creature_SetFormAndRecalc),
        Exists(&Creature_SetMetData),
        Exists(&Creature_SetMoveInSlot),
        Exists(&Creature_SetMoveSlot),
        Exists(&Creature_SetPersonality),
        Exists(&Creature_SetSpecies487Form1),
        Exists(&Creature_SetTrainerMemo),
        Exists(&Creature_SetValue),
        Exists(&Creature_SetWildHeldItem),
        Exists(&Creature_StoreBoxPart),
        Exists(&Creature_SwapMoves),
        Exists(&Creature_TryLearnLevelMove),
        Exists(&Creature_TryLevelUp),
        Exists(&Creature_UpdateAbility),
        Exists(&Creature_UpdateFriendship),
        Exists(&Creature_UpdateHeldItemForm),
        Exists(&Creature_UpdateItemForm),
        Exists(&Creature_UseItem),
        Exists(&Party_AdvanceVirusDays),
        Exists(&Party_ApplyItem),
        Exists(&Party_CanUseItem),
        Exists(&Party_RefreshSpecies487Forms),
        Exists(&Party_SpreadValue154),
        Exists(&Party_TestValue154),
        Exists(&Party_TrySetValue154),
        Exists(&Personality_IsShiny),
        Exists(&Personality_MakeShinyForTrainer),
        Exists(&SpeciesSpriteRecord_ReadByte86),
        Exists(&SpeciesSpriteRecord_ReadByte87),
        Exists(&SpeciesSpriteRecord_ReadByte88),
    };
    // Reading the array back gives every entry a use at run time as well. The order of the entries
    // has no meaning to this loop, so they can be sorted freely.
    for (bool named : present) {
        // EXPECT lets the loop go on after a failure, where ASSERT would leave the test at the
        // first one.
        EXPECT_TRUE(named);
    }
}

} // namespace
