/*
 * Turns a key into a permutation of 256 bytes and XORs data with the keystream drawn from it. An
 * init must come before Rc4_Process, which changes the state as it runs, so successive calls
 * continue one keystream.
 */
#include "crypto/rc4.h"

namespace {

void Schedule(u8 (&s)[256], const u8 *key, u32 keyLength)
{
    u32 length = keyLength <= RC4_MAX_KEY_BYTES ? keyLength : RC4_MAX_KEY_BYTES;
    for (u32 k = 0; k < 256; k++) {
        s[k] = static_cast<u8>(k);
    }
    u32 m = 0;
    u8 j = 0;
    for (u32 x = 0; x < 256; x++) {
        j = static_cast<u8>(j + s[x] + key[m]);
        // A short key repeats: 5 bytes are used as 0 to 4, then 0 again. length must be at least
        // 1, which both callers check first.
        if (++m == length) {
            m = 0;
        }
        u8 swap = s[x];
        s[x] = s[j];
        s[j] = swap;
    }
}

} // namespace

void Rc4_Init(Rc4State *state, const void *key, u32 keyLength)
{
    if (state == nullptr || key == nullptr || keyLength == 0) {
        return;
    }
    state->i = 0;
    state->j = 0;
    Schedule(state->s, static_cast<const u8 *>(key), keyLength);
}

void Rc4_InitWords(Rc4WordState *state, const void *key, u32 keyLength)
{
    if (state == nullptr || key == nullptr || keyLength == 0) {
        return;
    }
    u8 s[256];
    Schedule(s, static_cast<const u8 *>(key), keyLength);
    state->i = 0;
    state->j = 0;
    for (u32 k = 0; k < 256; k++) {
        // 0xAB is stored as 0xAB000000.
        state->s[k] = u32 { s[k] } << 24;
    }
}

void Rc4_Process(Rc4State *state, const void *source, u32 length, void *destination)
{
    if (state == nullptr || source == nullptr || destination == nullptr) {
        return;
    }
    const auto *from = static_cast<const u8 *>(source);
    auto *to = static_cast<u8 *>(destination);
    u8 i = state->i;
    u8 j = state->j;
    for (u32 n = 0; n < length; n++) {
        i = static_cast<u8>(i + 1);
        j = static_cast<u8>(j + state->s[i]);
        u8 swap = state->s[i];
        state->s[i] = state->s[j];
        state->s[j] = swap;
        // The sum wraps mod 256 and is taken after the swap. from[n] is read before to[n] is
        // written, so working in place succeeds.
        to[n] = static_cast<u8>(from[n] ^ state->s[static_cast<u8>(state->s[i] + state->s[j])]);
    }
    state->i = i;
    state->j = j;
}
