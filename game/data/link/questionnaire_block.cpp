/*
 * Gives the save system the size and empty state of a small fixed block, and gives game code typed
 * access to it. Callers fetch the block from the save, then read or change its two numbers in
 * place.
 */
#include "game/data/link/questionnaire_block.h"

#include "game/system/save/save_data.h"

namespace {

constexpr u32 kSaveBlockQuestionnaire = 36;

} // namespace

u32 QuestionnaireBlock_GetSize()
{
    return sizeof(QuestionnaireBlock);
}

void QuestionnaireBlock_Init(void *block)
{
    *static_cast<QuestionnaireBlock *>(block) = { QUESTIONNAIRE_NONE, 0 };
}

QuestionnaireBlock *SaveData_GetQuestionnaireBlock(SaveData *save)
{
    return static_cast<QuestionnaireBlock *>(SaveData_GetBlock(save, kSaveBlockQuestionnaire));
}

s32 QuestionnaireBlock_GetNumber(const QuestionnaireBlock *block)
{
    return block->number;
}

s32 QuestionnaireBlock_GetAnswer(const QuestionnaireBlock *block)
{
    return block->answer;
}

// Changes the number alone; the earlier answer stays until QuestionnaireBlock_SetAnswer replaces
// it.
void QuestionnaireBlock_SetNumber(QuestionnaireBlock *block, s32 number)
{
    block->number = number;
}

void QuestionnaireBlock_SetAnswer(QuestionnaireBlock *block, s32 answer)
{
    block->answer = answer;
}
