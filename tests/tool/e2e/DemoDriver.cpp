// camvane_e2e_demo [user]: the main job's run without a display. Inside the
// network sandbox it starts an Xvfb of its own, opens the real window, which
// searches at once, logs in to every camera with the user name (default
// "admin") and the password in CAMVANE_PASSWORD, prints the rows of the device
// table, saves a screenshot of the window and closes it. Exits with 0 when
// the table shows at least one camera. The program's files go to ./arv/ of
// the working folder.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "PrivateDisplay.h"
#include "ProgramWindow.h"
#include "SandboxGuard.h"
#include "ToolResources.h"

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    const QString user = QString::fromLocal8Bit(argc > 1 ? argv[1] : "admin");
    const char* password = std::getenv("CAMVANE_PASSWORD");
    auto display = std::make_unique<PrivateDisplay>(1600, 1000);
    if (!display->Ready()) {
        std::fprintf(stderr, "camvane_e2e_demo: Xvfb did not start\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    InitToolResources();

    int shown = 0;
    {
        ProgramWindow program;
        if (!program.Start()) {
            std::fprintf(stderr, "camvane_e2e_demo: the first search did not end\n");
            return 1;
        }
        if (!program.Login(user, QString::fromLocal8Bit(password != nullptr ? password : "admin"))) {
            std::fprintf(stderr, "camvane_e2e_demo: the logins did not end\n");
            return 1;
        }
        std::printf("%-4s %-20s %-14s %-16s %s\n", "row", "model", "MAC", "IP", "state");
        for (const ShownRow& row : program.Rows()) {
            std::printf("%-4d %-20s %-14s %-16s %s\n", row.row + 1, qPrintable(row.model), qPrintable(row.mac),
                        qPrintable(row.ip), qPrintable(row.state));
            ++shown;
        }
        const QString shot = program.SaveScreenshot(QStringLiteral("demo"));
        std::printf("screenshot: %s\n", shot.isEmpty() ? "(not written)" : qPrintable(shot));
        std::fflush(stdout);
        program.CloseAndDestroy();
    }
    return shown > 0 ? 0 : 1;
}
