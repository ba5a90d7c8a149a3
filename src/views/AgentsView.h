#pragma once

#include "View.h"

class XMLList;
Q_MOC_INCLUDE("XMLList.h")

// The company's agents as the users poll lists them, the operator included. No actions.
class AgentsView : public View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pushed from C++")
    Q_PROPERTY(XMLList *agentsList READ agentsList CONSTANT)

public:
    explicit AgentsView(QObject *parent = nullptr);
    QUrl qmlSource() const override;

    XMLList *agentsList() const;

    Q_INVOKABLE void backBtnClickHandler();
};
