// The partner trainers of the touch screen: which slot a touch picks, and
// where each partner's picture and palette go.
#include "game/online/trade/trade_exchange_storage.h"
#include "game/online/trade/trade_trainer_sprites.h"

#include <gtest/gtest.h>

namespace {

TEST(TradeTrainerSprites, TouchesPickAPartnerBelowTheCount)
{
    struct Case {
        s32 count;
        u32 x;
        u32 y;
        s32 slot;
    };
    const Case cases[] = {
        { 7, 128, 54, 0 },  // partner 1's place
        { 7, 111, 54, 1 },  // partner 2's, just left of partner 1's
        { 7, 223, 117, 6 }, // partner 7's last pixel
        { 7, 224, 117, -1 },
        { 7, 128, 130, -1 }, // the player's own trainer
        { 3, 64, 70, -1 },   // partner 4, past three results
        { 4, 64, 70, 3 },
        { 0, 128, 54, -1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TradeExchange_PartnerAt(c.count, c.x, c.y), c.slot) << c.x << "," << c.y << " of " << c.count;
    }
}

u32 IndexOf(u32 gender, u32 appearance)
{
    return gender * 8 + appearance % 8 + (appearance > 200 ? 40 : 0);
}

TEST(TradeTrainerSprites, OneLookInTwoSlotsIsOnePictureInTwoPlaces)
{
    TradeExchangeFieldCalls calls {};
    calls.findAppearanceIndex = IndexOf;
    TradeExchange_RegisterFieldCalls(&calls);
    TradeExchangeRecord record {};
    record.trainerGender = 1;
    record.trainerAppearance = 3;
    const TradePartnerPicture first = TradeExchange_PartnerPicture(0, &record);
    const TradePartnerPicture fifth = TradeExchange_PartnerPicture(4, &record);
    EXPECT_EQ(first.appearanceIndex, 11u);
    EXPECT_EQ(first.pictureSource, fifth.pictureSource);
    EXPECT_EQ(first.pictureSource, 11u * TRADE_TRAINER_PICTURE_SIZE);
    EXPECT_EQ(first.paletteSource, fifth.paletteSource);
    EXPECT_NE(first.characterOffset, fifth.characterOffset);
    EXPECT_EQ(first.palette, 2u);
    EXPECT_EQ(fifth.palette, 6u);
    EXPECT_EQ(fifth.x, 192);
    // A lookup past the sixteen rows reads row 0, never past the pictures.
    record.trainerAppearance = 255;
    EXPECT_EQ(TradeExchange_PartnerPicture(6, &record).appearanceIndex, 0u);
    EXPECT_EQ(TradeExchange_PartnerPicture(9, &record).characterOffset, 12'288u);
    TradeExchange_RegisterFieldCalls(nullptr);
}

} // namespace
