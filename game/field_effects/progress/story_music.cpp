/*
 * Answers without reading either argument, so a null varsFlags is accepted.
 */
#include "game/field_effects/progress/story_music.h"

u32 FieldMusic_GetFlagOverride(VarsFlags *, u32)
{
    return 0;
}
