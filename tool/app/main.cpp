// Camvane's entry point: the one main window, shown at once with a first
// search. The program reads no command-line option.
#include <QApplication>

#include <memory>

#include "NoOpenGL.h"
#include "RDMainWindowForm.h"
#include "ToolResources.h"

int main(int argc, char** argv)
{
    const auto app = MakeApplicationWithoutOpenGL(argc, argv);
    InitToolResources();
    auto window = std::make_unique<RDMainWindowForm>();
    window->showNormal();
    window->DoSearch();
    const int result = QApplication::exec();
    window.reset();
    return result;
}
