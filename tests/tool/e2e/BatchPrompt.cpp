/*
 * Finds the batch prompt that is visible now by scanning the application's widgets, and splits its
 * text into the lines it draws.
 */
#include "BatchPrompt.h"

#include <QApplication>

#include "BatchPromptDlg.h"

BatchPromptDlg* ShownBatchPrompt()
{
    // The first visible match is returned; hidden prompts are skipped.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* prompt = qobject_cast<BatchPromptDlg*>(widget);
        if (prompt != nullptr && prompt->isVisible()) {
            return prompt;
        }
    }
    return nullptr;
}

QStringList PromptLines(const BatchPromptDlg& prompt)
{
    // Empty parts are kept, so blank lines keep their places in the list.
    return prompt.Text().split(prompt.Separator(), Qt::KeepEmptyParts);
}
