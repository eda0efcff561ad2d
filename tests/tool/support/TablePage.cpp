/*
 * Builds the settings form for a test page and hands its table, page label, buttons and side table
 * to the base. The overridden hooks only record what the base passes in, in call order, and count
 * select-all resets.
 */
#include "TablePage.h"

#include <QHeaderView>

TablePage::TablePage(int columns) : BaseSettingForm(nullptr), m_columns(columns)
{
    m_ui.setupUi(this);
    Init(m_ui.m_setTable, m_ui.m_lblPage, m_ui.m_setPreBtn, m_ui.m_setNextBtn, m_ui.m_leftTableWidget);
}

void TablePage::OnCurrentDeviceChanged(IDevice* device) { m_currentDevices.push_back(device); }

void TablePage::InitTableColumns()
{
    static const int widths[] = {36, 80, 131, 99, 118, 60, 61};
    m_table->setColumnCount(m_columns);
    for (int column = 0; column < m_columns; ++column) {
        m_table->setColumnWidth(column, widths[column]);
    }
    InitNumberColumn();
    InitHeaderStyle();
    // More than six columns, as on the batch page, allow several selected rows; fewer allow one.
    m_table->setSelectionMode(m_columns > 6 ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

void TablePage::UpdateDeviceRow(IDevice* device) { m_markedRows.push_back(device); }

void TablePage::ResetSelectAll() { ++m_selectAllResets; }
