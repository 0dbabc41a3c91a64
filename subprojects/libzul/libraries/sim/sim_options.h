#pragma once
// Host options: window, layout, audio volume, pacing, the emulated MAC
// address, key and controller bindings, the firmware user settings and the
// link server address and the online stack's local address. Kept in
// "./sim_config.ini".
#include "zul/types.h"

enum SimScreenLayout : s32 {
    SIM_LAYOUT_VERTICAL = 0,
    SIM_LAYOUT_HORIZONTAL = 1,
    SIM_LAYOUT_LARGE = 2,
};

// The handheld's buttons in binding order.
enum SimButton {
    SIM_BUTTON_A,
    SIM_BUTTON_B,
    SIM_BUTTON_X,
    SIM_BUTTON_Y,
    SIM_BUTTON_UP,
    SIM_BUTTON_DOWN,
    SIM_BUTTON_LEFT,
    SIM_BUTTON_RIGHT,
    SIM_BUTTON_L,
    SIM_BUTTON_R,
    SIM_BUTTON_START,
    SIM_BUTTON_SELECT,
    SIM_BUTTON_COUNT,
};

// Offsets inside the 128-byte firmware user-settings block (little-endian).
enum SimFirmwareOffset {
    SIM_FW_FAVORITE_COLOR = 2,
    SIM_FW_BIRTHDAY_MONTH = 3,
    SIM_FW_BIRTHDAY_DAY = 4,
    SIM_FW_NICKNAME = 6,
    SIM_FW_NICKNAME_LENGTH = 26,
    SIM_FW_COMMENT = 28,
    SIM_FW_COMMENT_LENGTH = 80,
    SIM_FW_ALARM_HOUR = 82,
    SIM_FW_ALARM_MINUTE = 83,
    SIM_FW_ALARM_SECOND = 84,
    SIM_FW_ALARM_FLAGS = 86,
    SIM_FW_TP_RAW_X1 = 88,
    SIM_FW_TP_RAW_Y1 = 90,
    SIM_FW_TP_DX1 = 92,
    SIM_FW_TP_DY1 = 93,
    SIM_FW_TP_RAW_X2 = 94,
    SIM_FW_TP_RAW_Y2 = 96,
    SIM_FW_TP_DX2 = 98,
    SIM_FW_TP_DY2 = 99,
    SIM_FW_OPTIONS = 104,
    SIM_FW_SET_FLAGS = 105,
    SIM_FW_TIMEZONE = 106,
    SIM_FW_RTC_CLOCK_ADJUST = 107,
    SIM_FW_RTC_OFFSET = 112,
    SIM_FW_USER_SETTINGS_SIZE = 128,
};

inline constexpr int SIM_FW_NICKNAME_MAX = 10;
inline constexpr int SIM_FW_COMMENT_MAX = 24;
inline constexpr int SIM_SERVER_IP_SIZE = 16;
inline constexpr int SIM_ONLINE_ADDRESS_SIZE = 128;
inline constexpr int SIM_MAIL_PREFIX_SIZE = 2;
inline constexpr int SIM_MAIL_DOMAIN_SIZE = 34;
inline constexpr const char *SIM_MAIL_PREFIX = "z";
inline constexpr const char *SIM_MAIL_DOMAIN = "post.zirbel.test";
inline constexpr const char *SIM_ONLINE_WEB_ADDRESS = "http://127.0.0.1:43558";
inline constexpr const char *SIM_ONLINE_TRADE_ADDRESS = "http://127.0.0.1:43557";
inline constexpr int SIM_TRADE_SALT_SIZE = 21;
inline constexpr int SIM_TRADE_NUMBER_SIZE = 12;
inline constexpr const char *SIM_ONLINE_PRESENCE_ADDRESS = "gp.local:29900";
inline constexpr const char *SIM_ONLINE_MASTER_ADDRESS = "master.local:27900";

// The 3D render scale nobody set ("auto" in the file): the host chooses it
// for the renderer it gets (SIM_GetRenderScale). A number is the player's
// own choice and always wins.
inline constexpr s32 SIM_RENDER_SCALE_AUTO = 0;

struct SimOptions {
    s32 internalResolutionScale; // SIM_RENDER_SCALE_AUTO or 1-20
    s32 windowWidth;
    s32 windowHeight;
    u8 fullScreen;
    u8 masterVolume;
    s32 screenLayout;
    s32 swapScreens;
    u8 vsyncInterval;
    u8 capFrameRate;
    u8 macAddr[6];
    s32 keys[SIM_BUTTON_COUNT];
    s32 guiKey;
    s32 frameCapToggleKey;
    s32 frameCapKey;
    s32 joyAxisDeadzone;
    s32 joyKeys[SIM_BUTTON_COUNT];
    u8 firmwareUserSettings[SIM_FW_USER_SETTINGS_SIZE];
    char serverIp[SIM_SERVER_IP_SIZE];
    // [Online] LocalAddress: the address the IP stack calls its own; empty
    // lets it take the first non-loopback IPv4 interface.
    char onlineLocalAddress[SIM_SERVER_IP_SIZE];
    // [Online] LeaseDns: the name servers an automatic address's lease
    // hands out, "A.B.C.D" or "A.B.C.D,E.F.G.H"; empty (the default) gives
    // none, so only a stored setting's own servers resolve names.
    char onlineLeaseDns[SIM_ONLINE_ADDRESS_SIZE];
    // [Online] DnsPort: the port the name servers answer on (53; tests use
    // an unprivileged one).
    u16 onlineDnsPort;
    // [Online] WebAddress: where the web service answers, "http://host:port"
    // (tools/online-service started with "--http 43558" by default).
    char onlineWebAddress[SIM_ONLINE_ADDRESS_SIZE];
    // [Online] Anchors: a PEM file of the certificates secure connections
    // trust; empty trusts none, so every secure connect fails.
    char onlineAnchors[SIM_ONLINE_ADDRESS_SIZE];
    // [Online] AuthUrl: the authentication service ("https://host:port/ac");
    // [Online] ConnTestUrl: the connection test's page ("http://...").
    // Empty (the default) names no service: requests end as not resolved.
    char onlineAuthUrl[SIM_ONLINE_ADDRESS_SIZE];
    // [Online] SecretKey: the game's 6-character key for matchmaking;
    // empty keeps the built-in one.
    char onlineSecretKey[8];
    char onlineConnTestUrl[SIM_ONLINE_ADDRESS_SIZE];
    // [Online] ChatDomain: the plaza chat service's domain; its host is the
    // game name, a full stop and this. Empty (the default) names none.
    char onlineChatDomain[SIM_ONLINE_ADDRESS_SIZE];
    // [Online] ChatPort: the port the plaza chat service answers on; 0 (the
    // default) keeps the chat client's own.
    u16 onlineChatPort;
    // [Online] LobbyWebRelease, LobbyWebDevelopment, LobbyWebTest: the
    // plaza lobby web service's base addresses of server kinds 0-2
    // ("http://host:port/", kinds 1 and 2 ending "/games/"; HTTP or HTTPS).
    // [Online] LobbyWebParameters: its 63-character parameter string.
    // Empty (the default) keeps the lobby library's own.
    char onlineLobbyWeb[3][SIM_ONLINE_ADDRESS_SIZE];
    char onlineLobbyWebParameters[SIM_ONLINE_ADDRESS_SIZE];
    // [Online] LobbyKey: the plaza service's 6-character key; empty (the
    // default) or another length keeps the game's own.
    char onlineLobbyKey[8];
    // [Online] TradeUrl: the trade exchange's service ("http://host:port";
    // tools/online-service started with "--exchange 43557" by default).
    // [Online] TradeSalt (exactly 20 characters), TradeMultiplier,
    // TradeAddend, TradeMask (numbers in C notation): the values the signed
    // requests share with the service; empty keeps the built-in ones. They
    // are never printed.
    char onlineTradeUrl[SIM_ONLINE_ADDRESS_SIZE];
    char onlineTradeSalt[SIM_TRADE_SALT_SIZE];
    char onlineTradeMultiplier[SIM_TRADE_NUMBER_SIZE];
    char onlineTradeAddend[SIM_TRADE_NUMBER_SIZE];
    char onlineTradeMask[SIM_TRADE_NUMBER_SIZE];
    // [Online] PresenceAddress: "host:port" of the presence and storage
    // service (tools/online-service --presence PORT); a value without a
    // port of 1-65535 after its last ':' keeps the default.
    char onlinePresenceAddress[SIM_ONLINE_ADDRESS_SIZE];
    // [Online] MasterAddress: "host:port" of the matchmaking master (UDP
    // heartbeats and TCP browsing; tools/online-service --master PORT);
    // checked as PresenceAddress is.
    char onlineMasterAddress[SIM_ONLINE_ADDRESS_SIZE];
    // [Online] MailPrefix: the one letter before the sixteen digits of a
    // registered mail address ("z"); [Online] MailDomain: the domain after
    // its at sign ("post.zirbel.test"), at most 33 letters, digits, '.' and
    // '-' so that the address fits its 52 bytes. Other values keep these.
    char onlineMailPrefix[SIM_MAIL_PREFIX_SIZE];
    char onlineMailDomain[SIM_MAIL_DOMAIN_SIZE];
};

inline constexpr const char *SIM_OPTIONS_PATH = "./sim_config.ini";

void SimOptions_SetDefaults(SimOptions *options);
// 1 when the file could be read (syntax errors in lines do not count), else 0.
// A value that is not valid for its key (no decimal number, out of the
// key's range, a MAC address not of twelve hex digits) leaves the key as it
// was: its default. It is reported on one line of standard output, and so is
// a boolean or layout that is none of its words (it reads as false or
// vertical).
int SimOptions_Load(SimOptions *options);
int SimOptions_IniHandler(void *options, const char *section, const char *key, const char *value);
// Rewrites the file in full; 0 (and a line on standard output) when it
// cannot be opened or written.
int SimOptions_Write(const SimOptions *options);
void SimOptions_CopyFirmwareUserSettings(const SimOptions *options);

int SimOptions_ParseBool(const char *text);
const char *SimOptions_BoolName(int flag);
s32 SimOptions_ParseLayout(const char *text);
const char *SimOptions_LayoutName(s32 layout);

// The emulated firmware user-settings memory that the owner-information
// service reads.
const u8 *SIM_GetFirmwareUserSettings();
