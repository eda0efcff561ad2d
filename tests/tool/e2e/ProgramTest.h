#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "E2eCameras.h"
#include "ProgramWindow.h"
#include "ScratchFolder.h"
#include "SimControl.h"
#include "ToolTimings.h"

// A case that runs the real window against the simulator's cameras in a
// scratch working folder, with the program's waits cut short.
class ProgramTest : public ScratchFolderTest {
protected:
    // The cameras of this case, and the waits in force while it runs.
    void SetUpProgram(const nlohmann::json& cameras, const ToolTimings& timings)
    {
        ScratchFolderTest::SetUp();
        // The program keeps its files in the "arv" folder of its working
        // folder, which comes with it; it never makes the folder itself.
        MakeArvFolder();
        m_program->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        m_sim.Call("reset");
        m_sim.SetCameras(cameras);
        SetToolTimings(timings);
    }
    void TearDown() override
    {
        m_program.reset();
        SetToolTimings(ToolTimings());
        ScratchFolderTest::TearDown();
    }

    // Starts the program and logs in to every camera with the fleet's account.
    void StartAndLogIn()
    {
        ASSERT_TRUE(m_program->Start()) << "the first search did not end";
        ASSERT_TRUE(m_program->Login(QString::fromUtf8(e2e::kUser), QString::fromUtf8(e2e::kPassword)))
            << "the logins did not end";
    }

    nlohmann::json State(const std::string& ip) { return m_sim.Call("soap_state", {{"ip", ip}})["state"]; }

    camvane::test::SimControl m_sim;
    std::unique_ptr<ProgramWindow> m_program = std::make_unique<ProgramWindow>();
};
