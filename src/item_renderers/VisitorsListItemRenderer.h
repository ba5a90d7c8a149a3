#pragma once

#include "XmlEntry.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class XMLList;

// One row of the visitors list. The row hands it the list, its row number and the row's
// revision each time it is created, reused or its entry changes; it reads the entry from the
// list itself. Every filling works out all the labels anew, so the button labels take the
// language of that moment. Each label tells its own change, and
// only when its text really changed: a poll that moves only the clocks re-lays out only them.
class VisitorsListItemRenderer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(XMLList *list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)
    // The row's revision in the list; a new value means the entry changed and the row is filled
    // again.
    Q_PROPERTY(int revision READ revision WRITE setRevision NOTIFY revisionChanged)

    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    Q_PROPERTY(QString activityLabel READ activityLabel NOTIFY activityLabelChanged)
    // The state's text key, for the state chip's colour.
    Q_PROPERTY(QString stateKey READ stateKey NOTIFY stateKeyChanged)
    Q_PROPERTY(QString urlLabel READ urlLabel NOTIFY urlLabelChanged)
    Q_PROPERTY(QString timeOnSiteAndPageLabel READ timeOnSiteAndPageLabel NOTIFY
                   timeOnSiteAndPageLabelChanged)
    Q_PROPERTY(QString inviteBtnLabel READ inviteBtnLabel NOTIFY inviteBtnLabelChanged)
    Q_PROPERTY(
        QString sendMessageBtnLabel READ sendMessageBtnLabel NOTIFY sendMessageBtnLabelChanged)

public:
    explicit VisitorsListItemRenderer(QObject *parent = nullptr);

    XMLList *list() const { return m_list; }
    void setList(XMLList *list);
    int row() const { return m_row; }
    void setRow(int row);
    int revision() const { return m_revision; }
    void setRevision(int revision);

    // Fills the row from a visitor entry.
    void setData(const XmlEntry &entry);
    XmlEntry data() const { return m_entry; }

    QString caption() const { return m_caption; }
    QString activityLabel() const { return m_activityLabel; }
    QString stateKey() const { return m_stateKey; }
    QString urlLabel() const { return m_urlLabel; }
    QString timeOnSiteAndPageLabel() const { return m_timeOnSiteAndPageLabel; }
    QString inviteBtnLabel() const { return m_inviteBtnLabel; }
    QString sendMessageBtnLabel() const { return m_sendMessageBtnLabel; }

signals:
    void listChanged();
    void rowChanged();
    void revisionChanged();
    void captionChanged();
    void activityLabelChanged();
    void stateKeyChanged();
    void urlLabelChanged();
    void timeOnSiteAndPageLabelChanged();
    void inviteBtnLabelChanged();
    void sendMessageBtnLabelChanged();

private:
    void refill();
    void setButtonLabels();
    void set(QString &label, const QString &text, void (VisitorsListItemRenderer::*changed)());

    QPointer<XMLList> m_list;
    int m_row = -1;
    int m_revision = 0;
    XmlEntry m_entry;
    int m_filledRevision = -1; // the list's revision of the row m_entry was filled from
    QString m_caption;
    QString m_activityLabel;
    QString m_stateKey;
    QString m_urlLabel;
    QString m_timeOnSiteAndPageLabel;
    QString m_inviteBtnLabel;
    QString m_sendMessageBtnLabel;
};
