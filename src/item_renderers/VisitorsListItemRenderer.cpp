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

void VisitorsListItemRenderer::setEntryFields(const QVariantMap &fields) {
    m_entryFields = fields;
    emit entryFieldsChanged();
    refill();
}

void VisitorsListItemRenderer::refill() {
    if (m_list && m_row >= 0 && m_row < m_list->count())
        setData(m_list->at(m_row));
}

void VisitorsListItemRenderer::setData(const QDomElement &entry) {
    using namespace VisitorsEntry;
    ResourceManager *texts = ConvoloMobile::instance()->resManager();
    const QString table = QStringLiteral("resources");

    m_entry = entry;
    const auto set = [this](QString &label, const QString &text,
                            void (VisitorsListItemRenderer::*changed)()) {
        if (label == text && label.isNull() == text.isNull())
            return;
        label = text;
        emit(this->*changed)();
    };
    // The row's own label is the visitor's id: the tracking reply carries no name.
    set(m_caption, entry.attribute(QStringLiteral("ID")),
        &VisitorsListItemRenderer::captionChanged);
    set(m_activityLabel, entry.attribute(QStringLiteral("state")),
        &VisitorsListItemRenderer::activityLabelChanged);
    set(m_urlLabel, childText(entry, QStringLiteral("CurrentPageTitle")),
        &VisitorsListItemRenderer::urlLabelChanged);
    // Page time first, then site time; worked out from the raw counts, not the copies the
    // tracking reply added.
    set(m_timeOnSiteAndPageLabel,
        clockText(entry, QStringLiteral("TimeOnPage")) + QLatin1Char('/') +
            clockText(entry, QStringLiteral("TimeOnSite")),
        &VisitorsListItemRenderer::timeOnSiteAndPageLabelChanged);
    set(m_inviteBtnLabel, texts->getString(table, QStringLiteral("BTN_TITLE_INVITE")),
        &VisitorsListItemRenderer::inviteBtnLabelChanged);
    set(m_sendMessageBtnLabel, texts->getString(table, QStringLiteral("BTN_TITLE_MESSAGE")),
        &VisitorsListItemRenderer::sendMessageBtnLabelChanged);
}
