/*
 * Builds the navigator's two flat buttons and enables them from the state of the bound data set.
 * Clicks go through connectHandler and act on the data set that openDataSet returns, and
 * watchSource reruns updateButtons on the source's changes, so the enabled state follows the data
 * set.
 */
#include "platform/ui/DBNavigator.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/WatchSource.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSource;

namespace {

QToolButton* navigatorButton(QWidget* parent, const QString& glyph, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setText(glyph);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // NoFocus keeps the focus on the data control being edited when a button is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(25, 25);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent)
    : QFrame(parent)
    , m_insert(navigatorButton(this, QStringLiteral("+"), QStringLiteral("Inserir registro")))
    , m_delete(navigatorButton(this, QString(QChar(0x2212)), QStringLiteral("Excluir registro"))) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_insert);
    row->addWidget(m_delete);
    connectHandler(m_insert, &QToolButton::clicked, this, [this] {
        if (DataSet* ds = openDataSet())
            ds->insert();
    });
    connectHandler(m_delete, &QToolButton::clicked, this, [this] {
        // A click on an empty data set removes nothing.
        if (DataSet* ds = openDataSet(); ds && !ds->isEmpty())
            ds->remove();
    });
    updateButtons();
}

void DBNavigator::setDataSource(DataSource* source) {
    // The same source again needs no rewiring.
    if (source == m_source)
        return;
    m_source = source;
    // Changes reported by the new source rerun updateButtons; the connections are kept in
    // m_connections.
    watchSource(m_connections, source, this, [this] { updateButtons(); });
    updateButtons();
}

QToolButton* DBNavigator::button(Button which) const {
    return which == Button::Insert ? m_insert : m_delete;
}

DataSet* DBNavigator::openDataSet() const {
    DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    // Null when there is no source or data set, the set is closed, or the source is disabled; the
    // buttons treat null as unable to act.
    return ds && ds->active() && m_source->enabled() ? ds : nullptr;
}

void DBNavigator::updateButtons() {
    DataSet* ds = openDataSet();
    m_insert->setEnabled(ds != nullptr);
    // Delete also needs at least one fetched record.
    m_delete->setEnabled(ds && ds->fetchedCount() > 0);
}

} // namespace platform::ui
