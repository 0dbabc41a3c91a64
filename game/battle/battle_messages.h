#pragma once
// Battle messages: a BattleMessage record (its kind, message id and up to
// six parameters) turned into text. The side adjustment picks the variant
// of the message for the battlers it names (near side, far side in a wild
// battle, far side in a trainer battle, and their pairs); the kind decides
// which names, moves, items and numbers fill the string template's slots.
// Trainer speech has its own printing call.
//
// Bounds: a kind above 60 fills nothing and keeps the id; a battler
// reference naming no battler or no creature leaves its slot as it was; a
// missing template, buffer, loader or window prints nothing and answers
// TEXT_PRINTER_NONE. A trainer record's name and phrase are read only
// within the record's 52 bytes. Main thread.
#include "game/battle/battle_context.h"

struct BattleSystem;
struct MessageLoader;
struct TextPrinter;
struct Window;

inline constexpr u32 BATTLE_MESSAGE_KINDS = 61;
inline constexpr u32 BATTLE_MESSAGE_TAG_SIDE_BATTLER = 0x40;
inline constexpr u32 BATTLE_MESSAGE_TAG_PLAIN = 0x80;
inline constexpr u32 BATTLE_MESSAGE_DIGITS_ARG = 6;
inline constexpr u32 BATTLE_MESSAGE_SIDE_BATTLER_ARG = 7;
inline constexpr u32 BATTLE_TRAINER_MESSAGE_BANK = 613;
inline constexpr u32 BATTLE_TRAINER_MESSAGE_BANK_VERSIONED = 614;
inline constexpr u32 BATTLE_FACILITY_TRAINER_ID = 10'000;
inline constexpr u32 BATTLE_TRAINER_MESSAGE_KIND_WIN = 100;

// Flags of BattleSystem_PrintMessageAt.
inline constexpr u32 BATTLE_PRINT_FILL = 0x1;
inline constexpr u32 BATTLE_PRINT_RIGHT_ALIGN = 0x2;

void BattleMessage_AdjustId(BattleSystem *system, BattleMessage *message);
void BattleMessage_FillTemplate(BattleSystem *system, const BattleMessage *message);
void BattleMessage_Format(BattleSystem *system, const MessageLoader *loader, const BattleMessage *message);

u8 BattleSystem_PrintMessage(BattleSystem *system, const MessageLoader *loader, BattleMessage *message, u32 speed);
u8 BattleSystem_PrintMessageAt(BattleSystem *system, Window *window, const MessageLoader *loader,
    BattleMessage *message, u32 x, u32 y, u32 flags, u32 width, u32 speed);
u8 BattleSystem_PrintTrainerMessage(BattleSystem *system, u32 trainerId, u32 battler, u32 kind, u32 speed);

// The text printer's sound codes: 1 any effect playing, 2 the fanfare
// playing, 3 fanfare 1156, 4 effect 1510, 5 fanfare 1155.
u8 BattleMessage_PrinterCallback(TextPrinter *printer, u16 code);
