#pragma once

#include <QStringList>

class BatchPromptDlg;

// The progress prompt of the batch tabs as it is shown. Two of the tabs show
// theirs as a window of its own, so every prompt of the program is looked at.

// The prompt that is up now, or null.
BatchPromptDlg* ShownBatchPrompt();

// The lines the prompt draws, top to bottom.
QStringList PromptLines(const BatchPromptDlg& prompt);
