#pragma once

#include <QWidget>

// Placeholder for the tab container of a camera on the local subnet, to be filled in.
class SameNetSegmentForm : public QWidget {
    Q_OBJECT

public:
    explicit SameNetSegmentForm(QWidget* parent = nullptr);
    ~SameNetSegmentForm() override;
};
