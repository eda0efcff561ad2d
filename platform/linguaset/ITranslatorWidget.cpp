/*
 * Registers with the Linguaset singleton on construction and unregisters on destruction.
 */
#include "ITranslatorWidget.h"

#include "Linguaset.h"

ITranslatorWidget::ITranslatorWidget() { Linguaset::GetInstance()->RegisterWidget(this); }

ITranslatorWidget::~ITranslatorWidget() { Linguaset::GetInstance()->ReMoveWidget(this); }
