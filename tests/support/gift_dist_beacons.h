#pragma once
// A local-wireless distribution as a sender beacons it: the data summed,
// enciphered under the sender's address and that sum, and cut into
// 104-byte pieces behind the 8-byte beacon header; the description piece
// (sequence 0xFFFF) carries the title. Shared by the receiver's tests and
// the distribution sender program.
#include "crypto/rc4.h"
#include "game/online/gift/gift_cipher.h"
#include "game/online/gift/gift_dist_receiver.h"

#include <cstring>
#include <vector>

namespace test {

using DistBeacon = std::vector<u8>;

inline DistBeacon MakeDistBeacon(u16 checksum, u16 sequence, u32 length, const u8 *piece, u32 pieceSize)
{
    DistBeacon b(GIFT_DIST_BEACON_SIZE, 0);
    b[0] = static_cast<u8>(checksum);
    b[1] = static_cast<u8>(checksum >> 8);
    b[2] = static_cast<u8>(sequence);
    b[3] = static_cast<u8>(sequence >> 8);
    for (u32 i = 0; i < 4; i++) {
        b[4 + i] = static_cast<u8>(length >> 8 * i);
    }
    if (piece != nullptr) {
        std::memcpy(b.data() + GIFT_DIST_BEACON_HEADER, piece, pieceSize);
    }
    return b;
}

struct DistTransfer {
    u16 checksum = 0;
    std::vector<DistBeacon> pieces; // in sequence order
    DistBeacon description;
};

// The title is ASCII, stored as 16-bit characters ended by 0xFFFF.
inline DistTransfer MakeDistTransfer(const u8 *data, u32 length, const u8 *mac, const char *title)
{
    DistTransfer t;
    t.checksum = GiftChecksum_RotateAdd(data, length);
    std::vector<u8> sealed(data, data + length);
    u8 key[GIFT_CIPHER_KEY_SIZE];
    GiftCipher_BuildKey(mac, t.checksum, GIFT_CIPHER_DISTRIBUTION_SEED, key);
    Rc4State rc4 {};
    Rc4_Init(&rc4, key, sizeof key);
    Rc4_Process(&rc4, sealed.data(), length, sealed.data());
    const u32 count = (length - 1) / GIFT_DIST_PIECE_SIZE + 1;
    for (u32 i = 0; i < count; i++) {
        const u32 offset = i * GIFT_DIST_PIECE_SIZE;
        const u32 size = i + 1 == count ? length - offset : GIFT_DIST_PIECE_SIZE;
        t.pieces.push_back(MakeDistBeacon(t.checksum, static_cast<u16>(i), length, sealed.data() + offset, size));
    }
    u8 text[GIFT_DIST_PIECE_SIZE];
    std::memset(text, 0xFF, sizeof text);
    for (u32 i = 0; title[i] != '\0' && i < 36; i++) {
        text[2 * i] = static_cast<u8>(title[i]);
        text[2 * i + 1] = 0;
    }
    t.description = MakeDistBeacon(t.checksum, GIFT_DIST_DESCRIPTION_SEQUENCE, length, text, sizeof text);
    return t;
}

} // namespace test
