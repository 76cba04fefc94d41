/*
 * Builds the ICMS history browser's layout: a read-only grid on the base form's DS_MainTable data
 * source, added to the client layout.
 */
#include "fiscal/icms_history/TCF_HistoricoICMS.h"

#include "platform/ui/DBGrid.h"

#include <QHeaderView>
#include <QPalette>
#include <QVBoxLayout>

TCF_HistoricoICMS::TCF_HistoricoICMS(QWidget* parent)
    : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("CF_HistoricoICMS"));
    DBGrid1 = new platform::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(DS_MainTable);
    // Column titles are painted black through the header palette's ButtonText role.
    QPalette titles = DBGrid1->horizontalHeader()->palette();
    titles.setColor(QPalette::ButtonText, Qt::black);
    DBGrid1->horizontalHeader()->setPalette(titles);
    clientLayout()->addWidget(DBGrid1);
}
