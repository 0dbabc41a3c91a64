#pragma once
// The trainers of the trade exchange's touch screen: the player's trainer
// in the middle, up to seven partner trainers (the depositors of the search
// results) at fixed places around it. The player's trainer drops in when
// the exchange opens and flies off when it closes, each a task of its own
// that sets topScreenReady when it has finished; partners are shown with
// or without their appear effect and settle into standing.
//
// The state of each trainer (place, animation, shown) lives in the work
// record's trainerSprites; a drawn sprite behind it follows each change.
//
// Main thread; the slide tasks run on the main task list. Sources:
// trade_trainer_sprites.cpp.
#include "game/online/trade/trade_exchange_work.h"

inline constexpr s32 TRADE_PARTNER_SLOTS = 7;
inline constexpr u32 TRADE_TRAINER_PICTURE_SIZE = 1'536;
inline constexpr u32 TRADE_PARTNER_PICTURE_COPY = 512;
inline constexpr u32 TRADE_TRAINER_PALETTE_SIZE = 32;
inline constexpr u32 TRADE_TRAINER_ANIMATIONS = 7; // a gender's animations
inline constexpr s16 TRADE_TRAINER_X = 128;
inline constexpr s16 TRADE_TRAINER_STAND_Y = 130;
inline constexpr u32 TRADE_TRAINER_ARCHIVE = 86;
inline constexpr u32 TRADE_TRAINER_PALETTES_MEMBER = 7;
inline constexpr u32 TRADE_TRAINER_PICTURES_MEMBER = 9;

enum TradeTrainerAnimation : u16 {
    TRADE_TRAINER_FALLING = 0,
    TRADE_TRAINER_LANDING = 1,
    TRADE_TRAINER_LANDED = 2,
    TRADE_TRAINER_STANDING = 3,
    TRADE_TRAINER_TAKE_OFF = 5,
    TRADE_TRAINER_CROUCHING = 6,
};

enum TradeTrainerSound : u32 {
    TRADE_SOUND_DROP_IN = 1'583,
    TRADE_SOUND_LANDED = 1'549,
    TRADE_SOUND_FLY_OFF = 1'550,
    TRADE_SOUND_LIFT = 1'584,
    TRADE_SOUND_PARTNERS = 1'615,
};

// Where one partner's trainer is drawn from and to.
struct TradePartnerPicture {
    u32 appearanceIndex; // 0-15
    u32 pictureSource;   // byte offset in the trainer pictures
    u32 characterOffset; // in the sub screen's sprite character memory
    u32 paletteSource;   // byte offset in the trainer palettes
    u32 palette;         // sub screen sprite palette
    s16 x;
    s16 y;
};

// The slot (0-6) of the partner whose place a touch began on this frame,
// or -1: none, or a slot not below count.
s32 TradeExchange_TouchedPartner(s32 count);
// The same for a point.
s32 TradeExchange_PartnerAt(s32 count, u32 x, u32 y);
// Slot 0-6 and the depositor's record; slots past 6 read as 6.
TradePartnerPicture TradeExchange_PartnerPicture(s32 slot, const TradeExchangeRecord *record);

// The trainer graphics loaded; the player's trainer standing at (128, 130)
// with the gender's standing animation, the seven partners hidden at their
// places with their appear animations. Genders other than 1 read as 0.
void TradeExchange_CreateTrainerSprites(TradeExchangeWork *work, u32 gender);
// Creates the sprites, then the trainer falls in from y -40 (sound 1583).
// topScreenReady is 0 until it has landed. False when no task could start:
// the trainer then stands and topScreenReady is 1.
bool TradeExchange_TrainerDropIn(TradeExchangeWork *work, u32 gender);
// From y 130 the trainer crouches, lifts off and leaves past the top
// (sound 1550); topScreenReady is 0 until it is gone. False as above.
bool TradeExchange_TrainerFlyOff(TradeExchangeWork *work, u32 gender);
// The first count partners (0-7) of the search results shown, each with
// its appear animation (withEffect 1) or without, its depositor's picture
// and palette copied to its slot; the rest hidden. Sound 1615 only for a
// nonzero count with the effect.
void TradeExchange_ShowPartners(TradeExchangeWork *work, s32 count, u32 withEffect);
// Every shown partner takes its standing animation.
void TradeExchange_SettlePartners(TradeExchangeWork *work);
// The touched partner (slot 0-6) takes its chosen animation; other slots
// do nothing.
void TradeExchange_TouchPartner(TradeExchangeWork *work, s32 slot);
// Lets the trainer pictures and palettes go once a slide has finished
// (topScreenReady 1).
void TradeExchange_FreeTrainerGraphics(TradeExchangeWork *work);
// Ends a running slide (topScreenReady stays as it is) and deletes the
// drawn sprites; the application's exit calls it before its display goes.
void TradeExchange_FreeTrainerSprites(TradeExchangeWork *work);
