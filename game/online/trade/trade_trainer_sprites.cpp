#include "game/online/trade/trade_trainer_sprites.h"

#include "game/online/trade/trade_exchange_storage.h"
#include "game/system/input/touch_hit.h"

namespace {

constexpr u32 kAppearances = 16;

const TouchShape kPartnerRects[TRADE_PARTNER_SLOTS + 1] = {
    { { 38, 70, 112, 144 } },
    { { 39, 71, 80, 112 } },
    { { 39, 71, 144, 176 } },
    { { 54, 86, 48, 80 } },
    { { 54, 86, 176, 208 } },
    { { 86, 118, 32, 64 } },
    { { 86, 118, 192, 224 } },
    { { TOUCH_SHAPE_END, 0, 0, 0 } },
};

struct PartnerPlace {
    s16 x;
    s16 y;
    u16 characterOffset;
};

const PartnerPlace kPlaces[TRADE_PARTNER_SLOTS] = {
    { 128, 54, 9'216 },
    { 96, 55, 9'728 },
    { 160, 55, 10'240 },
    { 64, 70, 10'752 },
    { 192, 70, 11'264 },
    { 48, 102, 11'776 },
    { 208, 102, 12'288 },
};

s32 WithinCount(s32 slot, s32 count)
{
    return slot >= 0 && slot < count ? slot : -1;
}

} // namespace

s32 TradeExchange_TouchedPartner(s32 count)
{
    return WithinCount(Touch_GetPressedRect(kPartnerRects), count);
}

s32 TradeExchange_PartnerAt(s32 count, u32 x, u32 y)
{
    return WithinCount(Touch_FindRectAt(kPartnerRects, x, y), count);
}

TradePartnerPicture TradeExchange_PartnerPicture(s32 slot, const TradeExchangeRecord *record)
{
    const u32 at = slot < 0 ? 0 : slot >= TRADE_PARTNER_SLOTS ? TRADE_PARTNER_SLOTS - 1 : static_cast<u32>(slot);
    const TradeExchangeFieldCalls *calls = TradeExchange_GetFieldCalls();
    // The record's bytes are the peer's: an index past the sixteen is row 0.
    u32 index = calls->findAppearanceIndex != nullptr
        ? calls->findAppearanceIndex(record->trainerGender, record->trainerAppearance)
        : 0;
    if (index >= kAppearances) {
        index = 0;
    }
    TradePartnerPicture picture {};
    picture.appearanceIndex = index;
    picture.pictureSource = index * TRADE_TRAINER_PICTURE_SIZE;
    picture.characterOffset = kPlaces[at].characterOffset;
    picture.paletteSource = index * TRADE_TRAINER_PALETTE_SIZE;
    picture.palette = at + 2;
    picture.x = kPlaces[at].x;
    picture.y = kPlaces[at].y;
    return picture;
}
