#pragma once

// Small database questions that every screen asks. Each routine that touches the database runs
// one statement on a statement object of its own on "Data_Base" and releases it before it
// returns, whether the statement succeeded or failed.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

namespace platform::data {
class DataSet;
}

// Name of the company, letters a to z in capitals (accented letters stay as they are);
// "<Todas>" for 0 or less without asking the database; empty when there is no such company.
QString GetNomeEmpresa(double company);

// Logo of the session's current company; a null image when there is none, when the stored
// bytes are no image, or on any failure (never an error).
QImage GetLogotipo();

// GetUsuario, GetValor and GetConfig: U_ORVIK_accounting.h (the accounting library's only).

// The session's current company (an integer; null reads as 0).
QVariant GetEmpresa();

// The session's current company as the number every screen carries a company in.
double currentCompany();

// Next value of a sequence. The name is trimmed of spaces and control characters and bound,
// never written into the statement; any failure becomes "Sequence <name> não existe!".
double GetSequencial(const QString& sequenceName);

// The server's date and time (second precision) as the server's session sees it. The result
// carries the session time zone's offset from UTC, so that comparing it with another date-time
// compares instants, while date() and time() still read the server's wall clock.
QDateTime GetDataServidor();

// True when the current record of the data set was changed (see the field rules in the
// source); false for no data set, a closed one or one without a current record.
bool RegistroModificado(platform::data::DataSet* dataSet);

// The second value when the condition reads as true, otherwise the third.
QVariant IIF(const QVariant& condition, const QVariant& ifTrue, const QVariant& ifFalse);

// A field's or a parameter's value as a number; null reads as 0.
double asNumber(const QVariant& value);

// A number as the text of a whole number, as company numbers and account keys are written into
// the screens' lookup statements (null reads as 0).
QString numberText(const QVariant& value);

// Consumes the session parameter rows that the host left for this library and returns them as
// name=value lines, each ended by CR LF. Commits nothing.
QString GetParametrosSessao();
