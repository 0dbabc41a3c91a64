#include "game/field_events/union_appearance.h"

#include "game/field_events/trainer_appearance.h"

UnionAppearance UnionAppearance_GetChoice(u32 gender, u32 trainerId, u32 choice)
{
    const u32 offered = choice < UNION_APPEARANCE_CHOICES ? choice : 0;
    const u32 appearance = TrainerAppearance_GetChoice(trainerId, gender, offered);
    return { static_cast<u8>(appearance),
        static_cast<u8>(TrainerAppearance_Get(gender, appearance, TRAINER_APPEARANCE_NAME_CLASS)) };
}
