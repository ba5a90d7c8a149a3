#include "VisitorsListItemRenderer.h"

#include "ConvoloMobile.h"
#include "ResourceManager.h"
#include "VisitorsEntry.h"
#include "XMLList.h"

VisitorsListItemRenderer::VisitorsListItemRenderer(QObject *parent)
    : QObject(parent) {}

void VisitorsListItemRenderer::setList(XMLList *list) {
    if (list == m_list)
        return;
    m_list = list;
    emit listChanged();
    refill();
}

void VisitorsListItemRenderer::setRow(int row) {
    if (row == m_row)
        return;
    m_row = row;
    emit rowChanged();
    refill();
}

void VisitorsListItemRenderer::setRevision(int revision) {
    if (revision != m_revision) {
        m_revision = revision;
        emit revisionChanged();
    }
    refill();
}

void VisitorsListItemRenderer::refill() {
    if (!m_list || m_row < 0 || m_row >= m_list->count())
        return;
    // A row told its new number, or its revision after its number, may already show that very
    // entry: the list gives a new revision to every entry told changed.
    const XmlEntry &entry = m_list->entries().at(m_row);
    const int revision = m_list->revisionAt(m_row);
    if (revision == m_filledRevision && entry == m_entry) {
        setButtonLabels();
        return;
    }
    m_filledRevision = revision;
    setData(entry);
}

void VisitorsListItemRenderer::set(QString &label, const QString &text,
                                   void (VisitorsListItemRenderer::*changed)()) {
    if (label == text && label.isNull() == text.isNull())
        return;
    label = text;
    emit(this->*changed)();
}

void VisitorsListItemRenderer::setButtonLabels() {
    ResourceManager *texts = ConvoloMobile::instance()->resManager();
    static const QString table = QStringLiteral("resources");
    set(m_inviteBtnLabel, texts->getString(table, QStringLiteral("BTN_TITLE_INVITE")),
        &VisitorsListItemRenderer::inviteBtnLabelChanged);
    set(m_sendMessageBtnLabel, texts->getString(table, QStringLiteral("BTN_TITLE_MESSAGE")),
        &VisitorsListItemRenderer::sendMessageBtnLabelChanged);
}

void VisitorsListItemRenderer::setData(const XmlEntry &entry) {
    m_entry = entry;
    // The row's own label is the visitor's id: the tracking reply carries no name.
    set(m_caption, entry.attribute(QStringLiteral("ID")),
        &VisitorsListItemRenderer::captionChanged);
    const QString stateKey = VisitorsEntry::stateKey(entry);
    if (stateKey != m_stateKey) {
        m_stateKey = stateKey;
        emit stateKeyChanged();
    }
    set(m_activityLabel, entry.attribute(QStringLiteral("state")),
        &VisitorsListItemRenderer::activityLabelChanged);
    set(m_urlLabel, VisitorsEntry::childText(entry, QStringLiteral("CurrentPageTitle")),
        &VisitorsListItemRenderer::urlLabelChanged);
    // Page time first, then site time; worked out from the raw counts, not the copies the
    // tracking reply added.
    set(m_timeOnSiteAndPageLabel,
        VisitorsEntry::clockText(entry, QStringLiteral("TimeOnPage")) + QLatin1Char('/') +
            VisitorsEntry::clockText(entry, QStringLiteral("TimeOnSite")),
        &VisitorsListItemRenderer::timeOnSiteAndPageLabelChanged);
    setButtonLabels();
}
