#pragma once
// Direction keys carried in parent-mode own frame headers, so the parent
// knows every frame which way each player presses without a command. They
// work on the running link's frames; without a link they do nothing
// (`Comm_IsKeySendEnabled` then answers 1 and taken keys are 0).
//
// Sources: comm_keys.cpp.
#include "zul/types.h"

struct CommFrames;

// The link core hands in its frames while a link runs (null: none).
void CommSys_SetCurrentFrames(CommFrames *frames);
CommFrames *CommSys_GetCurrentFrames();

// The field's input pause turns sending off; its resume turns it on.
void Comm_EnableKeySend();
void Comm_ClearKeyWord();
u32 Comm_IsKeySendEnabled();
void Comm_SetKeyTag(u32 tag);
// The direction key last received from a link id (a key bit), cleared.
u16 Comm_TakePlayerKey(u32 netId);
u32 Comm_GetPlayerKeyTag(u32 netId);
// 1 for eight own frames after one carried a direction.
u32 Comm_IsKeyRecent();
void Comm_SetKeyEffectRandom();
void Comm_SetKeyEffectMirror();
void Comm_ClearKeyEffect();
void Comm_Nop();
