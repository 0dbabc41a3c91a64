#pragma once
// The lobby web-storage client: one signed two-phase GET at a time over
// the online library's HTTP wrapper. The token phase fetches a 32-character
// token whose SHA-1 with the salt ("hash") signs the data phase; the data
// phase carries the payload scrambled, check-summed and in URL-safe base64,
// and its reply ends with the SHA-1 of salt, the body's base64 and salt.
// Any failure leaves state 1 and, unless another was pending, the online
// library's error class 6, code -90040.
//
// The parameter string: salt (20), multiplier, increment, modulus and
// checksum mask as 8 hexadecimal digits each, then the game path name.
//
// Main thread. Sources: lobby_web_storage.cpp.
#include "zul/types.h"

enum LobbyWebStorage_State : s32 {
    LOBBY_WEB_STORAGE_FAILED = 1,
    LOBBY_WEB_STORAGE_IDLE = 2,
    LOBBY_WEB_STORAGE_READY = 3,
    LOBBY_WEB_STORAGE_TOKEN_DUE = 4,
    LOBBY_WEB_STORAGE_TOKEN = 5,
    LOBBY_WEB_STORAGE_DATA_DUE = 6,
    LOBBY_WEB_STORAGE_DATA = 7,
    LOBBY_WEB_STORAGE_DONE = 8,
};

inline constexpr u32 LOBBY_WEB_STORAGE_ERROR_CLASS = 6;
inline constexpr s32 LOBBY_WEB_STORAGE_ERROR_CODE = -90040;
inline constexpr u32 LOBBY_WEB_STORAGE_SALT_LENGTH = 20;
inline constexpr u32 LOBBY_WEB_STORAGE_HASH_LENGTH = 40;
inline constexpr u32 LOBBY_WEB_STORAGE_TOKEN_LENGTH = 32;

using LobbyWebStorage_Validator = int (*)(const u8 *reply, u32 length, u32 fullLength);

// The base address of a server kind 0-2 (copied; at most 127 characters);
// defaults: kind 0 "http://lobby.local/", kinds 1 and 2
// "http://lobby-dev.local/games/" and "http://lobby-test.local/games/".
void LobbyWebStorage_SetBaseAddress(s32 kind, const char *address);
const char *LobbyWebStorage_GetBaseAddress(s32 kind);

void LobbyWebStorage_Init(s32 kind, const char *parameters);
// 0 started, 2 no memory, 3 parameters not valid.
s32 LobbyWebStorage_Get(const char *path, s32 pid, const void *data, u32 length, LobbyWebStorage_Validator validator);
s32 LobbyWebStorage_GetWithLastHash(const char *path, s32 pid, const void *data, u32 length,
    LobbyWebStorage_Validator validator);
s32 LobbyWebStorage_Process();
const u8 *LobbyWebStorage_GetResult(u32 *length);
void LobbyWebStorage_Shutdown();

// The pieces, for the service and for tests.
bool LobbyWebStorage_ParametersValid();
u32 LobbyWebStorage_Base64Length(u32 n);
// The URL-safe text of the scrambled payload {pid, length, data}; empty on
// no memory. Needs valid parameters.
bool LobbyWebStorage_EncodePayload(s32 pid, const void *data, u32 length, char *out, u32 capacity);
// Lowercase hex SHA-1 of salt + the URL-safe base64 of body + salt (41
// characters with the NUL).
void LobbyWebStorage_SignBody(const char *salt, const u8 *body, u32 length, char *hex);
// The request address of the last start (null when none).
const char *LobbyWebStorage_GetAddress();
const char *LobbyWebStorage_GetSavedHash();
void LobbyWebStorage_ForgetSavedHashForTests();
