#pragma once
// The services a plaza visit of the real program meets, as one process of
// tools/online-service on 127.0.0.1: authentication over HTTPS, presence,
// master, the plaza's chat and lobby web services and the name servers that
// resolve the chat's and the lobby web's hosts; the lobby web hands out a
// timetable and a questionnaire record. The parent starts it before
// forking the game; SimConfig() gives the [Online] lines that aim the
// program at it. In the game's process, UseSocketLayerForConnect() stands in
// for the access point: the match context's connect entries start the IP
// stack on the test's name servers and report the connection up (the
// access-point connection has tests of its own), everything after that is
// the real library's.
#include "auth/hlx_internet.h"
#include "game/online/online_match_library.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/online_service.h"
#include "support/ssl_service_files.h"
#include "zul/types.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace test {

struct PlazaOnlinePorts {
    u16 presence;
    u16 auth;
    u16 authSecure;
    u16 master;
    u16 chat;
    u16 lobbyWeb;
};

class PlazaOnlineService {
public:
    // The schedule is the lobby web's timetable image (16-byte header, no
    // events): its bytes 12 and 13 are the plaza's variant and layout.
    // More of the service's options (a connection-test page, a longer
    // lifetime) go after the plaza's.
    PlazaOnlineService(const PlazaOnlinePorts &ports, const std::string &directory, u8 variant, u8 layout,
        const std::vector<std::string> &more = {})
        : ports_(ports), files_(ssltest::WriteServiceFiles("127.0.0.1", directory))
    {
        std::string image(4, '\0');
        u8 header[16] = {};
        // The lock comes long after any visit of a test.
        header[0] = 0x08;
        header[1] = 0x07;
        header[12] = variant;
        header[13] = layout;
        image.append(reinterpret_cast<const char *>(header), sizeof header);
        const std::string schedule = directory + "/plaza_schedule.bin";
        if (FILE *f = std::fopen(schedule.c_str(), "wb")) {
            std::fwrite(image.data(), 1, image.size(), f);
            std::fclose(f);
        }
        // The period's question: number 12, question 7, every language
        // asked, no previous question.
        std::string questionnaire(4 + LOBBY_QUESTIONNAIRE_SIZE, '\0');
        questionnaire[4 + 0] = 12;
        questionnaire[4 + 4] = 7;
        for (u32 language = 0; language < 12; language++) {
            questionnaire[4 + 336 + language] = 1;
        }
        for (u32 i = 0; i < 4; i++) {
            questionnaire[4 + 356 + i] = static_cast<char>(0xFF);
        }
        const std::string question = directory + "/plaza_questionnaire.bin";
        if (FILE *f = std::fopen(question.c_str(), "wb")) {
            std::fwrite(questionnaire.data(), 1, questionnaire.size(), f);
            std::fclose(f);
        }
        const std::string game = LOBBY_GAME_NAME;
        std::vector<std::string> args { "--auth", std::to_string(ports.auth),
            "--https", std::to_string(ports.authSecure) + "=" + std::to_string(ports.auth), "--https-chain",
            files_.chain, "--https-key", files_.key, "--presence", std::to_string(ports.presence), "--master",
            std::to_string(ports.master), "--chat", std::to_string(ports.chat), "--chat-game",
            game + "=" + LOBBY_DEFAULT_KEY, "--dns", game + ".chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1",
            "--lobby-web", std::to_string(ports.lobbyWeb), "--lobby-web-reply", "getSchedule=" + schedule,
            "--lobby-web-reply", "getQuestionnaire=" + question };
        args.insert(args.end(), more.begin(), more.end());
        service_ = std::make_unique<OnlineService>(args);
    }
    bool Ready() const { return service_ != nullptr && service_->Ready(); }

    std::string SimConfig() const
    {
        const std::string p = std::to_string(ports_.presence);
        return "[Online]\nLocalAddress=127.0.0.1\nDnsPort=" + std::to_string(DnsTestPort()) + "\nAnchors="
            + files_.anchors + "\nAuthUrl=https://127.0.0.1:" + std::to_string(ports_.authSecure)
            + "/ac\nPresenceAddress=127.0.0.1:" + p + "\nMasterAddress=127.0.0.1:" + std::to_string(ports_.master)
            + "\nChatDomain=chat.test\nChatPort=" + std::to_string(ports_.chat) + "\nLobbyWebRelease=http://lobby.test:"
            + std::to_string(ports_.lobbyWeb) + "/\n";
    }

private:
    PlazaOnlinePorts ports_;
    ssltest::ServiceFiles files_;
    std::unique_ptr<OnlineService> service_;
};

namespace plazaonline {

alignas(32) inline u8 gManagerWork[WCM_WORK_SIZE];
inline bool gStackUp = false;

inline void StartStack(HlxInternetConnect *, u32, u32, u32)
{
    if (gStackUp) {
        return;
    }
    WCM_Init(gManagerWork, sizeof gManagerWork);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    gStackUp = SOC_Startup(&config) == 0;
    HLXi_SetInternetConnectStatus(gStackUp ? HLX_INTERNET_CONNECTED : HLX_INTERNET_FAILED);
}
inline void NoStep() {}
inline u32 Done()
{
    return 1;
}
inline u32 Status()
{
    return gStackUp ? HLX_INTERNET_CONNECTED : HLX_INTERNET_FAILED;
}
inline void StopStack()
{
    if (gStackUp) {
        SOC_Cleanup();
        gStackUp = false;
    }
}

inline OnlineMatchLibrary gLibrary;

} // namespace plazaonline

// In the game's process, before the visit; Restore after it.
inline void UseSocketLayerForConnect()
{
    plazaonline::gLibrary = OnlineMatch_RealLibrary();
    plazaonline::gLibrary.initInternetConnect = plazaonline::StartStack;
    plazaonline::gLibrary.connectInternetAsync = plazaonline::NoStep;
    plazaonline::gLibrary.processInternetConnect = plazaonline::NoStep;
    plazaonline::gLibrary.isInternetConnectDone = plazaonline::Done;
    plazaonline::gLibrary.getInternetConnectStatus = plazaonline::Status;
    plazaonline::gLibrary.cleanupInternetConnect = plazaonline::StopStack;
    OnlineMatch_SetLibraryForTests(&plazaonline::gLibrary);
}

inline void RestoreConnect()
{
    OnlineMatch_SetLibraryForTests(nullptr);
    plazaonline::StopStack();
}

} // namespace test
