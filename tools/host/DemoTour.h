#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// One step of the scripted demo: it waits until its window is up (shown, not under another
// modal window, and settled for a moment so that it has painted), takes its picture, then acts.
// An act may open a modal window; the tour goes on inside that window's loop, so the steps that
// follow work the window it opened, and the act returns when that window has closed.
struct DemoStep {
    // What the step does, as a failure names it.
    QString title;
    // The window the step waits for (objectName, or the Qt class of a dialog without a name).
    QString window;
    // File name of the picture, without ".png"; empty: none.
    QString picture;
    // The window photographed when it is not `window` (one under a box that `window` names).
    QString subject;
    std::function<void(QWidget* window)> act;
    // A window that may not come (a question asked only when something changed): when it is not
    // up once the step has waited a little, the step is skipped.
    bool optional = false;
};

// Runs the steps one after the other from the event loop, and writes each picture into the
// folder given (none when it is empty). A step whose window does not come up in time, whose act
// fails, or a failure reported from outside (fail) stops the tour: it then closes every modal
// window, so that the calls that opened them return, and reports. `finished` runs once, with 0
// when every step ran and 1 otherwise, after the last act has returned.
class DemoTour : public QObject {
public:
    DemoTour(std::vector<DemoStep> steps, QString pictureDir,
             std::function<void(int exitCode)> finished, QObject* parent = nullptr);

    void start();
    // Stops the tour at the current step with this reason.
    void fail(const QString& reason);
    bool failed() const { return m_failed; }
    // Why the tour failed, naming the step; empty while it has not.
    const QString& reason() const { return m_reason; }

private:
    void schedule(int ms);
    void poll();
    void runStep(const DemoStep& step, QWidget* window);
    void takePicture(const DemoStep& step, QWidget* window);
    void closeModalWindows();
    void finish(int exitCode);

    std::vector<DemoStep> m_steps;
    QString m_pictureDir;
    std::function<void(int)> m_finished;
    std::size_t m_next = 0;
    int m_pictureCount = 0;
    // Acts still running: each that opened a modal window waits in its loop.
    int m_acting = 0;
    QString m_current; // title of the step that acts, or waits when it never came
    QString m_reason;
    bool m_failed = false;
    bool m_done = false;
    QElapsedTimer m_waiting;   // since the current step began to wait for its window
    QElapsedTimer m_unwinding; // since the tour failed
    QPointer<QWidget> m_settling;
    QElapsedTimer m_settled; // since m_settling was first seen up
};
