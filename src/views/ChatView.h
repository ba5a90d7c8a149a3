#pragma once

#include "ChatTimer.h"
#include "CustomCallout.h"
#include "View.h"

#include "XmlEntry.h"
#include <QPointer>
#include <QTimer>

class ChatOutbox;
class ChatViewHistory;
Q_MOC_INCLUDE("ChatOutbox.h")
Q_MOC_INCLUDE("ChatViewHistory.h")

// The chat screen of one chat in progress. While shown it is attached to the chat's timer and
// polls itself (with the typing indicator); going back hands the cursor back to the timer.
class ChatView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")
    Q_PROPERTY(QString viewTitle READ viewTitle NOTIFY viewTitleChanged)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool sendBtnEnableFlag READ sendBtnEnableFlag NOTIFY sendBtnEnableFlagChanged)
    Q_PROPERTY(QString chatToBeSentText READ chatToBeSentText WRITE setChatToBeSentText NOTIFY
                   chatToBeSentTextChanged)
    Q_PROPERTY(double chatSessionId READ chatSessionId CONSTANT)
    Q_PROPERTY(ChatViewHistory *chatHistory READ chatHistory CONSTANT)
    // The operator's lines not yet in the history: sending, not sent (Retry, Discard) or sent.
    Q_PROPERTY(ChatOutbox *outbox READ outbox CONSTANT)
    // False while the server is asked to end the chat.
    Q_PROPERTY(bool terminateChatBtnEnableFlag READ terminateChatBtnEnableFlag NOTIFY
                   terminateChatBtnEnableFlagChanged)

public:
    explicit ChatView(QObject *parent = nullptr);
    ~ChatView() override;
    QUrl qmlSource() const override;

    QString viewTitle() const { return m_viewTitle; }
    QString language() const { return m_language; }
    QString userLanguageCode() const { return m_userLanguageCode; }
    bool sendBtnEnableFlag() const { return m_sendBtnEnableFlag; }
    QString chatToBeSentText() const { return m_chatToBeSentText; }
    void setChatToBeSentText(const QString &text);
    double chatSessionId() const { return m_chatSessionId; }
    ChatViewHistory *chatHistory() const { return m_history; }
    ChatOutbox *outbox() const;
    bool terminateChatBtnEnableFlag() const { return !m_terminating; }

    XmlEntry userNode() const { return m_userNode; }
    void setUserNode(const XmlEntry &node) { m_userNode = node; }
    double messageId() const { return m_messageId; }
    void setMessageId(double id) { m_messageId = id; }
    ChatTimer *chatTimer() const { return m_chatTimer; }
    void setChatTimer(ChatTimer *timer) { m_chatTimer = timer; }
    CustomCallout *startupCallOut() const { return m_startupCallOut; }
    double previousTypedEpoch() const { return m_previousTypedEpoch; }
    double currentTypedEpoch() const { return m_currentTypedEpoch; }

    // The visitor's language name for a language code ("English" for any unknown code).
    static QString languageName(const QString &code);
    // What a history line shows of a link message: the anchor's visible text.
    static QString linkText(const QString &message);

    // The poll, called by the attached timer on every tick.
    Q_INVOKABLE void sendChatRequest();
    void chatReceivedResultHandler(const XmlEntry &reply);
    void chatReceivedFaultHandler(const QString &fault);

    // Ends the chat (after the operator confirmed): the screen stays until the server has
    // ended it; when it has not, the chat goes on and the operator is told.
    Q_INVOKABLE void terminateChat();
    // What ending a chat leaves behind: no timer, no stored flag, no lines to send.
    static void chatEnded(qint64 chatSessionId);

    // A key was released in the message input. Shift+Enter breaks the line and sends nothing.
    Q_INVOKABLE void chatToBeSentTxtInputKeyUpHandler(int key, int modifiers = 0);
    // A key went down in the message input: true when the input must not take it (Enter alone
    // sends, so it adds no line break).
    Q_INVOKABLE bool chatToBeSentTxtInputKeyDownHandler(int key, int modifiers) const;
    // Opens a history message's page or link in the desktop's browser, only at the operator's
    // touch and only for an http or https address. False when it is not opened.
    Q_INVOKABLE bool openLink(int row) const;
    // The address in a link message's anchor; empty when it has none.
    static QString linkAddress(const QString &message);
    Q_INVOKABLE void sendChatBtnClickHandler();
    Q_INVOKABLE void pushBtnClickHandler();
    Q_INVOKABLE void sendLinkBtnClickHandler();
    Q_INVOKABLE void terminateChatBtnClickHandler();
    Q_INVOKABLE void closeChatBtnClickHandler();
    Q_INVOKABLE void backBtnClickHandler();
    // Opens the saved replies over the screen; the one touched goes into the input.
    Q_INVOKABLE void quickRepliesBtnClickHandler();
    void insertQuickReply(const QString &text);

    // An action button's icon for the device density.
    Q_INVOKABLE QUrl icon(const QString &name) const;

signals:
    void viewTitleChanged();
    void languageChanged();
    void sendBtnEnableFlagChanged();
    void chatToBeSentTextChanged();
    void terminateChatBtnEnableFlagChanged();

protected:
    void viewCreated() override;
    void viewActivated() override;
    void viewDeactivated() override;

private:
    void setSendBtnEnableFlag(bool enabled);
    void sendText();
    void handBack();
    void schedulePleaseWaitClose();
    void closePleaseWait();
    void popSelf();
    // The half-typed line outlives the screen: held by the application for the run.
    void keepDraft();
    void restoreDraft();
    // Opens a panel that acts on this chat; it closes when the screen is left.
    void openChatPanel(CustomCallout *host);
    void closeChatPanels();
    void setTerminating(bool terminating);

    XmlEntry m_userNode;
    double m_chatSessionId = 0;
    QString m_viewTitle;
    QString m_userLanguageCode;
    QString m_language;
    double m_messageId = 1;
    QPointer<ChatTimer> m_chatTimer;
    QPointer<CustomCallout> m_startupCallOut;
    QTimer m_pleaseWaitTimer;
    bool m_sendBtnEnableFlag = false;
    double m_previousTypedEpoch = 0;
    double m_currentTypedEpoch = 0;
    // A key went up over non-blank input since the last poll (two in one millisecond included).
    bool m_typedSincePoll = false;
    QString m_chatToBeSentText;
    ChatViewHistory *m_history;
    QList<QPointer<CustomCallout>> m_chatPanels;
    bool m_terminating = false;
    // Held while the screen lives; none once the chat has ended.
    QPointer<ChatOutbox> m_outbox;
};
