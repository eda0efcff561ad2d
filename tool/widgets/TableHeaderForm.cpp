#include "TableHeaderForm.h"

#include <QComboBox>

#include <algorithm>
#include <set>
#include <string>

#include "ComboFit.h"
#include "IOrvandelCameraSDK.h"

namespace {

constexpr int kStripWidth = 464;
constexpr int kNumberColumn = 36;
constexpr int kLeastStateColumn = 80;
constexpr int kMacColumn = 99;
constexpr int kIpColumn = 118;
// A filter box's column holds the box, the lines beside it and their gaps.
constexpr int kStateBoxGaps = 8;
constexpr int kModelBoxGaps = 21;

// The maker's models seen by the last search, ascending.
std::set<std::string> FoundModels()
{
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    IDeviceManager* manager = sdk == nullptr ? nullptr : sdk->GetDeviceManager();
    const std::set<std::string>* found = manager == nullptr ? nullptr : manager->GetFoundModels();
    return found == nullptr ? std::set<std::string>() : *found;
}

// Empties the box down to `fixed` blank items, which the form's retranslation
// then names.
void ResetItems(QComboBox* box, int fixed)
{
    box->clear();
    for (int i = 0; i < fixed; ++i) {
        box->addItem(QString());
    }
}

} // namespace

TableHeaderForm::TableHeaderForm() : QWidget(nullptr) {}

TableHeaderForm::~TableHeaderForm() = default;

void TableHeaderForm::SetupUi(QWidget* host)
{
    if (m_host != nullptr || host == nullptr) {
        return;
    }
    m_ui.setupUi(host);
    m_host = host;
    m_fixedStates = m_ui.m_stateCombox->count();
    m_fixedModels = m_ui.m_modelCombox->count();
    FitToTexts();
}

void TableHeaderForm::FitToTexts()
{
    QComboBox* states = m_ui.m_stateCombox;
    const int stateColumn = std::max(kLeastStateColumn, WidthShowingEveryItem(states) + kStateBoxGaps);
    const int modelColumn = kStripWidth - kNumberColumn - stateColumn - kMacColumn - kIpColumn;
    m_columnWidths = {kNumberColumn, stateColumn, modelColumn, kMacColumn, kIpColumn};
    states->setFixedWidth(stateColumn - kStateBoxGaps);
    m_ui.m_modelCombox->setFixedWidth(modelColumn - kModelBoxGaps);
    FitListToItems(states);
    FitListToItems(m_ui.m_modelCombox);
    emit SigColumnsChanged();
}

void TableHeaderForm::InitStyle()
{
    if (m_host == nullptr) {
        return;
    }
    m_ui.widget_3->setStyleSheet(QStringLiteral("#widget_3\n{\nbackground-color:#c8c8c8;\nborder:none;\n"
                                                "border-left:1px solid #a0a0a0;\nborder-top:1px solid #a0a0a0;\n"
                                                "border-right:1px solid #a0a0a0;\n}\n"
                                                "QLabel, QComboBox\n{\nbackground-color:#c8c8c8;\nfont-size:11px;\n}"));
}

void TableHeaderForm::ConnectSignals()
{
    if (m_host == nullptr) {
        return;
    }
    connect(m_ui.m_stateCombox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TableHeaderForm::SigStateChange);
    connect(m_ui.m_modelCombox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TableHeaderForm::SigModelChange);
}

void TableHeaderForm::AddModel(const QString& model)
{
    if (m_host == nullptr) {
        return;
    }
    if (m_ui.m_modelCombox->findText(model, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        m_ui.m_modelCombox->addItem(model);
        FitListToItems(m_ui.m_modelCombox);
    }
}

QComboBox* TableHeaderForm::StateCombox() const { return m_host == nullptr ? nullptr : m_ui.m_stateCombox; }

QComboBox* TableHeaderForm::ModelCombox() const { return m_host == nullptr ? nullptr : m_ui.m_modelCombox; }

void TableHeaderForm::Retranslate()
{
    if (m_host == nullptr) {
        return; // the page has not built the strip yet
    }
    const int state = m_ui.m_stateCombox->currentIndex();
    const int model = m_ui.m_modelCombox->currentIndex();
    // A model name is not translated but may move or be gone from the
    // refilled list: it is found again by its text, the fixed items by index.
    const QString modelName = model >= m_fixedModels ? m_ui.m_modelCombox->currentText() : QString();
    ResetItems(m_ui.m_stateCombox, m_fixedStates);
    ResetItems(m_ui.m_modelCombox, m_fixedModels);
    m_ui.retranslateUi(m_host);
    m_ui.m_stateCombox->setCurrentIndex(state);
    FitToTexts();
    for (const std::string& name : FoundModels()) {
        AddModel(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    }
    if (model < m_fixedModels) {
        m_ui.m_modelCombox->setCurrentIndex(model);
        return;
    }
    AddModel(modelName); // the choice stays, also when the last search did not see that model
    m_ui.m_modelCombox->setCurrentIndex(
        m_ui.m_modelCombox->findText(modelName, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
