#pragma once
// The step-by-step save of the gift screens over the container's
// incremental save: armed, saving, done, failed (or cancelled) and waiting
// before the last footer, which the caller resumes once its partner agrees.
// Soft reset stays inhibited while the save runs. One gift save at a time.
// Sources: gift_save.cpp.
#include "zul/types.h"

struct SaveData;

enum GiftSaveState : u32 {
    GIFT_SAVE_ARMED = 0,
    GIFT_SAVE_SAVING = 1,
    GIFT_SAVE_DONE = 2,
    GIFT_SAVE_FAILED = 3,
    GIFT_SAVE_WAITING = 4,
};

void GiftSave_Start(SaveData *save);
// The container's step result while saving (0-3), else 0.
s32 GiftSave_Step();
void GiftSave_Resume();
void GiftSave_Cancel();
u32 GiftSave_GetState();
// Today in days since 1 January 2000, as stored on a received card.
u32 GiftSave_Today();
