#include "platform/report/Preview.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include "platform/report/ReportError.h"

namespace platform::report {

namespace {

QString askPdfFileName(QWidget* parent) {
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar como PDF"),
                                                QString(), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    return path;
}

void showError(QWidget* parent, const QString& message) {
    QMessageBox::warning(parent, QStringLiteral("Salvar como PDF"), message);
}

} // namespace

Preview::Preview(Printout printout, QWidget* parent)
    : QPrintPreviewDialog(parent)
    , m_printout(std::move(printout))
    , m_fileNameProvider(askPdfFileName)
    , m_errorHandler(showError) {
    if (!m_printout.document().title.isEmpty())
        setWindowTitle(m_printout.document().title);
    m_printout.preparePrinter(*printer());

    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        // The preview's printer already has the report's sheet; here it is only painted.
        QPainter painter(target);
        for (int index = 0; index < m_printout.pageCount(); ++index) {
            if (index > 0)
                target->newPage();
            m_printout.paintPage(painter, index);
        }
    });

    m_previewWidget = findChild<QPrintPreviewWidget*>();
    if (m_previewWidget)
        m_previewWidget->setZoomMode(QPrintPreviewWidget::FitInView);

    m_saveAsPdf = new QAction(QStringLiteral("Salvar como PDF"), this);
    m_saveAsPdf->setObjectName(QStringLiteral("saveAsPdf"));
    connect(m_saveAsPdf, &QAction::triggered, this, [this] { saveAsPdf(); });
    if (auto* toolBar = findChild<QToolBar*>())
        toolBar->addAction(m_saveAsPdf);
    else
        addAction(m_saveAsPdf);
}

bool Preview::saveAsPdf() {
    const QString path = m_fileNameProvider(this);
    if (path.isEmpty())
        return false;
    try {
        m_printout.exportPdf(path);
    } catch (const ReportError& error) {
        m_errorHandler(this, QString::fromStdString(error.what()));
        return false;
    }
    return true;
}

} // namespace platform::report
