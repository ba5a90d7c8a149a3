#pragma once

#include "View.h"

#include "XmlEntry.h"

class XMLList;
Q_MOC_INCLUDE("XMLList.h")

// A list screen of one tab of the sessions screen: one shared list and the entry the operator
// last selected in it. It hides its own action bar; the main one shows the title.
class SessionsListView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Abstract")
    Q_PROPERTY(XMLList *list READ list CONSTANT)
    // Row of the selected entry in the list as it stands now, or -1.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)

public:
    explicit SessionsListView(XMLList *list, QObject *parent = nullptr);

    bool actionBarVisible() const override { return false; }
    XMLList *list() const { return m_list; }

    XmlEntry selectedUserNode() const { return m_selectedUserNode; }
    void setSelectedUserNode(const XmlEntry &entry);
    int selectedRow() const;

    // A touch on a row (its buttons included) selects it first.
    Q_INVOKABLE void selectRow(int row);
    // Every row is labelled with the entry's own text.
    Q_INVOKABLE QString labelFunction(int row) const;

signals:
    void selectedUserNodeChanged();
    void selectedRowChanged();

private:
    void followSelectedRow();

    XMLList *m_list;
    XmlEntry m_selectedUserNode;
    int m_shownRow = -1; // the row last told
};

// Online tab: chats in progress.
class OnlineVisitorsView : public SessionsListView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sessions screen")
public:
    explicit OnlineVisitorsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
    Q_INVOKABLE QString onlineListLabelFunction(int row) const { return labelFunction(row); }

    // Stops the users timer and asks for the lists at once; the reply restarts the timer.
    void refresh();
};

// Waiting tab: chat requests waiting to be accepted.
class WaitingVisitorsView : public SessionsListView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sessions screen")
public:
    explicit WaitingVisitorsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
    Q_INVOKABLE QString waitingListLabelFunction(int row) const { return labelFunction(row); }
};

// Transferred tab: chats other agents transferred to this operator.
class TransferredVisitorsView : public SessionsListView {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sessions screen")
public:
    explicit TransferredVisitorsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;
    Q_INVOKABLE QString transferredListLabelFunction(int row) const { return labelFunction(row); }
};
