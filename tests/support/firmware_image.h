#pragma once
// Firmware memory images ("firmware.bin") for the online library's stored
// connection settings: a file of zeros whose header word at 0x20 places the
// 1,024-byte settings area (four 256-byte blocks, each sealed with its
// CRC-16/ARC at 0xFE), with access-point slots, the configured-slots mask
// and the identity copies written field by field. The CRC and the identity
// bits are computed here on their own, not by the library under test.
// Header-only.
#include "zul/types.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace test {

inline constexpr u16 kFirmwareHeaderWord = 0x7FC0;
inline constexpr u32 kFirmwareSize = 256 * 1024;

inline u16 Crc16Arc(const u8 *data, u32 size)
{
    u16 crc = 0;
    for (u32 i = 0; i < size; i++) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; bit++) {
            crc = (crc & 1) != 0 ? static_cast<u16>((crc >> 1) ^ 0xA001) : static_cast<u16>(crc >> 1);
        }
    }
    return crc;
}

struct IdentityFields {
    u64 authUserId;
    u64 provisionalUserId;
    u16 password;
    u16 serial;
    bool operator==(const IdentityFields &) const = default;
};

inline void PutIdentityBits(u8 *block, u32 first, u32 width, u64 value)
{
    for (u32 i = 0; i < width; i++) {
        const u32 bit = first + i;
        if ((value >> i & 1) != 0) {
            block[bit / 8] = static_cast<u8>(block[bit / 8] | 1u << (bit % 8));
        }
    }
}

inline u64 IdentityBits(const u8 *block, u32 first, u32 width)
{
    u64 value = 0;
    for (u32 i = 0; i < width; i++) {
        const u32 bit = first + i;
        value |= static_cast<u64>(block[bit / 8] >> (bit % 8) & 1) << i;
    }
    return value;
}

inline IdentityFields ReadIdentityBlock(const u8 *block)
{
    return { IdentityBits(block, 0, 43), IdentityBits(block, 43, 43), static_cast<u16>(IdentityBits(block, 86, 10)),
        static_cast<u16>(IdentityBits(block, 96, 16)) };
}

class FirmwareImage {
public:
    static constexpr u32 kBlock = 256;

    explicit FirmwareImage(u16 headerWord = kFirmwareHeaderWord, u32 size = kFirmwareSize)
        : bytes(std::max<u32>(size, 0x22), 0)
        , areaAt(static_cast<u32>(headerWord) * 8 - 1024)
    {
        // The area must lie inside the image: a misplaced one is written by
        // hand, as the bytes it is.
        EXPECT_TRUE(headerWord >= 128 && areaAt + 1024 <= bytes.size()) << "area at word " << headerWord;
        if (headerWord < 128 || areaAt + 1024 > bytes.size()) {
            areaAt = 0;
        }
        bytes[0x20] = static_cast<u8>(headerWord);
        bytes[0x21] = static_cast<u8>(headerWord >> 8);
        for (u32 slot = 0; slot < 3; slot++) {
            Block(slot)[0xE7] = 0xFF;
        }
        Seal();
    }

    u8 *Block(u32 block) { return bytes.data() + areaAt + block * kBlock; }
    const u8 *Block(u32 block) const { return bytes.data() + areaAt + block * kBlock; }

    // A configured slot (state 0) named "ap<slot>" with automatic addresses.
    FirmwareImage &Configure(u32 slot)
    {
        u8 *b = Block(slot);
        std::memcpy(b + 0x40, "ap", 2);
        b[0x42] = static_cast<u8>('0' + slot);
        b[0xE7] = 0;
        return Seal();
    }
    FirmwareImage &SetMask(u8 mask)
    {
        Block(0)[0xEF] = mask;
        Block(1)[0xEF] = mask;
        return Seal();
    }
    FirmwareImage &SetIdentity(const IdentityFields &identity)
    {
        for (u32 slot = 0; slot < 2; slot++) {
            u8 *block = Block(slot) + 0xF0;
            std::memset(block, 0, 14);
            PutIdentityBits(block, 0, 43, identity.authUserId);
            PutIdentityBits(block, 43, 43, identity.provisionalUserId);
            PutIdentityBits(block, 86, 10, identity.password);
            PutIdentityBits(block, 96, 16, identity.serial);
        }
        return Seal();
    }
    // A block whose stored CRC no longer matches.
    FirmwareImage &Damage(u32 block)
    {
        Block(block)[0xFE] ^= 0x5A;
        return *this;
    }
    FirmwareImage &Seal()
    {
        for (u32 block = 0; block < 4; block++) {
            u8 *b = Block(block);
            const u16 crc = Crc16Arc(b, 0xFE);
            b[0xFE] = static_cast<u8>(crc);
            b[0xFF] = static_cast<u8>(crc >> 8);
        }
        return *this;
    }
    bool IsSealed(u32 block) const
    {
        const u8 *b = Block(block);
        return Crc16Arc(b, 0xFE) == static_cast<u16>(b[0xFE] | b[0xFF] << 8);
    }
    IdentityFields Identity(u32 slot) const { return ReadIdentityBlock(Block(slot) + 0xF0); }

    void Write(const std::string &path = "firmware.bin") const { WriteBytes(path, bytes); }
    static FirmwareImage Read(const std::string &path = "firmware.bin")
    {
        FirmwareImage image;
        image.bytes = ReadBytes(path);
        image.areaAt = image.bytes.size() > 0x21 ? (image.bytes[0x20] | image.bytes[0x21] << 8) * 8u - 1024 : 0;
        return image;
    }

    std::vector<u8> bytes;
    u32 areaAt;
};

} // namespace test
