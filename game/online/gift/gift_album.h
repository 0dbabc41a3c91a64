#pragma once
// The gift card album, left for from the gift reception while a card is
// stored: one card at a time (UP and DOWN move between the used ones), its
// front with title, gift status and received date, A for the card menu
// (read the back, erase, close), B back to the reception. Erasing a card
// whose gift still waits also clears its received bit, so that it can be
// received again; the erase is saved at once and a failed save is told
// before the menu returns; erasing the last card leaves. While a card has
// shares left it can be shared: the album becomes the gift link's parent,
// lists its receivers in join order and sends them a copy at once; one
// send counts one share and saves, the receivers meeting it before the
// save's last footer (a receiver that left holds nothing back). A failed
// save is told and plays no success sound. Main thread only.
// Sources: gift_album.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct GiftCard;
struct SaveData;

inline constexpr u32 GIFT_ALBUM_HEAP_ID = 87;
// The share screen lists the receivers of link ids 1-4.
inline constexpr u32 GIFT_ALBUM_RECEIVERS = 4;
inline constexpr u32 GIFT_ALBUM_ABSENT = 0x3FFF0001;

// {init, main, exit}; the argument block is the game's MainArgs.
extern const ProcessTemplate GiftAlbum_ProcessTemplate;
// The front of a card drawn once onto the config's text and picture
// layers, with work records from the heap that are freed again.
void GiftCardView_Draw(BgConfig *config, SaveData *save, const GiftCard *card, u32 heapId);
// The next used card after from in the direction (+1 or -1), wrapping;
// from itself when no other is used.
u32 GiftAlbum_NextCard(const bool *used, u32 from, s32 step);
// The receivers' places on the list (order[line] = slot of link id slot +
// 1) by their join numbers: smallest first, ties by the lower link id,
// absent ones (GIFT_ALBUM_ABSENT) last.
void GiftAlbum_OrderReceivers(const u32 *joinOrder, u32 *order);
