#include "game/data/underground/underground_block.h"

#include "game/data/blocks/block_access.h"

#include <cstring>

UndergroundBlock *UndergroundBlock_Get(SaveData *save)
{
    return save != nullptr ? reinterpret_cast<UndergroundBlock *>(SaveData_GetUnderground(save)) : nullptr;
}

void UndergroundBlock_Init(void *block)
{
    std::memset(block, 0, sizeof(UndergroundBlock));
    static_cast<UndergroundBlock *>(block)->flags = 1;
}

void UndergroundBlock_ClearActive(UndergroundBlock *block)
{
    if (block != nullptr) {
        block->active = 0;
    }
}

void UndergroundRecord_MarkEntered(SaveData *save)
{
    UndergroundBlock *block = UndergroundBlock_Get(save);
    if (block != nullptr) {
        block->active = 1;
    }
}
