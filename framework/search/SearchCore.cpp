#include "framework/search/SearchCore.h"

#include "framework/shell/FrameworkError.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/RunUnderSavepoint.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>

void SearchCore::readColumns(const platform::data::DataSet& result) {
    m_textColumns.clear();
    for (int i = 0; i < result.fieldCount(); ++i)
        m_textColumns.insert(result.field(i).fieldName(),
                             search_rules::isTextType(result.field(i).type()));
}

bool SearchCore::isTextColumn(const QString& fieldName) const {
    return m_textColumns.value(fieldName, true);
}

QString SearchCore::conditionLine(const QString& fieldName, const QString& op,
                                  const QString& typedText, search_rules::CaseMode mode) const {
    return search_rules::conditionLine(fieldName, op, typedText, mode, isTextColumn(fieldName));
}

void SearchCore::openProtected(platform::data::Query& query) {
    platform::data::runUnderSavepoint(query.database(), [&] { query.open(); });
}

SearchCore::Matches SearchCore::countMatches(platform::data::DataSet& rows) {
    if (rows.isEmpty())
        return Matches::None;
    rows.first();
    rows.next();
    const bool several = !rows.eof();
    rows.first();
    return several ? Matches::Several : Matches::One;
}

QVariant SearchCore::acceptedValue(platform::data::Query& query, int resultField) {
    if (!query.active())
        throw FrameworkError(QStringLiteral("The search has no open result to accept"));
    if (resultField < 1 || resultField > query.fieldCount()) {
        throw FrameworkError(QStringLiteral("Result field %1 is not one of the %2 columns")
                                 .arg(resultField)
                                 .arg(query.fieldCount()));
    }
    if (query.isEmpty() || query.field(resultField - 1).isNull())
        return QVariant();
    return query.field(resultField - 1).value();
}

search_rules::CaseMode SearchCore::caseMode(const QRadioButton* upper, const QRadioButton* lower) {
    if (upper->isChecked())
        return search_rules::CaseMode::Upper;
    if (lower->isChecked())
        return search_rules::CaseMode::Lower;
    return search_rules::CaseMode::Identical;
}

QComboBox* SearchCore::operatorList(QWidget* parent, const QStringList& captions) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("ComboBox2"));
    list->setEditable(false);
    list->addItems(captions);
    return list;
}

QComboBox* SearchCore::fieldList(QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("ComboBox1"));
    list->setEditable(false);
    list->setMinimumContentsLength(14);
    return list;
}

SearchCore::ResultList SearchCore::resultList(QWidget* parent) {
    auto* query = new platform::data::Query(parent);
    query->setObjectName(QStringLiteral("Query"));
    query->setDatabaseName(QStringLiteral("Data_Base"));
    auto* source = new platform::data::DataSource(query, parent);
    source->setObjectName(QStringLiteral("DataSource1"));
    auto* grid = new platform::ui::DBGrid(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    grid->setDataSource(source);
    return {query, source, grid};
}

SearchCore::CaseModeButtons SearchCore::caseModeButtons(QWidget* parent) {
    CaseModeButtons b{new QRadioButton(QStringLiteral("&Maiúsculas"), parent),
                      new QRadioButton(QStringLiteral("Mi&núsculas"), parent),
                      new QRadioButton(QStringLiteral("&Idêntico"), parent)};
    b.upper->setObjectName(QStringLiteral("RadioMaiuscula"));
    b.lower->setObjectName(QStringLiteral("RadioMinuscula"));
    b.identical->setObjectName(QStringLiteral("RadioIdentico"));
    b.upper->setChecked(true);
    return b;
}

bool SearchCore::isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
