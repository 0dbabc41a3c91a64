#pragma once
// The debug panel's check of the access-point connection: the machine is
// started over the emulated radio with the stored connection settings of
// firmware.bin and stepped every 16 ms until it is connected or has failed
// (30 s at most); the state, status, the joined access point and the
// console's address are kept, then it is torn down. The connection test
// fetches [Online] ConnTestUrl; a console without an account signs up at
// the authentication service ([Online] AuthUrl) first. Blocks the calling
// thread.
//
// Sources: port_ap_check.cpp.
#include "auth/hlx_ap.h"
#include "zul/types.h"

#include <string>
#include <vector>

struct PortApResult {
    bool started;
    s32 outcome; // 1 or 2 connected, -1 failed, 0 still working at the end
    u8 state;
    s32 status;
    bool joined;
    HlxApInfo info;
    u32 address; // network order; 0 when there was none
    bool tornDown;
};

PortApResult PortApCheck_Run();
// The Online window's lines, "Access point: ..." first.
std::vector<std::string> PortApCheck_Lines(const PortApResult &result);
