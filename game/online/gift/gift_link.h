#pragma once
// The gift link between two handhelds: one record from a start until
// GiftLink_Destroy, a per-frame task (priority 10) running the current
// step, and two link commands. The sharing side is the link's parent
// (service 15): it advertises the gift's header in its beacon data, takes
// the receivers' profiles as they join and sends the enciphered card body
// (command 22) to every connected player. The receiving side scans, picks
// the first found parent whose beacon carries a nonzero gift id, remembers
// that parent's index and MAC address, connects and takes the body only
// from link id 0 once connected to it, and only at its full 856 bytes.
// Command 23 (done) is registered but no screen sends it. Starting while
// a link is active does nothing. Handlers and steps run on the main
// thread (the link's receive path is parsed there).
// Sources: gift_link.cpp.
#include "zul/types.h"

struct GiftHeader;
struct SaveData;
struct TrainerInfo;

inline constexpr u32 GIFT_LINK_MODE = 15;
inline constexpr u32 GIFT_LINK_CMD_GIFT = 22;
inline constexpr u32 GIFT_LINK_CMD_DONE = 23;
inline constexpr u32 GIFT_LINK_BODY_SIZE = 856;
inline constexpr u32 GIFT_LINK_PLAYERS = 16;
// The beacon data: the header and the card's first 4 bytes.
inline constexpr u32 GIFT_LINK_BEACON_SIZE = 84;
// Met once a receiver is connected, and before the last footer of the save.
inline constexpr u32 GIFT_LINK_SYNC_CONNECTED = 171;
inline constexpr u32 GIFT_LINK_SYNC_SAVED = 147;

// Both return 1 when the link was started and the record made, 0 when a
// link was already active or there was no room (nothing changes then).
// The record comes from the caller's heap so that it outlives a link that
// tears itself down on an error.
u32 GiftLink_StartSender(void *owner, SaveData *save, u32 mode, u32 heapId);
u32 GiftLink_StartReceiver(void *owner, SaveData *save, u32 mode, u32 heapId);
u32 GiftLink_Exists();
// Frees the record and ends the link; safe without one.
void GiftLink_Destroy();

// Receiving side. The found parent index 0-15 whose beacon data has a
// nonzero gift id, its 80 header bytes copied to header; -1 when none.
s32 GiftLink_FindSender(GiftHeader *header);
void GiftLink_ConnectTo(u32 index);
// 1 once connected to the chosen sender (the receiver's info sent and
// sync 171 started).
u32 GiftLink_IsConnected();
u32 GiftLink_IsGiftReceived();
const u8 *GiftLink_GetGiftBuffer();
// The chosen sender's MAC address (6 bytes), kept from when it was chosen.
const u8 *GiftLink_GetSenderMac();

// Sharing side: the beacon data (84 bytes), a receiver's profile by link
// id (null until its info arrived, again null once it left), the body sent
// to every connected player (parent only; 1 when queued: the body must
// stay unchanged until then).
void GiftLink_SetBeaconData(const u8 *data);
const TrainerInfo *GiftLink_GetProfile(u32 netId);
u32 GiftLink_SendGift(const u8 *body, u32 size);
u32 GiftLink_IsDone(u32 netId);

// The commands' entry points (the link's receive path calls them).
void *GiftLink_GiftBuffer(u32 netId, void *context, u32 size);
void GiftLink_OnGift(u32 netId, u32 size, const void *data, void *context);
void GiftLink_OnDone(u32 netId, u32 size, const void *data, void *context);
