#pragma once
// The player infos received over the link, and the questions the scripts
// ask about the partner (the other net id of a pair: own id xor 1). A
// partner without an info gets the no-partner answer, never a read.
//
// Sources: comm_session.cpp, link_partner.cpp.
#include "game/link/comm_session.h"
#include "zul/types.h"

struct StringTemplate;

// The trainer profile a player sent, or null.
const TrainerInfo *CommInfo_GetPlayerProfile(u32 netId);
const CommPlayerInfo *CommInfo_GetPlayerInfo(u32 netId);
u32 LinkPartner_GetNetId();
// 0 without a partner profile.
u32 LinkPartner_GetGameVersion();
// Slots 3 and 4 := the partner's country and region names; 12-15 as the
// places compare. A country or region that is not in the name tables
// counts as none; no partner, or a partner of no country, gives 15 and
// leaves the slots alone.
u32 LinkPartner_SetPlaceWords(StringTemplate *stringTemplate);
