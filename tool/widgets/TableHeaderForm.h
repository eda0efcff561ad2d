#pragma once

#include <QWidget>

#include <vector>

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

    // The widths of the table columns under the strip, from the left: number,
    // state, model, MAC, IP. The state column is as wide as its filter's
    // widest item needs in the language shown, the model column gives way.
    const std::vector<int>& ColumnWidths() const { return m_columnWidths; }

    // Null until SetupUi.
    QComboBox* StateCombox() const;
    QComboBox* ModelCombox() const;

    void Retranslate() override;

signals:
    void SigStateChange(int index);
    void SigModelChange(int index);
    // ColumnWidths changed with the texts.
    void SigColumnsChanged();

private:
    // Sizes the filters from their items and the columns after them.
    void FitToTexts();

    Ui_TableHeaderForm m_ui;
    QWidget* m_host = nullptr;
    int m_fixedStates = 0; // the form's own items of each combo box
    int m_fixedModels = 0;
    std::vector<int> m_columnWidths;
};
