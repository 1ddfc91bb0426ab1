// A fresh protocol module wired to a recorder, with helpers that feed blocks as a port would.
#pragma once

#include "protocol/midisr.h"
#include "recorder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { m.init(); }

    // One received block, given as hex text; it arrives at the time in arrival.
    void feed(const std::string& hex) { m.parsemidimb3(hexBytes(hex), arrival); }
    void feed(std::initializer_list<const char*> blocks) {
        for (const char* b : blocks)
            feed(std::string(b));
    }

    Recorder rec;
    midisr m{rec, rec};
    std::int64_t arrival = 0;
};
