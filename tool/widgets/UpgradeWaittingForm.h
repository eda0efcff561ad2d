#pragma once

#include <QWidget>

#include "ITranslatorWidget.h"
#include "ui_UpgradeWaittingForm.h"

// The firmware-upgrade overlay: a white text, a 350-step progress bar that
// grows over the expected time, and an OK button once the upgrade has ended.
class UpgradeWaittingForm : public QWidget, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit UpgradeWaittingForm(QWidget* parent = nullptr);
    ~UpgradeWaittingForm() override;

    // Grows the bar by one step every totalMs / 350 ms (whole milliseconds).
    void Start(int totalMs);
    void SetText(const QString& text);
    QString Text() const;
    // Removes the bar and shows the OK button.
    void Finish();
    // From Start to Finish: the overlay is modal and cannot be closed; after
    // Finish a close is the OK button's.
    bool IsRunning() const { return m_running; }

    void Retranslate() override;

public slots:
    void OnOKBtnClicked();

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Ui_UpgradeWaittingForm m_ui;
    int m_timerId = 0;
    int m_count = 0;
    int m_steps = 350;
    bool m_formReady = false;
    bool m_running = false;
};
