#pragma once
// A log of what the wireless library hands to the game's callbacks, filled
// on the "PXI7to9" thread and read by the test. RecordRadioResult is a
// callback for any operation or port; each entry keeps the first 96 bytes.
//
// Header only; the programs that include it link zul_wm.
#include "sim7/src/wm/wmsp_shared.h"
#include "zul/types.h"

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace test {

struct RadioResult {
    u16 apiId;
    u16 code;
    u16 stateCode;   // +8, or +4 for start MP and port events
    std::array<u8, 96> bytes;
};

struct RadioLog {
    std::mutex lock;
    std::vector<RadioResult> entries;
};

inline RadioLog &Radio()
{
    static RadioLog log;
    return log;
}

inline RadioResult ReadRadioResult(const void *result)
{
    RadioResult r {};
    r.apiId = WmGet16(result, 0);
    // A port event is 88 bytes; results live in a 512-byte buffer.
    std::memcpy(r.bytes.data(), result, r.apiId == WM_API_PORT_RECEIVE ? sizeof(WmPortEvent) : r.bytes.size());
    r.code = WmGet16(result, 2);
    bool atFour = r.apiId == WM_API_START_MP || r.apiId == WM_API_PORT_RECEIVE;
    r.stateCode = WmGet16(result, atFour ? 4 : 8);
    return r;
}

inline void RecordRadioResult(void *result)
{
    RadioResult r = ReadRadioResult(result);
    std::lock_guard guard(Radio().lock);
    Radio().entries.push_back(r);
}

inline std::vector<RadioResult> RadioResults()
{
    std::lock_guard guard(Radio().lock);
    return Radio().entries;
}

inline void ClearRadioResults()
{
    std::lock_guard guard(Radio().lock);
    Radio().entries.clear();
}

// True once a result with this id (and state code, unless -1) arrived.
inline bool HasRadioResult(u16 apiId, int stateCode = -1)
{
    std::lock_guard guard(Radio().lock);
    for (const RadioResult &r : Radio().entries) {
        if (r.apiId == apiId && (stateCode < 0 || r.stateCode == stateCode)) {
            return true;
        }
    }
    return false;
}

inline bool WaitForRadio(const std::function<bool()> &done, int milliseconds = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool WaitForRadioResult(u16 apiId, int stateCode = -1, int milliseconds = 10000)
{
    return WaitForRadio([&] { return HasRadioResult(apiId, stateCode); }, milliseconds);
}

} // namespace test
