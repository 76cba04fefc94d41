#pragma once

// Answers real message boxes from the event loop. A module loaded with dlopen keeps its dialogs
// service to itself, so its boxes are real modal QMessageBoxes; while an answerer lives, a timer
// that fires inside whatever modal loop runs finds each visible box, records its icon, title,
// text and button captions, and presses the button whose caption comes next in the queue.
//
// Captions compare without their mnemonic marks ("Sim" presses "&Sim"). With the queue empty,
// or when the queued caption is not on the box, the box's escape button is pressed so that the
// test goes on, and the test fails in the second case; the record says what was pressed.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace testsupport {

// One real box as it was shown, and the caption of the button pressed.
struct ShownBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList buttons;
    QString answer;
};

class MessageBoxAnswerer : public QObject {
public:
    MessageBoxAnswerer();

    // Captions of the buttons to press on the next boxes, in order.
    void answer(const QStringList& captions) { m_answers += captions; }
    const QList<ShownBox>& boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }
    // Answers queued but not used yet.
    const QStringList& unusedAnswers() const { return m_answers; }

private:
    void look();

    QTimer m_timer;
    QStringList m_answers;
    QList<ShownBox> m_boxes;
};

} // namespace testsupport
