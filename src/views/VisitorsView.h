#pragma once

#include "HttpReqHandler.h"
#include "View.h"

#include "XmlEntry.h"

class XMLList;
class VisitorsFilter;
Q_MOC_INCLUDE("XMLList.h")
Q_MOC_INCLUDE("VisitorsFilter.h")

// The visitors on the web site, as the tracking poll lists them, with an invitation to chat and a
// private message for the selected one.
class VisitorsView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")
    Q_PROPERTY(XMLList *visitorsList READ visitorsList CONSTANT)
    Q_PROPERTY(QString selectedVisitorId READ selectedVisitorId NOTIFY selectedVisitorNodeChanged)
    // Row of the selected visitor in the current list, -1 when it is not listed (any more).
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
    // What the operator typed into the filter box; the shown list holds the visitors whose page
    // title or id contains it. Nothing is sent for it.
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    // The narrowed list while something is typed; none otherwise (the list is shown as it is, at
    // no cost to the polls).
    Q_PROPERTY(VisitorsFilter *shownVisitors READ shownVisitors NOTIFY filterTextChanged)

public:
    explicit VisitorsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    XMLList *visitorsList() const;
    // The entry last selected; through a refresh it stays the entry of the reply it came from.
    XmlEntry selectedVisitorNode() const { return m_selectedVisitorNode; }
    QString selectedVisitorId() const;
    int selectedRow() const;
    QString filterText() const;
    void setFilterText(const QString &text);
    VisitorsFilter *shownVisitors() const { return m_filter; }
    // The visitors list's row for a row of the list shown (the same while nothing is typed).
    Q_INVOKABLE int listRow(int shownRow) const;

    // The operator selected a row (a touch anywhere on it, its buttons included).
    Q_INVOKABLE void visitorsListChangeHandler(int row);
    Q_INVOKABLE void inviteChatBtnClickHandler();
    Q_INVOKABLE void sendMessageBtnClickHandler();

    // The fields that the invitation and the private message share, for the selected visitor.
    FormFields visitorRequestFields(const QString &action) const;

signals:
    void selectedVisitorNodeChanged();
    void selectedRowChanged();
    void filterTextChanged();

private:
    void followSelectedRow();

    XmlEntry m_selectedVisitorNode;
    int m_shownRow = -1; // the row last told
    VisitorsFilter *m_filter = nullptr;
};
