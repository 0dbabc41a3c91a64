#pragma once
// Stored connection settings 1-3 written into a firmware memory image
// (support/firmware_image.h): the slot state, the first and second SSID,
// a WEP key, DHCP or fixed addresses with prefix, gateway and DNS servers,
// each at its place in the 256-byte slot, then the slot sealed again.
// Header-only.
#include "support/firmware_image.h"

#include <array>
#include <cstring>
#include <string>

namespace test {

struct AccessPointSetting {
    std::string ssid;
    std::string secondSsid;        // slot state 1 when given
    std::array<u8, 4> address {};  // first byte 0: DHCP
    std::array<u8, 4> gateway {};
    std::array<u8, 4> dns {};
    std::array<u8, 4> dns2 {};
    u8 prefix = 0;
    u8 wepMode = 0;
    std::string key;
};

// setting: 1-3.
inline FirmwareImage &WriteAccessPointSetting(FirmwareImage &image, u32 setting, const AccessPointSetting &s)
{
    u8 *slot = image.Block(setting - 1);
    std::memset(slot, 0, 0xEF); // the mask and identity copy stay
    std::memcpy(slot + 0x40, s.ssid.data(), std::min<size_t>(s.ssid.size(), 32));
    std::memcpy(slot + 0x60, s.secondSsid.data(), std::min<size_t>(s.secondSsid.size(), 32));
    std::memcpy(slot + 0x80, s.key.data(), std::min<size_t>(s.key.size(), 16));
    std::memcpy(slot + 0xC0, s.address.data(), 4);
    std::memcpy(slot + 0xC4, s.gateway.data(), 4);
    std::memcpy(slot + 0xC8, s.dns.data(), 4);
    std::memcpy(slot + 0xCC, s.dns2.data(), 4);
    slot[0xD0] = s.prefix;
    slot[0xE6] = static_cast<u8>(s.wepMode & 3);
    slot[0xE7] = s.secondSsid.empty() ? 0 : 1;
    return image.Seal();
}

} // namespace test
