#pragma once
// What the stage becomes in a saved photo. A studio photo keeps every
// accessory on the stage, worn ones first (front first), then loose ones;
// a contest photo keeps the worn ones and those that touch them, in a
// chain. Both keep the creature's and the accessories' depths as they are.
//
// Sources: dress_up_photo.cpp.
#include "zul/types.h"

struct ContestPhoto;
struct DressUpPhoto;
struct DressUpStage;
struct TrainerInfo;

void DressUpPhoto_WriteFromStage(DressUpPhoto *photo, const DressUpStage *stage, const TrainerInfo *trainerInfo,
    u32 heapId);
void ContestPhoto_WriteFromStage(ContestPhoto *photo, const DressUpStage *stage, u32 rank,
    const TrainerInfo *trainerInfo, u32 heapId);
