#include "SameNetSegmentForm.h"

SameNetSegmentForm::SameNetSegmentForm(QWidget* parent) : QWidget(parent) {}

SameNetSegmentForm::~SameNetSegmentForm() = default;
