/*
 * Runs the operator's screen for one chat. viewCreated comes first: it sets the session id that
 * keys the poll timer, draft, outbox and app-wide maps. viewActivated then attaches the screen to
 * the chat's timer, sendChatRequest posts a poll, and the reply handlers fill the history and mark
 * the timer's request completed. Typed text goes to the outbox, which does its own posting. On
 * leaving, handBack detaches the screen from the timer, which can outlive it, while chatEnded
 * clears what the app keeps for a terminated chat.
 */
#include "ChatView.h"

#include "ActionFaults.h"
#include "ChatOutbox.h"
#include "ChatTimer.h"
#include "ChatViewHistory.h"
#include "Constants.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "HttpReqHandler.h"
#include "MessageViews.h"
#include "PushPageView.h"
#include "ResourceManager.h"
#include "ScreenStack.h"
#include "SendLinkView.h"
#include "SessionsViewEntry.h"
#include "TerminateChatConfirmationView.h"
#include "UserSettings.h"
#include "Utility.h"
#include "XMLList.h"

#include <QDesktopServices>
#include <QHash>
#include <QRegularExpression>
#include <utility>

namespace {
// Counted from the first poll reply or fault, not from the opening of the panel.
constexpr int kPleaseWaitCloseMs = 3000;

QString resourceText(const char *key) {
    return ConvoloMobile::instance()->resManager()->getString(QStringLiteral("resources"),
                                                              QString::fromLatin1(key));
}
} // namespace

ChatView::ChatView(QObject *parent)
    : View(parent)
    , m_history(new ChatViewHistory(this)) {
    m_pleaseWaitTimer.setSingleShot(true);
    m_pleaseWaitTimer.setInterval(kPleaseWaitCloseMs);
    connect(&m_pleaseWaitTimer, &QTimer::timeout, this, &ChatView::closePleaseWait);
}

ChatView::~ChatView() {
    // A modal panel without a button must never outlive the screen that opened it.
    closePleaseWait();
    closeChatPanels();
    // Pairs with the hold in viewCreated; with the last hold gone, the outbox of an unlisted chat
    // is dropped.
    if (m_outbox)
        m_outbox->release();
}

ChatOutbox *ChatView::outbox() const {
    return m_outbox;
}

QUrl ChatView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/ChatViewPage.qml"));
}

QString ChatView::languageName(const QString &code) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("cn"), QStringLiteral("Simplified Chinese")},
        {QStringLiteral("ar"), QStringLiteral("Arab")},
        {QStringLiteral("br"), QStringLiteral("Brazil")},
        {QStringLiteral("cz"), QStringLiteral("Czech")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("dk"), QStringLiteral("Danish")},
        {QStringLiteral("sp"), QStringLiteral("Spanish")},
        {QStringLiteral("bg"), QStringLiteral("Bulgarian")},
        {QStringLiteral("fa"), QStringLiteral("Farsi")},
        {QStringLiteral("fi"), QStringLiteral("Finnish")},
        {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("gr"), QStringLiteral("Greek")},
        {QStringLiteral("he"), QStringLiteral("Hebrew")},
        {QStringLiteral("hu"), QStringLiteral("Hungarian")},
        {QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("nl"), QStringLiteral("Dutch")},
        {QStringLiteral("no"), QStringLiteral("Norwegian")},
        {QStringLiteral("pl"), QStringLiteral("Polish")},
        {QStringLiteral("ru"), QStringLiteral("Rusian")},
        {QStringLiteral("se"), QStringLiteral("Swedish")},
        {QStringLiteral("sr"), QStringLiteral("Serbian")},
        {QStringLiteral("tr"), QStringLiteral("Turkey")},
        {QStringLiteral("zh"), QStringLiteral("Traditional Chinese")},
    };
    // Codes match by exact case: "fr" gives French, while "FR", an empty code or an unlisted one
    // gives English.
    return names.value(code, QStringLiteral("English"));
}

QString ChatView::linkAddress(const QString &message) {
    static const QRegularExpression href(
        QStringLiteral("href\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = href.match(message);
    if (!match.hasMatch())
        return {};
    // The groups stand for double-quoted, single-quoted and bare addresses. Testing the start
    // rather than the text finds the group that matched even if it is empty, as in href="".
    for (int i = 1; i <= 3; ++i)
        if (match.capturedStart(i) >= 0)
            return match.captured(i).trimmed();
    return {};
}

QString ChatView::linkText(const QString &message) {
    QString text = message;
    // Text after the closing tag is cut first; what follows the last remaining bracket is the
    // label. An anchor around Docs followed by more words gives Docs, and text with neither mark
    // comes back whole.
    const qsizetype end = text.indexOf(QLatin1String("</a>"));
    if (end >= 0)
        text.truncate(end);
    const qsizetype gt = text.lastIndexOf(QLatin1Char('>'));
    if (gt >= 0)
        text = text.mid(gt + 1);
    return text;
}

void ChatView::viewCreated() {
    m_userNode = viewData().toMap().value(QStringLiteral("selectedUser")).value<XmlEntry>();
    m_viewTitle = m_userNode.text();
    // The id passes through a double, exact for whole numbers up to 2 to the 53rd, and is cast
    // back to qint64 wherever it is a key.
    m_chatSessionId = double(SessionEntry::idNumber(m_userNode));
    m_userLanguageCode = m_userNode.childText(u"language");
    m_messageId = 1;
    m_language = languageName(m_userLanguageCode);
    m_outbox = ChatOutbox::hold(qint64(m_chatSessionId));
    setTitle(m_viewTitle);
    emit viewTitleChanged();
    emit languageChanged();
    restoreDraft();
}

void ChatView::viewActivated() {
    ConvoloMobile *app = ConvoloMobile::instance();
    auto &timers = app->chatTimersDictionary();
    const qint64 key = qint64(m_chatSessionId);

    // 1-2. Attach to the chat's timer (a new one when there is none) and poll from message 1.
    m_messageId = 1;
    // Opened again, the chat must lose its ended mark, or keepDraft would throw away what is typed
    // here.
    app->endedChats().remove(key);
    if (ChatTimer *stored = timers.value(key)) {
        m_chatTimer = stored;
        stored->stopTimer();
        stored->setChatView(this);
        stored->startTimer();
    } else {
        // Owned by the app, not by this screen, so that polling can go on after the screen is
        // gone.
        auto *timer = new ChatTimer(ConvoloManager::userSettings()->chatTimerInterval(), app);
        timer->setChatSessionId(m_chatSessionId);
        timer->setUserNode(m_userNode);
        timer->setMessageId(1);
        timer->setChatView(this);
        m_chatTimer = timer;
        timers.insert(key, timer);
        timer->startTimer();
    }

    // 3-4. The operator is looking at the chat now: clear its flag and count here, in the list
    // and stored.
    const bool hadUnseen = app->unseenChatLines().remove(key);
    XMLList *online = app->onlineVisitorsXMLList();
    const int row = online->indexOfId(SessionEntry::idText(m_userNode));
    if (row >= 0) {
        const XmlEntry listed = online->at(row);
        // A chat opened again with nothing new changes no row: its row, the counts and the
        // alerts are not worked out anew.
        if (SessionEntry::setNewMsgArrived(listed, false) || hadUnseen)
            online->entryChanged(listed);
    }
    // The listed entry was found by id and may not be the node this screen was opened with, so
    // that one is cleared too.
    SessionEntry::setNewMsgArrived(m_userNode, false);
    // Stored whatever the entry read: a flag stored in an earlier run, or one whose clearing
    // failed, may still be set.
    DBManager::getInstance()->insertNewMsgArrivedForVisitor(key, 0);

    // 5. The history is rebuilt from the first message.
    m_history->clear();

    // 6. Please wait until the first reply.
    closePleaseWait();
    auto *host = new CustomCallout;
    host->setFirstViewClass<AutoHideView>();
    host->setErrorText(resourceText("TEXT_AREA_TITLE_PLEASE_WAIT_WE_ARE_PULLING_INFO_FOR_YOU"));
    m_startupCallOut = host;
    host->openOverActiveScreen(true);
}

void ChatView::viewDeactivated() {
    keepDraft();
    handBack();
    closePleaseWait();
    // The question and the forms speak of this chat: they go with its screen, rather than act
    // over another screen on a chat no longer in sight.
    closeChatPanels();
}

void ChatView::sendChatRequest() {
    // Two key releases within one epoch value leave both epochs equal; m_typedSincePoll still
    // tells that something was typed.
    const bool typing = m_previousTypedEpoch != m_currentTypedEpoch || m_typedSincePoll;
    const FormFields fields{
        {QStringLiteral("TYPING"), typing ? 1 : 0},
        {QStringLiteral("MESSAGE"), m_messageId},
        {QStringLiteral("STAFF"), 0},
        {QStringLiteral("ID"), m_chatSessionId},
        {QStringLiteral("OPERATORID"), ConvoloManager::userSettings()->selectedLanguageCode()},
        {QStringLiteral("DATA"), QStringLiteral("full")},
    };
    // A reply may come after the screen is gone: the timer it polled for must still be freed
    // when it went back to background polling, or the chat would never be polled again.
    const QPointer<ChatView> self(this);
    const QPointer<ChatTimer> timer(m_chatTimer);
    // Taken before the post: a line whose answer comes while this poll is under way gets a higher
    // stamp and stays in the outbox.
    const quint64 sentAt = ChatOutbox::stamp();
    const qint64 chat = qint64(m_chatSessionId);
    // Frees a running timer only while no screen is attached; one that has taken it over since
    // completes its own requests.
    const auto orphaned = [timer] {
        if (timer && !timer->chatView() && timer->isRunning())
            timer->setIsRequestCompleted(true);
    };
    // As every reply: one that comes back after its session ended changes nothing.
    const ConvoloManager::Stamp stamp = ConvoloManager::getInstance()->stamp();
    HttpReqHandler().invokeHttpService(
        Utility::serviceUrl(Constants::SERVER_SERVICES_CHAT), Constants::HTTP_POST, fields,
        [self, orphaned, stamp, sentAt, chat](const XmlEntry &reply) {
            if (!ConvoloManager::getInstance()->admits(stamp))
                return;
            if (self)
                self->chatReceivedResultHandler(reply);
            else
                orphaned();
            // The server answers again: lines not sent go now, and those sent before this poll
            // are in the history.
            if (ChatOutbox *outbox = ChatOutbox::find(chat)) {
                // Comes after the reply was handed to the screen above, so a sent line is not
                // missing from both history and outbox in between.
                outbox->caughtUp(sentAt);
                outbox->serverAnswered();
            }
        },
        [self, orphaned, stamp](const QString &fault) {
            if (!ConvoloManager::getInstance()->admits(stamp))
                return;
            if (self)
                self->chatReceivedFaultHandler(fault);
            else
                orphaned();
        });
    m_previousTypedEpoch = m_currentTypedEpoch;
    m_typedSincePoll = false;
}

void ChatView::chatReceivedResultHandler(const XmlEntry &reply) {
    // Before the timer check, so the panel closes even when there is no timer left.
    schedulePleaseWaitClose();
    if (!m_chatTimer)
        return;
    // After the hand-back a late reply only frees the timer.
    if (m_chatTimer->chatView() == this) {
        // An ID that reads as 0 leaves m_messageId alone, and the next poll asks from the same
        // place.
        const double id = SessionEntry::number(reply.attribute(u"ID"));
        if (id != 0)
            m_messageId = id;
        const QString pushedPage = resourceText("PUSHED_PAGE");
        const QString ownName = ConvoloManager::getInstance()->operatorName();
        // A reference into the app's map: times appended below outlive the screen, so a history
        // rebuilt from message 1 shows the first arrival times again.
        QList<QDateTime> &times =
            ConvoloMobile::instance()->chatArrivalTimes()[qint64(m_chatSessionId)];
        const QDateTime now = QDateTime::currentDateTime();
        QList<ChatViewHistory::Message> messages;
        for (const XmlEntry &message : reply.children(u"Message", XmlEntry::Match::NoNamespace)) {
            ChatViewHistory::Message m;
            m.sender = message.attribute(QStringLiteral("Username"));
            const QString type = message.attribute(QStringLiteral("messageType"));
            const QString text = message.text();
            // Type 4 is a pushed page whose whole text is the address; type 6 holds an anchor,
            // split into label and address. Other types keep the default kind.
            if (type == QLatin1String("4")) {
                m.kind = ChatViewHistory::PushedPage;
                m.body = text;
                m.url = text.trimmed();
                m.line = m.sender + QStringLiteral(" : ") + pushedPage + QLatin1Char(' ') + text +
                         QLatin1Char('\n');
            } else if (type == QLatin1String("6")) {
                m.kind = ChatViewHistory::Link;
                m.body = linkText(text);
                m.url = linkAddress(text);
                m.line = m.sender + QStringLiteral(" : ") + m.body + QLatin1Char('\n');
            } else {
                m.body = text;
                m.line = m.sender + QStringLiteral(" : ") + text + QLatin1Char('\n');
            }
            // Sides go by name, the visitor's first. While the operator's name is empty it matches
            // nothing, or messages without a sender would count as Own.
            m.side = m.sender == m_viewTitle                     ? ChatViewHistory::Visitor
                     : !ownName.isEmpty() && m.sender == ownName ? ChatViewHistory::Own
                                                                 : ChatViewHistory::Other;
            // Times are matched by position. With 5 rows in the history and 2 in this batch the
            // index is 7: an eighth stored time is reused, otherwise now is used and stored for
            // next time.
            const qsizetype at = m_history->count() + messages.size();
            if (at < times.size()) {
                m.arrived = times.at(at);
            } else {
                m.arrived = now;
                times.append(now);
            }
            messages << m;
        }
        m_history->append(std::move(messages));
    }
    m_chatTimer->setIsRequestCompleted(true);
}

void ChatView::chatReceivedFaultHandler(const QString &) {
    // An unreachable server must not keep the screen locked behind the modal panel.
    schedulePleaseWaitClose();
    if (m_chatTimer)
        m_chatTimer->setIsRequestCompleted(true);
}

// Only the first reply or fault starts the countdown; a later one does not push it back.
void ChatView::schedulePleaseWaitClose() {
    if (m_startupCallOut && !m_pleaseWaitTimer.isActive())
        m_pleaseWaitTimer.start();
}

// Works with no panel open, because activation, deactivation and the destructor call it whatever
// the state.
void ChatView::closePleaseWait() {
    m_pleaseWaitTimer.stop();
    if (m_startupCallOut)
        m_startupCallOut->close();
    m_startupCallOut = nullptr;
}

void ChatView::setChatToBeSentText(const QString &text) {
    if (text == m_chatToBeSentText)
        return;
    m_chatToBeSentText = text;
    emit chatToBeSentTextChanged();
}

void ChatView::setSendBtnEnableFlag(bool enabled) {
    if (enabled == m_sendBtnEnableFlag)
        return;
    m_sendBtnEnableFlag = enabled;
    emit sendBtnEnableFlagChanged();
}

// Only tells whether the key is a sending Enter, on the main keys or the keypad; the sending
// itself happens on key up.
bool ChatView::chatToBeSentTxtInputKeyDownHandler(int key, int modifiers) const {
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier);
}

bool ChatView::openLink(int row) const {
    if (row < 0 || row >= m_history->count())
        return false;
    const ChatViewHistory::Message &m = m_history->at(row);
    if (m.kind == ChatViewHistory::Text || !ChatViewHistory::openable(m.url))
        return false;
    // StrictMode leaves a malformed address invalid instead of mending it into another one.
    return QDesktopServices::openUrl(QUrl(m.url.trimmed(), QUrl::StrictMode));
}

void ChatView::chatToBeSentTxtInputKeyUpHandler(int key, int modifiers) {
    // Shift+Enter is a line break inside the message.
    if (modifiers & Qt::ShiftModifier && (key == Qt::Key_Return || key == Qt::Key_Enter))
        key = Qt::Key_unknown;
    // Blank text returns before the epochs move, so emptying the field is not reported as typing.
    if (m_chatToBeSentText.trimmed().isEmpty()) {
        setSendBtnEnableFlag(false);
        return;
    }
    setSendBtnEnableFlag(true);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        sendText();
        setSendBtnEnableFlag(false);
    }
    m_previousTypedEpoch = m_currentTypedEpoch;
    m_currentTypedEpoch = Utility::getEpochNumber();
    m_typedSincePoll = true;
}

void ChatView::sendChatBtnClickHandler() {
    sendText();
}

// Shared by the button and Enter. The field is emptied without waiting for the server, as the
// outbox keeps the text even when a post fails.
void ChatView::sendText() {
    const QString message = m_chatToBeSentText.trimmed();
    if (message.isEmpty())
        return;
    // After the lines not sent yet, in order; kept until the server has it.
    if (m_outbox)
        m_outbox->add(message);
    setChatToBeSentText(QString());
    setSendBtnEnableFlag(false);
}

void ChatView::openChatPanel(CustomCallout *host) {
    // Drops pointers to panels that have been deleted since, so the list does not grow with each
    // one opened.
    m_chatPanels.removeAll(nullptr);
    m_chatPanels.append(host);
    host->openOverActiveScreen(false);
}

void ChatView::closeChatPanels() {
    // The list is emptied before any panel closes, so code run by close cannot change it under the
    // loop.
    const auto panels = std::exchange(m_chatPanels, {});
    for (const QPointer<CustomCallout> &panel : panels) {
        if (panel)
            panel->close();
    }
}

void ChatView::pushBtnClickHandler() {
    auto *host = new CustomCallout;
    host->setFirstViewClass<PushPageView>();
    openChatPanel(host);
}

void ChatView::sendLinkBtnClickHandler() {
    auto *host = new CustomCallout;
    host->setFirstViewClass<SendLinkView>();
    openChatPanel(host);
}

void ChatView::terminateChatBtnClickHandler() {
    if (m_terminating)
        return;
    auto *host = new CustomCallout;
    host->setChatView(this);
    host->setErrorText(resourceText("ARE_YOU_SURE_YOU_WANT_TO_TERMINATE_CHAT"));
    host->setFirstViewClass<TerminateChatConfirmationView>();
    openChatPanel(host);
}

// Called by the Back button and on deactivation, so it has to bear repeating. m_chatTimer is kept,
// which lets a late reply still complete its request. The view is cleared only if it is this one,
// as another screen may have taken the timer over.
void ChatView::handBack() {
    if (!m_chatTimer)
        return;
    m_chatTimer->setChatSessionId(m_chatSessionId);
    m_chatTimer->setMessageId(m_messageId);
    m_chatTimer->setUserNode(m_userNode);
    if (m_chatTimer->chatView() == this)
        m_chatTimer->setChatView(nullptr);
}

void ChatView::backBtnClickHandler() {
    handBack();
    popSelf();
}

void ChatView::closeChatBtnClickHandler() {
    if (m_chatTimer) {
        // The timer is stopped but stays in chatTimersDictionary, where a later viewActivated
        // finds and restarts it.
        m_chatTimer->stopTimer();
        if (m_chatTimer->chatView() == this)
            m_chatTimer->setChatView(nullptr);
        m_chatTimer = nullptr;
    }
    popSelf();
}

void ChatView::setTerminating(bool terminating) {
    if (terminating == m_terminating)
        return;
    m_terminating = terminating;
    emit terminateChatBtnEnableFlagChanged();
}

void ChatView::terminateChat() {
    if (m_terminating)
        return;
    setTerminating(true);
    const QPointer<ChatView> self(this);
    const qint64 key = qint64(m_chatSessionId);
    const QString visitor = m_viewTitle;
    Utility::sendTerminateChatSessionRequest(
        {{QStringLiteral("ID"), m_chatSessionId}},
        {[self, key] {
             // Ended even when the operator has left the screen meanwhile.
             ChatTimer *own = self ? self->m_chatTimer.data() : nullptr;
             // chatEnded stops only the timer in the dictionary; a different one held by this
             // screen has to be stopped here.
             if (own && own != ConvoloMobile::instance()->chatTimersDictionary().value(key)) {
                 own->stopTimer();
                 own->setChatView(nullptr);
                 own->deleteLater();
             }
             chatEnded(key);
             if (self) {
                 // Cleared before popSelf, so that handBack has no ended timer to write to.
                 self->m_chatTimer = nullptr;
                 self->setTerminating(false);
                 self->popSelf();
             }
         },
         [self, visitor](const QString &) {
             // Not ended: the chat stays listed, polled and open.
             if (self)
                 self->setTerminating(false);
             ActionFaults::tell(ActionFaults::endChatFailed(visitor));
         }});
}

// Takes only the id, as the screen may be gone. It has to run before popSelf: keepDraft reads the
// endedChats mark and then removes the draft instead of storing it.
void ChatView::chatEnded(qint64 key) {
    ConvoloMobile *app = ConvoloMobile::instance();
    app->chatArrivalTimes().remove(key);
    app->unseenChatLines().remove(key);
    // The next users reply may still list the chat: no new background timer for it.
    app->endedChats().insert(key);
    DBManager::getInstance()->deleteNewMsgArrivedForVisitor(key);
    ChatOutbox::drop(key);
    // An ended chat is polled no more.
    if (ChatTimer *timer = app->chatTimersDictionary().take(key)) {
        // deleteLater waits for the event loop, so the timer is stopped and detached first to keep
        // it from polling meanwhile.
        timer->stopTimer();
        timer->setChatView(nullptr);
        timer->deleteLater();
    }
}

// The answer to a terminate request may come with another screen on top; pop would then take away
// the wrong one.
void ChatView::popSelf() {
    ScreenStack *screens = stack();
    if (screens && screens->activeView() == this)
        screens->pop();
}

QUrl ChatView::icon(const QString &name) const {
    const QString variant = Utility::densityVariant(ConvoloMobile::instance()->densityClass());
    return variant.isEmpty() ? QUrl() : Utility::imageUrl(variant, name);
}

// Kept as typed, spaces included; an empty field removes an older draft.
void ChatView::keepDraft() {
    ConvoloMobile *app = ConvoloMobile::instance();
    const qint64 key = qint64(m_chatSessionId);
    // An ended chat takes its draft with it.
    if (m_chatToBeSentText.isEmpty() || app->endedChats().contains(key))
        app->chatDrafts().remove(key);
    else
        app->chatDrafts().insert(key, m_chatToBeSentText);
}

void ChatView::restoreDraft() {
    const QString draft = ConvoloMobile::instance()->chatDrafts().value(qint64(m_chatSessionId));
    setChatToBeSentText(draft);
    // A draft of spaces alone comes back, but leaves the button off, as sendText would send
    // nothing.
    setSendBtnEnableFlag(!draft.trimmed().isEmpty());
}
