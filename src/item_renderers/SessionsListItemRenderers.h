#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "SessionsViewLists.h"

// The logic of one row of a sessions list. The row's QML makes one and gives it the list
// screen, the row index and the row's revision (which moves whenever its entry is told
// changed); the renderer reads the entry from the list itself, and each of its texts tells its
// own change only when it really changed. A row out of sight (its tab not shown, or resting in
// the list's pool) reads its entry only once it is shown again: every poll changes the rows of
// all three lists, and laying out the texts of the hidden ones was half of a poll's polish. A
// touch on the row or on one of its buttons selects the row first.
class SessionsListItemRenderer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Abstract")
    Q_PROPERTY(SessionsListView *listView READ listView WRITE setListView NOTIFY listViewChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
    Q_PROPERTY(int revision READ revision WRITE setRevision NOTIFY revisionChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)

public:
    using QObject::QObject;

    SessionsListView *listView() const { return m_listView.data(); }
    void setListView(SessionsListView *view);
    int row() const { return m_row; }
    void setRow(int row);
    int revision() const { return m_revision; }
    void setRevision(int revision);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    QString label() const { return m_label; }
    bool newMsgArrived() const { return m_newMsgArrived; }

    // Makes this row the selection of its list.
    Q_INVOKABLE void select();

signals:
    void listViewChanged();
    void rowChanged();
    void revisionChanged();
    void shownChanged();
    void labelChanged();
    void newMsgArrivedChanged();

protected:
    // The row now shows the entry of that ID.
    virtual void entryRead(const QString &) {}

private:
    // Reads the entry now when the row is shown, else once it is.
    void refill();
    void readEntry();

    // The row may outlive its list screen while the page slides away.
    QPointer<SessionsListView> m_listView;
    int m_row = -1;
    int m_revision = 0;
    bool m_shown = true;
    bool m_stale = false;
    // The list and revision of the entry last read: rows removed or added above move this one
    // to another index, with the same entry.
    const XMLList *m_readList = nullptr;
    int m_readRevision = 0;
    QString m_label;
    bool m_newMsgArrived = false;
};

// A row of the Online list: the new-message marker, Chat and Transfer.
class OnlineVisitorsListItemRenderer : public SessionsListItemRenderer {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        bool newMsgArrivedMsgImgVisible READ newMsgArrivedMsgImgVisible NOTIFY newMsgArrivedChanged)
    Q_PROPERTY(QUrl newMsgArrivedMsgImgSource READ newMsgArrivedMsgImgSource CONSTANT)
    Q_PROPERTY(QString chatBtnLabel READ chatBtnLabel CONSTANT)
    Q_PROPERTY(QString transferVisitorBtnLabel READ transferVisitorBtnLabel CONSTANT)
    // Lines from the visitor or others since the operator last had the chat on screen.
    Q_PROPERTY(int unseenLines READ unseenLines NOTIFY unseenLinesChanged)

public:
    explicit OnlineVisitorsListItemRenderer(QObject *parent = nullptr);

    int unseenLines() const { return m_unseenLines; }

    bool newMsgArrivedMsgImgVisible() const { return newMsgArrived(); }
    QUrl newMsgArrivedMsgImgSource() const;
    QString chatBtnLabel() const { return m_chatBtnLabel; }
    QString transferVisitorBtnLabel() const { return m_transferVisitorBtnLabel; }

    // Opens the chat screen for the selected entry.
    Q_INVOKABLE void chatBtnClickHandler();
    // Opens the transfer panel, held by the application until the transfer reply closes it.
    Q_INVOKABLE void transferVisitorBtnClickHandler();

signals:
    void unseenLinesChanged();

protected:
    void entryRead(const QString &id) override;

private:
    QString m_chatBtnLabel;
    QString m_transferVisitorBtnLabel;
    int m_unseenLines = 0;
};

// A row of the Waiting and the Transferred list: Accept, which turns into a busy indicator.
class WaitingVisitorsListItemRenderer : public SessionsListItemRenderer {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString acceptBtnLabel READ acceptBtnLabel CONSTANT)
    Q_PROPERTY(bool acceptBtnVisible READ acceptBtnVisible NOTIFY busyChanged)
    Q_PROPERTY(bool busyIndicatorVisible READ busyIndicatorVisible NOTIFY busyChanged)

public:
    explicit WaitingVisitorsListItemRenderer(QObject *parent = nullptr);

    QString acceptBtnLabel() const { return m_acceptBtnLabel; }
    bool acceptBtnVisible() const { return !m_busy; }
    bool busyIndicatorVisible() const { return m_busy; }

    // Sends the accept request for the selected entry of the shown tab.
    Q_INVOKABLE void acceptBtnClickHandler();
    // The row is put away for another entry: it starts again as a new row would.
    Q_INVOKABLE void reset();

protected:
    void entryRead(const QString &id) override;

signals:
    void busyChanged();

private:
    void setBusy(bool busy, const QString &id = QString());

    QString m_acceptBtnLabel;
    bool m_busy = false;
    // The entry whose accept is out.
    QString m_busyId;
};
