/*
 * Supplies the talk code with a table of function pointers for its menus, bag changes and record
 * cards. Functions whose signatures already fit go into the table directly; the small wrappers
 * here adapt the others. Choices come back through callbacks: the goods list calls GiftChosen, the
 * profile window calls CloseCard, and both pass the event on to the talk. The table is constant
 * and lives as long as the program, so the registered pointer stays valid.
 */
#include "game/underground/menus/underground_menu.h"

#include "game/underground/menus/underground_list_selection.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_talk.h"
#include "game/underground/underground_visit.h"

#include <cstdint>

namespace {

FieldSystem *Field()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->fieldSystem : nullptr;
}

void GiftChosen(u32 goods)
{
    UndergroundTalk_ChooseGift(static_cast<intptr_t>(goods));
}

void OpenGoodsList()
{
    Underground_ChooseCarriedGoods(GiftChosen, Field());
}

void RemoveGoods(u32 goods)
{
    Underground_RemoveSelectedGoods(goods);
}

void CloseCard(void *)
{
    UndergroundTalk_CloseRecordsCard();
}

// The partner's card is the profile window over his received records; its
// closing, or a window that cannot open, lets the talk go on.
void ShowPartnerCard(u32 partner)
{
    // A result of 0 means no window opened, so no CloseCard call will follow and the talk must be
    // told here.
    if (UndergroundRecords_ShowProfileWindow(UndergroundField_GetBgConfig(Field()), UndergroundLink_Get().profile(partner),
            CloseCard, nullptr, 0)
        == 0) {
        UndergroundTalk_CloseRecordsCard();
    }
}

const UndergroundTalkScreens kTalkScreens {
    OpenGoodsList,
    Underground_CloseMenus,
    Underground_AddCarriedGoodsItem,
    RemoveGoods,
    UndergroundRecords_SendTo,
    UndergroundRecords_HasReceived,
    UndergroundRecords_ClearReceived,
    ShowPartnerCard,
};

} // namespace

void Underground_RegisterTalkScreens()
{
    UndergroundTalk_RegisterScreens(&kTalkScreens);
}

const UndergroundTalkScreens *Underground_GetTalkScreens()
{
    return &kTalkScreens;
}
