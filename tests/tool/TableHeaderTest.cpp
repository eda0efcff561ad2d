/*
 * Tests the table header strip that TableHeaderForm builds on a host widget. SetupUi creates the
 * named children, and ConnectSignals relays the two combo boxes' index changes as SigStateChange
 * and SigModelChange. The model box holds three fixed items followed by models added with
 * AddModel. A language change through the Linguaset singleton rebuilds both boxes, keeps the state
 * index and the chosen model, and drops added models that the last fake search did not find. The
 * singleton and the fake SDK state outlive each test, so TearDown resets both.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "Linguaset.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "ComboKeys.h"
#include "FakeSearch.h"
#include "TableHeaderForm.h"

namespace {

// Collects the item texts in order, so comparisons also check order and duplicates.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

class TableHeaderTest : public ::testing::Test {
protected:
    // Looks the child up by object name under the host, independent of the header's own accessors.
    QComboBox* Combo(const char* name) { return m_host.findChild<QComboBox*>(QString::fromLatin1(name)); }

    void SetUp() override
    {
        m_header.SetupUi(&m_host);
        // ConnectSignals has to come after SetupUi; on a header without its strip it connects
        // nothing.
        m_header.ConnectSignals();
    }
    void TearDown() override
    {
        // Resets the language to 0 and the fake SDK, since the singleton would otherwise carry one
        // test's state into the next.
        Linguaset::GetInstance()->TranslationLan(0);
        fakesdk::Reset();
    }

    QWidget m_host;
    TableHeaderForm m_header;
};

TEST_F(TableHeaderTest, StripIsBuiltOnTheHostWithTheFormsNamesAndTexts)
{
    EXPECT_EQ(m_host.objectName(), QStringLiteral("TableHeaderForm"));
    EXPECT_EQ(m_host.minimumSize(), QSize(464, 40));
    EXPECT_EQ(m_host.maximumSize(), QSize(1024, 768));
    const struct {
        const char* name;
        const char* className;
    } children[] = {{"widget", "QWidget"},
                    {"widget_3", "QWidget"},
                    {"label", "QLabel"},
                    {"line", "QFrame"},
                    {"m_stateCombox", "QComboBox"},
                    {"line_2", "QFrame"},
                    {"m_modelCombox", "QComboBox"},
                    {"line_5", "QFrame"},
                    {"label_5", "QLabel"},
                    {"line_6", "QFrame"},
                    {"label_6", "QLabel"}};
    for (const auto& child : children) {
        const QObject* found = m_host.findChild<QObject*>(QString::fromLatin1(child.name));
        ASSERT_NE(found, nullptr) << child.name;
        EXPECT_STREQ(found->metaObject()->className(), child.className) << child.name;
    }
    EXPECT_EQ(m_host.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("NO."));
    EXPECT_EQ(m_host.findChild<QLabel*>(QStringLiteral("label_5"))->text(), QStringLiteral("MAC"));
    EXPECT_EQ(m_host.findChild<QLabel*>(QStringLiteral("label_6"))->text(), QStringLiteral("IP"));
    EXPECT_EQ(m_host.findChild<QWidget*>(QStringLiteral("widget"))->maximumSize(), QSize(464, 40));
    // The state box is as wide as its widest item needs, 72 px at least; the
    // model box takes what its column keeps; the columns fill the strip.
    const std::vector<int>& columns = m_header.ColumnWidths();
    // Five columns summing to 464 fill the strip's 464 px width exactly.
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(std::accumulate(columns.begin(), columns.end(), 0), 464);
    EXPECT_GE(m_header.StateCombox()->maximumWidth(), 72);
    // The state box is kept 8 px narrower than column 1 and the model box at least 21 px narrower
    // than column 2, both 21 px high.
    EXPECT_EQ(m_header.StateCombox()->maximumSize(), QSize(columns[1] - 8, 21));
    EXPECT_EQ(m_header.ModelCombox()->minimumSize(), QSize(columns[2] - 21, 21));
    EXPECT_EQ(Items(m_header.StateCombox()), (QStringList{"All", "Connected", "Disconnected", "Diff subnet"}));
    EXPECT_EQ(Items(m_header.ModelCombox()), (QStringList{"All", "Orvandel", "Other"}));
    EXPECT_TRUE(m_header.StateCombox()->styleSheet().contains(QStringLiteral(":/arrow/arrow_press")));
}

// Only exact text matches are skipped: the second "IPC7000" and the fixed "Other" are skipped,
// while "ipc7000" differs by case and is added, all in call order.
TEST_F(TableHeaderTest, AddModelSkipsExactDuplicatesOnly)
{
    for (const char* name : {"IPC7000", "IPC7000", "ipc7000", "Other", "IPC9000"}) {
        m_header.AddModel(QString::fromLatin1(name));
    }
    EXPECT_EQ(Items(m_header.ModelCombox()),
              (QStringList{"All", "Orvandel", "Other", "IPC7000", "ipc7000", "IPC9000"}));
}

TEST_F(TableHeaderTest, RetranslationKeepsBothIndexesAndTheFoundModels)
{
    ASSERT_TRUE(SearchWithModels({"IPC7000", "IPC9000"}));
    // "not found this time" is added but was not in the search, so it is dropped on retranslation.
    for (const char* name : {"IPC7000", "IPC9000", "not found this time"}) {
        m_header.AddModel(QString::fromLatin1(name));
    }
    ChooseByKeys(Combo("m_stateCombox"), 2);
    ChooseByKeys(Combo("m_modelCombox"), 4);
    // The spies start after the choices, so they see only the signals from retranslation.
    QSignalSpy states(&m_header, &TableHeaderForm::SigStateChange);
    QSignalSpy models(&m_header, &TableHeaderForm::SigModelChange);

    Linguaset::GetInstance()->TranslationLan(1);

    EXPECT_EQ(Items(m_header.StateCombox()), (QStringList{"Alle", "Verbunden", "Getrennt", "Anderes Netz"}));
    // Index 4 was "IPC9000" before the change and is still "IPC9000" after it, because only the
    // unfound model at index 5 was dropped.
    EXPECT_EQ(Items(m_header.ModelCombox()), (QStringList{"Alle", "Orvandel", "Andere", "IPC7000", "IPC9000"}));
    EXPECT_EQ(m_header.StateCombox()->currentIndex(), 2);
    EXPECT_EQ(m_header.ModelCombox()->currentIndex(), 4);
    // The page rebuilds on every change; the last one carries the kept index.
    ASSERT_FALSE(states.isEmpty());
    ASSERT_FALSE(models.isEmpty());
    EXPECT_EQ(states.last().at(0).toInt(), 2);
    EXPECT_EQ(models.last().at(0).toInt(), 4);
    EXPECT_EQ(m_host.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Nr."));

    // A second language change keeps the same indexes: state 2 becomes the Spanish text, and model
    // 4 still names IPC9000.
    Linguaset::GetInstance()->TranslationLan(2);
    EXPECT_EQ(m_header.StateCombox()->currentText(), QStringLiteral("Desconectada"));
    EXPECT_EQ(m_header.ModelCombox()->currentText(), QStringLiteral("IPC9000"));
}

// Worked cases: in the first, the box holds IPC9000 and IPC5000 with IPC5000 chosen at index 4;
// the search found IPC7000 only, so IPC9000 is dropped, IPC7000 is added, and IPC5000 stays
// because it is chosen. In the second, the chosen IPC7000 moves up from index 4 to index 3. In the
// third, nothing was found, yet the chosen IPC9000 stays.
TEST_F(TableHeaderTest, RetranslationKeepsTheChosenModelByItsName)
{
    struct Case {
        const char* name;
        std::set<std::string> found; // by the last search
        QStringList listed;          // added to the box before
        int chosen;
        QStringList after;
    } const cases[] = {
        {"a model of an earlier search",
         {"IPC7000"},
         {"IPC9000", "IPC5000"},
         4,
         {"Alle", "Orvandel", "Andere", "IPC7000", "IPC5000"}},
        {"a model that moves up", {"IPC7000"}, {"IPC9000", "IPC7000"}, 4, {"Alle", "Orvandel", "Andere", "IPC7000"}},
        {"nothing found now", {}, {"IPC9000"}, 3, {"Alle", "Orvandel", "Andere", "IPC9000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to English with "All" and nothing found: the box holds its fixed items only.
        ChooseByKeys(Combo("m_modelCombox"), 0);
        ASSERT_TRUE(SearchWithModels({}));
        Linguaset::GetInstance()->TranslationLan(0);
        ASSERT_EQ(m_header.ModelCombox()->count(), 3);
        for (const QString& model : c.listed) {
            m_header.AddModel(model);
        }
        ChooseByKeys(Combo("m_modelCombox"), c.chosen);
        const QString chosen = m_header.ModelCombox()->currentText();
        ASSERT_TRUE(SearchWithModels(c.found));
        QSignalSpy models(&m_header, &TableHeaderForm::SigModelChange);

        Linguaset::GetInstance()->TranslationLan(1);

        EXPECT_EQ(Items(m_header.ModelCombox()), c.after);
        EXPECT_EQ(m_header.ModelCombox()->currentText(), chosen);
        // The page's last rebuild filters by the kept name.
        ASSERT_FALSE(models.isEmpty());
        // The last signal carries the rebuilt index of the kept name, for example 3 in the second
        // case.
        EXPECT_EQ(models.last().at(0).toInt(), m_header.ModelCombox()->currentIndex());
    }
}

TEST_F(TableHeaderTest, CombosRelayTheirIndexChanges)
{
    QSignalSpy states(&m_header, &TableHeaderForm::SigStateChange);
    QSignalSpy models(&m_header, &TableHeaderForm::SigModelChange);
    // Choosing by keys steps through each item, so the state box signals 1, 2 and 3, while the
    // model box, which moves only one step, signals once.
    ChooseByKeys(Combo("m_stateCombox"), 3);
    ChooseByKeys(Combo("m_modelCombox"), 1);
    ASSERT_EQ(states.size(), 3); // 1, 2, 3
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(states.last()[0].toInt(), 3);
    EXPECT_EQ(models[0][0].toInt(), 1);
    EXPECT_EQ(m_header.StateCombox(), Combo("m_stateCombox"));
    EXPECT_EQ(m_header.ModelCombox(), Combo("m_modelCombox"));
}

// A header whose SetupUi never ran ignores retranslation, AddModel, InitStyle and ConnectSignals,
// and both combo accessors return null.
TEST_F(TableHeaderTest, HeaderWithoutItsStripIgnoresEverything)
{
    TableHeaderForm unset;
    Linguaset::GetInstance()->TranslationLan(1); // retranslates `unset` too
    unset.AddModel(QStringLiteral("IPC7000"));
    unset.InitStyle();
    unset.ConnectSignals();
    EXPECT_EQ(unset.StateCombox(), nullptr);
    EXPECT_EQ(unset.ModelCombox(), nullptr);
}

TEST_F(TableHeaderTest, InitStyleAddsTheRightBorder)
{
    // Before InitStyle the strip's style sheet has no right border; InitStyle adds one.
    auto* strip = m_host.findChild<QWidget*>(QStringLiteral("widget_3"));
    EXPECT_FALSE(strip->styleSheet().contains(QStringLiteral("border-right")));
    m_header.InitStyle();
    EXPECT_TRUE(strip->styleSheet().contains(QStringLiteral("border-right:1px solid #a0a0a0;")));
}

TEST_F(TableHeaderTest, HeaderScreenshots)
{
    const char* const languages[] = {"en", "de", "es"};
    ASSERT_TRUE(SearchWithModels({"IPC7000"}));
    m_header.AddModel(QStringLiteral("IPC7000"));
    m_header.InitStyle();
    m_host.resize(464, 40);
    // Each language is applied in turn, and the same pixel must show the strip's grey before the
    // picture is saved under that language's code.
    for (int language = 0; language < 3; ++language) {
        Linguaset::GetInstance()->TranslationLan(language);
        const QImage shown = Painted(m_host);
        EXPECT_EQ(At(shown, 300, 20), QColor(0xc8, 0xc8, 0xc8)) << "strip background";
        EXPECT_FALSE(SaveScreenshot(shown, QStringLiteral("table_header_%1").arg(languages[language])).isEmpty());
    }
}

} // namespace
