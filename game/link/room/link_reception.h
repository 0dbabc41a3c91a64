#pragma once
// The link-room reception as the scripts open it (commands 242 parent, 243
// child): the field side starts the link state machine and, once the link
// layer is ready, opens the reception on it. The parent accepts each
// player who asks to join (status tag 2) and starts the link once the
// service's players are there; the child asks the first parent it finds
// and follows the parent's answer. B cancels while nobody is linked. The
// script polls the result every frame: 0 while running, then 1 cancelled or
// failed, 2 linked, 3 a link error while listing, 4 the entry rules differ.
//
// Only one reception exists at a time; a second start while one runs
// changes nothing.
//
// Sources: link_reception.cpp.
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

struct LinkReception {
    FieldSystem *fieldSystem;
    u32 result;
    u8 parent;
    u8 service;
    u8 valueA;
    u8 valueB;
    u8 step;
    u8 expectedMembers;
    u8 waitTimer;
    u16 chosenParent;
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
