// Only the front pictures are wanted so far.
#include "game/data/trainers/trainer_sprite.h"

#include "game/system/frame/debug_assert.h"

void TrainerSprite_GetPictureMembers(u32 trainerClass, u32 face, TrainerPictureMembers *out)
{
    if (face != TRAINER_PICTURE_FRONT) {
        Debug_AssertFailed();
    }
    const u32 first = trainerClass * 5;
    *out = { TRAINER_FRONT_PICTURE_ARCHIVE, first, first + 1, first + 2, first + 3, first + 4 };
}
