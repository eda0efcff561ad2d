#pragma once

#include <QWidget>

#include "ITranslatorWidget.h"
#include "ui_TableHeaderForm.h"

class QComboBox;

// The header strip above a device table: captions and the two filter combo
// boxes (connection state, model). The strip's widgets are built on a widget of
// the page (SetupUi); this object, never shown itself, owns the form, relays
// the combo boxes' changes and re-applies the texts when the language changes.
class TableHeaderForm : public QWidget, public ITranslatorWidget {
    Q_OBJECT

public:
    TableHeaderForm();
    ~TableHeaderForm() override;

    // Builds the strip on the host widget and applies its texts; once.
    void SetupUi(QWidget* host);
    void InitStyle();
    void ConnectSignals();
    // Appends the model name unless an item with exactly that text is there.
    void AddModel(const QString& model);

    // Null until SetupUi.
    QComboBox* StateCombox() const;
    QComboBox* ModelCombox() const;

    void Retranslate() override;

signals:
    void SigStateChange(int index);
    void SigModelChange(int index);

private:
    Ui_TableHeaderForm m_ui;
    QWidget* m_host = nullptr;
    int m_fixedStates = 0; // the form's own items of each combo box
    int m_fixedModels = 0;
};
