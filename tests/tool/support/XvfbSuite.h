#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "NoOpenGL.h"
#include "TestDisplay.h"
#include "ToolResources.h"

// The cases of a suite on Base, in one application on Qt's X11 platform over
// a private Xvfb, with the program's resources: made when the suite starts and
// gone when it ends. A suite that needs another screen hides SetUpTestSuite
// with one that calls StartXvfb with its size.
template <class Base = ::testing::Test>
class XvfbSuite : public Base {
protected:
    static void SetUpTestSuite() { StartXvfb(); }
    static void TearDownTestSuite()
    {
        s_app.reset();
        s_display.reset();
    }
    // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
    static void StartXvfb(const char* screen = "640x480x24")
    {
        s_display = std::make_unique<streamtest::TestDisplay>(screen);
        ASSERT_TRUE(s_display->Ready()) << "no Xvfb";
        qputenv("QT_QPA_PLATFORM", "xcb");
        s_app = MakeApplicationWithoutOpenGL(s_argc, s_argv);
        InitToolResources();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_app) << "no Qt application";
        Base::SetUp();
    }

private:
    static inline int s_argc = 1;
    static inline char s_name[16] = "camvane-tests";
    static inline char* s_argv[2] = {s_name, nullptr};
    static inline std::unique_ptr<streamtest::TestDisplay> s_display;
    static inline std::unique_ptr<QApplication> s_app;
};
