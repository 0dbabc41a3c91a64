/*
 * Finds the music for a trainer by reading its class from the trainer data and scanning a fixed
 * table for that class, with a default when no row matches.
 */
#include "game/field/battles/trainer_eye_music.h"

#include "game/data/trainers/trainer_data.h"

// Rows are grouped by music, not sorted by class. No class occurs twice, so the row order doesn't
// affect the result. The row count must match the list: a size left too large would add { 0, 0 }
// rows, and class 0 would get music 0 instead of the default.
const TrainerEyeMusic TrainerEyeMusic_Table[TRAINER_EYE_MUSIC_ROWS] = {
    { 2, 1100 }, { 4, 1100 }, { 6, 1100 }, { 16, 1100 }, { 60, 1100 },
    { 8, 1101 }, { 22, 1101 }, { 28, 1101 }, { 44, 1101 }, { 45, 1101 },
    { 10, 1102 }, { 14, 1102 }, { 38, 1102 }, { 49, 1102 }, { 50, 1102 }, { 52, 1102 }, { 57, 1102 },
    { 72, 1103 }, { 73, 1103 }, { 87, 1103 }, { 88, 1103 }, { 89, 1103 },
    { 7, 1104 }, { 17, 1104 }, { 36, 1104 }, { 43, 1104 }, { 80, 1104 },
    { 9, 1105 }, { 18, 1105 }, { 48, 1105 }, { 70, 1105 }, { 71, 1105 },
    { 32, 1106 }, { 33, 1106 }, { 34, 1106 }, { 35, 1106 }, { 51, 1106 },
    { 11, 1107 }, { 46, 1107 },
    { 37, 1108 }, { 41, 1108 },
    { 24, 1109 }, { 25, 1109 }, { 27, 1109 }, { 29, 1109 }, { 31, 1109 }, { 39, 1109 }, { 40, 1109 }, { 53, 1109 }, { 54, 1109 },
    { 3, 1110 }, { 5, 1110 }, { 61, 1110 }, { 85, 1110 },
    { 12, 1111 }, { 13, 1111 }, { 19, 1111 }, { 30, 1111 }, { 42, 1111 }, { 47, 1111 }, { 55, 1111 }, { 56, 1111 },
    { 15, 1112 }, { 20, 1112 }, { 21, 1112 }, { 23, 1112 }, { 26, 1112 }, { 58, 1112 }, { 59, 1112 }, { 81, 1112 }, { 82, 1112 }, { 83, 1112 }, { 84, 1112 }, { 98, 1112 },
    { 65, 1113 }, { 66, 1113 }, { 67, 1113 }, { 68, 1113 },
    { 69, 1114 },
};

u32 TrainerClass_GetEyeMusicOfClass(u32 trainerClass)
{
    // Class 69 is found in the last row and gives 1114; class 1 has no row and falls through to
    // 1101.
    for (const TrainerEyeMusic &row : TrainerEyeMusic_Table) {
        if (row.trainerClass == trainerClass) {
            return row.music;
        }
    }
    return TRAINER_EYE_MUSIC_DEFAULT;
}

u32 TrainerClass_GetEyeMusic(u32 trainerId)
{
    return TrainerClass_GetEyeMusicOfClass(TrainerData_GetValue(trainerId, TRAINER_DATA_CLASS));
}
