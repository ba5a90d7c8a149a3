#pragma once

#include "ActionPanel.h"

class XMLList;
Q_MOC_INCLUDE("XMLList.h")

// Transfers the selected chat of the Online list to another agent. It opens with the first other
// agent chosen.
class TransferView : public ActionPanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened in a panel")
    // The agents, for the spinner list (labels through agentLabel).
    Q_PROPERTY(XMLList *agents READ agents CONSTANT)
    Q_PROPERTY(int selectedAgentRow READ selectedAgentRow NOTIFY selectedAgentRowChanged)
    Q_PROPERTY(bool busyIndicatorVisible READ busyIndicatorVisible NOTIFY busyChanged)

public:
    explicit TransferView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    XMLList *agents() const;
    // The label of an agent row: its own text, nothing for the operator's own entry.
    Q_INVOKABLE QString agentLabel(const QString &agentId, const QString &text) const;

    int selectedAgentRow() const;
    QString selectedAgentId() const { return m_selectedAgentId; }
    Q_INVOKABLE void selectAgent(int row);
    bool busyIndicatorVisible() const { return busy(); }

    Q_INVOKABLE void okBtnClickHandler();
    Q_INVOKABLE void cancelBtnClickHandler();

signals:
    void selectedAgentRowChanged();

private:
    // Until the operator chooses, the first agent who is not the operator.
    void chooseFirstOtherAgent();

    // The agent chosen, by ID: a users poll may replace the entries under the open panel.
    QString m_selectedAgentId;
};
