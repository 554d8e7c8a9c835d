// Shared by the chooser's tests that call its code in this process on a simulated phone:
// a fixture with a plain window standing in for the chooser's (ChooserWnd) and an
// in-memory 480 x 800 display.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ce.h"
#include "chooser_globals.h"
#include "device_fixture.h"

namespace chooserunit {

class ChooserWindowTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    const std::u16string cls = u"ChooserTest" + Utf8ToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = cls.c_str();
    RegisterClassW(&wc);
    ChooserWnd = CreateWindowExW(0, cls.c_str(), u"", 0, 0, 0, 480, 800, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(ChooserWnd, nullptr);
    ASSERT_EQ(InitDisplayForTests(Display, 480, 800, 1, 0, nullptr), 1);
    sysWidth = 480;
    sysHeight = 800;
  }
  void TearDown() override {
    DestroyWindow(ChooserWnd);
    ChooserWnd = nullptr;
    ReleaseDisplay(Display);
    DeviceTest::TearDown();
  }
};

}  // namespace chooserunit
