#pragma once
// Mail settings, started from the main menu: the player registers a mail
// address made of a fixed one-letter prefix, a sixteen-digit number typed
// twice and a fixed domain, confirms it with the code the service mails,
// protects it with a four-digit password and saves it in the mail block;
// later views the address behind the password, changes the yes/no setting
// or deletes the registration.
//
// MailSettingsApp is a sequencer: it runs the screens (mail_settings_
// screens.h), the code keypads and, for a player without an online profile,
// the club's matching application one after another, keeping the online
// library loaded between them (released only around the club application,
// which loads its own). Its exit queues the title screen.
//
// The profile record the service receives is 100 bytes, little-endian,
// written byte by byte. The address is at most MAIL_ADDRESS_MAX_LENGTH
// characters: the domain setting is cut to fit.
//
// Main thread. Sources: mail_address.cpp, mail_settings_context.cpp,
// mail_settings_app.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct ExpHeap;
struct Options;
struct SaveData;
struct String;

inline constexpr u32 MAIL_SETTINGS_HEAP = 108;
inline constexpr u32 MAIL_SCREENS_HEAP = 109;
inline constexpr u32 MAIL_SMALL_HEAP = 91;
inline constexpr u32 MAIL_ENTRY_DIGITS = 16;
inline constexpr u32 MAIL_ENTRY_SIZE = 100;
inline constexpr u32 MAIL_CONNECT_CONTEXT_SIZE = 256;
// 1 + 16 + 1 + domain within the mail block's 52 bytes with its end.
inline constexpr u32 MAIL_ADDRESS_MAX_LENGTH = 51;
inline constexpr u32 MAIL_DOMAIN_MAX_LENGTH = MAIL_ADDRESS_MAX_LENGTH - MAIL_ENTRY_DIGITS - 2;
inline constexpr const char *MAIL_DEFAULT_PREFIX = "z";
inline constexpr const char *MAIL_DEFAULT_DOMAIN = "post.zirbel.test";

inline constexpr u32 MAIL_PROFILE_SIZE = 100;
inline constexpr u32 MAIL_PROFILE_ADDRESS_AT = 36;
inline constexpr u32 MAIL_PROFILE_ADDRESS_SIZE = 56;
inline constexpr u32 MAIL_PROFILE_SETTING_AT = 92;
inline constexpr u32 MAIL_PROFILE_RANDOM_AT = 96;
inline constexpr u32 MAIL_PROFILE_CONFIRM_AT = 98;
inline constexpr u16 MAIL_PROFILE_NO_CODE = 0xFFFF;

// The sub-applications of the sequence; MAIL_APP_NONE ends it.
enum MailSubApp : u32 {
    MAIL_APP_SCREENS = 0,
    MAIL_APP_ADDRESS_KEYPAD = 1,
    MAIL_APP_CONFIRM_KEYPAD = 2,
    MAIL_APP_NEW_PASSWORD_KEYPAD = 3,
    MAIL_APP_PASSWORD_KEYPAD = 4,
    MAIL_APP_CLUB = 5,
    MAIL_APP_NONE = 6,
};

// The address entry's results.
enum MailAddressEntry : u32 {
    MAIL_ENTRY_CONFIRMED = 0,
    MAIL_ENTRY_ALL_ZERO = 1,
    MAIL_ENTRY_FIRST = 2,
    MAIL_ENTRY_DIFFERENT = 3,
};

struct MailSettingsContext {
    SaveData *save;
    Options *options;
    void *onlineBlock;
    ExpHeap *onlineHeap;
    u32 online;
    u8 connectContext[MAIL_CONNECT_CONTEXT_SIZE];
    u16 randomCode;
    u16 returnState;
    u32 running;
    u32 next;
    void *argument;
    u8 profile[MAIL_PROFILE_SIZE];
    s32 reply[2]; // request result, mail result
    u32 password;
    u32 mailCode;
    u32 entryResult;
    u16 firstEntry[MAIL_ENTRY_SIZE];
    u32 tradeClientReady;
    Process *process;
    u32 step;
    String *strings[2];
};

// The prefix (its first character, when a letter) and the domain (letters,
// digits, '.' and '-', at most MAIL_DOMAIN_MAX_LENGTH); anything else keeps
// the default. Null restores the default.
void MailAddress_SetParts(const char *prefix, const char *domain);
const char *MailAddress_GetPrefix();
const char *MailAddress_GetDomain();
// The address of a typed entry (half-width digit codes, 0xFFFF-ended,
// at most MAIL_ENTRY_DIGITS taken) into out (size bytes, always ended).
// Characters other than digits are a failed check and are skipped.
void MailAddress_Build(const u16 *entry, char *out, u32 size);
// 1 when every character before the end is the digit 0, the empty entry too.
u32 MailAddress_IsAllZero(const u16 *entry);
// The first sixteen ASCII digits as four numbers of four; the address
// ends at its NUL or after size bytes; missing numbers are 0 (a shorter
// number keeps the digits it has).
void MailAddress_SplitDigits(const char *address, u32 size, u32 out[4]);

void MailSettingsContext_SetNext(MailSettingsContext *context, u32 index);
void MailSettingsContext_EndSequence(MailSettingsContext *context);
void MailSettingsContext_SetReturnState(MailSettingsContext *context, u16 state);
u16 MailSettingsContext_GetReturnState(const MailSettingsContext *context);
void MailSettingsContext_BuildProfile(MailSettingsContext *context);
void MailSettingsContext_SetConfirmCode(MailSettingsContext *context);
void MailSettingsContext_StoreRegistration(MailSettingsContext *context);
u32 MailSettingsContext_GetPassword(const MailSettingsContext *context);
u32 MailSettingsContext_GetMailCode(const MailSettingsContext *context);
u32 MailSettingsContext_GetEntryResult(const MailSettingsContext *context);
// The result handlers of the keypads, on the typed digits (half-width
// codes, 0xFFFF-ended).
void MailSettingsContext_TakeAddressEntry(MailSettingsContext *context, const u16 *entry);
void MailSettingsContext_TakeConfirmEntry(MailSettingsContext *context, const u16 *entry);
void MailSettingsContext_TakePasswordEntry(MailSettingsContext *context, const u16 *entry);
// The typed digits as a number; 0 for an entry with no digits.
u32 MailSettings_EntryNumber(const u16 *entry);

// {init, main, exit}, no overlay; the argument block is the game's MainArgs.
extern const ProcessTemplate MailSettingsApp;
// Sets the event flag of a player who has been online (2444) after the club
// application gave a valid profile; the port registers it at start-up.
void MailSettingsApp_SetOnlineMark(void (*mark)(SaveData *save));
// Another process in the keypads' place (their CodeInputArgs as its
// argument); null restores the keypad.
void MailSettingsApp_SetKeypadForTests(const ProcessTemplate *keypad);
// The same exit alone: releases everything and queues the title screen.
s32 MailSettingsApp_Exit(Process *process, u32 *subState);
