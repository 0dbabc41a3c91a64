#pragma once
// The trainer memo of the summary screen's page 1: up to five lines about
// a creature (its nature, where and when it was met or hatched, its
// characteristic, the flavour it likes; for an egg where it came from and
// how near it is to hatching), each an entry of bank 455 with its
// placeholders filled and the row it is printed on (y = (row - 1) x 16).
//
// The memo kind (0-20) follows the creature's history: eggs 16-20, hatched
// creatures 3-6 and 9-14, the others 0-2, 7, 8 and 15. A line that is
// absent has row 0 and no text. A bank that cannot be read leaves the
// texts empty; the rows stand.
//
// Sources: trainer_memo.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct MessageLoader;
struct String;
struct StringTemplate;

inline constexpr u32 TRAINER_MEMO_BANK = 455;
inline constexpr u32 TRAINER_MEMO_LINE_COUNT = 5;

enum TrainerMemoLine : u32 {
    TRAINER_MEMO_NATURE = 0,
    TRAINER_MEMO_MEMO = 1,
    TRAINER_MEMO_CHARACTERISTIC = 2,
    TRAINER_MEMO_TASTE = 3,
    TRAINER_MEMO_HATCH = 4,
};

struct TrainerMemoText {
    u32 row;
    String *text;
    u32 entry; // the bank entry the text was made from
};

struct TrainerMemo {
    u32 heapId;
    MessageLoader *loader;
    StringTemplate *stringTemplate;
    const CreatureRecord *creature;
    s32 isOwnTrainer;
    TrainerMemoText lines[TRAINER_MEMO_LINE_COUNT];
};

u32 Creature_GetMemoKind(const CreatureRecord *creature, s32 isOwnTrainer);
// Null when the heap has no room for the record.
TrainerMemo *TrainerMemo_New(const CreatureRecord *creature, s32 isOwnTrainer, u32 heapId);
void TrainerMemo_Free(TrainerMemo *memo);
