/*
 * Enciphers and deciphers a gift card with RC4 under a key derived from a MAC address and the CRC
 * of the packet's header. Both directions run CardKey and then GiftCipher_Apply, and differ only
 * in whose address goes into the key; RC4 being symmetric, the same call restores the plain card.
 * Nothing is kept between calls: the CRC table and the cipher state are taken from the heap and
 * freed before return.
 */
#include "game/online/gift/gift_cipher.h"

#include "crypto/rc4.h"
#include "game/online/gift/gift_record.h"
#include "game/system/memory/heap.h"
#include "math/math_crc.h"
#include "os/os_system.h"

#include <cstring>

namespace {

constexpr u16 kArcPolynomial = 0xA001;

u16 Word(const u8 *mac, u32 index)
{
    return static_cast<u16>(mac[2 * index] | mac[2 * index + 1] << 8);
}

bool CardKey(const GiftPacket *packet, const u8 *mac, u32 heapId, u8 *key)
{
    u16 crc = 0;
    if (!GiftCipher_Crc16(&packet->header, sizeof packet->header, heapId, &crc)) {
        return false;
    }
    GiftCipher_BuildKey(mac, crc, GIFT_CIPHER_LINK_SEED, key);
    return true;
}

} // namespace

void GiftCipher_BuildKey(const u8 *mac, u16 value, u16 seed, u8 *key)
{
    const u16 words[4] = { Word(mac, 0), value, Word(mac, 2), Word(mac, 1) };
    u16 s = seed;
    for (u32 i = 0; i < 4; i++) {
        // Each stored word also masks the next one. With seed 0x6D2B and first word 0x0001, k is
        // 0x6D2A, stored as 2A 6D, and 0x6D2A is then XORed into the second word.
        const u16 k = static_cast<u16>(words[i] ^ s);
        s = k;
        key[2 * i] = static_cast<u8>(k);
        key[2 * i + 1] = static_cast<u8>(k >> 8);
    }
}

bool GiftCipher_Crc16(const void *data, u32 length, u32 heapId, u16 *crc)
{
    auto *table = static_cast<u16 *>(Heap_TryAllocFromHead(heapId, CRC_TABLE_SIZE * sizeof(u16)));
    if (table == nullptr) {
        return false;
    }
    Crc16_BuildTableReflected(table, kArcPolynomial);
    *crc = Crc16_CalcReflected(table, data, length);
    Heap_Free(table);
    return true;
}

bool GiftCipher_Apply(const u8 *key, const void *source, u32 length, void *destination, u32 heapId)
{
    auto *state = static_cast<Rc4State *>(Heap_TryAllocFromHead(heapId, sizeof(Rc4State)));
    if (state == nullptr) {
        return false;
    }
    Rc4_Init(state, key, GIFT_CIPHER_KEY_SIZE);
    Rc4_Process(state, source, length, destination);
    // Wiped before the free, so that the key schedule does not stay behind in heap memory.
    std::memset(state, 0, sizeof *state);
    Heap_Free(state);
    return true;
}

bool GiftCipher_EncipherForSend(const GiftPacket *packet, u8 *destination, u32 heapId)
{
    u8 mac[6];
    OS_GetMacAddress(mac);
    u8 key[GIFT_CIPHER_KEY_SIZE];
    return CardKey(packet, mac, heapId, key) && GiftCipher_Apply(key, &packet->card, GIFT_CARD_SIZE, destination, heapId);
}

bool GiftCipher_DecipherReceived(const GiftPacket *packet, const u8 *senderMac, void *destination, u32 heapId)
{
    u8 key[GIFT_CIPHER_KEY_SIZE];
    return CardKey(packet, senderMac, heapId, key) && GiftCipher_Apply(key, &packet->card, GIFT_CARD_SIZE, destination, heapId);
}
