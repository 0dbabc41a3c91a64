#pragma once
// The mailbox screen a storage terminal opens over the field: the stored
// mails listed by author, and for one of them a menu to read it, erase it
// (its item back to the bag, or a new mail written on it for a party
// creature), give it to a party creature, or cancel. Reading, giving and
// writing leave the field through a wipe and come back with the terminal's
// animation replayed. The screen has its own heap (43), created at the start
// and destroyed at the end; the script waits for the task.
// Sources: mailbox_screen.cpp.
#include "zul/types.h"

struct FieldSystem;
struct Mailbox;

inline constexpr u32 MAILBOX_SCREEN_HEAP = 43;
inline constexpr u32 MAILBOX_SCREEN_HEAP_SIZE = 0x5000;
inline constexpr u32 MAILBOX_SCREEN_BANK = 408;
inline constexpr u32 MAILBOX_SCREEN_SOUND = 1500;
inline constexpr u32 MAILBOX_SCREEN_ROWS = 7;
inline constexpr u16 MAILBOX_SCREEN_CLOSE_VALUE = 0xFFFF;
inline constexpr u32 MAILBOX_SCREEN_FIRST_MAIL_ITEM = 137;

struct MailboxEntry {
    u8 slot;
    u8 inUse;
    u8 previous;
    u8 next;
    u8 authorGender;
    u8 design;
    u16 item;
};

struct MailboxEntries {
    MailboxEntry entries[20];
    u8 first; // 255 while none is used
    u8 last;
    u8 count;
};

// The present mails (design below 12) in slot order, linked in a ring.
void MailboxEntries_Read(MailboxEntries *entries, const Mailbox *mailbox);
// Takes the entry out of the ring and clears it.
void MailboxEntries_Remove(MailboxEntries *entries, u32 slot);

// The list position kept after a removal, for a list of itemCount items
// (the close entry included).
void MailboxScreen_AdjustPosition(u16 *scrollOffset, u16 *cursorRow, u32 itemCount);

// Calls the screen as a child of the running field task; false (nothing
// started) without one or when heap 43 cannot be made.
bool Mailbox_StartFromScript(FieldSystem *fieldSystem);

// The running screen as seen from outside (tests, the debug overlay):
// whether scroll arrow 0 (up) or 1 (down) shows, the list's scroll offset
// and cursor row, and the last prompt printed (0-5, or -1). False and -1
// while no screen runs.
bool MailboxScreen_IsArrowShown(u32 index);
bool MailboxScreen_GetListPosition(u16 *scrollOffset, u16 *cursorRow);
s32 MailboxScreen_GetLastPrompt();
