/*
 * Runs the naming application and settles the name it hands back in the launcher's record. Text
 * supplied beforehand waits in file-wide state, which Exit compares with the record's initial
 * name: a real change is stored, anything else goes to the kind's default rule. That state is
 * shared, so it serves one run at a time, and Exit clears the flag so that a later run cannot pick
 * up old text.
 */
#include "game/party_screens/naming_screen.h"

#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

namespace {

// Copies at most capacity - 1 codes, so a long name is cut, never written
// past the array.
void CopyNameChars(const String *name, u16 *chars, u32 capacity)
{
    const u16 *codes = String_GetChars(name);
    u32 length = String_GetLength(name);
    // The capacity must be at least 1, since the subtraction is unsigned. With capacity 10, a
    // 12-code name gives n = 9 and the terminator lands in chars[9].
    u32 n = length < capacity - 1 ? length : capacity - 1;
    for (u32 i = 0; i < n; i++) {
        chars[i] = codes[i];
    }
    chars[n] = CHAR_END;
}

// Kinds without a default name change only the result; name and nameChars keep what they held.
void ApplyEmptyResult(NamingScreenArgs *args)
{
    u32 entry = 0;
    if (!NamingScreen_GetDefaultNameEntry(args->kind, args->param, Random_Next(), &entry)) {
        args->result = NAMING_RESULT_NO_NEW_NAME;
        return;
    }
    String *name = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, NAMING_DEFAULT_NAME_BANK, entry,
        NAMING_SCREEN_HEAP_ID);
    if (name == nullptr) {
        // No default to be had: the empty name stands.
        String_Clear(args->name);
    } else {
        String_Copy(args->name, name);
        String_Free(name);
    }
    // Copied from the record's own string after either branch, so both forms of the name agree.
    CopyNameChars(args->name, args->nameChars, NAMING_SCREEN_DEFAULT_CHARS);
    args->result = NAMING_RESULT_NEW_NAME;
}

bool sHeapMade;
bool sTextSet;
u16 sText[NAMING_SCREEN_NAME_CHARS];

constexpr u16 kHalfWidthSpace = 478;

// Needs the initial name still in args->name, so it must run before that string is overwritten.
bool IsTypedName(const NamingScreenArgs *args)
{
    u32 length = 0;
    bool allSpaces = true;
    while (length < NAMING_SCREEN_NAME_CHARS - 1 && sText[length] != CHAR_END) {
        allSpaces = allSpaces && sText[length] == kHalfWidthSpace;
        ++length;
    }
    if (length == 0 || allSpaces) {
        return false;
    }
    const u16 *initial = String_GetChars(args->name);
    // Equal lengths are established first, which keeps the loop below within the initial name's
    // codes.
    if (String_GetLength(args->name) != length) {
        return true;
    }
    for (u32 i = 0; i < length; ++i) {
        if (initial[i] != sText[i]) {
            return true;
        }
    }
    return false;
}

s32 NamingScreen_Init(Process *process, u32 *subState)
{
    sHeapMade = Heap_Create(HEAP_ID_APPLICATION, NAMING_SCREEN_HEAP_ID, NAMING_SCREEN_HEAP_SIZE) != 0;
    return 1;
}

// Nothing typed yet: the screen is confirmed at once.
s32 NamingScreen_Main(Process *process, u32 *subState)
{
    return 1;
}

// The name is settled before the heap goes, because the default name's temporary string is
// allocated from it.
s32 NamingScreen_Exit(Process *process, u32 *subState)
{
    auto *args = static_cast<NamingScreenArgs *>(Process_GetArgs(process));
    if (args != nullptr && args->name != nullptr) {
        if (sTextSet && IsTypedName(args)) {
            String_CopyCharsN(args->name, sText, NAMING_SCREEN_NAME_CHARS);
            CopyNameChars(args->name, args->nameChars, NAMING_SCREEN_NAME_CHARS);
            args->result = NAMING_RESULT_NEW_NAME;
        } else {
            ApplyEmptyResult(args);
        }
    }
    sTextSet = false;
    if (sHeapMade) {
        Heap_Destroy(NAMING_SCREEN_HEAP_ID);
        sHeapMade = false;
    }
    return 1;
}

} // namespace

NamingScreenArgs *NamingScreen_NewArgs(u32 heapId, u32 kind, u32 param, u32 maxLength, Options *options)
{
    auto *args = static_cast<NamingScreenArgs *>(Heap_AllocFromHead(heapId, sizeof(NamingScreenArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    *args = NamingScreenArgs {};
    args->kind = kind;
    args->param = param;
    args->maxLength = maxLength;
    args->options = options;
    args->result = NAMING_RESULT_NEW_NAME;
    args->name = String_New(NAMING_SCREEN_NAME_CAPACITY, heapId);
    args->nameChars[0] = CHAR_END;
    if (args->name == nullptr) {
        // Frees the half-built record, so a null return leaves the caller nothing to release.
        Heap_Free(args);
        return nullptr;
    }
    return args;
}

void NamingScreen_FreeArgs(NamingScreenArgs *args)
{
    if (args == nullptr || args->name == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The name goes first, as its pointer lives in the record.
    String_Free(args->name);
    Heap_Free(args);
}

// Player entries are 0-17 for param 0 and 18-35 for param 1: random 40 with param 1 gives 4 + 18 =
// 22. The rival gets 88 or 89 by the lowest random bit. On false, entry is left unwritten.
bool NamingScreen_GetDefaultNameEntry(u32 kind, u32 param, u16 random, u32 *entry)
{
    if (kind == NAMING_KIND_PLAYER && param <= 1) {
        *entry = random % NAMING_DEFAULT_NAMES_PER_GENDER + param * NAMING_DEFAULT_NAMES_PER_GENDER;
        return true;
    }
    if (kind == NAMING_KIND_RIVAL) {
        *entry = NAMING_DEFAULT_RIVAL_FIRST + (random & 1u);
        return true;
    }
    return false;
}

const ProcessTemplate NamingScreenApp = {
    NamingScreen_Init,
    NamingScreen_Main,
    NamingScreen_Exit,
    -1,
};

// Keeps its own copy of up to 19 codes. Null withdraws earlier text; an empty text ends in the
// default rule just the same.
void NamingScreen_SetStandInText(const u16 *chars)
{
    sTextSet = chars != nullptr;
    u32 n = 0;
    for (; chars != nullptr && n < NAMING_SCREEN_NAME_CHARS - 1 && chars[n] != CHAR_END; ++n) {
        sText[n] = chars[n];
    }
    sText[n] = CHAR_END;
}
