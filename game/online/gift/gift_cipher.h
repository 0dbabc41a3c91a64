#pragma once
// The cipher of a card passed between handhelds: RC4 under an 8-byte key
// built from a MAC address, a 16-bit value and a 16-bit seed (words m0, v,
// m2, m1, each XORed with the one before, the first with the seed). For the
// card body the value is the CRC-16/ARC of the 80 header bytes and the seed
// the link seed; both ends must use the same seed. Work buffers come from
// the given heap; a heap without room gives false and writes nothing.
// Sources: gift_cipher.cpp.
#include "zul/types.h"

struct GiftPacket;

inline constexpr u32 GIFT_CIPHER_KEY_SIZE = 8;
inline constexpr u16 GIFT_CIPHER_LINK_SEED = 0x6D2B;
inline constexpr u16 GIFT_CIPHER_DISTRIBUTION_SEED = 0x39C5;

void GiftCipher_BuildKey(const u8 *mac, u16 value, u16 seed, u8 *key);
// CRC-16/ARC; false when the heap had no room for its table.
bool GiftCipher_Crc16(const void *data, u32 length, u32 heapId, u16 *crc);
// RC4 of length bytes from source to destination (may be the same).
bool GiftCipher_Apply(const u8 *key, const void *source, u32 length, void *destination, u32 heapId);
// The card after the header, enciphered under this machine's address into
// an 856-byte destination.
bool GiftCipher_EncipherForSend(const GiftPacket *packet, u8 *destination, u32 heapId);
// The card deciphered under the sender's address into the destination
// (which may be the packet's own card).
bool GiftCipher_DecipherReceived(const GiftPacket *packet, const u8 *senderMac, void *destination, u32 heapId);
