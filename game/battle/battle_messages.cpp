/*
 * Turns a battle message, made of an id, a kind and arguments, into text in msgBuffer and starts a
 * printer on it. The kind drives two tables: SideOf tells how the id moves to the variant for near
 * or far battlers, and kKindFillers tells which argument fills which template slot. Prepare runs
 * the steps in order, adjust, fill, format, and both message printers go through it. Trainer
 * messages skip those steps and load finished text into the same msgBuffer, so each print
 * overwrites the text of the one before.
 */
#include "game/battle/battle_messages.h"

#include "game/battle/battle_system.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/box_storage.h"
#include "game/data/trainers/trainer_data.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

// What goes into one template slot. Fill maps each value to the setter that reads the slot's
// argument.
enum Filler : u8 {
    // Has to stay 0: slots a kKindFillers row does not list are zero-initialised, and that zero
    // ends the row.
    F_END = 0,
    F_N, // nickname
    F_S, // kind name
    F_M,
    F_I,
    F_D,
    F_DN,
    F_T,
    F_C,
    F_BOX,
    F_B219,
    F_B551,
    F_B606,
    F_B610,
    F_B624,
    // Leaves its slot unwritten but, unlike F_END, does not end the row.
    F_SKIP,
};

// Kind 60 uses all six slots and so has no F_END; the fill loop must stop on this count as well.
constexpr u32 kMaxFillers = 6;

// One row per kind 0-60: the filler of each slot, slot 0 first.
constexpr Filler kKindFillers[BATTLE_MESSAGE_KINDS][kMaxFillers] = {
    {}, {}, { F_N }, { F_M }, { F_B551 }, { F_I }, { F_D }, { F_DN }, { F_T },                  // 0-8
    { F_N, F_N }, { F_N, F_M }, { F_N, F_B610 }, { F_N, F_B551 }, { F_N, F_B624 },               // 9-13
    { F_N, F_S }, { F_N, F_I }, { F_N, F_SKIP }, { F_N, F_D }, { F_N, F_T }, { F_N, F_BOX },     // 14-19
    { F_M }, { F_M, F_N }, { F_M, F_M }, { F_B610, F_N }, { F_I, F_M }, { F_D, F_D },             // 20-25
    { F_T, F_T }, { F_T, F_N }, { F_T, F_I }, { F_T, F_D }, { F_C, F_T },                       // 26-30
    { F_N, F_N, F_M }, { F_N, F_N, F_B610 }, { F_N, F_N, F_I }, { F_N, F_M, F_M },              // 31-34
    { F_N, F_M, F_D }, { F_N, F_B610, F_N }, { F_N, F_B610, F_M }, { F_N, F_B610, F_I },        // 35-38
    { F_N, F_B610, F_B551 }, { F_N, F_B610, F_B624 }, { F_N, F_B610, F_B219 },                  // 39-41
    { F_N, F_B610, F_D }, { F_N, F_I, F_N }, { F_N, F_I, F_M }, { F_N, F_I, F_B551 },           // 42-45
    { F_N, F_I, F_B219 }, { F_N, F_BOX, F_BOX }, { F_I, F_N, F_B606 }, { F_T, F_N, F_N },       // 46-49
    { F_C, F_T, F_N }, { F_C, F_T, F_I }, { F_N, F_B610, F_N, F_M },                            // 50-52
    { F_N, F_B610, F_N, F_B610 }, { F_N, F_B610, F_N, F_B551 }, { F_N, F_I, F_N, F_I },         // 53-55
    { F_T, F_N, F_T, F_N }, { F_C, F_T, F_N, F_N }, { F_C, F_T, F_N, F_T },                     // 56-58
    { F_C, F_T, F_C, F_T }, { F_C, F_T, F_N, F_C, F_T, F_N },                                   // 59-60
};

// How a kind's id moves with the side of the battlers it names.
enum SideRule : u8 {
    SIDE_NONE,
    SIDE_FAR_ONLY,    // +1 when the battler is far
    SIDE_ONE,         // +1 far, +1 more in a trainer battle
    SIDE_TWO,         // two battlers: up to seven variants
};

// first and second are positions in the message's args, not battlers. second matters only under
// SIDE_TWO.
struct KindSide {
    SideRule rule;
    u8 first;
    u8 second;
};

KindSide SideOf(u32 kind)
{
    switch (kind) {
    case 1: return { SIDE_FAR_ONLY, 0, 0 };
    // Kind 20 fills only slot 0, with a move, while its battler sits in argument 1: it steers the
    // id without being printed.
    case 20: return { SIDE_FAR_ONLY, 1, 0 };
    case 2:
    case 34:
    case 35:
        return { SIDE_ONE, 0, 0 };
    case 21:
    case 23:
    case 48:
        return { SIDE_ONE, 1, 0 };
    case 9:
    case 31:
    case 32:
    case 33:
        return { SIDE_TWO, 0, 1 };
    // In these kinds another filler stands between the two names, so the second battler is
    // argument 2.
    case 36:
    case 43:
    case 52:
    case 53:
    case 54:
    case 55:
        return { SIDE_TWO, 0, 2 };
    default:
        break;
    }
    if ((kind >= 10 && kind <= 19) || (kind >= 37 && kind <= 42) || (kind >= 44 && kind <= 47)) {
        return { SIDE_ONE, 0, 0 };
    }
    return { SIDE_NONE, 0, 0 };
}

bool IsFar(BattleSystem *system, s32 reference)
{
    // Only the low byte names the battler. One that is out of range counts as near, which leaves
    // the message id unmoved.
    const u32 battler = static_cast<u32>(reference) & 0xFF;
    if (battler >= system->battlerCount || battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    return (BattleSystem_GetBattlerSide(system, battler) & 1) != 0;
}

bool Trainer(const BattleSystem *system)
{
    return (system->battleType & BATTLE_BIT_TRAINER) != 0;
}

bool ValidBattler(const BattleSystem *system, u32 battler)
{
    return battler < system->battlerCount && battler < BATTLE_MAX_BATTLERS;
}

// A reference holds the battler in bits 0-7 and the party slot in bits 8-15: 0x0201 is slot 2 in
// the party of battler 1. The result is null when either is out of range, so callers have to test
// it.
const CreatureRecord *CreatureOf(BattleSystem *system, s32 reference)
{
    const u32 battler = static_cast<u32>(reference) & 0xFF;
    const u32 slot = (static_cast<u32>(reference) >> 8) & 0xFF;
    if (!ValidBattler(system, battler) || slot >= BattleSystem_GetPartyCount(system, battler)) {
        return nullptr;
    }
    return BattleSystem_GetPartyCreature(system, battler, slot);
}

// The name after the trainer record's 20 bytes of data, cut at the record.
void SetTrainerName(BattleSystem *system, StringTemplate *t, u32 slot, u32 battler)
{
    if (!ValidBattler(system, battler)) {
        return;
    }
    const u8 *record = BattleSystem_GetTrainer(system, battler);
    constexpr u32 kNameOffset = 20;
    // The codes that fit between the name's start and the record's end: with 52 bytes, (52 - 20) /
    // 2 = 16. This bound stops the loop when the name has no CHAR_END.
    constexpr u32 kNameCodes = (BATTLE_TRAINER_RECORD_SIZE - kNameOffset) / sizeof(u16);
    String *name = String_New(kNameCodes + 1, t->heapId);
    if (name == nullptr) {
        return;
    }
    for (u32 i = 0; i < kNameCodes; i++) {
        u16 code;
        // The record is a plain byte array, so each code is copied out instead of being read
        // through a u16 pointer.
        std::memcpy(&code, record + kNameOffset + i * sizeof code, sizeof code);
        if (code == CHAR_END) {
            break;
        }
        String_AppendChar(name, code);
    }
    StringTemplate_SetSlot(t, slot, name, nullptr);
    String_Free(name);
}

void SetTrainerClass(BattleSystem *system, StringTemplate *t, u32 slot, u32 battler)
{
    if (ValidBattler(system, battler)) {
        StringTemplate_SetFromBank619(t, slot, BattleSystem_GetTrainer(system, battler)[1]);
    }
}

// The filler decides whether value is a creature reference, a battler, a number or an index. When
// the creature, battler or box it names cannot be found, the slot is not written at all.
void Fill(BattleSystem *system, StringTemplate *t, u32 slot, Filler filler, s32 value, s32 digits)
{
    const u32 u = static_cast<u32>(value);
    switch (filler) {
    case F_N:
        if (const CreatureRecord *creature = CreatureOf(system, value)) {
            StringTemplate_SetNickname(t, slot, Creature_GetBoxForm(creature));
        }
        break;
    case F_S:
        if (const CreatureRecord *creature = CreatureOf(system, value)) {
            StringTemplate_SetSpeciesName(t, slot, Creature_GetBoxForm(creature));
        }
        break;
    case F_M: StringTemplate_SetMoveName(t, slot, u); break;
    case F_I: StringTemplate_SetItemName(t, slot, u); break;
    case F_D: StringTemplate_SetNumber(t, slot, value, 5, 0, 1); break;
    // A digits argument of 0 means the default of 5.
    case F_DN: StringTemplate_SetNumber(t, slot, value, digits == 0 ? 5 : static_cast<u32>(digits), 1, 1); break;
    case F_T: SetTrainerName(system, t, slot, u); break;
    case F_C: SetTrainerClass(system, t, slot, u); break;
    case F_BOX:
        // Compared as unsigned, so a negative box number is refused too.
        if (system->boxStorage != nullptr && u < BOX_STORAGE_BOX_COUNT) {
            StringTemplate_SetBoxName(t, slot, static_cast<const BoxStorage *>(system->boxStorage), value);
        }
        break;
    case F_B219: StringTemplate_SetFromBank219(t, slot, u); break;
    case F_B551: StringTemplate_SetFromBank551(t, slot, u); break;
    case F_B606: StringTemplate_SetFromBank606(t, slot, u); break;
    case F_B610: StringTemplate_SetFromBank610(t, slot, u); break;
    case F_B624: StringTemplate_SetFromBank624(t, slot, u); break;
    case F_SKIP:
    case F_END:
        break;
    }
}

// Adjust, fill and format: the message's text is in msgBuffer after it.
bool Prepare(BattleSystem *system, const MessageLoader *loader, BattleMessage *message)
{
    // Tested before the id is adjusted, because the adjustment changes the caller's message; a
    // call that fails here leaves the id as it was.
    if (system->strTemplate == nullptr || system->msgBuffer == nullptr || loader == nullptr) {
        return false;
    }
    BattleMessage_AdjustId(system, message);
    BattleMessage_FillTemplate(system, message);
    BattleMessage_Format(system, loader, message);
    return true;
}

Window *MessageWindow(BattleSystem *system)
{
    return system->windows != nullptr ? &system->windows[0] : nullptr;
}

u8 PrintOnWindow0(BattleSystem *system, const String *text, u32 speed)
{
    Window *window = MessageWindow(system);
    if (window == nullptr || text == nullptr) {
        return TEXT_PRINTER_NONE;
    }
    // Clears the earlier text, since the new one starts at 0, 0 again.
    Window_FillColor(window, 15);
    return TextPrinter_Add(window, 1, text, 0, 0, speed, BattleMessage_PrinterCallback);
}

} // namespace

// Adds the variant's offset to message->id in place. Running it twice on one message would move
// the id twice, so a message has to be set up afresh before it is printed again.
void BattleMessage_AdjustId(BattleSystem *system, BattleMessage *message)
{
    const u32 tag = message->kind;
    // This tag is tested first and wins over the side-battler tag.
    if ((tag & BATTLE_MESSAGE_TAG_PLAIN) != 0) {
        return;
    }
    const s32 *p = message->args;
    // The battler comes from one fixed argument whatever the kind, and the kind's own side rule is
    // not applied.
    if ((tag & BATTLE_MESSAGE_TAG_SIDE_BATTLER) != 0) {
        message->id += IsFar(system, p[BATTLE_MESSAGE_SIDE_BATTLER_ARG]) ? 1 : 0;
        return;
    }
    const KindSide side = SideOf(tag & 0x3F);
    const u32 trainer = Trainer(system) ? 1 : 0;
    switch (side.rule) {
    case SIDE_NONE:
        break;
    case SIDE_FAR_ONLY:
        message->id += IsFar(system, p[side.first]) ? 1 : 0;
        break;
    case SIDE_ONE:
        // A far battler moves the id by 1 in a wild battle and by 2 in a trainer battle; a near
        // one leaves it.
        if (IsFar(system, p[side.first])) {
            message->id += 1 + trainer;
        }
        break;
    case SIDE_TWO:
        // Near and near adds 0. Near then far adds 1, or 2 against a trainer. Far then near adds
        // 3, or 5 against a trainer. Far and far adds 4, or 6 against a trainer. The message bank
        // needs its seven variants in this order.
        if (IsFar(system, p[side.first])) {
            message->id += 3 + 2 * trainer + (IsFar(system, p[side.second]) ? 1 : 0);
        } else if (IsFar(system, p[side.second])) {
            message->id += 1 + trainer;
        }
        break;
    }
}

void BattleMessage_FillTemplate(BattleSystem *system, const BattleMessage *message)
{
    const u32 kind = message->kind & 0x3F;
    // Six bits can hold up to 63, but the table ends at kind 60; the check keeps 61-63 from
    // reading past it.
    if (kind >= BATTLE_MESSAGE_KINDS || system->strTemplate == nullptr) {
        return;
    }
    // Handed to Fill for each slot, though only F_DN looks at it.
    const s32 digits = message->args[BATTLE_MESSAGE_DIGITS_ARG];
    for (u32 slot = 0; slot < kMaxFillers && kKindFillers[kind][slot] != F_END; slot++) {
        Fill(system, system->strTemplate, slot, kKindFillers[kind][slot], message->args[slot], digits);
    }
}

void BattleMessage_Format(BattleSystem *system, const MessageLoader *loader, const BattleMessage *message)
{
    if (system->strTemplate == nullptr || system->msgBuffer == nullptr || loader == nullptr) {
        return;
    }
    String *entry = MessageLoader_GetNewString(loader, message->id);
    if (entry == nullptr) {
        // Without this, a missing entry would print the text of the previous message again.
        String_Clear(system->msgBuffer);
        return;
    }
    StringTemplate_Format(system->strTemplate, system->msgBuffer, entry);
    // The entry is a String made for this call, so it is freed on the way out; the formatted text
    // lives in msgBuffer.
    String_Free(entry);
}

u8 BattleSystem_PrintMessage(BattleSystem *system, const MessageLoader *loader, BattleMessage *message, u32 speed)
{
    if (!Prepare(system, loader, message)) {
        return TEXT_PRINTER_NONE;
    }
    return PrintOnWindow0(system, system->msgBuffer, speed);
}

u8 BattleSystem_PrintMessageAt(BattleSystem *system, Window *window, const MessageLoader *loader,
    BattleMessage *message, u32 x, u32 y, u32 flags, u32 width, u32 speed)
{
    // The window is tested first, so that a null one returns before Prepare changes the message's
    // id.
    if (window == nullptr || !Prepare(system, loader, message)) {
        return TEXT_PRINTER_NONE;
    }
    if ((flags & BATTLE_PRINT_FILL) != 0) {
        Window_FillColor(window, 15);
    }
    if ((flags & BATTLE_PRINT_RIGHT_ALIGN) != 0) {
        // Measured in font 0 because the printer below is given 0 as well; another font would
        // shift the right edge.
        const s32 textWidth = Font_GetStringWidth(0, system->msgBuffer, 0);
        // With x 8, width 80 and a text 60 wide, the text starts at 28. A text 100 wide would give
        // -12 and starts at 0, left of the given x.
        const s32 right = static_cast<s32>(x + width) - textWidth;
        x = right < 0 ? 0 : static_cast<u32>(right);
    }
    return TextPrinter_Add(window, 0, system->msgBuffer, x, y, speed, BattleMessage_PrinterCallback);
}

// The text has three sources. Outside a fixed link battle, TrainerMessage_Load finds it by trainer
// and kind. In one, the facility trainer's phrase is read from the battler's own record, and any
// other trainer's text comes from a message bank. battler is used only for the facility trainer.
u8 BattleSystem_PrintTrainerMessage(BattleSystem *system, u32 trainerId, u32 battler, u32 kind, u32 speed)
{
    if (system->msgBuffer == nullptr || MessageWindow(system) == nullptr) {
        return TEXT_PRINTER_NONE;
    }
    if ((system->battleType & BATTLE_BIT_FIXED_LINK) == 0) {
        TrainerMessage_Load(trainerId, kind, system->msgBuffer, BATTLE_HEAP);
        return PrintOnWindow0(system, system->msgBuffer, speed);
    }
    if (trainerId == BATTLE_FACILITY_TRAINER_ID) {
        if (!ValidBattler(system, battler)) {
            return TEXT_PRINTER_NONE;
        }
        // The phrase is the record's own: 8 bytes at 36 or 44 of its 52.
        Sentence sentence;
        const u32 offset = kind == BATTLE_TRAINER_MESSAGE_KIND_WIN ? 36 : 44;
        static_assert(44 + sizeof(Sentence) <= BATTLE_TRAINER_RECORD_SIZE);
        // Copied out because the record is a byte array; the assert above keeps the later of the
        // two offsets inside it.
        std::memcpy(&sentence, BattleSystem_GetTrainer(system, battler) + offset, sizeof sentence);
        String *text = Sentence_NewString(&sentence, BATTLE_HEAP);
        if (text == nullptr) {
            return TEXT_PRINTER_NONE;
        }
        // Moved into msgBuffer so that the temporary String can be freed before printing starts.
        String_Copy(system->msgBuffer, text);
        String_Free(text);
        return PrintOnWindow0(system, system->msgBuffer, speed);
    }
    // A single missing entry, or one with gameVersion 0, is enough to fall back to the plain bank.
    // All four entries are looked at, whatever the battler count.
    bool versioned = true;
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        const TrainerInfo *info = system->trainerInfo[i];
        if (info == nullptr || info->gameVersion == 0) {
            versioned = false;
        }
    }
    const u32 bank = versioned ? BATTLE_TRAINER_MESSAGE_BANK_VERSIONED : BATTLE_TRAINER_MESSAGE_BANK;
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, bank, BATTLE_HEAP);
    if (loader == nullptr) {
        return TEXT_PRINTER_NONE;
    }
    // Each trainer has three entries in a row, and this picks the second or third: trainer 10
    // gives 31 for a win and 32 for any other kind.
    const u32 entry = trainerId * 3 + (kind == BATTLE_TRAINER_MESSAGE_KIND_WIN ? 1 : 2);
    MessageLoader_GetString(loader, entry, system->msgBuffer);
    MessageLoader_Free(loader);
    return PrintOnWindow0(system, system->msgBuffer, speed);
}

// Passed to the text printers started above and called with a code. Codes 1 and 2 start nothing
// and answer 1 while an effect or a fanfare is still playing. Codes 3-5 start a sound and answer 0
// at once, as does an unknown code.
u8 BattleMessage_PrinterCallback(TextPrinter *, u16 code)
{
    switch (code) {
    case 1: return Sound_IsAnyEffectPlaying() ? 1 : 0;
    case 2: return Sound_IsFanfarePlaying() != 0 ? 1 : 0;
    case 3: Sound_PlayFanfare(1156); break;
    case 4: Sound_PlayEffect(1510); break;
    case 5: Sound_PlayFanfare(1155); break;
    default: break;
    }
    return 0;
}
