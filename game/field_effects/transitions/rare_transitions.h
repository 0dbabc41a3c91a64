#pragma once
// The transitions particular battles get: 25 and 26 move the field camera
// under the motion blur, 27-30 move effect sprites over the field picture
// (the sprites themselves come with the ordinary transitions' sprite set;
// until then the motions alone time the states).
//
// Sources: rare_transitions_camera.cpp, rare_transitions_sprites.cpp.
#include "zul/types.h"

struct SysTask;

void EncounterEffect_CameraCuts(SysTask *task, void *data);
void EncounterEffect_FovZoom(SysTask *task, void *data);
void EncounterEffect_SixSprites(SysTask *task, void *data);
void EncounterEffect_MosaicWedges(SysTask *task, void *data);
void EncounterEffect_FadeInShrink(SysTask *task, void *data);
void EncounterEffect_FourWaySplit(SysTask *task, void *data);

struct CameraKey {
    u32 distance;
    u16 angleX;
    u16 angleY;
    u16 fovY;
    u16 hold;
};

inline constexpr u32 CAMERA_KEY_COUNT = 16;
const CameraKey *EncounterEffect_GetCameraKey(u32 index);
