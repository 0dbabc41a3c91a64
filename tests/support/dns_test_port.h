#pragma once
// Where the tests' name servers answer: port 53 needs privileges a test run
// may not have, so tests set the stack's [Online] DnsPort to this one.

namespace test {

inline constexpr unsigned short kDnsTestPort = 43418;

} // namespace test
