// The dance round's messages on the top screen's text layer: window 0 the
// message box of channel row 9, window 1 the turn message; the texts are
// bank 206's, their slots filled by the message table's template kind.
// Without the drawn screens nothing is printed and the rows only keep time.
#include "game/contests/dance_round.h"

#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

namespace {

constexpr u8 kTextLayer = 1;
constexpr u8 kTextPalette = 13;
// The box spans 27 by 4 tiles, so it takes tiles 31 to 138. The turn window starts right after it
// at 139, and its 27 by 2 tiles run to 192. Changing the size of either window means changing
// these bases as well, or the two would overwrite each other's tiles.
constexpr u16 kBoxTile = 31;
constexpr u16 kTurnTile = kBoxTile + 27 * 4;
constexpr u32 kFont = 1;
constexpr u8 kBlank = 15;
// Marks that no printer is held, so 0 remains usable as a real printer id.
constexpr u8 kNoPrinter = 0xFF;
constexpr u32 kStringLength = 320;

// The entry is the string's position in the bank; the kind picks the case in FillSlots. Message 1,
// for example, reads entry 8 with kind 6, which fills slots 0 to 3 with rank, number, trainer and
// nickname.
struct MessageRow {
    u16 entry;
    u8 kind;
};
// Index 0 is no message.
constexpr MessageRow kMessages[8] = { { 0, 0 }, { 8, 6 }, { 20, 1 }, { 11, 0 }, { 9, 3 }, { 10, 3 }, { 18, 4 },
    { 19, 0 } };

// The slots filled here must match the placeholders of the bank string. Kinds without a number
// ignore that argument, and kind 0 falls to the default and leaves the template as it was.
void FillSlots(ContestDanceRoundWork *round, u32 kind, u32 contestant, u32 number)
{
    const ContestManager *manager = round->manager;
    StringTemplate *words = round->text.words;
    // The mask keeps the slot within 0 to 3, so 5 is read as 1, before it is turned into the
    // contestant index.
    const u32 index = Contest_SlotToIndex(contestant & 3);
    switch (kind) {
    case 1:
        Contest_SetNicknameWord(manager, index, words, 0);
        break;
    case 2:
        Contest_SetRankNameWord(manager, words, 0);
        break;
    case 3:
        StringTemplate_SetNumber(words, 0, static_cast<s32>(number), 1, 0, 1);
        break;
    case 4:
        Contest_SetTrainerNameWord(manager, index, words, 0);
        Contest_SetNicknameWord(manager, index, words, 1);
        break;
    case 5:
        Contest_SetNicknameWord(manager, index, words, 0);
        StringTemplate_SetNumber(words, 1, static_cast<s32>(number), 1, 0, 1);
        break;
    case 6:
        Contest_SetRankNameWord(manager, words, 0);
        StringTemplate_SetNumber(words, 1, static_cast<s32>(number), 1, 0, 1);
        Contest_SetTrainerNameWord(manager, index, words, 2);
        Contest_SetNicknameWord(manager, index, words, 3);
        break;
    default:
        break;
    }
}

// Taking the pointer by reference lets the caller's field become null. A window that was never
// added skips the removal, but its allocation is still released.
void FreeWindow(Window *&window)
{
    if (window != nullptr) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
        Heap_Free(window);
        window = nullptr;
    }
}

// Both windows share this one printer id. It is forgotten even when the printer has already
// finished.
void StopPrinter(DanceText &t)
{
    if (t.printer != kNoPrinter && TextPrinter_IsActive(t.printer) != 0) {
        TextPrinter_Remove(t.printer);
    }
    t.printer = kNoPrinter;
}

Window *WindowOf(ContestDanceRoundWork *round, u32 which)
{
    return which == 0 ? round->text.box : round->text.turn;
}

} // namespace

bool ContestDanceRound_SetUpMessages(ContestDanceRoundWork *round)
{
    DanceText &t = round->text;
    if (round->bg == nullptr) {
        return false;
    }
    t.loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, DANCE_MESSAGE_BANK, CONTEST_DANCE_HEAP);
    t.words = StringTemplate_New(CONTEST_DANCE_HEAP);
    t.line = String_New(kStringLength, CONTEST_DANCE_HEAP);
    t.raw = String_New(kStringLength, CONTEST_DANCE_HEAP);
    t.box = static_cast<Window *>(Heap_AllocFromHead(CONTEST_DANCE_HEAP, sizeof(Window)));
    t.turn = static_cast<Window *>(Heap_AllocFromHead(CONTEST_DANCE_HEAP, sizeof(Window)));
    if (t.loader == nullptr || t.words == nullptr || t.line == nullptr || t.raw == nullptr || t.box == nullptr
        || t.turn == nullptr) {
        // One failed allocation undoes the others, since the free routine skips whatever is still
        // null.
        ContestDanceRound_FreeMessages(round);
        return false;
    }
    Window_Init(t.box);
    Window_Init(t.turn);
    // The two never show at once; they share the text layer.
    Window_Add(round->bg, t.box, kTextLayer, 2, 19, 27, 4, kTextPalette, kBoxTile);
    Window_Add(round->bg, t.turn, kTextLayer, 2, 11, 27, 2, kTextPalette, kTurnTile);
    t.printer = kNoPrinter;
    return true;
}

void ContestDanceRound_FreeMessages(ContestDanceRoundWork *round)
{
    DanceText &t = round->text;
    StopPrinter(t);
    FreeWindow(t.box);
    FreeWindow(t.turn);
    if (t.line != nullptr) {
        String_Free(t.line);
    }
    if (t.raw != nullptr) {
        String_Free(t.raw);
    }
    if (t.words != nullptr) {
        StringTemplate_Free(t.words);
    }
    if (t.loader != nullptr) {
        MessageLoader_Free(t.loader);
    }
    // Resetting the struct drops the freed pointers; printing and clearing both test the loader
    // before they touch a window.
    t = {};
}

// The window number must be 0 or 1, because it indexes the shown flags directly and 1 minus it
// names the other window. A false return leaves the screen unchanged.
bool ContestDanceRound_PrintMessage(ContestDanceRoundWork *round, u32 which, u32 message, u32 contestant,
    u32 number, u32 speed)
{
    DanceText &t = round->text;
    Window *window = t.loader != nullptr ? WindowOf(round, which) : nullptr;
    if (window == nullptr || message == 0 || message >= 8 || !Window_IsInUse(window)) {
        return false;
    }
    // Wipes the other window first, which also stops its printer if it was showing.
    ContestDanceRound_ClearMessage(round, 1 - which);
    MessageLoader_GetString(t.loader, kMessages[message].entry, t.raw);
    FillSlots(round, kMessages[message].kind, contestant, number);
    StringTemplate_Format(t.words, t.line, t.raw);
    // Blanks the whole window so that a shorter text leaves no letters of the previous one.
    Window_FillColor(window, kBlank);
    // Still needed after the clear above: when the same window is printed twice in a row, the
    // other one is not shown and that clear returns early.
    StopPrinter(t);
    t.printer = TextPrinter_Add(window, kFont, t.line, 0, 0, speed, nullptr);
    Window_PutAndCopy(window);
    t.shown[which] = 1;
    return true;
}

bool ContestDanceRound_IsPrinting(const ContestDanceRoundWork *round)
{
    // The id is kept after the text has run out, so holding one is not enough and the printer
    // itself is asked.
    return round->text.printer != kNoPrinter && TextPrinter_IsActive(round->text.printer) != 0;
}

void ContestDanceRound_ClearMessage(ContestDanceRoundWork *round, u32 which)
{
    DanceText &t = round->text;
    Window *window = t.loader != nullptr ? WindowOf(round, which) : nullptr;
    // Leaving early for a window that is not shown also protects the shared printer, which may be
    // busy in the other window.
    if (window == nullptr || t.shown[which & 1] == 0) {
        return;
    }
    StopPrinter(t);
    Window_ClearAndCopyToVram(window);
    t.shown[which & 1] = 0;
}
