#include "framework/shell/U_ORVIK.h"

#include "framework/shell/Statement.h"
#include "framework/shell/StatementLayout.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/RunUnderSavepoint.h"

#include <cmath>

using platform::data::DataError;
using platform::data::DataSet;
using platform::data::Field;
using platform::data::FieldType;

namespace {

// Null reads as empty text; numbers in their usual text form.
QString variantText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString GetNomeEmpresa(double company) {
    if (company <= 0)
        return QStringLiteral("<Todas>");
    Statement q;
    q->setSql("select RAZAO_SOCIAL NOME from ORVIK_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q->setParam("empresa", company);
    q->open();
    if (q->isEmpty())
        return QString();
    QString name = q->fieldByName("NOME").asString();
    // Only the plain letters: the names are stored with their accents, and an accented
    // lower-case letter stays as the users typed it.
    for (QChar& c : name)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return name;
}

QImage GetLogotipo() {
    // A missing or broken logo only leaves a report without its picture; it never stops one.
    try {
        Statement q;
        q->sql() << "SELECT LOGOTIPO FROM ORVIK_FIS.EMPRESA"
                 << " WHERE CODIGO_EMPRESA = PKG_ORVIK.GET_EMPRESA()";
        q->open();
        if (q->isEmpty())
            return QImage();
        const Field& logo = q->fieldByName("LOGOTIPO");
        if (logo.isNull())
            return QImage();
        QImage image;
        if (!image.loadFromData(logo.asBytes()))
            return QImage();
        return image;
    } catch (const std::exception&) {
        return QImage();
    }
}

QVariant GetEmpresa() {
    Statement q;
    q->setSql("select PKG_ORVIK.Get_Empresa() EMPRESA");
    q->open();
    return QVariant(q->fieldByName("EMPRESA").asInteger());
}

double currentCompany() {
    return GetEmpresa().toDouble();
}

double GetSequencial(const QString& sequenceName) {
    const QString name = statement_layout::trimBlanks(sequenceName);
    try {
        Statement q;
        // The name is bound and resolved by the server, so a caller's text never becomes SQL.
        q->setSql("SELECT nextval(CAST(:sequencia AS regclass)) SEQUENCIAL");
        q->setParam("sequencia", name);
        // Under a savepoint inside the host's transaction: a sequence that cannot be read must
        // not leave that transaction aborted and the host's earlier work lost with it.
        platform::data::runUnderSavepoint(q->database(), [&q] { q->open(); });
        return q->fieldByName("SEQUENCIAL").asFloat();
    } catch (const std::exception&) {
        throw DataError("Sequence " + name + " não existe!");
    }
}

QDateTime GetDataServidor() {
    Statement q;
    // The server's clock when the statement runs (not the start of the host's transaction,
    // which may be hours old), with the offset of the session's time zone at that instant, so
    // that the result denotes an instant even when the server runs in another zone.
    // Whole seconds cut off, not rounded, as the server's date type holds them.
    q->setSql("SELECT CAST(date_trunc('second', c.t) AS timestamp(0)) \"Data\", "
              "CAST(EXTRACT(TIMEZONE FROM c.t) AS integer) \"Offset\" "
              "FROM (SELECT clock_timestamp() t) c");
    q->open();
    const QDateTime wall = q->fieldByName("Data").asDateTime();
    const int offset = int(q->fieldByName("Offset").asInteger());
    return QDateTime(wall.date(), wall.time(), Qt::OffsetFromUTC, offset);
}

bool RegistroModificado(DataSet* dataSet) {
    if (dataSet == nullptr || !dataSet->active() || dataSet->recNo() < 0)
        return false;
    const DataSet::State state = dataSet->state();
    for (int i = 0; i < dataSet->fieldCount(); ++i) {
        const Field& f = dataSet->field(i);
        if (f.isBlob()) {
            if (f.modified())
                return true;
        } else if (state == DataSet::State::Edit) {
            if (variantText(f.value()) != variantText(f.oldValue()))
                return true;
        } else if (state == DataSet::State::Insert) {
            if (!f.isNull())
                return true;
        }
    }
    return false;
}

QVariant IIF(const QVariant& condition, const QVariant& ifTrue, const QVariant& ifFalse) {
    return condition.toBool() ? ifTrue : ifFalse;
}

double asNumber(const QVariant& value) {
    return value.isNull() ? 0.0 : value.toDouble();
}

QString numberText(const QVariant& value) {
    return QString::number(qint64(std::llround(asNumber(value))));
}

QString GetParametrosSessao() {
    Statement q;
    // '*' is no wildcard in LIKE, so the pattern takes exactly the names that begin with the
    // five characters of the prefix.
    q->setSql("select * from orvik.orvik_session where name like '*BDE*%' order by n_value");
    q->open();
    QString text;
    for (q->first(); !q->eof(); q->next()) {
        QString name = q->fieldByName("NAME").asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        text += name + '=' + q->fieldByName("C_VALUE").asString() + "\r\n";
    }
    q->close();
    q->setSql("delete from orvik.orvik_session where name like '*BDE*%'");
    q->execSql();
    return text;
}
