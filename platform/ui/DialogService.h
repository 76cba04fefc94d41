#pragma once

#include "platform/ui/DialogTypes.h"

#include <QList>
#include <functional>

class QWidget;

namespace platform::ui {

// Every message box of a library goes through its DialogService, so that tests can answer the
// boxes and read back what was asked. Without a responder a real modal QMessageBox runs.
class DialogService {
public:
    using Responder = std::function<Button(const MessageRecord&)>;

    DialogService() = default;
    DialogService(const DialogService&) = delete;
    DialogService& operator=(const DialogService&) = delete;

    // Shows a box and returns the button pressed. An empty title takes the caption of the type
    // from `captions`, else the service's default ("Informação", "Advertência", "Erro",
    // "Confirmação"). Escape or closing the window answers Cancel, No or Ok, whichever is
    // offered, in that order.
    Button messageBox(MessageType type, const QString& text, Buttons buttons,
                      const QString& title = {}, Button defaultButton = Button::NoButton,
                      const MessageCaptions& captions = {});

    // A plain information box with one OK button under the library's title.
    void showMessage(const QString& text);

    // The responder answers every box instead of a real one; an empty function removes it.
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    bool hasResponder() const { return static_cast<bool>(m_responder); }

    // Every box shown, in order, with its answer.
    const QList<MessageRecord>& records() const { return m_records; }
    void clearRecords() { m_records.clear(); }

    // Title of plain boxes (showMessage and the raw error box of Application::dispatch).
    void setApplicationTitle(const QString& title) { m_applicationTitle = title; }
    QString applicationTitle() const;

    static QString defaultTitle(MessageType type);
    static QString defaultCaption(Button button);

private:
    Button runBox(const MessageRecord& record);

    Responder m_responder;
    QList<MessageRecord> m_records;
    QString m_applicationTitle;
};

} // namespace platform::ui
