#include "tools/host/DemoTour.h"

#include "tools/host/DemoDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using demo_driver::describe;
using demo_driver::findWindow;
using demo_driver::isUp;

namespace {

constexpr int kPollMs = 50;
// A window is photographed and worked once it has been up this long: it has painted, and the
// handlers that its showing queued have run.
constexpr qint64 kSettleMs = 500;
// How long a step waits for its window. A screen opens in well under a second; a loaded machine
// or a sanitizer build takes longer, and only a window that never comes needs the whole wait.
constexpr qint64 kPatienceMs = 60000;
// How long an optional step looks for its window before it is skipped.
constexpr qint64 kOptionalMs = 2500;
// A message that no step expects stands in front of the awaited window until someone answers
// it; the walk gives up on it after this long instead of the whole wait.
constexpr qint64 kUnansweredMs = 5000;
// How long a failed tour may take to close its windows before the process gives up on them.
constexpr qint64 kUnwindMs = 30000;

void say(const QString& line) {
    std::fputs((line + '\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Closes a window the way that writes nothing: a question is answered No (or cancelled), a
// dialog is rejected, a form is closed (its own close may ask first; the next look answers).
void closeWithoutSaving(QWidget* window) {
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        for (const QMessageBox::ButtonRole role : {QMessageBox::NoRole, QMessageBox::RejectRole})
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == role) {
                    b->click();
                    return;
                }
        if (box->escapeButton() != nullptr) {
            box->escapeButton()->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
        return;
    }
    window->close();
}

} // namespace

DemoTour::DemoTour(std::vector<DemoStep> steps, QString pictureDir,
                   std::function<void(int)> finished, QObject* parent)
    : QObject(parent)
    , m_steps(std::move(steps))
    , m_pictureDir(std::move(pictureDir))
    , m_finished(std::move(finished)) {}

void DemoTour::start() {
    if (!m_pictureDir.isEmpty() && !QDir().mkpath(m_pictureDir))
        fail(QStringLiteral("não foi possível criar a pasta %1").arg(m_pictureDir));
    m_waiting.start();
    // One look at a time from here on: each schedules the next before it acts.
    schedule(0);
}

void DemoTour::schedule(int ms) {
    QTimer::singleShot(ms, this, [this] { poll(); });
}

void DemoTour::fail(const QString& reason) {
    if (m_failed || m_done)
        return;
    m_failed = true;
    m_unwinding.start();
    const QString step = m_current.isEmpty() ? QStringLiteral("início") : m_current;
    m_reason = QStringLiteral("a demonstração falhou no passo \"%1\": %2").arg(step, reason);
}

void DemoTour::poll() {
    if (m_done)
        return;
    if (m_failed) {
        closeModalWindows();
        return;
    }
    if (m_next >= m_steps.size()) {
        if (m_acting == 0) {
            finish(0);
            return;
        }
        if (m_waiting.elapsed() > kPatienceMs)
            fail(QStringLiteral("o roteiro terminou com %1 aberta")
                     .arg(describe(QApplication::activeModalWidget())));
        schedule(kPollMs);
        return;
    }
    const DemoStep& step = m_steps[m_next];
    QWidget* window = findWindow(step.window);
    if (!isUp(window)) {
        m_settling = nullptr;
        if (step.optional && m_waiting.elapsed() > kOptionalMs) {
            ++m_next;
            m_waiting.restart();
            schedule(0);
            return;
        }
        QWidget* front = QApplication::activeModalWidget();
        const bool unanswered =
            front != nullptr && (qobject_cast<QMessageBox*>(front) != nullptr ||
                                 front->objectName() == QLatin1String("F_Erro"));
        if (m_waiting.elapsed() > (unanswered ? kUnansweredMs : kPatienceMs)) {
            m_current = step.title;
            fail(QStringLiteral("%1 não apareceu; à frente está %2")
                     .arg(step.window, describe(front ? front : QApplication::activeWindow())));
        }
        schedule(kPollMs);
        return;
    }
    if (m_settling != window) {
        m_settling = window;
        m_settled.start();
    }
    if (m_settled.elapsed() < kSettleMs) {
        schedule(kPollMs);
        return;
    }
    m_settling = nullptr;
    ++m_next;
    m_waiting.restart();
    // The next look runs inside whatever modal loop the act opens.
    schedule(kPollMs);
    runStep(step, window);
}

void DemoTour::runStep(const DemoStep& step, QWidget* window) {
    m_current = step.title;
    demo_driver::activate(window);
    takePicture(step, window);
    if (m_failed || !step.act)
        return;
    ++m_acting;
    try {
        step.act(window);
    } catch (const std::exception& e) {
        m_current = step.title;
        fail(QString::fromUtf8(e.what()));
    }
    --m_acting;
}

void DemoTour::takePicture(const DemoStep& step, QWidget* window) {
    if (m_pictureDir.isEmpty() || step.picture.isEmpty())
        return;
    QWidget* subject = step.subject.isEmpty() ? window : findWindow(step.subject);
    if (subject == nullptr) {
        fail(QStringLiteral("%1 não está aberta para a foto").arg(step.subject));
        return;
    }
    const QString file = QDir(m_pictureDir)
                             .filePath(QStringLiteral("%1-%2.png")
                                           .arg(++m_pictureCount, 2, 10, QChar('0'))
                                           .arg(step.picture));
    if (!subject->grab().save(file, "PNG")) {
        fail(QStringLiteral("não foi possível gravar %1").arg(file));
        return;
    }
    say(QStringLiteral("screenshot: %1").arg(file));
}

void DemoTour::closeModalWindows() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr && m_acting == 0) {
        finish(1);
        return;
    }
    if (m_unwinding.elapsed() > kUnwindMs) {
        // The windows would not close: the modules' loops cannot be left, so neither can the
        // process's; it ends here with the reason and the failure code.
        std::fputs(("erro: " + m_reason + "; as janelas não fecharam\n").toUtf8().constData(),
                   stderr);
        std::_Exit(1);
    }
    // The next look is scheduled first: a close can open a modal loop of its own (a question,
    // an error), which the next look then answers.
    schedule(200);
    if (modal != nullptr)
        closeWithoutSaving(modal);
}

void DemoTour::finish(int exitCode) {
    m_done = true;
    if (m_finished)
        m_finished(exitCode);
}
