/*
 * Keeps the operator's selection over the shared visitors list and builds the requests made for
 * that visitor. The selection is stored as an entry, not as a row, and its row is looked up again
 * whenever the list changes. A filter exists only while text is typed; a row it shows has to go
 * through listRow before visitorsListChangeHandler, which takes rows of the full list.
 */
#include "VisitorsView.h"

#include "ActionFaults.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "MD5.h"
#include "MessageViews.h"
#include "ResourceManager.h"
#include "SendMessagePageView.h"
#include "UserSettings.h"
#include "Utility.h"
#include "VisitorsFilter.h"
#include "XMLList.h"

#include <QtMath>
#include <cmath>

namespace {
QString text(const char *key) {
    return ConvoloMobile::instance()->resManager()->getString(QStringLiteral("resources"),
                                                              QString::fromLatin1(key));
}

// The visitor id read as a number: "007" goes out as 7, an empty or unreadable id as 0.
QVariant visitorNumber(const XmlEntry &visitor) {
    bool ok = false;
    const double number = visitor.attribute(QStringLiteral("ID")).trimmed().toDouble(&ok);
    if (!ok || !qIsFinite(number))
        return 0;
    // The bound lies just under 2^53, up to which a double holds every whole number exactly; "7.5"
    // stays a double.
    if (number == std::trunc(number) && qAbs(number) < 9.0e15)
        return qint64(number);
    return number;
}
} // namespace

VisitorsView::VisitorsView(QObject *parent)
    : View(parent) {
    connect(visitorsList(), &XMLList::listChanged, this, &VisitorsView::followSelectedRow);
}

QString VisitorsView::filterText() const {
    return m_filter ? m_filter->text() : QString();
}

void VisitorsView::setFilterText(const QString &text) {
    // Copied first, because the filter that holds the text may be deleted below.
    const QString before = filterText();
    if (text.trimmed().isEmpty()) {
        delete m_filter;
        m_filter = nullptr;
    } else {
        if (!m_filter)
            m_filter = new VisitorsFilter(visitorsList(), this);
        m_filter->setText(text);
    }
    // Compares trimmed texts: going from "ann" to "ann " signals nothing.
    if (filterText() != before)
        emit filterTextChanged();
}

int VisitorsView::listRow(int shownRow) const {
    return m_filter ? m_filter->listRow(shownRow) : shownRow;
}

QUrl VisitorsView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/VisitorsViewPage.qml"));
}

XMLList *VisitorsView::visitorsList() const {
    return ConvoloMobile::instance()->visitorsXMLList();
}

QString VisitorsView::selectedVisitorId() const {
    return m_selectedVisitorNode.isNull() ? QString()
                                          : m_selectedVisitorNode.attribute(QStringLiteral("ID"));
}

int VisitorsView::selectedRow() const {
    if (m_selectedVisitorNode.isNull())
        return -1;
    const int same = visitorsList()->indexOf(m_selectedVisitorNode);
    // A refresh can bring a new entry for the same visitor; the ID then finds the row that the
    // stored entry no longer does.
    return same >= 0 ? same : visitorsList()->indexOfId(selectedVisitorId());
}

void VisitorsView::visitorsListChangeHandler(int row) {
    const XmlEntry entry = visitorsList()->at(row);
    // A null entry leaves the earlier selection in place.
    if (entry.isNull())
        return;
    m_selectedVisitorNode = entry;
    emit selectedVisitorNodeChanged();
    // Remembers the row told here, so followSelectedRow stays silent until the visitor moves or
    // leaves the list.
    m_shownRow = selectedRow();
    emit selectedRowChanged();
}

void VisitorsView::followSelectedRow() {
    // Told only when the row moved, so a refresh wakes no row's colour binding for nothing.
    const int row = selectedRow();
    if (row == m_shownRow)
        return;
    m_shownRow = row;
    emit selectedRowChanged();
}

// Account, user and operator id are read at each call, so a changed setting goes into the next
// request.
FormFields VisitorsView::visitorRequestFields(const QString &action) const {
    UserSettings *settings = ConvoloManager::userSettings();
    return {
        {QStringLiteral("USERNAME"), settings->username()},
        {QStringLiteral("PASSWORD"), MD5::encrypt(settings->password())},
        {QStringLiteral("ACTION"), action},
        {QStringLiteral("REQUEST"), visitorNumber(m_selectedVisitorNode)},
        {QStringLiteral("RECORD"), 0},
        {QStringLiteral("DATETIME"), QString(QLatin1String(""))},
        {QStringLiteral("ACCOUNT"), settings->accountName()},
        {QStringLiteral("OPERATORID"), ConvoloManager::getInstance()->operatorId()},
    };
}

void VisitorsView::inviteChatBtnClickHandler() {
    if (m_selectedVisitorNode.isNull())
        return;
    // Said sent once the server has it; a failure says so instead.
    Utility::sendInvitationToAllRequest(
        visitorRequestFields(QStringLiteral("Initiate")),
        {[] { CustomCallout::show<InformationView>(text("LABEL_TITLE_INVITATION_SENT"), true); },
         [](const QString &) { ActionFaults::tell(ActionFaults::inviteFailed()); }});
}

void VisitorsView::sendMessageBtnClickHandler() {
    auto *host = new CustomCallout;
    host->setFirstViewClass<SendMessagePageView>();
    host->setErrorText(text("LABEL_TITLE_MESSAGE_SENT"));
    host->openOverActiveScreen(true);
}
