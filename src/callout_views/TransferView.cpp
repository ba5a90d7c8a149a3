#include "TransferView.h"

#include "ActionFaults.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "MD5.h"
#include "SessionsView.h"
#include "SessionsViewEntry.h"
#include "SessionsViewLists.h"
#include "UserSettings.h"
#include "Utility.h"
#include "XMLList.h"

TransferView::TransferView(QObject *parent)
    : ActionPanel(parent) {
    connect(agents(), &XMLList::listChanged, this, [this] {
        chooseFirstOtherAgent();
        emit selectedAgentRowChanged();
    });
    chooseFirstOtherAgent();
}

void TransferView::chooseFirstOtherAgent() {
    if (selectedAgentRow() >= 0)
        return;
    const QString own = QString::number(ConvoloManager::getInstance()->operatorId());
    for (int row = 0; row < agents()->count(); ++row) {
        const QString id = SessionEntry::idText(agents()->at(row));
        if (id != own) {
            m_selectedAgentId = id;
            return;
        }
    }
}

QUrl TransferView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/callout_views/TransferViewPanel.qml"));
}

XMLList *TransferView::agents() const {
    return ConvoloMobile::instance()->agentsXMLList();
}

// The operator's id is turned into text to compare with the list's ids. The own entry keeps its
// row with an empty label, so row numbers still match the list.
QString TransferView::agentLabel(const QString &agentId, const QString &text) const {
    const QString own = QString::number(ConvoloManager::getInstance()->operatorId());
    return agentId == own ? QString() : text;
}

int TransferView::selectedAgentRow() const {
    // A null id means no agent has been chosen yet, and the list is not searched.
    return m_selectedAgentId.isNull() ? -1 : agents()->indexOfId(m_selectedAgentId);
}

void TransferView::selectAgent(int row) {
    if (row < 0 || row >= agents()->count())
        return;
    m_selectedAgentId = SessionEntry::idText(agents()->at(row));
    setFailureText(QString());
    emit selectedAgentRowChanged();
}

void TransferView::okBtnClickHandler() {
    if (selectedAgentRow() < 0) {
        setFailureText(ActionFaults::transferChooseAgent());
        return;
    }
    auto *sessions = qobject_cast<SessionsView *>(ConvoloMobile::instance()->activeView());
    auto *online =
        sessions ? qobject_cast<OnlineVisitorsView *>(sessions->selectedTabActiveView()) : nullptr;
    if (!online || online->selectedUserNode().isNull())
        return;
    const XmlEntry chat = online->selectedUserNode();
    UserSettings *settings = ConvoloManager::userSettings();
    Utility::sendUserTransferRequest(
        {
            {QStringLiteral("USERNAME"), settings->username()},
            {QStringLiteral("PASSWORD"), MD5::encrypt(settings->password())},
            {QStringLiteral("ACTION"), QStringLiteral("Transfer")},
            {QStringLiteral("TRANSFER"), m_selectedAgentId},
            {QStringLiteral("ID"), SessionEntry::idText(chat)},
            {QStringLiteral("STAFF"), 0},
            {QStringLiteral("MESSAGE"), 0},
            {QStringLiteral("IDSERVICE"), chat.attribute(QStringLiteral("id_service"))},
            {QStringLiteral("ACCOUNT"), settings->accountName()},
            {QStringLiteral("OPERATORID"), ConvoloManager::getInstance()->operatorId()},
        },
        // Busy until answered; a failure gives OK back, and says so.
        busyUntilAnswered(ActionFaults::transferFailed()));
}

void TransferView::cancelBtnClickHandler() {
    closeHost();
}
