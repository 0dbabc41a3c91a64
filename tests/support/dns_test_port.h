#pragma once
// Where the tests' name servers answer: port 53 needs privileges a test run
// may not have, so tests set the stack's [Online] DnsPort to this one.
// ZUL_DNS_TEST_PORT moves it, for two suites run side by side. A program
// that starts its services beside others' defines ZUL_TEST_DNS_PORT, a port
// of its own, instead of taking turns on the shared one.
#include <cstdlib>

#ifndef ZUL_TEST_DNS_PORT
#define ZUL_TEST_DNS_PORT 43418
#endif

namespace test {

inline unsigned short DnsTestPort()
{
    const char *text = std::getenv("ZUL_DNS_TEST_PORT");
    if (text != nullptr) {
        char *end = nullptr;
        const unsigned long port = std::strtoul(text, &end, 10);
        if (end != text && *end == '\0' && port > 1024 && port < 65536) {
            return static_cast<unsigned short>(port);
        }
    }
    return ZUL_TEST_DNS_PORT;
}

} // namespace test
