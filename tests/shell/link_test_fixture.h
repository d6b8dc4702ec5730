// Binds the fakes to the link for one test and clears the busy state.
#pragma once

#include <gtest/gtest.h>

#include "platform/resstring.h"
#include "shell/busy_state.h"
#include "shell/display_link.h"
#include "shell/frame_protocol.h"
#include "tests/shell/link_fakes.h"

class LinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        library.host = &host;
        BindDisplayLink(&library, &host);
        g_lastLinkResult = 0;
        g_lastLinkStatus = 0;
    }
    void TearDown() override
    {
        BindDisplayLink(nullptr, nullptr);
        ClearHostResourceStrings();
    }

    CFakeCommLibrary library;
    CFakeLinkHost host;
};
