#include "game/underground/underground_stand_ins.h"


namespace {

u32 sSaveDisplay;

struct MessageWindow {
    bool open;
    u32 message;
    UndergroundWord words[UNDERGROUND_WORD_SLOTS];
};
MessageWindow sMessage;

struct StandInList {
    bool opens;
    u32 result;
};

StandInList sList { false, UNDERGROUND_LIST_OPEN };

void SetWord(u32 slot, u32 bank, u32 entry)
{
    if (slot < UNDERGROUND_WORD_SLOTS) {
        sMessage.words[slot] = { bank, entry };
    }
}

} // namespace

void *SaveDisplay_New(FieldSystem *, u32, u32)
{
    return &sSaveDisplay;
}

void SaveDisplay_Start(void *) {}

void SaveDisplay_End(void *) {}

void *Underground_OpenList(u32, FieldSystem *, u32)
{
    return sList.opens ? &sList : nullptr;
}

u32 Underground_GetListResult(void *list)
{
    return list == &sList ? sList.result : UNDERGROUND_LIST_OPEN;
}

void Underground_SetStandInList(bool opens, u32 result)
{
    sList = { opens, result };
}

u8 Underground_PrintMessage(u32 message)
{
    sMessage.open = true;
    sMessage.message = message;
    return UNDERGROUND_PRINTER_DONE;
}

void Underground_CloseMessage()
{
    sMessage = {};
}

void Underground_SetWordGoods(u32 slot, u32 entry)
{
    SetWord(slot, UNDERGROUND_GOODS_NAME_BANK, entry);
}

void Underground_SetWordTraps(u32 slot, u32 entry)
{
    SetWord(slot, UNDERGROUND_TRAP_NAME_BANK, entry);
}

bool Underground_IsMessageOpen()
{
    return sMessage.open;
}

u32 Underground_GetMessage()
{
    return sMessage.message;
}

UndergroundWord Underground_GetWord(u32 slot)
{
    return slot < UNDERGROUND_WORD_SLOTS ? sMessage.words[slot] : UndergroundWord {};
}
