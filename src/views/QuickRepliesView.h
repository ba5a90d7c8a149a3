#pragma once

#include "QuickRepliesStore.h"
#include "View.h"

// The operator's saved replies: add, edit and remove them. Pushed from the settings screen.
class QuickRepliesView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")
    Q_PROPERTY(QuickRepliesStore *replies READ replies CONSTANT)
    // The reply being written, bound both ways to the input.
    Q_PROPERTY(QString draftText READ draftText WRITE setDraftText NOTIFY draftTextChanged)
    // The row being edited; -1 while a new reply is written.
    Q_PROPERTY(int editingRow READ editingRow NOTIFY editingRowChanged)
    Q_PROPERTY(bool saveBtnEnableFlag READ saveBtnEnableFlag NOTIFY draftTextChanged)

public:
    explicit QuickRepliesView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    QuickRepliesStore *replies() const { return m_replies; }
    QString draftText() const { return m_draftText; }
    void setDraftText(const QString &text);
    int editingRow() const { return m_editingRow; }
    bool saveBtnEnableFlag() const { return !m_draftText.trimmed().isEmpty(); }

    // Adds the draft, or saves it over the row being edited; the input empties when stored.
    Q_INVOKABLE void saveBtnClickHandler();
    // Puts a row's text into the input to be changed.
    Q_INVOKABLE void editBtnClickHandler(int row);
    Q_INVOKABLE void deleteBtnClickHandler(int row);
    // Drops the draft (and the edit under way).
    Q_INVOKABLE void cancelBtnClickHandler();

signals:
    void draftTextChanged();
    void editingRowChanged();

private:
    void setEditingRow(int row);

    QuickRepliesStore *m_replies;
    QString m_draftText;
    int m_editingRow = -1;
};
