#pragma once
// The reception's screen inside the link module: the texts of bank 353,
// the message window (the field's, through the field access), the status
// window, the list and the yes/no on the field's layer 3. Everything is a
// no-op without the field's layer: printing then counts as done at once,
// the list reads A as its first row and B as cancel, the yes/no reads A as
// yes and B as no.
//
// Sources: link_reception_view.cpp.
#include "game/link/room/link_reception.h"
#include "zul/types.h"

#include <cstdint>

struct TrainerInfo;

// Which text a service uses for each moment (the service-8 texts follow
// value A).
enum class ReceptionText : u8 {
    ChildOpening,
    ParentOpening,
    AskJoin,
    StartQuestion,
    CancelQuestion,
    StartFailed,
    StillWaiting,
};

enum : u32 {
    RECEPTION_ENTRY_LOST = 0,
    RECEPTION_ENTRY_CONNECTING = 1,
    RECEPTION_ENTRY_CONNECTING_SLOW = 2,
    RECEPTION_ENTRY_CANCEL_REQUEST = 3,
    RECEPTION_ENTRY_ACCEPTED = 4,
    RECEPTION_ENTRY_DECLINED = 5,
    RECEPTION_ENTRY_REQUEST_CANCELLED = 6,
    RECEPTION_ENTRY_TWO_PLAYER_START = 57,
    RECEPTION_ENTRY_RULES_DIFFER = 97,
};

inline constexpr intptr_t RECEPTION_YES = 0;
inline constexpr intptr_t RECEPTION_NO = -2;
inline constexpr intptr_t RECEPTION_PENDING = -1;

u32 ReceptionView_Entry(const LinkReception *reception, ReceptionText text);

void ReceptionView_Open(LinkReception *reception);
// Frees every window, the list, the yes/no, the texts.
void ReceptionView_Free(LinkReception *reception);
// Stops a message still printing, then prints entry (formatted with the
// message slots); slow: speed 1 with speed-up by button.
void ReceptionView_Print(LinkReception *reception, u32 entry, bool slow = false);
bool ReceptionView_IsPrinted(const LinkReception *reception);
void ReceptionView_StopMessage(LinkReception *reception);
// The message slot 1 carries a player's name.
void ReceptionView_SetMessageName(LinkReception *reception, u32 slot, const TrainerInfo *trainer);
// Close: the message, the list and the status window go.
void ReceptionView_Close(LinkReception *reception);

// Child: the status window with the own name and id; the list of 16 rows
// of found parents.
void ReceptionView_OpenChildStatus(LinkReception *reception);
void ReceptionView_RedrawChildStatus(LinkReception *reception);
void ReceptionView_OpenChildList(LinkReception *reception);
void ReceptionView_PrintChildRows(LinkReception *reception);
// Parent: the status window (players still needed or accepted) and the
// list of link ids 0-4.
void ReceptionView_OpenParentStatus(LinkReception *reception);
void ReceptionView_DrawParentStatus(LinkReception *reception);
void ReceptionView_OpenParentList(LinkReception *reception);
void ReceptionView_PrintParentRows(LinkReception *reception);

// One frame of the list: the chosen row index, or MENU_CANCELLED /
// MENU_NOTHING_CHOSEN.
intptr_t ReceptionView_StepList(LinkReception *reception);
u16 ReceptionView_ListScroll(const LinkReception *reception);

void ReceptionView_OpenYesNo(LinkReception *reception);
// RECEPTION_PENDING, RECEPTION_YES or RECEPTION_NO (the question freed).
intptr_t ReceptionView_StepYesNo(LinkReception *reception);
void ReceptionView_FreeYesNo(LinkReception *reception);

// The scratch record: the n-th found parent's trainer info (a name
// without its terminator is cut).
const TrainerInfo *ReceptionView_FoundParent(LinkReception *reception, u32 n);
const TrainerInfo *ReceptionView_ChosenParent(LinkReception *reception);
