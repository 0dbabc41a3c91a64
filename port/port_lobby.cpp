/*
 * Passes the lobby and chat settings from the options to the libraries. Empty strings and a zero
 * port are skipped without a call, while the service key is set in either case, with
 * LOBBY_DEFAULT_KEY for an empty one.
 */
#include "port/port_lobby.h"

#include "game/plaza_lobby/client/lobby_client.h"
#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "lobby/lobby.h"
#include "lobby/lobby_web_storage.h"

#include <cstring>

namespace {

// The library keeps a pointer to its parameter string.
char sParameters[SIM_ONLINE_ADDRESS_SIZE];

} // namespace

void PortLobby_Configure(const SimOptions *options)
{
    for (s32 kind = 0; kind < 3; kind++) {
        if (options->onlineLobbyWeb[kind][0] != '\0') {
            LobbyWebStorage_SetBaseAddress(kind, options->onlineLobbyWeb[kind]);
        }
    }
    if (options->onlineLobbyWebParameters[0] != '\0') {
        std::memcpy(sParameters, options->onlineLobbyWebParameters, sizeof sParameters);
        // The copy takes the whole array, so the last byte is forced to zero in case the source
        // fills it.
        sParameters[sizeof sParameters - 1] = '\0';
        ZVQ_LobbySetWebInitString(sParameters);
    }
    // Without a domain the plaza's chat has no host to reach.
    if (options->onlineChatDomain[0] != '\0') {
        ZVQ_LobbyChatSetDomain(options->onlineChatDomain);
    }
    if (options->onlineChatPort != 0) {
        ChatClient_SetServerPort(options->onlineChatPort);
    }
    LobbyClient_SetServiceKey(options->onlineLobbyKey[0] != '\0' ? options->onlineLobbyKey : LOBBY_DEFAULT_KEY);
}
