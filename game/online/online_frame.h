#pragma once
// The online library's per-frame work (connection state and signal level)
// as the online club host runs it. It stands in for the online service
// client, which replaces it: no per-frame work exists there yet, so it
// does nothing.
//
// Sources: online_frame.cpp.

void HLX_ProcessFrame();
