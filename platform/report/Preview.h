#pragma once

#include <functional>

#include <QPrintPreviewDialog>

#include "platform/report/Printout.h"

class QAction;
class QPrintPreviewWidget;

namespace platform::report {

// The print preview of a report, fit to the page, with a "Salvar como PDF" action on its
// toolbar. The file name comes from a provider (a save dialog by default) and a failure goes
// to an error handler (a message box by default); tests replace both.
class Preview : public QPrintPreviewDialog {
    Q_OBJECT

public:
    // Returns the chosen path, or an empty string when the user cancels.
    using FileNameProvider = std::function<QString(QWidget* parent)>;
    using ErrorHandler = std::function<void(QWidget* parent, const QString& message)>;

    explicit Preview(Printout printout, QWidget* parent = nullptr);

    const Printout& printout() const { return m_printout; }
    QAction* saveAsPdfAction() const { return m_saveAsPdf; }
    QPrintPreviewWidget* previewWidget() const { return m_previewWidget; }

    void setFileNameProvider(FileNameProvider provider) {
        m_fileNameProvider = std::move(provider);
    }
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

    // Asks for a file name and writes the PDF there; false when the user cancelled or the
    // file could not be written (the error handler has been told).
    bool saveAsPdf();

private:
    Printout m_printout;
    QAction* m_saveAsPdf = nullptr;
    QPrintPreviewWidget* m_previewWidget = nullptr;
    FileNameProvider m_fileNameProvider;
    ErrorHandler m_errorHandler;
};

} // namespace platform::report
