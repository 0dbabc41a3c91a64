#pragma once
// The questionnaire block (save block 36, 8 bytes): the number of the last
// questionnaire taken part in (-1 for none) and the answer given.
// Sources: questionnaire_block.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr s32 QUESTIONNAIRE_NONE = -1;

struct QuestionnaireBlock {
    s32 number;
    s32 answer;
};
static_assert(sizeof(QuestionnaireBlock) == 8);

u32 QuestionnaireBlock_GetSize();
void QuestionnaireBlock_Init(void *block);
QuestionnaireBlock *SaveData_GetQuestionnaireBlock(SaveData *save);
s32 QuestionnaireBlock_GetNumber(const QuestionnaireBlock *block);
s32 QuestionnaireBlock_GetAnswer(const QuestionnaireBlock *block);
void QuestionnaireBlock_SetNumber(QuestionnaireBlock *block, s32 number);
void QuestionnaireBlock_SetAnswer(QuestionnaireBlock *block, s32 answer);
