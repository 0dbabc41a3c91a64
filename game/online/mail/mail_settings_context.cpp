/*
 * Turns keypad entries into the address, codes and password held in the settings context, and
 * packs them into the profile record and the save. MailSettingsContext_BuildProfile has to run
 * before MailSettingsContext_SetConfirmCode, because it rewrites the whole record, draws a new
 * random code and marks the confirmation code as absent. The registration is stored from the same
 * context fields, so it must follow the entries it saves. The first address entry is shared: it is
 * compared with the repeated one and later formatted for both the record and the save.
 */
#include "game/online/mail/mail_settings.h"

#include "game/data/link/mail_block.h"
#include "game/data/link/online_profile.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr u32 kRandomCodes = 1'000;
constexpr u32 kConfirmModulus = 10'000;
constexpr u16 kEnd = 0xFFFF;

// Low byte first whatever the processor's own order, and with no alignment needed: 0x1234 is
// stored as 0x34, 0x12.
void Put16(u8 *at, u16 value)
{
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
}

void Put32(u8 *at, u32 value)
{
    for (u32 i = 0; i < 4; i++) {
        at[i] = static_cast<u8>(value >> (8 * i));
    }
}

// Equal up to and including the end mark; what follows it is ignored. Entries 1 2 and 1 2 3 differ
// at the third place, where one has the end mark and the other a digit.
bool SameEntry(const u16 *a, const u16 *b)
{
    for (u32 i = 0; i < MAIL_ENTRY_SIZE; i++) {
        if (a[i] != b[i]) {
            return false;
        }
        if (a[i] == kEnd) {
            return true;
        }
    }
    return true;
}

// Stops one short of the buffer, so a source with no end mark is cut off and the copy is still
// ended.
void CopyEntry(u16 *to, const u16 *from)
{
    u32 i = 0;
    for (; i + 1 < MAIL_ENTRY_SIZE && from[i] != kEnd; i++) {
        to[i] = from[i];
    }
    to[i] = kEnd;
}

// The record's header as every web service has it, then the mail part.
u16 BuildProfileRecord(SaveData *save, u8 *record)
{
    u8 (*whole)[ONLINE_PROFILE_SIZE] = reinterpret_cast<u8 (*)[ONLINE_PROFILE_SIZE]>(record);
    static_assert(ONLINE_PROFILE_SIZE == MAIL_PROFILE_SIZE);
    OnlineProfile_Build(save, whole);
    // Clears the rest after the shared header, so unset fields are zero and the address below,
    // copied one byte short of its field, keeps a final zero.
    std::memset(record + 24, 0, MAIL_PROFILE_SIZE - 24);
    const char *address = save != nullptr ? MailBlock_GetAddress(save) : "";
    std::strncpy(reinterpret_cast<char *>(record + MAIL_PROFILE_ADDRESS_AT), address, MAIL_PROFILE_ADDRESS_SIZE - 1);
    Put32(record + MAIL_PROFILE_SETTING_AT, save != nullptr ? MailBlock_GetValue(save, MAIL_BLOCK_SETTING) : 1);
    // From 0 to 999, which fits the three-digit first group of the confirmation keypad.
    const u16 code = static_cast<u16>(Random_Next() % kRandomCodes);
    Put16(record + MAIL_PROFILE_RANDOM_AT, code);
    Put16(record + MAIL_PROFILE_CONFIRM_AT, MAIL_PROFILE_NO_CODE);
    return code;
}

} // namespace

// Values past the end are stored as MAIL_APP_NONE, which lets Run index its table with any smaller
// value.
void MailSettingsContext_SetNext(MailSettingsContext *context, u32 index)
{
    context->next = index <= MAIL_APP_NONE ? index : MAIL_APP_NONE;
}

void MailSettingsContext_EndSequence(MailSettingsContext *context)
{
    context->next = MAIL_APP_NONE;
}

// Read when the screens open again after another sub-application. FirstState then sets it back to
// 0, so it serves one return.
void MailSettingsContext_SetReturnState(MailSettingsContext *context, u16 state)
{
    context->returnState = state;
}

u16 MailSettingsContext_GetReturnState(const MailSettingsContext *context)
{
    return context->returnState;
}

void MailSettingsContext_BuildProfile(MailSettingsContext *context)
{
    // The same code goes into the record and the context, where the confirmation keypad takes it
    // as its prefix.
    context->randomCode = BuildProfileRecord(context->save, context->profile);
    char address[MAIL_PROFILE_ADDRESS_SIZE];
    MailAddress_Build(context->firstEntry, address, sizeof address);
    // Replaces the address taken from the save, which may still be an earlier one until
    // StoreRegistration writes the new entry.
    std::memcpy(context->profile + MAIL_PROFILE_ADDRESS_AT, address, sizeof address);
}

void MailSettingsContext_SetConfirmCode(MailSettingsContext *context)
{
    Put16(context->profile + MAIL_PROFILE_CONFIRM_AT, static_cast<u16>(context->mailCode));
}

void MailSettingsContext_StoreRegistration(MailSettingsContext *context)
{
    char address[MAIL_BLOCK_ADDRESS_SIZE];
    MailAddress_Build(context->firstEntry, address, sizeof address);
    MailBlock_SetAddress(context->save, address);
    MailBlock_SetValue(context->save, MAIL_BLOCK_RANDOM_CODE, context->randomCode);
    MailBlock_SetValue(context->save, MAIL_BLOCK_CONFIRMATION_CODE, context->mailCode);
    // In the clear, as saved games have it: the layout is kept.
    MailBlock_SetValue(context->save, MAIL_BLOCK_PASSWORD, context->password);
}

u32 MailSettingsContext_GetPassword(const MailSettingsContext *context)
{
    return context->password;
}

u32 MailSettingsContext_GetMailCode(const MailSettingsContext *context)
{
    return context->mailCode;
}

u32 MailSettingsContext_GetEntryResult(const MailSettingsContext *context)
{
    return context->entryResult;
}

// The previous result decides what an entry means. A first entry is stored and gives
// MAIL_ENTRY_FIRST; the next gives CONFIRMED or DIFFERENT. Any result other than FIRST, an
// all-zero entry's included, makes the following entry a new first one.
void MailSettingsContext_TakeAddressEntry(MailSettingsContext *context, const u16 *entry)
{
    static const u16 kEmpty[1] = { kEnd };
    if (entry == nullptr) {
        entry = kEmpty;
    }
    if (MailAddress_IsAllZero(entry) != 0) {
        context->entryResult = MAIL_ENTRY_ALL_ZERO;
    } else if (context->entryResult == MAIL_ENTRY_FIRST) {
        context->entryResult = SameEntry(entry, context->firstEntry) ? MAIL_ENTRY_CONFIRMED : MAIL_ENTRY_DIFFERENT;
    } else {
        CopyEntry(context->firstEntry, entry);
        context->entryResult = MAIL_ENTRY_FIRST;
    }
}

void MailSettingsContext_TakeConfirmEntry(MailSettingsContext *context, const u16 *entry)
{
    // Drops the leading random-code digits and keeps the last four.
    context->mailCode = MailSettings_EntryNumber(entry) % kConfirmModulus;
}

void MailSettingsContext_TakePasswordEntry(MailSettingsContext *context, const u16 *entry)
{
    context->password = MailSettings_EntryNumber(entry);
}
