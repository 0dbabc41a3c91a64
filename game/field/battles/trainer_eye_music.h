#pragma once
// The music a trainer plays on spotting the player, by trainer class: a
// table of 79 {class, music} rows searched in order; a class without a
// row plays 1101.
//
// Sources: trainer_eye_music.cpp.
#include "zul/types.h"

inline constexpr u32 TRAINER_EYE_MUSIC_ROWS = 79;
inline constexpr u32 TRAINER_EYE_MUSIC_DEFAULT = 1101;

struct TrainerEyeMusic {
    u16 trainerClass;
    u16 music;
};

extern const TrainerEyeMusic TrainerEyeMusic_Table[TRAINER_EYE_MUSIC_ROWS];

u32 TrainerClass_GetEyeMusicOfClass(u32 trainerClass);
// The class is the trainer data's field 1.
u32 TrainerClass_GetEyeMusic(u32 trainerId);
// The name the trainer scripts know it by.
inline u32 TrainerEncounterMusic_Get(u32 trainerId)
{
    return TrainerClass_GetEyeMusic(trainerId);
}
