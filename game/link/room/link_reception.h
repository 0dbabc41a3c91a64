#pragma once
// The link-room reception as the scripts open it (commands 242 parent, 243
// child): the field side starts the link state machine and, once the link
// layer is ready, opens the reception's screen over the field on its
// layer 3: the message window, a list and a small status window.
//
// The child lists the parents found nearby, asks the chosen one to let it
// join and follows its answer (status tags 2-5); declined or lost, it
// searches again. The parent lists who asked, lets each in or turns each
// away with a yes/no, and starts the link with the members gathered. Both
// meet at sync point 10. The script polls the result every frame: 0 while
// running, then 1 cancelled or failed, 2 linked, 3 a link error while
// listing, 4 the entry rules differ.
//
// Only one reception exists at a time; a second start while one runs
// changes nothing. Without the field's screen (no layer to draw on) the
// reception runs the same states and draws nothing.
//
// Sources: link_reception.cpp (start, child), link_reception_parent.cpp,
// link_reception_view.cpp (windows, list, yes/no).
#include "zul/types.h"

struct FieldSystem;

enum : u32 {
    LINK_RECEPTION_CANCELLED = 1,
    LINK_RECEPTION_LINKED = 2,
    LINK_RECEPTION_LIST_ERROR = 3,
    LINK_RECEPTION_RULES_DIFFER = 4,
};

enum : u32 {
    LINK_STATUS_ACCEPTED = 2,
    LINK_STATUS_DECLINED = 3,
    LINK_STATUS_RULES_DIFFER = 4,
    LINK_STATUS_CANCEL_ALL = 5,
};

inline constexpr u32 LINK_RECEPTION_START_SYNC = 10;
inline constexpr u32 LINK_RECEPTION_WAIT_NOTICE_FRAMES = 90;
inline constexpr u32 LINK_RECEPTION_MESSAGE_BANK = 353;

// The states of both screens (the child's first, then the parent's).
enum class LinkReceptionState : u8 {
    WaitScreen,
    ChildListSetup,
    ChildList,
    Connecting,
    Asking,
    CancelAsk,
    CancelChoice,
    WaitStart,
    Sync,
    Failed,
    FailedWait,
    Refused,
    DeclinedWait,
    LostWait,
    ParentListSetup,
    ParentList,
    AskJoin,
    JoinChoice,
    Gone,
    Resume,
    StartAsk,
    StartChoice,
    StartSync,
    StartFailedWait,
    CancelAskParent,
    CancelChoiceParent,
    Done,
};

struct LinkReception {
    FieldSystem *fieldSystem;
    u32 result;
    LinkReceptionState state;
    u8 parent;
    u8 service;
    u8 valueA;
    u8 valueB;
    u8 expectedMembers;
    u8 waitTimer;
    u8 arrivedId;
    u8 refresh;
    u8 rowFlags[8];
    u16 chosenParent;
    u16 infoWait;
    // The last entry of bank 353 printed (-1 none) and whether it still
    // prints.
    s32 lastMessage;
    // The entries the status window shows now (-1 none).
    s32 statusEntry;
};

void LinkReception_StartParent(FieldSystem *fieldSystem, u32 service, u32 valueA, u32 valueB);
void LinkReception_StartChild(FieldSystem *fieldSystem, u32 service, u32 valueA, u32 valueB);
// 0 while running; a decided result frees the reception.
u32 LinkReception_GetResult();
// The running reception, or null.
const LinkReception *LinkReception_Get();
// The field side opens these once the link layer is ready.
void LinkReception_OpenParentScreen(FieldSystem *fieldSystem);
void LinkReception_OpenChildScreen(FieldSystem *fieldSystem);
// One frame of the reception (its runner task's body).
void LinkReception_Step();
