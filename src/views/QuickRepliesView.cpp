/*
 * Uses one input for two jobs, adding a reply and changing a stored one; the editing row tells
 * which, -1 for adding. The store holds the replies, while the screen holds just the draft and
 * that row. A deletion shifts the rows, so it must also correct the editing row.
 */
#include "QuickRepliesView.h"

QuickRepliesView::QuickRepliesView(QObject *parent)
    : View(parent)
    , m_replies(new QuickRepliesStore(this)) {}

QUrl QuickRepliesView::qmlSource() const {
    return QUrl(QStringLiteral("qrc:/qt/qml/Convolo/views/QuickRepliesViewPage.qml"));
}

void QuickRepliesView::setDraftText(const QString &text) {
    if (text == m_draftText)
        return;
    m_draftText = text;
    emit draftTextChanged();
}

void QuickRepliesView::setEditingRow(int row) {
    if (row == m_editingRow)
        return;
    m_editingRow = row;
    emit editingRowChanged();
}

void QuickRepliesView::saveBtnClickHandler() {
    const bool stored = m_editingRow >= 0 ? m_replies->edit(m_editingRow, m_draftText)
                                          : m_replies->add(m_draftText);
    // An empty draft is refused and stays; a stored one is in the list at once.
    if (!stored)
        return;
    setEditingRow(-1);
    setDraftText(QString());
}

void QuickRepliesView::editBtnClickHandler(int row) {
    if (row < 0 || row >= m_replies->count())
        return;
    setEditingRow(row);
    setDraftText(m_replies->textAt(row));
}

void QuickRepliesView::deleteBtnClickHandler(int row) {
    if (!m_replies->remove(row))
        return;
    if (m_editingRow == row) {
        setEditingRow(-1);
        setDraftText(QString());
    } else if (m_editingRow > row) {
        // The later rows move up by one: editing row 4 when row 1 is removed becomes row 3, so
        // saving still writes over the same reply. The draft is kept.
        setEditingRow(m_editingRow - 1);
    }
}

void QuickRepliesView::cancelBtnClickHandler() {
    setEditingRow(-1);
    setDraftText(QString());
}
