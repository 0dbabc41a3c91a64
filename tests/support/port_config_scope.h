#pragma once
// Keeps the port's switch record (port_config.h) as it was found for as
// long as it lives: a fixture that puts the switches at their defaults or
// flips one gives the next test of the program the record it had. A fresh
// test program has them all off, as no start-up has read a file. Header-only.
#include "port/port_config.h"

namespace test {

class PortConfigScope {
public:
    PortConfigScope()
        : saved_(*PortConfig_Get())
    {
    }
    ~PortConfigScope() { *PortConfig_Get() = saved_; }
    PortConfigScope(const PortConfigScope &) = delete;
    PortConfigScope &operator=(const PortConfigScope &) = delete;

private:
    PortConfig saved_;
};

} // namespace test
